#pragma once
// The component that runs a behaviour tree for its owner, an AI controller.
//
// The run: StartTree lays out one block of memory for every node of the asset and searches from the root at the
// next update. A search enters a composite's children in the order the composite picks, each only when all its
// decorators pass; entering a branch makes its decorators and services relevant, leaving it makes them cease, the
// last made relevant first. The task reached executes: a result other than InProgress goes back to its composite
// at once; InProgress makes it the active task until FinishLatentTask. When the root's branch is done the tree
// starts again from the root at the next update. Each update: the searches asked for since the last one (a
// latent finish, a decorator's re-search), the relevant services and decorators that tick, the active task's
// tick, and once more what the ticks asked for.
//
// Re-searches: a decorator's ConditionalFlowAbort (and, for blackboard decorators with an abort mode, every change
// of their key) is weighed at the next update: Self and Both abort the decorator's own branch when it runs and
// fails now; LowerPriority and Both abort the running branch of lower priority under the same composite when the
// decorator's branch would now be entered. Aborting asks the active task to stop: Aborted ends it at once,
// InProgress leaves the tree switching tasks (IsAbortPending) until FinishLatentAbort, the task still ticking.
//
// Subtrees: a task that enters a subtree from inside its execution in the run (run-behaviour tasks) leaves the
// search going on into the subtree's root, whose decorators guard the entry and whose services run with the task's
// branch; the task stays running until the subtree's root is done and then finishes with its result, or ends
// Aborted when the branch is left. A subtree's nodes get one block of memory per asset the first time it is entered,
// kept (and not initialised again) for later entries until the tree stops. A subtree that runs already in the same
// tree is refused (the task fails) with a log line.
//
// Nodes can also be driven one by one without a tree (ExecuteTask, AbortTask, BecomeRelevant...): their memory is
// then made on first use. Game thread only.
#include "AI/BrainComponent.h"
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

class AAIController;
class UBehaviorTree;
class UBlackboardComponent;
class UBTAuxiliaryNode;
class UBTCompositeNode;
class UBTDecorator;
class UBTNode;
class UBTTaskNode;
enum class EBTNodeResult : uint8;

// What the behaviour-tree component's update between searches reads, in one line of its own: the flags, the ticking
// task and its memory, and the clock of the relevant nodes with the first time one of them waits for (the nodes
// are read only once that time has come); and what a change of task writes of the first tasks, their memory and run
// states. A part of the component, apart so that its layout can be checked; what a
// change of task reads follows it.
struct alignas(64) FBehaviorTreeUpdateLine
{
    // The time a node with intervals waits for, and the time gathered since its last tick (a node driven one by
    // one; the run keeps its nodes' times on its clock).
    struct FTickState
    {
        float NextTickRemaining = 0.0f;
        float AccumulatedDelta = 0.0f;
    };
    // A node made relevant by the run: what the update reads of it, its times on TickClock (the next one as
    // ListedTickTime keeps it).
    struct FRelevantNode
    {
        UBTAuxiliaryNode* Node = nullptr;
        uint8* Memory = nullptr;
        double NextTickTime = 0.0;
        double LastTickTime = 0.0;
    };
    struct FUpdateFlags
    {
        bool bTreeActive = false;
        // The brain is paused: kept with the flags, so that the update reads no line of the bases.
        bool bLogicPaused = false;
        bool bSearchFromRootPending = false;
        // A continuation, an abort request or a restart may wait: set with each, worked out again after processing.
        bool bExecutionPending = false;
        // The root's branch finished in this update: the next search from the root waits for the next update.
        // Cleared as the update ends (only an update reads it).
        bool bRootFinishedThisUpdate = false;
        // RetiredTreeMemory holds blocks to let go of at the end of the update.
        bool bMemoryRetired = false;
        // Inside an update's slow paths (the steady update marks itself with bInSteadyTick).
        bool bUpdating = false;
        bool bSearching = false;
    };

