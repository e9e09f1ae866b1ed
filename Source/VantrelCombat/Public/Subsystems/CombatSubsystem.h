#pragma once
// The world's combat service. Declared with what the game's framework binds and asks; the service itself
// comes with combat.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

class UCombatSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCombatSubsystem, UWorldSubsystem)
public:
    // The player's combat started or ended.
    TMulticastDelegate<void()> OnCombatStartedNative;
    TMulticastDelegate<void()> OnCombatEndedNative;
    // Whether the player is in combat now.
    virtual bool GetIsInCombat() const = 0;
};
