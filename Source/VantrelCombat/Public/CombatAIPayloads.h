#pragma once
// Payloads of the AI events that carry the combat module's own attack record.
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

class AWeaponBase;
class UCombatComponentBase;
class UOstraAIStub;

// An NPC's attack on the player, as the AI announces it ("OstraAI.Event.NPCAttackStarted") and reports it performed
// ("OstraAI.Event.NPCAttackPerformed"). The player's combat follows it only when one of the two flags is set.
struct FCCAIActorAttackPayload
{
    QS_STRUCT(FCCAIActorAttackPayload)
    TWeakObjectPtr<UOstraAIStub> Attacker;
    TWeakObjectPtr<AWeaponBase> Weapon;
    // The attack; its Instigator is the attacker's combat component.
    FAttackData AttackData;
    FGameplayTag AttackType;
    // The player should be warned of the attack; the attack is aimed at the player.
    bool bWarning = false;
    bool bAttackOnPlayer = false;
};

// A hit the combat module landed ("OstraAI.Event.AttackHit" as a game event): the attack, the one it hit and where.
struct FCCAIActorHitPayload : FCCAIActorAttackPayload
{
    QS_DERIVED_STRUCT(FCCAIActorHitPayload, FCCAIActorAttackPayload)
    TWeakObjectPtr<UOstraAIStub> Target;
    FVector ImpactPoint = FVector::ZeroVector();
};

// An NPC's guard changed ("OstraAI.Event.NPCBlockDirectionChanged"): the directions it now blocks.
struct FCCAIActorGuardChangedPayload
{
    QS_STRUCT(FCCAIActorGuardChangedPayload)
    TWeakObjectPtr<UOstraAIStub> Instigator;
    TWeakObjectPtr<UCombatComponentBase> InstigatorCC;
    FGameplayTagContainer BlockDirections;
};
