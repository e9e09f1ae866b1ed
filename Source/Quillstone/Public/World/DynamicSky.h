#pragma once
// Drives a sky blueprint that keeps its time of day in a double property named "Time Of Day", 0 at midnight
// towards 2400. Applied at begin play and on every change of the game clock; a class without the property, or
// with one of another type (reported once per class), is left alone. Game thread only; never ticks.
#include "Core/Delegate.h"
#include "Framework/Actor.h"

class FProperty;

class ADynamicSky : public AActor
{
    QS_CLASS(ADynamicSky, AActor)
public:
    ADynamicSky();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    void ApplyGameTime(int64 Time);

    FDelegateHandle GameTimeHandle;
    // "Time Of Day" of this actor's class; null when it has no double of that name.
    const FProperty* TimeOfDayProperty = nullptr;
};
