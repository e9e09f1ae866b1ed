// 500 behaviour trees of the community tree's shape, ticked for 600 frames of 1/60 s: a sequence under a service
// ticking every 0.2 s, a wait of 0.25 s, and a latent task that counts for 20 ticks and then finishes. The
// baseline is the same behaviour as a plain per-NPC switch calling the same service and task bodies, in the same
// binary, each NPC's switch in its own component ticked as the game ticks one; the switches alone in one array are
// printed too. Allocations are counted over the ticks once every tree has started. The components ticked without
// a tree show what the virtual tick alone costs. Every component here is ticked as the world ticks one, through a
// call whose target is known only at run time: this file sees the switch component's class whole, and the compiler
// would otherwise turn its tick into the inlined switch that no component in the game gets.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "AI/BTNode.h"
#include "AI/BTTask_Wait.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "Core/Random.h"
#include "Framework/ActorComponent.h"
#include "Framework/EngineTypes.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int32 Instances = 500;
constexpr int32 Frames = 600;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 CountTicks = 20;
constexpr float WaitSeconds = 0.25f;
constexpr float ServiceInterval = 0.2f;

// --- the bodies both versions call ------------------------------------------------------------------------------

struct FBenchCount
{
    int32 Ticks = 0;
    int32 Total = 0;
};
void BenchServiceBody(int32& Samples) { ++Samples; }
bool BenchCountBody(FBenchCount& Count)
{
    Count.Total += 1;
    return ++Count.Ticks >= CountTicks;
}

int32 GServiceSamples = 0;

// The same behaviour without a tree: one switch per NPC.
//
//   Wait --0.25 s--> Counting --20 ticks--> Restart --next frame--> Wait ...   (the service every 0.2 s throughout;
//   the tree, too, starts again from its root at the update after its root's branch finished)
struct FPlainMachine
{
    enum class EState : uint8
    {
        Wait,
        Counting,
        Restart
    };
    EState State = EState::Wait;
    float RemainingWait = WaitSeconds;
    float ServiceRemaining = 0.0f;
    FBenchCount Count;

    void Tick(float DeltaTime)
    {
        ServiceRemaining -= DeltaTime;
        if (ServiceRemaining <= 0.0f)
        {
            ServiceRemaining = ServiceInterval;
            BenchServiceBody(GServiceSamples);
        }
        switch (State)
        {
        case EState::Wait:
            RemainingWait -= DeltaTime;
            if (RemainingWait <= 0.0f)
            {
                State = EState::Counting;
                Count.Ticks = 0;
            }
            break;
        case EState::Counting:
            if (BenchCountBody(Count))
            {
                State = EState::Restart;
            }
            break;
        case EState::Restart:
            State = EState::Wait;
            RemainingWait = WaitSeconds;
            break;
        }
    }
};

// The baseline: the same switch owned by each NPC's own component and ticked as the game ticks a component, as a
// hand-written per-NPC state machine would run in this game.
class UBenchSwitchComponent : public UActorComponent
{
    QS_CLASS(UBenchSwitchComponent, UActorComponent)
public:
    FPlainMachine Machine;
    // At the start of a line and hot, as the tree component's tick is, so that the baseline does not move with the
    // code placed before it (its time otherwise varies by up to a tenth from one build to the next).
    [[gnu::hot, gnu::aligned(64)]] void TickComponent(float DeltaTime, ELevelTick TickType) override
    {
        UActorComponent::TickComponent(DeltaTime, TickType);
        Machine.Tick(DeltaTime);
    }
};

class UBenchCountTask : public UBTTaskNode
{
    QS_CLASS(UBenchCountTask, UBTTaskNode)
public:
    UBenchCountTask() { bNotifyTick = true; }
    uint16 GetInstanceMemorySize() const override { return sizeof(FBenchCount); }
    EBTNodeResult ExecuteTask(UBehaviorTreeComponent&, uint8* NodeMemory) override
    {
        reinterpret_cast<FBenchCount*>(NodeMemory)->Ticks = 0;
        return EBTNodeResult::InProgress;
    }
    [[gnu::hot]] void TickTask(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float) override
    {
        if (BenchCountBody(*reinterpret_cast<FBenchCount*>(NodeMemory)))
        {
            FinishLatentTask(OwnerComp, EBTNodeResult::Succeeded);
        }
    }
};

