#pragma once
// A region of the world with crowd quantities of its own: while it is in play (and was enabled when it began), the
// crowd stubs standing in its cells count against its day or night quantity instead of their areas' entries. The
// quantities are drawn between the bounds when the first stub enters, and again once it has stood empty through a
// cleanup.
#include "Framework/Volume.h"

class UCurveFloat;
class UOstraCrowdSubsystem;

class AOstraCrowdModifierVolume : public AVolume
{
    QS_CLASS(AOstraCrowdModifierVolume, AVolume)
public:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // A maximum below its minimum is raised to it, and a volume without a rain curve takes the base one.
    void PostLoad() override;

    bool bEnabled = true;
    // Crowd NPCs the volume holds by day and by night, drawn between the bounds (a maximum below its minimum
    // gives the minimum).
    uint32 DayQuantityMin = 0;
    uint32 DayQuantityMax = 0;
    uint32 NightQuantityMin = 0;
    uint32 NightQuantityMax = 0;
    // The quantities' multiplier over rain intensity, while the rain modifier is on.
    UCurveFloat* RainCurve = nullptr;
    // The world's crowd, found at begin play.
    UOstraCrowdSubsystem* CrowdSubsystem = nullptr;
};

// Min plus the engine's integer draw over [0, Max - Min] from the shared 15-bit generator; Min when Max < Min.
int32 DrawOstraCrowdQuantity(uint32 Min, uint32 Max);
