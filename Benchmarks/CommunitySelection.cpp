// One tick's assignment queue of 1,000 stubs choosing action points (NearestUnused, slots checked) among 2,048 points
// registered under 64 (tag, area key) keys, through the community system's selection. The baseline is a plain loop
// over an std::unordered_multimap keyed the same way, walked with equal_range, doing the same availability test and
// nearest choice. Allocations per selection are counted.
#include "ActorStubDoubles.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "CommunitySystemImpl.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
// 2,048 points over 64 keys leave 32 under each key, so the baseline's walk visits 32 candidates
// per choice.
constexpr int32 Points = 2048;
constexpr int32 Keys = 64;
constexpr int32 StubCount = 1000;
const FName Work("Smithing");

// The tags are registered once, on the first call, which comes while FBench is built; the timed
// loops only index the list. Key must lie in 0 to 63, as nothing checks it.
FGameplayTag KeyTag(int32 Key)
{
    static std::vector<FGameplayTag> Tags = [] {
        std::vector<FGameplayTag> Made;
        for (int32 Index = 0; Index < Keys; ++Index)
        {
            const FString Name = "Bench.Community.Key" + std::to_string(Index);
            Made.push_back(UGameplayTagsManager::Get().AddTag(Name.c_str(), "", EGameplayTagSourceType::DataTable, FName("CommunitySelection")));
        }
        return Made;
    }();
    return Tags[size_t(Key)];
}
// The second part is 0 throughout, so the tag alone tells the keys apart.
FCommunityObjectKey KeyOf(int32 Key) { return FCommunityObjectKey{KeyTag(Key), 0}; }

// A grid of 64 columns and 32 rows, 300 units apart: index 130 is column 2, row 2, at (600, 600,
// 0). As keys repeat every 64 points too, the points of one key stand in one column.
FVector PointLocation(int32 Index) { return FVector((Index % 64) * 300.0, (Index / 64) * 300.0, 0.0); }

struct FBench
{
    FBench()
    {
        QSBenchmark::Engine();
        UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        Communities = Cast<UCommunitySystemImpl>(World->GetSubsystem<UCommunitySystemInterface>());
        for (int32 Index = 0; Index < Points; ++Index)
        {
            const FCommunityObjectKey Key = KeyOf(Index % Keys);
            // Spawning is deferred so that the tag and the slot are in place before begin play; a
            // point registered without its tag could not be found under its key.
            auto* Point = World->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform(PointLocation(Index)));
            Point->CommunityTags.AddTag(Key.Tag);
            Cast<UActionSlotComponent>(Point->AddComponentByClass(UActionSlotComponent::StaticClass(), false, FTransform()))->WorkCategory = Work;
            // Begin play registers it with the community system.
            Point->FinishSpawning(FTransform(PointLocation(Index)));
            // The multimap holds the same actors as the community system, so both sides choose
            // from the same candidates.
            Plain.emplace(Key, Point);
        }
        for (int32 Index = 0; Index < StubCount; ++Index)
        {
            auto* Stub = NewObject<UTestActorStub>(World);
            Stub->Id = uint32(3 + 2 * Index);
            // Stub 300 takes point 2100 % 2048 = 52 and stands at (15640, 40, 0). Since 7 and 2048
            // share no factor, no two of the 1,000 stubs share a place.
            Stub->Location = PointLocation((Index * 7) % Points) + FVector(40.0, 40.0, 0.0);
            Stub->UActorStub::Flags |= EActorStubFlag::Ready;
            Stub->SelectionPolicy = ECommunityObjectSelectionPolicy::NearestUnused;
            Stubs.push_back(Stub);
        }
    }
    UCommunitySystemImpl* Communities = nullptr;
    std::unordered_multimap<FCommunityObjectKey, AActionPoint*> Plain;
    std::vector<UTestActorStub*> Stubs;
};

FBench& Bench()
{
    static FBench Made;
    return Made;
}

void BM_CommunitySelection(benchmark::State& State)
{
    FBench& B = Bench();
    // Opened after Bench(), so that building the world is not counted.
    QSAllocationCounter::FScope Allocations;
    int64 Selections = 0;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < StubCount; ++Index)
        {
            const FCommunityObjectRequest Request{B.Stubs[size_t(Index)], KeyOf(Index % Keys), Work, true, 0};
            benchmark::DoNotOptimize(B.Communities->SelectActionPoint(Request));
        }
        Selections += StubCount;
    }
    // The lower bound of 1 avoids a division by zero if no selection ran.
    State.counters["allocations per selection"] = double(Allocations.ThisThread()) / double(std::max<int64>(Selections, 1));
}

void BM_PlainMultimapBaseline(benchmark::State& State)
{
    FBench& B = Bench();
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < StubCount; ++Index)
        {
            const UTestActorStub* Stub = B.Stubs[size_t(Index)];
            const FVector From = Stub->GetStubLocation();
            // The key follows from the stub's index as in the other benchmark, so both answer the
            // same 1,000 requests.
            const auto [First, Last] = B.Plain.equal_range(KeyOf(Index % Keys));
            AActionPoint* Best = nullptr;
            float BestDistance = 0.0f;
            for (auto It = First; It != Last; ++It)
            {
                AActionPoint* Point = It->second;
                if (!Point->IsAvailable(Work, true, true))
                {
                    continue;
                }
                const FVector At = Point->GetActorLocation();
                // The coordinates are narrowed to float before subtracting, and the distance stays
                // squared: the nearest point is the same without a root.
                const float X = float(At.X) - float(From.X);
                const float Y = float(At.Y) - float(From.Y);
                const float Z = float(At.Z) - float(From.Z);
                const float Distance = X * X + Y * Y + Z * Z;
                // The first available point is taken whatever its distance. The strict comparison
                // then keeps the earlier of two equally near ones, and Best stays null if none is
                // available.
                if (!Best || Distance < BestDistance)
                {
                    Best = Point;
                    BestDistance = Distance;
                }
            }
            benchmark::DoNotOptimize(Best);
        }
    }
}

BENCHMARK(BM_CommunitySelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMultimapBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"community selection vs a plain multimap", "BM_CommunitySelection", "BM_PlainMultimapBaseline", 1.2}});
}
