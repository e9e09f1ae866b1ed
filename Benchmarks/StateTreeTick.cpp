// 500 instances of one state tree of three states, ticked for 600 frames of 1/60 s: a delay; a counting task whose
// input is bound to a property function's result; a task writing through a property reference into a tree
// parameter; transitions when a state completes and on an event sent every 30 frames. The baseline is the same
// behaviour as a plain per-instance switch calling the same task bodies on the same data, in the same binary.
// Allocations are counted over the ticks once every tree has started. The least interpreter is printed beside: the
// holders' layout of the trees (a context and an instance each, apart, the nodes' data in a block of its own) with a
// task's virtual tick and nothing else of a tree (no bindings, references, queue or transitions), what the layout
// alone costs against the switch.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeDelayTask.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "AI/StateTree/StateTreePropertyFunctionBase.h"
#include "AI/StateTree/StateTreeSchema.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

// Times three equivalent implementations of a cyclic wait, count and write machine, and ends by
// passing pairs of them to a ratio report. The small body functions hold the work itself, so the
// versions differ only in how they keep state and reach those bodies. Each benchmark builds and
// starts its 500 instances with timing paused, then hands them to its own loop function, which
// raises the event before ticking an instance. The totals written by the last state are summed
// into a checksum, so the work has an observable result. A change to a duration, a reset or the
// order of calls in one version has to be made in the other two, or the ratios compare different
// work.
QS_DEFINE_NATIVE_TAG(TAG_BenchStateTree_Poke, "BenchStateTree.Poke");

namespace
{
constexpr int32 Instances = 500;
constexpr int32 Frames = 600;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 EventEvery = 30;
constexpr int32 CountTicks = 20;
// The counting and writing limits are compared inside the shared bodies, so changing them here
// changes all versions at once. The 0.25 s delay is not shared: it is written out separately in
// each version.
constexpr int32 WriteTicks = 10;

// --- the task bodies both versions call -------------------------------------------------------------------------

struct FBenchCountData
{
    QS_STRUCT(FBenchCountData)
    int32 Step = 0;
    int32 Count = 0;
    int32 Ticks = 0;
};
struct FBenchFunctionData
{
    QS_STRUCT(FBenchFunctionData)
    int32 Calls = 0;
    int32 Result = 0;
};
struct FBenchWriteData
{
    QS_STRUCT(FBenchWriteData)
    TStateTreePropertyRef<int32> Total;
    int32 Ticks = 0;
};

// The result cycles through 2, 3, 4, 1 as Calls goes 1, 2, 3, 4, so the bound input changes on
// each call and is never zero.
void BenchFunctionBody(FBenchFunctionData& Data) { Data.Result = 1 + (++Data.Calls & 3); }
// Returns true on the 20th call since Ticks was last zero. It never resets Ticks, so whoever
// enters the state must start from fresh data.
bool BenchCountBody(FBenchCountData& Data)
{
    Data.Count += Data.Step;
    return ++Data.Ticks >= CountTicks;
}
// Total grows by one a call for the whole run, while Ticks counts a single stay in the state and
// returns true on the 10th call. The two are passed apart because they live in different places in
// each version.
bool BenchWriteBody(int32& Total, int32& Ticks)
{
    Total += 1;
    return ++Ticks >= WriteTicks;
}
// The lower bound is clamped so a deviation larger than the duration cannot give a negative delay.
// With 0.25 and 0 both bounds are 0.25, but a random number is still drawn, which keeps that cost
// in the versions that call this.
float BenchDelayEnter(float Duration, float Deviation) { return FMath::FRandRange(std::max(Duration - Deviation, 0.0f), Duration + Deviation); }

// --- the tree's nodes -------------------------------------------------------------------------------------------

struct FBenchFunction : FStateTreePropertyFunctionCommonBase
{
    QS_DERIVED_STRUCT(FBenchFunction, FStateTreePropertyFunctionCommonBase)
    using FInstanceDataType = FBenchFunctionData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    // Execute is const, so the call counter lives in the instance data rather than in the node.
    // The binding set up in MakeBenchTree reads Result from there.
    void Execute(FStateTreeExecutionContext& Context) const override { BenchFunctionBody(Context.GetInstanceData(*this)); }
};
struct FBenchCountTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FBenchCountTask, FStateTreeTaskBase)
    using FInstanceDataType = FBenchCountData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float) const override
    {
        return BenchCountBody(Context.GetInstanceData(*this)) ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Running;
    }
};
// The tick counter is the task's own instance data, while the total is reached through the
// property reference and so outlives each stay in the state.
struct FBenchWriteTask : FStateTreeTaskBase
{
    QS_DERIVED_STRUCT(FBenchWriteTask, FStateTreeTaskBase)
    using FInstanceDataType = FBenchWriteData;
    const UScriptStruct* GetInstanceDataType() const override { return FInstanceDataType::StaticStruct(); }
    EStateTreeRunStatus Tick(FStateTreeExecutionContext& Context, float) const override
    {
        FInstanceDataType& Data = Context.GetInstanceData(*this);
        int32* Total = Data.Total.GetMutablePtr(Context);
        // The && binds tighter than the conditional: if the reference gives null, the body is not
        // called and the task reports Running, leaving only the event to move the tree on.
        return Total && BenchWriteBody(*Total, Data.Ticks) ? EStateTreeRunStatus::Succeeded : EStateTreeRunStatus::Running;
    }
};

