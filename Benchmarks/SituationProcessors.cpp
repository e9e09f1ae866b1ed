// One period of the proximity checks over a village: 500 agents on a 25 x 20 grid 400 units apart, in the actor-stub
// layer; 60 of them, around the player, registered with a StubIsNear processor (Range 1000; entries with activation
// distances 500 and none) whose instigator is the player, and 40 registered with a DeadStubIsNear processor that
// watches ten bodies near the player (Range 1000). Every registered agent already runs the reaction of its first
// entry, so each attempt renews it (and DeadStubIsNear tries again every period). The measured period is both
// processors' checks; the baseline is a brute-force loop in the same binary that walks all 500 agents with the same
// distance tests and makes the same attempts. Target: at most 0.5 of the baseline's time; the period also counts its
// heap allocations. Release build (the README's build/bench): build/bench/Benchmarks/SituationProcessors.
#include "ActorStubDoubles.h"
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "SpatialTestLayers.h"

#include "AI/AIController.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Paths.h"
#include "Core/Random.h"
#include "Framework/Character.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIDef.h"
#include "OstraAIEvent.h"
#include "OstraAIService.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "Params/OstraAIParams_Reaction.h"
#include "Reactions/OstraAIHandledSituations.h"
#include "Reactions/OstraAIRunningReactionContext.h"
#include "Reactions/OstraAISituationProcessor_DeadStubIsNear.h"
#include "Reactions/Processors/OstraAISituationProcessor_StubIsNear.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace
{
// The constructor takes near agents, bodies and body watchers one after another from a single
// sorted list without a bounds check. The three counts together (60 + 10 + 40 = 110) must
// therefore stay within Columns * Rows = 500.
constexpr int32 Columns = 25;
constexpr int32 Rows = 20;
constexpr double Spacing = 400.0;
constexpr int32 NearAgents = 60;
constexpr int32 BodyWatchers = 40;
constexpr int32 Bodies = 10;
constexpr float Range = 1000.0f;
} // namespace

// An agent of the benchmark's definition.
class USituationBenchAgent : public TTestActorStub<UOstraAIStub>
{
    QS_CLASS(USituationBenchAgent, UOstraAIStub)
public:
    // Writes the cached definition directly. MakeAgent calls this before RegisterStub, so the
    // definition is already in place when the AI system takes the stub in.
    void UseDefinition(const UOstraAIDef* Definition) { CachedAIDefinition = Definition; }
};
QS_IMPLEMENT_CLASS(USituationBenchAgent, "SituationProcessors")

