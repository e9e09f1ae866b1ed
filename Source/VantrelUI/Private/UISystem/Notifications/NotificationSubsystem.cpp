#include "UISystem/Notifications/NotificationSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UNotificationSubsystem, "VantrelUI")

void UNotificationSystemLibrary::PushTimePassedNotification(const UObject* WorldContext)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    if (auto* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        Notifications->PushTimePassedNotification();
    }
}
