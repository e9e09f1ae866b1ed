#pragma once
// The world's respawn service of community NPCs. Declared with what the game's framework tells it; the service itself
// waits until the population exists.
#include "Framework/Subsystems.h"

class UCommunityRespawnServiceInterface : public UWorldSubsystem
{
    QS_CLASS(UCommunityRespawnServiceInterface, UWorldSubsystem)
public:
    // Game hours went by (kept clamped to 0..24 for the next update), and whether the day number changed.
    // bVisible is not used.
    virtual void AddElapsedHours(int64 Hours, bool bDayChanged, bool bVisible) = 0;
};