    FUpdateFlags Flags;
    // The memory of the root tree's first small tasks and composites, laid out here while it lasts, so that the
    // update reads the running task's memory, and a change of task its composite's, with this line. Aligned for a
    // task's counters and pointers, which would otherwise not fit after a composite's byte and a float.
    alignas(8) uint8 NodeRoom[16];
    static constexpr uint16 NoEntry = 0xFFFF;
    // The relevant nodes: the first InlineRelevant inside the component (RelevantInline), the others in
    // RelevantOverflow.
    static constexpr uint32 InlineRelevant = 4;
    uint16 RelevantCount = 0;
    // A node of the run may be inside its call from the steady update (the task's tick, a relevant node's, the work
    // they asked for): a byte of its own, set only around those calls, so that the steady update writes no word of
    // the flags it tests after the ticks, and a countdown writes nothing but its time.
    bool bInSteadyTick = false;
    // Whether a task runs, and the result it last finished with (when it has one).
    struct FTaskRunState
    {
        bool bRunning : 1 = false;
        bool bHasResult : 1 = false;
        // An EBTNodeResult, whose four values fit.
        uint8 LastResult : 2 = 0;
        // Named, so that a state is written as a whole byte.
        uint8 Unused : 4 = 0;
    };
    // The run states of the root tree's first tasks while it lasts (an instance's RunSlot says which), so that a
    // change of task reads and writes no line of the tasks' instances.
    static constexpr uint8 RunRoomSlots = 3;
    FTaskRunState RunRoom[RunRoomSlots] = {};
    // The active task when it ticks (its bNotifyTick as it starts), else null: set and cleared with the active task
    // (every finish of it clears both), so that the update reads neither the task's flags nor its instance.
    UBTTaskNode* TickingTask = nullptr;
    // The active task's memory when it ticks, set and cleared with it; with TickingTask null, the task's tick is
    // the countdown of the float at its start (bTickCountsDown), which the update runs itself. Read only while the
    // task ticks (stopping clears the task before the memory goes).
    uint8* ActiveTaskMemory = nullptr;
    // Seconds of the updates that ticked the relevant nodes (a paused update gives none), since the component was
    // made: the clock of the nodes' times, in double so that it keeps a frame's precision over any session.
    double TickClock = 0.0;
    // No relevant node ticks before this time on TickClock (minus infinity while one ticks at every update): a
    // bound kept low as nodes are listed and ask for times, and set exactly by the update that visits them.
    double NextRelevantTick = std::numeric_limits<double>::infinity();
};
static_assert(std::is_standard_layout_v<FBehaviorTreeUpdateLine>);
static_assert(sizeof(FBehaviorTreeUpdateLine::FTaskRunState) == 1);
static_assert(sizeof(FBehaviorTreeUpdateLine) == 64, "the update's steady reads fill one line");

class UBehaviorTreeComponent : public UBrainComponent, private FBehaviorTreeUpdateLine
{
    QS_CLASS(UBehaviorTreeComponent, UBrainComponent)
public:
    UBehaviorTreeComponent();
    ~UBehaviorTreeComponent() override;

    // Runs Asset as this component's root tree, stopping the tree that ran; its first search comes at the next
    // update. An asset without a root node only records the asset (the nodes may then be driven one by one).
    void StartTree(UBehaviorTree& Asset);
    // Aborts the active task (one that answers InProgress is ended Aborted all the same), makes every relevant node
    // cease, the last first, and cleans up and lets go of the tree's memory. The asset stays for StartLogic.
    void StopTree();
    // Whether a tree asset with a root node runs (paused or not).
    bool IsTreeRunning() const { return Flags.bTreeActive; }
    // The task the tree runs (also while its abort is pending); null between tasks or without a run.
    const UBTTaskNode* GetActiveTask() const { return ActiveTask; }
    // The active task was asked to abort and has not finished yet: the tree is switching away from it.
    bool IsAbortPending() const { return Change.bAbortPending; }
    // The memory of a node of the running tree; null for a node not in it or one without memory.
    uint8* GetTreeNodeMemory(const UBTNode& Node) const;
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

    // Starting runs the asset given last (StartTree) again when it does not run; stopping stops the tree and
    // aborts the tasks driven one by one.
    void StartLogic() override;
    void StopLogic(const std::string& Reason) override;
    // A running tree aborts its active task and searches from the root at its next update, its memory kept;
    // otherwise the brain's stop and start.
    void RestartLogic() override;
    void PauseLogic(const std::string& Reason) override;
    void ResumeLogic(const std::string& Reason) override;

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
    // Called by a task that runs Subtree until it finishes: inside the running tree's search the search goes on into
    // it (see above); a task driven one by one only records it.
    void EnterSubtree(const UBTTaskNode& Task, UBehaviorTree& Subtree);

