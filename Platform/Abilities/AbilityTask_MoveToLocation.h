#pragma once
// Moves the ability's avatar from where it stands at activation to a location over a duration (seconds as the
// ability system's component ticks count them: the world's time dilation and pause and its owner's own dilation
// apply), once per frame. The share of the way covered is the share of the time elapsed, passed through the curve
// when one is given (curve time 0 to 1). The avatar is placed through its own location (SetActorLocation, no
// sweep). On arrival the avatar stands exactly at the location, OnTargetLocationReached fires and the task ends; a
// duration of 0 or less arrives at activation. Ending the ability leaves the avatar where it is.
#include "Abilities/AbilityTask.h"
#include "Core/Math.h"

class UCurveFloat;

class UAbilityTask_MoveToLocation : public UAbilityTask
{
    QS_CLASS(UAbilityTask_MoveToLocation, UAbilityTask)
public:
    UAbilityTask_MoveToLocation();
    static UAbilityTask_MoveToLocation* MoveToLocation(UGameplayAbility* OwningAbility, FName TaskInstanceName, FVector Location, float Duration,
                                                       UCurveFloat* OptionalInterpolationCurve);
    TMulticastDelegate<void()> OnTargetLocationReached;
    void TickTask(float DeltaTime) override;

protected:
    void Activate() override;

private:
    void Arrive();
    FVector StartLocation;
    FVector TargetLocation;
    float DurationOfMovement = 0.0f;
    float TimeElapsed = 0.0f;
    TWeakObjectPtr<UCurveFloat> InterpolationCurve;
};
