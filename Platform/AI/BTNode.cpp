/*
 * Registers the behaviour tree node classes with the properties content may set, and gives
 * composites, decorators and services their shared behaviour. A composite picks its next child in
 * GetNextChild from the last child and its result alone, which lets PrepareNextChildren work out
 * the answers once and keep them in a table. Nodes are shared between running trees, so what
 * differs per tree, such as a composite's child override, lives in the node memory handed in or
 * fetched from the component. InitializeNode must run before a blackboard key can be resolved, and
 * PrepareNextChildren only after the children and their guards and services are in place.
 */
#include "AI/BTNode.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Core/Log.h"
#include "AI/BlackboardComponent.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <utility>

QS_DECLARE_LOG_CATEGORY(LogBehaviorTree);
QS_DEFINE_LOG_CATEGORY(LogBehaviorTree, Log);

QS_IMPLEMENT_ABSTRACT_CLASS(UBTNode, "AIModule", [](auto& C) {
    QS_PROPERTY(C, NodeName);
    QS_PROPERTY(C, Decorators, EPropertyFlags::Instanced).MaxElements(UBTNode::MaxDecorators);
    QS_PROPERTY(C, Services, EPropertyFlags::Instanced).MaxElements(UBTNode::MaxServices);
})
QS_IMPLEMENT_CLASS(UBTCompositeNode, "AIModule",
                   [](auto& C) { QS_PROPERTY(C, Children, EPropertyFlags::Instanced).MaxElements(UBTCompositeNode::MaxChildren); })
QS_IMPLEMENT_CLASS(UBTComposite_Selector, "AIModule")
QS_IMPLEMENT_CLASS(UBTComposite_Sequence, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTTaskNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTTask_BlackboardBase, "AIModule", [](auto& C) { QS_PROPERTY(C, BlackboardKey); })
QS_IMPLEMENT_ABSTRACT_CLASS(UBTAuxiliaryNode, "AIModule")
QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator, "AIModule", [](auto& C) {
    QS_PROPERTY(C, FlowAbortMode);
    QS_PROPERTY(C, bInverseCondition);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UBTDecorator_BlackboardBase, "AIModule", [](auto& C) { QS_PROPERTY(C, BlackboardKey); })
QS_IMPLEMENT_CLASS(UBTDecorator_Blackboard, "AIModule", [](auto& C) { QS_PROPERTY(C, OperationType); })
QS_IMPLEMENT_ABSTRACT_CLASS(UBTService, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Interval);
    QS_PROPERTY(C, RandomDeviation);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UBTService_BlackboardBase, "AIModule", [](auto& C) { QS_PROPERTY(C, BlackboardKey); })

void UBTNode::InitializeNode(UBehaviorTree& Asset, UBTCompositeNode* Parent)
{
    // Both pointers are set before InitializeFromAsset, because the overrides below reach the
    // blackboard through TreeAsset and would get null without it.
    TreeAsset = &Asset;
    ParentNode = Parent;
    InitializeFromAsset(Asset);
}

UBlackboardData* UBTNode::GetBlackboardAsset() const { return TreeAsset ? TreeAsset->BlackboardAsset : nullptr; }

// The three key nodes ignore the parameter and resolve against GetBlackboardAsset, which is null
// for a tree without a blackboard.
void UBTTask_BlackboardBase::InitializeFromAsset(UBehaviorTree&) { BlackboardKey.ResolveSelectedKey(GetBlackboardAsset()); }
void UBTDecorator_BlackboardBase::InitializeFromAsset(UBehaviorTree&) { BlackboardKey.ResolveSelectedKey(GetBlackboardAsset()); }
void UBTService_BlackboardBase::InitializeFromAsset(UBehaviorTree&) { BlackboardKey.ResolveSelectedKey(GetBlackboardAsset()); }

EBTNodeResult UBTTaskNode::ExecuteTask(UBehaviorTreeComponent&, uint8*) { return EBTNodeResult::Succeeded; }

void UBTTaskNode::TickTask(UBehaviorTreeComponent&, uint8*, float) {}

void UBTAuxiliaryNode::TickNode(UBehaviorTreeComponent&, uint8*, float) {}