    // Called through the nodes.
    void SetNextTickTime(const UBTAuxiliaryNode& Node, const uint8* NodeMemory, float Seconds)
    {
        // Most often asked by the node the update ticks.
        if (FRelevantNode* Entry = TickingSlot; Entry->Node == &Node) [[likely]]
        {
            Entry->NextTickTime = TickClock + Seconds;
            NextRelevantTick = std::min(NextRelevantTick, Entry->NextTickTime);
            return;
        }
        SetNextTickTimeOfOther(Node, Seconds);
    }
    void RequestExecution(const UBTDecorator& RequestedBy);
    void OnTaskFinished(const UBTTaskNode& Task, EBTNodeResult Result);
    // The same with the arguments in the order a task's latent finish has them, so that it passes them on untouched.
    static void FinishTask(const UBTTaskNode& Task, UBehaviorTreeComponent& OwnerComp, EBTNodeResult Result);
    // Every re-search asked for since creation, oldest first.
    const std::vector<const UBTDecorator*>& GetExecutionRequests() const { return ExecutionRequests; }

private:
    // The run's flags, not the object's.
    using FBehaviorTreeUpdateLine::Flags;

    struct FNodeInstance
    {
        const UBTNode* Node = nullptr;
        // The same node by kind; the other is null.
        const UBTAuxiliaryNode* Auxiliary = nullptr;
        const UBTTaskNode* Task = nullptr;
        // Whether the node still exists when the component goes (the two may go in one collection).
        TWeakObjectPtr<UBTNode> Alive;
        // In the tree's block for a node of the running tree, else in OwnedMemory.
        uint8* Memory = nullptr;
        std::unique_ptr<uint8[]> OwnedMemory;
        bool bInTree = false;
        bool bRelevant = false;
        // In the run's relevant list, which then holds the node's tick state.
        bool bListed = false;
        // Made in a tree's block, with the node's memory after it; otherwise owned by the component.
        bool bPlaced = false;
        // A task's run state: its own, or RunRoom[RunSlot] (NoRunSlot: its own).
        static constexpr uint8 NoRunSlot = 0xFF;
        uint8 RunSlot = NoRunSlot;
        FTaskRunState OwnRun;
        FTickState TickState;
    };
    // The state of a task that finished with Result, made as one byte (a result is one of four values).
    static FTaskRunState FinishedRun(EBTNodeResult Result)
    {
        // Folded by the compiler (a bit-field cannot be cast in a constant expression).
        const uint8 HasResult = std::bit_cast<uint8>(FTaskRunState{.bHasResult = true});
        const int32 ResultShift = std::countr_zero(std::bit_cast<uint8>(FTaskRunState{.LastResult = 1}));
        return std::bit_cast<FTaskRunState>(uint8(HasResult | uint32(Result) << ResultShift));
    }
    FTaskRunState& RunOf(FNodeInstance& Instance) { return Instance.RunSlot < RunRoomSlots ? RunRoom[Instance.RunSlot] : Instance.OwnRun; }
    const FTaskRunState& RunOf(const FNodeInstance& Instance) const { return Instance.RunSlot < RunRoomSlots ? RunRoom[Instance.RunSlot] : Instance.OwnRun; }
    FNodeInstance& FindOrAdd(const UBTNode& Node);
    // A task about to be executed: its instance, and what executing it reads of the instance (from a frame's room
    // child, without reading the instance).
    struct FTaskEntry
    {
        UBTTaskNode* Task = nullptr;
        uint8* Memory = nullptr;
        FNodeInstance* Instance = nullptr;
        uint8 RunSlot = FNodeInstance::NoRunSlot;
    };
    static FTaskEntry EntryOf(FNodeInstance& Instance) { return {const_cast<UBTTaskNode*>(Instance.Task), Instance.Memory, &Instance, Instance.RunSlot}; }
    FTaskRunState& RunAt(const FTaskEntry& Entry) { return Entry.RunSlot < RunRoomSlots ? RunRoom[Entry.RunSlot] : Entry.Instance->OwnRun; }
    // ExecuteTask with the task's instance at hand.
    EBTNodeResult ExecuteTask(const FTaskEntry& Entry);
    FNodeInstance& AddInstance(const UBTNode& Node);
    void InitializeInstance(FNodeInstance& Instance, const UBTNode& Node);
    static void DestroyInstance(FNodeInstance* Instance);
    // Every running task, or (bKeepTreeTasks) those the tree does not run.
    void AbortRunningTasks(bool bKeepTreeTasks);
    FNodeInstance* Find(const UBTNode& Node);
    const FNodeInstance* Find(const UBTNode& Node) const;
    // A node that is not at its index in the root tree's instances: in a subtree's, or driven one by one.
    const FNodeInstance* FindOutsideRootTree(const UBTNode& Node) const;
    // Ticks a node driven one by one unless it waits for the time it asked for: whether it ticked.
    bool TickAuxiliary(UBTAuxiliaryNode& Node, uint8* NodeMemory, FTickState& State, float DeltaSeconds);

