/*
 * Common base of the NPC controllers: it chooses the component that follows paths, slows ticking
 * for less significant pawns, turns scripted moves into blackboard values for the behavior tree,
 * and makes moves wait at busy passages. MoveTo is the gate for moves: it remembers the last valid
 * request and stores it instead of starting it while a passage is awaited; the release callbacks
 * then issue it again. OnPossess sets up the montage and tick budget bindings, and OnUnPossess
 * undoes them and gives passages back while the pawn is known. Road agent calls are handed on to
 * the pawn.
 */
#include "AI/QuillstoneAIControllerBase.h"

#include "Actions/OstraAIActionExecutionContext.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimationBudgetAllocator.h"
#include "Animation/SkeletalMeshComponent.h"
#include "AI/Behavior/QuillstoneNPCBehaviorComponent.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/PathFollowingComponent.h"
#include "Characters/QuadrupedCharacter.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/SimpleCharacter.h"
#include "Doors/Door.h"
#include "EventBus/EventBusComponent.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/SplineComponent.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "Navigation/NavigationPath.h"
#include "Core/ConsoleManager.h"
#include "Core/Math.h"
#include "AI/BrainComponent.h"
#include "OstraCharacterMovement.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAISubsystem.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Passage/VantrelPassage.h"
#include "Quest/QuestSplinePath.h"
#include "VantrelAIStub.h"
#include "VantrelCrowdFollowingComponent.h"
#include "VantrelPathFollowingComponent.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(AQuillstoneAIControllerBase, "Quillstone", [](auto& C) {
    C.template Interface<IOstraRoadsAgentInterface>();
    C.template Interface<IVantrelPassageUser>();
    QS_PROPERTY(C, EventBusComp);
    QS_PROPERTY(C, NPCBehaviorComponent);
    QS_PROPERTY(C, MovementTargetActorBBKey);
    QS_PROPERTY(C, ShouldFollowTargetBBKey);
    QS_PROPERTY(C, ShouldTrackTargetBBKey);
    QS_PROPERTY(C, SplinePathBBKey);
    QS_PROPERTY(C, MoveBackwardsBBKey);
    QS_PROPERTY(C, PlayerLostDistanceBBKey);
    QS_PROPERTY(C, EscapeTargetActorBBKey);
    QS_PROPERTY(C, EscapeWaypointTagBBKey);
    QS_PROPERTY(C, EscapeReactionDistanceBBKey);
    QS_PROPERTY(C, EscapeWaypointLocationBBKey);
    QS_PROPERTY(C, LastEscapeWaypointLocationBBKey);
    QS_PROPERTY(C, InDoorRecoveryBBKey);
    QS_PROPERTY(C, RoadsMovementProfile);
    QS_PROPERTY(C, OstraRoadsFollowingComponent);
})

const FName AQuillstoneAIControllerBase::RoadsFollowingComponentName("Roads Following Component");
const FName AQuillstoneAIControllerBase::EventBusComponentName("EventBus");
const FName AQuillstoneAIControllerBase::NPCBehaviorComponentName("Population Extension Behavior Execution Component");

namespace
{
// The stub flag that keeps its NPC out of passages: the bit of a stub a simple spawner started.
constexpr EActorStubFlag StubFlagNoPassages = EActorStubFlag::HighImportance;
// cm from a passage's plane within which a path point is on neither side.
constexpr double PassagePlaneTolerance = 1.0;

IOstraRoadsAgentInterface* PawnRoadsAgent(const AController& Controller) { return Cast<IOstraRoadsAgentInterface>(Controller.GetPawn()); }

// The move-request event of the game's followers and the road follower; null for any other component.
TMulticastDelegate<void()>* MoveRequestedEventOf(UPathFollowingComponent* Component)
{
    if (auto* Path = Cast<UVantrelPathFollowingComponent>(Component))
    {
        return &Path->OnMoveRequested;
    }
    if (auto* Crowd = Cast<UVantrelCrowdFollowingComponent>(Component))
    {
        return &Crowd->OnMoveRequested;
    }
    if (auto* Roads = Cast<UOstraRoadsFollowingComponentImpl>(Component))
    {
        return &Roads->OnMoveRequested;
    }
    return nullptr;
}

const UOstraAIBoard* BoardOf(const AActor* Actor)
{
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Actor);
    return Stub ? Stub->GetAIBoard() : nullptr;
}

// A reaction derived from the given one counts too, and no board or no running reaction gives
// false.
bool RunsReaction(const UOstraAIBoard* Board, const UScriptStruct* Reaction)
{
    const UScriptStruct* Running = Board ? Board->GetRunningReactionParamsType() : nullptr;
    return Running && Running->IsChildOf(Reaction);
}
} // namespace

AQuillstoneAIControllerBase::AQuillstoneAIControllerBase()
{
    EventBusComp = CreateDefaultSubobject<UEventBusComponent>(EventBusComponentName);
    NPCBehaviorComponent = CreateDefaultSubobject<UQuillstoneNPCBehaviorComponent>(NPCBehaviorComponentName);
    OstraRoadsFollowingComponent = CreateDefaultSubobject<UOstraRoadsFollowingComponent>(RoadsFollowingComponentName);
}

