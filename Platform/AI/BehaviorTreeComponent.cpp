#include "AI/BehaviorTreeComponent.h"
#include "AI/BehaviorTree.h"
#include "AI/AIController.h"
#include "AI/BTNode.h"
#include "AI/BTTask_RunBehaviorDynamic.h"
#include "AI/BTTask_Wait.h"
#include "AI/BlackboardComponent.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

#include <cstddef>
#include <functional>
#include <new>
#include <utility>

QS_DECLARE_LOG_CATEGORY(LogBehaviorTreeComponent);
QS_DEFINE_LOG_CATEGORY(LogBehaviorTreeComponent, Log);

QS_IMPLEMENT_CLASS(UBehaviorTreeComponent, "AIModule")

// The lookups the run makes at every step, kept inline: a node of the running root tree sits at its execution index
// (INDEX_NONE wraps past every size).
inline const UBehaviorTreeComponent::FNodeInstance* UBehaviorTreeComponent::Find(const UBTNode& Node) const
{
    const size_t Index = size_t(Node.GetExecutionIndex());
    if (Index < TreeInstances.size() && TreeInstances[Index]->Node == &Node)
    {
        return TreeInstances[Index];
    }
    return FindOutsideRootTree(Node);
}

inline UBehaviorTreeComponent::FNodeInstance* UBehaviorTreeComponent::Find(const UBTNode& Node)
{
    return const_cast<FNodeInstance*>(std::as_const(*this).Find(Node));
}

inline UBehaviorTreeComponent::FNodeInstance& UBehaviorTreeComponent::FindOrAdd(const UBTNode& Node)
{
    FNodeInstance* Existing = Find(Node);
    return Existing ? *Existing : AddInstance(Node);
}

// Most branches have no decorators.
inline bool UBehaviorTreeComponent::PassesDecorators(const UBTNode& Node) { return Node.Decorators.empty() || PassesEveryDecorator(Node); }

inline void UBehaviorTreeComponent::NotifyChildDone(const UBTCompositeNode& Parent, int32 ChildIndex, EBTNodeResult& Result)
{
    if (IsGuarded(Parent, ChildIndex))
    {
        NotifyChildDecorators(Parent, ChildIndex, Result);
    }
}

inline bool UBehaviorTreeComponent::IsGuarded(const UBTCompositeNode& Parent, int32 ChildIndex)
{
    return ChildIndex >= 0 && ChildIndex < int32(Parent.Children.size()) && !Parent.Children[size_t(ChildIndex)]->Decorators.empty();
}

inline bool UBehaviorTreeComponent::LeavesQuietly(const FContinuation& From) const
{
    if (int32(Frames.size()) != From.Depth + 1 || Change.bSubtreesRun || LastAuxiliaryDepth >= From.Depth)
    {
        return false;
    }
    const FFrame& Frame = Frames.back();
    return Frame.ChildIndex == INDEX_NONE || Frame.bPlainChildren || !IsGuarded(*Frame.Composite, Frame.ChildIndex);
}

inline auto UBehaviorTreeComponent::QuietStep(const FFrame& Frame, int32 Depth, int32 LastChild, EBTNodeResult LastResult) const
{
    using FNextChild = UBTCompositeNode::FNextChild;
    // The frame's running child (or none) is one of its composite's, which the running tree's asset placed.
    if (Frame.ChildIndex != LastChild || LastAuxiliaryDepth >= Depth || UBTCompositeNode::HasChildOverride(Frame.Memory)
        || LastResult > EBTNodeResult::Failed)
    {
        return static_cast<const FNextChild*>(nullptr);
    }
    const FNextChild& Known = Frame.Composite->KnownNextChild(LastChild, LastResult);
    return Known.bQuietLeave ? &Known : nullptr;
}

// Most children have no services and no guards, nor guarded children before them: entering one makes nothing
// relevant and tells nobody.
inline bool UBehaviorTreeComponent::EntersFreely(const UBTCompositeNode& Composite, int32 Next)
{
    const UBTNode& Child = *Composite.Children[size_t(Next)];
    if (!Child.Decorators.empty() || !Child.Services.empty())
    {
        return false;
    }
    for (int32 Earlier = 0; Earlier < Next; ++Earlier)
    {
        if (!Composite.Children[size_t(Earlier)]->Decorators.empty())
        {
            return false;
        }
    }
    return true;
}

inline void UBehaviorTreeComponent::PushFrame(const UBTCompositeNode& Composite)
{
    FNodeInstance& Instance = FindOrAdd(Composite);
    KnowChildren(Frames.emplace_back(FFrame{&Composite, Instance.Memory, INDEX_NONE, Composite.HasPlainChildren()}));
}

void UBehaviorTreeComponent::KnowChildren(FFrame& Frame)
{
    const auto Room = reinterpret_cast<uintptr_t>(NodeRoom);
    const auto& Children = Frame.Composite->Children;
    for (uint32 Index = 0; Index < FFrame::KnownChildren && Index < Children.size(); ++Index)
    {
        FNodeInstance* Child = Children[Index] ? Find(*Children[Index]) : nullptr;
        Frame.Children[Index] = Child;
        FFrame::FRoomChild Known;
        const uintptr_t Offset = Child ? reinterpret_cast<uintptr_t>(Child->Memory) - Room : 0;
        if (Child && Child->Task && Child->RunSlot < RunRoomSlots && (!Child->Memory || Offset < sizeof(NodeRoom)))
        {
            Known = {Child->RunSlot, Child->Memory ? uint8(Offset) : FFrame::FRoomChild::NoMemory};
        }
        Frame.RoomChildren[Index] = Known;
    }
    // A step left quietly, into a free task of the room or out of the composite's branch.
    const bool bRoot = &Frame == &Frames.front();
    const auto Prepared = [&Frame, bRoot](const UBTCompositeNode::FNextChild* Known) {
        if (!Known || !Known->bQuietLeave)
        {
            return FFrame::NoPreparedStep;
        }
        if (Known->Child < 0)
        {
            return bRoot ? FFrame::EndsRootBranch : FFrame::NoPreparedStep;
        }
        const bool bFromRoom = Known->bFreeTask && uint32(Known->Child) < FFrame::KnownChildren && Frame.RoomChildren[Known->Child].RunSlot < RunRoomSlots;
        return bFromRoom ? uint8(Known->Child) : FFrame::NoPreparedStep;
    };
    const UBTCompositeNode::FNextChild* First = Frame.Composite->FindNextChild(INDEX_NONE, EBTNodeResult::Failed);
    Frame.FirstStep = First && First->Child >= 0 ? Prepared(First) : FFrame::NoPreparedStep;
    for (uint32 Index = 0; Index < FFrame::KnownChildren; ++Index)
    {
        Frame.StepAfterSuccess[Index] = Index < Children.size() ? Prepared(Frame.Composite->FindNextChild(int32(Index), EBTNodeResult::Succeeded)) : FFrame::NoPreparedStep;
    }
}

inline void UBehaviorTreeComponent::DeactivateFrom(int32 Depth)
{
    while (LastAuxiliaryDepth >= Depth)
    {
        DeactivateLast();
    }
}

inline void UBehaviorTreeComponent::FinishSubtreesBelow(int32 Depth, EBTNodeResult Result)
{
    if (Change.bSubtreesRun)
    {
        FinishEnteredSubtreesBelow(Depth, Result);
    }
}

UBehaviorTreeComponent::UBehaviorTreeComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
}

UBehaviorTreeComponent::~UBehaviorTreeComponent()
{
    for (FNodeInstance* Instance : Instances)
    {
        if (Instance->Memory && Instance->Alive.IsValid())
        {
            Instance->Node->CleanupMemory(*this, Instance->Memory);
        }
    }
    // Before the blocks, which go with the members.
    std::for_each(Instances.begin(), Instances.end(), &DestroyInstance);
}

void UBehaviorTreeComponent::StartTree(UBehaviorTree& Asset)
{
    if (Flags.bTreeActive)
    {
        StopTree();
    }
    RootTree = &Asset;
    ++RunGeneration;
    UBrainComponent::StartLogic();
    Flags.bLogicPaused = false;
    if (!Asset.IsInitialized())
    {
        Asset.InitializeTree();
    }
    if (!Asset.RootNode)
    {
        return;
    }
    if (UBlackboardComponent* Board = GetBlackboardComponent(); Board && Asset.BlackboardAsset && !Board->GetBlackboardAsset())
    {
        Board->InitializeBlackboard(*Asset.BlackboardAsset);
    }
    // A node of a tree stopped during this update may still use the room (as its retired block).
    const bool bNodeRoomFree = !MemoryMayBeInUse();
    RetireTreeMemory();
    TreeMemory = LayOutTreeMemory(Asset, TreeInstances, bNodeRoomFree);
    RunningTree = &Asset;
    Flags.bTreeActive = true;
    PushFrame(*Asset.RootNode);
    for (UBTService* Service : Asset.RootNode->Services)
    {
        if (Service)
        {
            ActivateAuxiliary(*Service, -1);
        }
    }
    Change.bRestartPending = true;
    Flags.bExecutionPending = true;
}

void UBehaviorTreeComponent::RestartLogic()
{
    if (!Flags.bTreeActive)
    {
        UBrainComponent::RestartLogic();
        Flags.bLogicPaused = IsPaused();
        return;
    }
    // At the next update: the active task is aborted and the search starts from the root, the memory kept.
    Change.bRestartPending = true;
    Flags.bExecutionPending = true;
    Flags.bRootFinishedThisUpdate = false;
}

