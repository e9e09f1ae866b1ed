#include "AI/BTNode.h"
#include "AI/BehaviorTreeComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UBTNode, "AIModule", [](auto& C) {
    QS_PROPERTY(C, NodeName);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UBTTaskNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTAuxiliaryNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator, "AIModule", [](auto& C) { QS_PROPERTY(C, FlowAbortMode); })

void UBTAuxiliaryNode::SetNextTickTime(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float Seconds) const
{
    OwnerComp.SetNextTickTime(*this, NodeMemory, Seconds);
}

void UBTDecorator::ConditionalFlowAbort(UBehaviorTreeComponent& OwnerComp) const
{
    if (FlowAbortMode != EBTFlowAbortMode::None)
    {
        OwnerComp.RequestExecution(*this);
    }
}
