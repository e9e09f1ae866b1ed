// One evaluation of the aggression controller (EvaluateTargets: every combatant chooses its target) followed by one
// ticket distribution, for 10, 50 and 200 combatants on the generated village's navigation mesh. The combatants stand
// in fights of one defender and up to 16 attackers, all hostile to each other, with the pairs' combat paths cached as
// in play. The baseline is the same evaluation with every board's path cache emptied first, so that the combat-path
// test runs for every candidate at every evaluation (same binary). Target: at most 0.1 of the baseline's time at 50
// and 200 combatants; the evaluation also counts its heap allocations once warm. Release build (the README's
// build/bench): build/bench/Benchmarks/AggressionEvaluation.
#include "ActorStubDoubles.h"
#include "AllocationCounter.h"
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "NavBenchVillage.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"

#include "AI/AIController.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

class UAggressionBenchAgent : public TTestActorStub<UOstraAIStub>
{
    QS_CLASS(UAggressionBenchAgent, UOstraAIStub)
public:
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};
QS_IMPLEMENT_CLASS(UAggressionBenchAgent, "AggressionEvaluation")

namespace
{
constexpr int32 MaxCombatants = 200;
constexpr int32 AttackersPerFight = 16;
// The attackers of a fight stand within this distance (cm) of their defender, well inside the paths' 3000 limit.
constexpr double FightRadius = 900.0;
const FVector QueryExtent(50.0, 50.0, 250.0);

class FAggressionBenchWorld
{
public:
    FAggressionBenchWorld()
    {
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 1");
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        FString Error;
        if (!SavedDir.IsValid() || !Loop.Init("", Error) || !Loop.LoadMap("/Game/Maps/Empty", Error))
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            std::abort();
        }
        FPaths::SetProjectSavedDir(SavedDir.Dir.string());
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        Scene.emplace(World);
        Scene->AddVillage();
        Scene->System->Build();
        NavMesh = Scene->System->GetReadyNavData();
        AI = World->GetSubsystem<UOstraAISubsystem>();
        if (!NavMesh || !AI)
        {
            std::fprintf(stderr, "the village has no navigation mesh or no AI\n");
            std::abort();
        }
        Definition = NewObject<UOstraAIDef>(World);
        Definition->AIBoardClass = UOstraAIBoard::StaticClass();