void UBehaviorTreeComponent::StartLogic()
{
    UBehaviorTree* Asset = RootTree.Get();
    if (Asset && !Flags.bTreeActive)
    {
        StartTree(*Asset);
        return;
    }
    UBrainComponent::StartLogic();
    Flags.bLogicPaused = false;
}

void UBehaviorTreeComponent::PauseLogic(const std::string& Reason)
{
    UBrainComponent::PauseLogic(Reason);
    Flags.bLogicPaused = IsPaused();
}

void UBehaviorTreeComponent::ResumeLogic(const std::string& Reason)
{
    UBrainComponent::ResumeLogic(Reason);
    Flags.bLogicPaused = IsPaused();
}

void UBehaviorTreeComponent::StopTree()
{
    if (!Flags.bTreeActive)
    {
        return;
    }
    Flags.bTreeActive = false;
    ++RunGeneration;
    if (const UBTTaskNode* Task = ActiveTask)
    {
        auto& Running = const_cast<UBTTaskNode&>(*Task);
        if (IsTaskRunning(Running) && AbortTask(Running) == EBTNodeResult::InProgress)
        {
            OnTaskFinished(Running, EBTNodeResult::Aborted);
        }
    }
    ClearActiveTask();
    FinishSubtreesBelow(0, EBTNodeResult::Aborted);
    DeactivateFrom(-1);
    Frames.clear();
    PendingAbortRequests.clear();
    Change.bAbortRequested = false;
    PendingContinuation = 0;
    Change.bRestartPending = false;
    Flags.bExecutionPending = false;
    Change.bAbortPending = false;
    DuringExecute = {};
    ReleaseTreeMemory();
    RunningTree.Reset();
}

std::unique_ptr<uint8[]> UBehaviorTreeComponent::LayOutTreeMemory(UBehaviorTree& Asset, std::vector<FNodeInstance*>& OutInstances, bool bUseNodeRoom)
{
    // One block for the whole tree: each node's instance followed by its memory, so that a search reads both from
    // the same lines, each part aligned for any of its members (new[] of bytes is aligned for any fundamental type).
    constexpr size_t Alignment = alignof(std::max_align_t);
    constexpr auto Rounded = [](size_t Size) { return (Size + Alignment - 1) / Alignment * Alignment; };
    static_assert(alignof(FNodeInstance) <= Alignment);
    const auto& Nodes = Asset.GetAllNodes();
    std::vector<FNodeInstance*> Placed(Nodes.size());
    // Where each task in the room has its memory (null: in the block); a subtree's layout keeps the room unused.
    std::vector<uint8*> InRoom(bUseNodeRoom ? Nodes.size() : 0);
    uint8* RoomFree = NodeRoom;
    uint8 RunSlots = 0;
    if (bUseNodeRoom)
    {
        std::fill(std::begin(NodeRoom), std::end(NodeRoom), uint8(0));
        std::fill(std::begin(RunRoom), std::end(RunRoom), FTaskRunState());
    }
    size_t Total = 0;
    for (size_t Index = 0; Index < Nodes.size(); ++Index)
    {
        Placed[Index] = Find(*Nodes[Index]);
        const size_t Size = Nodes[Index]->GetInstanceMemorySize();
        if (bUseNodeRoom && Size && (Nodes[Index]->IsComposite() || Cast<UBTTaskNode>(Nodes[Index])))
        {
            // A type's size is a multiple of its alignment, so the size's lowest set bit aligns it well enough.
            const uintptr_t Align = std::min<uintptr_t>(Alignment, Size & (~Size + 1));
            auto* At = reinterpret_cast<uint8*>((reinterpret_cast<uintptr_t>(RoomFree) + Align - 1) & ~(Align - 1));
            if (At + Size <= std::end(NodeRoom))
            {
                InRoom[Index] = At;
                RoomFree = At + Size;
            }
        }
        Total += (Placed[Index] ? 0 : Rounded(sizeof(FNodeInstance))) + (bUseNodeRoom && InRoom[Index] ? 0 : Rounded(Size));
    }
    std::unique_ptr<uint8[]> Block(Total ? new uint8[Total]() : nullptr);
    uint8* Free = Block.get();
    for (size_t Index = 0; Index < Nodes.size(); ++Index)
    {
        const UBTNode& Node = *Nodes[Index];
        FNodeInstance*& Instance = Placed[Index];
        if (Instance && Instance->Memory)
        {
            // Driven one by one before: its own memory ends here.
            Node.CleanupMemory(*this, Instance->Memory);
        }
        if (!Instance)
        {
            Instance = new (Free) FNodeInstance();
            Free += Rounded(sizeof(FNodeInstance));
            Instance->bPlaced = true;
            InitializeInstance(*Instance, Node);
        }
        Instance->OwnedMemory.reset();
        Instance->bInTree = true;
        if (bUseNodeRoom && Instance->Task && RunSlots < RunRoomSlots)
        {
            // A task driven one by one before keeps its state.
            RunRoom[RunSlots] = Instance->OwnRun;
            Instance->RunSlot = RunSlots++;
        }
        if (bUseNodeRoom && InRoom[Index])
        {
            Instance->Memory = InRoom[Index];
        }
        else
        {
            const size_t Size = Node.GetInstanceMemorySize();
            Instance->Memory = Size ? Free : nullptr;
            Free += Rounded(Size);
        }
        if (Instance->Memory)
        {
            Node.InitializeMemory(*this, Instance->Memory);
        }
    }
    // A listed node or a running composite placed again (in a subtree too) goes on with its new memory.
    for (uint32 Index = 0; Index < RelevantCount; ++Index)
    {
        RelevantAt(Index).Memory = ActiveAuxiliary[Index].Instance->Memory;
    }
    for (FFrame& Frame : Frames)
    {
        Frame.Memory = Find(*Frame.Composite)->Memory;
        KnowChildren(Frame);
    }
    OutInstances = std::move(Placed);
    return Block;
}

void UBehaviorTreeComponent::ReleaseTreeMemory()
{
    // Nodes of the tree are forgotten with it: a later use one by one starts them afresh. Lookups while they go
    // (a node's cleanup) see only the map, which loses each as it goes.
    TreeInstances.clear();
    for (FSubtreeMemory& Subtree : SubtreeMemory)
    {
        Subtree.Instances.clear();
    }
    std::erase_if(Instances, [this](FNodeInstance* Instance) {
        if (!Instance->bInTree)
        {
            return false;
        }
        if (Instance->Memory && Instance->Alive.IsValid())
        {
            Instance->Node->CleanupMemory(*this, Instance->Memory);
        }
        InstanceByNode.erase(Instance->Node);
        DestroyInstance(Instance);
        return true;
    });
    RetireTreeMemory();
}

void UBehaviorTreeComponent::RetireTreeMemory()
{
    // A node of the stopped tree may still be inside its own call (a task that stopped the tree): its block goes at
    // the end of the update.
    if (MemoryMayBeInUse())
    {
        RetiredTreeMemory.push_back(std::move(TreeMemory));
        for (FSubtreeMemory& Subtree : SubtreeMemory)
        {
            RetiredTreeMemory.push_back(std::move(Subtree.Block));
        }
        Flags.bMemoryRetired = true;
    }
    TreeMemory.reset();
    SubtreeMemory.clear();
}

uint8* UBehaviorTreeComponent::GetTreeNodeMemory(const UBTNode& Node) const
{
    const FNodeInstance* Instance = Find(Node);
    return Instance && Instance->bInTree ? Instance->Memory : nullptr;
}

UBehaviorTree* UBehaviorTreeComponent::GetCurrentTree() const
{
    for (auto It = ActiveSubtrees.rbegin(); It != ActiveSubtrees.rend(); ++It)
    {
        if (UBehaviorTree* Tree = It->Tree.Get())
        {
            return Tree;
        }
    }
    return RootTree.Get();
}

inline bool UBehaviorTreeComponent::TickAuxiliary(UBTAuxiliaryNode& Node, uint8* NodeMemory, FTickState& State, float DeltaSeconds)
{
    if (!Node.bTickIntervals)
    {
        Node.TickNode(*this, NodeMemory, DeltaSeconds);
        return true;
    }
    // A node with intervals gets the whole time since its last tick.
    State.AccumulatedDelta += DeltaSeconds;
    State.NextTickRemaining -= DeltaSeconds;
    if (State.NextTickRemaining > 0.0f) [[likely]]
    {
        return false;
    }
    const float Delta = State.AccumulatedDelta;
    State = FTickState();
    TickingSlot = &NoTicking;
    Node.TickNode(*this, NodeMemory, Delta);
    return true;
}

inline double UBehaviorTreeComponent::ListedTickTime(const UBTAuxiliaryNode& Node, double Time)
{
    if (!Node.bNotifyTick)
    {
        return std::numeric_limits<double>::infinity();
    }
    return Node.bTickIntervals ? Time : -std::numeric_limits<double>::infinity();
}

// The tick of a listed node whose time has come; the entry is left before the tick, which may change the list.
inline void UBehaviorTreeComponent::TickDueRelevant(FRelevantNode& Entry, float DeltaSeconds, uint32 Index)
{
    UBTAuxiliaryNode& Node = *Entry.Node;
    if (!Node.bTickIntervals)
    {
        Node.TickNode(*this, Entry.Memory, DeltaSeconds);
        return;
    }
    // The whole time since its last tick.
    const float Delta = float(TickClock - Entry.LastTickTime);
    Entry.LastTickTime = TickClock;
    Entry.NextTickTime = TickClock;
    TickingSlot = Index != NoEntry ? &Entry : &NoTicking;
    Node.TickNode(*this, Entry.Memory, Delta);
}

