/*
 * Resolves its subtree anew at each execution, so one set for the tag in the meantime is used at
 * the next start, and then enters it the way UBTTask_RunBehavior does.
 */
#include "AI/BTTask_RunBehaviorDynamic.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTTask_RunBehaviorDynamic, "AIModule", [](auto& C) {
    QS_PROPERTY(C, InjectionTag);
    QS_PROPERTY(C, DefaultBehaviorAsset);
})

EBTNodeResult UBTTask_RunBehaviorDynamic::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    UBehaviorTree* Subtree = OwnerComp.GetDynamicSubtree(InjectionTag);
    if (!Subtree)
    {
        Subtree = DefaultBehaviorAsset;
    }
    if (!Subtree)
    {
        return EBTNodeResult::Failed;
    }
    OwnerComp.EnterSubtree(*this, *Subtree);
    return EBTNodeResult::InProgress;
}
