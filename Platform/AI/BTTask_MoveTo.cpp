/*
 * Moves the AI's pawn to the actor or location in a blackboard key by running a UAITask_MoveTo on
 * behalf of the tree. ExecuteTask goes through PerformMoveTask, which reads the goal, to
 * RunMoveTask, which starts the AI task; a move that does not finish there is ended later by
 * OnMoveTaskFinished. Meanwhile an observer on the key can send the same AI task to a new goal
 * through PerformMoveTask. The state of one run sits in FMemory in the tree's node memory, which
 * InitializeMemory must have built first. Whoever ends the move clears Memory.Task before going
 * on, so that one run is reported once.
 */
#include "AI/BTTask_MoveTo.h"
#include "AI/AIController.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/Tasks/AITask_MoveTo.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTTask_MoveTo, "AIModule", [](auto& C) {
    QS_PROPERTY(C, AcceptableRadius);
    QS_PROPERTY(C, AcceptableRadiusKey);
    QS_PROPERTY(C, FilterClass);
    QS_PROPERTY(C, ObservedBlackboardValueTolerance);
    QS_PROPERTY(C, bObserveBlackboardValue);
    QS_PROPERTY(C, bAllowStrafe);
    QS_PROPERTY(C, bAllowPartialPath);
    QS_PROPERTY(C, bUsePathfinding);
    QS_PROPERTY(C, bProjectGoalLocation);
    QS_PROPERTY(C, bReachTestIncludesAgentRadius);
    QS_PROPERTY(C, bReachTestIncludesGoalRadius);
})

UBTTask_MoveTo::UBTTask_MoveTo()
{
    NodeName = "Move To";
    // The filters match the two key types PerformMoveTask takes a goal from.
    BlackboardKey.AddObjectFilter(AActor::StaticClass());
    BlackboardKey.AddVectorFilter();
    AcceptableRadiusKey.AddFloatFilter();
}

void UBTTask_MoveTo::InitializeFromAsset(UBehaviorTree& Asset)
{
    Super::InitializeFromAsset(Asset);
    // The base resolves only BlackboardKey; the radius key needs its own call.
    AcceptableRadiusKey.ResolveSelectedKey(GetBlackboardAsset());
}

float UBTTask_MoveTo::GetAcceptableRadius(const UBlackboardComponent* Blackboard) const
{
    if (!Blackboard || !AcceptableRadiusKey.IsSet())
    {
        return AcceptableRadius;
    }
    const float FromKey = Blackboard->GetValueAsFloat(AcceptableRadiusKey.SelectedKeyName);
    // A negative value in the key falls back to the property: with AcceptableRadius 50, a key of
    // 150 gives 150, 0 gives 0 and -1 gives 50.
    return FromKey >= 0.0f ? FromKey : AcceptableRadius;
}

uint16 UBTTask_MoveTo::GetInstanceMemorySize() const { return sizeof(FMemory); }
// The block is raw bytes, so FMemory is constructed in place here and destroyed by hand in
// CleanupMemory.
void UBTTask_MoveTo::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FMemory(); }
void UBTTask_MoveTo::CleanupMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const
{
    // Comes before the destructor, which would take the handle needed to unregister; an observer
    // left behind would go on reading this memory.
    StopObserving(GetMoveMemory(NodeMemory));
    GetMoveMemory(NodeMemory).~FMemory();
}

EBTNodeResult UBTTask_MoveTo::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    FMemory& Memory = GetMoveMemory(NodeMemory);
    // Forgets the AI task of an earlier run, which PrepareMoveTask would otherwise take up again.
    Memory.Task.Reset();
    const EBTNodeResult Result = PerformMoveTask(OwnerComp, NodeMemory);
    UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    // Observes only once the move is under way, as one that finished at once has nothing to
    // redirect. The handle test keeps a second registration from overwriting the first handle,
    // which could then not be unregistered.
    if (Result == EBTNodeResult::InProgress && bObserveBlackboardValue && Blackboard && !Memory.ObserverHandle.IsValid())
    {
        // Kept so that StopObserving unregisters from the blackboard that was registered with.
        Memory.ObservedBlackboard = Blackboard;
        Memory.ObserverHandle = Blackboard->RegisterObserver(
            GetSelectedBlackboardKey(), UBlackboardComponent::FOnBlackboardChange::CreateWeakLambda(&OwnerComp, [this, &OwnerComp](const UBlackboardComponent& Changed, FName) {
                OnBlackboardValueChange(OwnerComp, Changed);
            }));
    }
    return Result;
}

