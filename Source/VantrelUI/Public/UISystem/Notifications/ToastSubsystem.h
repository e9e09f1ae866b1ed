#pragma once
// The toasts of the HUD: short messages named by a gameplay tag. Declared with the operation the game's other
// modules use; the toasts themselves come with the HUD's notifications.
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

class UToastSubsystem : public UWorldSubsystem
{
    QS_CLASS(UToastSubsystem, UWorldSubsystem)
public:
    // Shows the toast named by the tag.
    virtual void PushMessage(FGameplayTag ToastTag) = 0;
    // Pushes the toast for the context's world; nothing without a world or a toast service.
    static void PushMessageForContext(const UObject* WorldContextObject, FGameplayTag ToastTag);
};
