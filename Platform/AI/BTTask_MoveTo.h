#pragma once
// A behaviour-tree task that walks the AI's pawn to the actor or location under its blackboard key, through a
// move task (UAITask_MoveTo) that PrepareMoveTask makes or reuses and PerformMoveTask runs. It succeeds when the
// move succeeds and fails otherwise; aborting the node ends the move task, which ends its move Aborted.
//
// With bObserveBlackboardValue a new value of the key moves the pawn on: a location farther than
// ObservedBlackboardValueTolerance from the goal, or another actor. The key accepts actors and vectors; a
// derived node may clear those filters and put its own.
#include "AI/BTNode.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

class AActor;
class AAIController;
class UAITask_MoveTo;
class UBlackboardComponent;
struct FAIMoveRequest;

class UBTTask_MoveTo : public UBTTask_BlackboardBase
{
    QS_CLASS(UBTTask_MoveTo, UBTTask_BlackboardBase)
public:
    UBTTask_MoveTo();

    void InitializeFromAsset(UBehaviorTree& Asset) override;
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) override;
    uint16 GetInstanceMemorySize() const override;
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;

    // cm around the goal that count as there.
    float AcceptableRadius = 5.0f;
    // A float key whose value, when 0 or more, gives the radius instead (a radius per agent that its controller
    // writes); unnamed or negative: AcceptableRadius.
    FBlackboardKeySelector AcceptableRadiusKey;
    // None takes the controller's default filter.
    TSubclassOf<UNavigationQueryFilter> FilterClass;
    // cm a goal location must move before an observed key moves the pawn on.
    float ObservedBlackboardValueTolerance = 5.0f * 0.95f;
    bool bObserveBlackboardValue = false;
    bool bAllowStrafe = false;
    bool bAllowPartialPath = true;
    bool bUsePathfinding = true;
    bool bProjectGoalLocation = true;
    bool bReachTestIncludesAgentRadius = true;
    bool bReachTestIncludesGoalRadius = true;

    struct FMemory
    {
        TWeakObjectPtr<UAITask_MoveTo> Task;
        TWeakObjectPtr<UBlackboardComponent> ObservedBlackboard;
        FDelegateHandle ObserverHandle;
        FVector PreviousGoalLocation;
        TWeakObjectPtr<AActor> PreviousGoalActor;
        // Off while the node starts or re-aims its task: a move that ends at once is answered by the node itself.
        bool bObserverCanFinishTask = true;
    };
    // The node's memory record in a component's node memory.
    static FMemory& GetMoveMemory(uint8* NodeMemory) { return *reinterpret_cast<FMemory*>(NodeMemory); }

protected:
    // Builds the request from the key and the node's settings and runs it through the move task: InProgress while
    // it runs, else the result of a move that ended at once; Failed without controller, blackboard or goal.
    virtual EBTNodeResult PerformMoveTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory);
    // The move task for the request: ExistingTask again when there is one, else a new one for the owner's
    // controller (instance name "Behavior"), set up with the request; null when none can be made.
    virtual UAITask_MoveTo* PrepareMoveTask(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo* ExistingTask, const FAIMoveRequest& MoveRequest);
    // A request without a goal from the node's settings (its filter, else the controller's default one; its
    // radius from the controller's blackboard).
    FAIMoveRequest MakeMoveRequest(const AAIController& Controller) const;
    // AcceptableRadiusKey's value on Blackboard when it holds one of 0 or more, else AcceptableRadius.
    float GetAcceptableRadius(const UBlackboardComponent* Blackboard) const;
    // Runs the request through the move task PrepareMoveTask gives, as PerformMoveTask does once it built it: the
    // node's answer (Failed for an invalid request or without a task).
    EBTNodeResult RunMoveTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, const FAIMoveRequest& Request);

private:
    void OnMoveTaskFinished(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo& Task) const;
    void OnBlackboardValueChange(UBehaviorTreeComponent& OwnerComp, const UBlackboardComponent& Blackboard);
    void StopObserving(FMemory& Memory) const;
};
