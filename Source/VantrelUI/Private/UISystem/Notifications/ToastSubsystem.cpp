/*
 * Forwards a toast tag to the toast subsystem of the context object's world, and does nothing when
 * context, world or subsystem is missing.
 */
#include "UISystem/Notifications/ToastSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UToastSubsystem, "VantrelUI")

void UToastSubsystem::PushMessageForContext(const UObject* WorldContextObject, FGameplayTag ToastTag)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (UToastSubsystem* Toasts = World ? World->GetSubsystem<UToastSubsystem>() : nullptr)
    {
        Toasts->PushMessage(ToastTag);
    }
}