        std::mt19937 Random(20270101);
        std::uniform_real_distribution<double> Offset(-FightRadius, FightRadius);
        FVector Centre;
        for (int32 Index = 0; Index < MaxCombatants; ++Index)
        {
            const bool bDefender = Index % (AttackersPerFight + 1) == 0;
            if (bDefender)
            {
                Centre = Scene->RandomPlace(*NavMesh, Random, QueryExtent);
            }
            FVector At = Centre;
            for (int32 Try = 0; Try < 20 && !bDefender; ++Try)
            {
                FNavLocation Projected;
                if (NavMesh->ProjectPoint(Centre + FVector(Offset(Random), Offset(Random), 0.0), Projected, QueryExtent))
                {
                    At = Projected.Location;
                    break;
                }
            }
            Agents.push_back(MakeAgent(uint32(3 + 2 * Index), At));
        }
    }
    ~FAggressionBenchWorld()
    {
        Loop.Exit();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    FAggressionBenchWorld(const FAggressionBenchWorld&) = delete;
    FAggressionBenchWorld& operator=(const FAggressionBenchWorld&) = delete;

    // The first Count agents fight: each attacker is hostile to its fight's defender, senses it and targets it; the
    // defender senses its attackers. Every other agent leaves the fights. Then one evaluation fills the caches.
    void SetUpFights(int32 Count)
    {
        for (UAggressionBenchAgent* Agent : Agents)
        {
            AI->SetStubIsCombatant(Agent, false);
            UOstraAIBoard* Board = Agent->GetAIBoard();
            Board->ClearTarget();
            Board->Hostiles.clear();
            Board->Aggression.SetAttackers({});
            Board->Aggression.PathCache.Empty();
        }
        for (int32 Index = 0; Index < Count; ++Index)
        {
            AI->SetStubIsCombatant(Agents[size_t(Index)], true);
        }
        for (int32 Index = 0; Index < Count; ++Index)
        {
            UAggressionBenchAgent* Defender = Agents[size_t(Index - Index % (AttackersPerFight + 1))];
            UAggressionBenchAgent* Attacker = Agents[size_t(Index)];
            if (Attacker == Defender)
            {
                continue;
            }
            AI->GetFactionsController()->BP_SetAttitude(Attacker, Defender, EOstraAIAttitude::Hostile, true);
            AI->GetFactionsController()->BP_SetAttitude(Defender, Attacker, EOstraAIAttitude::Hostile, true);
            Attacker->GetAIBoard()->Hostiles.emplace_back(Defender);
            Defender->GetAIBoard()->Hostiles.emplace_back(Attacker);
            Attacker->GetAIBoard()->SetCombatTarget(Defender);
        }
        Evaluate();
    }

    void Evaluate()
    {
        AI->GetAggressionController()->EvaluateTargets();
        AI->GetTicketsController()->DistributeAllTickets();
    }

    void EvaluateUncached()
    {
        for (int32 Index = 0; Index < Fighting; ++Index)
        {
            Agents[size_t(Index)]->GetAIBoard()->Aggression.PathCache.Empty();
        }
        Evaluate();
    }

    void Use(int32 Count)
    {
        if (Fighting != Count)
        {
            Fighting = Count;
            SetUpFights(Count);
        }
    }

private:
    // The pawn is possessed before the agent registers, so that the AI initialises it at once. Defenders hand out
    // one standard and one helper ticket.
    UAggressionBenchAgent* MakeAgent(uint32 Id, const FVector& At)
    {
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        auto* Stub = NewObject<UAggressionBenchAgent>(World);
        Stub->Id = Id;
        Stub->UseDefinition(Definition);
        Stub->Location = At;
        APawn* Pawn = World->SpawnActor<ACharacter>(nullptr, FTransform(At));
        World->SpawnActor<AAIController>()->Possess(Pawn);
        Stub->Pawn = Pawn;
        AI->RegisterStub(Stub);
        UOstraAIBoard* Board = Stub->GetAIBoard();
        Board->TicketBoard.push_back({TAG_OstraAI_Ticket_Standard, {1, {}}});
        Board->TicketBoard.push_back({TAG_OstraAI_Ticket_Helper, {1, {}}});
        return Stub;
    }

    QSBenchmark::FTempDir SavedDir{"aggression"};
    FEngineLoop Loop;
    std::optional<QSBenchmark::FNavVillageScene> Scene;
    ARecastNavMesh* NavMesh = nullptr;
    UOstraAISubsystem* AI = nullptr;
    UOstraAIDef* Definition = nullptr;
    std::vector<UAggressionBenchAgent*> Agents;
    int32 Fighting = -1;
};

FAggressionBenchWorld& BenchWorld()
{
    static FAggressionBenchWorld World;
    return World;
}

void BM_AggressionEvaluation(benchmark::State& State)
{
    FAggressionBenchWorld& World = BenchWorld();
    World.Use(int32(State.range(0)));
    World.Evaluate();
    int64 Evaluations = 0;
    int64 Allocations = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        World.Evaluate();
        Allocations += int64(Scope.ThisThread());
        ++Evaluations;
    }
    State.counters["allocations_per_evaluation"] = benchmark::Counter(Evaluations > 0 ? double(Allocations) / double(Evaluations) : 0.0);
}
BENCHMARK(BM_AggressionEvaluation)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_UncachedBaseline(benchmark::State& State)
{
    FAggressionBenchWorld& World = BenchWorld();
    World.Use(int32(State.range(0)));
    for (auto _ : State)
    {
        World.EvaluateUncached();
    }
}
BENCHMARK(BM_UncachedBaseline)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"aggression evaluation vs uncached, 10 combatants", "BM_AggressionEvaluation/10", "BM_UncachedBaseline/10", 0.0},
                                       {"aggression evaluation vs uncached, 50 combatants", "BM_AggressionEvaluation/50", "BM_UncachedBaseline/50", 0.1},
                                       {"aggression evaluation vs uncached, 200 combatants", "BM_AggressionEvaluation/200", "BM_UncachedBaseline/200", 0.1}});
}