class UBenchStateTreeOwner : public UObject
{
    QS_CLASS(UBenchStateTreeOwner, UObject)
};
} // namespace

// The names registered here are the ones the bindings use as text: Step, Result and Total.
// Renaming a field means changing the path in MakeBenchTree too.
QS_IMPLEMENT_STRUCT(FBenchCountData, "StateTreeTick", [](auto& S) {
    QS_PROPERTY(S, Step);
    QS_PROPERTY(S, Count);
    QS_PROPERTY(S, Ticks);
})
QS_IMPLEMENT_STRUCT(FBenchFunctionData, "StateTreeTick", [](auto& S) {
    QS_PROPERTY(S, Calls);
    QS_PROPERTY(S, Result);
})
QS_IMPLEMENT_STRUCT(FBenchWriteData, "StateTreeTick", [](auto& S) {
    QS_PROPERTY(S, Total);
    QS_PROPERTY(S, Ticks);
})
QS_IMPLEMENT_STRUCT(FBenchFunction, "StateTreeTick")
QS_IMPLEMENT_STRUCT(FBenchCountTask, "StateTreeTick")
QS_IMPLEMENT_STRUCT(FBenchWriteTask, "StateTreeTick")
QS_IMPLEMENT_CLASS(UBenchStateTreeOwner, "StateTreeTick")

