#pragma once
// One coroutine of a logic tree: a stack of frames, one per node that is executing, the root of the running chain at
// the bottom and the node begun last on top. Pushing a frame begins its node at once; a node that finishes at once is
// popped again and its parent goes on with its next child in the same call; a node that answers Running stays on top
// and is ticked until it finishes. Frames own the instance data of the nodes whose scope names them.
//
//   Unset --Start--> Running --tick pops the last frame--> Completed
//                       |  ^--Restart-- (any)
//                       +--Stop--> Stopped
//
// Frames live in the context's own array of slots, each made once and reused: a plain pointer reads a frame now, and
// a handle (slot and push serial) names it beyond the call; a handle of a popped frame, or of a slot pushed again,
// names no frame.
//
// Re-entrancy: decorators and nodes may push and pop frames while a push or a pop runs. A popped frame is kept on the
// context's list of popped frames until the outermost push, pop or tick of the context returns, so the calls below it
// hold frames by plain pointers; code that may have been interrupted checks its frame is still at its index before it
// writes through it. The exceptions are pops that call nobody where nothing holds the frame: the child loop's own pop of
// a plain step (PopFinishedChild), whose push has returned, and the outermost tick loop's pop of a lean frame
// (IsLeanEnd) between its steps; their frames go back to the spares at once. Game thread only; nothing is locked.
#include "Core/InlineArray.h"
#include "LogicTree/OstraAILogicNode.h"
#include "LogicTree/OstraAILogicTreeInlineArray.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "LogicTree/OstraAILogicTreeQuery.h"
#include "LogicTree/OstraAILogicTreeReporting.h"
#include "OstraAIConsoleVariables.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

struct FOstraAILogicNodeDecorator;
struct FOstraAILogicTree_ExecutionContext;
struct FOstraAILogicTree_ProcessingInstance;
struct FOstraAIEvent;
struct FOstraAIService_LogicTree;
class UOstraAIStub;

// The instance data of one node (or one decorator, keyed by the decorator, of the decorated node) on its storage frame.
struct FOstraAILogicTree_InstanceDataEntry
{
    FOstraAILogicTree_InstanceDataEntry() = default;
    // With data to give its first value to (a recycled value of the node's type).
    explicit FOstraAILogicTree_InstanceDataEntry(FInstancedStruct&& InData) : Data(std::move(InData)) {}

    // Empty until initialised.
    FInstancedStruct Data;
    // The coroutine the data was made for, when it is not the context whose frame keeps the entry (that one outlives
    // its frames, so the entry names it by bOwnedByStorageContext alone, without a count of its own); else empty.
    std::weak_ptr<FOstraAILogicTree_ExecutionContext> OwnerContext;
    // The node the data belongs to; for a decorator entry, the decorated node.
    const FOstraAILogicNode* Node = nullptr;
    bool bOwnedByStorageContext = false;

    // The owning coroutine, or null; StorageContext is the context whose frame (or query storage) keeps the entry.
    FOstraAILogicTree_ExecutionContext* GetOwnerContext(FOstraAILogicTree_ExecutionContext& StorageContext) const
    {
        return bOwnedByStorageContext ? &StorageContext : OwnerContext.lock().get();
    }
};

// Names a frame of one context beyond the call that found it: the frame's slot in the context's frame array and the
// serial of the push that put it there (unique to the push, across contexts). Unset names no frame.
struct FOstraAILogicTree_FrameHandle
{
    static constexpr uint32 NoSlot = 0xFFFFFFFFu;
    uint32 Slot = NoSlot;
    uint64 Serial = 0;

    bool IsSet() const { return Slot != NoSlot; }
    explicit operator bool() const { return IsSet(); }
    bool operator==(const FOstraAILogicTree_FrameHandle&) const = default;
};

// Laid out by what touches it: line 0 holds the step a tick runs, line 1 the status, the flags and the node's own
// data entry (its first entry's data whole), so that a tick of a running frame reads two lines; what a push writes and the rest of a tick never reads
// has a line of its own, and the rooms of the maps beyond their first entry come last.
struct alignas(64) FOstraAILogicTree_ExecutionFrame
{
    static constexpr size_t InlineNodeEntries = 4;
    static constexpr size_t InlineDecoratorEntries = 8;

    FOstraAILogicTree_ExecutionFrame() = default;
    // ComplexNode may point into the frame itself.
    FOstraAILogicTree_ExecutionFrame(const FOstraAILogicTree_ExecutionFrame&) = delete;
    FOstraAILogicTree_ExecutionFrame& operator=(const FOstraAILogicTree_ExecutionFrame&) = delete;

    // --- line 0 ---
    // The step the frame runs: OwnStep, or SharedStep when the frame was pushed with a shared step. Set by the push
    // and never changed in content until the frame is released, so whoever reads the frame under the context's hold
    // may use its step.
    const FOstraAILogicComplexNode* ComplexNode = nullptr;
    // The step of a push by value (the child loop's, copied from a step table or made for the push), which the frame
    // owns: preparing the tree again while the frame runs leaves it whole.
    FOstraAILogicComplexNode OwnStep;
    // The push that put the frame on the stack: tells it from a later push into its slot.
    uint64 Serial = 0;

