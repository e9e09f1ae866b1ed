/*
 * Clears its blackboard entry when the decorated node is deactivated.
 */
#include "AI/Legacy/Decorators/BTDecorator_ClearOnExit.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UBTDecorator_ClearOnExit, "Quillstone")

UBTDecorator_ClearOnExit::UBTDecorator_ClearOnExit()
{
    NodeName = "Clear on exit";
    // Deactivation is the one notification asked for here; without this flag the clearing below
    // would not be called.
    bNotifyDeactivation = true;
    bNotifyActivation = false;
    bNotifyProcessed = false;
}

// The node result is ignored, so the entry is cleared whether the branch succeeded, failed or was
// aborted.
void UBTDecorator_ClearOnExit::OnNodeDeactivation(FBehaviorTreeSearchData& SearchData, EBTNodeResult)
{
    if (UBlackboardComponent* Blackboard = SearchData.OwnerComp.GetBlackboardComponent())
    {
        Blackboard->ClearValue(GetSelectedBlackboardKey());
    }
}

FString UBTDecorator_ClearOnExit::GetStaticDescription() const { return QS::Printf("Clear %s on deactivation", GetSelectedBlackboardKey().ToString().c_str()); }