// --- choosing the follower ---------------------------------------------------------------------------------------

UPathFollowingComponent* AQuillstoneAIControllerBase::GetWantedPathFollowingComponent() const
{
    APawn* Pawn = GetPawn();
    if (!Pawn)
    {
        return nullptr;
    }
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Pawn);
    // Combat outranks the rest: the crowd follower is used whatever the pawn's type.
    if (Stub && Stub->IsInCombat())
    {
        return VantrelCrowdFollowingComponent;
    }
    // A pawn that is no road agent reports navigation level 2, which is above 1, so a simple or
    // quadruped character of that kind goes to the crowd follower as well.
    if ((Cast<ASimpleCharacter>(Pawn) || Cast<AQuadrupedCharacter>(Pawn)) && GetNavigationLevel() > 1)
    {
        return VantrelCrowdFollowingComponent;
    }
    return OstraRoadsFollowingComponent;
}

void AQuillstoneAIControllerBase::OnActivePathFollowingLeaving(UPathFollowingComponent*)
{
    // The binding is taken off the component it was made on, remembered in MoveRequestedSource,
    // not off the argument. A destroyed source resolves to null and needs no removal.
    if (TMulticastDelegate<void()>* Event = MoveRequestedEventOf(MoveRequestedSource.Get()))
    {
        Event->Remove(MoveRequestedHandle);
    }
    MoveRequestedSource.Reset();
    MoveRequestedHandle = FDelegateHandle();
}

void AQuillstoneAIControllerBase::ApplyPathFollowingComponent(UPathFollowingComponent& Component) { SetPathFollowingComponent(&Component); }

void AQuillstoneAIControllerBase::OnActivePathFollowingChosen(UPathFollowingComponent& Chosen)
{
    TMulticastDelegate<void()>* Event = MoveRequestedEventOf(&Chosen);
    // A component already bound is left alone, because a second binding would broadcast each move
    // request twice.
    if (!Event || MoveRequestedSource == &Chosen)
    {
        return;
    }
    MoveRequestedSource = &Chosen;
    // Relayed through the controller's own delegate, so listeners stay bound when the follower
    // changes.
    MoveRequestedHandle = Event->AddWeakLambda(this, [this] { OnFollowerMoveRequested.Broadcast(); });
}

void AQuillstoneAIControllerBase::SetPathFollowingComponent(UPathFollowingComponent* NewComponent)
{
    UPathFollowingComponent* Old = GetPathFollowingComponent();
    if (!NewComponent || NewComponent->IsBeingDestroyed() || NewComponent == Old)
    {
        return;
    }
    if (!NewComponent->IsRegistered())
    {
        NewComponent->RegisterComponent();
    }
    AAIController::SetPathFollowingComponent(*NewComponent);
    if (Old)
    {
        Old->Deactivate();
    }
    NewComponent->Activate();
}

// --- possession ----------------------------------------------------------------------------------------------------

void AQuillstoneAIControllerBase::OnPossess(APawn* InPawn)
{
    AVantrelAIController::OnPossess(InPawn);
    LastPossessedPawn = InPawn;
    BindMontageEnds(InPawn);
    // A pawn still in the budget from an earlier possession has to leave before TickBudgetPawn is
    // overwritten, or its registration could no longer be undone.
    LeaveTickBudget();
    FAnimationBudgetAllocator* Budget = InPawn ? FAnimationBudgetAllocator::Get(GetWorld()) : nullptr;
    if (Budget)
    {
        TickBudgetPawn = InPawn;
        Budget->RegisterTicks(InPawn, TDelegate<void(float)>::CreateUObject(this, &ThisClass::ApplyTickSignificance));
    }
}

void AQuillstoneAIControllerBase::OnUnPossess()
{
    UnbindMontageEnds();
    // Kept for ReleaseAllPassages, which falls back on it when called without a pawn.
    LastPossessedPawn = GetPawn();
    // Passages and budget are given back before the base call, which lets go of the pawn they are
    // registered under.
    ReleaseAllPassages(GetPawn());
    LeaveTickBudget();
    AVantrelAIController::OnUnPossess();
}

void AQuillstoneAIControllerBase::EndPlay(EEndPlayReason Reason)
{
    // Play can end without OnUnPossess having run; after it, this call finds nothing to undo and
    // returns.
    LeaveTickBudget();
    AVantrelAIController::EndPlay(Reason);
}

// --- the tick budget -----------------------------------------------------------------------------------------------

namespace
{
// The locomotion plug-in's tick-interval limit: the AI keeps pace with its pawn's movement.
const FConsoleVariableHandle AIMaxTickInterval("ov.Movement.MaxTickInterval");
} // namespace

