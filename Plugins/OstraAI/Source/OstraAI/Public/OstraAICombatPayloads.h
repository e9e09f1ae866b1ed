#pragma once
// Payloads of the AI events combat sends.
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

// "OstraAI.Event.HitFromWorldDirection": the agent reacts to a hit from a direction of the world; the tags name the
// reaction, its strength and the direction.
struct OstraAI_HitFromWorldDirection_Payload
{
    QS_STRUCT(OstraAI_HitFromWorldDirection_Payload)
    FGameplayTagContainer Tags;
};

// "OstraAI.Event.CombatModeChanged": the player's combat mode changed; the mode is the combat module's
// ECombatModeType value.
struct OstraAI_CombatMode_Payload
{
    QS_STRUCT(OstraAI_CombatMode_Payload)
    uint8 CombatMode = 0;
};

// "OstraAI.Event.WeaponEquipped": the pawn drew the weapon of the tag ("OstraAI.Weapon...").
struct OstraAI_WeaponEquipped_Payload
{
    QS_STRUCT(OstraAI_WeaponEquipped_Payload)
    FGameplayTag WeaponTag;
};

class AWeaponBase;
class UOstraAIStub;

// "OstraAI.Event.AttackHit": a melee attack of one agent's pawn struck another agent's pawn. The attack record is
// the attacker combat component's own type and travels as an instanced copy.
struct FOstraAI_AttackHit_Payload
{
    QS_STRUCT(FOstraAI_AttackHit_Payload)
    TWeakObjectPtr<UOstraAIStub> AttackerStub;
    TWeakObjectPtr<AWeaponBase> Weapon;
    TWeakObjectPtr<UOstraAIStub> TargetStub;
    FVector HitLocation;
    FGameplayTag AttackType;
    FInstancedStruct AttackData;
    FGameplayTagContainer AttackTags;
};

// "OstraAI.Event.AttackDefended": the attack of Attacker met a defence of Defender; DefenseType is the defence's
// action tag ("OstraAI.Action.Defense.Parry" ...).
struct FOstraAI_AttackDefended_Payload
{
    QS_STRUCT(FOstraAI_AttackDefended_Payload)
    TWeakObjectPtr<UOstraAIStub> Attacker;
    TWeakObjectPtr<UOstraAIStub> Defender;
    FGameplayTag DefenseType;
};

// An event about one agent ("OstraAI.Event.WeakSpotChanged": the agent whose weak spot changed).
struct FOstraAI_WithStub_Payload
{
    QS_STRUCT(FOstraAI_WithStub_Payload)
    TWeakObjectPtr<UOstraAIStub> Stub;
};
