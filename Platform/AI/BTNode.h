#pragma once
// Nodes of behaviour trees: composites, which pick which child branch runs; tasks, which do the work of a branch;
// decorators, which guard a branch and can be told when it is entered and left; services, which work while their
// branch runs. A node says which notifications it wants through its bNotify flags; the tree calls only those.
//
// In content a node lists the decorators that guard it ("Decorators") and the services that run with it
// ("Services"), and a composite its children in priority order ("Children"), each an inline object.
#include "AI/BlackboardData.h"
#include "Object/Object.h"

#include <utility>
#include <vector>

class UBehaviorTree;
class UBehaviorTreeComponent;
class UBTCompositeNode;
class UBTDecorator;
class UBTService;

QS_ENUM(EBTNodeResult, uint8, Succeeded, Failed, Aborted, InProgress)
// Which branches a decorator's change of result may abort: none, the lower-priority ones, its own, or both.
QS_ENUM(EBTFlowAbortMode, uint8, None, LowerPriority, Self, Both)

// What a node is handed while the tree searches and moves between branches.
struct FBehaviorTreeSearchData
{
    explicit FBehaviorTreeSearchData(UBehaviorTreeComponent& InOwnerComp, int32 InPreviousChild = INDEX_NONE)
        : OwnerComp(InOwnerComp), PreviousChild(InPreviousChild)
    {
    }
    UBehaviorTreeComponent& OwnerComp;
    // When a branch is entered: the child of its parent composite that ran before (the branch's own index when the
    // composite runs it again), INDEX_NONE when the composite itself was just entered.
    int32 PreviousChild = INDEX_NONE;
};

class UBTNode : public UObject
{
    QS_CLASS(UBTNode, UObject)
public:
    // Shown in the tree's editor and debugger.
    FString NodeName;

    // Bytes of memory the node keeps per running tree (a node itself is shared by every tree that runs it).
    virtual uint16 GetInstanceMemorySize() const { return 0; }
    // Prepares a fresh block of GetInstanceMemorySize bytes, and ends it when the tree lets it go.
    virtual void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const {}
    virtual void CleanupMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const {}
    // What the node does, for the tree's debugger.
    virtual FString GetStaticDescription() const { return NodeName; }
    // What the node holds in OwnerComp's tree, a line each, for the tree's debugger; the base adds none.
    virtual void DescribeRuntimeValues(const UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, std::vector<FString>& Values) const {}

    // Places the node in Asset under Parent (null for the root or a node not placed yet), then lets it prepare what
    // depends on the asset, such as its key selectors.
    void InitializeNode(UBehaviorTree& Asset, UBTCompositeNode* Parent);
    virtual void InitializeFromAsset(UBehaviorTree& Asset) {}
    UBTCompositeNode* GetParentNode() const { return ParentNode; }
    // The node's place in its asset's depth-first order (the root 0); INDEX_NONE before the asset placed it.
    int32 GetExecutionIndex() const { return ExecutionIndex; }
    // The child index of this node in its parent composite; INDEX_NONE for the root.
    int32 GetChildIndex() const { return ChildIndex; }

    // The most guards and services content may give one node (refused beyond, naming the limit).
    static constexpr int32 MaxDecorators = 64;
    static constexpr int32 MaxServices = 64;
    // Guards of this node's branch, all of which must pass for the branch to be entered.
    std::vector<UBTDecorator*> Decorators;
    // Work while this node's branch runs (composites and tasks).
    std::vector<UBTService*> Services;
    UBehaviorTree* GetTreeAsset() const { return TreeAsset; }
    // The asset's blackboard; null before the node is placed or for a tree without one.
    UBlackboardData* GetBlackboardAsset() const;
    bool IsComposite() const { return bIsComposite; }

protected:
    bool bIsComposite = false;

private:
    friend class UBehaviorTree;
    UBTCompositeNode* ParentNode = nullptr;
    UBehaviorTree* TreeAsset = nullptr;
    int32 ExecutionIndex = INDEX_NONE;
    int32 ChildIndex = INDEX_NONE;
};