void UBTService::ScheduleWithDeviation(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const
{
    // With Interval 0.5 and RandomDeviation 0.1 the next tick comes after 0.4 to 0.6 seconds. A
    // deviation larger than the interval can give a negative sum, which becomes 0, the next frame.
    SetNextTickTime(OwnerComp, NodeMemory, std::max(0.0f, Interval + FMath::FRandRange(-RandomDeviation, RandomDeviation)));
}

void UBTDecorator::ConditionalFlowAbort(UBehaviorTreeComponent& OwnerComp) const
{
    if (FlowAbortMode != EBTFlowAbortMode::None)
    {
        OwnerComp.RequestExecution(*this);
    }
}

// The memory is one int8 holding the override. It must start as INDEX_NONE, since 0 would name the
// first child.
void UBTCompositeNode::InitializeMemory(UBehaviorTreeComponent&, uint8* NodeMemory) const { *reinterpret_cast<int8*>(NodeMemory) = INDEX_NONE; }

void UBTCompositeNode::SetChildOverride(UBehaviorTreeComponent& OwnerComp, int8 ChildIndex) const
{
    // The child count is cast to signed for this test: compared as unsigned, INDEX_NONE would turn
    // into a huge number and clearing the override would be refused.
    if (ChildIndex < INDEX_NONE || ChildIndex >= static_cast<int32>(Children.size()))
    {
        QS_LOG(LogBehaviorTree, Warning, "UBTCompositeNode::SetChildOverride: %s has no child %d", GetName().c_str(), ChildIndex);
        return;
    }
    *reinterpret_cast<int8*>(OwnerComp.GetNodeMemory(*this)) = ChildIndex;
}

int8 UBTCompositeNode::GetChildOverride(UBehaviorTreeComponent& OwnerComp) const { return *reinterpret_cast<int8*>(OwnerComp.GetNodeMemory(*this)); }

// Reading and clearing are one step, so an override serves a single pick.
int8 UBTCompositeNode::TakeChildOverride(UBehaviorTreeComponent& OwnerComp) const { return TakeChildOverride(OwnerComp.GetNodeMemory(*this)); }

int32 UBTCompositeNode::GetNextChild(int32 LastChild, EBTNodeResult LastResult) const
{
    if (LastChild == INDEX_NONE)
    {
        return Children.empty() ? BTSpecialChild::ReturnToParent : 0;
    }
    // With three children, success of child 0 gives 1 and success of child 2 gives ReturnToParent.
    // Any result but Succeeded ends the sequence at once, Aborted included.
    if (LastResult != EBTNodeResult::Succeeded || LastChild + 1 >= int32(Children.size()))
    {
        return BTSpecialChild::ReturnToParent;
    }
    return LastChild + 1;
}

// Fills the table in the order NextChildSlot computes: from INDEX_NONE to the last child,
// Succeeded before Failed. Three children give 8 entries, and a failure of child 1 lands in slot
// (1 + 1) * 2 + 1 = 5. A change to either loop must be matched there. The answers come from the
// virtual GetNextChild, so a derived composite's order is kept too.
void UBTCompositeNode::PrepareNextChildren()
{
    // The range test lets INDEX_NONE through as unguarded: on the composite's start there is no
    // child to leave.
    const auto Guarded = [this](int32 Index) { return Index >= 0 && Index < int32(Children.size()) && !Children[size_t(Index)]->Decorators.empty(); };
    bPlainChildren = std::all_of(Children.begin(), Children.end(), [](const UBTNode* Child) { return Child->Decorators.empty() && Child->Services.empty(); });
    NextChildren.clear();
    for (int32 Last = INDEX_NONE; Last < int32(Children.size()); ++Last)
    {
        for (const EBTNodeResult Result : {EBTNodeResult::Succeeded, EBTNodeResult::Failed})
        {
            // The reference holds only until the next emplace_back, which may move the elements.
            FNextChild& Known = NextChildren.emplace_back();
            const int32 Next = GetNextChild(Last, Result);
            // Set before the range test, since the last child is also left when the composite
            // returns to its parent.
            Known.bQuietLeave = !Guarded(Last);
            if (Next < 0 || Next >= int32(Children.size()))
            {
                // The entry keeps its defaults: ReturnToParent and no free task.
                continue;
            }
            Known.Child = int16(Next);
            const UBTNode& Child = *Children[size_t(Next)];
            // The range ends at Next + 1, so it covers the child itself as well as those before
            // it. A guard on child 0 alone therefore keeps children 1 and 2 from being free tasks.
            Known.bFreeTask = !Child.IsComposite() && Cast<UBTTaskNode>(&Child) && Child.Services.empty()
                              && std::none_of(Children.begin(), Children.begin() + Next + 1, [](const UBTNode* Earlier) { return !Earlier->Decorators.empty(); });
        }
    }
}

int32 UBTComposite_Selector::GetNextChild(int32 LastChild, EBTNodeResult LastResult) const
{
    if (LastChild == INDEX_NONE)
    {
        return Children.empty() ? BTSpecialChild::ReturnToParent : 0;
    }
    // The reverse of the sequence: only Succeeded stops it early. After child 0 fails the answer
    // is 1; after the last child fails it is ReturnToParent.
    if (LastResult == EBTNodeResult::Succeeded || LastChild + 1 >= int32(Children.size()))
    {
        return BTSpecialChild::ReturnToParent;
    }
    return LastChild + 1;
}

bool UBTDecorator_Blackboard::CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8*) const
{
    const UBlackboardComponent* Board = OwnerComp.GetBlackboardComponent();
    // Stays false without a blackboard or with a key of type None, so Set then refuses the branch
    // and NotSet lets it run.
    bool bSet = false;
    if (Board)
    {
        const FName Key = BlackboardKey.SelectedKeyName;
        switch (BlackboardKey.SelectedKeyType)
        {
        case EBlackboardKeyType::Object: bSet = Board->GetValueAsObject(Key) != nullptr; break;
        case EBlackboardKeyType::Bool: bSet = Board->GetValueAsBool(Key); break;
        case EBlackboardKeyType::Float: bSet = Board->GetValueAsFloat(Key) != 0.0f; break;
        case EBlackboardKeyType::Int: bSet = Board->GetValueAsInt(Key) != 0; break;
        // As with numbers, an enum value of 0 counts as not set.
        case EBlackboardKeyType::Enum: bSet = Board->GetValueAsEnum(Key) != 0; break;
        case EBlackboardKeyType::Name: bSet = !Board->GetValueAsName(Key).IsNone(); break;
        case EBlackboardKeyType::Vector: bSet = Board->IsVectorValueSet(Key); break;
        case EBlackboardKeyType::Class: bSet = Board->GetValueAsClass(Key) != nullptr; break;
        case EBlackboardKeyType::String: bSet = !Board->GetValueAsString(Key).empty(); break;
        // A rotator equal to a default-constructed one counts as not set, even if it was written
        // on purpose.
        case EBlackboardKeyType::Rotator: bSet = !(Board->GetValueAsRotator(Key) == FRotator()); break;
        case EBlackboardKeyType::None: break;
        }
    }
    // Equality covers both operations: Set passes when bSet is true (true == true), NotSet when it
    // is false (false == false).
    return (OperationType == EBasicKeyOperation::Set) == bSet;
}