void AQuillstoneAIControllerBase::ApplyTickSignificance(float Significance)
{
    // A NaN or infinite significance counts as full, since a clamp alone would not reliably keep
    // NaN out of the tick interval.
    TickSignificance = std::isfinite(Significance) ? FMath::Clamp(Significance, 0.0f, 1.0f) : 1.0f;
    // Full significance gives interval 0, a tick each frame. With a limit of 0.5 seconds,
    // significance 0.25 gives 0.75 * 0.5 = 0.375 seconds; a negative limit is cut to 0.
    SetActorTickInterval((1.0f - TickSignificance) * std::max(AIMaxTickInterval.GetFloat(0.5f), 0.0f));
    PaceBrain();
    // Taken from TickBudgetPawn and not from GetPawn, so LeaveTickBudget can still restore the
    // movement of the pawn that was registered.
    auto* Character = Cast<ACharacter>(TickBudgetPawn.Get());
    if (auto* Movement = Character ? Cast<UOstraCharacterMovement>(Character->GetCharacterMovement()) : nullptr)
    {
        Movement->SetTickSignificance(TickSignificance);
    }
}

void AQuillstoneAIControllerBase::PaceBrain()
{
    if (UBrainComponent* Brain = GetBrainComponent(); Brain && Brain->PrimaryComponentTick.TickInterval != PrimaryActorTick.TickInterval)
    {
        Brain->SetComponentTickInterval(PrimaryActorTick.TickInterval);
    }
}

void AQuillstoneAIControllerBase::LeaveTickBudget()
{
    // A budget pawn that has been destroyed but left a lowered significance still gets past this
    // check, so the controller's own interval is restored.
    if (!TickBudgetPawn.IsValid() && TickSignificance == 1.0f)
    {
        return;
    }
    if (FAnimationBudgetAllocator* Budget = FAnimationBudgetAllocator::Find(GetWorld()); Budget && TickBudgetPawn.IsValid())
    {
        Budget->UnregisterTicks(TickBudgetPawn.Get());
    }
    // Must come before the reset below: ApplyTickSignificance finds the movement component through
    // TickBudgetPawn.
    ApplyTickSignificance(1.0f);
    TickBudgetPawn.Reset();
}

void AQuillstoneAIControllerBase::Tick(float DeltaSeconds)
{
    AVantrelAIController::Tick(DeltaSeconds);
    // Repeated here because a brain component can be made or replaced after the last significance
    // change and would then run at its own interval.
    PaceBrain();
}

// --- montage ends --------------------------------------------------------------------------------------------------

void AQuillstoneAIControllerBase::BindMontageEnds(APawn* InPawn)
{
    // Old bindings go first, so possessing again does not report a montage end twice.
    UnbindMontageEnds();
    const auto* Character = Cast<ACharacter>(InPawn);
    USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    if (!Mesh)
    {
        return;
    }
    MontageEndsMesh = Mesh;
    // A mesh that makes its animation instance anew (a new animation class) drops the old one with its bindings.
    AnimInitializedHandle = Mesh->OnAnimInitialized.AddUObject(this, &ThisClass::BindMontageEndsOfAnimInstance);
    BindMontageEndsOfAnimInstance();
}

void AQuillstoneAIControllerBase::BindMontageEndsOfAnimInstance()
{
    // Removed from the old instance in case it still lives, otherwise both would report to this
    // controller.
    if (UAnimInstance* Old = MontageEndsAnim.Get())
    {
        Old->OnMontageInstanceEnded.Remove(MontageEndsHandle);
    }
    MontageEndsHandle.Reset();
    const USkeletalMeshComponent* Mesh = MontageEndsMesh.Get();
    UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    MontageEndsAnim = Anim;
    if (Anim)
    {
        MontageEndsHandle = Anim->OnMontageInstanceEnded.AddUObject(this, &ThisClass::OnNpcMontageEnded);
    }
}

void AQuillstoneAIControllerBase::UnbindMontageEnds()
{
    if (UAnimInstance* Anim = MontageEndsAnim.Get())
    {
        Anim->OnMontageInstanceEnded.Remove(MontageEndsHandle);
    }
    if (USkeletalMeshComponent* Mesh = MontageEndsMesh.Get())
    {
        Mesh->OnAnimInitialized.Remove(AnimInitializedHandle);
    }
    MontageEndsAnim.Reset();
    MontageEndsMesh.Reset();
    MontageEndsHandle.Reset();
    AnimInitializedHandle.Reset();
}

void AQuillstoneAIControllerBase::OnNpcMontageEnded(UAnimMontage*, int32 MontageInstanceId, bool)
{
    // The montage instance id is offered to all active actions, since the controller does not know
    // which of them played it.
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(GetPawn());
    const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Board)
    {
        return;
    }
    // A stop only marks the action's fragments finished: the list stays as it is until the agent's next update.
    for (UOstraAIActionExecutionContext* Action : Board->ActiveActions)
    {
        if (Action)
        {
            Action->OnMontageInstanceEnded(MontageInstanceId);
        }
    }
}

// --- scripted moves ------------------------------------------------------------------------------------------------

void AQuillstoneAIControllerBase::BeginScriptedMove(bool bUseFastOut)
{
    // Called before the blackboard is written, so the abort mode is already set when a changed
    // value makes the tree leave its current task.
    SetDesiredAbortMode(bUseFastOut ? ECommunityActionAbortMode::JumpToFastOut : ECommunityActionAbortMode::WaitForLoopEnd);
}

