/*
 * Registers the notification record classes and gives the concrete ones their type and their
 * queueing behaviour. A record is mostly data: its constructor hands an ENotificationType to the
 * base, and its fields are filled in by whoever pushes it. ShouldBlockQueue tells the notification
 * subsystem which of its two queues to use, while ShouldCloseAutomatically says whether the
 * display may close by itself. The base answers true to both, and a few records override one of
 * them. When a display is over, NotifyEnded runs the handler bound to the record, which is how the
 * subsystem learns that it can go on.
 */
#include "UISystem/Notifications/NotificationInfo.h"
#include "Object/ClassRegistration.h"
#include "UISystem/Notifications/CraftingAutofillNotificationInfo.h"
#include "UISystem/Notifications/CraftingRecipeUnlockedNotificationInfo.h"
#include "UISystem/Notifications/ExperienceNotificationInfo.h"
#include "UISystem/Notifications/QuestEndNotificationInfo.h"
#include "UISystem/Notifications/GlossaryEntryNotificationInfo.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/LevelUpNotificationInfo.h"
#include "UISystem/Notifications/MapNotificationInfo.h"
#include "UISystem/Notifications/MutationLevelUpNotificationInfo.h"
#include "UISystem/Notifications/NewMappinsDiscoveredNotificationInfo.h"
#include "UISystem/Notifications/PerkUnlockedNotificationInfo.h"
#include "UISystem/Notifications/QuestNotificationInfo.h"
#include "UISystem/Notifications/RegionEnteredNotificationInfo.h"
#include "UISystem/Notifications/TimeNotificationInfo.h"
#include "UISystem/Notifications/TimeRewardNotificationInfo.h"
#include "UISystem/Notifications/TraitLevelAvailableNotificationInfo.h"
#include "UISystem/Notifications/TraitPointsNotificationInfo.h"
#include "Quest.h"

// The base is abstract, so only derived records are created. The type they pass in must not be
// None, because PushNotification drops such a record.
QS_IMPLEMENT_ABSTRACT_CLASS(UNotificationInfo, "VantrelUI")
QS_IMPLEMENT_CLASS(UItemNotificationInfo, "VantrelUI", [](auto& C) {
    // Identifies the item when the subsystem merges records: a waiting one with an equal handle
    // absorbs the new one.
    QS_PROPERTY(C, TargetItemHandle);
    // A signed change, added up on merging. Waiting +3 and a new -3 come to 0, and the waiting
    // record is removed.
    QS_PROPERTY(C, QuantityDelta);
    // Also decides the queue, through ShouldBlockQueue below, so set it before pushing the record.
    QS_PROPERTY(C, bShowInventoryPrompt);
})
QS_IMPLEMENT_CLASS(UQuestNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, QuestNotificationType);
    // Compared by PushCollapsibleQuestNotification to tell whether the last waiting record is
    // about the same quest.
    QS_PROPERTY(C, TargetQuest);
})
QS_IMPLEMENT_CLASS(ULevelUpNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, Level); })
QS_IMPLEMENT_CLASS(UExperienceNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, XPAmount);
    QS_PROPERTY(C, LevelPercentage);
})
QS_IMPLEMENT_CLASS(UTimeNotificationInfo, "VantrelUI")
QS_IMPLEMENT_CLASS(UMapNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, MappinID); })
QS_IMPLEMENT_CLASS(UCraftingAutofillNotificationInfo, "VantrelUI")
QS_IMPLEMENT_CLASS(URegionEnteredNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, RegionData);
    QS_PROPERTY(C, IsNewlyDiscovered);
})
QS_IMPLEMENT_CLASS(UTraitLevelAvailableNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Level);
    QS_PROPERTY(C, bUnlocked);
})
QS_IMPLEMENT_CLASS(UGlossaryEntryNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, EntryTag);
    QS_PROPERTY(C, IsUpdated);
})
QS_IMPLEMENT_CLASS(UTraitPointsNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, TraitPointsChange); })
QS_IMPLEMENT_CLASS(UNewMappinsDiscoveredNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, Count); })
QS_IMPLEMENT_CLASS(UMutationLevelUpNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Level);
    QS_PROPERTY(C, UnblockedTraits);
})
QS_IMPLEMENT_CLASS(UPerkUnlockedNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, UnlockedTrait); })
QS_IMPLEMENT_CLASS(UCraftingRecipeUnlockedNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, UnlockedRecipe); })
QS_IMPLEMENT_CLASS(UTimeRewardNotificationInfo, "VantrelUI", [](auto& C) { QS_PROPERTY(C, Days); })

