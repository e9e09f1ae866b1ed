#include "AI/BTNode.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_ABSTRACT_CLASS(UBTNode, "AIModule", [](auto& C) {
    QS_PROPERTY(C, NodeName);
})
QS_IMPLEMENT_CLASS(UBTCompositeNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTTaskNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTTask_BlackboardBase, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTAuxiliaryNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator, "AIModule", [](auto& C) { QS_PROPERTY(C, FlowAbortMode); })
QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator_BlackboardBase, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTService, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Interval);
    QS_PROPERTY(C, RandomDeviation);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UBTService_BlackboardBase, "AIModule")

void UBTNode::InitializeNode(UBehaviorTree& Asset, UBTCompositeNode* Parent)
{
    TreeAsset = &Asset;
    ParentNode = Parent;
    InitializeFromAsset(Asset);
}

UBlackboardData* UBTNode::GetBlackboardAsset() const { return TreeAsset ? TreeAsset->BlackboardAsset : nullptr; }

void UBTTask_BlackboardBase::InitializeFromAsset(UBehaviorTree&) { BlackboardKey.ResolveSelectedKey(GetBlackboardAsset()); }
void UBTDecorator_BlackboardBase::InitializeFromAsset(UBehaviorTree&) { BlackboardKey.ResolveSelectedKey(GetBlackboardAsset()); }
void UBTService_BlackboardBase::InitializeFromAsset(UBehaviorTree&) { BlackboardKey.ResolveSelectedKey(GetBlackboardAsset()); }

void UBTTaskNode::FinishLatentTask(UBehaviorTreeComponent& OwnerComp, EBTNodeResult TaskResult) const { OwnerComp.OnTaskFinished(*this, TaskResult); }

void UBTTaskNode::FinishLatentAbort(UBehaviorTreeComponent& OwnerComp) const { OwnerComp.OnTaskFinished(*this, EBTNodeResult::Aborted); }

void UBTService::TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float)
{
    const float Deviation = RandomDeviation > 0.0f ? FMath::FRandRange(-RandomDeviation, RandomDeviation) : 0.0f;
    SetNextTickTime(OwnerComp, NodeMemory, std::max(0.0f, Interval + Deviation));
}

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
