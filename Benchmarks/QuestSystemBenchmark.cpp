// One tick of the quest system with its wake-ups, over 200 running sketches of 50 nodes (1,000 waiting nodes),
// against a straightforward propagation over the same graph held as flat adjacency arrays. Release build (the
// README's build/bench): build/bench/Benchmarks/QuestSystemBenchmark prints the ratio last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Nodes/QuestNodeSequence.h"
#include "Nodes/QuestNodeStart.h"
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "QuestSketch.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Tickable.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unordered_map>
#include <vector>

// Passes on at once: through "Out", and through its second output as well when it has one (a fan).
class UBenchQuestPass : public UQuestNodeActionBase
{
    QS_CLASS(UBenchQuestPass, UQuestNodeActionBase)
public:
    void Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) override
    {
        if (Outputs.size() > 1)
        {
            Activation.SetResults({0, 1});
        }
        else
        {
            Activation.SetResult(0);
        }
    }
};
QS_IMPLEMENT_CLASS(UBenchQuestPass, "QuestSystemBenchmark")

// Waits: arriving at "In" it stays waiting; woken at "Wake" it leaves through "Out" and keeps waiting.
class UBenchQuestWait : public UQuestNodeWaitingBase
{
    QS_CLASS(UBenchQuestWait, UQuestNodeWaitingBase)
public:
    UBenchQuestWait()
    {
        AddInputPin(FName("In"));
        AddInputPin(FName("Wake"));
        AddOutputPin(FName("Out"));
    }
    void Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) override
    {
        if (Activation.InputIndex == 1)
        {
            Activation.SetResult(0, true);
        }
    }
};
QS_IMPLEMENT_CLASS(UBenchQuestWait, "QuestSystemBenchmark")