void AQuillstoneAIControllerBase::EndScriptedMove()
{
    // A tree that is waiting for its next scheduled tick is asked to run without delay, so it
    // picks up the new values. Other kinds of brain are left alone.
    if (auto* Tree = Cast<UBehaviorTreeComponent>(GetBrainComponent()))
    {
        Tree->ScheduleNextTick(0.0f);
    }
}

void AQuillstoneAIControllerBase::AIMoveToActor(AActor* TargetActor, bool bShouldFollowTarget, bool bShouldTrackPosition, bool bUseFastOut)
{
    BeginScriptedMove(bUseFastOut);
    // No move is started here: the target and its flags go to the blackboard, and the tree acts on
    // them.
    UBlackboardComponent& Blackboard = GetOrMakeBlackboard();
    Blackboard.SetValueAsObject(MovementTargetActorBBKey, TargetActor);
    Blackboard.SetValueAsBool(ShouldFollowTargetBBKey, bShouldFollowTarget);
    Blackboard.SetValueAsBool(ShouldTrackTargetBBKey, bShouldTrackPosition);
    EndScriptedMove();
}

void AQuillstoneAIControllerBase::AIMoveAlongSpline(AQuestSplinePath* TargetSpline, float PlayerLostDistance, bool bMoveBackwards, bool bUseFastOut)
{
    BeginScriptedMove(bUseFastOut);
    UBlackboardComponent& Blackboard = GetOrMakeBlackboard();
    USplineComponent* Spline = TargetSpline ? TargetSpline->SplineComponent : nullptr;
    // Writing the spline that is already there may go unnoticed as a change. When just the
    // direction flips, the key therefore goes from the spline to null and back to the spline,
    // which shows as a new path.
    if (Blackboard.GetValueAsBool(MoveBackwardsBBKey) != bMoveBackwards && Spline && Blackboard.GetValueAsObject(SplinePathBBKey) == Spline)
    {
        Blackboard.SetValueAsObject(SplinePathBBKey, nullptr);
    }
    // The direction is in place before the spline, so whoever reacts to the spline key reads the
    // right one.
    Blackboard.SetValueAsBool(MoveBackwardsBBKey, bMoveBackwards);
    Blackboard.SetValueAsObject(SplinePathBBKey, Spline);
    Blackboard.SetValueAsFloat(PlayerLostDistanceBBKey, PlayerLostDistance);
    EndScriptedMove();
}

void AQuillstoneAIControllerBase::AIStartEscapeFromActor(AActor* TargetActor, FName& WaypointTag, float ReactionDistance, bool bUseFastOut)
{
    BeginScriptedMove(bUseFastOut);
    UBlackboardComponent& Blackboard = GetOrMakeBlackboard();
    Blackboard.SetValueAsObject(EscapeTargetActorBBKey, TargetActor);
    Blackboard.SetValueAsName(EscapeWaypointTagBBKey, WaypointTag);
    Blackboard.SetValueAsFloat(EscapeReactionDistanceBBKey, ReactionDistance);
    EndScriptedMove();
}

void AQuillstoneAIControllerBase::StopScriptedMove(FName TargetKey)
{
    // Clearing the target key is what stops the move; the flags and distances written with it stay
    // on the board.
    GetOrMakeBlackboard().SetValueAsObject(TargetKey, nullptr);
    EndScriptedMove();
}

void AQuillstoneAIControllerBase::AIStopEscapeFromActor() { StopScriptedMove(EscapeTargetActorBBKey); }
void AQuillstoneAIControllerBase::AIStopFollowing() { StopScriptedMove(MovementTargetActorBBKey); }
void AQuillstoneAIControllerBase::AIStopMovingAlongSpline() { StopScriptedMove(SplinePathBBKey); }

void AQuillstoneAIControllerBase::BP_SetCanEverUseRoads(bool bEnable)
{
    SetUseRoadsMode(bEnable ? EOstraRoadsUseMode::Enable : EOstraRoadsUseMode::Disable, EOstraRoadsUseRoadsChannel::Blueprint);
}

void AQuillstoneAIControllerBase::CallPlayerWanderedOff() { OnPlayerWanderedOff.Broadcast(); }

void AQuillstoneAIControllerBase::MoveWithCallbackEnded(EPathFollowingResult Result) { OnMoveWithCallbackEnded.Broadcast(Result); }

// --- facing and moves ----------------------------------------------------------------------------------------------

FRotator AQuillstoneAIControllerBase::GetDesiredRotation() const
{
    const auto* Character = Cast<ACharacter>(GetPawn());
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    const AActor* Focus = GetFocusActor();
    // The focus is faced here only when the movement component follows the controller's desired
    // rotation; otherwise the base decides.
    if (!Movement || !Movement->bUseControllerDesiredRotation || !Focus)
    {
        return AVantrelAIController::GetDesiredRotation();
    }
    const auto RootLocation = [](const AActor& Actor) { return Actor.GetRootComponent() ? Actor.GetRootComponent()->GetComponentLocation() : FVector(); };
    // Yaw alone is used so that a height difference does not tilt the character: an offset of
    // (100, 100, 50) to the focus gives yaw 45 and pitch 0.
    return FRotator(0.0, (RootLocation(*Focus) - RootLocation(*Character)).Rotation().Yaw, 0.0);
}

