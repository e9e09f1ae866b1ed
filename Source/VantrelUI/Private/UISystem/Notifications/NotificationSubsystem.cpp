#include "UISystem/Notifications/NotificationSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UNotificationSubsystem, "VantrelUI")
QS_IMPLEMENT_CLASS(UGlossaryEntryNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, EntryTag);
    QS_PROPERTY(C, IsUpdated);
})
QS_IMPLEMENT_CLASS(UItemNotificationInfo, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, TargetItemHandle);
    QS_PROPERTY(C, QuantityDelta);
    QS_PROPERTY(C, bShowInventoryPrompt);
})

void UNotificationSystemLibrary::PushTimePassedNotification(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        Notifications->PushTimePassedNotification();
    }
}

void UNotificationSystemLibrary::PushRegionEnteredNotification(const UObject* WorldContext, const FRegionData& Region, bool bIsNewlyDiscovered)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        Notifications->PushRegionEnteredNotification(Region, bIsNewlyDiscovered);
    }
}

void UNotificationSystemLibrary::PushItemNotification(const UObject* WorldContext, int32 ItemHandle, int32 Quantity, bool bShowInventoryPrompt)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        auto* Info = NewObject<UItemNotificationInfo>(GetTransientPackage());
        Info->TargetItemHandle = ItemHandle;
        Info->QuantityDelta = Quantity;
        Info->bShowInventoryPrompt = bShowInventoryPrompt;
        Notifications->PushNotification(Info);
    }
}
