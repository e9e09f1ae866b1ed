#pragma once
// The AI agents of the AI benchmarks: the tests' agent doubles, each with its own definition, over the real AI world
// service, and an action that finishes as soon as it is performed. It registers types: include it in one source of a
// benchmark program.
#include "ActorStubDoubles.h"
#include "AllocationCounter.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"

#include "Actions/OstraAIActionExecutionContext.h"
#include "Actions/OstraAIActionFragment.h"
#include "AI/AIController.h"
#include "Core/ConsoleManager.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIDef.h"
#include "OstraAIService.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraGenericTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

class UBenchAIAgent : public TTestActorStub<UOstraAIStub>
{
    QS_CLASS(UBenchAIAgent, UOstraAIStub)
public:
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
    FOstraAIService* RootService() { return Services.GetMutablePtr<FOstraAIService>(); }
};
QS_IMPLEMENT_CLASS(UBenchAIAgent, "AIBenchmarks")

// Collected by every action; it starts nothing, so the action has finished as soon as it is performed.
struct FBenchInstantFragment : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FBenchInstantFragment, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override
    {
        Context.CollectFragment(*this);
        return true;
    }
};
QS_IMPLEMENT_STRUCT(FBenchInstantFragment, "AIBenchmarks")

namespace QSBenchmark
{
// The AI world service on, with the population double it asks for, from before the engine starts to after it ends.
struct FAIWorldSwitches
{
    FAIWorldSwitches()
    {
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 1");
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
    }
    ~FAIWorldSwitches()
    {
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
};

// Every action of the definition is the instant one.
inline UOstraAIDef* MakeAIDefinition(UWorld& World, UOstraGenericTree& Actions, UOstraAIServiceTree& Services)
{
    auto* Definition = NewObject<UOstraAIDef>(&World);
    Definition->AIBoardClass = UOstraAIBoard::StaticClass();
    Definition->AssetTreeGeneric = &Actions;
    Definition->ServiceTree = &Services;
    return Definition;
}

inline UOstraGenericTree* MakeInstantActions(UWorld& World)
{
    auto* Actions = NewObject<UOstraGenericTree>(&World);
    Actions->RootNodes = {FInstancedStruct::Make(FBenchInstantFragment())};
    return Actions;
}

// The pawn is possessed before the agent registers, so that the AI initialises it (and starts its services) at once.
inline UBenchAIAgent* MakeAIAgent(UOstraAISubsystem& AI, UWorld& World, uint32 Id, const UOstraAIDef& Definition)
{
    auto* Agent = NewObject<UBenchAIAgent>(&World);
    Agent->Id = Id;
    Agent->UseDefinition(&Definition);
    APawn* Pawn = World.SpawnActor<ACharacter>();
    World.SpawnActor<AAIController>()->Possess(Pawn);
    Agent->Pawn = Pawn;
    AI.RegisterStub(Agent);
    if (!Agent->IsInitializedAndHasPawn())
    {
        std::fprintf(stderr, "agent %u was not initialised\n", Id);
        std::abort();
    }
    return Agent;
}

// Frames frames of the agents per iteration; the actions they let go are freed between iterations, as the engine
// frees them between frames. Prints the allocations per frame and the actions each agent performed per run
// (ActionsPerformed answers the agents' total so far).
template <typename TFrame, typename TActions>
void RunAgentFrames(benchmark::State& State, int32 Frames, int32 Agents, TFrame&& Frame, TActions&& ActionsPerformed)
{
    const int64 ActionsBefore = ActionsPerformed();
    int64 Allocations = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        for (int32 Index = 0; Index < Frames; ++Index)
        {
            Frame();
        }
        Allocations += int64(Scope.ThisThread());
        State.PauseTiming();
        CollectGarbage();
        State.ResumeTiming();
    }
    const double Runs = double(State.iterations());
    State.counters["allocations_per_frame"] = benchmark::Counter(double(Allocations) / Runs / double(Frames));
    State.counters["actions_per_agent_run"] = benchmark::Counter(double(ActionsPerformed() - ActionsBefore) / Runs / double(Agents));
}
} // namespace QSBenchmark