    // --- line 1 ---
    EOstraAILogicTree_TaskRunStatus Status = EOstraAILogicTree_TaskRunStatus::Unset;
    // Final status of the last child frame popped from above this one.
    EOstraAILogicTree_TaskRunStatus LastChildStatus = EOstraAILogicTree_TaskRunStatus::Unset;
    bool bHasInjectName = false;
    // The injected node carries a behaviour-inject decorator.
    bool bInjectedWithDecorator = false;
    // A decorator moved the node to another coroutine during pre-processing; it is not begun here.
    bool bHandedOff = false;
    bool bIgnoreSuspension = false;
    // On its context's stack: from its push to its pop.
    bool bOnStack = false;
    // The step is plain (IsPlainStep): its pop ends one node and asks no decorator or registrar.
    bool bPlainStep = false;
    // Plain, pushed by the child loop, of a node whose end is its status and that is no behaviour or phase: the
    // loop's pop of it calls nobody (PopFinishedChild).
    bool bQuietPop = false;
    // The step is one node without sub-nodes: a tick asks that node alone.
    bool bOneNodeStep = false;
    // A spare handed back by a quiet pop (TakeTopOff): it holds nothing and no field differs from a new
    // frame's but what the next quiet push sets anyway, so that push skips Reset.
    bool bHandedBackClean = false;
    // The frame's node, when the first entry of InstanceData was made for it on this, its own frame: the running
    // node's data is read there instead of being searched for. Null otherwise, and again once that entry leaves the
    // map (RemoveNodeEntry, Reset), so the first entry is the node's while it is set.
    const FOstraAILogicNode* OwnDataNode = nullptr;
    // Instance data of the nodes whose storage frame this is; its count and first entry end line 1.
    TOstraAIInlineMap<const FOstraAILogicNode*, FOstraAILogicTree_InstanceDataEntry, InlineNodeEntries> InstanceData;
    // In the room left after the map's inline entries, which a tick never reads. Meant only while bHasInjectName.
    FName InjectName;
    // Index of the frame in its context's frame array; fixed for the frame's life.
    uint32 Slot = FOstraAILogicTree_FrameHandle::NoSlot;

    // --- the push's own line ---
    // The shared step the frame was pushed with (a coroutine's start, an inject, a behaviour change), or the one
    // ShareStep made: a coroutine started from it knows the frame by it. Null for the child loop's steps.
    alignas(64) std::shared_ptr<FOstraAILogicComplexNode> SharedStep;
    std::shared_ptr<FInstancedStruct> ScopeData;
    // For the root frame of a coroutine started from MAIN: MAIN's frame of the virtual service node (a handle in the
    // MAIN context).
    FOstraAILogicTree_FrameHandle ParentFrame;
    // Instance data of the decorators whose storage frame this is; its count ends the push's line.
    TOstraAIInlineMap<const FOstraAILogicNodeDecorator*, FOstraAILogicTree_InstanceDataEntry, InlineDecoratorEntries> DecoratorInstanceData;

    const FOstraAILogicNode* GetNode() const { return ComplexNode ? ComplexNode->Node : nullptr; }
    FOstraAILogicTree_FrameHandle GetHandle() const { return {Slot, Serial}; }
    // The frame's step as a shared step, made from its own on the first call; null for a frame without a step.
    const std::shared_ptr<FOstraAILogicComplexNode>& ShareStep();
    // What a released frame holds of others (its step and scope data) goes; its emptied instance-data entries stay
    // until the slot is pushed again.
    [[gnu::always_inline]] void ReleaseReferences()
    {
        ComplexNode = nullptr;
        SharedStep.reset();
        ScopeData.reset();
    }
    // Back to a new frame's state (every field but the slot) for the next push into the slot, once ReleaseReferences
    // let go of the step and scope data.
    [[gnu::always_inline]] void Reset()
    {
        OwnStep.SubNodes.clear();
        Status = LastChildStatus = EOstraAILogicTree_TaskRunStatus::Unset;
        if (bHasInjectName)
        {
            InjectName = FName();
        }
        bHasInjectName = bInjectedWithDecorator = bHandedOff = bIgnoreSuspension = bOnStack = bPlainStep = bQuietPop = bOneNodeStep = bHandedBackClean = false;
        OwnDataNode = nullptr;
        Serial = 0;
        ParentFrame = {};
        if (!InstanceData.IsEmpty() || !DecoratorInstanceData.IsEmpty())
        {
            EmptyDataMaps();
        }
    }
    // What entries a released frame kept go (out of line: a pushed frame seldom keeps any).
    [[gnu::noinline]] void EmptyDataMaps();
    // The frame's node or one of its sub-nodes is Node.
    bool Executes(const FOstraAILogicNode* Node) const
    {
        if (!ComplexNode || !Node)
        {
            return false;
        }
        if (ComplexNode->Node == Node)
        {
            return true;
        }
        for (const FOstraAILogicNode* SubNode : ComplexNode->SubNodes)
        {
            if (SubNode == Node)
            {
                return true;
            }
        }
        return false;
    }
};

// What FindExecutionFrame looks for; a frame is tested against the first criterion set, in the order of the fields
// after StartAfter. With none set nothing matches.
struct FOstraAILogicTree_FrameQuery
{
    // Only frames below this one are tested; a handle that names no frame of the context leaves nothing to test.
    FOstraAILogicTree_FrameHandle StartAfter;
    std::optional<FName> ScopeName;
    std::optional<FName> InjectName;
    // Exact structs: a derived struct does not match.
    std::optional<std::vector<const UScriptStruct*>> NodeTypes;
    std::optional<const FOstraAILogicNode*> Node;
    std::optional<const FOstraAILogicNodeDecorator*> Decorator;
    std::optional<bool> bImmediateParent;
};