    // --- the run ---
    // A composite the run is inside, and the child it runs (INDEX_NONE while it picks).
    struct alignas(64) FFrame
    {
        const UBTCompositeNode* Composite = nullptr;
        // The composite's memory, read by every step from the frame's own line.
        uint8* Memory = nullptr;
        // Child indices stay far below 32768, as in a continuation.
        int16 ChildIndex = INDEX_NONE;
        // No child has guards or services: entering or leaving one tells nobody (assets do not change in a run).
        bool bPlainChildren = false;
        // The quiet steps the composite takes as the frame was entered or placed again, so that a change of task
        // reads no answer of the asset: the first child at the frame's start, and the next after each known child
        // that succeeded. A known child entered freely from the room (below), EndsRootBranch (in the root's frame:
        // the root's branch is done, leaving its child quietly) or NoPreparedStep (any other step: the asset's
        // answer is read).
        static constexpr uint8 EndsRootBranch = 0xFE;
        static constexpr uint8 NoPreparedStep = 0xFF;
        uint8 FirstStep = NoPreparedStep;
        // A known child task whose memory lies in NodeRoom (or that has none) and whose run state is in RunRoom: a
        // change of task enters it from this line and the update's, without reading its instance.
        struct FRoomChild
        {
            // NoRunSlot: the child is not entered from the room.
            uint8 RunSlot = FNodeInstance::NoRunSlot;
            // Into NodeRoom; NoMemory for a task without memory.
            static constexpr uint8 NoMemory = 0xFF;
            uint8 MemoryOffset = NoMemory;
        };
        static constexpr uint32 KnownChildren = 4;
        FRoomChild RoomChildren[KnownChildren] = {};
        uint8 StepAfterSuccess[KnownChildren] = {NoPreparedStep, NoPreparedStep, NoPreparedStep, NoPreparedStep};
        // The instances of the composite's first children as the frame was entered or placed again (null past them,
        // or for a child without one then), so that a change of task finds the next one in the same line.
        FNodeInstance* Children[KnownChildren] = {};
    };
    static_assert(sizeof(FFrame) == 64, "a frame fills one line");
    void PushFrame(const UBTCompositeNode& Composite);
    // Fills the frame's known children from their instances as they are placed now, and its prepared steps.
    void KnowChildren(FFrame& Frame);
    // A node made relevant by the run, at the depth of the frame whose child branch it belongs to (-1: the root's):
    // what the update reads of it (FRelevantNode, inside the component) and the rest (FActiveAuxiliary), side by
    // side in two lists of one order. The node is its instance's (instances go only when the tree stops, after
    // every node has ceased).
    struct FActiveAuxiliary
    {
        FNodeInstance* Instance = nullptr;
        int32 Depth = 0;
        FDelegateHandle Observer;
        FName ObservedKey;
    };
    FRelevantNode& RelevantAt(uint32 Index) { return Index < InlineRelevant ? RelevantInline[Index] : RelevantOverflow[Index - InlineRelevant]; }
    FRelevantNode* FindRelevant(const UBTAuxiliaryNode& Node);
    // The node's index in the relevant list; NoEntry when not listed.
    uint32 FindRelevantIndex(const UBTAuxiliaryNode& Node);
    // SetNextTickTime for a node that is not ticking now.
    void SetNextTickTimeOfOther(const UBTAuxiliaryNode& Node, float Seconds);
    // Ticks the listed node at Index, whose time has come (Index NoEntry: not known).
    void TickDueRelevant(FRelevantNode& Entry, float DeltaSeconds, uint32 Index);
    // The visit of the listed node at VisitedRelevant - 1, from the second on.
    bool VisitNextRelevant();
    // Ticks the listed nodes whose time has come, and sets NextRelevantTick from them all. Inside the update, whose
    // frame keeps the component already: the visit keeps nothing else across its calls.
    [[gnu::always_inline]] void TickRelevantNodes(float DeltaSeconds);
    // A listed node's next tick time as its entry keeps it, so that the entry's time alone says when it ticks:
    // Time for a node with intervals, minus infinity for one that ticks at every update, infinity for one that never
    // ticks.
    static double ListedTickTime(const UBTAuxiliaryNode& Node, double Time);
    void AddRelevant(FRelevantNode Entry, const FTickState& State);
    // Entry's node ticks at the next update, with the time from this one.
    void RestartRelevantClock(FRelevantNode& Entry);
    // Where a search goes on: in the frame at Depth, after LastChild finished with LastResult, or entering
    // ForcedChild first.
    struct FContinuation
    {
        int32 Depth = 0;
        int32 LastChild = INDEX_NONE;
        EBTNodeResult LastResult{};
        int32 ForcedChild = INDEX_NONE;
    };
    // The continuation that waits, packed in one word (0: none), so that a task's finish writes it with one store
    // and the next round reads that store back whole. Depths and child indices stay far below 32768.
    static constexpr uint64 PackContinuation(const FContinuation& From)
    {
        return uint64(uint16(From.Depth)) | uint64(uint16(From.LastChild)) << 16 | uint64(uint16(From.ForcedChild)) << 32
               | uint64(From.LastResult) << 48 | uint64(1) << 56;
    }
    static constexpr FContinuation UnpackContinuation(uint64 Word)
    {
        return {int16(uint16(Word)), int16(uint16(Word >> 16)), EBTNodeResult(uint8(Word >> 48)), int16(uint16(Word >> 32))};
    }
    // The continuation after the active task in the last frame, which is where it stays until the continuation is
    // taken (frames change only in the searches that take it first): the finish writes only the result.
    static constexpr uint64 AfterActiveTaskBit = uint64(1) << 57;
    static constexpr uint64 PackAfterActiveTask(EBTNodeResult Result) { return uint64(Result) << 48 | uint64(1) << 56 | AfterActiveTaskBit; }
    FContinuation ContinuationOf(uint64 Word) const
    {
        if (Word & AfterActiveTaskBit)
        {
            return {int32(Frames.size()) - 1, Frames.back().ChildIndex, EBTNodeResult(uint8(Word >> 48)), INDEX_NONE};
        }
        return UnpackContinuation(Word);
    }
    // A fresh block for the asset's nodes, each node's part initialised after the instance made for it (a node with
    // an instance already keeps it); OutInstances gets their instances by execution index. With bUseNodeRoom the
    // first tasks and composites whose memory fits have it in NodeRoom instead.
    std::unique_ptr<uint8[]> LayOutTreeMemory(UBehaviorTree& Asset, std::vector<FNodeInstance*>& OutInstances, bool bUseNodeRoom);
    void ReleaseTreeMemory();
    void RetireTreeMemory();
    // A node of the running tree may be inside its own call: memory it holds (its block, the task room) must stay.
    bool MemoryMayBeInUse() const { return Flags.bSearching || Flags.bUpdating || bInSteadyTick; }
    void UpdateTree(float DeltaSeconds);
    void ProcessPendingExecution();
    // ProcessPendingExecution in a running tree outside a search.
    void ProcessWaitingWork();
    // Whether work still waits afterwards; FirstRound: the rounds already taken in this processing.
    [[gnu::noinline]] bool ProcessPendingRounds(int32 FirstRound);
    void Search(FContinuation From);
    // The search from the frame at Depth, after LastChild finished with LastResult or entering Forced first, once
    // the branch below has been left.
    void SearchOn(int32 Depth, int32 LastChild, EBTNodeResult LastResult, int32 Forced);
    // What the search does after entering a task: nothing more (the task runs, or the run is over), go on after it
    // with its result, or go on into the subtree it entered.
    enum class ESearchGoesOn : uint8
    {
        No,
        AfterTask,
        IntoSubtree
    };
    // Makes Entry's task, a child of the frame at Depth, the active task and executes it inside the search.
    ESearchGoesOn EnterTask(const FTaskEntry& Entry, int32 Depth, uint32 Generation, EBTNodeResult& OutResult);
    // Task becomes the active task, with its memory and run state.
    void BecomeActive(UBTTaskNode& Task, uint8* Memory, FTaskRunState& Run);
    // The end of ExecuteTask, once the task's own execution answered Result: a task that still runs finishes (Run
    // is read only within the run the task was executed in).
    void AfterExecute(const UBTTaskNode& Task, const FTaskRunState* Run, uint32 Generation, EBTNodeResult Result);
    // The end of EnterTask, once Task executed with Result.
    ESearchGoesOn AfterEntered(UBTTaskNode& Task, int32 Depth, uint32 Generation, EBTNodeResult Result, EBTNodeResult& OutResult);
    // The change of task the run makes most, outside a search with no abort waiting and no subtree: in the last frame, after
    // LastChild finished with LastResult (INDEX_NONE: from the frame's start), to the next child as the asset knows
    // it, a task entered freely, with nothing relevant at the frame's depth and nobody to tell of the leaving; or,
    // after the root's last child, the end of the root's branch. Whether it made the change, as the search would;
    // nothing is done otherwise.
    bool StepWithinFrame(int32 LastChild, EBTNodeResult LastResult);
    // The restart alone of a root whose branch is done, into a first child entered freely, with the rounds after it
    // when the child asked for work; whether it made it. Nothing is done otherwise.
    bool RestartIdleRoot();
    // What waits after a step the processing took as its round FirstRound.
    void SettleAfterStep(int32 FirstRound);
    // What the step after LastChild in the last frame, at Depth, goes to as the asset knows it, when nothing stands
    // in its way: nothing relevant at the depth, no child override, nobody to tell of the leaving. Null otherwise.
    // (The entry's type is the composite's, which only the run's source sees.)
    auto QuietStep(const FFrame& Frame, int32 Depth, int32 LastChild, EBTNodeResult LastResult) const;
    // The step's entering of the last frame's child Next, at Depth, inside the frame of the change that takes it:
    // refused (its instance is unknown), or the task runs on having asked for nothing but work (bExecutionPending,
    // which nothing else then raised), or it executed otherwise (finished at once, entered a subtree, changed the run).
    enum class EFreeEntry : uint8
    {
        Refused,
        RunsOn,
        Executed
    };
    EFreeEntry EnterFreeChild(FFrame& Frame, int32 Depth, int32 Next);
    // The same for a known child of the room (its run slot valid), which is never refused; and the entering itself.
    EFreeEntry EnterRoomChild(FFrame& Frame, size_t Next);
    EFreeEntry ExecuteFreeChild(FFrame& Frame, int32 Next, UBTTaskNode& Task, uint8* Memory, FTaskRunState& Run);
    // The step the last frame, at Depth, prepared after its running child succeeded, when nothing stands in its way
    // now (nothing relevant at the depth, no child override); FFrame::NoPreparedStep otherwise.
    uint8 PreparedStepAfterSuccess(const FFrame& Frame, int32 Depth) const;
    // SettleAfterStep after a step that entered a task (Entered, not Refused).
    void SettleAfterEntry(EFreeEntry Entered, int32 FirstRound);
    // The entering's end when the task finished at once, entered a subtree, asked for work or ended the run.
    [[gnu::noinline]] void FreeChildExecuted(UBTTaskNode& Task, uint32 Generation, EBTNodeResult Result);
    // Whether leaving the branch below From's frame tells nobody anything, and the leaving itself.
    bool LeavesQuietly(const FContinuation& From) const;
    void LeaveBranch(const FContinuation& From, EBTNodeResult& LastResult);
    // Whether entering the child at Next makes nothing relevant and asks no guard, and the entering otherwise:
    // whether its guards let it in.
    static bool EntersFreely(const UBTCompositeNode& Composite, int32 Next);
    bool EnterGuardedChild(const UBTCompositeNode& Composite, int32 Next, int32 Depth, int32 LastChild);
    // The child at ChildIndex has decorators.
    static bool IsGuarded(const UBTCompositeNode& Parent, int32 ChildIndex);
    bool PassesDecorators(const UBTNode& Node);
    bool PassesEveryDecorator(const UBTNode& Node);
    // The child branch ended: its decorators may change the result (bNotifyProcessed), then hear of it
    // (bNotifyDeactivation).
    void NotifyChildDone(const UBTCompositeNode& Parent, int32 ChildIndex, EBTNodeResult& Result);
    void NotifyChildDecorators(const UBTCompositeNode& Parent, int32 ChildIndex, EBTNodeResult& Result);
    void ActivateAuxiliary(UBTAuxiliaryNode& Node, int32 Depth);
    // Makes the nodes of depth Depth and deeper cease, the last made relevant first.
    void DeactivateFrom(int32 Depth);
    void DeactivateLast();
    void HandleAbortRequest(const UBTDecorator& Decorator);
    // Aborts the branch below the frame at Depth and goes on with From once the active task has let go.
    void AbortBranchAndContinue(const FContinuation& From);
    // Enters the subtree that Task (just executed at the frame of ParentDepth) asked for: false when it cannot run.
    bool EnterSubtreeInRun(const UBTTaskNode& Task, int32 ParentDepth);
    // The tasks of the subtrees whose root frame lies deeper than Depth finish with Result, innermost first.
    void FinishSubtreesBelow(int32 Depth, EBTNodeResult Result);
    void FinishEnteredSubtreesBelow(int32 Depth, EBTNodeResult Result);
    // The root tree or a subtree the run has entered.
    bool IsTreeInRun(const UBehaviorTree* Tree) const;

