// The ledge search of the geometry processor (a vault over the waist-high wall and a climb onto the ledge of the
// bundled traversal test scene) against a brute-force scan of the same window: short line traces down every 2 cm of
// height and every 5 cm of depth over the whole window, keeping the first standable top (nearest column first). Both
// must find the same ledge within 2 cm before anything is timed (the bases stand so that a column falls 1 cm behind
// each face). Release build (the README's build/bench): build/bench/Benchmarks/TraversalLedgeSearch prints the ratios
// and the traces per run.
#include "BenchmarkRatio.h"
#include "Framework/PrimitiveComponent.h"
#include "Traversal/OstraGeomProcessor.h"
#include "TraversalBenchScene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
const FCollisionShape Capsule = FCollisionShape::MakeCapsule(30.0f, 90.0f);
const FVector Up(0, 0, 1);

struct FLedgeCase
{
    // The base point (the capsule's lower sphere centre on the floor) and the test direction.
    FVector Base;
    FVector Direction;
    FQuillstoneLedgeTestParams Params;
};

FLedgeCase Vault()
{
    FLedgeCase Case{FVector(-99, 2000, 30), FVector(1, 0, 0), {}};
    Case.Params.MaxDistance = 300.0f;
    Case.Params.MinHeight = 70.0f;
    Case.Params.MaxHeight = 140.0f;
    Case.Params.MaxJumpOverDistance = 150.0f;
    return Case;
}

FLedgeCase Climb()
{
    FLedgeCase Case{FVector(-706, 0, 30), FVector(-1, 0, 0), {}};
    Case.Params.MaxDistance = 300.0f;
    Case.Params.MinHeight = 140.0f;
    Case.Params.MaxHeight = 305.0f;
    Case.Params.LedgeDepth = 40.0f;
    return Case;
}

// The whole window scanned; the first standable top met (nearest column, highest first) is kept.
bool BruteForce(FOstraGeomProcessor& Geom, const FLedgeCase& Case, FVector& OutTop)
{
    const double Floor = Case.Base.Z - Capsule.Radius;
    bool bFound = false;
    for (double Depth = 0.0; Depth <= double(Case.Params.MaxDistance) + Capsule.Radius; Depth += 5.0)
    {
        for (double Height = Case.Params.MaxHeight; Height >= Case.Params.MinHeight; Height -= 2.0)
        {
            const FVector At = Case.Base + Case.Direction * Depth + Up * (Floor + Height - Case.Base.Z);
            if (Geom.Trace(At + Up * 2.0, At, FCollisionShape()) && !bFound && Geom.IsRecordStandable(Geom.Num() - 1) &&
                Geom.GetRecord(Geom.Num() - 1).Normal.Z >= double(Geom.WalkableFloorZ))
            {
                OutTop = Geom.GetRecord(Geom.Num() - 1).ImpactPoint;
                bFound = true;
            }
        }
    }
    return bFound;
}

FTraversalBenchScene& Scene()
{
    static FTraversalBenchScene Instance;
    return Instance;
}

// Both searches find the case's ledge, within 2 cm of each other.
bool Agree(const FLedgeCase& Case)
{
    FOstraGeomProcessor Geom;
    Geom.Reset(Scene().World, 0.71f);
    FQuillstoneLedgeTestResult Result;
    if (Geom.RunLedgeSearch(Capsule, Case.Base, Up, Case.Direction, Case.Params, Result) < 0)
    {
        std::fprintf(stderr, "the ledge search found no ledge\n");
        return false;
    }
    Geom.Reset(Scene().World, 0.71f);
    FVector Top;
    if (!BruteForce(Geom, Case, Top))
    {
        std::fprintf(stderr, "the scan found no ledge\n");
        return false;
    }
    const FVector Edge = Result.LedgeEdge;
    const double Along = std::abs((Top - Edge).Dot(Case.Direction));
    const double Height = std::abs(Top.Z - Edge.Z);
    if (Along > 2.0 || Height > 2.0)
    {
        std::fprintf(stderr, "the two ledges differ: %.2f along, %.2f in height\n", Along, Height);
        return false;
    }
    return true;
}

void Run(benchmark::State& State, const FLedgeCase& Case, bool bBruteForce)
{
    if (!Scene().bStarted || !Agree(Case))
    {
        State.SkipWithError("the scene did not load or the searches disagree");
        return;
    }
    FOstraGeomProcessor Geom;
    int64 Traces = 0;
    for (auto _ : State)
    {
        Geom.Reset(Scene().World, 0.71f);
        if (bBruteForce)
        {
            FVector Top;
            benchmark::DoNotOptimize(BruteForce(Geom, Case, Top));
        }
        else
        {
            FQuillstoneLedgeTestResult Result;
            benchmark::DoNotOptimize(Geom.RunLedgeSearch(Capsule, Case.Base, Up, Case.Direction, Case.Params, Result));
        }
        Traces += Geom.Num();
    }
    State.counters["traces_per_run"] = benchmark::Counter(double(Traces) / double(State.iterations()));
}

void BM_LedgeSearchVault(benchmark::State& State) { Run(State, Vault(), false); }
void BM_BruteForceVault(benchmark::State& State) { Run(State, Vault(), true); }
void BM_LedgeSearchClimb(benchmark::State& State) { Run(State, Climb(), false); }
void BM_BruteForceClimb(benchmark::State& State) { Run(State, Climb(), true); }

BENCHMARK(BM_LedgeSearchVault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceVault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedgeSearchClimb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForceClimb)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    // The processor must take at most a fifth of the scan's time.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"vault: ledge search vs brute-force scan", "BM_LedgeSearchVault", "BM_BruteForceVault", 0.2},
                                       {"climb: ledge search vs brute-force scan", "BM_LedgeSearchClimb", "BM_BruteForceClimb", 0.2}});
}
