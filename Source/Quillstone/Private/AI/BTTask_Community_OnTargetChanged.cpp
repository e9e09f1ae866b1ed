/*
 * Copies the target community object into the current one on the blackboard, which marks the
 * target as taken up.
 */
#include "AI/Legacy/Tasks/BTTask_Community_OnTargetChanged.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"
#include "PopulationNames.h"

QS_IMPLEMENT_CLASS(UBTTask_Community_OnTargetChanged, "Quillstone")

EBTNodeResult UBTTask_Community_OnTargetChanged::ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8*)
{
    if (UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent())
    {
        Blackboard->SetValueAsObject(PopulationNames::CurrentCommunityObject, Blackboard->GetValueAsObject(PopulationNames::TargetCommunityObject));
    }
    // The result does not depend on the copy: a missing blackboard also counts as success.
    return EBTNodeResult::Succeeded;
}
