// 500 agents, each with a state-tree service in its service tree running the bundled idle tree (the agent schema; the
// location task and a delay whose duration a property function gives; then a dynamic wait action, whose action
// finishes at once), ticked at 30 Hz for 600 frames. The baseline runs the same tree with the platform's execution
// context directly: one context per agent, made once with its context data set, ticked each frame, without the
// service tree and the schema's context set-up. Both pass the paused world's frame first and end each agent's frame
// with its action step, which lets the finished actions go. Target: at most 1.3x the baseline's time, so that the
// service and context glue stays thin. The allocations per frame are printed beside each, and the actions each
// performed, which must match. Release build (the README's build/bench): build/bench/Benchmarks/AgentStateTreeService
// prints the ratio last.
#include "BenchAIAgents.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"

#include "AI/StateTree/StateTree.h"
#include "AI/StateTree/StateTreeExecutionContext.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Framework/Engine.h"
#include "StateTree/OstraAIStateTreeSchema.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int32 Agents = 500;
constexpr int32 Frames = 600;
constexpr float FrameTime = 1.0f / 30.0f;
using QSBenchmark::MakeAIAgent;

class FStateTreeBenchWorld
{
public:
    FStateTreeBenchWorld()
    {
        if (!Engine.bStarted)
        {
            std::abort();
        }
        UWorld* World = Engine.Loop.GetEngine()->GetGameWorld();
        World->SetPaused(true);
        AI = World->GetSubsystem<UOstraAISubsystem>();

        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        Tree = FContentLoader::LoadObject<UStateTree>(FSoftObjectPath("/Game/AI/ST_DemoVillagerIdle"));
        FAssetRegistry::Get().ClearContentRoot();
        if (!Tree || !Tree->IsReadyToRun())
        {
            std::fprintf(stderr, "the bundled idle tree did not load and link\n");
            std::abort();
        }
        Tree->AddToRoot();

        UOstraGenericTree* Actions = QSBenchmark::MakeInstantActions(*World);
        auto* TreeServices = NewObject<UOstraAIServiceTree>(World);
        FOstraAIService_StateTree& Service = TreeServices->Services.InitializeAs<FOstraAIService_StateTree>();
        Service.bAutoStart = true;
        Service.StateTreeRef.SetStateTree(Tree);
        auto* PlainServices = NewObject<UOstraAIServiceTree>(World);
        PlainServices->Services.InitializeAs<FOstraAIService>().bAutoStart = true;
        UOstraAIDef* WithService = QSBenchmark::MakeAIDefinition(*World, *Actions, *TreeServices);
        UOstraAIDef* Plain = QSBenchmark::MakeAIDefinition(*World, *Actions, *PlainServices);

        FMath::SRand(11);
        uint32 NextId = 3;
        for (int32 Index = 0; Index < Agents; ++Index)
        {
            ServiceAgents.push_back(MakeAIAgent(*AI, *World, NextId++, *WithService));
            if (!static_cast<FOstraAIService_StateTree*>(ServiceAgents.back()->RootService())->bRunning)
            {
                std::fprintf(stderr, "an agent's state-tree service did not start\n");
                std::abort();
            }
        }
        FMath::SRand(11);
        for (int32 Index = 0; Index < Agents; ++Index)
        {
            FDirectRun& Run = DirectRuns.emplace_back();
            Run.Agent = MakeAIAgent(*AI, *World, NextId++, *Plain);
            Run.Data = std::make_unique<FStateTreeInstanceData>();
            Run.Context = std::make_unique<FStateTreeExecutionContext>(*Run.Agent, *Tree, *Run.Data);
            Run.Context->SetContextDataByName(FName("AIStub"), Run.Agent);
            Run.Context->SetContextDataByName(FName("AIBoard"), Run.Agent->GetAIBoard());
            if (Run.Context->Start() != EStateTreeRunStatus::Running)
            {
                std::fprintf(stderr, "a direct run did not start\n");
                std::abort();
            }
        }
    }
    ~FStateTreeBenchWorld()
    {
        for (FDirectRun& Run : DirectRuns)
        {
            Run.Context->Stop();
        }
    }
    FStateTreeBenchWorld(const FStateTreeBenchWorld&) = delete;
    FStateTreeBenchWorld& operator=(const FStateTreeBenchWorld&) = delete;

    void ServiceFrame()
    {
        PassWorldFrame();
        for (UBenchAIAgent* Agent : ServiceAgents)
        {
            OstraAIService::Tick(*Agent->RootService(), FrameTime);
            Agent->TickActions(FrameTime);
        }
    }

    void DirectFrame()
    {
        PassWorldFrame();
        for (FDirectRun& Run : DirectRuns)
        {
            Run.Context->Tick(FrameTime);
            Run.Agent->TickActions(FrameTime);
        }
    }

    int64 ActionsPerformed(bool bService) const
    {
        int64 Total = 0;
        for (int32 Index = 0; Index < Agents; ++Index)
        {
            const UOstraAIStub* Agent = bService ? static_cast<const UOstraAIStub*>(ServiceAgents[size_t(Index)]) : DirectRuns[size_t(Index)].Agent;
            Total += Agent->GetAIBoard()->NextActionId;
        }
        return Total;
    }

private:
    struct FDirectRun
    {
        UBenchAIAgent* Agent = nullptr;
        std::unique_ptr<FStateTreeInstanceData> Data;
        std::unique_ptr<FStateTreeExecutionContext> Context;
    };

    // The world's frame goes by while nothing else of it moves.
    void PassWorldFrame() { Engine.Loop.GetEngine()->GetGameWorld()->Tick(ELevelTick::LEVELTICK_All, FrameTime); }

    QSBenchmark::FAIWorldSwitches Switches;
    QSBenchmark::FBenchEngine Engine;
    UOstraAISubsystem* AI = nullptr;
    UStateTree* Tree = nullptr;
    std::vector<UBenchAIAgent*> ServiceAgents;
    std::vector<FDirectRun> DirectRuns;
};

FStateTreeBenchWorld& BenchWorld()
{
    static FStateTreeBenchWorld World;
    return World;
}

void BM_AgentStateTreeService(benchmark::State& State)
{
    FStateTreeBenchWorld& World = BenchWorld();
    QSBenchmark::RunAgentFrames(State, Frames, Agents, [&] { World.ServiceFrame(); }, [&] { return World.ActionsPerformed(true); });
}
BENCHMARK(BM_AgentStateTreeService)->Unit(benchmark::kMillisecond);

void BM_DirectExecutionContextBaseline(benchmark::State& State)
{
    FStateTreeBenchWorld& World = BenchWorld();
    QSBenchmark::RunAgentFrames(State, Frames, Agents, [&] { World.DirectFrame(); }, [&] { return World.ActionsPerformed(false); });
}
BENCHMARK(BM_DirectExecutionContextBaseline)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"agent state-tree services vs the execution context", "BM_AgentStateTreeService", "BM_DirectExecutionContextBaseline", 1.3}});
}