// What a composite answers for its next child besides an index: its branch is done.
namespace BTSpecialChild
{
constexpr int32 ReturnToParent = -2;
}

// A node that runs child branches. The base runs them as a sequence: one after the other while they succeed.
class UBTCompositeNode : public UBTNode
{
    QS_CLASS(UBTCompositeNode, UBTNode)
public:
    UBTCompositeNode() { bIsComposite = true; }
    // The child to run after LastChild finished with LastResult (INDEX_NONE: the branch was just entered), or
    // BTSpecialChild::ReturnToParent, the branch then finishing with LastResult. Answered from the arguments and
    // the children alone: the asset keeps the answers once it has placed its nodes.
    virtual int32 GetNextChild(int32 LastChild, EBTNodeResult LastResult) const;
    // GetNextChild as the asset kept it, for a run's change of task: the child, and what entering it and leaving
    // the last child ask for. Null for a result other than Succeeded and Failed, or before the asset placed it.
    struct FNextChild
    {
        int16 Child = BTSpecialChild::ReturnToParent;
        // The child is a task without guards or services, and no child before it has guards: entering it makes
        // nothing relevant and asks nobody.
        bool bFreeTask = false;
        // LastChild has no guards (or none finished): leaving it tells nobody.
        bool bQuietLeave = false;
    };
    // Two answers a child (succeeded, failed), the first for the composite's start.
    static size_t NextChildSlot(int32 LastChild, EBTNodeResult LastResult)
    {
        return size_t(LastChild + 1) * 2 + (LastResult == EBTNodeResult::Failed ? 1 : 0);
    }
    const FNextChild* FindNextChild(int32 LastChild, EBTNodeResult LastResult) const
    {
        const size_t Slot = NextChildSlot(LastChild, LastResult);
        return LastResult <= EBTNodeResult::Failed && Slot < NextChildren.size() ? &NextChildren[Slot] : nullptr;
    }
    // The same without the checks, for a composite the asset placed: LastChild is INDEX_NONE or one of its children,
    // LastResult Succeeded or Failed.
    const FNextChild& KnownNextChild(int32 LastChild, EBTNodeResult LastResult) const
    {
        const size_t Slot = NextChildSlot(LastChild, LastResult);
#ifndef NDEBUG
        QS_CHECK(LastResult <= EBTNodeResult::Failed && Slot < NextChildren.size());
#endif
        return NextChildren[Slot];
    }
    // No child has guards or services, as the asset placed them.
    bool HasPlainChildren() const { return bPlainChildren; }
    // Called by the asset once it has placed its nodes: keeps GetNextChild's answers.
    void PrepareNextChildren();
    uint16 GetInstanceMemorySize() const override { return sizeof(int8); }
    void InitializeMemory(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;

    // In OwnerComp's tree, the child at ChildIndex runs next, whatever this composite would pick (INDEX_NONE clears
    // it; an index outside the children is refused with a log line).
    void SetChildOverride(UBehaviorTreeComponent& OwnerComp, int8 ChildIndex) const;
    // The override set in OwnerComp's tree (INDEX_NONE without one); taking it clears it, as the search does.
    int8 GetChildOverride(UBehaviorTreeComponent& OwnerComp) const;
    int8 TakeChildOverride(UBehaviorTreeComponent& OwnerComp) const;
    // The same on the composite's memory in a tree.
    static int8 TakeChildOverride(uint8* NodeMemory) { return std::exchange(*reinterpret_cast<int8*>(NodeMemory), static_cast<int8>(INDEX_NONE)); }
    static bool HasChildOverride(const uint8* NodeMemory) { return *reinterpret_cast<const int8*>(NodeMemory) != INDEX_NONE; }

    // The most children content may give one composite (a run counts them in 16 bits).
    static constexpr int32 MaxChildren = 4096;
    std::vector<UBTNode*> Children;

private:
    // By (LastChild + 1) * 2, plus one after a failure.
    std::vector<FNextChild> NextChildren;
    bool bPlainChildren = false;
};

// Runs its children in order until one succeeds; fails when all fail.
class UBTComposite_Selector : public UBTCompositeNode
{
    QS_CLASS(UBTComposite_Selector, UBTCompositeNode)
public:
    int32 GetNextChild(int32 LastChild, EBTNodeResult LastResult) const override;
};

// Runs its children in order while they succeed; fails at the first that fails.
class UBTComposite_Sequence : public UBTCompositeNode
{
    QS_CLASS(UBTComposite_Sequence, UBTCompositeNode)
};

class UBTTaskNode : public UBTNode
{
    QS_CLASS(UBTTaskNode, UBTNode)
public:
    // Starts the task; InProgress means that it finishes later, through FinishLatentTask. The base, which succeeds,
    // is out of line, as the tick is.
    virtual EBTNodeResult ExecuteTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory);
    // Stops a running task; InProgress means that the abort finishes later, through FinishLatentAbort.
    virtual EBTNodeResult AbortTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) { return EBTNodeResult::Aborted; }
    // Every frame while the task runs (bNotifyTick). The empty base is out of line, so that the tree's update calls
    // the task's tick without first testing for it.
    virtual void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds);
    // Once the task has finished, with its result (bNotifyTaskFinished).
    virtual void OnTaskFinished(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, EBTNodeResult TaskResult) {}

    // Ends a task that answered InProgress. Inline (below): the task's arguments go on to the tree as they are.
    void FinishLatentTask(UBehaviorTreeComponent& OwnerComp, EBTNodeResult TaskResult) const;
    // Ends an abort that answered InProgress: the task finishes Aborted.
    void FinishLatentAbort(UBehaviorTreeComponent& OwnerComp) const;

    bool bNotifyTick = false;
    bool bNotifyTaskFinished = false;
    // Set by a task whose whole tick counts the float at the start of its memory down by the update's time and
    // finishes the task Succeeded once it is at or below zero: a running tree counts it down itself, without calling
    // TickTask (driven one by one, the task ticks as any other).
    bool bTickCountsDown = false;
};