FVector AQuillstoneAIControllerBase::GetFocalPointOnActor(const AActor* Actor) const
{
    if (const auto* Character = Cast<AQuillstoneCommonCharacterBase>(GetPawn()))
    {
        return Character->GetFocusedLocation(Actor);
    }
    return AVantrelAIController::GetFocalPointOnActor(Actor);
}

void AQuillstoneAIControllerBase::RequestEscapeMove()
{
    const UBlackboardComponent* Blackboard = GetBlackboardComponent();
    // An unset key is told apart from a stored location, so the pawn is not sent to a meaningless
    // point.
    if (!Blackboard || !Blackboard->IsVectorValueSet("EscapeWaypointLocation"))
    {
        return;
    }
    MoveToLocation(Blackboard->GetValueAsVector("EscapeWaypointLocation"), EscapeMoveAcceptanceRadius);
}

FPathFollowingRequestResult AQuillstoneAIControllerBase::MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath)
{
    // Comes before the waiting check because it may end the wait: a passage the pawn can no longer
    // use is dropped, and the request then goes through at once.
    RefreshUsedPassages(GetPawn());
    if (MoveRequest.IsValid())
    {
        LastMoveRequest = MoveRequest;
    }
    // While waiting, a newer request overwrites an older one and the caller gets a default result
    // without a move id. A valid request is in LastMoveRequest as well, so the release callbacks
    // can fall back on it.
    if (bWaitingForPassage)
    {
        DeferredMoveRequest = MoveRequest;
        return FPathFollowingRequestResult();
    }
    return AVantrelAIController::MoveTo(MoveRequest, OutPath);
}

// --- doors ---------------------------------------------------------------------------------------------------------

void AQuillstoneAIControllerBase::RequestLeaveDoorArea(const ADoor& Door)
{
    if (bLeavingDoorArea || !Door.ObstacleEscapePoint)
    {
        return;
    }
    // Raised before the moves below, so a further request that comes in while they run is ignored.
    bLeavingDoorArea = true;
    StopMovement();
    const FPathFollowingRequestResult Move = MoveToLocation(Door.ObstacleEscapePoint->GetComponentLocation(), DoorEscapeAcceptanceRadius);
    // A failed request brings no completion to wait for, so the flag is lowered here; left up, it
    // would block later requests.
    if (Move.Code == EPathFollowingRequestResult::Failed)
    {
        bLeavingDoorArea = false;
        return;
    }
    DoorEscapeMove = Move.MoveId;
}

void AQuillstoneAIControllerBase::OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result)
{
    // Moves other than the escape, such as the one stopped for it, must not end the escape state.
    if (bLeavingDoorArea && RequestID == DoorEscapeMove)
    {
        bLeavingDoorArea = false;
        DoorEscapeMove = FAIRequestID();
    }
    AVantrelAIController::OnMoveCompleted(RequestID, Result);
}

// --- passages ------------------------------------------------------------------------------------------------------

bool AQuillstoneAIControllerBase::WantsToUsePassages() const
{
    const APawn* Pawn = GetPawn();
    if (!IsValid(Pawn) || Pawn->IsActorBeingDestroyed() || Pawn->IsPlayerControlled() || !UOstraAISubsystem::Get())
    {
        return false;
    }
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(Pawn);
    return Stub && Stub->IsAlive() && !Stub->Flags.Has(StubFlagNoPassages);
}

bool AQuillstoneAIControllerBase::CanEnterPassage(const std::vector<APawn*>& Users) const
{
    if (!WantsToUsePassages())
    {
        return false;
    }
    const UOstraAIStub* Stub = UOstraAISubsystem::GetAIStubFromActor(GetPawn());
    // The stub is not null here: WantsToUsePassages has just checked the same lookup.
    const UOstraAIBoard* Board = Stub->GetAIBoard();
    if (Board && Board->Formation.IsValid())
    {
        return false;
    }
    if (!Cast<UVantrelAIStub>(Stub))
    {
        return true;
    }
    if (RunsReaction(Board, FOstraAIParams_Reaction_RunAway::StaticStruct()))
    {
        return false;
    }
    // A chaser enters only if one of the users is chasing too; an empty list of users gives false.
    if (RunsReaction(Board, FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct()))
    {
        return std::any_of(Users.begin(), Users.end(),
                           [](const APawn* User) { return User && RunsReaction(BoardOf(User), FOstraAIParams_Reaction_ChaseAndCatch::StaticStruct()); });
    }
    return true;
}

