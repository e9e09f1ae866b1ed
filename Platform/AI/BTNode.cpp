#include "AI/BTNode.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <utility>

QS_DECLARE_LOG_CATEGORY(LogBehaviorTree);
QS_DEFINE_LOG_CATEGORY(LogBehaviorTree, Log);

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

void UBTCompositeNode::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { *reinterpret_cast<int8*>(NodeMemory) = INDEX_NONE; }

void UBTCompositeNode::SetChildOverride(UBehaviorTreeComponent& OwnerComp, int8 ChildIndex) const
{
    if (ChildIndex < INDEX_NONE || ChildIndex >= static_cast<int32>(Children.size()))
    {
        QS_LOG(LogBehaviorTree, Warning, "UBTCompositeNode::SetChildOverride: %s has no child %d", GetName().c_str(), ChildIndex);
        return;
    }
    *reinterpret_cast<int8*>(OwnerComp.GetNodeMemory(*this)) = ChildIndex;
}

int8 UBTCompositeNode::GetChildOverride(UBehaviorTreeComponent& OwnerComp) const { return *reinterpret_cast<int8*>(OwnerComp.GetNodeMemory(*this)); }

int8 UBTCompositeNode::TakeChildOverride(UBehaviorTreeComponent& OwnerComp) const
{
    int8& Override = *reinterpret_cast<int8*>(OwnerComp.GetNodeMemory(*this));
    return std::exchange(Override, static_cast<int8>(INDEX_NONE));
}