// A task that reads or writes one blackboard key.
class UBTTask_BlackboardBase : public UBTTaskNode
{
    QS_CLASS(UBTTask_BlackboardBase, UBTTaskNode)
public:
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    FName GetSelectedBlackboardKey() const { return BlackboardKey.SelectedKeyName; }
    FBlackboardKeySelector BlackboardKey;
};

// A node attached to a branch (decorators, services): told when the branch becomes and ceases to be relevant,
// and ticked while it is, every frame or, with bTickIntervals, when the time it asked for has passed.
class UBTAuxiliaryNode : public UBTNode
{
    QS_CLASS(UBTAuxiliaryNode, UBTNode)
public:
    virtual void OnBecomeRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) {}
    virtual void OnCeaseRelevant(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) {}
    // Out of line, as the task's tick.
    virtual void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds);
    // With bTickIntervals: the next tick comes once Seconds have passed (0: the next frame).
    void SetNextTickTime(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float Seconds) const;

    bool bNotifyBecomeRelevant = false;
    bool bNotifyCeaseRelevant = false;
    bool bNotifyTick = false;
    bool bTickIntervals = false;
};

class UBTDecorator : public UBTAuxiliaryNode
{
    QS_CLASS(UBTDecorator, UBTAuxiliaryNode)
public:
    // Whether the guarded branch may run; the base lets it run.
    virtual bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const { return true; }
    // The raw condition, turned round with bInverseCondition.
    bool EvaluateCondition(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const
    {
        return CalculateRawConditionValue(OwnerComp, NodeMemory) != bInverseCondition;
    }
    // When the guarded branch is entered (bNotifyActivation) and left (bNotifyDeactivation).
    virtual void OnNodeActivation(FBehaviorTreeSearchData& SearchData) {}
    virtual void OnNodeDeactivation(FBehaviorTreeSearchData& SearchData, EBTNodeResult NodeResult) {}
    // When the branch has finished (bNotifyProcessed).
    virtual void OnNodeProcessed(FBehaviorTreeSearchData& SearchData, EBTNodeResult& NodeResult) {}
    // Asks the tree to search again because this decorator's result changed (only with an abort mode).
    void ConditionalFlowAbort(UBehaviorTreeComponent& OwnerComp) const;

    EBTFlowAbortMode FlowAbortMode = EBTFlowAbortMode::None;
    bool bInverseCondition = false;

    bool bNotifyActivation = false;
    bool bNotifyDeactivation = false;
    bool bNotifyProcessed = false;
};

// A decorator whose condition reads one blackboard key. With an abort mode, a running tree watches the key while
// the decorator is relevant and searches again when its value changes.
class UBTDecorator_BlackboardBase : public UBTDecorator
{
    QS_CLASS(UBTDecorator_BlackboardBase, UBTDecorator)
public:
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    FName GetSelectedBlackboardKey() const { return BlackboardKey.SelectedKeyName; }
    FBlackboardKeySelector BlackboardKey;
};

QS_ENUM(EBasicKeyOperation, uint8, Set, NotSet)

// Passes when the key holds a value (Set) or holds none (NotSet); a bool key counts as set when true, a number
// when not zero, an object when it lives.
class UBTDecorator_Blackboard : public UBTDecorator_BlackboardBase
{
    QS_CLASS(UBTDecorator_Blackboard, UBTDecorator_BlackboardBase)
public:
    bool CalculateRawConditionValue(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const override;
    EBasicKeyOperation OperationType = EBasicKeyOperation::Set;
};

// A node attached to a branch that works while the branch runs: ticked every Interval seconds, give or take a
// random RandomDeviation.
class UBTService : public UBTAuxiliaryNode
{
    QS_CLASS(UBTService, UBTAuxiliaryNode)
public:
    UBTService()
    {
        bNotifyTick = true;
        bTickIntervals = true;
    }
    // Schedules the next tick; derived services call it first. Inline (below), so that their call of it costs no
    // call.
    void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override;

