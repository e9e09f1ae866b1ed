#pragma once
// The world's fast travel. Declared with the two events that world objects follow; until fast travel exists no world
// creates it (its doubles do), so listeners find none and bind nothing. Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UFastTravelSystem : public UWorldSubsystem
{
    QS_CLASS(UFastTravelSystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
    // A travel began; the player is about to be moved.
    TMulticastDelegate<void()> OnFastTravelStarted;
    // The player arrived.
    TMulticastDelegate<void()> OnFastTravelled;
};
