// One heartbeat of the quest tick service to 1,000 and to 10,000 waiting distance conditions, each between the player
// and a placed actor (actors cached, each condition the outermost one of its pause node, none of them true), in a
// world of as many actors; against a plain loop over the same actor pairs that reads both root locations, takes the
// squared distance in double and compares it as float. Release build (the README's build/bench):
// build/bench/Benchmarks/QuestTickBenchmark prints the ratio last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Actors/ActorReference.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Ticker.h"
#include "Framework/World.h"
#include "Quest/Conditions/QuestConditionDistanceType.h"
#include "Quest/QuestNodePause.h"
#include "QuestTickSystemInterface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace
{
// The actors stand farther from the player than the conditions' 500 units, so no node is woken.
constexpr float TestValue = 500.0f;
// The quest tick's interval: one core-ticker step of it is one heartbeat.
constexpr float Heartbeat = 0.5f;

struct FWaitingDistances
{
    AActor* Player = nullptr;
    std::vector<AActor*> Placed;
    std::vector<UQuestConditionDistanceType_Controller*> Controllers;
    bool bListening = false;
    bool bReady = false;
};

// An actor with a root component at the location, as placed actors have.
AActor* Place(UWorld* World, const FVector& Location)
{
    AActor* Actor = World->SpawnActor<AActor>();
    Actor->AddComponentByClass(USceneComponent::StaticClass());
    Actor->SetActorLocation(Location);
    return Actor;
}

FActorReference ReferenceTo(UWorld* World, AActor* Actor)
{
    auto* Static = NewObject<UStaticActorReference>(World);
    Static->Actor = Actor;
    return FActorReference{Static};
}

FQuestRunContext RunContext()
{
    UEngine* Engine = QSBenchmark::Engine().Loop.GetEngine();
    return {Engine->GetGameWorld(), Engine->GameInstance, EQuestActivationMode::Normal};
}

void SetListening(FWaitingDistances& W, bool bListen)
{
    if (W.bListening == bListen)
    {
        return;
    }
    FQuestRunContext Context = RunContext();
    for (UQuestConditionDistanceType_Controller* Controller : W.Controllers)
    {
        bListen ? Controller->Start(Context) : Controller->Stop(Context);
    }
    W.bListening = bListen;
}

FWaitingDistances Build(int32 Count)
{
    FWaitingDistances Made;
    FQuestRunContext Context = RunContext();
    UWorld* World = Context.World;
    if (!World || !Context.GameInstance || !Context.GameInstance->GetSubsystem<UQuestTickSystemInterface>())
    {
        std::fprintf(stderr, "no world or no quest tick service\n");
        return Made;
    }
    Made.Player = Place(World, FVector(0, 0, 0));
    for (int32 I = 0; I < Count; ++I)
    {
        AActor* Actor = Place(World, FVector(1000.0f + float(I % 100), float(I / 100), 0.0f));
        Made.Placed.push_back(Actor);
        auto* Node = NewObject<UQuestNodePause>(World);
        Node->GUID = I + 1;
        auto* Condition = NewObject<UQuestConditionDistanceType>(Node);
        Condition->ActorRef1 = ReferenceTo(World, Made.Player);
        Condition->ActorRef2 = ReferenceTo(World, Actor);
        Condition->Condition = EBasicConditionCheckType::EVCT_Less;
        Condition->TestValue = TestValue;
        auto* Controller = NewObject<UQuestConditionDistanceType_Controller>(World);
        Controller->Owner = Condition;
        Controller->Node = Node;
        Made.Controllers.push_back(Controller);
    }
    SetListening(Made, true);
    // The first heartbeat caches the actors; once warm a heartbeat allocates nothing.
    for (int32 I = 0; I < 3; ++I)
    {
        FTSTicker::GetCoreTicker().Tick(Heartbeat);
    }
    const QSAllocationCounter::FScope Scope;
    FTSTicker::GetCoreTicker().Tick(Heartbeat);
    std::printf("a warm quest tick to %d distance conditions allocated %llu times\n", Count, (unsigned long long)Scope.ThisThread());
    SetListening(Made, false);
    if (Scope.ThisThread() != 0)
    {
        return Made;
    }
    for (const UQuestConditionDistanceType_Controller* Controller : Made.Controllers)
    {
        if (!Controller->ObservedActorRef1.IsValid() || !Controller->ObservedActorRef2.IsValid() || !Controller->ObservedActorRef2->GetRootComponent())
        {
            std::fprintf(stderr, "a distance condition did not cache its actors\n");
            return Made;
        }
    }
    Made.bReady = true;
    return Made;
}

// Both sizes are built once, in one world of their actors; only the measured size listens to the heartbeat.
FWaitingDistances& Waiting(int32 Count)
{
    static std::map<int32, FWaitingDistances> BySize = [] {
        std::map<int32, FWaitingDistances> Made;
        if (QSBenchmark::Engine().bStarted)
        {
            Made[1000] = Build(1000);
            Made[10000] = Build(10000);
        }
        return Made;
    }();
    for (auto& [Size, Other] : BySize)
    {
        SetListening(Other, Size == Count && Other.bReady);
    }
    return BySize[Count];
}

void BM_QuestTickDistances(benchmark::State& State)
{
    FWaitingDistances& W = Waiting(int32(State.range(0)));
    if (!W.bReady)
    {
        State.SkipWithError("the distance conditions did not set up");
        return;
    }
    for (auto _ : State)
    {
        FTSTicker::GetCoreTicker().Tick(Heartbeat);
    }
}

// The same pairs read directly: both root locations, the squared distance in double, compared as float.
void BM_PlainDistanceLoop(benchmark::State& State)
{
    FWaitingDistances& W = Waiting(int32(State.range(0)));
    if (!W.bReady)
    {
        State.SkipWithError("the distance conditions did not set up");
        return;
    }
    const float Limit = TestValue * TestValue;
    for (auto _ : State)
    {
        int32 Holding = 0;
        for (const AActor* Actor : W.Placed)
        {
            const FVector A = W.Player->GetRootComponent()->GetComponentLocation();
            const FVector B = Actor->GetRootComponent()->GetComponentLocation();
            const double DX = double(A.X) - double(B.X);
            const double DY = double(A.Y) - double(B.Y);
            const double DZ = double(A.Z) - double(B.Z);
            Holding += float(DX * DX + DY * DY + DZ * DZ) < Limit ? 1 : 0;
        }
        benchmark::DoNotOptimize(Holding);
    }
}

BENCHMARK(BM_QuestTickDistances)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PlainDistanceLoop)->Arg(1000)->Arg(10000);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"quest tick to 1,000 distances vs plain loop", "BM_QuestTickDistances/1000", "BM_PlainDistanceLoop/1000", 3.0},
                                       {"quest tick to 10,000 distances vs plain loop", "BM_QuestTickDistances/10000", "BM_PlainDistanceLoop/10000", 3.0}});
}
