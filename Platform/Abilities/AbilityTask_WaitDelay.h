#pragma once
// Waits world seconds (a timer of the world's timer manager: paused with the world), then OnFinish and ends.
#include "Abilities/AbilityTask.h"
#include "Framework/TimerManager.h"

class UAbilityTask_WaitDelay : public UAbilityTask
{
    QS_CLASS(UAbilityTask_WaitDelay, UAbilityTask)
public:
    static UAbilityTask_WaitDelay* WaitDelay(UGameplayAbility* OwningAbility, float Time);
    TMulticastDelegate<void()> OnFinish;

protected:
    void Activate() override;
    void OnDestroy(bool bInOwnerFinished) override;

private:
    float Time = 0.0f;
    FTimerHandle TimerHandle;
};
