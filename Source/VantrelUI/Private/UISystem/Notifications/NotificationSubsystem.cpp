#include "UISystem/Notifications/NotificationSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNotificationSubsystem, "VantrelUI", [](auto& C) { C.Abstract(); })

void UNotificationSystemLibrary::PushTimePassedNotification(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        Notifications->PushTimePassedNotification();
    }
}
