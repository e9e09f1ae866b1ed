/*
 * Turns gameplay calls into notification records and hands them to the notification service found
 * through the caller's world context. Most calls go through one template that creates a record,
 * lets a lambda fill it and pushes it; quests go straight to the service instead. Item maps and
 * currencies are reduced step by step to single item records. Where a record needs game data such
 * as a name, a handle or a percentage, a second template finds the game service that supplies it.
 * Nothing is kept between calls, and without a notification service a call ends with no error and
 * no return value.
 */
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "UISystem/Notifications/CraftingAutofillNotificationInfo.h"
#include "UISystem/Notifications/CraftingRecipeUnlockedNotificationInfo.h"
#include "UISystem/Notifications/ExperienceNotificationInfo.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/LevelUpNotificationInfo.h"
#include "UISystem/Notifications/MapNotificationInfo.h"
#include "UISystem/Notifications/MutationLevelUpNotificationInfo.h"
#include "UISystem/Notifications/NewMappinsDiscoveredNotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/PerkUnlockedNotificationInfo.h"
#include "UISystem/Notifications/RegionEnteredNotificationInfo.h"
#include "UISystem/Notifications/TimeNotificationInfo.h"
#include "UISystem/Notifications/TimeRewardNotificationInfo.h"
#include "UISystem/Notifications/TraitLevelAvailableNotificationInfo.h"
#include "UISystem/Notifications/TraitPointsNotificationInfo.h"
#include "Interfaces/LevelProgressSource.h"
#include "Interfaces/NotificationItemSource.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"

namespace
{
// Builds a record of kind T, lets Fill set its fields and pushes it; nothing without the context's service.
template <typename T, typename F>
void PushNewNotification(const UObject* WorldContextObject, F&& Fill)
{
    // Without a service neither the record nor the Fill call happens, so work placed inside Fill
    // is skipped as well.
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(WorldContextObject))
    {
        // The transient package as outer means the record belongs to no asset or level and is
        // never saved.
        T* Info = NewObject<T>(GetTransientPackage());
        // Fill must run before the push, so that the service receives a finished record. It also
        // runs before this function returns, which is why the callers' lambdas can capture their
        // parameters by reference.
        Fill(*Info);
        Notifications->PushNotification(Info);
    }
}
// The game service of the context's game instance that implements I (the inventory and the character development
// build on the UI, so they are found by the interfaces they implement); null without one.
template <typename U, typename I>
const I* FindNotificationSource(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? Cast<I>(GameInstance->GetSubsystemBase(U::StaticClass())) : nullptr;
}
} // namespace

// The flag flips the sign instead of setting it: 5 with bItemsRemoved becomes -5, but -5 with
// bItemsRemoved becomes 5. Callers that pass the flag therefore give the amount as a positive
// number. Zero is not filtered and still pushes a record.
void UNotificationSystemLibrary::PushItemNotification(const UObject* WorldContextObject, int32 ItemHandle, int32 QuantityDelta, bool bItemsRemoved)
{
    PushNewNotification<UItemNotificationInfo>(WorldContextObject, [&](UItemNotificationInfo& Info) {
        Info.TargetItemHandle = ItemHandle;
        Info.QuantityDelta = bItemsRemoved ? -QuantityDelta : QuantityDelta;
    });
}

void UNotificationSystemLibrary::PushItemsNotification(const UObject* WorldContextObject, const std::map<int32, int32>& Items, bool bItemsRemoved)
{
    // One record per map entry, in ascending order of handle; an empty map pushes nothing.
    for (const auto& [Handle, Quantity] : Items)
    {
        PushItemNotification(WorldContextObject, Handle, Quantity, bItemsRemoved);
    }
}

void UNotificationSystemLibrary::PushCurrencyNotification(const UObject* WorldContextObject, ECurrencyType Type, int32 Quantity, bool bItemsRemoved)
{
    // A currency is shown as its matching item, so the item source has to translate the type into
    // a handle first. Without that source nothing is pushed, even if the notification service
    // exists.
    if (const INotificationItemSource* Items = FindNotificationSource<UNotificationItemSource, INotificationItemSource>(WorldContextObject))
    {
        PushItemNotification(WorldContextObject, Items->GetCurrencyItemHandle(Type), Quantity, bItemsRemoved);
    }
}

void UNotificationSystemLibrary::PushCurrenciesNotification(const UObject* WorldContextObject, const std::map<ECurrencyType, int32>& Currencies,
                                                            bool bItemsRemoved)
{
    // Entries go out in the order of the enum's values, and each one looks up the item source
    // anew.
    for (const auto& [Type, Quantity] : Currencies)
    {
        PushCurrencyNotification(WorldContextObject, Type, Quantity, bItemsRemoved);
    }
}

void UNotificationSystemLibrary::PushQuestNotification(const UObject* WorldContextObject, UQuest* TargetQuest, EQuestNotificationType NotificationType)
{
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(WorldContextObject))
    {
        // No record is built here. The service gets the quest and the kind of event, so that it
        // can handle quest notifications as collapsible ones.
        Notifications->PushCollapsibleQuestNotification(TargetQuest, NotificationType);
    }
}

void UNotificationSystemLibrary::PushLevelUpNotification(const UObject* WorldContextObject, uint8 Level)
{
    PushNewNotification<ULevelUpNotificationInfo>(WorldContextObject, [&](ULevelUpNotificationInfo& Info) { Info.Level = Level; });
}

