/*
 * Turns an AI controller's move, focus, perception and behaviour tree requests into work for the
 * components it owns, and builds those components when they are needed. A move goes from
 * MoveToActor or MoveToLocation into a request, through MoveTo, which projects the goal, builds a
 * query, finds a path and hands both to the path following component; its end comes back through
 * OnRequestFinished to OnMoveCompleted and the broadcast. Path following is tied to the possessed
 * pawn's movement between OnPossess and OnUnPossess. Focus is a separate path: slots by priority
 * are read in every tick to aim the control rotation. The path following component may be absent
 * for classes registered as omitting it, so code that uses it tests for null first or relies on
 * its caller to have done so.
 */
#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "AI/BrainComponent.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/PathFollowingComponent.h"
#include "Abilities/GameplayTask.h"
#include "Core/Log.h"
#include "Framework/Pawn.h"
#include "Framework/PawnMovementComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogAINavigation);
QS_DEFINE_LOG_CATEGORY(LogAINavigation, Log);

QS_IMPLEMENT_CLASS(AAIController, "AIModule", [](auto& C) {
    QS_PROPERTY(C, DefaultNavigationFilterClass);
    QS_PROPERTY(C, PerceptionComponentTemplate, EPropertyFlags::Instanced);
})

const FName AAIController::PathFollowingComponentName("PathFollowingComponent");

namespace
{
// Where a goal actor is walked to: a pawn's feet, another actor's location.
FVector AINavGoalLocation(const AActor& Goal)
{
    const auto* Pawn = Cast<APawn>(&Goal);
    const UPawnMovementComponent* Movement = Pawn ? Pawn->GetMovementComponent() : nullptr;
    // A pawn without a movement component is treated like any other actor, so the goal is then its
    // location and not its feet.
    return Movement ? Movement->GetActorFeetLocation() : Goal.GetActorLocation();
}
} // namespace

// A null actor switches the request back to a location goal, and GoalLocation keeps whatever it
// held before; validity then depends on that point.
FAIMoveRequest& FAIMoveRequest::SetGoalActor(const AActor* InGoalActor)
{
    GoalActor = const_cast<AActor*>(InGoalActor);
    bMoveToActor = InGoalActor != nullptr;
    return *this;
}

FAIMoveRequest& FAIMoveRequest::SetGoalLocation(const FVector& InGoalLocation)
{
    // Both the handle and the switch are cleared, so a request reused after an actor goal does not
    // go on following that actor.
    GoalActor.Reset();
    bMoveToActor = false;
    GoalLocation = InGoalLocation;
    return *this;
}

// An actor goal that has since been destroyed makes the request invalid, even if GoalLocation
// still holds a usable point.
bool FAIMoveRequest::IsValid() const { return bMoveToActor ? GoalActor.IsValid() : IsValidAILocation(GoalLocation); }
AActor* FAIMoveRequest::GetGoalActor() const { return GoalActor.Get(); }

// Worked out anew at each call, so an actor goal gives the place where the actor is now. Once the
// actor is gone the answer is AIInvalidLocation, not the old GoalLocation.
FVector FAIMoveRequest::GetDestination() const
{
    const AActor* Actor = GetGoalActor();
    return bMoveToActor ? (Actor ? AINavGoalLocation(*Actor) : AIInvalidLocation) : GoalLocation;
}

FPathFollowingResult::FPathFollowingResult(uint16 InFlags) : Flags(InFlags)
{
    using namespace FPathFollowingResultFlags;
    // The order of the tests is the precedence when several flags are set: Blocked together with
    // MovementStop gives Blocked, and Success with NewRequest gives Success. The four abort
    // reasons fold into one Aborted code, and flags that match none of the tests give Invalid.
    Code = (Flags & Success)                                                   ? EPathFollowingResult::Success
           : (Flags & Blocked)                                                 ? EPathFollowingResult::Blocked
           : (Flags & OffPath)                                                 ? EPathFollowingResult::OffPath
           : (Flags & (UserAbort | OwnerFinished | MovementStop | NewRequest)) ? EPathFollowingResult::Aborted
                                                                               : EPathFollowingResult::Invalid;
}