namespace
{
UStateTree* MakeBenchTree()
{
    UStateTree* Tree = NewObject<UStateTree>();
    Tree->Schema = NewObject<UStateTreeSchema>(Tree);
    Tree->Parameters.AddProperty(FName("Total"), EPropertyBagPropertyType::Int32);
    // Adds one state with one task and two transitions to the same next state, one on completion
    // and one on the event. The next state is given by name because it may not have been added
    // yet, as with Counting when Wait is made.
    auto AddState = [&](const char* Name, FInstancedStruct Task, const char* Next) {
        FStateTreeState& State = Tree->States.emplace_back();
        State.Name = FName(Name);
        State.Tasks.emplace_back().Node = std::move(Task);
        for (EStateTreeTransitionTrigger Trigger : {EStateTreeTransitionTrigger::OnStateCompleted, EStateTreeTransitionTrigger::OnEvent})
        {
            FStateTreeTransition& Transition = State.Transitions.emplace_back();
            Transition.Trigger = Trigger;
            Transition.EventTag = TAG_BenchStateTree_Poke;
            Transition.State = FName(Next);
        }
    };
    FStateTreeDelayTask Delay;
    Delay.Name = FName("Delay");
    FBenchCountTask Count;
    Count.Name = FName("Count");
    FBenchWriteTask Write;
    Write.Name = FName("Write");
    AddState("Wait", FInstancedStruct::Make(Delay), "Counting");
    AddState("Counting", FInstancedStruct::Make(Count), "Writing");
    AddState("Writing", FInstancedStruct::Make(Write), "Wait");
    // Must equal the 0.25f that the plain machine and FLeastDelay pass to BenchDelayEnter, or the
    // versions wait for different times.
    Tree->States[0].Tasks[0].InstanceData.InitializeAs<FStateTreeDelayTaskInstanceData>().Duration = 0.25f;

    // This reference points into the Bindings container, so the binding is filled in completely
    // before the next emplace_back, which may move the elements.
    FStateTreePropertyBinding& Step = Tree->Bindings.emplace_back();
    FBenchFunction Function;
    Function.Name = FName("Step");
    Step.Source.Function.Node = FInstancedStruct::Make(Function);
    Step.Source.Path = "Result";
    // Bindings name the task node, Count, and not the state that holds it, Counting.
    Step.TargetNode = FName("Count");
    Step.TargetPath = "Step";
    FStateTreePropertyBinding& Total = Tree->Bindings.emplace_back();
    Total.Source.Parameter = "Total";
    Total.TargetNode = FName("Write");
    Total.TargetPath = "Total";
    if (!Tree->Link())
    {
        std::fprintf(stderr, "the benchmark's tree does not link\n");
        std::abort();
    }
    return Tree;
}

// Each measured loop is a function of its own, out of line and aligned to a cache line, so that code the
// tree's library or headers add or remove elsewhere does not move the loop, and its time with it, between builds.
[[gnu::noinline, gnu::aligned(64)]] void TickTrees(const std::vector<std::unique_ptr<FStateTreeExecutionContext>>& Contexts)
{
    for (int32 Frame = 1; Frame <= Frames; ++Frame)
    {
        // Frames run from 1 to 600, so the event falls on frames 30, 60 and so on up to 600, 20
        // times in a run.
        const bool bPoke = Frame % EventEvery == 0;
        for (const std::unique_ptr<FStateTreeExecutionContext>& Context : Contexts)
        {
            // Sent ahead of the tick so that the event is already waiting when this frame's tick
            // runs, as with the flags in the other two loops.
            if (bPoke)
                Context->SendEvent(TAG_BenchStateTree_Poke);
            Context->Tick(FrameTime);
        }
    }
}

void BM_StateTreeTick(benchmark::State& State)
{
    UStateTree* Tree = MakeBenchTree();
    UBenchStateTreeOwner* Owner = NewObject<UBenchStateTreeOwner>();
    uint64_t Allocations = 0;
    int64_t Checksum = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        // Reseeding in each iteration makes the delays draw the same random sequence every time.
        FMath::SRand(1);
        // Sized in full before any context is built on an element, so no element moves afterwards.
        // It is declared before Contexts, so the contexts are destroyed first.
        std::vector<FStateTreeInstanceData> Data(Instances);
        std::vector<std::unique_ptr<FStateTreeExecutionContext>> Contexts;
        for (FStateTreeInstanceData& Instance : Data)
        {
            Contexts.push_back(std::make_unique<FStateTreeExecutionContext>(*Owner, *Tree, Instance));
            Contexts.back()->Start();
        }
        State.ResumeTiming();
        // Opened after every tree has started and read right after the loop, so the allocations of
        // building, starting and stopping are not counted.
        const QSAllocationCounter::FScope Scope;
        TickTrees(Contexts);
        Allocations += Scope.ThisThread();
        State.PauseTiming();
        for (FStateTreeInstanceData& Instance : Data)
            Checksum += Instance.GetParameters().GetValueInt32(FName("Total")).GetValue();
        for (const std::unique_ptr<FStateTreeExecutionContext>& Context : Contexts)
            Context->Stop();
        State.ResumeTiming();
    }
    State.counters["allocations_per_run"] = benchmark::Counter(double(Allocations) / double(State.iterations()));
    benchmark::DoNotOptimize(Checksum);
}

// The same behaviour without a tree: one switch per instance.
struct FPlainMachine
{
    enum class EState : uint8
    {
        Wait,
        Counting,
        Writing
    };
    EState State = EState::Wait;
    float RemainingTime = 0.0f;
    FBenchCountData Count;
    // Not reset on entering Counting, so its call count runs on through the whole run; only Count
    // starts afresh.
    FBenchFunctionData Function;
    // Inside this struct the name hides the constant WriteTicks; BenchWriteBody, being outside it,
    // still compares with the constant.
    int32 WriteTicks = 0;
    int32 Total = 0;
    bool bEventQueued = false;

