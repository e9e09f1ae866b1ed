/*
 * Logs notifications as they are queued, shown and ended, by binding to three delegates of the
 * world's notification subsystem. Queued and shown lines carry a summary built from the record's
 * concrete class, ended lines just its kind. Watch does nothing when the world has no such
 * subsystem, and it keeps no record of earlier calls, so calling it twice on one subsystem doubles
 * the lines.
 */
#include "NotificationLog.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Quest.h"
#include "UISystem/Notifications/ItemNotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/QuestNotificationInfo.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneNotifications);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneNotifications, Log);

namespace
{
FString NotificationKindName(const UNotificationInfo* Info) { return StaticEnum<ENotificationType>()->GetNameStringByValue(int64(Info->GetType())); }

// The kind, then what the record says in a few words.
FString NotificationSummary(const UNotificationInfo* Info)
{
    // Records that are neither item nor quest notifications keep the kind alone.
    FString Line = NotificationKindName(Info);
    if (const auto* Item = Cast<UItemNotificationInfo>(Info))
    {
        // %+d writes the sign in both directions: three gained prints "+3", one lost prints "-1".
        Line += QS::Printf(" item %d %+d%s", Item->TargetItemHandle, Item->QuantityDelta, Item->bShowInventoryPrompt ? " with the inventory prompt" : "");
    }
    else if (const auto* Quest = Cast<UQuestNotificationInfo>(Info))
    {
        // A journal's instance is named by the asset it was copied from.
        const UQuest* Target = Quest->TargetQuest && Quest->TargetQuest->IsInstance() ? Quest->TargetQuest->QuestAssetPtr : Quest->TargetQuest;
        Line += " " + (Target ? Target->GetName() : FString("no quest")) + " " +
                StaticEnum<EQuestNotificationType>()->GetNameStringByValue(int64(Quest->QuestNotificationType));
    }
    return Line;
}

} // namespace

void QuillstoneNotificationLog::Watch(UWorld* World)
{
    UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(World);
    if (!Notifications)
    {
        return;
    }
    Notifications->OnNotificationQueued.AddLambda(
        [](const UNotificationInfo* Info) { QS_LOG(LogQuillstoneNotifications, Display, "Notification queued: %s", NotificationSummary(Info).c_str()); });
    Notifications->OnNotificationShown.AddLambda(
        [](const UNotificationInfo* Info) { QS_LOG(LogQuillstoneNotifications, Display, "Notification shown: %s", NotificationSummary(Info).c_str()); });
    Notifications->OnNotificationDisplayEnded.AddLambda(
        [](const UNotificationInfo* Info) { QS_LOG(LogQuillstoneNotifications, Display, "Notification ended: %s", NotificationKindName(Info).c_str()); });
}