    float Interval = 0.5f;
    float RandomDeviation = 0.1f;

private:
    [[gnu::noinline]] void ScheduleWithDeviation(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory) const;
};

class UBTService_BlackboardBase : public UBTService
{
    QS_CLASS(UBTService_BlackboardBase, UBTService)
public:
    void InitializeFromAsset(UBehaviorTree& Asset) override;
    FName GetSelectedBlackboardKey() const { return BlackboardKey.SelectedKeyName; }
    FBlackboardKeySelector BlackboardKey;
};

// The scheduling that every tick of a node with intervals makes and the latent finishes are inline, and need the
// component whole (its header names the nodes only).
#include "AI/BehaviorTreeComponent.h"

inline void UBTTaskNode::FinishLatentTask(UBehaviorTreeComponent& OwnerComp, EBTNodeResult TaskResult) const
{
    UBehaviorTreeComponent::FinishTask(*this, OwnerComp, TaskResult);
}

inline void UBTTaskNode::FinishLatentAbort(UBehaviorTreeComponent& OwnerComp) const { UBehaviorTreeComponent::FinishTask(*this, OwnerComp, EBTNodeResult::Aborted); }

inline void UBTAuxiliaryNode::SetNextTickTime(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float Seconds) const
{
    OwnerComp.SetNextTickTime(*this, NodeMemory, Seconds);
}

inline void UBTService::TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float)
{
    if (RandomDeviation > 0.0f) [[unlikely]]
    {
        ScheduleWithDeviation(OwnerComp, NodeMemory);
        return;
    }
    // Not below 0 (a NaN counts as 0); the clamp is the branch not taken.
    float Seconds = Interval;
    if (!(Seconds > 0.0f)) [[unlikely]]
    {
        Seconds = 0.0f;
    }
    SetNextTickTime(OwnerComp, NodeMemory, Seconds);
}