class UBenchService : public UBTService
{
    QS_CLASS(UBenchService, UBTService)
public:
    [[gnu::hot]] void TickNode(UBehaviorTreeComponent& OwnerComp, uint8* NodeMemory, float DeltaSeconds) override
    {
        UBTService::TickNode(OwnerComp, NodeMemory, DeltaSeconds);
        BenchServiceBody(GServiceSamples);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UBenchCountTask, "BehaviorTreeTick")
QS_IMPLEMENT_CLASS(UBenchService, "BehaviorTreeTick")
QS_IMPLEMENT_CLASS(UBenchSwitchComponent, "BehaviorTreeTick")

namespace
{
// The world's call: the component's class unknown where the call is made.
[[gnu::always_inline]] inline void TickAsTheWorldDoes(UActorComponent* Component)
{
    asm volatile("" : "+r"(Component));
    Component->TickComponent(FrameTime, ELevelTick::LEVELTICK_All);
}

UBehaviorTree* MakeBenchTree()
{
    auto* Tree = NewObject<UBehaviorTree>();
    auto* Root = NewObject<UBTComposite_Sequence>(Tree);
    auto* Service = NewObject<UBenchService>(Tree);
    Service->Interval = ServiceInterval;
    Service->RandomDeviation = 0.0f;
    Root->Services = {Service};
    auto* Wait = NewObject<UBTTask_Wait>(Tree);
    Wait->WaitTime = WaitSeconds;
    Root->Children = {Wait, NewObject<UBenchCountTask>(Tree)};
    Tree->RootNode = Root;
    return Tree;
}

void BM_BehaviorTreeTick(benchmark::State& State)
{
    UBehaviorTree* Tree = MakeBenchTree();
    std::vector<UBehaviorTreeComponent*> Components;
    for (int32 Index = 0; Index < Instances; ++Index)
    {
        Components.push_back(NewObject<UBehaviorTreeComponent>());
    }
    uint64_t Allocations = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        FMath::SRand(1);
        GServiceSamples = 0;
        for (UBehaviorTreeComponent* Component : Components)
        {
            Component->StartTree(*Tree);
            // The first search, out of the measured frames.
            Component->TickComponent(0.0f, ELevelTick::LEVELTICK_All);
        }
        State.ResumeTiming();
        const QSAllocationCounter::FScope Scope;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            for (UBehaviorTreeComponent* Component : Components)
            {
                TickAsTheWorldDoes(Component);
            }
        }
        Allocations += Scope.ThisThread();
        State.PauseTiming();
        for (UBehaviorTreeComponent* Component : Components)
        {
            Component->StopTree();
        }
        State.ResumeTiming();
    }
    State.counters["allocations_per_run"] = benchmark::Counter(double(Allocations) / double(State.iterations()));
    benchmark::DoNotOptimize(GServiceSamples);
}

// The floor of any tree's update: the same components without a tree, each ticked as the game ticks it (a virtual
// call, the component's base tick and the check that no tree runs).
void BM_ComponentTickWithoutTree(benchmark::State& State)
{
    std::vector<UBehaviorTreeComponent*> Components;
    for (int32 Index = 0; Index < Instances; ++Index)
    {
        Components.push_back(NewObject<UBehaviorTreeComponent>());
    }
    for (auto _ : State)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            for (UBehaviorTreeComponent* Component : Components)
            {
                TickAsTheWorldDoes(Component);
            }
        }
    }
}

void BM_SwitchComponentBaseline(benchmark::State& State)
{
    std::vector<UBenchSwitchComponent*> Components;
    for (int32 Index = 0; Index < Instances; ++Index)
    {
        Components.push_back(NewObject<UBenchSwitchComponent>());
    }
    for (auto _ : State)
    {
        State.PauseTiming();
        GServiceSamples = 0;
        for (UBenchSwitchComponent* Component : Components)
        {
            Component->Machine = FPlainMachine();
        }
        State.ResumeTiming();
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            for (UBenchSwitchComponent* Component : Components)
            {
                TickAsTheWorldDoes(Component);
            }
        }
    }
    benchmark::DoNotOptimize(GServiceSamples);
}

// The switches alone, side by side in one array: no component, no virtual call (for information).
void BM_PlainSwitchBaseline(benchmark::State& State)
{
    for (auto _ : State)
    {
        State.PauseTiming();
        GServiceSamples = 0;
        std::vector<FPlainMachine> Machines(Instances);
        State.ResumeTiming();
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            for (FPlainMachine& Machine : Machines)
            {
                Machine.Tick(FrameTime);
            }
        }
    }
    benchmark::DoNotOptimize(GServiceSamples);
}
} // namespace

BENCHMARK(BM_BehaviorTreeTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchComponentBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSwitchBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentTickWithoutTree)->Unit(benchmark::kMillisecond);

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"behaviour trees vs a plain switch in each NPC's component", "BM_BehaviorTreeTick", "BM_SwitchComponentBaseline", 1.5},
                                          {"behaviour trees vs the switches alone in one array", "BM_BehaviorTreeTick", "BM_PlainSwitchBaseline"},
                                          {"components without a tree vs the switches alone", "BM_ComponentTickWithoutTree", "BM_PlainSwitchBaseline"}});
}