inline void UBehaviorTreeComponent::RestartRelevantClock(FRelevantNode& Entry)
{
    Entry.LastTickTime = TickClock;
    Entry.NextTickTime = ListedTickTime(*Entry.Node, TickClock);
    NextRelevantTick = std::min(NextRelevantTick, Entry.NextTickTime);
}

// The visit of the listed node at VisitedRelevant - 1 (from the second on): its tick when its time has come, then its
// time gathered; false when the list ended at it during the tick. The index is read from VisitedRelevant before and
// after the tick, so that only the component is kept across the call.
inline bool UBehaviorTreeComponent::VisitNextRelevant()
{
    const FRelevantNode* Entry = &RelevantAt(VisitedRelevant - 1);
    if (TickClock >= Entry->NextTickTime)
    {
        TickDueRelevant(RelevantAt(VisitedRelevant - 1), VisitDelta, VisitedRelevant - 1);
        if (VisitedRelevant > RelevantCount) [[unlikely]]
        {
            return false;
        }
        Entry = &RelevantAt(VisitedRelevant - 1);
    }
    NextRelevantTick = std::min(NextRelevantTick, Entry->NextTickTime);
    return true;
}

// A node's tick may change what is relevant (or stop the tree): the count is read again after every tick, the
// entry at every step. The first time one waits for is gathered on the way: the times of the entries passed, each
// ticked entry's time after its tick, and whatever the ticks set or listed (SetNextTickTime and AddRelevant keep
// NextRelevantTick low). The first entry, whose time has most often come when a visit is made, is visited apart,
// so that the visit of a single node runs straight through.
inline void UBehaviorTreeComponent::TickRelevantNodes(float DeltaSeconds)
{
    bInSteadyTick = true;
    VisitDelta = DeltaSeconds;
    NextRelevantTick = std::numeric_limits<double>::infinity();
    if (RelevantCount != 0) [[likely]]
    {
        FRelevantNode& First = RelevantInline[0];
        if (TickClock >= First.NextTickTime) [[likely]]
        {
            VisitedRelevant = 1;
            TickDueRelevant(First, DeltaSeconds, 0);
        }
        if (const uint32 Count = RelevantCount; Count == 1) [[likely]]
        {
            NextRelevantTick = std::min(NextRelevantTick, First.NextTickTime);
        }
        else if (Count > 1)
        {
            NextRelevantTick = std::min(NextRelevantTick, First.NextTickTime);
            for (VisitedRelevant = 2; VisitedRelevant <= RelevantCount; ++VisitedRelevant)
            {
                if (!VisitNextRelevant())
                {
                    break;
                }
            }
        }
    }
    VisitedRelevant = NoEntry;
    bInSteadyTick = false;
}

// Services and decorators first, then the task they serve. Most updates find every relevant node waiting: one
// compare with the first time one waits for.
inline void UBehaviorTreeComponent::TickRelevantAndActive(float DeltaSeconds)
{
    TickClock += DeltaSeconds;
    if (TickClock >= NextRelevantTick) [[unlikely]]
    {
        TickRelevantNodes(DeltaSeconds);
    }
    if (UBTTaskNode* Task = TickingTask) [[likely]]
    {
#ifndef NDEBUG
        QS_CHECK(Task == ActiveTask && IsTaskRunning(*Task));
#endif
        bInSteadyTick = true;
        Task->TickTask(*this, ActiveTaskMemory, DeltaSeconds);
        bInSteadyTick = false;
    }
    else if (ActiveTaskMemory)
    {
        // The task's own tick, without the call (and without the mark: no node is called).
        float& Remaining = *reinterpret_cast<float*>(ActiveTaskMemory);
        Remaining -= DeltaSeconds;
        if (Remaining <= 0.0f) [[unlikely]]
        {
            FinishCountdown();
        }
    }
}

inline bool UBehaviorTreeComponent::StepsAtCountdown() const
{
    return IsSettled() && ChangeWord() == 0 && !ActiveTask->bNotifyTaskFinished;
}

void UBehaviorTreeComponent::FinishCountdown()
{
    // Settled, with no abort, subtree or restart waiting and nobody to tell, and the frame's step prepared into a task
    // of the room: the step the end of the update would take, at once (the countdown is the update's last work).
    if (StepsAtCountdown()) [[likely]]
    {
        FFrame& Frame = Frames.back();
        if (const size_t Prepared = PreparedStepAfterSuccess(Frame, int32(Frames.size()) - 1); Prepared < FFrame::KnownChildren) [[likely]]
        {
#ifndef NDEBUG
            QS_CHECK(ActiveRun->bRunning);
#endif
            *ActiveRun = FinishedRun(EBTNodeResult::Succeeded);
            // The task entered takes the active task's place whole.
            SettleAfterEntry(EnterRoomChild(Frame, Prepared), 1);
            return;
        }
    }
    FinishCountdownInFull();
}

void UBehaviorTreeComponent::FinishCountdownInFull()
{
    const UBTTaskNode& Task = *ActiveTask;
    FTaskRunState& Run = *ActiveRun;
#ifndef NDEBUG
    QS_CHECK(Run.bRunning);
#endif
    if (StepsAtCountdown())
    {
        Run = FinishedRun(EBTNodeResult::Succeeded);
        FFrame& Frame = Frames.back();
        const int32 Depth = int32(Frames.size()) - 1;
        const auto* Known = QuietStep(Frame, Depth, Frame.ChildIndex, EBTNodeResult::Succeeded);
        if (const EFreeEntry Entered = Known && Known->bFreeTask ? EnterFreeChild(Frame, Depth, Known->Child) : EFreeEntry::Refused; Entered != EFreeEntry::Refused)
        {
            SettleAfterEntry(Entered, 1);
            return;
        }
        // Any other step (the end of the root's branch too) is the end of the update's; the active task is cleared.
        ContinueAfterSettledTask(EBTNodeResult::Succeeded);
        return;
    }
    OnTaskFinished(Task, EBTNodeResult::Succeeded);
}

bool UBehaviorTreeComponent::ProcessPendingRounds(int32 FirstRound)
{
    // Each round may queue more (a task finishing at once in its new branch does not: the search goes on in it).
    constexpr int32 Rounds = 16;
    for (int32 Round = FirstRound; Round < Rounds; ++Round)
    {
        if (PendingContinuation && !Change.bAbortPending)
        {
            const FContinuation From = ContinuationOf(std::exchange(PendingContinuation, 0));
            Search(From);
            continue;
        }
        if (Change.bAbortPending)
        {
            break;
        }
        if (Change.bAbortRequested)
        {
            const UBTDecorator* Decorator = PendingAbortRequests.front();
            PendingAbortRequests.erase(PendingAbortRequests.begin());
            Change.bAbortRequested = !PendingAbortRequests.empty();
            HandleAbortRequest(*Decorator);
            continue;
        }
        if (Change.bRestartPending && !Flags.bRootFinishedThisUpdate)
        {
            Change.bRestartPending = false;
            constexpr FContinuation FromRoot{0, INDEX_NONE, EBTNodeResult::Failed, INDEX_NONE};
            if (!ActiveTask && Round + 1 < Rounds)
            {
                // Nothing to abort (the root's branch finished): the search the abort would queue, in the round
                // it would take.
                ++Round;
                Search(FromRoot);
                continue;
            }
            AbortBranchAndContinue(FromRoot);
            continue;
        }
        // No continuation and no request waits.
        return Change.bRestartPending;
    }
    return PendingContinuation || Change.bAbortRequested || Change.bRestartPending;
}

inline void UBehaviorTreeComponent::ProcessPendingExecution()
{
    if (Flags.bSearching || !Flags.bTreeActive)
    {
        return;
    }
    ProcessWaitingWork();
}

inline void UBehaviorTreeComponent::ProcessWaitingWork()
{
    // Most often only the active task's continuation waits, or the restart after the root's branch finished, and
    // the change is a step within the last frame: that step, and no round after it when it queued nothing (every
    // request raises the pending flag).
    int32 FirstRound = 0;
    // A step waits only with no abort and no subtree; the restart without any of them either.
    constexpr uint32 RestartOnly = ChangeWordOf({.bRestartPending = true});
    if (const uint32 Waits = ChangeWord(); Waits == 0 || Waits == RestartOnly) [[likely]]
    {
        if (const uint64 Waiting = PendingContinuation; Waiting && Waits == 0)
        {
            const FContinuation From = ContinuationOf(Waiting);
            if (From.ForcedChild == INDEX_NONE && From.Depth + 1 == int32(Frames.size()))
            {
                PendingContinuation = 0;
                Flags.bExecutionPending = false;
                if (StepWithinFrame(From.LastChild, From.LastResult))
                {
                    FirstRound = 1;
                }
                else
                {
                    PendingContinuation = Waiting;
                    Flags.bExecutionPending = true;
                }
            }
        }
        else if (!Waiting && Waits == RestartOnly && !Flags.bRootFinishedThisUpdate && !ActiveTask && Frames.size() == 1)
        {
            // The search the restart queues, in the round it would take.
            Change.bRestartPending = false;
            Flags.bExecutionPending = false;
            if (StepWithinFrame(INDEX_NONE, EBTNodeResult::Failed))
            {
                FirstRound = 2;
            }
            else
            {
                Change.bRestartPending = true;
                Flags.bExecutionPending = true;
            }
        }
        if (FirstRound) [[likely]]
        {
            SettleAfterStep(FirstRound);
            return;
        }
    }
    Flags.bExecutionPending = ProcessPendingRounds(0);
}

