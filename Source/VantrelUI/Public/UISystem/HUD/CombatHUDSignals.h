#pragma once
// The player's fights as the HUD hears them: whether the player fights, and the combat service's guard and attacker
// events. The world's combat service implements it (its module builds on the UI's, so the compass and the damage
// numbers find it through this interface among the world's services). Game thread only; the events are raised
// inside the call that causes them.
#include "Core/ScriptDelegate.h"
#include "Object/Object.h"

class UOstraAIStub;

class UCombatHUDSignals : public UInterface
{
    QS_CLASS(UCombatHUDSignals, UInterface)
};

class ICombatHUDSignals
{
    QS_INTERFACE(UCombatHUDSignals)
public:
    using FGuardEvent = TScriptMulticastDelegate<void(UOstraAIStub* Guard)>;
    using FAggressionEvent = TScriptMulticastDelegate<void(bool bAggressiveState, UOstraAIStub* Guard)>;
    using FAttackerEvent = TScriptMulticastDelegate<void(UOstraAIStub* Attacker, UOstraAIStub* Defender)>;
    using FCombatEndedEvent = TScriptMulticastDelegate<void()>;

    virtual ~ICombatHUDSignals() = default;
    virtual bool GetIsInCombat() const = 0;
    // Whether combat is on for the HUD: a registered attacker is already engaged, or the player is in combat. An
    // attacker registers as it engages, a frame or more before the in-combat flag follows.
    virtual bool IsCombatOn() const = 0;
    // A guard starts or stops watching the player, or turns aggressive or calm.
    virtual FGuardEvent& GetPreCombatEvent() = 0;
    virtual FGuardEvent& GetPreCombatEndEvent() = 0;
    virtual FAggressionEvent& GetPreCombatAggressionChangeEvent() = 0;
    virtual FAttackerEvent& GetAttackerRegisteredEvent() = 0;
    virtual FAttackerEvent& GetAttackerUnregisteredEvent() = 0;
    virtual FCombatEndedEvent& GetCombatEndedEvent() = 0;
};