bool AQuillstoneAIControllerBase::WillCrossPassage(UObject*, const UBoxComponent* Area, const FBox& ClosedMeshBounds) const
{
    const APawn* Pawn = GetPawn();
    if (!Pawn || !Area || !ClosedMeshBounds.bIsValid)
    {
        return false;
    }
    // The closed wing's plane: through its box, across the box's thinner horizontal side, in the passage's frame.
    const FTransform Frame = Area->GetOwner() ? Area->GetOwner()->GetActorTransform() : Area->GetComponentTransform();
    const FVector Extent = ClosedMeshBounds.GetExtent();
    // The thin side gives the direction through the wing: half sizes of 5 in X and 50 in Y select
    // X, and equal sizes select X as well.
    const FVector Normal = Frame.GetRotation().RotateVector(Extent.X <= Extent.Y ? FVector(1, 0, 0) : FVector(0, 1, 0));
    const FVector PlanePoint = Frame.TransformPosition(ClosedMeshBounds.GetCenter());
    const auto Side = [&](const FVector& Point) { return (Point - PlanePoint).Dot(Normal); };

    const UOstraAIBoard* Board = BoardOf(Pawn);
    const UPathFollowingComponent* Following = GetPathFollowingComponent();
    const FNavigationPath* Path = Following ? Following->GetPath().get() : nullptr;
    // Without a ready path, and for formation members even with one, the crossing is predicted
    // from the present velocity.
    if ((Board && Board->Formation.IsValid()) || !Path || !Path->IsReady())
    {
        const UPawnMovementComponent* Movement = Pawn->GetMovementComponent();
        const FVector Direction = Movement ? Movement->Velocity.GetSafeNormal() : FVector();
        const double Approach = Direction.Dot(Normal);
        // A pawn at rest has a zero direction and one moving along the plane does not meet it;
        // both would divide by almost nothing below.
        if (std::abs(Approach) < FMath::SmallNumber)
        {
            return false;
        }
        // Distance along the direction of travel to the plane. At Side -200, heading straight
        // along the normal, it is 200; at Side 200 the plane lies behind and the result is -200.
        const double Along = -Side(Pawn->GetActorLocation()) / Approach;
        if (Along < 0.0)
        {
            return false;
        }
        // The crossing point has to lie within the wing's X and Y bounds, give or take the
        // tolerance; height is not compared.
        const FVector Local = Frame.InverseTransformPosition(Pawn->GetActorLocation() + Direction * Along);
        const auto Within = [](double Value, double Min, double Max) { return Value >= Min - PassagePlaneTolerance && Value <= Max + PassagePlaneTolerance; };
        return Within(Local.X, ClosedMeshBounds.Min.X, ClosedMeshBounds.Max.X) && Within(Local.Y, ClosedMeshBounds.Min.Y, ClosedMeshBounds.Max.Y);
    }
    bool bFront = false;
    bool bBack = false;
    // The segment being walked starts at the previous path point, so current index 3 starts at 2,
    // and 0 stays at 0. Following is not null here, because Path was taken from it.
    const size_t First = size_t(std::max(Following->GetCurrentPathIndex() - 1, 0));
    for (size_t Index = First; Index < Path->PathPoints.size(); ++Index)
    {
        const double Distance = Side(Path->PathPoints[Index].Location);
        // Distances of -80, 0.5 and 120 set both flags and mean a crossing; 0.5 and 120 set just
        // one. The dead band keeps a point lying on the plane from counting as a side.
        bFront |= Distance > PassagePlaneTolerance;
        bBack |= Distance < -PassagePlaneTolerance;
    }
    return bFront && bBack;
}

bool AQuillstoneAIControllerBase::WaitForPassage(UObject* Passage)
{
    // Destroyed passages are dropped first, or a dead entry would count as a passage in use.
    std::erase_if(UsedPassages, [](const TWeakObjectPtr<UObject>& Used) { return !Used.IsValid(); });
    // A pawn that is already using a passage does not wait for another, as it would stand in the
    // one it holds.
    if (!UsedPassages.empty())
    {
        return false;
    }
    if (bWaitingForPassage)
    {
        // One passage is awaited at a time: asking again for the same one is confirmed, another is
        // refused.
        return WaitedPassage.Get() == Passage;
    }
    // Set before StopMovement, so a move requested in answer to the abort is deferred by MoveTo
    // and not started.
    bWaitingForPassage = true;
    WaitedPassage = Passage;
    StopMovement();
    if (auto* Character = Cast<ACharacter>(GetPawn()); Character && Character->GetCharacterMovement())
    {
        // Ending the path request can leave some velocity, so it is cleared too and the pawn does
        // not slide on into the passage.
        Character->GetCharacterMovement()->StopMovementImmediately();
    }
    return true;
}

void AQuillstoneAIControllerBase::OnPassageReleasedWithoutResume(UObject* Passage)
{
    // A release by a passage other than the awaited one, or after the wait has ended, changes
    // nothing.
    if (!bWaitingForPassage || WaitedPassage.Get() != Passage)
    {
        return;
    }
    // The wait has to be over before ReissueMove, because MoveTo would otherwise defer the request
    // again.
    WaitedPassage.Reset();
    bWaitingForPassage = false;
    DeferredMoveRequest = FAIMoveRequest();
    ReissueMove(LastMoveRequest);
}

void AQuillstoneAIControllerBase::OnPassageReleasedWithResume(UObject* Passage)
{
    if (!bWaitingForPassage || WaitedPassage.Get() != Passage)
    {
        return;
    }
    WaitedPassage.Reset();
    bWaitingForPassage = false;
    // Copied out since the member is emptied before the move is issued and MoveTo may write to it.
    const FAIMoveRequest Deferred = DeferredMoveRequest;
    DeferredMoveRequest = FAIMoveRequest();
    if (Deferred.IsValid() && ReissueMove(Deferred))
    {
        return;
    }
    ReissueMove(LastMoveRequest);
}

