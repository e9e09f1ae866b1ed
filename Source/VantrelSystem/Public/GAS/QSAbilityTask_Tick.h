#pragma once
// An ability task that fires every TickInterval seconds with the frame's delta time (every frame for 0).
#include "Abilities/AbilityTask.h"
#include "Core/Delegate.h"

class UQSAbilityTask_Tick : public UAbilityTask
{
    QS_CLASS(UQSAbilityTask_Tick, UAbilityTask)
public:
    UQSAbilityTask_Tick();
    // TaskInstanceName is not used: the task gets no instance name.
    static UQSAbilityTask_Tick* AbilityTaskOnTick(UGameplayAbility* OwningAbility, FName TaskInstanceName, float InTickInterval);
    void TickTask(float DeltaTime) override;

    TMulticastDelegate<void(float DeltaTime)> OnTick;
    float TickInterval = 0.0f;
    float TimeUntilTick = 0.0f;
};