// The reverse mapping, for callers that know the code. Aborted alone cannot say who aborted, so it
// is recorded as UserAbort; ExtraFlags are added to Flags but do not change Code.
FPathFollowingResult::FPathFollowingResult(EPathFollowingResult InCode, uint16 ExtraFlags) : Code(InCode)
{
    using namespace FPathFollowingResultFlags;
    const uint16 CodeFlag = InCode == EPathFollowingResult::Success   ? Success
                            : InCode == EPathFollowingResult::Blocked ? Blocked
                            : InCode == EPathFollowingResult::OffPath ? OffPath
                            : InCode == EPathFollowingResult::Aborted ? UserAbort
                                                                      : InvalidPath;
    Flags = uint16(CodeFlag | ExtraFlags);
}

namespace
{
// The controller classes that go without path following, shared by the whole process. Every access
// to Classes in this code holds Mutex, since controllers may be constructed while a class is being
// registered.
struct FOmittedPathFollowing
{
    std::mutex Mutex;
    std::vector<const UClass*> Classes;
};
FOmittedPathFollowing& OmittedPathFollowing()
{
    // Built on first use, so a registration made during static initialisation finds the list
    // ready.
    static FOmittedPathFollowing Omitted;
    return Omitted;
}
bool IsPathFollowingOmitted(const UClass* Class)
{
    FOmittedPathFollowing& Omitted = OmittedPathFollowing();
    std::lock_guard Lock(Omitted.Mutex);
    // A registration covers derived classes too: with a class A listed, a controller of a class
    // derived from A is omitted as well. A class listed twice changes nothing in the result.
    return std::any_of(Omitted.Classes.begin(), Omitted.Classes.end(), [Class](const UClass* Base) { return Class->IsChildOf(Base); });
}
} // namespace

// The list is read in the constructor, so a class must be registered before its controllers are
// made; those already constructed keep their component. False means that the class was null or no
// AI controller class, and nothing was registered.
bool AAIController::SetPathFollowingComponentOmitted(UClass* ControllerClass)
{
    if (!ControllerClass || !ControllerClass->IsChildOf(StaticClass()))
    {
        QS_LOG(LogAINavigation, Error, "AAIController::SetPathFollowingComponentOmitted: %s is no AI controller class",
               ControllerClass ? ControllerClass->GetName().c_str() : "null");
        return false;
    }
    FOmittedPathFollowing& Omitted = OmittedPathFollowing();
    std::lock_guard Lock(Omitted.Mutex);
    Omitted.Classes.push_back(ControllerClass);
    return true;
}

AAIController::AAIController()
{
    PrimaryActorTick.bCanEverTick = true;
    // The object's class is the most derived one already while this constructor runs.
    if (IsPathFollowingOmitted(GetClass()))
    {
        return;
    }
    // The class is looked up by the sub-object's name, with UPathFollowingComponent as the
    // default, so a derived controller can have another path following class made here.
    PathFollowingComponent = CreateDefaultSubobject<UPathFollowingComponent>(
        PathFollowingComponentName, GetDefaultSubobjectClass(PathFollowingComponentName, UPathFollowingComponent::StaticClass()));
    PathFollowingComponent->OnRequestFinished.AddUObject(this, &AAIController::OnMoveCompleted);
}

// Gives each instance its own perception component, copied from the template in its class's
// defaults. Templates themselves stop early, so the defaults keep the template and get no working
// component.
void AAIController::PostInitProperties()
{
    AController::PostInitProperties();
    if (IsTemplate())
    {
        return;
    }
    // The template lives in the class's defaults alone: instances never copy an inline sub-object.
    const auto* Defaults = Cast<AAIController>(GetClass()->GetDefaultObject());
    const UAIPerceptionComponent* Template = Defaults ? Defaults->PerceptionComponentTemplate : nullptr;
    if (!Template)
    {
        return;
    }
    auto* Perception = DuplicateObject(Template, this, FName("AIPerception"));
    if (!Perception)
    {
        return;
    }
    // The sense configurations are duplicated one by one with the new component as their outer, so
    // the instance is configured from its own copies and not from objects that the template shares
    // with other controllers. Null entries are skipped.
    for (const UAISenseConfig* Config : Template->GetSensesConfig())
    {
        if (UAISenseConfig* Copy = Config ? DuplicateObject(Config, Perception) : nullptr)
        {
            Perception->ConfigureSense(*Copy);
        }
    }
    // Ownership is registered before the component is set, because SetPerceptionComponent turns
    // away one whose owner is not this controller.
    AddOwnedComponent(Perception);
    SetPerceptionComponent(*Perception);
}