namespace
{
// A stub's element in the actor-stub layer, as the population gives every spawned stub one.
class FBenchStubProxy : public IOstraSpatialElementProxyInterface
{
public:
    // Keeps only a reference, so the stub has to outlive the proxy.
    explicit FBenchStubProxy(UOstraAIStub& InStub) : Stub(InStub) {}
    FVector GetProxyLocation() const override { return Stub.GetStubLocation(); }
    // A zero extent makes the element a point at the stub's location, which matches the baseline's
    // plain point-to-point distance test.
    FVector GetProxyExtent() const override { return FVector(); }
    UObject* GetProxyObject() const override { return &Stub; }

private:
    UOstraAIStub& Stub;
};

// Owns the engine loop, the village and both processors. The measured path and the baseline share
// the same agents and the same registrations, so the two differ in how they search for candidates
// and not in the scene.
class FSituationBenchWorld
{
public:
    FSituationBenchWorld()
    {
        // This order matters: the project directory is set before the cached config is dropped,
        // and the console switches, service doubles and spatial layers are in place before
        // Loop.Init starts the engine that uses them.
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 1");
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 1");
        FServiceDoubles::Install({UTestPopulation::StaticClass()}, {UPopulationSystemInterface::StaticClass()});
        Layers = std::make_unique<FSpatialTestLayers>();
        FString Error;
        if (!Loop.Init("", Error) || !Loop.LoadMap("/Game/Maps/Empty", Error))
        {
            // Without a world there is nothing to time, and BenchWorld has no way to report a
            // failed construction, so the process ends here.
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            std::abort();
        }
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        AI = World->GetSubsystem<UOstraAISubsystem>();
        Definition = NewObject<UOstraAIDef>(World);
        Definition->AIBoardClass = UOstraAIBoard::StaticClass();
        auto* Tree = NewObject<UOstraAIServiceTree>(World);
        Tree->Services.InitializeAs<FOstraAIService>().bAutoStart = true;
        Definition->ServiceTree = Tree;

        // The player is kept out of Agents, so the baseline's walk does not consider it as a
        // reacting agent. It takes id 1 and the village takes 3, 5, 7 and so on up to 1001, so no
        // id is used twice.
        Player = MakeAgent(1, FVector(0.0, 0.0, 0.0), World->GetFirstPlayerController());
        // Must be the same tag as Near->Instigator below, which is how the processor is told whom
        // to look for.
        Player->AddTag(TAG_OstraAI_Def_IsPolice);
        uint32 NextId = 3;
        for (int32 Row = 0; Row < Rows; ++Row)
        {
            for (int32 Column = 0; Column < Columns; ++Column)
            {
                // Half a step off the player's corner, so no agent stands on it.
                const FVector At((Column - Columns / 2) * Spacing + Spacing * 0.5, (Row - Rows / 2) * Spacing + Spacing * 0.5, 0.0);
                Agents.push_back(MakeAgent(NextId, At, World->SpawnActor<AAIController>()));
                NextId += 2;
            }
        }
        Controller = AI->GetReactionsController();
        Near = NewObject<UOstraAISituationProcessor_StubIsNear>(Controller);
        // The controller, the instigator and the range are assigned before Initialize, so that it
        // already sees the final settings.
        Near->Controller = Controller;
        Near->Instigator = TAG_OstraAI_Def_IsPolice;
        Near->Range = Range;
        Near->Initialize();
        Dead = NewObject<UOstraAISituationProcessor_DeadStubIsNear>(Controller);
        Dead->Controller = Controller;
        Dead->Range = Range;
        // The bodies end up roughly 1,811 to 1,897 from the player, well inside this limit.
        Dead->MaxDistanceFromPlayer = 5000.0f;
        Dead->Initialize();

        // The agents nearest the player watch for the instigator; the next ones lie as bodies or watch them.
        std::vector<USituationBenchAgent*> ByDistance = Agents;
        std::sort(ByDistance.begin(), ByDistance.end(),
                  [](const UOstraAIStub* A, const UOstraAIStub* B) { return A->GetStubLocation().SizeSquared() < B->GetStubLocation().SizeSquared(); });
        // These 60 reach out to about 1,720 from the player, so the range of 1,000 still has
        // something to reject: 16 of them stand within it, and only the four at 283 are also
        // within the activation distance of 500.
        for (int32 Index = 0; Index < NearAgents; ++Index)
        {
            Register(*Near, *ByDistance[size_t(Index)], true);
        }
        // The bodies are announced through the processor's own death handler, and the same stubs
        // go into BaselineBodies in the same order, so both sides watch identical bodies. They get
        // no registration of their own.
        for (int32 Index = NearAgents; Index < NearAgents + Bodies; ++Index)
        {
            FOstraAIEvent Death;
            Death.EventTag = TAG_OstraAI_Event_Death;
            Death.Recipient = ByDistance[size_t(Index)];
            Dead->OnDeathEvent(Death);
            BaselineBodies.push_back({ByDistance[size_t(Index)], {}});
        }
        // The watchers follow directly after the bodies in the distance order, so they stand
        // around them, about 1,897 to 2,280 from the player. Eight agents tie at 1,897, and the
        // sort decides which two of them become bodies.
        for (int32 Index = NearAgents + Bodies; Index < NearAgents + Bodies + BodyWatchers; ++Index)
        {
            Register(*Dead, *ByDistance[size_t(Index)], false);
        }
    }
    ~FSituationBenchWorld()
    {
        // Tears down in roughly the reverse order of construction. The processors and the spatial
        // elements go while the world and the spatial subsystem still exist, and the doubles are
        // removed only after the loop has exited. The proxies are members, so they are destroyed
        // after this body and outlive the elements that point to them.
        Near->Deinitialize();
        Dead->Deinitialize();
        for (FOstraSpatialElement* Element : Elements)
        {
            UOstraSpatialSubsystem::Instance->RemoveElement(Element);
        }
        Loop.Exit();
        Layers.reset();
        FServiceDoubles::Uninstall();
        FConsoleManager::Get().ProcessLine("ov.ai.Registration 0");
        FConsoleManager::Get().ProcessLine("ov.ai.Subsystem 0");
    }
    FSituationBenchWorld(const FSituationBenchWorld&) = delete;
    FSituationBenchWorld& operator=(const FSituationBenchWorld&) = delete;

