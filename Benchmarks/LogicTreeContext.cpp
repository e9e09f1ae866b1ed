// 500 logic-tree coroutines, each running a root whose three children succeed at once and whose fourth answers
// Running for 20 ticks, restarted when it completes, ticked for 600 frames. The baseline walks the same node arrays
// with a switch and an explicit stack of child indices per agent, in the same binary. Allocations are counted over
// the frames: each context reuses its own frames and the shared steps come from the runtime's pool once warm; the
// instance data of each push is allocated.
#include "AllocationCounter.h"
#include "BenchLogicTree.h"
#include "BenchmarkRatio.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32 Agents = 500;
constexpr int32 Frames = 600;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 RunningTicks = 20;

struct FBenchCountData : FOstraAILogicNode_InstanceData
{
    QS_DERIVED_STRUCT(FBenchCountData, FOstraAILogicNode_InstanceData)
    int32 Ticks = 0;
};

// Both versions call these bodies.
bool BenchCountBody(int32& Ticks) { return ++Ticks >= RunningTicks; }

struct FBenchInstantNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FBenchInstantNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return nullptr; }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext&) const override { return EOstraAILogicTree_TaskRunStatus::Succeeded; }
};

struct FBenchRunningNode : FOstraAILogicNode
{
    QS_DERIVED_STRUCT(FBenchRunningNode, FOstraAILogicNode)
    const UScriptStruct* GetScriptStruct() const override { return StaticStruct(); }
    const UScriptStruct* GetInstanceDataType() const override { return FBenchCountData::StaticStruct(); }
    EOstraAILogicTree_TaskRunStatus OnBeginExecute(FOstraAILogicTree_ExecutionContext&) const override { return EOstraAILogicTree_TaskRunStatus::Running; }
    EOstraAILogicTree_TaskRunStatus OnTick(float, FOstraAILogicTree_ExecutionContext& Context) const override
    {
        FBenchCountData* Data = Context.GetNodeInstanceData<FBenchCountData>(*this);
        return Data && BenchCountBody(Data->Ticks) ? EOstraAILogicTree_TaskRunStatus::Succeeded : EOstraAILogicTree_TaskRunStatus::Running;
    }
};
} // namespace

QS_IMPLEMENT_STRUCT(FBenchCountData, "LogicTreeContext", [](auto& S) { QS_PROPERTY(S, Ticks); })
QS_IMPLEMENT_STRUCT(FBenchInstantNode, "LogicTreeContext")
QS_IMPLEMENT_STRUCT(FBenchRunningNode, "LogicTreeContext")

namespace
{
FInstancedStruct MakeBenchTree()
{
    FOstraAILogicNode Root;
    for (int32 I = 0; I < 3; ++I)
    {
        Root.Children.push_back(FInstancedStruct::Make(FBenchInstantNode{}));
    }
    Root.Children.push_back(FInstancedStruct::Make(FBenchRunningNode{}));
    FInstancedStruct Tree = FInstancedStruct::Make(Root);
    // Ids, parents and the recorded facts, as loading gives them.
    uint32 NextId = 0;
    QSBenchmark::LinkLogicNodes(Tree.GetMutable<FOstraAILogicNode>(), NextId);
    return Tree;
}

void BM_LogicTreeContext(benchmark::State& State)
{
    const FInstancedStruct Tree = MakeBenchTree();
    const FOstraAILogicNode* Root = Tree.GetPtr<FOstraAILogicNode>();
    uint64_t Allocations = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        std::vector<std::unique_ptr<FOstraAILogicTree_ProcessingInstance>> Instances;
        std::vector<FOstraAILogicTree_ExecutionContext*> Contexts;
        for (int32 Agent = 0; Agent < Agents; ++Agent)
        {
            auto& Instance = Instances.emplace_back(std::make_unique<FOstraAILogicTree_ProcessingInstance>());
            Contexts.push_back(Instance->CreateCoroutine(FOstraAILogicTree_ProcessingInstance::MainCoroutineName(), EOstraAILogicTree_CoroutineScope::Service, Root).get());
            Contexts.back()->Start(FOstraAILogicComplexNode::MakeStarted(Root));
        }
        State.ResumeTiming();
        const QSAllocationCounter::FScope Scope;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            for (FOstraAILogicTree_ExecutionContext* Context : Contexts)
            {
                if (Context->RunStatus == EOstraAILogicTree_ExecutionContextRunStatus::Completed)
                {
                    Context->Restart();
                }
                else
                {
                    Context->Tick(FrameTime);
                }
            }
        }
        Allocations += Scope.ThisThread();
        State.PauseTiming();
        Instances.clear();
        State.ResumeTiming();
    }
    State.counters["allocations_per_frame"] = benchmark::Counter(double(Allocations) / double(State.iterations()) / double(Frames));
}

