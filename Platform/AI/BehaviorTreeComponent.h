#pragma once
// The component that runs a behaviour tree for its owner, an AI controller. It holds the per-tree memory of the
// auxiliary nodes it has made relevant, ticks them, and records the re-searches that decorators ask for.
#include "AI/BrainComponent.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class AAIController;
class UBehaviorTree;
class UBlackboardComponent;
class UBTAuxiliaryNode;
class UBTDecorator;
class UBTNode;
class UBTTaskNode;
enum class EBTNodeResult : uint8;

class UBehaviorTreeComponent : public UBrainComponent
{
    QS_CLASS(UBehaviorTreeComponent, UBrainComponent)
public:
    UBehaviorTreeComponent();
    ~UBehaviorTreeComponent() override;

    // Runs Asset as this component's root tree.
    void StartTree(UBehaviorTree& Asset);
    UBehaviorTree* GetRootTree() const { return RootTree.Get(); }
    // The tree of the innermost subtree running, else the root tree.
    UBehaviorTree* GetCurrentTree() const;
    // Each update first makes the search from the root that a changed dynamic slot asked for.
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    // The tree wants its next update after Seconds (0: at once). The component updates every frame, so the wishes
    // are only kept, oldest first; a negative time is refused with a log line.
    void ScheduleNextTick(float Seconds);
    const std::vector<float>& GetScheduledTicks() const { return ScheduledTicks; }
    // How many searches from the root the slots' changes have made.
    int32 GetRootSearchCount() const { return RootSearchCount; }

    // Stopping aborts the running tasks first.
    void StopLogic(const std::string& Reason) override;

    // The node's memory in this tree, made and initialised on first use (null for a node without memory). It
    // stays valid until the component goes.
    uint8* GetNodeMemory(const UBTNode& Node);
    // Enters and leaves the branch of Node: the notifications it asked for run with its memory.
    void BecomeRelevant(UBTAuxiliaryNode& Node);
    void CeaseRelevant(UBTAuxiliaryNode& Node);
    bool IsRelevant(const UBTAuxiliaryNode& Node) const;
    // Ticks the relevant nodes that asked for ticks; nodes with intervals only once their time has come.
    void TickAuxiliaryNodes(float DeltaSeconds);

    // Runs Task with its memory: a result other than InProgress finishes it at once, InProgress leaves it running
    // until it finishes latently. A task that is running already is not started again (InProgress).
    EBTNodeResult ExecuteTask(UBTTaskNode& Task);
    // Aborts a running task: Aborted (or any result but InProgress) finishes it Aborted; InProgress leaves it
    // running until FinishLatentAbort. A task that is not running answers Aborted and stays as it is.
    EBTNodeResult AbortTask(UBTTaskNode& Task);
    // Ticks the running tasks that asked for ticks.
    void TickTasks(float DeltaSeconds);
    bool IsTaskRunning(const UBTTaskNode& Task) const;
    // The result the task last finished with; none while it runs or before it first finished.
    std::optional<EBTNodeResult> GetTaskResult(const UBTTaskNode& Task) const;

    // The tree run in the dynamic subtree slot named by Tag; null for an empty slot. Setting a slot while a node of
    // its tag runs makes the tree search again from its root at its next update.
    void SetDynamicSubtree(FGameplayTag Tag, UBehaviorTree* Tree);
    UBehaviorTree* GetDynamicSubtree(FGameplayTag Tag) const;
    // Called by a task that runs Subtree until it finishes.
    void EnterSubtree(const UBTTaskNode& Task, UBehaviorTree& Subtree);

    // Called through the nodes.
    void SetNextTickTime(const UBTAuxiliaryNode& Node, const uint8* NodeMemory, float Seconds);
    void RequestExecution(const UBTDecorator& RequestedBy);
    void OnTaskFinished(const UBTTaskNode& Task, EBTNodeResult Result);
    // Every re-search asked for since creation, oldest first.
    const std::vector<const UBTDecorator*>& GetExecutionRequests() const { return ExecutionRequests; }

private:
    struct FNodeInstance
    {
        const UBTNode* Node = nullptr;
        // The same node by kind; the other is null.
        const UBTAuxiliaryNode* Auxiliary = nullptr;
        const UBTTaskNode* Task = nullptr;
        // Whether the node still exists when the component goes (the two may go in one collection).
        TWeakObjectPtr<UBTNode> Alive;
        std::unique_ptr<uint8[]> Memory;
        bool bRelevant = false;
        bool bRunning = false;
        bool bHasResult = false;
        EBTNodeResult LastResult{};
        float NextTickRemaining = 0.0f;
        float AccumulatedDelta = 0.0f;
    };
    FNodeInstance& FindOrAdd(const UBTNode& Node);
    void AbortRunningTasks();
    FNodeInstance* Find(const UBTNode& Node);
    const FNodeInstance* Find(const UBTNode& Node) const;

    std::vector<std::unique_ptr<FNodeInstance>> Instances;
    std::vector<const UBTDecorator*> ExecutionRequests;
    std::map<FGameplayTag, TWeakObjectPtr<UBehaviorTree>> DynamicSubtrees;
    TWeakObjectPtr<UBehaviorTree> RootTree;
    struct FActiveSubtree
    {
        const UBTTaskNode* Task = nullptr;
        TWeakObjectPtr<UBehaviorTree> Tree;
    };
    // Innermost last.
    std::vector<FActiveSubtree> ActiveSubtrees;
    std::vector<float> ScheduledTicks;
    int32 RootSearchCount = 0;
    bool bSearchFromRootPending = false;
};
