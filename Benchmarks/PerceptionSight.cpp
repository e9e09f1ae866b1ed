// One full sight update (no trace budget) of 500 listeners over a village of boxes with 50 moving pawns, against a
// plain loop doing the same distance, angle and visibility trace for every pair. Every pawn is a source, so the
// listeners' own pawns are looked at too, by both. Also printed: allocations per warm update and the budgeted
// update's traces per frame.
#include "AI/AIController.h"
#include "AI/Perception/AIPerceptionComponent.h"
#include "AI/Perception/AIPerceptionSystem.h"
#include "AI/Perception/AISenseConfig.h"
#include "AI/Perception/AISense_Sight.h"
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CollisionQueries.h"
#include "Framework/Engine.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// These sizes fix the load: 500 listeners' pawns and 50 movers make 550 pawns, so the plain loop
// weighs 500 × 549 = 274500 pairs a pass. The village is 16 × 500 = 8000 units wide, centred on
// the origin.
constexpr int32 NumListeners = 500;
constexpr int32 NumMovers = 50;
constexpr int32 VillageGrid = 16;
constexpr double VillageSpacing = 500.0;
constexpr double VillageSize = VillageGrid * VillageSpacing;

// The capsule is made the root before the location is set, so that placing the actor places its
// capsule.
APawn* SpawnPawn(UWorld& World, const FVector& Location)
{
    auto* Pawn = World.SpawnActor<APawn>();
    auto* Capsule = Cast<UCapsuleComponent>(Pawn->AddComponentByClass(UCapsuleComponent::StaticClass()));
    Capsule->SetCapsuleSize(34.0f, 88.0f);
    Pawn->SetRootComponent(Capsule);
    Pawn->SetActorLocation(Location);
    return Pawn;
}

// A fixed scatter inside the village, between its houses.
FVector Spot(int32 Index, int32 Salt)
{
    // The unsigned product wraps, which is well defined, so the scatter is the same on every run.
    // Index 0 with salt 1 hashes to 40503: X takes 503 and becomes 24, Y takes 40 and becomes
    // -3680.
    const uint32 Hash = uint32(Index) * 2654435761u + uint32(Salt) * 40503u;
    const double X = double(Hash % 1000u) / 1000.0 * VillageSize - VillageSize / 2;
    const double Y = double((Hash / 1000u) % 1000u) / 1000.0 * VillageSize - VillageSize / 2;
    // X snaps to the middle of a lane between two rows of houses, so 24 becomes 250. House centres
    // lie at multiples of 500 and reach 120 to each side, which leaves 130 clear. Y stays free
    // along the lane.
    return FVector(std::floor(X / VillageSpacing) * VillageSpacing + VillageSpacing / 2, Y, 100.0);
}

// The one world that all the benchmarks share. They move its pawns and change its trace budget, so
// each benchmark sets the budget it needs before it measures.
struct FVillage
{
    UWorld* World = nullptr;
    UAIPerceptionSystem* System = nullptr;
    UAISense_Sight* Sight = nullptr;
    std::vector<APawn*> Movers;
    int32 Frame = 0;

    FVillage()
    {
        World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        for (int32 X = 0; X < VillageGrid; ++X)
        {
            for (int32 Y = 0; Y < VillageGrid; ++Y)
            {
                auto* House = Cast<UBoxComponent>(World->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
                // The half height is 150, 200 or 250 around a centre at 150, so the roofs stand at
                // 300, 350 or 400, well above the pawns' centres at 100.
                House->SetBoxExtent(FVector(120, 120, 150.0 + 50.0 * ((X + Y) % 3)));
                House->SetWorldTransform(FTransform(FQuat(), FVector((X - VillageGrid / 2) * VillageSpacing, (Y - VillageGrid / 2) * VillageSpacing, 150)));
            }
        }
        for (int32 Index = 0; Index < NumListeners; ++Index)
        {
            APawn* Pawn = SpawnPawn(*World, Spot(Index, 1));
            auto* Controller = Cast<AAIController>(World->SpawnActor(AAIController::StaticClass(), FTransform()));
            // The plain loop reads the facing through the pawn's controller, so every listener's
            // pawn has to be possessed.
            Controller->Possess(Pawn);
            // 37 shares no factor with 360, so the first 360 listeners all face different ways;
            // listener 10 gets 370 % 360 = 10 degrees.
            Controller->SetControlRotation(FRotator(0, double(Index * 37 % 360), 0));
            auto* Perception = Cast<UAIPerceptionComponent>(Controller->AddComponentByClass(UAIPerceptionComponent::StaticClass()));
            // The sense configuration keeps its defaults. BM_PlainSightLoop reads its radius and
            // angle from the class default, so a value changed here must be changed there too.
            Perception->ConfigureSense(*NewObject<UAISenseConfig_Sight>(Perception));
        }
        for (int32 Index = 0; Index < NumMovers; ++Index)
        {
            Movers.push_back(SpawnPawn(*World, Spot(Index, 2)));
        }
        // One frame, so that the houses and capsules are in the collision scene.
        World->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
        System = UAIPerceptionSystem::GetCurrent(World);
        // Sight stays null when there is no perception system or no sight sense; the warm-up is
        // then skipped and main stops before any benchmark runs.
        Sight = System ? Cast<UAISense_Sight>(System->GetSense(UAISense_Sight::StaticClass())) : nullptr;
        // Warm: the movers go round their paths twice, so that every pair they form has been seen once.
        for (int32 Warm = 0; Sight && Warm < 32; ++Warm)
        {
            System->MaxSightTracesPerFrame = 0;
            MoveOn();
            Sight->Update(*System);
            Settle();
        }
    }

    // Each place is worked out afresh from Spot, so nothing drifts. The offset runs from -200 up
    // to 200 in steps of 25 and starts over after 16 frames, which makes the 32 warm frames two
    // rounds. Mover 7 in frame 1 gets 25 + 420 = 445, wrapped to 45, so -155. Only Y changes,
    // which keeps the movers in their lanes.
    void MoveOn()
    {
        ++Frame;
        for (int32 Index = 0; Index < NumMovers; ++Index)
        {
            const FVector At = Spot(Index, 2);
            Movers[size_t(Index)]->SetActorLocation(At + FVector(0, std::fmod(Frame * 25.0 + Index * 60.0, 400.0) - 200.0, 0));
        }
    }

    // Has each listener process the stimuli that the sight updates left with it.
    void Settle()
    {
        for (UAIPerceptionComponent* Listener : System->GetListeners())
        {
            Listener->ProcessStimuli();
        }
    }
};

// Built on the first call, which main makes, so neither the spawning nor the warm-up falls into a
// measurement.
FVillage& Village()
{
    static FVillage Instance;
    return Instance;
}

void BM_SightUpdate(benchmark::State& State)
{
    FVillage& V = Village();
    V.System->MaxSightTracesPerFrame = 0;
    uint64_t Allocations = 0;
    int64_t Updates = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        V.MoveOn();
        V.Settle();
        // Opened after the moving and settling, so that their allocations stay out of the count.
        const QSAllocationCounter::FScope Scope;
        State.ResumeTiming();
        V.Sight->Update(*V.System);
        State.PauseTiming();
        Allocations += Scope.ThisThread();
        ++Updates;
        State.ResumeTiming();
    }
    // The traces of the last update alone, not a mean over the iterations.
    State.counters["traces"] = double(V.Sight->GetTracesLastUpdate());
    State.counters["allocations_per_update"] = Updates > 0 ? double(Allocations) / double(Updates) : 0.0;
}

