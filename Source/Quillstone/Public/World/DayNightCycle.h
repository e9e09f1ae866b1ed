#pragma once
// Keeps the hour of day for the level's day-night blueprint. It follows the game clock's changes only: until the
// clock first moves, SolarTime stays at its placed value. Game thread only; never ticks.
#include "Core/Delegate.h"
#include "Framework/Actor.h"

class ADayNightCycle : public AActor
{
    QS_CLASS(ADayNightCycle, AActor)
public:
    ADayNightCycle();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The hour of day, in [0, 24).
    float SolarTime = 0.0f;

private:
    FDelegateHandle GameTimeHandle;
};