void UNotificationSystemLibrary::PushExperienceNotification(const UObject* WorldContextObject, int32 Experience)
{
    // Progress is optional: without it the record is still pushed with the gained amount and a
    // percentage of 0. The percentage is read at the moment of the push, so experience should be
    // granted before this call if the record is to show the new progress.
    const ILevelProgressSource* Progress = FindNotificationSource<ULevelProgressSource, ILevelProgressSource>(WorldContextObject);
    PushNewNotification<UExperienceNotificationInfo>(WorldContextObject, [&](UExperienceNotificationInfo& Info) {
        Info.XPAmount = Experience;
        Info.LevelPercentage = Progress ? Progress->GetCurrentLevelXPPercentage() : 0.0f;
    });
}

void UNotificationSystemLibrary::PushTimePassedNotification(const UObject* WorldContextObject)
{
    // The record has no fields to fill; its type alone is the message.
    PushNewNotification<UTimeNotificationInfo>(WorldContextObject, [](UTimeNotificationInfo&) {});
}

void UNotificationSystemLibrary::PushTimeRewardNotification(const UObject* WorldContextObject, int32 Days)
{
    // Unlike the count of new mappins below, Days is not checked, so 0 also produces a record.
    PushNewNotification<UTimeRewardNotificationInfo>(WorldContextObject, [&](UTimeRewardNotificationInfo& Info) { Info.Days = Days; });
}

void UNotificationSystemLibrary::PushMappinNotification(const UObject* WorldContextObject, int64 MappinID)
{
    PushNewNotification<UMapNotificationInfo>(WorldContextObject, [&](UMapNotificationInfo& Info) { Info.MappinID = MappinID; });
}

void UNotificationSystemLibrary::PushNewMappinsDiscoveredNotification(const UObject* WorldContextObject, int32 Count)
{
    // Zero or a negative count means nothing was discovered, so no record is made.
    if (Count >= 1)
    {
        PushNewNotification<UNewMappinsDiscoveredNotificationInfo>(WorldContextObject, [&](UNewMappinsDiscoveredNotificationInfo& Info) { Info.Count = Count; });
    }
}

void UNotificationSystemLibrary::PushRegionEnteredNotification(const UObject* WorldContextObject, const FRegionData& RegionData, bool IsNewlyDiscovered)
{
    PushNewNotification<URegionEnteredNotificationInfo>(WorldContextObject, [&](URegionEnteredNotificationInfo& Info) {
        Info.RegionData = RegionData;
        Info.IsNewlyDiscovered = IsNewlyDiscovered;
    });
}

void UNotificationSystemLibrary::PushTraitLevelAvailableNotification(const UObject* WorldContextObject, UTraitAsset* Trait, int32 Level, bool bUnlocked)
{
    PushNewNotification<UTraitLevelAvailableNotificationInfo>(WorldContextObject, [&](UTraitLevelAvailableNotificationInfo& Info) {
        Info.Trait = Trait;
        Info.Level = Level;
        Info.bUnlocked = bUnlocked;
    });
}

void UNotificationSystemLibrary::PushTraitPointsNotification(const UObject* WorldContextObject, int32 TraitPointsChange)
{
    // The change keeps its sign, so spent points can be passed as a negative number; 0 is pushed
    // too.
    PushNewNotification<UTraitPointsNotificationInfo>(WorldContextObject,
                                                      [&](UTraitPointsNotificationInfo& Info) { Info.TraitPointsChange = TraitPointsChange; });
}

void UNotificationSystemLibrary::PushPerkUnlockedNotification(const UObject* WorldContextObject, FName UnlockedTrait)
{
    PushNewNotification<UPerkUnlockedNotificationInfo>(WorldContextObject, [&](UPerkUnlockedNotificationInfo& Info) { Info.UnlockedTrait = UnlockedTrait; });
}

void UNotificationSystemLibrary::PushMutationLevelUpNotification(const UObject* WorldContextObject, uint8 Level, const std::vector<FName>& UnblockedTraits)
{
    PushNewNotification<UMutationLevelUpNotificationInfo>(WorldContextObject, [&](UMutationLevelUpNotificationInfo& Info) {
        Info.Level = Level;
        Info.UnblockedTraits = UnblockedTraits;
    });
}

void UNotificationSystemLibrary::PushCraftingRecipeUnlockedNotification(const UObject* WorldContextObject, int32 ItemHandle)
{
    // The name is resolved before any record is created. A missing source or an item without a
    // display name therefore drops the notification instead of showing an empty one.
    const INotificationItemSource* Items = FindNotificationSource<UNotificationItemSource, INotificationItemSource>(WorldContextObject);
    FText RecipeName;
    if (Items && Items->FindItemDisplayName(ItemHandle, RecipeName))
    {
        // The record carries the resolved text and not the handle, so whoever displays it needs no
        // further item lookup.
        PushNewNotification<UCraftingRecipeUnlockedNotificationInfo>(WorldContextObject,
                                                                      [&](UCraftingRecipeUnlockedNotificationInfo& Info) { Info.UnlockedRecipe = RecipeName; });
    }
}

void UNotificationSystemLibrary::PushCraftingRefilledNotification(const UObject* WorldContextObject)
{
    PushNewNotification<UCraftingAutofillNotificationInfo>(WorldContextObject, [](UCraftingAutofillNotificationInfo&) {});
}