UBlackboardComponent* AAIController::GetBlackboardComponent() const { return FindComponentByClass<UBlackboardComponent>(); }

// Finds or adds the blackboard component, then initialises it with the asset. A null asset counts
// as success as long as there is a component, which is left as it is. OutComponent is written even
// when the result is false, so callers must go by the return value.
bool AAIController::UseBlackboard(UBlackboardData* Asset, UBlackboardComponent*& OutComponent)
{
    OutComponent = GetBlackboardComponent();
    if (!OutComponent)
    {
        OutComponent = Cast<UBlackboardComponent>(AddComponentByClass(UBlackboardComponent::StaticClass()));
    }
    if (!Asset)
    {
        return OutComponent != nullptr;
    }
    return OutComponent && OutComponent->InitializeBlackboard(*Asset);
}

// Prepares the blackboard, then the tree component, and starts the tree last, so that the tree
// starts on a board already initialised with its asset. A tree without a blackboard asset still
// runs, since UseBlackboard accepts null.
bool AAIController::RunBehaviorTree(UBehaviorTree* Tree)
{
    if (!Tree)
    {
        QS_LOG(LogAINavigation, Warning, "AAIController::RunBehaviorTree: %s: no tree", GetPathName().c_str());
        return false;
    }
    UBlackboardComponent* Board = nullptr;
    if (!UseBlackboard(Tree->BlackboardAsset, Board))
    {
        QS_LOG(LogAINavigation, Warning, "AAIController::RunBehaviorTree: %s cannot use the blackboard of %s", GetPathName().c_str(), Tree->GetPathName().c_str());
        return false;
    }
    // A tree component already there is reused for the next tree. A brain of another class fails
    // the cast; a tree component is then added and takes its place as the controller's brain.
    auto* TreeComponent = Cast<UBehaviorTreeComponent>(GetBrainComponent());
    if (!TreeComponent)
    {
        TreeComponent = Cast<UBehaviorTreeComponent>(AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        SetBrainComponent(TreeComponent);
    }
    if (!TreeComponent)
    {
        return false;
    }
    TreeComponent->StartTree(*Tree);
    return true;
}

UAIPerceptionComponent* AAIController::GetPerceptionComponent() const
{
    // The component that was set wins over a search. The fallback covers a controller whose
    // component was added without SetPerceptionComponent, and one whose set component has gone.
    UAIPerceptionComponent* Set = PerceptionComponent.Get();
    return Set ? Set : FindComponentByClass<UAIPerceptionComponent>();
}

void AAIController::SetPerceptionComponent(UAIPerceptionComponent& InPerceptionComponent)
{
    if (InPerceptionComponent.GetOwner() != this)
    {
        QS_LOG(LogAINavigation, Warning, "AAIController::SetPerceptionComponent: %s: %s belongs to another actor", GetName().c_str(),
               InPerceptionComponent.GetName().c_str());
        return;
    }
    PerceptionComponent = &InPerceptionComponent;
}

UBrainComponent* AAIController::GetBrainComponent() const
{
    UBrainComponent* Set = BrainComponent.Get();
    return Set ? Set : FindComponentByClass<UBrainComponent>();
}

UGameplayTasksComponent* AAIController::GetGameplayTasksComponent()
{
    // The cache can come back null after the component is destroyed; the search below then runs
    // again, and a new one is made if none is found.
    if (UGameplayTasksComponent* Cached = CachedGameplayTasksComponent.Get())
    {
        return Cached;
    }
    UGameplayTasksComponent* Tasks = FindComponentByClass<UGameplayTasksComponent>();
    if (!Tasks)
    {
        Tasks = NewObject<UGameplayTasksComponent>(this, UGameplayTasksComponent::StaticClass(), FName("GameplayTasksComponent"));
        AddOwnedComponent(Tasks);
        Tasks->RegisterComponent();
        // Its tasks tick from its begin play: one made while the controller plays begins at once.
        if (HasActorBegunPlay())
        {
            Tasks->BeginPlay();
        }
    }
    CachedGameplayTasksComponent = Tasks;
    return Tasks;
}

// Swaps the path following while keeping one subscription to OnMoveCompleted. The old component is
// aborted, detached and unsubscribed in that order, before the new one takes its place. A
// component of another actor is refused and changes nothing.
void AAIController::SetPathFollowingComponent(UPathFollowingComponent& InPathFollowingComponent)
{
    if (InPathFollowingComponent.GetOwner() != this)
    {
        QS_LOG(LogAINavigation, Warning, "AAIController::SetPathFollowingComponent: %s: %s belongs to another actor", GetName().c_str(),
               InPathFollowingComponent.GetName().c_str());
        return;
    }
    if (&InPathFollowingComponent == PathFollowingComponent)
    {
        // Setting the current component again must do nothing: going on would abort its running
        // move and detach it from the pawn.
        return;
    }
    if (PathFollowingComponent)
    {
        // The old one reports its Aborted end while it is still the controller's.
        PathFollowingComponent->AbortMove(*this, FPathFollowingResultFlags::NewRequest);
        DetachPathFollowing();
        PathFollowingComponent->OnRequestFinished.RemoveAll(this);
    }
    PathFollowingComponent = &InPathFollowingComponent;
    PathFollowingComponent->OnRequestFinished.AddUObject(this, &AAIController::OnMoveCompleted);
    // Without a pawn there is no movement to tie to yet; OnPossess does the attaching later.
    if (GetPawn())
    {
        AttachPathFollowing();
    }
}

// Needs a path following component, which the callers check. The cached components are refreshed
// first, because the movement asked for next must be that of the pawn now possessed.
void AAIController::AttachPathFollowing()
{
    PathFollowingComponent->UpdateCachedComponents();
    if (UPawnMovementComponent* Movement = PathFollowingComponent->GetMovementComponent())
    {
        // The movement steps on this frame's request.
        Movement->AddTickPrerequisiteComponent(PathFollowingComponent);
    }
}

// Undoes AttachPathFollowing. The movement is looked up before Cleanup, so removing the tick order
// does not depend on what Cleanup leaves behind.
void AAIController::DetachPathFollowing()
{
    if (UPawnMovementComponent* Movement = PathFollowingComponent->GetMovementComponent())
    {
        Movement->RemoveTickPrerequisiteComponent(PathFollowingComponent);
    }
    PathFollowingComponent->Cleanup();
}

void AAIController::OnPossess(APawn* InPawn)
{
    // The base class goes first here and last in OnUnPossess, so attaching and detaching both
    // happen inside the base class's possession of the pawn.
    AController::OnPossess(InPawn);
    if (PathFollowingComponent)
    {
        AttachPathFollowing();
    }
}

void AAIController::OnUnPossess()
{
    if (PathFollowingComponent)
    {
        DetachPathFollowing();
    }
    AController::OnUnPossess();
}

void AAIController::EndPlay(EEndPlayReason Reason)
{
    if (PathFollowingComponent)
    {
        PathFollowingComponent->Cleanup();
    }
    AController::EndPlay(Reason);
}

// --- moves ------------------------------------------------------------------------------------------------------

FPathFollowingRequestResult AAIController::MoveToActor(AActor* Goal, float AcceptanceRadius, bool bStopOnOverlap, bool bUsePathfinding, bool bCanStrafe,
                                                       TSubclassOf<UNavigationQueryFilter> FilterClass, bool bAllowPartialPath)
{
    FAIMoveRequest Request(Goal);
    // A null filter class falls back to the controller's DefaultNavigationFilterClass, so callers
    // need to name one just for exceptions.
    Request.SetAcceptanceRadius(AcceptanceRadius)
        .SetStopOnOverlap(bStopOnOverlap)
        .SetUsePathfinding(bUsePathfinding)
        .SetCanStrafe(bCanStrafe)
        .SetNavigationFilter(FilterClass ? FilterClass : DefaultNavigationFilterClass)
        .SetAllowPartialPath(bAllowPartialPath);
    return MoveTo(Request);
}

FPathFollowingRequestResult AAIController::MoveToLocation(const FVector& Dest, float AcceptanceRadius, bool bStopOnOverlap, bool bUsePathfinding,
                                                          bool bProjectDestinationToNavigation, bool bCanStrafe,
                                                          TSubclassOf<UNavigationQueryFilter> FilterClass, bool bAllowPartialPath)
{
    FAIMoveRequest Request(Dest);
    // Projecting the destination takes effect in MoveTo when pathfinding is on as well; a straight
    // move keeps the exact point it was given.
    Request.SetAcceptanceRadius(AcceptanceRadius)
        .SetStopOnOverlap(bStopOnOverlap)
        .SetUsePathfinding(bUsePathfinding)
        .SetProjectGoalLocation(bProjectDestinationToNavigation)
        .SetCanStrafe(bCanStrafe)
        .SetNavigationFilter(FilterClass ? FilterClass : DefaultNavigationFilterClass)
        .SetAllowPartialPath(bAllowPartialPath);
    return MoveTo(Request);
}

// Ends in one of three ways: already at the goal, a move under way, or a failure. Refusal holds
// the first reason found and makes the later steps skip. OutPath is written just when a move was
// started, so callers must not read it after another result.
FPathFollowingRequestResult AAIController::MoveTo(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath>* OutPath)
{
    FPathFollowingRequestResult Result;
    if (!PathFollowingComponent)
    {
        // With no component there is nothing to issue a move id or to report an end, so this
        // failure returns the default result, unlike the refusals below.
        QS_LOG(LogAINavigation, Error, "AAIController::MoveTo: %s has no path following", GetName().c_str());
        return Result;
    }
    // Worked on as a copy, because projection replaces the goal and the caller's request is const.
    FAIMoveRequest Request = MoveRequest;
    const char* Refusal = nullptr;
    if (!GetPawn())
    {
        Refusal = "has no pawn";
    }
    else if (!Request.IsValid())
    {
        Refusal = "got a request without a goal";
    }
    else if (!Request.IsMoveToActorRequest() && Request.IsProjectingGoal() && Request.IsUsingPathfinding())
    {
        // Actor goals skip this, as their place is read anew whenever it is needed; setting a
        // projected point would turn the request into a location goal.
        const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
        FNavLocation Projected;
        if (!System || !System->ProjectPointToNavigation(Request.GetGoalLocation(), Projected))
        {
            Refusal = "got a goal off the navigation";
        }
        else
        {
            Request.SetGoalLocation(Projected.Location);
        }
    }
    // Tested after the projection, so arrival is judged against the point that would really be
    // walked to. The move still goes through path following and gets an id, so the caller can
    // treat it like a move that ended at once.
    if (!Refusal && PathFollowingComponent->HasReached(Request))
    {
        Result.MoveId = PathFollowingComponent->RequestMoveWithImmediateFinish(EPathFollowingResult::Success);
        Result.Code = EPathFollowingRequestResult::AlreadyAtGoal;
        return Result;
    }
    FPathFindingQuery Query;
    std::shared_ptr<FNavigationPath> Path;
    if (!Refusal && BuildPathfindingQuery(Request, Query))
    {
        Path = FindPathForMoveRequest(Request, Query);
        if (!Path)
        {
            Refusal = "found no path to its goal";
        }
    }
    else if (!Refusal)
    {
        // Reached when navigation data is lacking: a straight move fails to build its query just
        // for want of a pawn, which has been refused above.
        Refusal = "has no navigation for its pawn";
    }
    // Path is handed over as a copy of the shared pointer, so it can still be given to OutPath
    // afterwards.
    const FAIRequestID MoveId = Path ? RequestMove(Request, Path) : FAIRequestID();
    if (MoveId.IsValid())
    {
        Result.MoveId = MoveId;
        Result.Code = EPathFollowingRequestResult::RequestSuccessful;
        if (OutPath)
        {
            *OutPath = Path;
        }
        return Result;
    }
    // Refusal is still null when a path was found but path following did not accept the move; this
    // warning is then left out.
    if (Refusal)
    {
        QS_LOG(LogAINavigation, Warning, "AAIController::MoveTo: %s %s", GetName().c_str(), Refusal);
    }
    // A refused move also gets an id and an Invalid end.
    Result.MoveId = PathFollowingComponent->RequestMoveWithImmediateFinish(EPathFollowingResult::Invalid);
    return Result;
}

// Fills the query from the pawn's feet, or its location when it has no movement component, to the
// request's destination. False means no pawn or, with pathfinding, no navigation data; OutQuery is
// left untouched in the latter case.
bool AAIController::BuildPathfindingQuery(const FAIMoveRequest& MoveRequest, FPathFindingQuery& OutQuery) const
{
    const APawn* MyPawn = GetPawn();
    const UPawnMovementComponent* Movement = MyPawn ? MyPawn->GetMovementComponent() : nullptr;
    if (!MoveRequest.IsUsingPathfinding())
    {
        // A straight move needs just its two ends, so it works in a world without navigation; the
        // query is reset so that nothing from an earlier use remains.
        OutQuery = FPathFindingQuery();
        OutQuery.Querier = this;
        OutQuery.StartLocation = Movement ? Movement->GetActorFeetLocation() : (MyPawn ? MyPawn->GetActorLocation() : FVector());
        OutQuery.EndLocation = MoveRequest.GetDestination();
        return MyPawn != nullptr;
    }
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    const ANavigationData* NavData = System && MyPawn ? System->GetNavDataForProps(UNavigationSystemV1::GetAgentPropertiesOf(this), MyPawn->GetActorLocation()) : nullptr;
    if (!NavData)
    {
        return false;
    }
    OutQuery = FPathFindingQuery();
    OutQuery.Querier = this;
    OutQuery.NavData = NavData;
    // The filter is resolved against the navigation data chosen for this agent, so NavData and
    // QueryFilter belong together in the query.
    OutQuery.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, this, MoveRequest.GetNavigationFilter());
    OutQuery.StartLocation = Movement ? Movement->GetActorFeetLocation() : MyPawn->GetActorLocation();
    OutQuery.EndLocation = MoveRequest.GetDestination();
    OutQuery.bAllowPartialPaths = MoveRequest.IsUsingPartialPaths();
    OutQuery.bRequireNavigableEndLocation = MoveRequest.IsNavigableEndLocationRequired();
    return true;
}