EBTNodeResult UBTTask_MoveTo::PerformMoveTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory)
{
    FMemory& Memory = GetMoveMemory(NodeMemory);
    AAIController* Controller = OwnerComp.GetAIOwner();
    const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
    if (!Controller || !Blackboard)
    {
        return EBTNodeResult::Failed;
    }
    FAIMoveRequest Request = MakeMoveRequest(*Controller);
    const FName Key = GetSelectedBlackboardKey();
    if (BlackboardKey.SelectedKeyType == EBlackboardKeyType::Object)
    {
        // An empty key and an object that is not an actor both end as null here and fail the task.
        auto* Goal = Cast<AActor>(Blackboard->GetValueAsObject(Key));
        if (!Goal)
        {
            return EBTNodeResult::Failed;
        }
        Request.SetGoalActor(Goal);
        Memory.PreviousGoalActor = Goal;
        // The goal asked for is noted in memory; OnBlackboardValueChange measures later changes
        // against it.
        Memory.PreviousGoalLocation = Goal->GetActorLocation();
    }
    else if (BlackboardKey.SelectedKeyType == EBlackboardKeyType::Vector && Blackboard->IsVectorValueSet(Key))
    {
        Request.SetGoalLocation(Blackboard->GetValueAsVector(Key));
        Memory.PreviousGoalActor.Reset();
        Memory.PreviousGoalLocation = Request.GetGoalLocation();
    }
    // An unset vector or another key type reaches this point with no goal in the request, and
    // RunMoveTask fails it as invalid.
    return RunMoveTask(OwnerComp, NodeMemory, Request);
}

FAIMoveRequest UBTTask_MoveTo::MakeMoveRequest(const AAIController& Controller) const
{
    FAIMoveRequest Request;
    Request.SetNavigationFilter(FilterClass ? FilterClass : Controller.GetDefaultNavigationFilterClass())
        .SetAllowPartialPath(bAllowPartialPath)
        .SetAcceptanceRadius(GetAcceptableRadius(Controller.GetBlackboardComponent()))
        .SetCanStrafe(bAllowStrafe)
        .SetReachTestIncludesAgentRadius(bReachTestIncludesAgentRadius)
        .SetReachTestIncludesGoalRadius(bReachTestIncludesGoalRadius)
        .SetProjectGoalLocation(bProjectGoalLocation)
        .SetUsePathfinding(bUsePathfinding);
    return Request;
}

EBTNodeResult UBTTask_MoveTo::RunMoveTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, const FAIMoveRequest& Request)
{
    FMemory& Memory = GetMoveMemory(NodeMemory);
    if (!Request.IsValid())
    {
        return EBTNodeResult::Failed;
    }
    // Memory.Task is empty on a first run and holds the running AI task when the goal has changed.
    UAITask_MoveTo* Task = PrepareMoveTask(OwnerComp, Memory.Task.Get(), Request);
    if (!Task)
    {
        return EBTNodeResult::Failed;
    }
    // The AI task can finish inside the calls below. With the flag off, OnMoveTaskFinished ignores
    // that finish and the result is returned from here; otherwise the tree would be told of it
    // both by the callback and by the return value.
    Memory.bObserverCanFinishTask = false;
    if (Task->IsActive())
    {
        // SetUp has already given the task the new request. Its finish was bound when it was first
        // started, and binding again would call the handler twice.
        Task->ConditionalPerformMove();
    }
    else
    {
        Memory.Task = Task;
        Task->OnMoveFinished.AddWeakLambda(&OwnerComp, [this, &OwnerComp, Task](EPathFollowingResult, AAIController*) { OnMoveTaskFinished(OwnerComp, *Task); });
        Task->ReadyForActivation();
    }
    Memory.bObserverCanFinishTask = true;
    // The move was over before this returned, for instance because the pawn already stood at the
    // goal.
    if (Task->IsFinished())
    {
        Memory.Task.Reset();
        return Task->WasMoveSuccessful() ? EBTNodeResult::Succeeded : EBTNodeResult::Failed;
    }
    return EBTNodeResult::InProgress;
}

UAITask_MoveTo* UBTTask_MoveTo::PrepareMoveTask(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo* ExistingTask, const FAIMoveRequest& MoveRequest)
{
    AAIController* Controller = OwnerComp.GetAIOwner();
    if (!Controller)
    {
        return nullptr;
    }
    UAITask_MoveTo* Task = ExistingTask ? ExistingTask : UAITask::NewAITask<UAITask_MoveTo>(*Controller, FName("Behavior"));
    Task->SetUp(*Controller, MoveRequest);
    return Task;
}

