#pragma once
// The drink-blood service. Declared with what the game's framework binds; the implementation lives with
// the focus abilities.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class AActor;

class UDrinkBloodSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UDrinkBloodSubsystem, UGameInstanceSubsystem)
public:
    // The player started and stopped drinking from the victim.
    TMulticastDelegate<void(AActor* Victim)> OnBloodDrinkingStarted;
    TMulticastDelegate<void(AActor* Victim)> OnBloodDrinkingStopped;
};