// The name under which a frame is injected and whether the injected node carries a behaviour-inject decorator.
struct FOstraAILogicTree_InjectInfo
{
    FName Name;
    bool bInjectedWithDecorator = false;
};

// What one registrar frame (a behaviour) registered, per user: the node on whose behalf triggers were registered.
struct FOstraAILogicTree_RegistrarEntry
{
    const FOstraAILogicNode* User = nullptr;
    const FOstraAILogicNode* Anchor = nullptr;
    std::vector<const FOstraAILogicNode*> RegisteredTriggers;
};

struct FOstraAILogicTree_Registrar
{
    const FOstraAILogicNode* Owner = nullptr;
    std::vector<FOstraAILogicTree_RegistrarEntry> Entries;
};

struct FOstraAILogicTree_ExecutionContext : std::enable_shared_from_this<FOstraAILogicTree_ExecutionContext>
{
    static constexpr uint8 MaxBeginDepth = 50;
    using FFrame = FOstraAILogicTree_ExecutionFrame;
    using FFrameHandle = FOstraAILogicTree_FrameHandle;

    // What every tick reads comes first, beside the shared count in front of the context.
    FOstraAILogicTree_ProcessingInstance* ProcessingInstance = nullptr;
    const FOstraAILogicNode* OwnerNode = nullptr;
    // The context's own virtual root, kept in OwnedNodes; anchor of the ExecutionContext instance-data scope.
    const FOstraAILogicNode* RootNode = nullptr;
    EOstraAILogicTree_CoroutineScope Scope = EOstraAILogicTree_CoroutineScope::Unset;
    int32 Id = -1;
    FName Name;
    uint8 BeginDepth = 0;
    bool bChangingBehavior = false;
    bool bStopping = false;
    bool bSettlingAfterChange = false;
    EOstraAILogicTree_ExecutionContextRunStatus RunStatus = EOstraAILogicTree_ExecutionContextRunStatus::Unset;
    EOstraAILogicTree_TaskRunStatus LastTaskStatus = EOstraAILogicTree_TaskRunStatus::Unset;

private:
    // Depth of the context's holds (FFrameHold), which every push, pop and tick takes: beside the stack it reads.
    uint32 CallDepth = 0;
    // The top frame while the stack has not changed since a tick found it running one node of one step, and that
    // node, so that the steady tick and the running node's read of its data ask nothing else of the stack or of the
    // frame's step; every push and pop clears SteadyTop.
    FOstraAILogicTree_ExecutionFrame* SteadyTop = nullptr;
    const FOstraAILogicNode* SteadyNode = nullptr;
    // The stack, bottom first; every entry is a frame of FrameSlots.
    TInlineArray<FFrame*, 2> Frames;
    // Frames popped during the outermost push, pop or tick still running; released when it returns. A parent whose
    // children finish at once pops one frame per child before its own push returns.
    TInlineArray<FFrame*, 8> PoppedFrames;
    // Released frames: the next pushes take them, the last released first, instead of making frames.
    TInlineArray<FFrame*, 8> SpareFrames;
    // Every frame the context made, at a fixed address for the context's life; a frame's Slot indexes it.
    std::vector<std::unique_ptr<FFrame>> FrameSlots;
    // The serial of the last push: the context's own number in the high word, its count of pushes in the low one.
    uint64 PushSerial = 0;
    // The entries of the processing instance's OwnerBindings that name this context (told by their lock).
    size_t OwnOwnerBindings = 0;
    friend struct FOstraAILogicTree_ProcessingInstance;
    // The serial of a top frame whose status is Stopped or Skipped, met by one tick and popped by the next; 0 for none.
    uint64 StaleTopSerial = 0;
    // SteadyTop's serial and index when a tick found it.
    uint64 SteadySerial = 0;
    uint32 SteadyIndex = 0;
    // Where the processing instance's Coroutines held this context under OwnCoroutineName when last looked up.
    uint32 OwnCoroutineSlot = FOstraAILogicTree_FrameHandle::NoSlot;
    FName OwnCoroutineName;

public:
    // Keeps every frame popped while it lives valid until the outermost hold of the context ends. Push, pop and tick
    // take one; so does code that holds a frame by a plain pointer across calls that may pop it.
    class FFrameHold
    {
    public:
        explicit FFrameHold(FOstraAILogicTree_ExecutionContext& InContext) : Context(InContext) { ++Context.CallDepth; }
        // Takes over the hold the caller took by hand (the steady tick's), to end it.
        struct FTakeOver
        {
        };
        FFrameHold(FOstraAILogicTree_ExecutionContext& InContext, FTakeOver) : Context(InContext) {}
        FFrameHold(const FFrameHold&) = delete;
        FFrameHold& operator=(const FFrameHold&) = delete;
        ~FFrameHold()
        {
            if (--Context.CallDepth == 0 && !Context.PoppedFrames.IsEmpty())
            {
                Context.ReleasePoppedFrames();
            }
        }

    private:
        FOstraAILogicTree_ExecutionContext& Context;
    };

