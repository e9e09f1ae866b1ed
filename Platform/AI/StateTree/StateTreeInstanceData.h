#pragma once
// What one run of a state tree keeps, owned by its holder: the nodes' instance data (a condition's and a property
// function's from the start of the run to its end, a task's while its state is active), the run's parameters, the
// active state, the run status and the queue of events. Moved with its holder, never copied (tasks may keep the
// address of their instance data while their state is active). It keeps the layout it was made with, so that it
// ends its nodes' data rightly after its tree linked again or went away.
#include "AI/StateTree/StateTreeTypes.h"
#include "Object/PropertyBag.h"

#include <cstddef>
#include <memory>
#include <vector>

class UStateTree;
struct FStateTreeTaskBase;

namespace QSPrivate
{
struct FStateTreeCopyStep;

// A property reference as one run resolved it when its instance data was laid out (a node's property) or its
// parameters were made (a parameter), kept in the instance block: what a resolution reads, without the tree.
struct FStateTreeReferenceSlot
{
    // Null for a path through arrays or instanced values, which is resolved each time.
    void* Address = nullptr;
    const FPropertyType* Type = nullptr;
    // The liveness byte of the node the value lives in; for a parameter, a byte that is always 1.
    const uint8* Alive = nullptr;
};

// How a tick reaches a task: through its virtual Tick (with its data at hand, or for a task without data), or, for
// the built-in delay task (exactly that structure), by the context itself.
enum class EStateTreeTickCall : uint8
{
    Virtual,
    VirtualWithoutData,
    Delay,
};

// How a state's tick goes. In a state without a tick transition: its one ticking task is the built-in delay with no
// bindings, or one task called through its Tick with data and no bindings, or with one binding read from a property
// function. Otherwise one task, or any other number. Never 0: a steady run's key is marked with its state's shape.
enum class EStateTreeTickShape : uint8
{
    OneDelay = 1,
    OneCall,
    OneFunctionCall,
    OneTask,
    Tasks,
};

// The active state's ticking tasks as one run set them out when it entered the state: what a steady tick reads. Each
// state's list is laid out once when the tree links, without the data's places; entering the state copies it and
// writes them. A list of one task (or none) is kept in the instance data itself, beside what the tick checks first;
// a longer one at the start of the instance block, its header also in the instance data.
struct FStateTreeActiveTask
{
    const FStateTreeTaskBase* Task = nullptr;
    // The task's instance data in this run's block (read only for a task that has some).
    uint8* Data = nullptr;
    // Its bindings, copied before each tick.
    const FStateTreeCopyStep* Steps = nullptr;
    uint32 NumSteps = 0;
    EStateTreeTickCall Call = EStateTreeTickCall::Virtual;
};

struct FStateTreeActiveList
{
    uint32 NumTasks = 0;
    EStateTreeTickShape Shape = EStateTreeTickShape::Tasks;
    bool bHasTickTransition = false;
    // Counts the states entered, so that a loop over the list sees a task restart the run under it.
    uint16 Entries = 0;

    FStateTreeActiveTask* Tasks() { return reinterpret_cast<FStateTreeActiveTask*>(this + 1); }
    const FStateTreeActiveTask* Tasks() const { return reinterpret_cast<const FStateTreeActiveTask*>(this + 1); }
    // The room the list takes for states of up to NumTasks ticking tasks.
    static constexpr size_t SizeFor(size_t NumTasks) { return sizeof(FStateTreeActiveList) + NumTasks * sizeof(FStateTreeActiveTask); }
};
static_assert(sizeof(FStateTreeActiveList) % alignof(FStateTreeActiveTask) == 0);
static_assert(sizeof(FStateTreeActiveList) % sizeof(uint64) == 0 && sizeof(FStateTreeActiveTask) % sizeof(uint64) == 0);

// A list of up to one task, kept whole.
struct FStateTreeShortList
{
    FStateTreeActiveList Head;
    FStateTreeActiveTask Task;
};
static_assert(offsetof(FStateTreeShortList, Task) == sizeof(FStateTreeActiveList));

struct FStateTreeResolvedReference
{
    void* Value = nullptr;
    const FPropertyType* Type = nullptr;
};
} // namespace QSPrivate

// Aligned to a cache line, so that what a steady tick reads of it (its first members) is one line.
class alignas(64) FStateTreeInstanceData
{
public:
    FStateTreeInstanceData() = default;
    FStateTreeInstanceData(FStateTreeInstanceData&& Other) noexcept { *this = std::move(Other); }
    FStateTreeInstanceData& operator=(FStateTreeInstanceData&& Other) noexcept;
    FStateTreeInstanceData(const FStateTreeInstanceData&) = delete;
    FStateTreeInstanceData& operator=(const FStateTreeInstanceData&) = delete;
    ~FStateTreeInstanceData();

