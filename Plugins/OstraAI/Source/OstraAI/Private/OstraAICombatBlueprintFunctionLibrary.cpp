/*
 * Starts and stops an agent's fight and gives Blueprints small setters and queries for its combat
 * state. StartCombatBehaviors picks a target, sets up the board, then tells the combat service,
 * the subsystem and the pawn; StopCombatBehaviors undoes this and reports to the same three.
 * SetCombatInstigator records the attitude held before the fight, which the stop can restore. The
 * small calls read or write one part of the board and do nothing, or answer false, without one.
 * RestartSavedReaction stands apart and offers a saved reaction's situation to its processor
 * again.
 */
#include "OstraAICombatBlueprintFunctionLibrary.h"
#include "ActorStubInterface.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "OstraAIBoard.h"
#include "OstraAIService.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor.h"
#include "AI/AIController.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/Range.h"

QS_IMPLEMENT_CLASS(UOstraAICombatBlueprintFunctionLibrary, "OstraAI")

namespace OstraAICombatLibrary
{
UOstraAIBoard* BoardOf(const UOstraAIStub* Stub) { return Stub ? Stub->GetAIBoard() : nullptr; }

double WorldSeconds(const UOstraAIStub& Stub)
{
    const UWorld* World = Stub.GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

// Null both for an agent without a pawn and for a pawn that does not implement the interface, so
// callers need a single check.
IActorStubInterface* PawnInterface(const UOstraAIStub& Stub)
{
    APawn* Pawn = Stub.GetPawn();
    return Pawn ? Cast<IActorStubInterface>(Pawn) : nullptr;
}
} // namespace OstraAICombatLibrary

// True means that the fight has begun and the service, the subsystem and the pawn, where present,
// have been told. False means that the board refused or no target was found.
bool UOstraAICombatBlueprintFunctionLibrary::StartCombatBehaviors(UOstraAIStub* AIStub)
{
    UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub);
    // A dead board is refused as well: a body must not start fighting.
    if (!Board || Board->IsActiveAndNotDead() || Board->Combat.bInCombat || Board->bIsDead)
    {
        return false;
    }
    // Must come before the choice, because SelectBestCombatTarget favours the target it finds set.
    // A start that then fails for want of a target has already made this call, but has not touched
    // the combat flags.
    Board->ClearTarget();
    UOstraAIStub* Target = Board->SelectBestCombatTarget();
    if (!Target)
    {
        return false;
    }
    // Starts the last-seen clock at the beginning of the fight, so that a time left by an earlier
    // one is not carried over.
    Board->Combat.TargetLastSeenTime = float(OstraAICombatLibrary::WorldSeconds(*AIStub));
    if (AAIController* Controller = AIStub->GetAIController())
    {
        Controller->StopMovement();
    }
    Board->RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    // Flags, target and origin are put on the board before the service starts and the event goes
    // out, so that code run by those calls finds the fight already set up.
    Board->bCanFight = true;
    Board->SetInCombat(true);
    Board->SetCombatTarget(Target);
    Board->UpdateCombatOrigin();
    if (FOstraAIService* Combat = AIStub->FindService(TAG_OstraAI_Service_Combat))
    {
        OstraAIService::Start(*Combat);
    }
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (AI)
    {
        AI->SetStubIsCombatant(AIStub, true);
        AI->SendEvent(AIStub, TAG_OstraAI_Event_Combat_Started, FInstancedStruct());
    }
    if (IActorStubInterface* Pawn = OstraAICombatLibrary::PawnInterface(*AIStub))
    {
        Pawn->OnCombatBehaviorsStarted();
    }
    return true;
}

