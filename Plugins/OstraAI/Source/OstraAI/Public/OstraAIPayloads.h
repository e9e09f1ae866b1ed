#pragma once
// The typed details of AI events. Every kind derives FOstraAI_Payload; an event whose payload answers false to
// IsValid is dropped before anyone sees it.
#include "Core/Math.h"
#include "Object/InstancedStruct.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class UAnimMontage;
class UGameplayAbility;
class UOstraAIStub;
enum class EOstraAIAttitude : uint8;

struct FOstraAI_Payload
{
    QS_STRUCT(FOstraAI_Payload)
    virtual ~FOstraAI_Payload() = default;
    virtual bool IsValid() const { return true; }
    // Where the event happened, for a reaction's origin; zero for a kind that carries no place.
    virtual FVector GetLocation() const { return FVector(0.0, 0.0, 0.0); }
};

struct FOstraAI_WithStub_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_WithStub_Payload, FOstraAI_Payload)
    TWeakObjectPtr<UOstraAIStub> Stub;
};

struct FOstraAI_Bool_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_Bool_Payload, FOstraAI_Payload)
    bool Value = false;
};

struct FOstraAI_Name_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_Name_Payload, FOstraAI_Payload)
    FName Value;
};

struct FOstraAI_Name_Array_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_Name_Array_Payload, FOstraAI_Payload)
    std::vector<FName> Value;
};

// When one goes, its tags' room is kept for a later action request (OstraAIActionTagRoom).
struct FOstraAI_Action_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_Action_Payload, FOstraAI_Payload)
    FOstraAI_Action_Payload() = default;
    FOstraAI_Action_Payload(const FOstraAI_Action_Payload&) = default;
    FOstraAI_Action_Payload(FOstraAI_Action_Payload&&) = default;
    FOstraAI_Action_Payload& operator=(const FOstraAI_Action_Payload&) = default;
    FOstraAI_Action_Payload& operator=(FOstraAI_Action_Payload&&) = default;
    ~FOstraAI_Action_Payload() override;
    TWeakObjectPtr<UOstraAIStub> Stub;
    FGameplayTag ActionTag;
    FGameplayTagContainer Tags;
};

// The room of emptied tag containers, kept between actions: a finished action's tags travel in its event, and when
// the event goes their room serves the next request's tags, so that a steady round of actions allocates no tag
// lists. Any thread; a bounded store.
namespace OstraAIActionTagRoom
{
// An empty container, with the room of one given back when there is one.
FGameplayTagContainer Take();
// Empties Tags and keeps their room (left with them when the store is full).
void Give(FGameplayTagContainer& Tags);
} // namespace OstraAIActionTagRoom

// "OstraAI.Event.AttackStarted"; StartTime is the event's time, set when it is processed.
struct FOstraAI_Attack_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_Attack_Payload, FOstraAI_Payload)
    float Damage = 0.0f;
    TWeakObjectPtr<UOstraAIStub> Attacker;
    FGameplayTag AttackType;
    FGameplayTag AttackDirection;
    FGameplayTag AttackStrength;
    FGameplayTag Weapon;
    FGameplayTagContainer ActionTags;
    double StartTime = 0.0;
    bool bIsUnblockable = false;
    float CustomParryWindowMultiplierPerAttack = 1.0f;
};

// "OstraAI.Event.AttackHit" and "OstraAI.Event.AttackSucceeded". AttackData is a copy of the attacker combat
// component's own attack record, for the player's combat to read back.
struct FOstraAI_AttackHit_Payload : FOstraAI_Attack_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_AttackHit_Payload, FOstraAI_Attack_Payload)
    int32 AttackActionId = 0;
    TWeakObjectPtr<UOstraAIStub> Target;
    FVector HitLocation;
    FGameplayTagContainer EffectTags;
    FVector GetLocation() const override { return HitLocation; }
    TWeakObjectPtr<AActor> OverlappingWeaponActor;
    FInstancedStruct AttackData;
};

