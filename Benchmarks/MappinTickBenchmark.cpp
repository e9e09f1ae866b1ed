// The map-pin service's tick (distances to the player, cancellation by distance, the compass and world-map sets
// and their change events to a counting listener) over 10,000 and 50,000 pins spread over a square of 400,000
// units (60 % open-world kinds, 30 % quest pins, the rest quest starts and the player's), the player moving 500
// units a tick; against a plain loop over a vector of the same records computing the same distances and sets into
// sorted vectors. And the service's pin look-up against a hash map of records. Release build (the README's
// build/bench): build/bench/Benchmarks/MappinTickBenchmark prints the ratios last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "MappinSystemImpl.h"
#include "OpenWorldContent.h"
#include "VantrelMapSettings.h"
#include "Content/DataTable.h"
#include "Core/Random.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace
{
// Times a service's tick and look-up against plain containers fed with the same pins. Bench owns
// the one shared state: it starts the service on its first call, refills it when another pin count
// is asked for, and keeps a matching vector from which the baselines build their own records. Both
// tick benchmarks place the player with PlayerAt, so a given tick means the same position in each.
// main has to check the engine, the service and the pawn first, because the benchmarks use those
// pointers without testing them.
constexpr double Square = 400000.0;
constexpr double Step = 500.0;
// The compass shows open-world pins within this range, quest starts within a fifth of it; quest pins always.
constexpr float OpenWorldRange = 20000.0f;
constexpr float QuestStartRange = 4000.0f;

struct FBenchPin
{
    FMappinInstanceId Id;
    EMappinType Type;
    FVector Location;
};

// Pins mirrors what was added to the service, so it is both the baselines' input and the list of
// ids to remove on a refill. The two compass listeners raise CompassChanges.
struct FMappinTickBench
{
    UMappinSystemImpl* Mappins = nullptr;
    APawn* Player = nullptr;
    std::vector<FBenchPin> Pins;
    int64_t CompassChanges = 0;
};

// A Range of 0 means no distance limit, not a limit of zero: the limit flag stays false, as for
// StoryQuest. BM_VectorTick reads 0 the same way, so the two must change together.
FMappinConfigRow BenchRow(EMappinType Type, float Range)
{
    FMappinConfigRow Row;
    Row.Type = Type;
    Row.bVisibleInCompass = true;
    Row.bVisibleInMap = true;
    Row.CompassVisibilityDistanceLimit = Range > 0.0f;
    Row.CompassVisibilityMaxDistance = Range;
    return Row;
}

// Gives the service a type table made in memory, so the run does not depend on a table asset.
// Returns null when the game instance's subsystem is missing or of another class; Bench passes
// that on and main stops.
UMappinSystemImpl* StartMappins()
{
    UGameInstance* GameInstance = QSBenchmark::Engine().Loop.GetEngine()->GameInstance;
    auto* Mappins = Cast<UMappinSystemImpl>(GameInstance->GetSubsystem<UMappinSystemInterface>());
    if (!Mappins)
    {
        return nullptr;
    }
    auto* Table = NewObject<UDataTable>(nullptr, UDataTable::StaticClass(), FName("/Game/Map/DT_BenchMappinTypes"));
    Table->SetRowStruct(FMappinConfigRow::StaticStruct());
    const FMappinConfigRow Rows[] = {BenchRow(EMappinType::Village, OpenWorldRange), BenchRow(EMappinType::StoryQuest, 0.0f),
                                     BenchRow(EMappinType::StoryQuestStart, QuestStartRange)};
    for (const FMappinConfigRow& Row : Rows)
    {
        Table->AddRow(FName(StaticEnum<EMappinType>()->GetNameStringByValue(int64(Row.Type))), Row);
    }
    // The settings' default object is changed before LoadSettings and OnBeginPlay, so that both
    // already find the bench table there.
    GetMutableDefault<UVantrelMapSettings>()->MappinTypesConfig = TSoftObjectPtr<UDataTable>(Table);
    Mappins->LoadSettings();
    Mappins->OnBeginPlay();
    return Mappins;
}

// Returns the shared state holding Count pins; a Count of 0 takes it as it stands. Asking for
// another count replaces the pins and their ids in the same object, so a reference from an earlier
// call sees the new ones.
FMappinTickBench& Bench(int32 Count)
{
    static FMappinTickBench Made;
    if (!Made.Mappins)
    {
        Made.Mappins = StartMappins();
        const UWorld* World = QSBenchmark::Engine().Loop.GetEngine()->GetGameWorld();
        const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
        Made.Player = Controller ? Controller->GetPawn() : nullptr;
        if (!Made.Mappins || !Made.Player)
        {
            return Made;
        }
        // A listener may run while Bench is still adding or removing pins. Its nested Bench(0)
        // then returns at once, since Mappins is already set and 0 never reaches the refill.
        Made.Mappins->OnMappinAddedToCompassMulticastDelegate.AddLambda(
            [](FMappinInstanceId, EMappinType, EMappinState, bool, const FVector&) { ++Bench(0).CompassChanges; });
        Made.Mappins->OnMappinRemovedFromCompassMulticastDelegate.AddLambda([](FMappinInstanceId) { ++Bench(0).CompassChanges; });
    }
    if (Count == 0 || int32(Made.Pins.size()) == Count)
    {
        return Made;
    }
    for (const FBenchPin& Pin : Made.Pins)
    {
        Made.Mappins->RemoveMappin(Pin.Id);
    }
    Made.Pins.clear();
    // Seeding with the count gives a size the same layout each time it is rebuilt. That matters
    // because the benchmarks switch between 10,000 and 50,000, and a baseline may run on a later
    // refill than the tick it is compared with.
    FRandomStream Random(Count);
    FOpenWorldContentMappin Content;
    Content.MappinType = FName("Village");
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const FVector Location(Random.FRandRange(-Square / 2, Square / 2), Random.FRandRange(-Square / 2, Square / 2), Random.FRandRange(0.0f, 2000.0f));
        const FGuid Guid(uint32(Index), 0x4D41, 0x5050, 0x494E);
        // The last digit of the index picks the kind: 0 to 5 Village, 6 to 8 StoryQuest, 9
        // StoryQuestStart. Index 0 is taken by the player's pin, so 10,000 pins are 1 player,
        // 5,999 villages, 3,000 quest pins and 1,000 quest starts.
        const int32 Share = Index % 10;
        FMappinInstanceId Id;
        EMappinType Type;
        if (Index == 0)
        {
            Id = Made.Mappins->AddPlayerMappin(Location, FRotator());
            Type = EMappinType::Player;
        }
        else if (Share < 6)
        {
            Content.Id = Guid;
            Id = Made.Mappins->AddOpenWorldMappin(Content, 0, Location, false);
            Type = EMappinType::Village;
        }
        else if (Share < 9)
        {
            Id = Made.Mappins->AddQuestMappin(EMappinType::StoryQuest, true, Guid, 0, Location, FText(), nullptr, FGuid(), FGuid(), EMappinDayPhaseType::None,
                                              false, false);
            Type = EMappinType::StoryQuest;
        }
        else
        {
            Id = Made.Mappins->AddMappin(EMappinType::StoryQuestStart, Guid, 0, Location, EMappinDayPhaseType::None, false, false);
            Type = EMappinType::StoryQuestStart;
        }
        Made.Pins.push_back({Id, Type, Location});
    }
    return Made;
}

