/*
 * Gives a behaviour tree's move node a task that searches its path asynchronously, or the base
 * class's task when bUseAsyncPathfinding is off.
 */
#include "VantrelBTTask_MoveTo.h"

#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "VantrelAITask_AsyncMoveTo.h"

QS_IMPLEMENT_CLASS(UVantrelBTTask_MoveTo, "VantrelAI", [](auto& C) { QS_PROPERTY(C, bUseAsyncPathfinding); })

UVantrelBTTask_MoveTo::UVantrelBTTask_MoveTo() { NodeName = "Move To (with async pathfinding)"; }

// A tree "Patrol" with a node "Go" gives "BehaviorTree\Patrol\Go".
FName UVantrelBTTask_MoveTo::MakeRequesterName(const UBehaviorTree* Tree, const FString& NodeName)
{
    const FString TreeName = Tree ? Tree->GetFName().ToString() : FString("UnknownTree");
    return FName(QS::Printf("BehaviorTree\\%s\\%s", TreeName.c_str(), NodeName.c_str()));
}

UAITask_MoveTo* UVantrelBTTask_MoveTo::PrepareMoveTask(UBehaviorTreeComponent& OwnerComp, UAITask_MoveTo* ExistingTask, const FAIMoveRequest& MoveRequest)
{
    if (!bUseAsyncPathfinding)
    {
        return Super::PrepareMoveTask(OwnerComp, ExistingTask, MoveRequest);
    }
    AAIController* Controller = OwnerComp.GetAIOwner();
    if (!Controller)
    {
        return nullptr;
    }
    // An existing task is reused only if it is of the asynchronous kind; the cast gives null
    // otherwise, and a new one is made.
    auto* Task = Cast<UVantrelAITask_AsyncMoveTo>(ExistingTask);
    if (!Task)
    {
        Task = UAITask::NewAITask<UVantrelAITask_AsyncMoveTo>(*Controller, FName("Behavior"));
    }
    Task->SetUp(*Controller, MoveRequest);
    // Set before the task is returned, because PerformMove passes it along with the path query.
    Task->RequesterName = MakeRequesterName(OwnerComp.GetCurrentTree(), NodeName);
    return Task;
}