// After a step taken as the round FirstRound of the processing: the rounds after it only when it asked for work
// (every request raises the pending flag); otherwise what the next round would answer, as only the restart of a root
// whose branch the step ended may wait. The rounds run marked, as a countdown's step takes them outside the update's
// slow paths.
[[gnu::always_inline]] inline void UBehaviorTreeComponent::SettleAfterStep(int32 FirstRound)
{
    if (!Flags.bExecutionPending && !PendingContinuation) [[likely]]
    {
        Flags.bExecutionPending = Change.bRestartPending;
        return;
    }
    const bool bWasInSteadyTick = std::exchange(bInSteadyTick, true);
    Flags.bExecutionPending = ProcessPendingRounds(FirstRound);
    bInSteadyTick = bWasInSteadyTick;
}

// After a step that entered a task: most often it runs on having asked for nothing.
[[gnu::always_inline]] inline void UBehaviorTreeComponent::SettleAfterEntry(EFreeEntry Entered, int32 FirstRound)
{
    if (Entered == EFreeEntry::RunsOn && !Flags.bExecutionPending) [[likely]]
    {
#ifndef NDEBUG
        QS_CHECK(!PendingContinuation && !Change.bRestartPending);
#endif
        return;
    }
    SettleAfterStep(FirstRound);
}

// An update that found work waiting, a pending search from the root, a pause or no tree.
void UBehaviorTreeComponent::UpdateWithPendingWork(float DeltaSeconds)
{
    // Most often a running tree only has work waiting, the restart after its root's branch: the flags need no test
    // one by one.
    if (FlagWord() == WaitingWord()) [[likely]]
    {
        Flags.bUpdating = true;
        constexpr uint32 RestartOnly = ChangeWordOf({.bRestartPending = true});
        if (ChangeWord() != RestartOnly || PendingContinuation || !RestartIdleRoot()) [[unlikely]]
        {
            ProcessWaitingWork();
        }
    }
    else
    {
        if (Flags.bSearchFromRootPending)
        {
            Flags.bSearchFromRootPending = false;
            // Searching from the root leaves the running branch: its tasks are aborted (the tree's own by the
            // restart), so the node of the changed slot starts again with the new subtree when the search reaches it.
            AbortRunningTasks(Flags.bTreeActive);
            ++RootSearchCount;
            if (Flags.bTreeActive)
            {
                Change.bRestartPending = true;
                Flags.bExecutionPending = true;
            }
        }
        if (!Flags.bTreeActive || Flags.bLogicPaused)
        {
            return;
        }
        Flags.bUpdating = true;
        if (Flags.bExecutionPending)
        {
            ProcessPendingExecution();
        }
    }
    TickRelevantAndActive(DeltaSeconds);
    // Most often nothing waits after the ticks either: the end of the update is the end of its mark.
    if (FlagWord() == SettledUpdateWord()) [[likely]]
    {
        Flags.bUpdating = false;
        return;
    }
    FinishUpdate();
}

void UBehaviorTreeComponent::FinishUpdate()
{
    // The root's branch done leaves its restart waiting for the next update, and the flags as they are. Most often
    // its last child succeeded, and the root's frame (only it prepares the end) knows the step.
    if (FlagWord() == WaitingWord() && ChangeWord() == 0) [[likely]]
    {
        FFrame& Last = Frames.back();
        const auto Ends = [this, &Last] {
            if (PendingContinuation == PackAfterActiveTask(EBTNodeResult::Succeeded)) [[likely]]
            {
                return PreparedStepAfterSuccess(Last, 0) == FFrame::EndsRootBranch;
            }
            const auto* Known = (PendingContinuation & AfterActiveTaskBit) && Frames.size() == 1
                                    ? QuietStep(Last, 0, Last.ChildIndex, ContinuationOf(PendingContinuation).LastResult)
                                    : nullptr;
            return Known && Known->Child < 0;
        };
        if (Ends())
        {
#ifndef NDEBUG
            QS_CHECK(Frames.size() == 1);
#endif
            PendingContinuation = 0;
            Last.ChildIndex = INDEX_NONE;
            Change.bRestartPending = true;
            return;
        }
    }
    FinishUpdateInFull();
}

// What the ticks asked for, and the end of the update.
void UBehaviorTreeComponent::FinishUpdateInFull()
{
    // After the steady update's ticks most often only work waits.
    if (FlagWord() == WaitingWord()) [[likely]]
    {
        ProcessWaitingWork();
    }
    else if (Flags.bExecutionPending)
    {
        ProcessPendingExecution();
    }
    Flags.bUpdating = false;
    Flags.bRootFinishedThisUpdate = false;
    if (Flags.bMemoryRetired)
    {
        Flags.bMemoryRetired = false;
        RetiredTreeMemory.clear();
    }
}

// At the start of a line: every component with a tree runs it every frame, and its time then does not move with the
// code placed before it. The steady update's calls are hot, so that the linker keeps them together: spread over the
// program, how their branches are predicted changed with the address it was loaded at (by up to a twentieth).
[[gnu::hot, gnu::aligned(64)]] void UBehaviorTreeComponent::TickComponent(float DeltaTime, ELevelTick TickType)
{
    UBrainComponent::TickComponent(DeltaTime, TickType);
#ifndef NDEBUG
    QS_CHECK(Flags.bLogicPaused == IsPaused());
#endif
    // Most updates run a tree with nothing pending: only the ticks, the flags tested once before and once after.
    if (FlagWord() != RunningWord()) [[unlikely]]
    {
        // A component without a tree (or with one stopped) only checks for a slot's search.
        if (Flags.bTreeActive || Flags.bSearchFromRootPending)
        {
            UpdateWithPendingWork(DeltaTime);
        }
        return;
    }
    // The flag word is only read, before the ticks and after them; the ticks mark the calls they make, and what they
    // asked for is worked out inside a mark of its own.
    TickRelevantAndActive(DeltaTime);
    if (FlagWord() != RunningWord()) [[unlikely]]
    {
        bInSteadyTick = true;
        FinishUpdate();
        bInSteadyTick = false;
    }
}

void UBehaviorTreeComponent::AbortBranchAndContinue(const FContinuation& From)
{
    PendingContinuation = PackContinuation(From);
    if (const UBTTaskNode* Task = ActiveTask; Task && IsTaskRunning(*Task))
    {
        Change.bAbortPending = true;
        // A task that stops at once finishes through OnTaskFinished, which ends the pending abort.
        AbortTask(const_cast<UBTTaskNode&>(*Task));
    }
}

inline EBTNodeResult UBehaviorTreeComponent::ExecuteTask(const FTaskEntry& Entry)
{
    FTaskRunState& Run = RunAt(Entry);
    if (Run.bRunning)
    {
        return EBTNodeResult::InProgress;
    }
    // Its last result is not read while it runs.
    Run = {.bRunning = true};
    const uint32 Generation = RunGeneration;
    UBTTaskNode& Task = *Entry.Task;
    const EBTNodeResult Result = Task.ExecuteTask(*this, Entry.Memory);
    AfterExecute(Task, &Run, Generation, Result);
    return Result;
}

// A task may have finished latently inside its own execute, or stopped the tree that ran it: instances and run slots
// go only with a run, so within the same run the state is still the task's.
inline void UBehaviorTreeComponent::AfterExecute(const UBTTaskNode& Task, const FTaskRunState* Run, uint32 Generation, EBTNodeResult Result)
{
    if (Result != EBTNodeResult::InProgress)
    {
        const FNodeInstance* After = Generation == RunGeneration ? nullptr : Find(Task);
        if (Generation == RunGeneration ? Run->bRunning : After && RunOf(*After).bRunning)
        {
            OnTaskFinished(Task, Result);
        }
    }
}

// What leaving the branch below From's frame tells: the running children of the deeper frames end Aborted,
// innermost first; the frame's own running child ends with the continuation's result when it is the one that
// finished (whose guards may change LastResult), else Aborted; then the deeper frames, their subtrees and the nodes
// they made relevant go.
void UBehaviorTreeComponent::LeaveBranch(const FContinuation& From, EBTNodeResult& LastResult)
{
    for (int32 Level = int32(Frames.size()) - 1; Level >= From.Depth; --Level)
    {
        const FFrame& Left = Frames[size_t(Level)];
        if (Left.ChildIndex == INDEX_NONE)
        {
            continue;
        }
        if (Level == From.Depth && Left.ChildIndex == From.LastChild)
        {
            NotifyChildDone(*Left.Composite, Left.ChildIndex, LastResult);
        }
        else
        {
            EBTNodeResult Aborted = EBTNodeResult::Aborted;
            NotifyChildDone(*Left.Composite, Left.ChildIndex, Aborted);
        }
    }
    while (int32(Frames.size()) > From.Depth + 1)
    {
        Frames.pop_back();
    }
    FinishSubtreesBelow(From.Depth, EBTNodeResult::Aborted);
    DeactivateFrom(From.Depth);
}