void UOstraAICombatBlueprintFunctionLibrary::StopCombatBehaviors(UOstraAIStub* AIStub, bool bShouldSwitchToIdlePhase, bool bShouldRestorePreCombatAttitudeToInstigator,
                                                                 bool bIgnoreAnimations)
{
    UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub);
    // Makes a repeated call harmless: an agent that is not fighting sends no second stopped event
    // and its saved attitude is left alone.
    if (!Board || !Board->Combat.bInCombat)
    {
        return;
    }
    Board->RemoveTag(TAG_OstraAI_Flag_ForceCombat);
    Board->RemoveTag(TAG_OstraAI_CharacterState_PassiveCombat);
    Board->SetInCombat(false);
    // Dropped before montages and actions are stopped, so that anything reacting to their end does
    // not find the agent still allowed to fight.
    Board->bCanFight = false;
    Board->StopPlayingMontagesByActions();
    Board->StopAllActions();
    if (FOstraAIService* Combat = AIStub->FindService(TAG_OstraAI_Service_Combat))
    {
        OstraAIService::Stop(*Combat);
    }
    // The flag is turned round: ignoring animations passes false to StowWeapon.
    AIStub->StowWeapon(!bIgnoreAnimations);
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    // The tag marks agents whose invulnerability has to be lifted here. Removing it as well keeps
    // a later stop from doing so again.
    if (AIStub->HasTag(TAG_OstraAI_Flag_ForceReturnToGuardArea))
    {
        AIStub->RemoveInvulnerability(AI);
        AIStub->RemoveTag(TAG_OstraAI_Flag_ForceReturnToGuardArea);
    }
    AIStub->BP_SetCharacterState(TAG_OstraAI_CharacterState_Default);
    Board->SetCombatTarget(nullptr);
    UOstraAIStub* Instigator = Board->Combat.PreCombatInstigator.Get();
    // Needs the caller's wish, an instigator that still exists and a recorded attitude. An agent
    // that was Neutral before SetCombatInstigator made it Hostile goes back to Neutral here.
    if (bShouldRestorePreCombatAttitudeToInstigator && Instigator && IsValid(Instigator) && Board->Combat.PreCombatAttitude != EOstraAIAttitude::NotSet)
    {
        AIStub->SetAttitudeTowards(Instigator, Board->Combat.PreCombatAttitude, true);
    }
    // Cleared whether or not the attitude was restored, so that the next fight cannot bring back
    // an attitude from this one.
    Board->Combat.PreCombatInstigator.Reset();
    Board->Combat.PreCombatAttitude = EOstraAIAttitude::NotSet;
    if (AI)
    {
        AI->SetStubIsCombatant(AIStub, false);
        FOstraAI_CombatStopped_Payload Payload;
        // The caller's wish about the idle phase is not acted on here; it travels with the event
        // for the listeners to carry out.
        Payload.bShouldSwitchToIdlePhase = bShouldSwitchToIdlePhase;
        AI->SendEvent(AIStub, TAG_OstraAI_Event_Combat_Stopped, FInstancedStruct::Make(Payload));
    }
    Board->Combat.LastActiveTime = float(OstraAICombatLibrary::WorldSeconds(*AIStub));
    if (IActorStubInterface* Pawn = OstraAICombatLibrary::PawnInterface(*AIStub))
    {
        Pawn->OnCombatBehaviorsStopped();
    }
    if (AIStub->HasTag(TAG_OstraAI_Def_IsPolice))
    {
        // Leaves the choice of idle task on the board and starts nothing itself.
        Board->CustomIdleBehaviorLogicTask = TAG_OstraAI_LogicTask_Idle_WalkAwayAndDespawn;
    }
}

void UOstraAICombatBlueprintFunctionLibrary::SetCombatInstigator(UOstraAIStub* AIStub, UOstraAIStub* Instigator)
{
    UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub);
    if (!Board)
    {
        return;
    }
    Board->Combat.PreCombatInstigator = Instigator;
    if (!Instigator)
    {
        // Neutral is recorded without anyone to apply it to, so a later stop restores nothing.
        Board->Combat.PreCombatAttitude = EOstraAIAttitude::Neutral;
        return;
    }
    // Has to be read before the next line sets Hostile, or the stop would restore hostility
    // instead of the earlier attitude.
    Board->Combat.PreCombatAttitude = AIStub->GetAttitudeTowards(Instigator);
    AIStub->SetAttitudeTowards(Instigator, EOstraAIAttitude::Hostile, !Instigator->IsPlayer());
    Board->BP_AddHostile(Instigator);
}