// The player walks a square path so that pins keep entering and leaving the compass.
FVector PlayerAt(int64_t Tick)
{
    // A side takes 80 ticks of 500 units and a lap 320. Tick 100 is 50,000 units along: one full
    // side and a leg of 10,000, which gives (40000, 10000, 100).
    const double Side = 40000.0;
    const double Along = std::fmod(double(Tick) * Step, 4.0 * Side);
    const double Leg = std::fmod(Along, Side);
    switch (int32(Along / Side))
    {
    case 0:
        return FVector(Leg, 0.0, 100.0);
    case 1:
        return FVector(Side, Leg, 100.0);
    case 2:
        return FVector(Side - Leg, Side, 100.0);
    default:
        return FVector(0.0, Side - Leg, 100.0);
    }
}

void BM_MappinTick(benchmark::State& State)
{
    FMappinTickBench& Made = Bench(int32(State.range(0)));
    int64_t Tick = 0;
    // Reset after Bench, whose refill may itself have raised change events, and on each call,
    // since the library can run this function several times with growing iteration counts.
    Made.CompassChanges = 0;
    for (auto _ : State)
    {
        Made.Player->SetActorLocation(PlayerAt(Tick++));
        Made.Mappins->Tick(1.0f / 60.0f);
    }
    State.counters["compass"] = double(Made.Mappins->GetMappinInstancesForTarget(EMappinTarget::Compass).size());
    State.counters["changes/tick"] = double(Made.CompassChanges) / double(std::max<int64_t>(Tick, 1));
}
BENCHMARK(BM_MappinTick)->Arg(10000)->Arg(50000);