    // One period of both checks.
    void Period()
    {
        // Reseeding at the start of each period makes every period begin from the same random
        // state, here and in BruteForcePeriod, so random choices do not make one side's work
        // differ from the other's.
        FMath::SRand(7);
        Near->OnPeriodicCheck();
        Dead->OnTimer();
    }

    // The same attempts from a walk over every agent.
    void BruteForcePeriod()
    {
        FMath::SRand(7);
        const FVector Source = Player->GetStubLocation();
        std::vector<FOstraAIRegisteredReaction> Candidates;
        for (UOstraAIStub* Stub : Agents)
        {
            // The lookup runs for each of the 500 agents, before the distance is known. This is
            // part of the cost of having no spatial index.
            const auto Found = Near->RegisteredReactions.find(Stub);
            if (FVector::Dist(Stub->GetStubLocation(), Source) > Range || Found == Near->RegisteredReactions.end())
            {
                continue;
            }
            for (const FOstraAIHandledSituations* Entry : Found->second.HandledSituations)
            {
                // The first entry that fails ends the agent's turn, so the order of its entries
                // matters. An agent is added once for each entry that passed before that, so it
                // can appear among the candidates twice.
                if (!UOstraAISituationProcessor::PassesActivationDistance(*Entry, *Stub, *Player))
                {
                    break;
                }
                Candidates.push_back(Found->second);
            }
        }
        // Hands over to the processor's own attempt code, so the cost of reacting is the same on
        // both sides and the ratio reflects the search.
        Near->ReactInRotation(Candidates, Player);
        for (FBaselineBody& Body : BaselineBodies)
        {
            const FVector At = Body.Body->GetStubLocation();
            for (UOstraAIStub* Stub : Agents)
            {
                const auto Found = Dead->RegisteredReactions.find(Stub);
                // A body is in Agents too and lies at distance 0 from itself, but it has no entry
                // in Dead->RegisteredReactions, so it is skipped here. With ten bodies this loop
                // makes 10 * 500 = 5,000 tests a period.
                if (FVector::Dist(Stub->GetStubLocation(), At) > Range || Found == Dead->RegisteredReactions.end() ||
                    std::find(Body.Notified.begin(), Body.Notified.end(), Stub) != Body.Notified.end())
                {
                    continue;
                }
                FExecuteReactionParams Params;
                Params.Instigator = Body.Body;
                // Works on a copy, so the arguments do not depend on the map's entry while the
                // reaction runs.
                const FOstraAIRegisteredReaction Record = Found->second;
                // Only a successful attempt puts the watcher on the body's list. One that returns
                // false is tried again in the next period.
                if (Dead->TryReact(Record, Record.HandledSituations, Params))
                {
                    Body.Notified.push_back(Stub);
                }
            }
        }
    }

private:
    // The pawn is possessed before the agent registers, so that the AI initialises it at once.
    USituationBenchAgent* MakeAgent(uint32 Id, const FVector& At, AController* Possessor)
    {
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        auto* Stub = NewObject<USituationBenchAgent>(World);
        Stub->Id = Id;
        Stub->UseDefinition(Definition);
        // The stub and its pawn get the same position, so it does not matter which of the two a
        // location is read from.
        Stub->Location = At;
        APawn* Pawn = World->SpawnActor<ACharacter>(nullptr, FTransform(At));
        // With a null possessor the pawn is still spawned and assigned, but stays unpossessed.
        if (Possessor)
        {
            Possessor->Possess(Pawn);
        }
        Stub->Pawn = Pawn;
        AI->RegisterStub(Stub);
        // The index receives a raw proxy pointer. Holding each proxy in a unique_ptr keeps its
        // address fixed when the vector grows.
        auto& Proxy = Proxies.emplace_back(std::make_unique<FBenchStubProxy>(*Stub));
        Elements.push_back(UOstraSpatialSubsystem::Instance->AddProxyElement(
            Proxy.get(), FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag())));
        return Stub;
    }
    // Two entries, the first with an activation distance of 500; the agent already runs the first.
    void Register(UOstraAISituationProcessor& Processor, USituationBenchAgent& Stub, bool bWithDistance)
    {
        // Service, First and Second are references into deques, and First is used again after the
        // second entry is appended. That is valid because appending to a deque does not move its
        // existing elements.
        FOstraAIService_LogicTree& Service = Services.emplace_back();
        Service.Owner = &Stub;
        FOstraAIHandledSituations& First = Entries.emplace_back();
        First.Priority = 2;
        FOstraAIParams_Reaction_EngageInCombat Engage;
        Engage.ActivationDistance = bWithDistance ? 500.0f : 0.0f;
        First.Reaction = FInstancedStruct::Make(Engage);
        FOstraAIHandledSituations& Second = Entries.emplace_back();
        Second.Priority = 1;
        Second.Reaction = FInstancedStruct::Make(FOstraAIParams_Reaction_Observe());
        Processor.RegisterReaction(Service, First);
        Processor.RegisterReaction(Service, Second);
        // The running context points at the stored First entry, so a later attempt with that entry
        // meets a reaction that is already running. The board is dereferenced without a check, so
        // the stub must have gone through MakeAgent beforehand.
        FOstraAIRunningReactionContext Running;
        Running.HandledSituations = &First;
        Running.Processor = &Processor;
        Stub.GetAIBoard()->CurrentReaction = FInstancedStruct::Make(Running);
    }