// The guards of the child at Next and of the children before it, and its services: whether it may be entered.
bool UBehaviorTreeComponent::EnterGuardedChild(const UBTCompositeNode& Composite, int32 Next, int32 Depth, int32 LastChild)
{
    UBTNode& Child = *Composite.Children[size_t(Next)];
    // The guards of the children before this one that may abort it watch while it runs.
    for (int32 Earlier = 0; Earlier < Next; ++Earlier)
    {
        for (UBTDecorator* Decorator : Composite.Children[size_t(Earlier)]->Decorators)
        {
            if (Decorator && (Decorator->FlowAbortMode == EBTFlowAbortMode::LowerPriority || Decorator->FlowAbortMode == EBTFlowAbortMode::Both))
            {
                ActivateAuxiliary(*Decorator, Depth);
            }
        }
    }
    if (!PassesDecorators(Child))
    {
        return false;
    }
    for (UBTDecorator* Decorator : Child.Decorators)
    {
        if (Decorator)
        {
            ActivateAuxiliary(*Decorator, Depth);
        }
    }
    for (UBTService* Service : Child.Services)
    {
        if (Service)
        {
            ActivateAuxiliary(*Service, Depth);
        }
    }
    FBehaviorTreeSearchData SearchData(*this, LastChild);
    for (UBTDecorator* Decorator : Child.Decorators)
    {
        if (Decorator && Decorator->bNotifyActivation)
        {
            Decorator->OnNodeActivation(SearchData);
        }
    }
    return true;
}

void UBehaviorTreeComponent::Search(FContinuation From)
{
    ClearActiveTask();
    Flags.bSearching = true;
    EBTNodeResult LastResult = From.LastResult;
    // Most changes of the run leave only the frame's own running child, unguarded, with nothing relevant at its
    // depth: nobody to tell.
    if (!LeavesQuietly(From)) [[unlikely]]
    {
        LeaveBranch(From, LastResult);
    }
    SearchOn(From.Depth, From.LastChild, LastResult, From.ForcedChild);
}

inline void UBehaviorTreeComponent::BecomeActive(UBTTaskNode& Task, uint8* Memory, FTaskRunState& Run)
{
    ActiveTask = &Task;
    TickingTask = Task.bNotifyTick && !Task.bTickCountsDown ? &Task : nullptr;
    ActiveTaskMemory = Task.bNotifyTick ? Memory : nullptr;
    ActiveRun = &Run;
    DuringExecute = {};
}

inline UBehaviorTreeComponent::ESearchGoesOn UBehaviorTreeComponent::EnterTask(const FTaskEntry& Entry, int32 Depth, uint32 Generation, EBTNodeResult& OutResult)
{
    BecomeActive(*Entry.Task, Entry.Memory, RunAt(Entry));
    return AfterEntered(*Entry.Task, Depth, Generation, ExecuteTask(Entry), OutResult);
}

inline UBehaviorTreeComponent::ESearchGoesOn UBehaviorTreeComponent::AfterEntered(UBTTaskNode& Task, int32 Depth, uint32 Generation, EBTNodeResult Result, EBTNodeResult& OutResult)
{
    if (!Flags.bTreeActive || Generation != RunGeneration)
    {
        // The task stopped the tree (or started another run): this search is over.
        return ESearchGoesOn::No;
    }
    if (Result == EBTNodeResult::InProgress && NothingDuringExecute()) [[likely]]
    {
        return ESearchGoesOn::No;
    }
    const bool bFinished = DuringExecute.Finished != FDuringExecute::NoFinish;
    const bool bEntersSubtree = DuringExecute.bEnteringSubtree && Result == EBTNodeResult::InProgress && !bFinished;
    DuringExecute.bEnteringSubtree = false;
    if (bEntersSubtree)
    {
        if (EnterSubtreeInRun(Task, Depth))
        {
            ClearActiveTask();
            return ESearchGoesOn::IntoSubtree;
        }
        // Inside the search: taken as the task's result below.
        OnTaskFinished(Task, EBTNodeResult::Failed);
    }
    if (Result == EBTNodeResult::InProgress && DuringExecute.Finished == FDuringExecute::NoFinish)
    {
        // Requests made during the execution wait for the next round.
        return ESearchGoesOn::No;
    }
    OutResult = DuringExecute.Finished != FDuringExecute::NoFinish ? EBTNodeResult(DuringExecute.Finished) : Result;
    DuringExecute = {};
    ClearActiveTask();
    return ESearchGoesOn::AfterTask;
}

void UBehaviorTreeComponent::SearchOn(int32 Depth, int32 LastChild, EBTNodeResult LastResult, int32 Forced)
{
    const uint32 Generation = RunGeneration;
    // Bounded: a tree whose every branch finishes at once comes back to its root, and goes on at the next update.
    for (int32 Step = 0; Step < 4096; ++Step)
    {
        FFrame& Frame = Frames[size_t(Depth)];
        const UBTCompositeNode& Composite = *Frame.Composite;
        int32 Next = Forced;
        Forced = INDEX_NONE;
        // Most often the asset knows the next child, a task entered freely.
        bool bFreeTask = false;
        if (Next == INDEX_NONE)
        {
            const int8 Override = UBTCompositeNode::TakeChildOverride(Frame.Memory);
            if (Override != INDEX_NONE)
            {
                Next = Override;
            }
            else if (const UBTCompositeNode::FNextChild* Known = Composite.FindNextChild(LastChild, LastResult)) [[likely]]
            {
                Next = Known->Child;
                bFreeTask = Known->bFreeTask;
            }
            else
            {
                Next = Composite.GetNextChild(LastChild, LastResult);
            }
        }
        DeactivateFrom(Depth);
        if (Next < 0 || Next >= int32(Composite.Children.size()))
        {
            // The composite's branch is done with the last child's result.
            Frame.ChildIndex = INDEX_NONE;
            if (Depth == 0)
            {
                Change.bRestartPending = true;
                Flags.bRootFinishedThisUpdate = true;
                break;
            }
            Frames.pop_back();
            // A subtree's root done: its task finishes with the subtree's result.
            FinishSubtreesBelow(Depth - 1, LastResult);
            --Depth;
            LastChild = Frames[size_t(Depth)].ChildIndex;
            NotifyChildDone(*Frames[size_t(Depth)].Composite, LastChild, LastResult);
            continue;
        }
        Frame.ChildIndex = int16(Next);
        UBTNode& Child = *Composite.Children[size_t(Next)];
        if (!bFreeTask) [[unlikely]]
        {
            if (!Frame.bPlainChildren && !EntersFreely(Composite, Next) && !EnterGuardedChild(Composite, Next, Depth, LastChild))
            {
                LastChild = Next;
                LastResult = EBTNodeResult::Failed;
                continue;
            }
            if (Child.IsComposite())
            {
                PushFrame(static_cast<const UBTCompositeNode&>(Child));
                ++Depth;
                LastChild = INDEX_NONE;
                LastResult = EBTNodeResult::Failed;
                continue;
            }
        }
        // Every node of a tree in the run has its instance, which knows whether it is a task.
        FNodeInstance* TaskInstance = Find(Child);
        if (!TaskInstance && Cast<UBTTaskNode>(&Child)) [[unlikely]]
        {
            TaskInstance = &AddInstance(Child);
        }
        if (!TaskInstance || !TaskInstance->Task) [[unlikely]]
        {
            LastChild = Next;
            LastResult = EBTNodeResult::Failed;
            continue;
        }
        switch (EnterTask(EntryOf(*TaskInstance), Depth, Generation, LastResult))
        {
        case ESearchGoesOn::No: Flags.bSearching = false; return;
        case ESearchGoesOn::IntoSubtree:
            ++Depth;
            LastChild = INDEX_NONE;
            LastResult = EBTNodeResult::Failed;
            continue;
        case ESearchGoesOn::AfterTask:
            LastChild = Next;
            NotifyChildDone(Composite, Next, LastResult);
            continue;
        }
    }
    ClearActiveTask();
    Flags.bSearching = false;
}

[[gnu::always_inline]] inline bool UBehaviorTreeComponent::StepWithinFrame(int32 LastChild, EBTNodeResult LastResult)
{
    FFrame& Frame = Frames.back();
    const int32 Depth = int32(Frames.size()) - 1;
    const auto* Known = QuietStep(Frame, Depth, LastChild, LastResult);
    if (!Known)
    {
        return false;
    }
    if (Known->Child < 0)
    {
        if (Depth != 0)
        {
            return false;
        }
        // The root's branch is done: the tree starts again at the next update.
        ClearActiveTask();
        Frame.ChildIndex = INDEX_NONE;
        Change.bRestartPending = true;
        Flags.bRootFinishedThisUpdate = true;
        return true;
    }
    return Known->bFreeTask && EnterFreeChild(Frame, Depth, Known->Child) != EFreeEntry::Refused;
}

// A root whose branch is done runs no child: no frame lies below it, no task is active and nothing is relevant at its
// depth. The restart's search enters its first child at once (the round the restart takes is the second).
[[gnu::always_inline]] inline bool UBehaviorTreeComponent::RestartIdleRoot()
{
    FFrame& Root = Frames.front();
    if (Root.ChildIndex != INDEX_NONE || UBTCompositeNode::HasChildOverride(Root.Memory))
    {
        return false;
    }
#ifndef NDEBUG
    QS_CHECK(Frames.size() == 1 && !ActiveTask && LastAuxiliaryDepth < 0);
#endif
    // Any other first step is the waiting work's.
    const size_t First = Root.FirstStep;
    if (First >= FFrame::KnownChildren)
    {
        return false;
    }
    Change.bRestartPending = false;
    Flags.bExecutionPending = false;
    SettleAfterEntry(EnterRoomChild(Root, First), 2);
    return true;
}