    // The flags as one word, so that an update with nothing pending tests them once before its ticks and once after.
    uint64 FlagWord() const { return std::bit_cast<uint64>(Flags); }
    void SetFlagWord(uint64 Word) { std::memcpy(static_cast<void*>(&Flags), &Word, sizeof(Flags)); }
    // Raises bExecutionPending with a store of the whole word, which the word test after the ticks then reads whole.
    void MarkExecutionPending()
    {
        FUpdateFlags Pending;
        Pending.bExecutionPending = true;
        SetFlagWord(FlagWord() | std::bit_cast<uint64>(Pending));
    }
    // A running tree with nothing pending, outside its update's slow paths.
    static constexpr uint64 RunningWord()
    {
        FUpdateFlags Running;
        Running.bTreeActive = true;
        return std::bit_cast<uint64>(Running);
    }
    // The same with work waiting and nothing else, as the update's slow path most often finds it (the restart after
    // the root's branch, a continuation); and inside that update once nothing waits any more.
    static constexpr uint64 WaitingWord()
    {
        FUpdateFlags Waiting;
        Waiting.bTreeActive = true;
        Waiting.bExecutionPending = true;
        return std::bit_cast<uint64>(Waiting);
    }
    static constexpr uint64 SettledUpdateWord()
    {
        FUpdateFlags Settled;
        Settled.bTreeActive = true;
        Settled.bUpdating = true;
        return std::bit_cast<uint64>(Settled);
    }
    // A running tree with nothing pending, outside a search (inside its update's slow paths or not).
    bool IsSettled() const
    {
        FUpdateFlags Updating;
        Updating.bUpdating = true;
        return (FlagWord() | std::bit_cast<uint64>(Updating)) == SettledUpdateWord();
    }
    // The update's slow paths: anything pending or paused before the ticks, and what the ticks left after them.
    // Out of line, so that the steady update keeps its short frame.
    [[gnu::noinline]] void UpdateWithPendingWork(float DeltaSeconds);
    // Most often the ticks finished the root's last child: the end of its branch, taken without a frame; anything
    // else goes to FinishUpdateInFull.
    [[gnu::noinline, gnu::hot]] void FinishUpdate();
    [[gnu::noinline]] void FinishUpdateInFull();
    void TickRelevantAndActive(float DeltaSeconds);
    // The countdown of the active task is over: its finish, and most often the change of task after it, in one call
    // (as OnTaskFinished and the end of the update would make them).
    [[gnu::noinline, gnu::hot]] void FinishCountdown();
    // The same when the frame prepared no step into the room, or the step must wait.
    [[gnu::noinline]] void FinishCountdownInFull();
    // The countdown's finish steps on at once: settled, with no abort, subtree or restart waiting and nobody to tell.
    bool StepsAtCountdown() const;
    // OnTaskFinished for a task other than the active one, or one whose finish someone hears of.
    [[gnu::noinline]] void FinishTaskWithNotifications(const UBTTaskNode& Task, EBTNodeResult Result);
    [[gnu::noinline]] static void FinishTaskInFull(const UBTTaskNode& Task, UBehaviorTreeComponent& OwnerComp, EBTNodeResult Result);
    void ContinueAfterActiveTask(EBTNodeResult Result);
    // The same in a settled tree, where no other continuation waits.
    void ContinueAfterSettledTask(EBTNodeResult Result);
    void ClearActiveTask()
    {
        ActiveTask = nullptr;
        TickingTask = nullptr;
        ActiveTaskMemory = nullptr;
    }

