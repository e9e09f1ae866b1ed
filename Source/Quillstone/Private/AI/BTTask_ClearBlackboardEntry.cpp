/*
 * Clears the selected blackboard entry in one step.
 */
#include "AI/Legacy/Tasks/BTTask_ClearBlackboardEntry.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTTask_ClearBlackboardEntry, "Quillstone")

EBTNodeResult UBTTask_ClearBlackboardEntry::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent())
    {
        Blackboard->ClearValue(GetSelectedBlackboardKey());
    }
    // Success is reported even without a blackboard, so this task does not stop a sequence.
    return EBTNodeResult::Succeeded;
}