    std::shared_ptr<FInstancedStruct> ScopeData;

    // The context makes its own virtual root node.
    explicit FOstraAILogicTree_ExecutionContext(FOstraAILogicTree_ProcessingInstance* InProcessingInstance = nullptr);
    FOstraAILogicTree_ExecutionContext(const FOstraAILogicTree_ExecutionContext&) = delete;
    FOstraAILogicTree_ExecutionContext& operator=(const FOstraAILogicTree_ExecutionContext&) = delete;
    ~FOstraAILogicTree_ExecutionContext();

    // --- running ---
    void Start(std::shared_ptr<FOstraAILogicComplexNode> InStartNode);
    // InParentFrame, when set, is a frame of the MAIN context (a coroutine's root names MAIN's service frame).
    EOstraAILogicTree_TaskRunStatus PushExecutionStackFrame(std::shared_ptr<FOstraAILogicComplexNode> ComplexNode, FFrameHandle InParentFrame = {},
                                                            std::optional<FOstraAILogicTree_InjectInfo> Inject = std::nullopt);
    // The child loop's push: the frame keeps a copy of the step (a step table's, or one made for the push) as its own.
    EOstraAILogicTree_TaskRunStatus PushExecutionStackFrame(const FOstraAILogicComplexNode& Step);
    // The child loop's push of a step its table recorded quiet (bQuiet), under the loop's hold, Parent's frame on top
    // at ParentIndex: the push and the begin, then, when the node finished at once, its frame is on top holding nothing
    // and Parent's is still below it, the pop PopFinishedChild would make, with bPopped set: Parent's frame is then on
    // top at ParentIndex. Any other step, or a traced one, takes the push above and leaves its pop to the loop. Inline
    // for the child loop (OstraAILogicTreeExecutionContextInline.h).
    EOstraAILogicTree_TaskRunStatus RunQuietChild(const FOstraAILogicComplexNode& Step, const FOstraAILogicTree_ExecutionFrame& Parent, uint32 ParentIndex,
                                                  bool& bPopped);
    bool PreProcessDecorators(const FOstraAILogicComplexNode& ComplexNode);
    bool CheckFilters(const FOstraAILogicComplexNode& ComplexNode);
    EOstraAILogicTree_TaskRunStatus BeginExecute(const FOstraAILogicComplexNode& ComplexNode);
    // Pops the top frame; the final status, when given, replaces its status before its node ends.
    void PopExecutionStackFrame(std::optional<EOstraAILogicTree_TaskRunStatus> FinalStatus = std::nullopt);
    // The base child loop's pop of a child that finished during its push: the top frame, unless it is Parent's own.
    void PopFinishedChild(const FOstraAILogicNode& Parent);
    // Called for a Running context: ticks the top frame, popping finished frames, until something waits. Inline for
    // the steady case every frame of a running node takes: the one running node of the top frame that the last tick
    // left, the stack untouched since, ticked and still running. Anything else, or a tick that changes the stack,
    // goes on through the loop, which looks at the stack afresh.
    void Tick(float DeltaSeconds)
    {
        using EStatus = EOstraAILogicTree_TaskRunStatus;
        FOstraAILogicTree_ExecutionFrame* Top = SteadyTop ? SteadyTop : FindSteadyTop();
        if (!Top || RunStatus != EOstraAILogicTree_ExecutionContextRunStatus::Running || Top->Status != EStatus::Running || IsSuspended())
        {
            TickLoop(DeltaSeconds);
            return;
        }
        // A hold taken by hand: a tick that left the stack as it was popped nothing, so its end has nothing to release.
        ++CallDepth;
        const EStatus Result = SteadyNode->OnTick(DeltaSeconds, *this);
        if (SteadyTop != Top)
        {
            TickAfterStackChange(*Top, Result, DeltaSeconds);
            return;
        }
        --CallDepth;
        Top->Status = Result;
        if (Result == EStatus::Succeeded || Result == EStatus::Failed || Result == EStatus::Stopped || Result == EStatus::Skipped)
        {
            TickLoop(DeltaSeconds);
        }
    }
    EOstraAILogicTree_TaskRunStatus TickTopFrame(float DeltaSeconds);
    void Stop();
    EOstraAILogicTree_TaskRunStatus Restart();
    // Pops frames down to the phase and pushes the service's current behaviour on it (or the current phase in place
    // of another); Node is started only when the stack is empty.
    void ChangeBehavior(const FOstraAILogicNode* Node);
    // Inline: every tick and every step of the child loop asks it.
    bool IsSuspended()
    {
        const FOstraAIService_LogicTree* Service = ProcessingInstance ? ProcessingInstance->Service : nullptr;
        return Service ? IsSuspendedUnder(*Service) : GOstraAILTSetSuspension > 0;
    }

