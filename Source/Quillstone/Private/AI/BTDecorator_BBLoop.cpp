/*
 * Repeats its branch as many times as an integer blackboard entry says. The count is copied into
 * node memory when the branch is entered from outside, then lowered on each activation while the
 * parent is told to pick this child again. Changing the entry during the loop has no effect until
 * the next fresh entry.
 */
#include "AI/Legacy/Decorators/BTDecorator_BBLoop.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <new>

QS_IMPLEMENT_CLASS(UBTDecorator_BBLoop, "Quillstone")

UBTDecorator_BBLoop::UBTDecorator_BBLoop()
{
    NodeName = "Blackboard Loop";
    BlackboardKey.AddIntFilter();
    bNotifyActivation = true;
}

// Node memory is raw bytes, so the struct is constructed in place before any activation reads it.
void UBTDecorator_BBLoop::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { new (NodeMemory) FBBLoopDecoratorMemory(); }

void UBTDecorator_BBLoop::OnNodeActivation(FBehaviorTreeSearchData& SearchData)
{
    UBehaviorTreeComponent& OwnerComp = SearchData.OwnerComp;
    auto* Memory = reinterpret_cast<FBBLoopDecoratorMemory*>(OwnerComp.GetNodeMemory(*this));
    const UBTCompositeNode* Parent = GetParentNode();
    if (!Memory || !Parent)
    {
        return;
    }
    // Entered from outside (not the parent running this branch again): the count is read afresh.
    if (SearchData.PreviousChild != GetChildIndex())
    {
        const UBlackboardComponent* Blackboard = OwnerComp.GetBlackboardComponent();
        Memory->RemainingExecutions = static_cast<uint8>(Blackboard ? Blackboard->GetValueAsInt(GetSelectedBlackboardKey()) : 0);
        const UWorld* World = OwnerComp.GetWorld();
        Memory->StartTime = World ? World->GetTimeSeconds() : 0.0;
    }
    // Zero returns before the decrement, which would otherwise wrap the unsigned counter round to
    // 255.
    if (Memory->RemainingExecutions == 0)
    {
        return;
    }
    // The current run is counted first. With 3 in the entry the counter goes 3 to 2 and 2 to 1,
    // both asking for a repeat, then 1 to 0 without one: three runs.
    if (--Memory->RemainingExecutions > 0)
    {
        Parent->SetChildOverride(OwnerComp, static_cast<int8>(GetChildIndex()));
    }
}

void UBTDecorator_BBLoop::DescribeRuntimeValues(const UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, std::vector<FString>& Values) const
{
    UBTDecorator_BlackboardBase::DescribeRuntimeValues(OwnerComp, NodeMemory, Values);
    if (NodeMemory)
    {
        Values.push_back(QS::Printf("loops remaining: %d", int32(reinterpret_cast<const FBBLoopDecoratorMemory*>(NodeMemory)->RemainingExecutions)));
    }
}
