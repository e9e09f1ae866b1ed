// An instant environment query over a 20 by 20 grid around a querier in a village of boxes that Recast builds a mesh
// from: a distance test and a dot test that score, and a path-existence test that filters, against a plain loop
// computing the same values, normalised scores and order with the same navigation calls. Both answer alike, checked
// once before timing.
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_SimpleGrid.h"
#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/Engine.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// The distance from the querier to the item, or the dot of the querier's facing with the direction to the item.
class UEnvQueryTest_BenchMeasure : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_BenchMeasure, UEnvQueryTest)
public:
    UEnvQueryTest_BenchMeasure()
    {
        // Accepts items that carry a location, which RunTest reads through GetItemAsLocation.
        ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
        TestPurpose = EEnvTestPurpose::Score;
    }
    // Measures each item from each location the querier context yields and passes on the raw
    // value. No normalising or factor is applied here; the plain loop has to do both itself in
    // Normalise to arrive at the same scores.
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        std::vector<FVector> From;
        const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
        // Without an actor as owner, or without a context location, the test returns before
        // scoring an item.
        if (!Querier || !QueryInstance.PrepareContext(UEnvQueryContext_Querier::StaticClass(), From))
        {
            return;
        }
        const FVector Facing = Querier->GetActorForwardVector();
        for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
        {
            const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
            for (const FVector& Origin : From)
            {
                // With the querier at (250, 250, 0) facing +X, an item at (400, 250, 0) has
                // distance 150 and dot 1, and one at (250, 400, 0) has distance 150 and dot 0.
                const float Value = bDot ? float(Facing.Dot((Item - Origin).GetSafeNormal())) : float(FVector::Dist(Origin, Item));
                // The two zeros are filter bounds, which play no part while the purpose is Score.
                It.SetScore(TestPurpose, FilterType, Value, 0.0f, 0.0f);
            }
        }
    }
    // Chosen per instance: false measures distance, true measures the dot.
    bool bDot = false;
};
QS_IMPLEMENT_CLASS(UEnvQueryTest_BenchMeasure, "EnvQueryRun")

namespace
{
constexpr int32 VillageGrid = 16;
constexpr double VillageSpacing = 500.0;
constexpr double VillageSize = VillageGrid * VillageSpacing;
// 20 points a side: floor(2 × 1425 / 150) + 1.
constexpr float GridHalfSize = 1425.0f;
constexpr float GridSpace = 150.0f;
// Negative, so nearer is better: the nearest point gets 0 from distance and the farthest -1. The
// dot adds 0 to 1, so totals lie between -1 and 1.
constexpr float DistanceFactor = -1.0f;
constexpr float DotFactor = 1.0f;

// A kept grid point and its total score, the common form in which the query's answer and the plain
// loop's are compared.
struct FScored
{
    FVector Location;
    float Score = 0.0f;
};

struct FVillage
{
    UWorld* World = nullptr;
    UNavigationSystemV1* Navigation = nullptr;
    UEnvQueryManager* Manager = nullptr;
    UEnvQuery* Query = nullptr;
    AActor* Querier = nullptr;
    // Set at the very end of the constructor, so each early return leaves it false. The other
    // members may be null until it is true.
    bool bReady = false;