    // --- frames ---
    // The top frame, or null. The pointer stays valid until the frame is popped and the outermost push, pop, tick or
    // FFrameHold of the context ends; name the frame by its handle beyond that.
    FFrame* GetTopFrame() const { return Frames.IsEmpty() ? nullptr : Frames.Last(); }
    FFrameHandle GetTopFrameHandle() const { return Frames.IsEmpty() ? FFrameHandle{} : Frames.Last()->GetHandle(); }
    size_t GetNumFrames() const { return size_t(Frames.Num()); }
    // Index from the bottom, below GetNumFrames.
    FFrame* GetFrame(size_t Index) const { return Frames[Index]; }
    // The frame the handle names while it is on this context's stack; null for a popped frame, a slot pushed again, a
    // handle of another context or none.
    FFrame* ResolveFrame(const FFrameHandle& Handle) const
    {
        if (Handle.Slot >= FrameSlots.size())
        {
            return nullptr;
        }
        FFrame* Frame = FrameSlots[Handle.Slot].get();
        return Frame->bOnStack && Frame->Serial == Handle.Serial ? Frame : nullptr;
    }
    // Whether Frame is still at Index on the stack. Indices are unsigned 32-bit, as the stack counts, so that the test
    // is one compare and an index needs no widening.
    bool IsFrameAt(const FOstraAILogicTree_ExecutionFrame* Frame, uint32 Index) const { return Index < uint32(Frames.Num()) && Frames[Index] == Frame; }
    bool UsesHeapForFrames() const { return Frames.HasAllocation(); }
    std::shared_ptr<FInstancedStruct> GetScopeData() const;
    void SetScopeData(std::shared_ptr<FInstancedStruct> Data);

    // --- instance data and frame search ---
    // Null (reported unless bReport is clear) when the frame the node's scope names is not on the stack.
    FOstraAILogicTree_ExecutionFrame* GetDataStorageExecutionFramePtr(const FOstraAILogicNode& Node, const FOstraAILogicTree_ExecutionFrame* Hint,
                                                                      bool bReport = true);
    // The top-most frame the query matches, or none.
    FFrameHandle FindExecutionFrame(const FOstraAILogicTree_FrameQuery& Query) const;
    // Inline for the read a running node makes every tick, its own data on the steady top frame; others are searched
    // for.
    FInstancedStruct* GetNodeInstanceData(const FOstraAILogicNode& Node)
    {
        FOstraAILogicTree_InstanceDataEntry* Own = SteadyTop ? FindOwnFirstEntry(*SteadyTop, Node) : nullptr;
        return Own ? &Own->Data : SearchNodeInstanceData(Node);
    }
    template <typename T>
    T* GetNodeInstanceData(const FOstraAILogicNode& Node)
    {
        FInstancedStruct* Data = GetNodeInstanceData(Node);
        if (!Data)
        {
            return nullptr;
        }
        // Data of exactly T is T without the walk up the ancestry of its type. The first read that meets another
        // structure learns T's, so that later reads ask no guard; an empty value answers null either way.
        static constinit std::atomic<const UScriptStruct*> Exact{nullptr};
        if (Data->GetScriptStruct() == Exact.load(std::memory_order_relaxed))
        {
            return static_cast<T*>(Data->GetMutableMemory());
        }
        Exact.store(T::StaticStruct(), std::memory_order_relaxed);
        return Data->GetMutablePtr<T>();
    }
    // The node's data where the child loop keeps its place: of the type the preparation recorded, which derives from
    // the base instance data, it is that without a look at the type's ancestry.
    FOstraAILogicNode_InstanceData* GetChildLoopData(const FOstraAILogicNode& Node)
    {
        // The loop's node's frame is on top, with its data first, whenever the loop asks.
        FOstraAILogicTree_InstanceDataEntry* Own = FindTopOwnEntry(Node);
        FInstancedStruct* Data = Own ? &Own->Data : SearchNodeInstanceData(Node);
        if (!Data)
        {
            return nullptr;
        }
        if (Data->GetScriptStruct() == Node.RecordedDataType && Data->GetScriptStruct() && (Node.WalkFacts & FOstraAILogicNode::WalkChildLoopData))
        {
            return static_cast<FOstraAILogicNode_InstanceData*>(Data->GetMutableMemory());
        }
        return Data->GetMutablePtr<FOstraAILogicNode_InstanceData>();
    }
    FInstancedStruct* GetDecoratorInstanceData(const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node);
    void InitializeStackFrameData(FOstraAILogicTree_ExecutionFrame& Frame);
    // Makes the node's data where its scope keeps it, when there is such a frame and the data is not there yet.
    void EnsureNodeInstanceData(const FOstraAILogicNode& Node);
    // (created now, the entry) for the decorator on the decorated node's storage frame; the entry is null when it is
    // neither there nor created.
    std::pair<bool, FOstraAILogicTree_InstanceDataEntry*> FindOrAddDecoratorInstanceData(const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node,
                                                                                          const FOstraAILogicTree_ExecutionFrame* Hint, bool bCreate);
    void DeinitializeNodeInstanceData(const FOstraAILogicNode& Node, FOstraAILogicTree_InstanceDataEntry* Entry, bool bRemove);
    void DeinitializeDecoratorInstanceData(const FOstraAILogicNodeDecorator& Decorator, const FOstraAILogicNode& Node, FOstraAILogicTree_InstanceDataEntry* Entry,
                                           bool bRemove);
    void ReleaseScopedInstanceData(const FOstraAILogicNode& Node, EOstraAILogicTree_InstanceDataScope Scope, const FOstraAILogicTree_ExecutionFrame* Hint);

