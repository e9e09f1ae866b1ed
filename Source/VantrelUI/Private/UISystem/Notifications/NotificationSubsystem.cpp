#include "UISystem/Notifications/NotificationSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNotificationSubsystem, "VantrelUI", [](auto& C) { C.Abstract(); })

void UNotificationSubsystem::PushNotificationBlocker(FName) { QSFatalError("Pure virtual not implemented (UNotificationSubsystem::PushNotificationBlocker)"); }
void UNotificationSubsystem::PopNotificationBlocker(FName) { QSFatalError("Pure virtual not implemented (UNotificationSubsystem::PopNotificationBlocker)"); }
void UNotificationSubsystem::PushTimePassedNotification()
{
    QSFatalError("Pure virtual not implemented (UNotificationSubsystem::PushTimePassedNotification)");
}

void UNotificationSystemLibrary::PushTimePassedNotification(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        Notifications->PushTimePassedNotification();
    }
}
