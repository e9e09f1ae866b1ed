#include "VantrelAIGameEventProcessor.h"
#include "VantrelAITagQueries.h"
#include "CombatAIPayloads.h"
#include "Components/CombatComponentBase.h"
#include "Data/CombatAction.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VantrelAITypeMapping.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelAIGameEventProcessor, "VantrelAI")

namespace
{
bool IsPlayer(const UOstraAIStub* Stub) { return Stub && UOstraAISubsystem::IsPlayer(Stub); }

void Report(const FGameplayTag& Tag, const FInstancedStruct& Payload)
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Payload = Payload;
        AI->ReportEvent(Event);
    }
}

// The combat module's record of an NPC's attack: its attacker and swing, aimed by its combat component, no montage.
FCCAIActorAttackPayload NPCAttack(UOstraAIStub* Attacker, const FGameplayTag& Direction, bool bUnblockable)
{
    FCCAIActorAttackPayload Payload;
    Payload.Attacker = Attacker;
    EWeaponSwingDirection Swing = EWeaponSwingDirection::None;
    UVantrelAITypeMapping::GenericDirectionToWeaponSwingDirection(Direction, Swing);
    Payload.AttackData.Direction = Swing;
    Payload.AttackData.Instigator = UVantrelAIGameEventProcessor::CombatComponentOf(Attacker);
    Payload.AttackData.bIsUnblockable = bUnblockable;
    Payload.AttackData.PlayedAttackMontageInstanceID = -1;
    Payload.AttackData.CustomParryWindowMultiplierPerAttack = 1.0f;
    return Payload;
}
} // namespace

UCombatComponentBase* UVantrelAIGameEventProcessor::CombatComponentOf(const UOstraAIStub* Stub)
{
    const APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    return Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

bool UVantrelAIGameEventProcessor::ProcessGameEvent(const FOstraAIEvent& Event, int32 ExtraArgument)
{
    const FGameplayTag& Tag = Event.EventTag;
    if (Tag == TAG_OstraAI_Event_AttackStarted)
    {
        return HandleAttackStarted(Event);
    }
    if (Tag == TAG_OstraAI_Event_CombatModeChanged)
    {
        return HandleCombatModeChanged(Event, ECombatModeType(ExtraArgument));
    }
    if (Tag == TAG_OstraAI_Event_AIStubPreInitialize)
    {
        return HandleStubPreInitialize(Event);
    }
    if (Tag == TAG_OstraAI_Event_ActionFinished)
    {
        return HandleActionFinished(Event);
    }
    if (Tag == TAG_OstraAI_Event_NPCBlockDirectionChanged)
    {
        return HandleBlockDirectionChanged(Event);
    }
    return false;
}

bool UVantrelAIGameEventProcessor::HandleAttackStarted(const FOstraAIEvent& Event)
{
    if (const auto* Attack = Event.Payload.GetPtr<FOstraAI_Attack_Payload>())
    {
        UOstraAIStub* Attacker = Attack->Attacker.Get();
        const UOstraAIBoard* Board = Attacker ? Attacker->GetAIBoard() : nullptr;
        if (!Board || !Attacker->IsAlive() || IsPlayer(Attacker) || !IsPlayer(Board->GetTarget()))
        {
            return false;
        }
        Report(TAG_OstraAI_Event_NPCAttackStarted, FInstancedStruct::Make(NPCAttack(Attacker, Attack->AttackDirection, Attack->bIsUnblockable)));
        return true;
    }
    const auto* Combat = Event.Payload.GetPtr<FCCAIActorAttackPayload>();
    UOstraAIStub* Attacker = Combat ? Combat->Attacker.Get() : nullptr;
    if (!IsPlayer(Attacker))
    {
        return false;
    }
    const UCombatAction* Action = Combat->AttackData.Action;
    FGameplayTag Direction;
    FGameplayTag Strength;
    if (!Action || !UVantrelAITypeMapping::WeaponSwingDirectionToGenericDirection(Combat->AttackData.Direction, Direction) ||
        !UVantrelAITypeMapping::AttackStrengthToGenericAttackStrength(Action->AttackStrength, Strength))
    {
        return false;
    }
    FOstraAI_Attack_Payload Payload;
    Payload.Attacker = Attacker;
    Payload.AttackType = Combat->AttackType;
    Payload.AttackDirection = Direction;
    Payload.AttackStrength = Strength;
    Payload.Weapon = Attacker->GetAIBoard() ? Attacker->GetAIBoard()->Weapon : FGameplayTag();
    Payload.ActionTags = Combat->AttackData.AttackTags;
    Payload.bIsUnblockable = Combat->AttackData.bIsUnblockable;
    Report(TAG_OstraAI_Event_AttackStarted, FInstancedStruct::Make(Payload));
    return true;
}

bool UVantrelAIGameEventProcessor::HandleActionFinished(const FOstraAIEvent& Event)
{
    const auto* Action = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
    UOstraAIStub* Stub = Action ? Action->Stub.Get() : nullptr;
    if (!Stub || IsPlayer(Stub) || Action->ActionTag != TAG_OstraAI_Action_Attack.GetTag())
    {
        return false;
    }
    const bool bUnblockable = Action->Tags.HasTag(TAG_OstraAI_Action_Attribute_Unblockable);
    Report(TAG_OstraAI_Event_NPCAttackPerformed, FInstancedStruct::Make(NPCAttack(Stub, VantrelAI::FirstTagUnder(Action->Tags, TAG_OstraAI_Direction), bUnblockable)));
    return true;
}

bool UVantrelAIGameEventProcessor::HandleStubPreInitialize(const FOstraAIEvent& Event)
{
    const auto* WithStub = Event.Payload.GetPtr<FOstraAI_WithStub_Payload>();
    UOstraAIStub* Stub = WithStub ? WithStub->Stub.Get() : nullptr;
    UCombatComponentBase* Combat = CombatComponentOf(Stub);
    if (!Combat)
    {
        return false;
    }
    Combat->AIStub = Stub;
    return true;
}

bool UVantrelAIGameEventProcessor::HandleCombatModeChanged(const FOstraAIEvent& Event, ECombatModeType Mode)
{
    const auto* Action = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
    UOstraAIStub* Stub = Action ? Action->Stub.Get() : nullptr;
    if (!Stub)
    {
        return false;
    }
    FGameplayTag State;
    FGameplayTag AIMode;
    if (UVantrelAITypeMapping::CombatModeTypeToCharacterState(Mode, State) && UVantrelAITypeMapping::CombatModeTypeToAICombatMode(Mode, AIMode))
    {
        Stub->BP_SetCharacterState(State);
        FOstraAI_Action_Payload Changed = *Action;
        Changed.ActionTag = AIMode;
        Report(Event.EventTag, FInstancedStruct::Make(Changed));
    }
    return true;
}

bool UVantrelAIGameEventProcessor::HandleBlockDirectionChanged(const FOstraAIEvent& Event)
{
    const auto* Action = Event.Payload.GetPtr<FOstraAI_Action_Payload>();
    UOstraAIStub* Stub = Action ? Action->Stub.Get() : nullptr;
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Board || IsPlayer(Stub))
    {
        return false;
    }
    FCCAIActorGuardChangedPayload Guard;
    Guard.Instigator = Stub;
    Guard.InstigatorCC = CombatComponentOf(Stub);
    if (Board->Combat.BlockingDirection.IsValid())
    {
        Guard.BlockDirections.AddTag(Board->Combat.BlockingDirection);
    }
    Report(Event.EventTag, FInstancedStruct::Make(Guard));
    return true;
}