    // --- trigger registration ---
    // A registrar record for the frame's node on top of the registrar stack, then the node's OnRegistrarPushed.
    void PushRegistrar(FOstraAILogicTree_ExecutionFrame& Frame);
    // The node's OnRegistrarPopped, then its record leaves the stack.
    void PopRegistrar(FOstraAILogicTree_ExecutionFrame& Frame);
    FOstraAILogicTree_Registrar* GetTopRegistrar() const { return Registrars.empty() ? nullptr : Registrars.back().get(); }
    // Registers Trigger for User with the top registrar; counted once per user, and Register runs when the context's
    // count goes from 0 to 1. True when it was registered now.
    bool RegisterTrigger(const FOstraAILogicNode* User, const FOstraAILogicNode* Trigger, const FOstraAILogicNode* Anchor);
    // Everything the top registrar holds for User; a trigger whose count drops to 0 is unregistered.
    void UnregisterTriggers(const FOstraAILogicNode* User);
    int32 GetRegistrationCount(const FOstraAILogicNode* Trigger) const;
    // Callbacks the service's reactions refresh calls, each bound to one node; the handle names the entry.
    int32 AddRefreshCallback(const FOstraAILogicNode* Node, std::function<bool(FOstraAILogicTree_ExecutionContext&)> Callback);
    void RemoveRefreshCallback(int32 Handle);

    // --- event subscriptions ---
    // Adds the node under each tag, once per tag; it hears the events while its frame is on top of this context.
    void SubscribeToEvents(const FOstraAILogicNode* Node, const std::vector<FGameplayTag>& EventTags);
    // Hands the event to the nodes subscribed under its tag that the top frame runs (as its node and as each of its
    // sub-nodes); others do not hear it.
    void DispatchEventToSubscribers(const FOstraAIEvent& Event);
    std::map<FGameplayTag, std::vector<const FOstraAILogicNode*>> EventSubscriptions;

    // --- what the context reaches ---
    // The engine's frame number, from the agent's world; 0 without one.
    int32 GetEngineFrameNumber() const;
    FOstraAIService_LogicTree* GetService() const { return ProcessingInstance ? ProcessingInstance->Service : nullptr; }
    // The agent that runs the tree: the service's owner, else the processing instance's; null without either.
    UOstraAIStub* GetAIStub() const;
    // The MAIN context of the processing instance (this one when it is MAIN); null without a processing instance.
    FOstraAILogicTree_ExecutionContext* GetMainContext() const;
    bool IsMainContext() const;
    // "[Id = %d, Name = %s]" of the messages about this coroutine.
    FString DescribeForMessages() const;