    FVillage()
    {
        if (!QSBenchmark::Engine().bStarted)
        {
            return;
        }
        World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Navigation = UNavigationSystemV1::GetCurrent(World);
        Manager = UEnvQueryManager::GetCurrent(World);
        if (!Navigation || !Manager)
        {
            std::fprintf(stderr, "the world has no navigation system or query manager\n");
            return;
        }
        // Extents are half sizes: the slab's centre at -50 and half height of 50 put its top at
        // height 0, and it reaches 4500 each way.
        AddBox(FVector(0, 0, -50), FVector(VillageSize / 2 + 500, VillageSize / 2 + 500, 50));
        for (int32 X = 0; X < VillageGrid; ++X)
        {
            for (int32 Y = 0; Y < VillageGrid; ++Y)
            {
                // Half heights of 150, 200 or 250, also used as the centre's height so that each
                // box stands on the ground. X + Y = 4 gives 200, a box from 0 to 400. Boxes are
                // 240 wide and 500 apart, which leaves streets of 260.
                const double Height = 150.0 + 50.0 * ((X + Y) % 3);
                AddBox(FVector((X - VillageGrid / 2) * VillageSpacing, (Y - VillageGrid / 2) * VillageSpacing, Height), FVector(120, 120, Height));
            }
        }
        // Runs after the ground and all boxes are placed, since the mesh is built from them.
        Navigation->Build();
        if (!Navigation->GetReadyNavData())
        {
            std::fprintf(stderr, "the village has no navigation mesh\n");
            return;
        }
        // In a street between the houses, facing +X, so the grid covers houses, streets and yards.
        Querier = World->SpawnActor<AActor>();
        // The bare actor needs a root component before the move below, because an actor's location
        // is that of its root.
        Querier->SetRootComponent(Cast<USceneComponent>(Querier->AddComponentByClass(USceneComponent::StaticClass())));
        // Midway between box centres at 0 and 500 on both axes; the boxes end at 120 and begin
        // again at 380.
        Querier->SetActorLocation(FVector(250, 250, 0));

        Query = NewObject<UEnvQuery>(World);
        auto* Grid = NewObject<UEnvQueryGenerator_SimpleGrid>(Query);
        Grid->GridSize.DefaultValue = GridHalfSize;
        Grid->SpaceBetween.DefaultValue = GridSpace;
        Query->Generator = Grid;
        auto* Distance = NewObject<UEnvQueryTest_BenchMeasure>(Query);
        Distance->ScoringFactor.DefaultValue = DistanceFactor;
        auto* Dot = NewObject<UEnvQueryTest_BenchMeasure>(Query);
        Dot->bDot = true;
        Dot->ScoringFactor.DefaultValue = DotFactor;
        auto* Path = NewObject<UEnvQueryTest_Pathfinding>(Query);
        // Filter only, so a path decides whether a point is kept and adds nothing to its score.
        Path->TestPurpose = EEnvTestPurpose::Filter;
        // Authored first: its cost puts it last, as the plain loop does.
        Query->Tests = {Path, Distance, Dot};
        bReady = true;
    }
    void AddBox(const FVector& Centre, const FVector& Extent)
    {
        auto* Box = Cast<UBoxComponent>(World->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
    }

    // Copies the result in the order the manager returned it. A null result gives an empty list,
    // which AnswerAlike rejects.
    std::vector<FScored> RunQuery() const
    {
        const std::shared_ptr<FEnvQueryResult> Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
        std::vector<FScored> Out;
        for (int32 Index = 0; Result && Index < int32(Result->Items.size()); ++Index)
        {
            Out.push_back({Result->GetItemAsLocation(Index), Result->GetItemScore(Index)});
        }
        return Out;
    }
};

FVillage& Village()
{
    // Built on the first call, which main makes before the benchmarks run, so the mesh build is
    // not timed.
    static FVillage Instance;
    return Instance;
}

// The plain loop's buffers, kept from run to run as a hand-written caller would.
struct FPlain
{
    std::vector<FVector> Items;
    std::vector<float> Distances;
    std::vector<float> Dots;
    std::vector<FScored> Kept;
};

// Maps the values onto 0 to 1 and adds them, times Factor, to Scores, which must be as long as
// Values and start at zero. With factor -1, values 100, 300 and 500 add 0, -0.5 and -1. If all
// values are equal, each counts as 1, which also avoids dividing by zero.
void Normalise(const std::vector<float>& Values, float Factor, std::vector<float>& Scores)
{
    const auto [Min, Max] = std::minmax_element(Values.begin(), Values.end());
    for (size_t Index = 0; Index < Values.size(); ++Index)
    {
        Scores[Index] += (*Max > *Min ? std::clamp((Values[Index] - *Min) / (*Max - *Min), 0.0f, 1.0f) : 1.0f) * Factor;
    }
}

void RunPlain(const FVillage& V, FPlain& Plain)
{
    const FVector Origin = V.Querier->GetActorLocation();
    const FVector Facing = V.Querier->GetActorForwardVector();
    const int32 PerSide = int32(std::floor(GridHalfSize * 2.0f / GridSpace)) + 1;
    // Clearing keeps the vectors' capacity, so later runs refill them without allocating.
    Plain.Items.clear();
    Plain.Distances.clear();
    Plain.Dots.clear();
    for (int32 X = 0; X < PerSide; ++X)
    {
        for (int32 Y = 0; Y < PerSide; ++Y)
        {
            // Offsets run from -1425 to 1425 in steps of 150. Indices 9 and 10 give -75 and 75, so
            // no point falls on the querier itself.
            const FVector Item = Origin + FVector(X * GridSpace - GridHalfSize, Y * GridSpace - GridHalfSize, 0.0);
            Plain.Items.push_back(Item);
            Plain.Distances.push_back(float(FVector::Dist(Origin, Item)));
            Plain.Dots.push_back(float(Facing.Dot((Item - Origin).GetSafeNormal())));
        }
    }
    std::vector<float> Scores(Plain.Items.size(), 0.0f);
    // Both measures are normalised over all 400 points before the path filter, so unreachable
    // points still count towards the minimum and maximum.
    Normalise(Plain.Distances, DistanceFactor, Scores);
    Normalise(Plain.Dots, DotFactor, Scores);

    const ANavigationData* NavData = V.Navigation->GetNavDataForProps(UNavigationSystemV1::GetAgentPropertiesOf(V.Querier));
    FPathFindingQuery Query;
    Query.Querier = V.Querier;
    Query.NavData = NavData;
    // The null class asks for the default filter. NavData is dereferenced here, so the village
    // must be ready.
    Query.QueryFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, V.Querier, nullptr);
    Query.bAllowPartialPaths = false;
    const FNavAgentProperties Agent = UNavigationSystemV1::GetAgentPropertiesOf(V.Querier);
    Plain.Kept.clear();
    for (size_t Index = 0; Index < Plain.Items.size(); ++Index)
    {
        Query.StartLocation = Origin;
        Query.EndLocation = Plain.Items[Index];
        const FPathFindingResult Found = V.Navigation->FindPathSync(Agent, Query);
        // A point is kept only if a complete path reaches it; partial paths are refused in the
        // query and checked again here.
        if (Found.IsSuccessful() && Found.Path && !Found.IsPartial())
        {
            Plain.Kept.push_back({Plain.Items[Index], Scores[Index]});
        }
    }
    // Best score first; equal scores keep their grid order, by X and then Y.
    std::stable_sort(Plain.Kept.begin(), Plain.Kept.end(), [](const FScored& A, const FScored& B) { return A.Score > B.Score; });
}

bool AnswerAlike(const FVillage& V)
{
    const std::vector<FScored> Queried = V.RunQuery();
    FPlain Plain;
    RunPlain(V, Plain);
    std::fprintf(stderr, "%zu of %zu grid points reachable\n", Plain.Kept.size(), Plain.Items.size());
    // Equal sizes make the shared index below valid, and an empty answer fails so that two empty
    // lists cannot pass as agreement.
    if (Queried.size() != Plain.Kept.size() || Queried.empty())
    {
        std::fprintf(stderr, "the query kept %zu items, the plain loop %zu\n", Queried.size(), Plain.Kept.size());
        return false;
    }
    // Equal scores may come in either order, so the scores are compared in order and the places as sets.
    const auto ByPlace = [](std::vector<FScored> Items) {
        std::sort(Items.begin(), Items.end(), [](const FScored& A, const FScored& B) {
            // X and Y are enough to order the points, as each grid point has its own pair.
            return A.Location.X != B.Location.X ? A.Location.X < B.Location.X : A.Location.Y < B.Location.Y;
        });
        return Items;
    };
    const std::vector<FScored> QueriedPlaces = ByPlace(Queried);
    const std::vector<FScored> PlainPlaces = ByPlace(Plain.Kept);
    for (size_t Index = 0; Index < Queried.size(); ++Index)
    {
        // Scores are compared rank by rank and places in sorted order, with small tolerances for
        // rounding.
        if (std::abs(Queried[Index].Score - Plain.Kept[Index].Score) > 1e-4f || FVector::Dist(QueriedPlaces[Index].Location, PlainPlaces[Index].Location) > 0.01)
        {
            std::fprintf(stderr, "item %zu differs: the query's score %f, the plain loop's %f\n", Index, Queried[Index].Score, Plain.Kept[Index].Score);
            return false;
        }
    }
    return true;
}

void BM_InstantQuery(benchmark::State& State)
{
    const FVillage& V = Village();
    size_t Kept = 0;
    for (auto _ : State)
    {
        // Calls the manager directly instead of RunQuery, so copying the items out is not timed.
        const std::shared_ptr<FEnvQueryResult> Result = V.Manager->RunInstantQuery(FEnvQueryRequest(V.Query, V.Querier), EEnvQueryRunMode::AllMatching);
        Kept = Result ? Result->Items.size() : 0;
        benchmark::DoNotOptimize(Result);
    }
    State.counters["items_kept"] = double(Kept);
}

void BM_PlainQueryLoop(benchmark::State& State)
{
    const FVillage& V = Village();
    // Lives outside the timed loop, so only the first pass has to grow the buffers.
    FPlain Plain;
    for (auto _ : State)
    {
        RunPlain(V, Plain);
        benchmark::DoNotOptimize(Plain.Kept.data());
    }
    State.counters["items_kept"] = double(Plain.Kept.size());
}

BENCHMARK(BM_InstantQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainQueryLoop)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    // bReady is tested first because AnswerAlike uses the village's pointers unchecked.
    if (!Village().bReady || !AnswerAlike(Village()))
    {
        std::fprintf(stderr, "the village is not ready or the query and the plain loop disagree\n");
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"instant query vs plain loop", "BM_InstantQuery", "BM_PlainQueryLoop", 1.3}});
}