[[gnu::always_inline]] inline UBehaviorTreeComponent::EFreeEntry UBehaviorTreeComponent::EnterFreeChild(FFrame& Frame, int32 Depth, int32 Next)
{
    if (uint32(Next) < FFrame::KnownChildren && Frame.RoomChildren[Next].RunSlot < RunRoomSlots) [[likely]]
    {
        return EnterRoomChild(Frame, size_t(Next));
    }
    FNodeInstance* Instance = uint32(Next) < FFrame::KnownChildren ? Frame.Children[Next] : nullptr;
    auto* Task = static_cast<UBTTaskNode*>(Frame.Composite->Children[size_t(Next)]);
    if (!Instance && !(Instance = Find(*Task)))
    {
        return EFreeEntry::Refused;
    }
    return ExecuteFreeChild(Frame, Next, *Task, Instance->Memory, RunOf(*Instance));
}

// Its memory and its state from the component's lines.
[[gnu::always_inline]] inline UBehaviorTreeComponent::EFreeEntry UBehaviorTreeComponent::EnterRoomChild(FFrame& Frame, size_t Next)
{
    const FFrame::FRoomChild Room = Frame.RoomChildren[Next];
#ifndef NDEBUG
    QS_CHECK(Next < FFrame::KnownChildren && Room.RunSlot < RunRoomSlots);
#endif
    uint8* Memory = Room.MemoryOffset != FFrame::FRoomChild::NoMemory ? NodeRoom + Room.MemoryOffset : nullptr;
    return ExecuteFreeChild(Frame, int32(Next), *static_cast<UBTTaskNode*>(Frame.Composite->Children[Next]), Memory, *(RunRoom + size_t(Room.RunSlot)));
}

[[gnu::always_inline]] inline UBehaviorTreeComponent::EFreeEntry UBehaviorTreeComponent::ExecuteFreeChild(FFrame& Frame, int32 Next, UBTTaskNode& Task, uint8* Memory, FTaskRunState& Run)
{
    // The task entered takes the active task's place whole.
    Frame.ChildIndex = int16(Next);
    BecomeActive(Task, Memory, Run);
    if (Run.bRunning) [[unlikely]]
    {
        // Not started a second time: it runs on, as its execution would leave it.
        return EFreeEntry::RunsOn;
    }
    Run = {.bRunning = true};
    // The wait's plain start runs no code of the task's: it runs on, having asked for nothing.
    if (Task.bTickCountsDown) [[unlikely]]
    {
        if (const float Start = UBTTask_Wait::PlainStart(Task); Start > 0.0f) [[likely]]
        {
            reinterpret_cast<UBTTask_Wait::FMemory*>(Memory)->RemainingWaitTime = Start;
            return EFreeEntry::RunsOn;
        }
    }
    Flags.bSearching = true;
    const uint32 Generation = RunGeneration;
    const EBTNodeResult Result = Task.ExecuteTask(*this, Memory);
    // Most often the task runs on, having asked for nothing (a run stopped inside changes the generation).
    if (Result == EBTNodeResult::InProgress && NothingDuringExecute() && Generation == RunGeneration) [[likely]]
    {
        Flags.bSearching = false;
        return EFreeEntry::RunsOn;
    }
    FreeChildExecuted(Task, Generation, Result);
    return EFreeEntry::Executed;
}

inline uint8 UBehaviorTreeComponent::PreparedStepAfterSuccess(const FFrame& Frame, int32 Depth) const
{
    if (LastAuxiliaryDepth >= Depth || UBTCompositeNode::HasChildOverride(Frame.Memory) || uint32(Frame.ChildIndex) >= FFrame::KnownChildren)
    {
        return FFrame::NoPreparedStep;
    }
    return Frame.StepAfterSuccess[Frame.ChildIndex];
}

void UBehaviorTreeComponent::FreeChildExecuted(UBTTaskNode& Task, uint32 Generation, EBTNodeResult Result)
{
    // Within the same run the task is still the active one.
    AfterExecute(Task, ActiveRun, Generation, Result);
    // Within the same run the frames are as the step left them, the task the last one's child.
    const int32 Depth = int32(Frames.size()) - 1;
    EBTNodeResult LastResult{};
    switch (AfterEntered(Task, Depth, Generation, Result, LastResult))
    {
    case ESearchGoesOn::No: Flags.bSearching = false; break;
    // The task finished at once (telling nobody, as it has no guards) or entered a subtree: the search goes on.
    case ESearchGoesOn::IntoSubtree: SearchOn(Depth + 1, INDEX_NONE, EBTNodeResult::Failed, INDEX_NONE); break;
    case ESearchGoesOn::AfterTask: SearchOn(Depth, Frames[size_t(Depth)].ChildIndex, LastResult, INDEX_NONE); break;
    }
}

void UBehaviorTreeComponent::NotifyChildDecorators(const UBTCompositeNode& Parent, int32 ChildIndex, EBTNodeResult& Result)
{
    FBehaviorTreeSearchData SearchData(*this);
    for (UBTDecorator* Decorator : Parent.Children[size_t(ChildIndex)]->Decorators)
    {
        if (Decorator && Decorator->bNotifyProcessed)
        {
            Decorator->OnNodeProcessed(SearchData, Result);
        }
    }
    for (UBTDecorator* Decorator : Parent.Children[size_t(ChildIndex)]->Decorators)
    {
        if (Decorator && Decorator->bNotifyDeactivation)
        {
            Decorator->OnNodeDeactivation(SearchData, Result);
        }
    }
}

bool UBehaviorTreeComponent::PassesEveryDecorator(const UBTNode& Node)
{
    for (UBTDecorator* Decorator : Node.Decorators)
    {
        if (Decorator && !Decorator->EvaluateCondition(*this, GetNodeMemory(*Decorator)))
        {
            return false;
        }
    }
    return true;
}

void UBehaviorTreeComponent::ActivateAuxiliary(UBTAuxiliaryNode& Node, int32 Depth)
{
    FNodeInstance& Instance = FindOrAdd(Node);
    if (Instance.bListed)
    {
        return;
    }
    Instance.bListed = true;
    AddRelevant({&Node, Instance.Memory}, Instance.TickState);
    FActiveAuxiliary& Added = ActiveAuxiliary.emplace_back(FActiveAuxiliary{&Instance, Depth, {}, {}});
    LastAuxiliaryDepth = Depth;
    auto* Decorator = Cast<UBTDecorator_BlackboardBase>(&Node);
    UBlackboardComponent* Board = Decorator && Decorator->FlowAbortMode != EBTFlowAbortMode::None ? GetBlackboardComponent() : nullptr;
    if (Board && !Decorator->GetSelectedBlackboardKey().IsNone())
    {
        Added.ObservedKey = Decorator->GetSelectedBlackboardKey();
        Added.Observer = Board->RegisterObserver(Added.ObservedKey, this,
                                                 UBlackboardComponent::FOnBlackboardChangeNotification::CreateWeakLambda(this, [this, Decorator](const UBlackboardComponent&, FName) {
                                                     Decorator->ConditionalFlowAbort(*this);
                                                     return EBlackboardNotificationResult::ContinueObserving;
                                                 }));
    }
    BecomeRelevant(Node);
}

void UBehaviorTreeComponent::DeactivateLast()
{
    const FActiveAuxiliary Leaving = ActiveAuxiliary.back();
    ActiveAuxiliary.pop_back();
    LastAuxiliaryDepth = ActiveAuxiliary.empty() ? NoAuxiliaryDepth : ActiveAuxiliary.back().Depth;
    // The tick state goes back to the instance, as the node may stay relevant without the run.
    const FRelevantNode& Entry = RelevantAt(--RelevantCount);
    if (TickingSlot == &Entry)
    {
        TickingSlot = &NoTicking;
    }
    Leaving.Instance->TickState = Leaving.Instance->Auxiliary->bTickIntervals
                                      ? FTickState{float(Entry.NextTickTime - TickClock), float(TickClock - Entry.LastTickTime)}
                                      : FTickState();
    Leaving.Instance->bListed = false;
    if (Leaving.Observer.IsValid())
    {
        if (UBlackboardComponent* Board = GetBlackboardComponent())
        {
            Board->UnregisterObserver(Leaving.ObservedKey, Leaving.Observer);
        }
    }
    CeaseRelevant(const_cast<UBTAuxiliaryNode&>(*Leaving.Instance->Auxiliary));
}

uint32 UBehaviorTreeComponent::FindRelevantIndex(const UBTAuxiliaryNode& Node)
{
    for (uint32 Index = 0; Index < RelevantCount; ++Index)
    {
        if (RelevantAt(Index).Node == &Node)
        {
            return Index;
        }
    }
    return NoEntry;
}

UBehaviorTreeComponent::FRelevantNode* UBehaviorTreeComponent::FindRelevant(const UBTAuxiliaryNode& Node)
{
    const uint32 Index = FindRelevantIndex(Node);
    return Index == NoEntry ? nullptr : &RelevantAt(Index);
}