    // Unset until the first start.
    EStateTreeRunStatus GetRunStatus() const { return RunStatus; }
    const FInstancedPropertyBag& GetParameters() const { return Parameters; }
    // Events not yet delivered, in the order sent.
    const std::vector<FStateTreeEvent>& GetEventQueue() const { return EventQueue; }
    // Queues an event with no delay, for a holder that has no execution context at hand; delivered on the next tick
    // (a start empties the queue). False (logged) for an invalid tag.
    bool SendEvent(const FGameplayTag& Tag, const FInstancedStruct& Payload = FInstancedStruct(), FName Origin = FName());
    // Moves every queued event's delay on; an event is delivered on the first tick after its delay is spent.
    void AdvanceEventDelays(float DeltaTime)
    {
        for (FStateTreeEvent& Event : EventQueue)
        {
            Event.Delay -= DeltaTime;
        }
    }

private:
    friend class FStateTreeExecutionContext;
    using FBlockDeleter = QSPrivate::FAlignedBlockDeleter;
    struct FNodeSlot
    {
        const UScriptStruct* Type = nullptr;
        size_t Offset = 0;
    };
    // Ends every node's instance data that lives.
    void ReleaseNodes();
    // Queues an event whose tag was checked. A steady run stays steady but for its events: the next tick delivers
    // them without the other checks.
    void QueueEvent(const FGameplayTag& Tag, const FInstancedStruct& Payload, FName Origin)
    {
        if (SteadyKey)
        {
            SteadyKey = LayoutToken + EventsQueuedMark;
        }
        FStateTreeEvent& Event = EventQueue.emplace_back();
        Event.Tag = Tag;
        if (Payload.IsValid())
        {
            Event.Payload = Payload;
        }
        Event.Origin = Origin;
    }
    void UpdateSteadyKey()
    {
        const bool bSteady = RunStatus == EStateTreeRunStatus::Running && StateStatus == EStateTreeRunStatus::Running && ActiveState != INDEX_NONE &&
                             EventQueue.empty();
        SteadyKey = bSteady ? LayoutToken + uint64(Active.Head.Shape) : 0;
    }
    // The key's mark once an event is queued, in place of the shape (layout tokens step wider than every mark).
    static constexpr uint64 EventsQueuedMark = 7;
    static constexpr uint64 LayoutTokenStep = 8;
    static_assert(uint64(QSPrivate::EStateTreeTickShape::Tasks) < EventsQueuedMark && EventsQueuedMark < LayoutTokenStep);
    // A token no earlier layout in the process had (never 0).
    static uint64 MakeLayoutToken();

    // What every tick reads comes first, in one cache line.
    // The stamp of the tree's link the block is laid out for (0: none).
    uint64 LinkStamp = 0;
    // The layout's token marked with the active state's tick shape while the run may tick on the short path (it
    // runs, its state runs and no event is queued), marked instead when an event is queued after (the next tick then
    // only delivers the events beside it), else 0: set again whenever a context call returns, and by a transition
    // the short path takes. A token, not the block's address: a block laid out for another tree may take the place
    // of one freed.
    uint64 SteadyKey = 0;
    // The active state's list of ticking tasks when it has one or none; else its header, the list in the block.
    QSPrivate::FStateTreeShortList Active;
    int32 ActiveState = INDEX_NONE;
    EStateTreeRunStatus RunStatus = EStateTreeRunStatus::Unset;
    // The active state's result once one of its tasks completed it (Running until then).
    EStateTreeRunStatus StateStatus = EStateTreeRunStatus::Running;
    std::vector<FStateTreeEvent> EventQueue;
    // The active state's list of ticking tasks when it has more than one, the nodes' instance data, then a byte per
    // node that is 1 while the node's data lives, a byte per node that is 1 while a task's data that is not plain is
    // kept made after its state was left (so that entering the state again assigns its defaults into the room it
    // holds, and the run's end destroys it), then the tree's property references as this run resolved them, then
    // this run's images of the defaults of the plain states whose tasks hold references, those resolved.
    std::unique_ptr<uint8[], FBlockDeleter> Block{nullptr, FBlockDeleter{}};
    // Names the block's layout (0: none).
    uint64 LayoutToken = 0;
    const UStateTree* Tree = nullptr;
    uint8* Alive = nullptr;
    uint8* Kept = nullptr;
    QSPrivate::FStateTreeReferenceSlot* References = nullptr;
    uint32 NumReferences = 0;
    // Each node's instance-data type and place in the block, as laid out.
    std::vector<FNodeSlot> Slots;
    // This tick's events, dropped at its end.
    std::vector<FStateTreeEvent> TickEvents;
    FInstancedPropertyBag Parameters;
};
