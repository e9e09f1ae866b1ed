/*
 * Registers its asset through EnterSubtree and answers InProgress, on which the component's search
 * pushes the subtree's root once ExecuteTask has returned.
 */
#include "AI/BTTask_RunBehavior.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTTask_RunBehavior, "AIModule", [](auto& C) { QS_PROPERTY(C, BehaviorAsset); })

EBTNodeResult UBTTask_RunBehavior::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (!BehaviorAsset)
    {
        return EBTNodeResult::Failed;
    }
    OwnerComp.EnterSubtree(*this, *BehaviorAsset);
    return EBTNodeResult::InProgress;
}