// The same pairs, tests and traces over the same actors, without a perception component to tell.
void BM_PlainSightLoop(benchmark::State& State)
{
    FVillage& V = Village();
    const std::vector<UAIPerceptionComponent*> Listeners = V.System->GetListeners();
    const std::vector<APawn*> Sources = V.System->GetSources();
    const auto* Config = GetDefault<UAISenseConfig_Sight>();
    // Comparing cosines spares an arc cosine for each pair. The configured angle is measured from
    // the facing to one side, so it is already the half angle.
    const double CosHalfAngle = std::cos(double(Config->PeripheralVisionAngleDegrees) * 3.14159265358979323846 / 180.0);
    int64_t Seen = 0;
    int64_t Traces = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        V.MoveOn();
        Traces = 0;
        State.ResumeTiming();
        for (UAIPerceptionComponent* Listener : Listeners)
        {
            APawn* Pawn = Listener->GetListenerPawn();
            const FVector Eyes = Pawn->GetPawnViewLocation();
            const FVector Facing = Pawn->GetController()->GetControlRotation().Vector();
            const FVector From = Pawn->GetActorLocation();
            for (APawn* Source : Sources)
            {
                if (Source == Pawn)
                {
                    continue;
                }
                const FVector Target = Source->GetActorLocation();
                const FVector ToTarget = Target - From;
                const double Distance = ToTarget.Size();
                // Range and angle are measured from the pawn's location, while the trace starts at
                // its eyes. Below 1e-4 there is no usable direction to divide out, so such a
                // source counts as inside the angle.
                if (Distance > Config->SightRadius || (Distance >= 1e-4 && Facing.Dot(ToTarget / Distance) < CosHalfAngle))
                {
                    continue;
                }
                ++Traces;
                FCollisionQueryParams Params;
                // Both pawns are ignored, so neither the looker's own capsule nor the target's can
                // block the line; a trace that hits nothing means seen.
                Params.AddIgnoredActor(Pawn);
                Params.AddIgnoredActor(Source);
                Seen += !V.World->LineTraceTestByChannel(Eyes, Target, ECollisionChannel::ECC_Visibility, Params);
            }
        }
        benchmark::DoNotOptimize(Seen);
    }
    State.counters["traces"] = double(Traces);
}

void BM_BudgetedSightUpdate(benchmark::State& State)
{
    FVillage& V = Village();
    V.System->MaxSightTracesPerFrame = 6;
    for (auto _ : State)
    {
        // Moving and settling are timed here, unlike in BM_SightUpdate, so the figure is for the
        // whole frame's work.
        V.MoveOn();
        V.Sight->Update(*V.System);
        V.Settle();
    }
    State.counters["traces_per_frame"] = double(V.Sight->GetTracesLastUpdate());
    // The system is shared, so the budget is lifted again for whatever runs next.
    V.System->MaxSightTracesPerFrame = 0;
}

BENCHMARK(BM_SightUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSightLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BudgetedSightUpdate)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    // The engine is asked first because building the village needs its world; the short circuit
    // keeps Village from being built without one.
    if (!QSBenchmark::Engine().bStarted || !Village().Sight)
    {
        std::fprintf(stderr, "no sight sense: the perception system did not start\n");
        return 1;
    }
    // The benchmarks are looked up by name, so these strings must follow any renaming of the
    // functions.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"sight update vs plain loop", "BM_SightUpdate", "BM_PlainSightLoop", 1.1}});
}