    std::shared_ptr<FOstraAILogicComplexNode> StartNode;
    std::vector<std::shared_ptr<FOstraAILogicNode>> OwnedNodes;
    // The criteria of the queries running on this context, innermost last; two fit without allocating.
    TOstraAIInlineArray<FOstraAITreeQueryCriteria, 2> QueryCriteriaStack;
    // The criteria of the innermost running query, or null.
    const FOstraAITreeQueryCriteria* GetQueryCriteria() const { return QueryCriteriaStack.IsEmpty() ? nullptr : &QueryCriteriaStack.Last(); }
    std::vector<std::shared_ptr<FOstraAILogicTree_Registrar>> Registrars;
    std::map<const FOstraAILogicNode*, int32> RegistrationCounts;
    struct FRefreshCallback
    {
        int32 Handle = 0;
        const FOstraAILogicNode* Node = nullptr;
        // False: it could not run, and the entry goes.
        std::function<bool(FOstraAILogicTree_ExecutionContext&)> Callback;
    };
    std::vector<FRefreshCallback> RefreshCallbacks;
    int32 NextRefreshHandle = 1;
    int32 RefreshCallbackDepth = 0;
    // In a processing instance of mode Query, the one frame that stores every node's data; never on the stack.
    std::unique_ptr<FFrame> QueryStorage;
    // Node data of popped frames, each reset to its structure's default value, at most MaxSpareNodeData: a behaviour
    // that starts over pushes its nodes without allocating their data again.
    static constexpr size_t MaxSpareNodeData = 4;
    TOstraAIInlineArray<FInstancedStruct, MaxSpareNodeData> SpareNodeData;

private:
    // Records the step when tracing is on; the test is all a step pays otherwise.
    void Trace(const char* EventTag, const FOstraAILogicNode* Node) const;
    void RecordTrace(const char* EventTag, const FOstraAILogicNode* Node) const;
    // Frame is the frame pushed with Serial, still at Index.
    bool IsSameFrameAt(const FOstraAILogicTree_ExecutionFrame* Frame, uint64 Serial, uint32 Index) const { return IsFrameAt(Frame, Index) && Frame->Serial == Serial; }
    // Index from the bottom of the top-most frame the query matches, or Frames.Num().
    size_t FindFrameIndex(const FOstraAILogicTree_FrameQuery& Query) const;
    [[gnu::noinline]] void ReleasePoppedFrames();
    // A spare frame, else a new one, on top of the stack. For a quiet child's begin (bQuietBegin), a spare a quiet pop
    // handed back is taken without its Reset.
    FOstraAILogicTree_ExecutionFrame& AddFrame(bool bQuietBegin = false);
    void InheritFromBelow(FOstraAILogicTree_ExecutionFrame& Frame, uint32 Index) const;
    [[gnu::noinline]] FOstraAILogicTree_ExecutionFrame* MakeFrame();
    // Reports the freeze a too deep begin stops.
    [[gnu::cold]] void ReportFreeze(const FOstraAILogicNode& Node) const;
    // A frame on top with its own copy of Step (a child loop's step).
    FOstraAILogicTree_ExecutionFrame& AddStepFrame(const FOstraAILogicComplexNode& Step, bool bQuietBegin = false);
    // The whole push of a plain step's frame just added at Index after the step: what it inherits, its flags and its
    // node's begin (Sleep past the begin depth's limit, Stopped when the begin took the frame from its place).
    EOstraAILogicTree_TaskRunStatus BeginPlainFrame(FOstraAILogicTree_ExecutionFrame& Frame, uint32 Index, bool bQuietPop, bool bTracing);
    // Where a popped frame goes: onto PoppedFrames while code above the pop may hold it; else back to the spares at
    // once, marked clean (bHandedBackClean) after a quiet pop.
    enum class EPoppedFrame : uint8
    {
        Held,
        Spare,
        SpareClean
    };
    // The top frame, Node's, finished and asking nobody, leaves the stack; its status reaches the frame below.
    void TakeTopOff(FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicNode& Node, EPoppedFrame Popped);
    // The pop of a top frame IsLeanEnd accepts: its own entry is recycled, then TakeTopOff.
    void PopLeanFrame(FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicNode& Node, EPoppedFrame Popped);
    // BeginExecute's and InitializeStackFrameData's bodies, inline in the push (BeginPushedFrame).
    EOstraAILogicTree_TaskRunStatus BeginStepNodes(const FOstraAILogicComplexNode& ComplexNode);
    void MakeStackFrameData(FOstraAILogicTree_ExecutionFrame& Frame);
    // The push after the frame got its step: links, data, decorators, filters and the begin.
    EOstraAILogicTree_TaskRunStatus BeginPushedFrame(FOstraAILogicTree_ExecutionFrame& Frame, const FFrameHandle& InParentFrame,
                                                     const std::optional<FOstraAILogicTree_InjectInfo>& Inject);
    // The node's OnEndExecute, or what the base's answers (the top frame's status) without a call.
    EOstraAILogicTree_TaskRunStatus EndExecute(const FOstraAILogicNode& Node)
    {
        if (Node.OverridesHook(FOstraAILogicNode::HookEndExecute))
        {
            return Node.OnEndExecute(*this);
        }
        return Frames.IsEmpty() ? EOstraAILogicTree_TaskRunStatus::Unset : Frames.Last()->Status;
    }
    bool IsTriggerRegistrar(const FOstraAILogicNode& Node) const
    {
        return Node.OverridesHook(FOstraAILogicNode::HookTriggerRegistrar) && Node.IsTriggerRegistrar(*this);
    }
    bool PassesFilter(const FOstraAILogicNode& Node) { return !Node.OverridesHook(FOstraAILogicNode::HookFilter) || Node.PassesFilter(*this); }
    // A step of one node without instance data, decorators, a filter of its own or a registrar (an instant task): its
    // push makes no data and asks no decorator, filter or registrar, and its pop releases nothing.
    static bool IsPlainStep(const FOstraAILogicComplexNode& Step)
    {
        const FOstraAILogicNode& Node = *Step.Node;
        return Step.SubNodes.empty() && !Node.HasWalkFact(FOstraAILogicNode::WalkHasData) && !Node.HasWalkFact(FOstraAILogicNode::WalkDecorated) &&
               !Node.OverridesHook(FOstraAILogicNode::EHook(FOstraAILogicNode::HookFilter | FOstraAILogicNode::HookTriggerRegistrar));
    }
    // The top frame runs one node without decorators whose end is its status (no end, registrar or data-release hook,
    // no behaviour or phase), and holds nothing but, at most, that node's own data; no coroutine of the processing
    // instance is bound to another context's node. Its pop asks nobody.
    bool IsLeanEnd(const FOstraAILogicTree_ExecutionFrame& Frame) const
    {
        const FOstraAILogicNode& Node = *Frame.ComplexNode->Node;
        constexpr auto Hooks = FOstraAILogicNode::EHook(FOstraAILogicNode::HookEndExecute | FOstraAILogicNode::HookTriggerRegistrar | FOstraAILogicNode::HookDeinitializeData);
        return Frame.bOneNodeStep && Node.Decorators.empty() && !Node.OverridesHook(Hooks) &&
               !Node.HasWalkFact(FOstraAILogicNode::EWalkFact(FOstraAILogicNode::WalkBehavior | FOstraAILogicNode::WalkPhase)) &&
               Frame.DecoratorInstanceData.IsEmpty() && (Frame.InstanceData.IsEmpty() || (Frame.InstanceData.Num() == 1 && Frame.OwnDataNode == &Node)) &&
               !(ProcessingInstance && ProcessingInstance->OwnerBindings.size() > OwnOwnerBindings);
    }
    // The frame's one entry, its own node's (IsLeanEnd), recycled and dropped.
    void ReleaseOwnEntry(FOstraAILogicTree_ExecutionFrame& Frame);
    void DeinitializeData(const FOstraAILogicNode& Node, FInstancedStruct& Data)
    {
        if (Node.OverridesHook(FOstraAILogicNode::HookDeinitializeData))
        {
            Node.OnDeinitializeInstanceData(*this, Data);
        }
    }
    // "[frame] [Function] [Id = %d, Name = %s] This should never happen!"
    void ReportNeverHappens(const char* Function) const;
    // Releases what a popped frame is responsible for (its own nodes' data, then what others left on it).
    void ReleaseFrameInstanceData(FOstraAILogicTree_ExecutionFrame& Frame);
    void InitializeNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Frame);
    // A new entry for the node on Storage, which has none for it, with its first value. bOwnFrame: Storage is the
    // frame just pushed, one of this context's.
    void MakeNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Storage, bool bOwnFrame = false);
    // The processing instance's coroutine of this context's name is this context (or there is no processing
    // instance): what BindOwnerContext finds first.
    bool IsOwnNamedCoroutine() const
    {
        if (!ProcessingInstance)
        {
            return true;
        }
        const auto& Coroutines = ProcessingInstance->Coroutines;
        return OwnCoroutineSlot < Coroutines.size() && Coroutines[OwnCoroutineSlot].get() == this && OwnCoroutineName == Name;
    }
    // The node's entry leaves Storage's map (and the frame's own-data record when it was that).
    void RemoveNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Storage);
    // A query's processing keeps every node's data in the query storage.
    bool IsQueryProcessing() const { return ProcessingInstance && ProcessingInstance->Mode == EOstraAILogicTree_Processing_Mode::Query; }
    // The frame's node's own entry when it is the frame's first (OwnDataNode and its key), outside Query mode: where
    // the search from that frame would find it. Null otherwise.
    FOstraAILogicTree_InstanceDataEntry* FindOwnFirstEntry(FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicNode& Node) const
    {
        // The frame's own node, as the search would find it: the hint runs the node, so the storage is the frame.
        if (Frame.OwnDataNode == &Node && !IsQueryProcessing())
        {
            return &Frame.InstanceData.At(0).second;
        }
        return nullptr;
    }
    // FindOwnFirstEntry on the top frame; null without frames.
    FOstraAILogicTree_InstanceDataEntry* FindTopOwnEntry(const FOstraAILogicNode& Node) const
    {
        return Frames.IsEmpty() ? nullptr : FindOwnFirstEntry(*Frames.Last(), Node);
    }
    // The node's deinitialisation hook on the entry, which is then recycled and removed from Storage.
    void ReleaseNodeEntry(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Storage, FOstraAILogicTree_InstanceDataEntry& Entry);
    void ReleaseScopedDecoratorInstanceData(const FOstraAILogicNode& Node, EOstraAILogicTree_InstanceDataScope Scope, const FOstraAILogicTree_ExecutionFrame* Hint);
    // The entry's owner: the processing instance's coroutine of this context's name, else this context. Storage is
    // the frame that keeps the entry.
    void BindOwnerContext(FOstraAILogicTree_InstanceDataEntry& Entry, const FOstraAILogicTree_ExecutionFrame& Storage);
    // Storage is one of this context's frames or its query storage.
    bool OwnsFrame(const FOstraAILogicTree_ExecutionFrame& Storage) const
    {
        return (Storage.Slot < FrameSlots.size() && FrameSlots[Storage.Slot].get() == &Storage) || &Storage == QueryStorage.get();
    }
    // Empties a released entry's node data; its storage is kept for the next push of a node of its type.
    void RecycleNodeData(FOstraAILogicTree_InstanceDataEntry& Entry);
    void InitializeDecoratorEntries(const FOstraAILogicNode& Node, FOstraAILogicTree_ExecutionFrame& Frame);
    bool IsTopFrameAllowedWhileSuspended() const;
    // GetNodeInstanceData for any node but the steady top frame's own (the top frame's own first, then the storage
    // frame searched for, then its entry). Kept out of line so that the inline read of the running node's data stays
    // short.
    [[gnu::noinline]] FInstancedStruct* SearchNodeInstanceData(const FOstraAILogicNode& Node);
    // IsSuspended with the service: pending changes and the settling after them.
    [[gnu::noinline]] bool IsSuspendedUnder(const FOstraAIService_LogicTree& Service);
    // The frame search behind GetDataStorageExecutionFramePtr when the hint does not run the wanted node.
    FOstraAILogicTree_ExecutionFrame* SearchDataStorageFrame(const FOstraAILogicNode& Node, EOstraAILogicTree_InstanceDataScope Scope,
                                                             const FOstraAILogicNode* Wanted, const FOstraAILogicTree_ExecutionFrame* Hint, bool bReport);
    // Ticks the frame at Index (the top) under the caller's hold; Stopped, with bStillAt cleared, when the tick took
    // it off the stack.
    EOstraAILogicTree_TaskRunStatus TickFrame(FOstraAILogicTree_ExecutionFrame& Top, uint32 Index, float DeltaSeconds, bool& bStillAt);
    // Tick's loop: ticks the top frame and pops finished ones until something waits.
    [[gnu::noinline]] void TickLoop(float DeltaSeconds);
    // The top frame, recorded as SteadyTop, when the context runs, the frame runs one node of one step and no push, pop
    // or tick of the context is under way; else null.
    [[gnu::noinline]] FOstraAILogicTree_ExecutionFrame* FindSteadyTop();
    // The steady tick's end when the node's tick changed the stack, under the hold the tick took (which it ends): the
    // result is the frame's when it is still where it was, and the loop goes on.
    [[gnu::noinline]] void TickAfterStackChange(FOstraAILogicTree_ExecutionFrame& Top, EOstraAILogicTree_TaskRunStatus Result, float DeltaSeconds);
};