std::shared_ptr<FNavigationPath> AAIController::FindPathForMoveRequest(const FAIMoveRequest& MoveRequest, const FPathFindingQuery& Query) const
{
    if (!MoveRequest.IsUsingPathfinding())
    {
        // A straight move from (0, 0, 0) to (500, 0, 0) becomes a path of exactly those two
        // points, whatever lies between them.
        return std::make_shared<FNavigationPath>(std::vector<FVector>{Query.StartLocation, Query.EndLocation});
    }
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(GetWorld());
    if (!System)
    {
        return nullptr;
    }
    FPathFindingResult Found = System->FindPathSync(UNavigationSystemV1::GetAgentPropertiesOf(this), Query);
    // A search that reports success must also have brought a valid path; anything else becomes
    // null, which MoveTo reports as no path found.
    return Found.IsSuccessful() && Found.Path && Found.Path->IsValid() ? Found.Path : nullptr;
}

FAIRequestID AAIController::RequestMove(const FAIMoveRequest& MoveRequest, std::shared_ptr<FNavigationPath> Path)
{
    if (!PathFollowingComponent || !Path)
    {
        QS_LOG(LogAINavigation, Warning, "AAIController::RequestMove: %s has %s", GetName().c_str(), PathFollowingComponent ? "no path" : "no path following");
        return FAIRequestID();
    }
    const FAIRequestID MoveId = PathFollowingComponent->RequestMove(MoveRequest, std::move(Path));
    if (MoveId.IsValid())
    {
        // Changed just for an accepted move, so a rejected request leaves the strafing of the
        // current one alone.
        bAllowStrafe = MoveRequest.CanStrafe();
    }
    return MoveId;
}

