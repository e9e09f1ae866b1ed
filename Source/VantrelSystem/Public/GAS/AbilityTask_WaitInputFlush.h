#pragma once
// An ability task that finishes when the player controller of the ability's avatar flushes its pressed keys.
#include "Abilities/AbilityTask.h"
#include "Core/Delegate.h"

class UAbilityTask_WaitInputFlush : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitInputFlush, UAbilityTask)
public:
    // Without a controlled avatar whose controller tells of flushes, the task never fires.
    static UAbilityTask_WaitInputFlush* AbilityTaskWaitForInputFlush(UGameplayAbility* OwningAbility);

    TMulticastDelegate<void()> OnInputFlushed;
    FDelegateHandle InputFlushHandle;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    void HandleInputFlush();
};