    // The baseline's own record of who has already reacted to a body, kept apart from the
    // processor's bookkeeping so that neither side's progress changes the other's work.
    struct FBaselineBody
    {
        UOstraAIStub* Body = nullptr;
        std::vector<UOstraAIStub*> Notified;
    };

    FEngineLoop Loop;
    std::unique_ptr<FSpatialTestLayers> Layers;
    UOstraAISubsystem* AI = nullptr;
    UOstraAIDef* Definition = nullptr;
    UOstraAIReactionsController* Controller = nullptr;
    USituationBenchAgent* Player = nullptr;
    std::vector<USituationBenchAgent*> Agents;
    std::vector<std::unique_ptr<FBenchStubProxy>> Proxies;
    std::vector<FOstraSpatialElement*> Elements;
    // Must stay containers with stable addresses: the registrations and the running contexts refer
    // to these objects for the whole run. A vector would move them while the 100 services and 200
    // entries are being added.
    std::deque<FOstraAIService_LogicTree> Services;
    std::deque<FOstraAIHandledSituations> Entries;
    std::vector<FBaselineBody> BaselineBodies;
    UOstraAISituationProcessor_StubIsNear* Near = nullptr;
    UOstraAISituationProcessor_DeadStubIsNear* Dead = nullptr;
};

FSituationBenchWorld& BenchWorld()
{
    // Built on the first call and shared by both benchmarks, because the library may call a
    // benchmark function several times while it settles on an iteration count. State left by one
    // run carries over into the next.
    static FSituationBenchWorld World;
    return World;
}

void BM_SituationProcessors(benchmark::State& State)
{
    FSituationBenchWorld& World = BenchWorld();
    // An untimed period first, so one-off work such as growing containers is neither timed nor
    // counted as an allocation.
    World.Period();
    int64 Periods = 0;
    int64 Allocations = 0;
    for (auto _ : State)
    {
        // A new scope for each period counts only this thread's allocations during that period.
        const QSAllocationCounter::FScope Scope;
        World.Period();
        Allocations += int64(Scope.ThisThread());
        ++Periods;
    }
    State.counters["allocations_per_period"] = benchmark::Counter(Periods > 0 ? double(Allocations) / double(Periods) : 0.0);
}
BENCHMARK(BM_SituationProcessors);

void BM_BruteForceBaseline(benchmark::State& State)
{
    FSituationBenchWorld& World = BenchWorld();
    // The same untimed first period as on the measured side.
    World.BruteForcePeriod();
    for (auto _ : State)
    {
        World.BruteForcePeriod();
    }
}
BENCHMARK(BM_BruteForceBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    // The two benchmark names have to match the registered function names exactly, as they are
    // plain strings that the compiler cannot check.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"situation processors vs brute force", "BM_SituationProcessors", "BM_BruteForceBaseline", 0.5}});
}