    // Sets the state and resets what that state counts, leaving Total and Function.Calls alone.
    void Enter(EState Next)
    {
        State = Next;
        switch (State)
        {
        case EState::Wait: RemainingTime = BenchDelayEnter(0.25f, 0.0f); break;
        case EState::Counting:
            Count = FBenchCountData();
            // The function runs on entry and again in each tick before counting, so the entry's
            // result is replaced before it is added. On a fresh machine entry gives 2, the first
            // tick gives 3, and Count becomes 3.
            BenchFunctionBody(Function);
            Count.Step = Function.Result;
            break;
        case EState::Writing: WriteTicks = 0; break;
        }
    }
    EState NextOf(EState Current) const
    {
        return Current == EState::Wait ? EState::Counting : Current == EState::Counting ? EState::Writing : EState::Wait;
    }
    void Tick(float DeltaTime)
    {
        // Reading the flag also clears it, so an event affects one tick only, whichever state is
        // active then.
        const bool bEvent = std::exchange(bEventQueued, false);
        bool bCompleted = false;
        switch (State)
        {
        case EState::Wait:
            RemainingTime -= DeltaTime;
            bCompleted = RemainingTime <= 0.0f;
            break;
        case EState::Counting:
            BenchFunctionBody(Function);
            Count.Step = Function.Result;
            bCompleted = BenchCountBody(Count);
            break;
        case EState::Writing: bCompleted = BenchWriteBody(Total, WriteTicks); break;
        }
        // One check for both causes, so a completion and an event in the same tick move the
        // machine one state, not two. The new state first ticks on the next frame.
        if (bCompleted || bEvent)
            Enter(NextOf(State));
    }
};

// Traced for one machine: the wait ends around frame 15, the event at frame 30 cuts Counting short
// of its 20 ticks, and Writing takes frames 31 to 40. From there the cycle repeats every 30
// frames, the last writing being frames 571 to 580, so each Total ends at 19 * 10 = 190.
[[gnu::noinline, gnu::aligned(64)]] void TickMachines(std::vector<FPlainMachine>& Machines)
{
    for (int32 Frame = 1; Frame <= Frames; ++Frame)
    {
        const bool bPoke = Frame % EventEvery == 0;
        for (FPlainMachine& Machine : Machines)
        {
            if (bPoke)
                Machine.bEventQueued = true;
            Machine.Tick(FrameTime);
        }
    }
}

void BM_PlainSwitchBaseline(benchmark::State& State)
{
    int64_t Checksum = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        FMath::SRand(1);
        std::vector<FPlainMachine> Machines(Instances);
        // Entering Wait explicitly sets the delay; a default machine has no time remaining and
        // would complete on its first tick.
        for (FPlainMachine& Machine : Machines)
            Machine.Enter(FPlainMachine::EState::Wait);
        State.ResumeTiming();
        TickMachines(Machines);
        for (const FPlainMachine& Machine : Machines)
            Checksum += Machine.Total;
    }
    benchmark::DoNotOptimize(Checksum);
}

// The least interpreter over the trees' layout: one virtual call of the active state's task on its data a tick, the
// next state entered on completion or on an event (a flag).
struct FLeastContext;
// Tasks hold no state of their own: their methods are const and one object of each kind serves all
// instances, with everything that changes kept behind Data. Tick returns true when the state is
// complete.
struct FLeastTask
{
    virtual ~FLeastTask() = default;
    virtual void Enter(uint8* Data) const = 0;
    virtual bool Tick(FLeastContext& Context, uint8* Data, float DeltaTime) const = 0;
};
struct alignas(64) FLeastInstance
{
    // Task, Data and State describe the same active state and are changed together in EnterState.
    // Data points into Block and owns nothing.
    const FLeastTask* Task = nullptr;
    uint8* Data = nullptr;
    int32 State = 0;
    bool bEventQueued = false;
    std::unique_ptr<uint8[]> Block;
    // The tree parameter's value, in a bag of its own.
    std::unique_ptr<int32> Total;
};
// Refers to its instance without owning it, so the instance must stay in place while the context
// lives. Tasks and DataOffsets are shared arrays of NumStates entries, both indexed by state.
struct alignas(64) FLeastContext
{
    static constexpr int32 NumStates = 3;
    FLeastInstance& Instance;
    const FLeastTask* const* Tasks;
    const uint32* DataOffsets;