// The same walk without frames: per agent a stack of (node, next child) and the running node's count.
//
//   enter root -> begin children in order: an instant one is done at once, the running one holds the stack;
//   its 20th tick pops it, the root takes its next child; past the last the root completes; the next frame restarts.
struct FPlainAgent
{
    struct FEntry
    {
        const FOstraAILogicNode* Node;
        int32 NextChild;
    };
    std::vector<FEntry> Stack;
    int32 Ticks = 0;
    bool bCompleted = false;

    enum class EKind : uint8
    {
        Composite,
        Instant,
        Running
    };
    static EKind KindOf(const FOstraAILogicNode* Node)
    {
        const UScriptStruct* Struct = Node->GetScriptStruct();
        return Struct == FBenchInstantNode::StaticStruct() ? EKind::Instant : Struct == FBenchRunningNode::StaticStruct() ? EKind::Running : EKind::Composite;
    }
    void Start(const FOstraAILogicNode* Root)
    {
        Stack.clear();
        Stack.push_back({Root, 0});
        bCompleted = false;
        Walk();
    }
    // Runs composites until a running node holds the stack or the root is done.
    void Walk()
    {
        while (!Stack.empty())
        {
            FEntry& Top = Stack.back();
            switch (KindOf(Top.Node))
            {
            case EKind::Composite:
            {
                if (Top.NextChild >= int32(Top.Node->Children.size()))
                {
                    Stack.pop_back();
                    break;
                }
                const FOstraAILogicNode* Child = Top.Node->Children[size_t(Top.NextChild++)].GetPtr<FOstraAILogicNode>();
                if (KindOf(Child) == EKind::Running)
                {
                    Ticks = 0;
                    Stack.push_back({Child, 0});
                    return;
                }
                if (KindOf(Child) == EKind::Composite)
                {
                    Stack.push_back({Child, 0});
                }
                break;
            }
            case EKind::Instant:
                Stack.pop_back();
                break;
            case EKind::Running:
                return;
            }
        }
        bCompleted = true;
    }
    void Tick(const FOstraAILogicNode* Root)
    {
        if (bCompleted)
        {
            Start(Root);
            return;
        }
        if (!Stack.empty() && KindOf(Stack.back().Node) == EKind::Running && BenchCountBody(Ticks))
        {
            Stack.pop_back();
            Walk();
        }
    }
};

void BM_PlainSwitchBaseline(benchmark::State& State)
{
    const FInstancedStruct Tree = MakeBenchTree();
    const FOstraAILogicNode* Root = Tree.GetPtr<FOstraAILogicNode>();
    for (auto _ : State)
    {
        State.PauseTiming();
        std::vector<FPlainAgent> AgentsState(Agents);
        for (FPlainAgent& Agent : AgentsState)
        {
            Agent.Start(Root);
        }
        State.ResumeTiming();
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            for (FPlainAgent& Agent : AgentsState)
            {
                Agent.Tick(Root);
            }
        }
        benchmark::DoNotOptimize(AgentsState.data());
    }
}
} // namespace

BENCHMARK(BM_LogicTreeContext)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSwitchBaseline)->Unit(benchmark::kMillisecond);

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"logic-tree contexts vs a plain switch", "BM_LogicTreeContext", "BM_PlainSwitchBaseline", 2.0}});
}