void UNotificationInfo::NotifyEnded()
{
    // A copy: the handler unbinds this record's event while it runs.
    const TDelegate<void()> Ended = OnNotificationEnded;
    // With no handler bound this does nothing, so a record that was taken back from its panel can
    // still be ended without effect.
    Ended.ExecuteIfBound();
}

// By default a record waits its turn: the subsystem shows blocking records one at a time and holds
// the next until this one ends. A record that answers false goes to the other queue and is handed
// over without waiting for earlier ones to end.
bool UNotificationInfo::ShouldBlockQueue() const { return true; }
bool UNotificationInfo::ShouldCloseAutomatically() const { return true; }

UItemNotificationInfo::UItemNotificationInfo() : UNotificationInfo(ENotificationType::Item) {}
// With the prompt, an item is shown in turn like other blocking records. Without it, the item
// takes the non-blocking path, where changes to the same item are merged.
bool UItemNotificationInfo::ShouldBlockQueue() const { return bShowInventoryPrompt; }
// Repeats for one quest are filtered before the record is created, in
// PushCollapsibleQuestNotification, which looks at the end of the blocking queue.
UQuestNotificationInfo::UQuestNotificationInfo() : UNotificationInfo(ENotificationType::Quest) {}
ULevelUpNotificationInfo::ULevelUpNotificationInfo() : UNotificationInfo(ENotificationType::Level) {}
UExperienceNotificationInfo::UExperienceNotificationInfo() : UNotificationInfo(ENotificationType::Experience) {}
// Does not hold up the queue. Unlike items and trait points, waiting experience records are not
// merged, so each keeps its own amount and percentage.
bool UExperienceNotificationInfo::ShouldBlockQueue() const { return false; }
// PushNotification drops a further record of this class while one is waiting in the blocking
// queue.
UTimeNotificationInfo::UTimeNotificationInfo() : UNotificationInfo(ENotificationType::Time) {}
UMapNotificationInfo::UMapNotificationInfo() : UNotificationInfo(ENotificationType::Map) {}
UCraftingAutofillNotificationInfo::UCraftingAutofillNotificationInfo() : UNotificationInfo(ENotificationType::CraftingAutofill) {}
bool UCraftingAutofillNotificationInfo::ShouldBlockQueue() const { return false; }
URegionEnteredNotificationInfo::URegionEnteredNotificationInfo() : UNotificationInfo(ENotificationType::RegionEntered) {}
UTraitLevelAvailableNotificationInfo::UTraitLevelAvailableNotificationInfo() : UNotificationInfo(ENotificationType::TraitLevelAvailable) {}
UGlossaryEntryNotificationInfo::UGlossaryEntryNotificationInfo() : UNotificationInfo(ENotificationType::GlossaryEntry) {}
UTraitPointsNotificationInfo::UTraitPointsNotificationInfo() : UNotificationInfo(ENotificationType::TraitPoints) {}
// Must stay false for merging to work: PushNotification adds up TraitPointsChange only among
// non-blocking records.
bool UTraitPointsNotificationInfo::ShouldBlockQueue() const { return false; }
UNewMappinsDiscoveredNotificationInfo::UNewMappinsDiscoveredNotificationInfo() : UNotificationInfo(ENotificationType::NewMappinsDiscovered) {}
UMutationLevelUpNotificationInfo::UMutationLevelUpNotificationInfo() : UNotificationInfo(ENotificationType::MutationLevel) {}
UPerkUnlockedNotificationInfo::UPerkUnlockedNotificationInfo() : UNotificationInfo(ENotificationType::PerkUnlocked) {}
UCraftingRecipeUnlockedNotificationInfo::UCraftingRecipeUnlockedNotificationInfo() : UNotificationInfo(ENotificationType::CraftingRecipeUnlocked) {}
UTimeRewardNotificationInfo::UTimeRewardNotificationInfo() : UNotificationInfo(ENotificationType::TimeReward) {}

QS_IMPLEMENT_CLASS(UQuestEndNotificationInfo, "VantrelUI", [](auto& C) {
    // A single item or skill in here makes ShouldCloseAutomatically answer false; it answers true
    // only when both lists are empty.
    QS_PROPERTY(C, Reward);
    QS_PROPERTY(C, TargetQuest);
})
bool UQuestEndNotificationInfo::ShouldCloseAutomatically() const { return Reward.Items.empty() && Reward.Skills.empty(); }