void UBTTask_MoveTo::OnMoveTaskFinished(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo& Task) const
{
    FMemory& Memory = GetMoveMemory(OwnerComp.GetNodeMemory(*this));
    // Besides a finish during the start, this drops one from an AI task that is no longer current.
    // AbortTask and OnBlackboardValueChange rely on it when they empty Memory.Task before EndTask.
    if (!Memory.bObserverCanFinishTask || Memory.Task.Get() != &Task)
    {
        return;
    }
    // Memory and observer are cleared before the tree is told, so nothing of this move is left
    // should the tree run the node again.
    Memory.Task.Reset();
    StopObserving(Memory);
    FinishLatentTask(OwnerComp, Task.WasMoveSuccessful() ? EBTNodeResult::Succeeded : EBTNodeResult::Failed);
}

void UBTTask_MoveTo::OnBlackboardValueChange(UBehaviorTreeComponent& OwnerComp, const UBlackboardComponent& Blackboard)
{
    uint8* NodeMemory = OwnerComp.GetNodeMemory(*this);
    FMemory& Memory = GetMoveMemory(NodeMemory);
    if (!OwnerComp.IsTaskRunning(*this) || !Memory.Task.IsValid())
    {
        // The observer has outlived the move, so it removes itself.
        StopObserving(Memory);
        return;
    }
    const FName Key = GetSelectedBlackboardKey();
    bool bMoveOn = false;
    if (BlackboardKey.SelectedKeyType == EBlackboardKeyType::Object)
    {
        // Compares which actor it is, not where it stands: a goal actor that walks is followed by
        // the move itself.
        bMoveOn = Blackboard.GetValueAsObject(Key) != Memory.PreviousGoalActor.Get();
    }
    else
    {
        const double Tolerance = ObservedBlackboardValueTolerance;
        // Squares are compared to spare a root. With a tolerance of 50, a goal shifted by 30 (900
        // against 2500) keeps the move and one shifted by 60 (3600) renews it. The distance runs
        // from the goal last requested, so small shifts add up. A cleared key also counts as a
        // change, and PerformMoveTask then fails.
        bMoveOn = !Blackboard.IsVectorValueSet(Key) || FVector::DistSquared(Blackboard.GetValueAsVector(Key), Memory.PreviousGoalLocation) > Tolerance * Tolerance;
    }
    if (!bMoveOn)
    {
        return;
    }
    const EBTNodeResult Result = PerformMoveTask(OwnerComp, NodeMemory);
    // InProgress means the move carries on to the new goal, still observed. Anything else ends the
    // task here, since no callback will.
    if (Result != EBTNodeResult::InProgress)
    {
        StopObserving(Memory);
        // Still set when PerformMoveTask failed before touching the AI task, for example on an
        // emptied key; the old move must then be stopped. RunMoveTask has already cleared it if
        // the move finished at once.
        if (UAITask_MoveTo* Task = Memory.Task.Get())
        {
            Memory.Task.Reset();
            Task->EndTask();
        }
        FinishLatentTask(OwnerComp, Result);
    }
}

EBTNodeResult UBTTask_MoveTo::AbortTask(UBehaviorTreeComponent&, uint8* NodeMemory)
{
    FMemory& Memory = GetMoveMemory(NodeMemory);
    StopObserving(Memory);
    if (UAITask_MoveTo* Task = Memory.Task.Get())
    {
        // Emptied first, so that the finish EndTask causes is ignored by OnMoveTaskFinished and
        // the tree gets only the Aborted returned below.
        Memory.Task.Reset();
        // Ending the task ends its move Aborted.
        Task->EndTask();
    }
    return EBTNodeResult::Aborted;
}

void UBTTask_MoveTo::StopObserving(FMemory& Memory) const
{
    // Does nothing when no observer is registered, so the ways a move can end may each call it,
    // even twice.
    if (UBlackboardComponent* Blackboard = Memory.ObservedBlackboard.Get(); Blackboard && Memory.ObserverHandle.IsValid())
    {
        Blackboard->UnregisterObserver(GetSelectedBlackboardKey(), Memory.ObserverHandle);
    }
    // An invalid handle is what lets the next ExecuteTask register again.
    Memory.ObserverHandle = FDelegateHandle();
    Memory.ObservedBlackboard.Reset();
}