void UBehaviorTreeComponent::AddRelevant(FRelevantNode Entry, const FTickState& State)
{
    Entry.NextTickTime = ListedTickTime(*Entry.Node, TickClock + State.NextTickRemaining);
    Entry.LastTickTime = TickClock - State.AccumulatedDelta;
    NextRelevantTick = std::min(NextRelevantTick, Entry.NextTickTime);
    QS_CHECK(RelevantCount < NoEntry);
    if (RelevantCount == InlineRelevant + OverflowCapacity)
    {
        // Kept once grown (the list reaches its working size in the first runs).
        const uint32 Capacity = std::max(InlineRelevant, OverflowCapacity * 2);
        auto Bigger = std::make_unique<FRelevantNode[]>(Capacity);
        std::copy(RelevantOverflow.get(), RelevantOverflow.get() + OverflowCapacity, Bigger.get());
        // The ticking node's entry moves with it.
        if (const std::less<const FRelevantNode*> Before; !Before(TickingSlot, RelevantOverflow.get())
                                                          && Before(TickingSlot, RelevantOverflow.get() + OverflowCapacity))
        {
            TickingSlot = Bigger.get() + (TickingSlot - RelevantOverflow.get());
        }
        RelevantOverflow = std::move(Bigger);
        OverflowCapacity = Capacity;
    }
    RelevantAt(RelevantCount++) = Entry;
}

void UBehaviorTreeComponent::HandleAbortRequest(const UBTDecorator& Decorator)
{
    const UBTCompositeNode* Parent = Decorator.GetParentNode();
    const int32 Guarded = Decorator.GetChildIndex();
    if (!Parent || Guarded == INDEX_NONE || !IsTreeInRun(Decorator.GetTreeAsset()))
    {
        return;
    }
    int32 Depth = INDEX_NONE;
    for (size_t Index = 0; Index < Frames.size(); ++Index)
    {
        if (Frames[Index].Composite == Parent)
        {
            Depth = int32(Index);
        }
    }
    if (Depth == INDEX_NONE)
    {
        return;
    }
    const int32 Running = Frames[size_t(Depth)].ChildIndex;
    const bool bPasses = PassesDecorators(*Parent->Children[size_t(Guarded)]);
    const EBTFlowAbortMode Mode = Decorator.FlowAbortMode;
    if (Running == Guarded && !bPasses && (Mode == EBTFlowAbortMode::Self || Mode == EBTFlowAbortMode::Both))
    {
        // Its own branch fails: the composite goes on as after a failed child.
        AbortBranchAndContinue({Depth, Guarded, EBTNodeResult::Failed, INDEX_NONE});
    }
    else if (Running != INDEX_NONE && Guarded < Running && bPasses && (Mode == EBTFlowAbortMode::LowerPriority || Mode == EBTFlowAbortMode::Both))
    {
        AbortBranchAndContinue({Depth, INDEX_NONE, EBTNodeResult::Failed, Guarded});
    }
}


void UBehaviorTreeComponent::ScheduleNextTick(float Seconds)
{
    if (!(Seconds >= 0.0f))
    {
        QS_LOG(LogBehaviorTreeComponent, Warning, "UBehaviorTreeComponent::ScheduleNextTick: %s: %f is not a time", GetPathName().c_str(), Seconds);
        return;
    }
    ScheduledTicks.push_back(Seconds);
}

void UBehaviorTreeComponent::EnterSubtree(const UBTTaskNode& Task, UBehaviorTree& Subtree)
{
    ActiveSubtrees.push_back({&Task, &Subtree});
    Change.bSubtreesRun = true;
    if (Flags.bSearching && &Task == ActiveTask)
    {
        DuringExecute.bEnteringSubtree = true;
    }
}

bool UBehaviorTreeComponent::EnterSubtreeInRun(const UBTTaskNode& Task, int32 ParentDepth)
{
    const auto Entered = std::find_if(ActiveSubtrees.rbegin(), ActiveSubtrees.rend(), [&Task](const FActiveSubtree& Active) { return Active.Task == &Task; });
    UBehaviorTree* Tree = Entered != ActiveSubtrees.rend() ? Entered->Tree.Get() : nullptr;
    if (!Tree)
    {
        return false;
    }
    if (!Tree->IsInitialized())
    {
        Tree->InitializeTree();
    }
    if (!Tree->RootNode || IsTreeInRun(Tree))
    {
        QS_LOG(LogBehaviorTreeComponent, Warning, "UBehaviorTreeComponent::EnterSubtree: %s: %s %s", GetPathName().c_str(), Tree->GetPathName().c_str(),
               Tree->RootNode ? "runs already" : "has no root node");
        return false;
    }
    if (std::none_of(SubtreeMemory.begin(), SubtreeMemory.end(), [Tree](const FSubtreeMemory& Kept) { return Kept.Tree == Tree; }))
    {
        std::vector<FNodeInstance*> Placed;
        std::unique_ptr<uint8[]> Block = LayOutTreeMemory(*Tree, Placed, false);
        SubtreeMemory.push_back({Tree, std::move(Block), std::move(Placed)});
    }
    if (!PassesDecorators(*Tree->RootNode))
    {
        return false;
    }
    Entered->RootDepth = int32(Frames.size());
    PushFrame(*Tree->RootNode);
    for (UBTService* Service : Tree->RootNode->Services)
    {
        if (Service)
        {
            ActivateAuxiliary(*Service, ParentDepth);
        }
    }
    return true;
}

void UBehaviorTreeComponent::FinishEnteredSubtreesBelow(int32 Depth, EBTNodeResult Result)
{
    for (size_t Index = ActiveSubtrees.size(); Index-- > 0;)
    {
        if (Index < ActiveSubtrees.size() && ActiveSubtrees[Index].RootDepth > Depth)
        {
            const UBTTaskNode* Task = ActiveSubtrees[Index].Task;
            ActiveSubtrees.erase(ActiveSubtrees.begin() + std::ptrdiff_t(Index));
            Change.bSubtreesRun = !ActiveSubtrees.empty();
            OnTaskFinished(*Task, Result);
        }
    }
}

bool UBehaviorTreeComponent::IsTreeInRun(const UBehaviorTree* Tree) const
{
    if (!Tree || !Flags.bTreeActive)
    {
        return false;
    }
    return Tree == RunningTree.Get()
           || std::any_of(ActiveSubtrees.begin(), ActiveSubtrees.end(), [Tree](const FActiveSubtree& Active) { return Active.RootDepth != INDEX_NONE && Active.Tree.Get() == Tree; });
}

void UBehaviorTreeComponent::StopLogic(const std::string& Reason)
{
    StopTree();
    AbortRunningTasks(false);
    UBrainComponent::StopLogic(Reason);
    Flags.bLogicPaused = false;
}

void UBehaviorTreeComponent::AbortRunningTasks(bool bKeepTreeTasks)
{
    std::vector<UBTTaskNode*> Running;
    for (const FNodeInstance* Instance : Instances)
    {
        if (Instance->Task && RunOf(*Instance).bRunning && Instance->Alive.IsValid() && !(bKeepTreeTasks && Instance->bInTree))
        {
            Running.push_back(const_cast<UBTTaskNode*>(Instance->Task));
        }
    }
    // Aborting may finish other work through the tasks' callbacks, so the list is taken first.
    for (UBTTaskNode* Task : Running)
    {
        AbortTask(*Task);
    }
}

const UBehaviorTreeComponent::FNodeInstance* UBehaviorTreeComponent::FindOutsideRootTree(const UBTNode& Node) const
{
    // The map holds every instance, also of a node placed in two assets, whose index is its last asset's.
    const size_t Index = size_t(Node.GetExecutionIndex());
    for (const FSubtreeMemory& Subtree : SubtreeMemory)
    {
        if (Index < Subtree.Instances.size() && Subtree.Instances[Index]->Node == &Node)
        {
            return Subtree.Instances[Index];
        }
    }
    const auto It = InstanceByNode.find(&Node);
    return It == InstanceByNode.end() ? nullptr : It->second;
}

UBehaviorTreeComponent::FNodeInstance& UBehaviorTreeComponent::AddInstance(const UBTNode& Node)
{
    auto* Instance = new FNodeInstance();
    InitializeInstance(*Instance, Node);
    if (const uint16 Size = Node.GetInstanceMemorySize())
    {
        Instance->OwnedMemory.reset(new uint8[Size]());
        Instance->Memory = Instance->OwnedMemory.get();
        Node.InitializeMemory(*this, Instance->Memory);
    }
    return *Instance;
}

void UBehaviorTreeComponent::InitializeInstance(FNodeInstance& Instance, const UBTNode& Node)
{
    Instance.Node = &Node;
    Instance.Auxiliary = Cast<UBTAuxiliaryNode>(&Node);
    Instance.Task = Cast<UBTTaskNode>(&Node);
    Instance.Alive = const_cast<UBTNode*>(&Node);
    InstanceByNode[&Node] = &Instance;
    Instances.push_back(&Instance);
}

void UBehaviorTreeComponent::DestroyInstance(FNodeInstance* Instance)
{
    if (Instance->bPlaced)
    {
        // Its block goes with the run.
        Instance->~FNodeInstance();
    }
    else
    {
        delete Instance;
    }
}

uint8* UBehaviorTreeComponent::GetNodeMemory(const UBTNode& Node) { return FindOrAdd(Node).Memory; }

void UBehaviorTreeComponent::BecomeRelevant(UBTAuxiliaryNode& Node)
{
    FNodeInstance& Instance = FindOrAdd(Node);
    if (Instance.bRelevant)
    {
        return;
    }
    Instance.bRelevant = true;
    if (FRelevantNode* Entry = Instance.bListed ? FindRelevant(Node) : nullptr)
    {
        RestartRelevantClock(*Entry);
    }
    else
    {
        Instance.TickState = FTickState();
    }
    if (Node.bNotifyBecomeRelevant)
    {
        Node.OnBecomeRelevant(*this, Instance.Memory);
    }
}