void AQuillstoneAIControllerBase::AddUsedPassage(UObject* Passage)
{
    if (Passage && std::find(UsedPassages.begin(), UsedPassages.end(), Passage) == UsedPassages.end())
    {
        UsedPassages.emplace_back(Passage);
    }
}

bool AQuillstoneAIControllerBase::ReissueMove(const FAIMoveRequest& Request)
{
    if (!Request.IsValid())
    {
        return false;
    }
    const FPathFollowingRequestResult Result = MoveTo(Request);
    // AlreadyAtGoal and Failed both give false, as neither leaves a move running.
    if (Result.Code != EPathFollowingRequestResult::RequestSuccessful)
    {
        return false;
    }
    ResumedMoveId = Result.MoveId;
    return true;
}

void AQuillstoneAIControllerBase::RefreshUsedPassages(APawn* Pawn)
{
    // Passages to release are collected first and told at the end: a ReleaseUser that calls back
    // into this controller would otherwise change UsedPassages while erase_if walks it.
    std::vector<TWeakObjectPtr<UObject>> Left;
    std::erase_if(UsedPassages, [&](const TWeakObjectPtr<UObject>& Used) {
        const auto* Passage = Cast<IVantrelPassage>(Used.Get());
        if (Passage && Passage->IsUsableBy(Pawn))
        {
            return false;
        }
        if (Used.IsValid())
        {
            Left.push_back(Used);
        }
        return true;
    });
    if (bWaitingForPassage)
    {
        const auto* Waited = Cast<IVantrelPassage>(WaitedPassage.Get());
        // The same rule for the awaited passage: if it can no longer be used, the wait ends and
        // its deferred request is dropped.
        if (!Waited || !Waited->IsUsableBy(Pawn))
        {
            if (WaitedPassage.IsValid())
            {
                Left.push_back(WaitedPassage);
            }
            WaitedPassage.Reset();
            bWaitingForPassage = false;
            DeferredMoveRequest = FAIMoveRequest();
        }
    }
    for (const TWeakObjectPtr<UObject>& Passage : Left)
    {
        if (auto* Released = Cast<IVantrelPassage>(Passage.Get()))
        {
            Released->ReleaseUser(Pawn);
        }
    }
}

void AQuillstoneAIControllerBase::ReleaseAllPassages(APawn* Pawn)
{
    if (!Pawn)
    {
        Pawn = LastPossessedPawn.Get();
    }
    // Moved to a local list, so callbacks made during the releases meet an empty member. A
    // moved-from vector has no promised content, hence the clear.
    std::vector<TWeakObjectPtr<UObject>> Left = std::move(UsedPassages);
    UsedPassages.clear();
    if (WaitedPassage.IsValid() && std::find(Left.begin(), Left.end(), WaitedPassage) == Left.end())
    {
        Left.push_back(WaitedPassage);
    }
    // With the wait ended first, a release callback returns early and does not start a move for a
    // pawn being given up.
    bWaitingForPassage = false;
    WaitedPassage.Reset();
    DeferredMoveRequest = FAIMoveRequest();
    for (const TWeakObjectPtr<UObject>& Passage : Left)
    {
        if (auto* Released = Cast<IVantrelPassage>(Passage.Get()))
        {
            Released->ReleaseUser(Pawn);
        }
    }
}

// --- road agent: passed on to the pawn's own ---------------------------------------------------------------------

int32 AQuillstoneAIControllerBase::GetAgentState() const { return OstraRoadsFollowingComponent ? int32(OstraRoadsFollowingComponent->GetFollowerStatus()) : 0; }

void AQuillstoneAIControllerBase::OnRoadsFollowingChanged(bool bActive)
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->OnRoadsFollowingChanged(bActive);
    }
    auto* Character = Cast<AQuillstoneCommonCharacterBase>(GetPawn());
    // A handle of -1 means no profile is pushed, so repeated activation does not stack profiles.
    // Deactivation does not pop it; OnRoadsPathFinished does.
    if (bActive && Character && RoadsMovementProfileHandle == -1 && RoadsMovementProfile)
    {
        RoadsMovementProfileHandle = Character->PushMovementProfile(RoadsMovementProfile);
    }
}

void AQuillstoneAIControllerBase::OnRoadsPathFinished(uint8 ResultCode)
{
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))
    {
        Agent->OnRoadsPathFinished(ResultCode);
    }
    if (RoadsMovementProfileHandle == -1)
    {
        return;
    }
    if (auto* Character = Cast<AQuillstoneCommonCharacterBase>(GetPawn()))
    {
        Character->PopMovementProfile(RoadsMovementProfileHandle);
    }
    // Reset even if the pawn has gone or is of another type, so the next activation can push
    // again.
    RoadsMovementProfileHandle = -1;
}

// Calls are dropped silently when the pawn is not a road agent.
#define QS_FORWARD_TO_PAWN_AGENT(Call)                                                                                  \
    if (IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this))                                                      \
    {                                                                                                                  \
        Agent->Call;                                                                                                   \
    }