// The same rules over a vector of the same records: distances, then both sets as sorted vectors, each compared with
// the last tick's to count the compass's changes.
void BM_VectorTick(benchmark::State& State)
{
    struct FRecord
    {
        FMappinInstanceId Id;
        EMappinType Type;
        FVector Location;
        float DistanceSquared2D = 0.0f;
        float HeightDifference = 0.0f;
    };
    const FMappinTickBench& Made = Bench(int32(State.range(0)));
    std::vector<FRecord> Records;
    for (const FBenchPin& Pin : Made.Pins)
    {
        Records.push_back({Pin.Id, Pin.Type, Pin.Location});
    }
    std::vector<FMappinInstanceId> Compass, World, Previous;
    // No set can outgrow the record count, so reserving it here keeps the timed ticks free of
    // reallocation, also after the buffers are swapped.
    Compass.reserve(Records.size());
    World.reserve(Records.size());
    Previous.reserve(Records.size());
    int64_t Tick = 0;
    int64_t Changes = 0;
    const auto TickOnce = [&] {
        const FVector Player = PlayerAt(Tick++);
        for (FRecord& Record : Records)
        {
            Record.DistanceSquared2D = float(FVector::DistSquared2D(Record.Location, Player));
            Record.HeightDifference = float(Player.Z - Record.Location.Z);
        }
        // The last tick's sorted set becomes Previous without a copy, and the older buffer is
        // cleared for reuse with its capacity kept.
        std::swap(Previous, Compass);
        Compass.clear();
        World.clear();
        for (const FRecord& Record : Records)
        {
            const float Range = Record.Type == EMappinType::Village ? OpenWorldRange : Record.Type == EMappinType::StoryQuestStart ? QuestStartRange : 0.0f;
            // Squares are compared to save a root, and the edge counts as inside: a village 12,000
            // by 16,000 units away gives 400,000,000, equal to 20,000 squared, and is shown.
            if (Range == 0.0f || Record.DistanceSquared2D <= Range * Range)
            {
                Compass.push_back(Record.Id);
            }
            World.push_back(Record.Id);
        }
        std::sort(Compass.begin(), Compass.end());
        std::sort(World.begin(), World.end());
        // Walks both sorted sets in step and counts ids found in one of them only, which is why
        // they were sorted first. With Compass {1, 3} and Previous {1, 2}, 1 matches, 2 counts as
        // removed and 3 as added: two changes.
        auto A = Compass.begin();
        auto B = Previous.begin();
        while (A != Compass.end() || B != Previous.end())
        {
            if (B == Previous.end() || (A != Compass.end() && *A < *B))
            {
                ++Changes, ++A;
            }
            else if (A == Compass.end() || *B < *A)
            {
                ++Changes, ++B;
            }
            else
            {
                ++A, ++B;
            }
        }
        benchmark::DoNotOptimize(World.data());
    };
    // Warm, as the service's sets are: the first tick fills them.
    TickOnce();
    // Back to the warm-up's position, so the first timed tick finds an unchanged compass, and Tick
    // then equals the timed iterations that the changes are divided by.
    Tick = 0;
    Changes = 0;
    for (auto _ : State)
    {
        TickOnce();
    }
    State.counters["compass"] = double(Compass.size());
    State.counters["changes/tick"] = double(Changes) / double(std::max<int64_t>(Tick, 1));
}
BENCHMARK(BM_VectorTick)->Arg(10000)->Arg(50000);

void BM_FindMappinInstance(benchmark::State& State)
{
    const FMappinTickBench& Made = Bench(10000);
    size_t Next = 0;
    for (auto _ : State)
    {
        auto Found = Made.Mappins->FindMappinInstance(Made.Pins[Next].Id);
        benchmark::DoNotOptimize(Found);
        // 7919 shares no factor with 10,000, so the walk (0, 7919, 5838, 3757 and on) visits each
        // pin once before it repeats, in jumps rather than in memory order. BM_HashMapFind must
        // use the same stride to look up the same sequence.
        Next = (Next + 7919) % Made.Pins.size();
    }
}
BENCHMARK(BM_FindMappinInstance);

void BM_HashMapFind(benchmark::State& State)
{
    const FMappinTickBench& Made = Bench(10000);
    std::unordered_map<uint64, FMappinInstance> Records;
    for (const FBenchPin& Pin : Made.Pins)
    {
        FMappinInstance Record;
        Record.Id = Pin.Id;
        Record.Type = Pin.Type;
        Record.Location = Pin.Location;
        Records.emplace(Pin.Id.Value, Record);
    }
    size_t Next = 0;
    for (auto _ : State)
    {
        const auto Found = Records.find(Made.Pins[Next].Id.Value);
        // The id was inserted from the same Pins, so the find succeeds and the iterator can be
        // followed. Taking the address leaves the record uncopied.
        benchmark::DoNotOptimize(&Found->second);
        Next = (Next + 7919) % Made.Pins.size();
    }
}
BENCHMARK(BM_HashMapFind);
} // namespace

int main(int Argc, char** Argv)
{
    // The order counts: Bench reaches into the engine, so it is called only once the engine is
    // known to have started. Bench(0) starts the service without adding pins.
    if (!QSBenchmark::Engine().bStarted || !Bench(0).Mappins || !Bench(0).Player)
    {
        std::fprintf(stderr, "the map-pin service or the player is missing\n");
        return 1;
    }
    // Names with an argument are the function name, a slash and the Arg value, so changing an Arg
    // above means changing its string here.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"mappin tick vs vector loop, 10,000 pins", "BM_MappinTick/10000", "BM_VectorTick/10000", 1.3},
                                       {"mappin tick vs vector loop, 50,000 pins", "BM_MappinTick/50000", "BM_VectorTick/50000", 1.3},
                                       {"pin look-up vs hash map", "BM_FindMappinInstance", "BM_HashMapFind", 1.0}});
}
