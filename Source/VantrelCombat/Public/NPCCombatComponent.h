#pragma once
// The combat component of an NPC. Declared with the operations the game's framework uses; the component
// itself is built with combat.
#include "Components/CombatComponentBase.h"

// How an NPC stands towards the player in combat.
QS_ENUM(ECharacterAttitude, uint8, None = 0, Friendly = 1, Passive = 2, Hostile = 3, Aggressive = 4)

class UNPCCombatComponent : public UCombatComponentBase
{
    QS_CLASS(UNPCCombatComponent, UCombatComponentBase)
public:
    // The NPC fights with its fists whatever it carries.
    virtual void SetForcedFistfightMode(bool bEnabled) = 0;

    // The NPC's attitude towards the player now.
    ECharacterAttitude CurrentAttitude = ECharacterAttitude::None;
    // Takes the attitude; a change is broadcast.
    virtual void SetAttitude(ECharacterAttitude Attitude)
    {
        if (Attitude != CurrentAttitude)
        {
            CurrentAttitude = Attitude;
            OnAttitudeChanged.Broadcast(Attitude);
        }
    }
    TMulticastDelegate<void(ECharacterAttitude)> OnAttitudeChanged;
    // The NPC died of a blood drink (its death reaction and loot read it).
    bool bKilledByDrinking = false;
};
