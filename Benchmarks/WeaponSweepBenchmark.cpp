// The weapons' swing sweep on a fast blow (the blade turning 90 degrees a frame) through a crowd of character
// capsules in the physics scene, against the same path swept at every one of its 20 sub-steps. Release build (the
// README's build/bench): build/bench/Benchmarks/WeaponSweepBenchmark prints the ratio last.
#include "BenchmarkRatio.h"
#include "Framework/BodySetup.h"
#include "Framework/CollisionQueries.h"
#include "Physics/PhysScene.h"
#include "Weapons/WeaponBase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int Weapons = 32;
constexpr int Characters = 32;
constexpr float BladeHalf = 50.0f;

struct FCrowd
{
    FCrowd()
    {
        FBodyCollisionSettings Settings;
        for (int Index = 0; Index < Characters; ++Index)
        {
            FPhysShape Capsule;
            Capsule.Type = FPhysShape::EType::Capsule;
            Capsule.Radius = 34.0;
            Capsule.HalfHeight = 88.0;
            const double Angle = Index * 0.7;
            FString Error;
            Scene.AddBody(nullptr, nullptr, {Capsule}, FTransform(FVector(std::cos(Angle) * (60 + Index * 9), std::sin(Angle) * (60 + Index * 9), 88)),
                          Settings, "WeaponSweepBenchmark", Error);
        }
    }
    FPhysScene Scene;
};

FCrowd& Crowd()
{
    static FCrowd Instance;
    return Instance;
}

// Each weapon's blade in two frames: a quarter turn about its wielder, somewhere in the crowd.
struct FBlow
{
    FVector Base;
    FVector From;
    FVector To;
};

std::vector<FBlow> Blows()
{
    std::vector<FBlow> Result;
    for (int Index = 0; Index < Weapons; ++Index)
    {
        const double Start = Index * 0.37;
        const FVector Base(std::cos(Index * 1.3) * 200, std::sin(Index * 1.3) * 200, 120);
        Result.push_back({Base, FVector(std::cos(Start), std::sin(Start), 0), FVector(std::cos(Start + FMath::Pi / 2), std::sin(Start + FMath::Pi / 2), 0)});
    }
    return Result;
}

const FCollisionFilter& Filter()
{
    static const FCollisionFilter Instance = FCollisionFilter::ByChannel(ECollisionChannel::ECC_WorldDynamic);
    return Instance;
}

void BM_SwingSweep(benchmark::State& State)
{
    const std::vector<FBlow> Swings = Blows();
    const FCollisionShape Shape = FCollisionShape::MakeCapsule(5.0f, BladeHalf);
    std::vector<FHitResult> Hits;
    const FCollisionQueryParams Params;
    for (auto _ : State)
    {
        for (const FBlow& Blow : Swings)
        {
            float Sign = 0.0f;
            FSwingSweep Sweeps[20];
            const int32 Count = PlanSwingSweeps(Blow.Base, Blow.From, Blow.Base, Blow.To, FVector::UpVector(), BladeHalf, Sign, Sweeps);
            for (int32 Index = 0; Index < Count; ++Index)
            {
                benchmark::DoNotOptimize(Crowd().Scene.SweepQuery(Hits, Sweeps[Index].Start, Sweeps[Index].End, Sweeps[Index].Rotation, Shape, Filter(),
                                                                  Params, ECollisionQueryMode::Single));
            }
        }
    }
    State.SetItemsProcessed(State.iterations() * Weapons);
}

// The same path, swept from every sub-step to the next whatever the blade turned.
void BM_EverySubStepBaseline(benchmark::State& State)
{
    const std::vector<FBlow> Swings = Blows();
    const FCollisionShape Shape = FCollisionShape::MakeCapsule(5.0f, BladeHalf);
    std::vector<FHitResult> Hits;
    const FCollisionQueryParams Params;
    for (auto _ : State)
    {
        for (const FBlow& Blow : Swings)
        {
            FVector LastCentre = Blow.Base + Blow.From * BladeHalf;
            const FVector Mid = ((Blow.From + Blow.To) * 0.5).GetSafeNormal();
            for (int Step = 0; Step < 20; ++Step)
            {
                const FVector Direction =
                    (Step <= 10 ? FMath::Lerp(Blow.From, Mid, 0.1 * Step) : FMath::Lerp(Mid, Blow.To, 0.1 * (Step - 10))).GetSafeNormal();
                const FVector Centre = Blow.Base + Direction * BladeHalf;
                benchmark::DoNotOptimize(
                    Crowd().Scene.SweepQuery(Hits, LastCentre, Centre, FQuat::FromXZ(FVector(), Direction), Shape, Filter(), Params, ECollisionQueryMode::Single));
                LastCentre = Centre;
            }
        }
    }
    State.SetItemsProcessed(State.iterations() * Weapons);
}

BENCHMARK(BM_SwingSweep);
BENCHMARK(BM_EverySubStepBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    // The swing sweep takes at most a third of the time of sweeping every sub-step.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"swing sweep vs every sub-step", "BM_SwingSweep", "BM_EverySubStepBaseline", 1.0 / 3.0}});
}