// "OstraAI.Event.AttackDefended": DefenseType is the defence's action tag ("OstraAI.Action.Defense.Parry" ...).
struct FOstraAI_AttackDefended_Payload : FOstraAI_Attack_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_AttackDefended_Payload, FOstraAI_Attack_Payload)
    TWeakObjectPtr<UOstraAIStub> Defender;
    FGameplayTag DefenseType;
};

// "OstraAI.Event.CombatModeChanged". CombatMode is the combat module's mode value, which its sender fills beside
// the tag.
struct FOstraAI_CombatMode_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_CombatMode_Payload, FOstraAI_WithStub_Payload)
    FGameplayTag CombatModeTag;
    uint8 CombatMode = 0;
};

struct FOstraAI_CombatStopped_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_CombatStopped_Payload, FOstraAI_WithStub_Payload)
    bool bShouldSwitchToIdlePhase = false;
};

struct FOstraAI_CharacterState_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_CharacterState_Payload, FOstraAI_WithStub_Payload)
    FGameplayTag CharacterState;
};

// "OstraAI.Event.WeaponEquipped": the pawn drew the weapon of the tag ("OstraAI.Weapon...").
struct FOstraAI_WeaponEquipped_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_WeaponEquipped_Payload, FOstraAI_WithStub_Payload)
    FGameplayTag Weapon;
};

struct FOstraAI_TicketChanged_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_TicketChanged_Payload, FOstraAI_WithStub_Payload)
    FGameplayTag TicketTypeTag;
    TWeakObjectPtr<UOstraAIStub> Provider;
    TWeakObjectPtr<UOstraAIStub> Holder;
};

struct FOstraAI_AbilityCommited_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_AbilityCommited_Payload, FOstraAI_WithStub_Payload)
    FGameplayTag AbilityTag;
    TWeakObjectPtr<UGameplayAbility> Ability;
};

struct FOstraAI_AttitudeChanged_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_AttitudeChanged_Payload, FOstraAI_WithStub_Payload)
    TWeakObjectPtr<UOstraAIStub> OtherStub;
    EOstraAIAttitude PreviousAttitude{};
    EOstraAIAttitude NewAttitude{};
};

struct FOstraAI_AttributeChanged_Payload : FOstraAI_WithStub_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_AttributeChanged_Payload, FOstraAI_WithStub_Payload)
    float NewValue = 0.0f;
    float OldValue = 0.0f;
};

// "OstraAI.Event.ExitedVats": the agent leaves the ability; when its reaction still plays, it carries on from there.
// The montage is handed over in memory only; nothing addresses it by name.
struct FOstraAI_ExitedVats_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_ExitedVats_Payload, FOstraAI_Payload)
    TWeakObjectPtr<UAnimMontage> ExitMontage;
    float StartTimeOffset = 0.0f;
    bool bBlendInstant = false;
};

// "OstraAI.Event.Item.Stolen": the player took a stealable thing.
struct FOstraAI_ItemStolen_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_ItemStolen_Payload, FOstraAI_Payload)
    // The police may send an extra squad when no guard answers.
    bool bAllowExtraPoliceSpawning = false;
    // The player was at risk of punishment when taking it.
    bool bAtRiskOfPunishment = false;
};

// "OstraAI.Event.HitFromWorldDirection": the agent reacts to a hit coming from HitOrigin; the extra tags name the
// reaction, its strength and the direction.
struct FOstraAI_HitFromWorldDirection_Payload : FOstraAI_Payload
{
    QS_DERIVED_STRUCT(FOstraAI_HitFromWorldDirection_Payload, FOstraAI_Payload)
    FVector HitOrigin;
    FGameplayTagContainer ExtraTags;
    FVector GetLocation() const override { return HitOrigin; }
};

// The event's payload as that payload kind (its struct or one derived from it); null for any other or none.
inline const FOstraAI_AttackHit_Payload* GetAttackHitPayload(const FInstancedStruct& Payload) { return Payload.GetPtr<FOstraAI_AttackHit_Payload>(); }
inline const FOstraAI_ExitedVats_Payload* GetExitedVatsPayload(const FInstancedStruct& Payload) { return Payload.GetPtr<FOstraAI_ExitedVats_Payload>(); }