void UOstraAICombatBlueprintFunctionLibrary::BP_EnableGuardAnimation(UOstraAIStub* AIStub, bool bEnable)
{
    if (UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub))
    {
        Board->Combat.bShouldShowGuardOnAnimation = bEnable;
    }
}

bool UOstraAICombatBlueprintFunctionLibrary::BP_IsAttackSelected(UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub);
    return Board && Board->Combat.SelectedAttack.ActionTag.IsValid();
}

bool UOstraAICombatBlueprintFunctionLibrary::BP_IsValueInFloatRange(float Value, const FFloatRange& Range) { return Range.Contains(Value); }

bool UOstraAICombatBlueprintFunctionLibrary::BP_IsWeaponEquipped(UOstraAIStub* AIStub)
{
    const UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub);
    return Board && Board->Weapon.IsValid();
}

void UOstraAICombatBlueprintFunctionLibrary::BP_ReadyForFinisher(UOstraAIStub* AIStub, bool bEnable)
{
    if (UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub))
    {
        Board->Combat.bIsReadyForFinisher = bEnable;
    }
}

void UOstraAICombatBlueprintFunctionLibrary::BP_SetBlockingDirection(UOstraAIStub* AIStub, const FGameplayTag& Direction)
{
    if (UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub))
    {
        Board->Combat.BlockingDirection = Direction;
    }
}

void UOstraAICombatBlueprintFunctionLibrary::BP_SetDestinationLocationOnOrbit(UOstraAIStub* AIStub, const FVector& Location)
{
    if (UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub))
    {
        Board->Positioning.DestinationLoactionOnOrbit = Location;
    }
}

void UOstraAICombatBlueprintFunctionLibrary::BP_SetPreferredLocation(UOstraAIStub* AIStub, const FVector& Location)
{
    if (UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub))
    {
        Board->Positioning.PreferredLocation = Location;
        // Tells a location that was given from one that was never set, which the vector alone
        // could not show.
        Board->Positioning.bPreferredLocationIsSet = true;
    }
}

void UOstraAICombatBlueprintFunctionLibrary::BP_SetPreferredOrbitAngle(UOstraAIStub* AIStub, float NewAngle)
{
    if (UOstraAIBoard* Board = OstraAICombatLibrary::BoardOf(AIStub))
    {
        Board->Positioning.AssignedAngle = NewAngle;
    }
}

// The owner is reached through the saved context's weak link to its execution. Once that execution
// is gone nothing restarts, and the same holds without a processor or a handled situation.
void RestartSavedReaction(const FOstraAIRunningReactionContext& SavedContext)
{
    const std::shared_ptr<FOstraAILogicTree_ExecutionContext> Execution = SavedContext.Execution.lock();
    UOstraAIStub* Owner = Execution ? Execution->GetAIStub() : nullptr;
    UOstraAISituationProcessor* Processor = SavedContext.Processor;
    if (!Processor || !Owner || !SavedContext.HandledSituations)
    {
        return;
    }
    FOstraAIRegisteredReaction Registered;
    // Works on a copy of the registration, so the processor's map stays as it is. An owner without
    // an entry goes on with a default registration that carries just its stub.
    if (const auto Found = Processor->RegisteredReactions.find(Owner); Found != Processor->RegisteredReactions.end())
    {
        Registered = Found->second;
    }
    Registered.Stub = Owner;
    FExecuteReactionParams Params;
    Params.Instigator = SavedContext.Instigator;
    // Offers the one situation that the saved reaction had handled, with the same instigator. The
    // processor still decides whether to react, and its answer is not passed on.
    Processor->TryReact(Registered, {SavedContext.HandledSituations}, Params);
}