void AQuillstoneAIControllerBase::OnStartedFollowing(bool bResumed) { QS_FORWARD_TO_PAWN_AGENT(OnStartedFollowing(bResumed)) }
void AQuillstoneAIControllerBase::OnFinishedFollowing(uint8 Reason) { QS_FORWARD_TO_PAWN_AGENT(OnFinishedFollowing(Reason)) }
void AQuillstoneAIControllerBase::SetFaceControlRotation() { QS_FORWARD_TO_PAWN_AGENT(SetFaceControlRotation()) }
void AQuillstoneAIControllerBase::ClearFaceControlRotation() { QS_FORWARD_TO_PAWN_AGENT(ClearFaceControlRotation()) }
void AQuillstoneAIControllerBase::SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) { QS_FORWARD_TO_PAWN_AGENT(SetUseRoadsMode(Mode, Channel)) }
void AQuillstoneAIControllerBase::SetIsBypassing(bool bBypassing) { QS_FORWARD_TO_PAWN_AGENT(SetIsBypassing(bBypassing)) }
void AQuillstoneAIControllerBase::OnStartProjected() { QS_FORWARD_TO_PAWN_AGENT(OnStartProjected()) }
void AQuillstoneAIControllerBase::OnAvoidanceStarted() { QS_FORWARD_TO_PAWN_AGENT(OnAvoidanceStarted()) }
void AQuillstoneAIControllerBase::OnAvoidanceStopped() { QS_FORWARD_TO_PAWN_AGENT(OnAvoidanceStopped()) }
#undef QS_FORWARD_TO_PAWN_AGENT

// The pawn's answer, else the neutral one.
#define QS_ASK_PAWN_AGENT(Call, Neutral)                                                                                \
    const IOstraRoadsAgentInterface* Agent = PawnRoadsAgent(*this);                                                    \
    return Agent ? Agent->Call : Neutral;

uint16 AQuillstoneAIControllerBase::GetOverlappingPawnCount() const { QS_ASK_PAWN_AGENT(GetOverlappingPawnCount(), uint16(0)) }
EOstraRoadsUseMode AQuillstoneAIControllerBase::GetUseRoadsMode() const { QS_ASK_PAWN_AGENT(GetUseRoadsMode(), EOstraRoadsUseMode::Disable) }
bool AQuillstoneAIControllerBase::CanFollowRoads() const { QS_ASK_PAWN_AGENT(CanFollowRoads(), false) }
bool AQuillstoneAIControllerBase::IsHybridAllowed() const { QS_ASK_PAWN_AGENT(IsHybridAllowed(), false) }
bool AQuillstoneAIControllerBase::CanUseRoads() const { QS_ASK_PAWN_AGENT(CanUseRoads(), false) }
bool AQuillstoneAIControllerBase::CanUseRoadFollower() const { QS_ASK_PAWN_AGENT(CanUseRoadFollower(), false) }
bool AQuillstoneAIControllerBase::IsBypassing() const { QS_ASK_PAWN_AGENT(IsBypassing(), false) }
bool AQuillstoneAIControllerBase::WantsNavMeshResultAsRoadPath() const { QS_ASK_PAWN_AGENT(WantsNavMeshResultAsRoadPath(), false) }
bool AQuillstoneAIControllerBase::GetRoadsKeptFlag() const { QS_ASK_PAWN_AGENT(GetRoadsKeptFlag(), false) }
int32 AQuillstoneAIControllerBase::GetRoadsAgentIndex() const { QS_ASK_PAWN_AGENT(GetRoadsAgentIndex(), -1) }
bool AQuillstoneAIControllerBase::ShouldIgnoreAgents() const { QS_ASK_PAWN_AGENT(ShouldIgnoreAgents(), false) }
bool AQuillstoneAIControllerBase::WantsDirectionPenalties() const { QS_ASK_PAWN_AGENT(WantsDirectionPenalties(), false) }
// With no agent the result is false and the two output values are left untouched.
bool AQuillstoneAIControllerBase::GetRoadZone(FTransform& OutZoneTransform, FVector& OutZoneExtent) const { QS_ASK_PAWN_AGENT(GetRoadZone(OutZoneTransform, OutZoneExtent), false) }
bool AQuillstoneAIControllerBase::WantsNavLinkHandling() const { QS_ASK_PAWN_AGENT(WantsNavLinkHandling(), false) }
const FOstraRoadFollowingSettings* AQuillstoneAIControllerBase::GetRoadFollowingSettings() const { QS_ASK_PAWN_AGENT(GetRoadFollowingSettings(), nullptr) }
bool AQuillstoneAIControllerBase::IsLeaderOrFollowerOfPlayer() const { QS_ASK_PAWN_AGENT(IsLeaderOrFollowerOfPlayer(), false) }
// Changing the neutral 2 also changes the follower chosen in GetWantedPathFollowingComponent,
// which compares the level with 1.
int32 AQuillstoneAIControllerBase::GetNavigationLevel() const { QS_ASK_PAWN_AGENT(GetNavigationLevel(), 2) }
#undef QS_ASK_PAWN_AGENT