    // What a change of task reads besides the update's line, side by side in the lines after it.
    // The task the tree runs, and its run state (its instance's or in RunRoom), set with it.
    const UBTTaskNode* ActiveTask = nullptr;
    FTaskRunState* ActiveRun = nullptr;
    // What a change of task tests before it steps on: a restart or an abort waits, subtrees run, decorators asked
    // for aborts (PendingAbortRequests holds them). One word, so that a change finds them all clear with one load.
    struct FChangeFlags
    {
        bool bRestartPending = false;
        bool bAbortPending = false;
        // ActiveSubtrees holds any.
        bool bSubtreesRun = false;
        bool bAbortRequested = false;
    };
    FChangeFlags Change;
    uint32 ChangeWord() const { return std::bit_cast<uint32>(Change); }
    static constexpr uint32 ChangeWordOf(FChangeFlags Flags) { return std::bit_cast<uint32>(Flags); }
    // What the active task did inside its own execution in the search: the result it finished with (NoFinish:
    // none) and whether it asked for a subtree. One word, so that a change of task clears it with one store and
    // finds it untouched with one load.
    struct FDuringExecute
    {
        static constexpr uint8 NoFinish = 0xFF;
        uint8 Finished = NoFinish;
        bool bEnteringSubtree = false;
    };
    FDuringExecute DuringExecute;
    bool NothingDuringExecute() const { return std::bit_cast<uint16>(DuringExecute) == std::bit_cast<uint16>(FDuringExecute()); }
    // Changes with every start and stop: a search that outlived its run ends.
    uint32 RunGeneration = 0;
    // The depth of the node made relevant last (ActiveAuxiliary's back; below every depth without one): kept with
    // what a change of task reads, so that the change reads no list of the nodes.
    static constexpr int32 NoAuxiliaryDepth = std::numeric_limits<int32>::min();
    int32 LastAuxiliaryDepth = NoAuxiliaryDepth;
    uint64 PendingContinuation = 0;
    std::vector<FFrame> Frames;
    // The root tree's instances by execution index while it runs, so that the run finds its nodes without the map.
    std::vector<FNodeInstance*> TreeInstances;
    std::vector<FActiveAuxiliary> ActiveAuxiliary;
    struct FActiveSubtree
    {
        const UBTTaskNode* Task = nullptr;
        TWeakObjectPtr<UBehaviorTree> Tree;
        // The frame of the subtree's root in the run; INDEX_NONE for a task driven one by one.
        int32 RootDepth = INDEX_NONE;
    };
    // Innermost last.
    std::vector<FActiveSubtree> ActiveSubtrees;