namespace
{
constexpr int32 NumSketches = 200;
constexpr int32 NumWaiting = 5;
constexpr int32 ChainLength = 8;
constexpr int32 WakeUpsPerTick = 100;
constexpr int64 StartId = 1;
constexpr int64 FanOutId = 2;
constexpr int64 FirstWaitId = 10;

// Node ids of the sketch: start 1 fans out through a 5-output sequence 2 to the waiting nodes 10 to 14. Waiting
// node W leaves into a chain of 8 pass nodes (100 + 10 W + step) ending at the next waiting node's "In"; the
// chains of the first three waiting nodes fan out at their fourth step to a leaf (200 + W): 50 nodes.
int64 ChainId(int32 Wait, int32 Step) { return 100 + 10 * Wait + Step; }
int64 LeafId(int32 Wait) { return 200 + Wait; }
bool HasLeaf(int32 Wait) { return Wait < 3; }
constexpr int32 FanStep = 3;

struct FEdge
{
    int64 From;
    int32 Output;
    int64 To;
    int32 Input;
};

std::vector<FEdge> SketchEdges()
{
    std::vector<FEdge> Edges{{StartId, 0, FanOutId, 0}};
    for (int32 W = 0; W < NumWaiting; ++W)
    {
        Edges.push_back({FanOutId, W, FirstWaitId + W, 0});
        Edges.push_back({FirstWaitId + W, 0, ChainId(W, 0), 0});
        for (int32 Step = 0; Step + 1 < ChainLength; ++Step)
        {
            Edges.push_back({ChainId(W, Step), 0, ChainId(W, Step + 1), 0});
            if (Step == FanStep && HasLeaf(W))
            {
                Edges.push_back({ChainId(W, Step), 1, LeafId(W), 0});
            }
        }
        Edges.push_back({ChainId(W, ChainLength - 1), 0, FirstWaitId + (W + 1) % NumWaiting, 0});
    }
    return Edges;
}

UClass* BuildSketchClass()
{
    auto* Class = new UParameterBlueprintGeneratedClass(FName("QS_BenchSketch_C"), FName("QuestSystemBenchmark"), UQuestSketch::StaticClass(), nullptr,
                                                        EClassFlags::None);
    FRuntimeGraphDescriptor Graph;
    Graph.GraphGuid = FGuid(1, 2, 3, 4);
    const auto Add = [&](UNodeBase* Node, int64 Id) {
        Node->GUID = Id;
        Graph.Nodes[Id] = Node;
        return Node;
    };
    Add(NewObject<UQuestNodeStart>(), StartId);
    UNodeBase* FanOut = Add(NewObject<UQuestNodeSequence>(), FanOutId);
    FanOut->Outputs.clear();
    for (int32 W = 0; W < NumWaiting; ++W)
    {
        FanOut->Outputs.emplace_back(FName(std::to_string(W)));
        Add(NewObject<UBenchQuestWait>(), FirstWaitId + W);
        for (int32 Step = 0; Step < ChainLength; ++Step)
        {
            UNodeBase* Pass = Add(NewObject<UBenchQuestPass>(), ChainId(W, Step));
            if (Step == FanStep && HasLeaf(W))
            {
                Pass->Outputs.emplace_back(FName("Fan"));
            }
        }
        if (HasLeaf(W))
        {
            Add(NewObject<UBenchQuestPass>(), LeafId(W));
        }
    }
    for (const FEdge& Edge : SketchEdges())
    {
        FNodeOutLinks& Links = Graph.Connections[Edge.From];
        Links.GUID = Edge.From;
        FNodePinOut* Out = nullptr;
        for (FNodePinOut& Each : Links.OutLinks)
        {
            Out = Each.OutputPinIdx == Edge.Output ? &Each : Out;
        }
        if (!Out)
        {
            Out = &Links.OutLinks.emplace_back(FNodePinOut{Edge.Output, {}});
        }
        Out->Inputs.push_back({Edge.To, Edge.Input});
    }
    Class->GraphDescriptors.push_back(std::move(Graph));
    QSPrivate::RegisterClassDescriptor(Class);
    return Class;
}

// Which waiting node the J-th wake-up of tick K goes to: every sketch twice in two ticks, each of its nodes in turn.
int32 WakeSketch(int64 K, int32 J) { return int32((K * WakeUpsPerTick + J) % NumSketches); }
int32 WakeWait(int64 K, int32 J) { return int32((K + J / 2) % NumWaiting); }

struct FRunningQuests
{
    UQuestSystemInterface* Quests = nullptr;
    FTickableGameObject* Tickable = nullptr;
    // [sketch][waiting node]
    std::vector<FQuestNodeKey> Keys;
    bool bReady = false;
};

FRunningQuests& Running()
{
    static FRunningQuests R = [] {
        FRunningQuests Made;
        if (!QSBenchmark::Engine().bStarted)
        {
            return Made;
        }
        Made.Quests = QSBenchmark::Engine().Loop.GetEngine()->GameInstance->GetSubsystem<UQuestSystemInterface>();
        Made.Tickable = dynamic_cast<FTickableGameObject*>(Made.Quests);
        if (!Made.Tickable)
        {
            std::fprintf(stderr, "no ticking quest system\n");
            return Made;
        }
        UClass* Sketch = BuildSketchClass();
        Made.Quests->OnBeginPlay(nullptr);
        for (int32 I = 0; I < NumSketches; ++I)
        {
            Made.Quests->StartSketch(Sketch, nullptr);
        }
        // The half-second wait, then one start a tick.
        for (int32 I = 0; I < NumSketches + 8; ++I)
        {
            Made.Tickable->Tick(0.2f);
        }
        const UQuestGraphInstance* Root = Made.Quests->GetRootGraphInstance();
        if (!Root || Root->ChildInstances.size() != size_t(NumSketches))
        {
            std::fprintf(stderr, "the sketches did not start\n");
            return Made;
        }
        for (int64 S = 0; S < NumSketches; ++S)
        {
            for (int32 W = 0; W < NumWaiting; ++W)
            {
                const FQuestNodeKey Key{HashQuestPath(&S, 1), FirstWaitId + W};
                if (!Made.Quests->HasWaitingNode(Key))
                {
                    std::fprintf(stderr, "sketch %lld does not wait at node %lld\n", (long long)S, (long long)Key.NodeId);
                    return Made;
                }
                Made.Keys.push_back(Key);
            }
        }
        // Warmed up: the buffers of a busy tick exist, and a tick with nothing pending allocates nothing.
        for (int32 I = 0; I < 4; ++I)
        {
            Made.Tickable->Tick(1.0f / 60.0f);
        }
        const QSAllocationCounter::FScope Scope;
        Made.Tickable->Tick(1.0f / 60.0f);
        if (Scope.ThisThread() != 0)
        {
            std::fprintf(stderr, "a quest tick with nothing pending allocated %llu times\n", (unsigned long long)Scope.ThisThread());
            return Made;
        }
        Made.bReady = true;
        return Made;
    }();
    return R;
}

void BM_QuestSystemTick(benchmark::State& State)
{
    FRunningQuests& R = Running();
    if (!R.bReady)
    {
        State.SkipWithError("the quest system did not set up");
        return;
    }
    int64 K = 0;
    for (auto _ : State)
    {
        for (int32 J = 0; J < WakeUpsPerTick; ++J)
        {
            R.Quests->WakeUpNodeAtInput(R.Keys[size_t(WakeSketch(K, J) * NumWaiting + WakeWait(K, J))], 1);
        }
        R.Tickable->Tick(1.0f / 60.0f);
        ++K;
    }
}

// The same graph as flat arrays: per node its kind and, per output, a range of targets; waiting slots found
// through a hash map keyed like the quest system's (sketch and node).
struct FFlatGraph
{
    enum class EKind : uint8
    {
        Pass,
        Fan,
        Wait,
        Other,
    };
    struct FTarget
    {
        int32 Node;
        int32 Input;
    };
    // Node index of an id, per sketch the same.
    std::unordered_map<int64, int32> IndexOfId;
    std::vector<EKind> Kinds;
    // Targets of output O of node N: Targets[OutputStart[N * MaxOutputs + O] .. OutputStart[N * MaxOutputs + O + 1]).
    static constexpr int32 MaxOutputs = NumWaiting;
    std::vector<int32> OutputStart;
    std::vector<FTarget> Targets;
    int32 NumNodes = 0;
};

FFlatGraph BuildFlatGraph()
{
    FFlatGraph G;
    const auto Index = [&](int64 Id, FFlatGraph::EKind Kind) {
        G.IndexOfId[Id] = G.NumNodes++;
        G.Kinds.push_back(Kind);
    };
    Index(StartId, FFlatGraph::EKind::Other);
    Index(FanOutId, FFlatGraph::EKind::Other);
    for (int32 W = 0; W < NumWaiting; ++W)
    {
        Index(FirstWaitId + W, FFlatGraph::EKind::Wait);
        for (int32 Step = 0; Step < ChainLength; ++Step)
        {
            Index(ChainId(W, Step), Step == FanStep && HasLeaf(W) ? FFlatGraph::EKind::Fan : FFlatGraph::EKind::Pass);
        }
        if (HasLeaf(W))
        {
            Index(LeafId(W), FFlatGraph::EKind::Pass);
        }
    }
    std::vector<std::vector<FFlatGraph::FTarget>> PerOutput(size_t(G.NumNodes * FFlatGraph::MaxOutputs));
    for (const FEdge& Edge : SketchEdges())
    {
        PerOutput[size_t(G.IndexOfId[Edge.From] * FFlatGraph::MaxOutputs + Edge.Output)].push_back({G.IndexOfId[Edge.To], Edge.Input});
    }
    for (const auto& Targets : PerOutput)
    {
        G.OutputStart.push_back(int32(G.Targets.size()));
        G.Targets.insert(G.Targets.end(), Targets.begin(), Targets.end());
    }
    G.OutputStart.push_back(int32(G.Targets.size()));
    return G;
}

void BM_FlatPropagationBaseline(benchmark::State& State)
{
    const FFlatGraph G = BuildFlatGraph();
    const auto KeyOf = [](int64 Sketch, int64 Node) { return uint64(Sketch) << 32 | uint64(Node); };
    struct FSlot
    {
        int32 Sketch;
        int32 Node;
    };
    std::unordered_map<uint64, int32> SlotOfKey;
    std::vector<FSlot> Slots;
    for (int32 S = 0; S < NumSketches; ++S)
    {
        for (int32 W = 0; W < NumWaiting; ++W)
        {
            SlotOfKey[KeyOf(S, FirstWaitId + W)] = int32(Slots.size());
            Slots.push_back({S, G.IndexOfId.at(FirstWaitId + W)});
        }
    }
    std::vector<std::pair<int32, int32>> Pending;
    std::vector<FFlatGraph::FTarget> Queue;
    int64 Activations = 0;
    int64 K = 0;
    for (auto _ : State)
    {
        for (int32 J = 0; J < WakeUpsPerTick; ++J)
        {
            const auto Found = SlotOfKey.find(KeyOf(WakeSketch(K, J), FirstWaitId + WakeWait(K, J)));
            if (Found != SlotOfKey.end())
            {
                Pending.emplace_back(Found->second, 1);
            }
        }
        for (const auto& [Slot, Input] : Pending)
        {
            const int32 Sketch = Slots[size_t(Slot)].Sketch;
            Queue.clear();
            Queue.push_back({Slots[size_t(Slot)].Node, Input});
            for (size_t Next = 0; Next < Queue.size(); ++Next)
            {
                const FFlatGraph::FTarget At = Queue[Next];
                ++Activations;
                int32 Leaves[2] = {-1, -1};
                switch (G.Kinds[size_t(At.Node)])
                {
                case FFlatGraph::EKind::Pass: Leaves[0] = 0; break;
                case FFlatGraph::EKind::Fan: Leaves[0] = 0, Leaves[1] = 1; break;
                case FFlatGraph::EKind::Wait:
                    // Still waiting: the slot exists already.
                    benchmark::DoNotOptimize(SlotOfKey.find(KeyOf(Sketch, At.Node)));
                    Leaves[0] = At.Input == 1 ? 0 : -1;
                    break;
                case FFlatGraph::EKind::Other: break;
                }
                for (int32 Output : Leaves)
                {
                    if (Output < 0)
                    {
                        continue;
                    }
                    const size_t Pin = size_t(At.Node * FFlatGraph::MaxOutputs + Output);
                    for (int32 T = G.OutputStart[Pin]; T < G.OutputStart[Pin + 1]; ++T)
                    {
                        Queue.push_back(G.Targets[size_t(T)]);
                    }
                }
            }
        }
        Pending.clear();
        ++K;
    }
    benchmark::DoNotOptimize(Activations);
}

BENCHMARK(BM_QuestSystemTick);
BENCHMARK(BM_FlatPropagationBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"quest system tick vs flat propagation", "BM_QuestSystemTick", "BM_FlatPropagationBaseline", 3.0}});
}