    void EnterState(int32 Next)
    {
        Instance.State = Next;
        Instance.Task = Tasks[Next];
        Instance.Data = Instance.Block.get() + DataOffsets[Next];
        Instance.Task->Enter(Instance.Data);
    }
    void Tick(float DeltaTime)
    {
        const bool bEvent = std::exchange(Instance.bEventQueued, false);
        // The task's tick stands left of the || so that it runs even on a frame with an event;
        // swapped, the event would skip that frame's work.
        if (Instance.Task->Tick(*this, Instance.Data, DeltaTime) || bEvent)
            EnterState((Instance.State + 1) % NumStates);
    }
};
struct FLeastDelay : FLeastTask
{
    void Enter(uint8* Data) const override { *reinterpret_cast<float*>(Data) = BenchDelayEnter(0.25f, 0.0f); }
    bool Tick(FLeastContext&, uint8* Data, float DeltaTime) const override { return (*reinterpret_cast<float*>(Data) -= DeltaTime) <= 0.0f; }
};
struct FLeastCount : FLeastTask
{
    // Lies in the instance's block at offset 16 and must fit in the 32 bytes before the writing
    // task's data at 48.
    struct FData
    {
        FBenchCountData Count;
        FBenchFunctionData Function;
    };
    void Enter(uint8* Data) const override
    {
        FData& Own = *reinterpret_cast<FData*>(Data);
        // Only the count is reset. Function keeps its call count between stays, as in the plain
        // machine, and relies on the block having been zeroed for its first use.
        Own.Count = FBenchCountData();
        BenchFunctionBody(Own.Function);
        Own.Count.Step = Own.Function.Result;
    }
    bool Tick(FLeastContext&, uint8* Data, float) const override
    {
        FData& Own = *reinterpret_cast<FData*>(Data);
        BenchFunctionBody(Own.Function);
        Own.Count.Step = Own.Function.Result;
        return BenchCountBody(Own.Count);
    }
};
struct FLeastWrite : FLeastTask
{
    void Enter(uint8* Data) const override { *reinterpret_cast<int32*>(Data) = 0; }
    bool Tick(FLeastContext& Context, uint8* Data, float) const override { return BenchWriteBody(*Context.Instance.Total, *reinterpret_cast<int32*>(Data)); }
};

[[gnu::noinline, gnu::aligned(64)]] void TickLeastContexts(const std::vector<std::unique_ptr<FLeastContext>>& Contexts)
{
    for (int32 Frame = 1; Frame <= Frames; ++Frame)
    {
        const bool bPoke = Frame % EventEvery == 0;
        for (const std::unique_ptr<FLeastContext>& Context : Contexts)
        {
            if (bPoke)
                Context->Instance.bEventQueued = true;
            Context->Tick(FrameTime);
        }
    }
}

void BM_LeastInterpreter(benchmark::State& State)
{
    static const FLeastDelay Delay;
    static const FLeastCount Count;
    static const FLeastWrite Write;
    static const FLeastTask* const Tasks[FLeastContext::NumStates] = {&Delay, &Count, &Write};
    // Byte offsets into the 64-byte block, in the order of Tasks: the delay's float at 0, the
    // counting data at 16, the write counter at 48. Growing any of the data means checking these
    // and the block's size.
    static const uint32 DataOffsets[FLeastContext::NumStates] = {0, 16, 48};
    int64_t Checksum = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        FMath::SRand(1);
        // Sized once and never resized, since each context keeps a reference to its element.
        std::vector<FLeastInstance> Runs(Instances);
        std::vector<std::unique_ptr<FLeastContext>> Contexts;
        for (FLeastInstance& Instance : Runs)
        {
            // The trailing parentheses zero the block, which the counting task's call count needs,
            // as no Enter sets it.
            Instance.Block.reset(new uint8[64]());
            Instance.Total = std::make_unique<int32>(0);
            Contexts.push_back(std::make_unique<FLeastContext>(FLeastContext{Instance, Tasks, DataOffsets}));
            Contexts.back()->EnterState(0);
        }
        State.ResumeTiming();
        TickLeastContexts(Contexts);
        State.PauseTiming();
        for (const FLeastInstance& Instance : Runs)
            Checksum += *Instance.Total;
        State.ResumeTiming();
    }
    benchmark::DoNotOptimize(Checksum);
}

BENCHMARK(BM_StateTreeTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeastInterpreter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSwitchBaseline)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    // The benchmarks are looked up by these strings, which must match the registered function
    // names; each entry gives the measured one first and the one it is compared with second.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"state trees vs a plain switch", "BM_StateTreeTick", "BM_PlainSwitchBaseline", 2.5},
                                              {"state trees vs the least interpreter over their layout", "BM_StateTreeTick", "BM_LeastInterpreter", 1.3},
                                              {"the least interpreter over the trees' layout vs a plain switch", "BM_LeastInterpreter", "BM_PlainSwitchBaseline"}});
}