void AAIController::StopMovement()
{
    if (PathFollowingComponent)
    {
        // MovementStop maps to the Aborted code, so listeners hear of an aborted move and not of a
        // success.
        PathFollowingComponent->AbortMove(*this, FPathFollowingResultFlags::MovementStop);
    }
}

// Passes on the code without the flags: listeners see Aborted alike for a stop and for a newer
// request.
void AAIController::OnMoveCompleted(FAIRequestID RequestID, const FPathFollowingResult& Result) { ReceiveMoveCompleted.Broadcast(RequestID, Result.Code); }

// --- focus ------------------------------------------------------------------------------------------------------

void AAIController::SetFocus(AActor* NewFocus, EAIFocusPriority Priority)
{
    FFocusItem& Item = FocusInformation[size_t(Priority)];
    Item.Actor = NewFocus;
    // The position is invalidated so that the slot counts as empty once the actor is gone, rather
    // than falling back to a point set earlier.
    Item.Position = AIInvalidLocation;
}

void AAIController::SetFocalPoint(const FVector& NewFocus, EAIFocusPriority Priority)
{
    FFocusItem& Item = FocusInformation[size_t(Priority)];
    // The actor must go, because GetFocalPoint looks at a slot's actor before its position and
    // would ignore the new point.
    Item.Actor.Reset();
    Item.Position = NewFocus;
}