void UBehaviorTreeComponent::CeaseRelevant(UBTAuxiliaryNode& Node)
{
    FNodeInstance* Instance = Find(Node);
    if (!Instance || !Instance->bRelevant)
    {
        return;
    }
    Instance->bRelevant = false;
    if (Node.bNotifyCeaseRelevant)
    {
        Node.OnCeaseRelevant(*this, Instance->Memory);
    }
}

bool UBehaviorTreeComponent::IsRelevant(const UBTAuxiliaryNode& Node) const
{
    const FNodeInstance* Instance = Find(Node);
    return Instance && Instance->bRelevant;
}

void UBehaviorTreeComponent::TickAuxiliaryNodes(float DeltaSeconds)
{
    // By index: a tick may make further nodes relevant.
    for (size_t Index = 0; Index < Instances.size(); ++Index)
    {
        FNodeInstance& Instance = *Instances[Index];
        if (!Instance.Auxiliary || !Instance.bRelevant || !Instance.Auxiliary->bNotifyTick)
        {
            continue;
        }
        auto& Node = const_cast<UBTAuxiliaryNode&>(*Instance.Auxiliary);
        if (FRelevantNode* Entry = Instance.bListed ? FindRelevant(Node) : nullptr)
        {
            // Listed by the run: DeltaSeconds pass for this node alone, on the run's clock.
            Entry->NextTickTime -= DeltaSeconds;
            Entry->LastTickTime -= DeltaSeconds;
            NextRelevantTick = std::min(NextRelevantTick, Entry->NextTickTime);
            if (TickClock >= Entry->NextTickTime)
            {
                // Its clock restarts now: a node that asks for no time ticks again at the next update.
                NextRelevantTick = std::min(NextRelevantTick, TickClock);
                TickDueRelevant(*Entry, DeltaSeconds, NoEntry);
            }
            continue;
        }
        TickAuxiliary(Node, Instance.Memory, Instance.TickState, DeltaSeconds);
    }
}

void UBehaviorTreeComponent::SetNextTickTimeOfOther(const UBTAuxiliaryNode& Node, float Seconds)
{
    if (const uint32 Index = FindRelevantIndex(Node); Index != NoEntry)
    {
        // A node that the update's visit has still to reach spends this update's time of its wait too, as the
        // nodes before it do by the next update.
        FRelevantNode& Entry = RelevantAt(Index);
        Entry.NextTickTime = ListedTickTime(Node, TickClock + Seconds - (Index >= VisitedRelevant ? VisitDelta : 0.0f));
        NextRelevantTick = std::min(NextRelevantTick, Entry.NextTickTime);
    }
    else if (FNodeInstance* Instance = Find(Node))
    {
        Instance->TickState.NextTickRemaining = Seconds;
    }
}

void UBehaviorTreeComponent::RequestExecution(const UBTDecorator& RequestedBy)
{
    ExecutionRequests.push_back(&RequestedBy);
    if (IsTreeInRun(RequestedBy.GetTreeAsset())
        && std::find(PendingAbortRequests.begin(), PendingAbortRequests.end(), &RequestedBy) == PendingAbortRequests.end())
    {
        PendingAbortRequests.push_back(&RequestedBy);
        Change.bAbortRequested = true;
        MarkExecutionPending();
    }
}

EBTNodeResult UBehaviorTreeComponent::ExecuteTask(UBTTaskNode& Task) { return ExecuteTask(EntryOf(FindOrAdd(Task))); }

EBTNodeResult UBehaviorTreeComponent::AbortTask(UBTTaskNode& Task)
{
    FNodeInstance* Instance = Find(Task);
    if (!Instance || !RunOf(*Instance).bRunning)
    {
        return EBTNodeResult::Aborted;
    }
    const EBTNodeResult Result = Task.AbortTask(*this, Instance->Memory);
    if (const FNodeInstance* After = Find(Task); Result != EBTNodeResult::InProgress && After && RunOf(*After).bRunning)
    {
        OnTaskFinished(Task, EBTNodeResult::Aborted);
    }
    return Result;
}

void UBehaviorTreeComponent::TickTasks(float DeltaSeconds)
{
    for (size_t Index = 0; Index < Instances.size(); ++Index)
    {
        FNodeInstance& Instance = *Instances[Index];
        if (Instance.Task && RunOf(Instance).bRunning && Instance.Task->bNotifyTick)
        {
            const_cast<UBTTaskNode&>(*Instance.Task).TickTask(*this, Instance.Memory, DeltaSeconds);
        }
    }
}

bool UBehaviorTreeComponent::IsTaskRunning(const UBTTaskNode& Task) const
{
    const FNodeInstance* Instance = Find(Task);
    return Instance && RunOf(*Instance).bRunning;
}

std::optional<EBTNodeResult> UBehaviorTreeComponent::GetTaskResult(const UBTTaskNode& Task) const
{
    const FNodeInstance* Instance = Find(Task);
    if (!Instance || !RunOf(*Instance).bHasResult)
    {
        return std::nullopt;
    }
    return EBTNodeResult(RunOf(*Instance).LastResult);
}

// The active task is done outside a search: the composite goes on after it at the next round of processing (a
// settled tree has no other continuation waiting; otherwise the one waiting stays).
inline void UBehaviorTreeComponent::ContinueAfterSettledTask(EBTNodeResult Result)
{
    ClearActiveTask();
    PendingContinuation = PackAfterActiveTask(Result);
    MarkExecutionPending();
}

inline void UBehaviorTreeComponent::ContinueAfterActiveTask(EBTNodeResult Result)
{
    if (PendingContinuation)
    {
        ClearActiveTask();
        return;
    }
    ContinueAfterSettledTask(Result);
}

void UBehaviorTreeComponent::OnTaskFinished(const UBTTaskNode& Task, EBTNodeResult Result) { FinishTask(Task, *this, Result); }

[[gnu::hot]] void UBehaviorTreeComponent::FinishTask(const UBTTaskNode& Task, UBehaviorTreeComponent& OwnerComp, EBTNodeResult Result)
{
    // Most often the tree's active task, outside a search and any subtree, with no abort pending and nobody to tell;
    // settled, so that no other continuation waits.
    constexpr uint32 HeardOf = ChangeWordOf({.bAbortPending = true, .bSubtreesRun = true});
    if (&Task == OwnerComp.ActiveTask && !Task.bNotifyTaskFinished && !(OwnerComp.ChangeWord() & HeardOf) && OwnerComp.IsSettled()) [[likely]]
    {
        // Only a running task finishes, once.
        if (FTaskRunState& Run = *OwnerComp.ActiveRun; Run.bRunning)
        {
            Run = FinishedRun(Result);
            OwnerComp.ContinueAfterSettledTask(Result);
        }
        return;
    }
    FinishTaskInFull(Task, OwnerComp, Result);
}

// Apart, so that the finish above keeps the task's arguments where they came.
void UBehaviorTreeComponent::FinishTaskInFull(const UBTTaskNode& Task, UBehaviorTreeComponent& OwnerComp, EBTNodeResult Result)
{
    OwnerComp.FinishTaskWithNotifications(Task, Result);
}

void UBehaviorTreeComponent::FinishTaskWithNotifications(const UBTTaskNode& Task, EBTNodeResult Result)
{
    FNodeInstance* Instance = Find(Task);
    // Only a running task finishes, once.
    if (!Instance || !RunOf(*Instance).bRunning)
    {
        return;
    }
    FTaskRunState& Run = RunOf(*Instance);
    Run.bRunning = false;
    if (Change.bSubtreesRun)
    {
        std::erase_if(ActiveSubtrees, [&Task](const FActiveSubtree& Active) { return Active.Task == &Task; });
        Change.bSubtreesRun = !ActiveSubtrees.empty();
    }
    Run.bHasResult = true;
    Run.LastResult = uint8(Result);
    if (Task.bNotifyTaskFinished)
    {
        const_cast<UBTTaskNode&>(Task).OnTaskFinished(*this, Instance->Memory, Result);
    }
    if (!Flags.bTreeActive || &Task != ActiveTask)
    {
        return;
    }
    if (Change.bAbortPending)
    {
        // The switch away from it goes on at the next update.
        Change.bAbortPending = false;
        ClearActiveTask();
        return;
    }
    if (Flags.bSearching)
    {
        // Inside its own execution: the search takes the result when the execution returns.
        DuringExecute.Finished = uint8(Result);
        return;
    }
    ContinueAfterActiveTask(Result);
}

void UBehaviorTreeComponent::SetDynamicSubtree(FGameplayTag Tag, UBehaviorTree* Tree)
{
    if (Tree)
    {
        DynamicSubtrees[Tag] = Tree;
    }
    else
    {
        DynamicSubtrees.erase(Tag);
    }
    for (const FActiveSubtree& Active : ActiveSubtrees)
    {
        const auto* Dynamic = Cast<UBTTask_RunBehaviorDynamic>(Active.Task);
        if (Dynamic && Dynamic->InjectionTag == Tag)
        {
            Flags.bSearchFromRootPending = true;
        }
    }
}

UBehaviorTree* UBehaviorTreeComponent::GetDynamicSubtree(FGameplayTag Tag) const
{
    const auto It = DynamicSubtrees.find(Tag);
    return It == DynamicSubtrees.end() ? nullptr : It->second.Get();
}