    // While the update visits the relevant nodes: the entry of the node whose interval tick ran last, which then asks
    // for its next time (NoTicking, whose node is null, when none; checked against the node, and let go when the
    // entry leaves the list or moves), how many it has reached, and the update's time (NoEntry: not visiting). Just
    // before the first relevant node, so that a visit of it reads and writes one line.
    static inline FRelevantNode NoTicking;
    FRelevantNode* TickingSlot = &NoTicking;
    uint32 VisitedRelevant = NoEntry;
    float VisitDelta = 0.0f;
    FRelevantNode RelevantInline[InlineRelevant];
    std::vector<const UBTDecorator*> PendingAbortRequests;
    uint32 OverflowCapacity = 0;
    std::unique_ptr<FRelevantNode[]> RelevantOverflow;
    std::vector<std::unique_ptr<uint8[]>> RetiredTreeMemory;

    // Every instance, in the order made.
    std::vector<FNodeInstance*> Instances;
    std::unordered_map<const UBTNode*, FNodeInstance*> InstanceByNode;
    std::unique_ptr<uint8[]> TreeMemory;
    TWeakObjectPtr<UBehaviorTree> RunningTree;
    std::vector<const UBTDecorator*> ExecutionRequests;
    std::map<FGameplayTag, TWeakObjectPtr<UBehaviorTree>> DynamicSubtrees;
    TWeakObjectPtr<UBehaviorTree> RootTree;
    struct FSubtreeMemory
    {
        const UBehaviorTree* Tree = nullptr;
        std::unique_ptr<uint8[]> Block;
        std::vector<FNodeInstance*> Instances;
    };
    // The blocks of the subtrees the run has entered, kept until the tree stops.
    std::vector<FSubtreeMemory> SubtreeMemory;
    std::vector<float> ScheduledTicks;
    int32 RootSearchCount = 0;
};