void AAIController::ClearFocus(EAIFocusPriority Priority) { FocusInformation[size_t(Priority)] = FFocusItem(); }

FVector AAIController::GetFocalPoint() const
{
    // Walks from the highest priority down and takes the first slot in use. With a point in a low
    // slot and an actor in a higher one, the actor wins; when it is destroyed or cleared, the
    // point takes over again.
    for (auto It = FocusInformation.rbegin(); It != FocusInformation.rend(); ++It)
    {
        if (const AActor* Actor = It->Actor.Get())
        {
            return GetFocalPointOnActor(Actor);
        }
        if (IsValidAILocation(It->Position))
        {
            return It->Position;
        }
    }
    return AIInvalidLocation;
}

FVector AAIController::GetFocalPointOnActor(const AActor* Actor) const { return Actor ? Actor->GetActorLocation() : AIInvalidLocation; }

AActor* AAIController::GetFocusActor() const
{
    for (auto It = FocusInformation.rbegin(); It != FocusInformation.rend(); ++It)
    {
        if (AActor* Actor = It->Actor.Get())
        {
            return Actor;
        }
        if (IsValidAILocation(It->Position))
        {
            // A point in a higher slot hides the actors below it, so the result agrees with
            // GetFocalPoint: null here means that the focus is a point or that there is none.
            return nullptr;
        }
    }
    return nullptr;
}

void AAIController::UpdateControlRotation(float DeltaTime, bool bUpdatePawn)
{
    APawn* MyPawn = GetPawn();
    if (!MyPawn)
    {
        return;
    }
    const FVector FocalPoint = GetFocalPoint();
    const FVector ToFocus = FocalPoint - MyPawn->GetPawnViewLocation();
    // The second test covers a focus at the pawn's own view point, which has no direction to turn
    // to.
    if (IsValidAILocation(FocalPoint) && !ToFocus.IsNearlyZero())
    {
        const FVector Direction = ToFocus.GetSafeNormal();
        // Pitch, yaw and roll in degrees. A direction of (0, 1, 0) gives pitch 0 and yaw 90; (0.6,
        // 0, 0.8) gives a pitch of about 53.1, from atan2(0.8, 0.6), and yaw 0.
        const FRotator Aim(FMath::RadiansToDegrees(std::atan2(Direction.Z, Direction.Size2D())), FMath::RadiansToDegrees(std::atan2(Direction.Y, Direction.X)),
                           0.0);
        SetControlRotation(Aim);
    }
    else
    {
        if (bSetControlRotationFromPawnOrientation)
        {
            SetControlRotation(MyPawn->GetActorRotation());
        }
        // Without a focus the pawn is not turned: the control rotation at most follows the pawn,
        // so there is nothing to face.
        return;
    }
    if (bUpdatePawn)
    {
        MyPawn->FaceRotation(GetControlRotation(), DeltaTime);
    }
}

void AAIController::Tick(float DeltaSeconds)
{
    AController::Tick(DeltaSeconds);
    UpdateControlRotation(DeltaSeconds);
}
