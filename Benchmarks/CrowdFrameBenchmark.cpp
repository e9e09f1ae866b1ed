// The crowd controller's frame with 500 agents: 500 crowd stubs registered in five areas whose day quantities keep
// about 60 of them shown, 300 other stubs in the actor-stub layer, a road grid of 200 segments around the player,
// the player walking a loop at 300 units per second while turning its view, and a Recast mesh for the crowd paths.
// The services are the tests' doubles: the population answers its frustum rule (a cone of the view) for boxes and
// pawns and hands pawns from a pool, and the visibility proxies in that cone are stamped rendered each frame. After a
// warm-up of 5 s, 600 frames of 1/60 s time the controller's Tick alone.
//
// Baselines in the same binary: the same controller with every timer period 0 (each pass every frame), and the same
// world with 125 agents. The frame also counts its heap allocations while no path request is in flight.
#include "ActorStubDoubles.h"
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "SpatialTestLayers.h"

#include "Actors/PopulationArea.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Crowd/OstraCrowdController.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/MeshComponent.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;
constexpr int32 WarmUpFrames = 300;
constexpr int32 TimedFrames = 600;
constexpr double LoopRadius = 2000.0;
constexpr double WalkSpeed = 300.0;
constexpr double RoadSpacing = 1000.0;

struct FCrowdBenchRoad
{
    FVector Start;
    FVector End;
};

// 11 rows and 10 columns of 1000-unit segments over a 10000-unit square about the origin: 110 along X, 90 along Y.
std::vector<FCrowdBenchRoad> MakeCrowdBenchRoads()
{
    std::vector<FCrowdBenchRoad> Roads;
    for (int32 Row = 0; Row <= 10; ++Row)
        for (int32 Column = 0; Column < 10; ++Column)
            Roads.push_back({FVector(-5000 + Column * RoadSpacing, -5000 + Row * RoadSpacing, 0), FVector(-4000 + Column * RoadSpacing, -5000 + Row * RoadSpacing, 0)});
    for (int32 Column = 1; Column < 10; ++Column)
        for (int32 Row = 0; Row < 10; ++Row)
            Roads.push_back({FVector(-5000 + Column * RoadSpacing, -5000 + Row * RoadSpacing, 0), FVector(-5000 + Column * RoadSpacing, -4000 + Row * RoadSpacing, 0)});
    return Roads;
}

const std::vector<FCrowdBenchRoad>& CrowdBenchRoads()
{
    static const std::vector<FCrowdBenchRoad> Roads = MakeCrowdBenchRoads();
    return Roads;
}

// The player's view as the doubles see it: a cone of 60 degrees each way, 6000 deep.
struct FCrowdBenchView
{
    FVector Eye;
    FVector Direction = FVector(1, 0, 0);
    bool Sees(const FVector& Point) const
    {
        const FVector To(Point.X - Eye.X, Point.Y - Eye.Y, 0.0);
        const double Distance = std::sqrt(To.X * To.X + To.Y * To.Y);
        return Distance < 6000.0 && (Distance < 1.0 || (To.X * Direction.X + To.Y * Direction.Y) / Distance > 0.5);
    }
};
FCrowdBenchView& CrowdBenchView()
{
    static FCrowdBenchView View;
    return View;
}
} // namespace

class UCrowdBenchController : public UOstraCrowdController
{
    QS_CLASS(UCrowdBenchController, UOstraCrowdController)
public:
    bool IsPawnInitReady(UActorStub& Stub) override { return true; }
    bool QueryRoadSegments(const FOstraCrowdRoadQuery& Query, std::vector<int64>& OutSegments) override
    {
        const std::vector<FCrowdBenchRoad>& Roads = CrowdBenchRoads();
        for (size_t Index = 0; Index < Roads.size(); ++Index)
        {
            const FVector Middle = (Roads[Index].Start + Roads[Index].End) * 0.5;
            if (std::hypot(Middle.X - Query.Center.X, Middle.Y - Query.Center.Y) <= Query.Radius + 0.5 * RoadSpacing)
                OutSegments.push_back(int64(Index));
        }
        return true;
    }
    void GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FVector& OutStart, FVector& OutEnd, float& OutWidth) override
    {
        const FCrowdBenchRoad& Road = CrowdBenchRoads()[SegmentIndex];
        OutStart = Road.Start;
        OutEnd = Road.End;
        OutWidth = 250.0f;
    }
    void SetAllTimerPeriods(float Period)
    {
        for (FOstraCrowdIntervalTimer& Timer : Timers)
            Timer.Period = Period;
    }
    bool HasPathInFlight() const { return !PathRequestToStubContextMap.empty(); }
};
QS_IMPLEMENT_CLASS(UCrowdBenchController, "CrowdFrameBenchmark")

// The population double without its records: the view cone for boxes and pawns, and pawns from a pool.
class UCrowdBenchPopulation : public UTestPopulation
{
    QS_CLASS(UCrowdBenchPopulation, UTestPopulation)
public:
    bool IsBoxInViewFrustum(const FVector& Origin, const FVector& Extent) const override { return CrowdBenchView().Sees(Origin); }
    float GetStubLastRenderTime(const UActorStub& Stub) const override
    {
        return CrowdBenchView().Sees(Stub.GetStubLocation()) && GetWorld() ? float(GetWorld()->GetTimeSeconds()) : -1.0f;
    }
    bool IsCrowdPawnSeen(const UActorStub& Stub) const override { return Stub.GetPawn() && CrowdBenchView().Sees(Stub.GetStubLocation()); }
    void PrepareCrowdPawn(UActorStub& Stub) override {}
    void SpawnCrowdPawn(UActorStub& Stub) override
    {
        auto& Held = static_cast<UTestActorStub&>(Stub);
        if (Held.Pawn.Get() || FreePawns.empty())
            return;
        APawn* Pawn = FreePawns.back();
        FreePawns.pop_back();
        Pawn->SetActorLocation(Held.Location);
        Held.Pawn = Pawn;
    }
    void ReleaseCrowdPawn(UActorStub& Stub) override
    {
        auto& Held = static_cast<UTestActorStub&>(Stub);
        if (APawn* Pawn = Held.Pawn.Get())
            FreePawns.push_back(Pawn);
        Held.Pawn.Reset();
    }
    bool CanReleaseCrowdPawn(const UActorStub& Stub) const override { return true; }
    std::vector<APawn*> FreePawns;
};
QS_IMPLEMENT_CLASS(UCrowdBenchPopulation, "CrowdFrameBenchmark")

// The visibility proxies from a pool that only grows: a cell that goes gives its proxy back for the next.
class UCrowdBenchVisibility : public UTestVisibility
{
    QS_CLASS(UCrowdBenchVisibility, UTestVisibility)
public:
    struct FSlot
    {
        UStaticMeshComponent* Proxy = nullptr;
        FBox Box;
        bool bLive = false;
    };
    UMeshComponent* AcquireBoxProxy(const FBox& Box) override
    {
        int32 Index;
        if (Free.empty())
        {
            Index = int32(Slots.size());
            Slots.push_back({NewObject<UStaticMeshComponent>(this), Box, true});
            SlotOf[Slots.back().Proxy] = Index;
        }
        else
        {
            Index = Free.back();
            Free.pop_back();
        }
        FSlot& Slot = Slots[size_t(Index)];
        Slot.Box = Box;
        Slot.bLive = true;
        Slot.Proxy->SetLastRenderTime(-1.0f);
        return Slot.Proxy;
    }
    void UpdateBoxProxy(UMeshComponent& Proxy, const FBox& Box) override { Slots[size_t(SlotOf.at(&Proxy))].Box = Box; }
    void ReleaseBoxProxy(UMeshComponent& Proxy) override
    {
        const int32 Index = SlotOf.at(&Proxy);
        Slots[size_t(Index)].bLive = false;
        Free.push_back(Index);
    }
    // Made up front, as a pooled visibility service would.
    void Prefill(int32 Count)
    {
        Slots.reserve(size_t(Count));
        Free.reserve(size_t(Count));
        for (int32 Index = Count - 1; Index >= 0; --Index)
            Free.push_back(Index);
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Slots.push_back({NewObject<UStaticMeshComponent>(this), FBox(), false});
            SlotOf[Slots.back().Proxy] = Index;
        }
    }
    std::vector<FSlot> Slots;
    std::vector<int32> Free;
    std::unordered_map<const UMeshComponent*, int32> SlotOf;
};
QS_IMPLEMENT_CLASS(UCrowdBenchVisibility, "CrowdFrameBenchmark")

namespace
{
// One world of the benchmark: the engine on the test project's empty map with the doubles, the spatial layers,
// the floor and its navigation mesh, the areas and the stubs.
class FCrowdBenchWorld
{
public:
    FCrowdBenchWorld(int32 CrowdStubs, int32 OtherStubs)
    {
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FServiceDoubles::Install({UCrowdBenchPopulation::StaticClass(), UTestCommunity::StaticClass(), UTestActorStubSystem::StaticClass(),
                                  UCrowdBenchVisibility::StaticClass()},
                                 {UPopulationSystemInterface::StaticClass(), UCommunitySystemInterface::StaticClass(),
                                  UActorStubSystemInterface::StaticClass(), UOstraVisibilitySubsystem::StaticClass()});
        Layers = std::make_unique<FSpatialTestLayers>();
        FString Error;
        if (!Loop.Init("", Error) || !Loop.LoadMap("/Game/Maps/Empty", Error))
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            std::abort();
        }
        // Path results land on the frame after their request, whatever the machine's load.
        Loop.bFramesWaitForTasks = true;
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        Population = World->GetSubsystem<UCrowdBenchPopulation>();
        Stubs = World->GetSubsystem<UTestActorStubSystem>();
        Visibility = World->GetSubsystem<UCrowdBenchVisibility>();
        Visibility->Prefill(4096);
        auto* Floor = Cast<UBoxComponent>(World->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Floor->SetBoxExtent(FVector(6000, 6000, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
        if (UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(World))
            Navigation->Build();

        Controller = NewObject<UCrowdBenchController>(World);
        Player = NewObject<UTestActorStub>(World);
        Player->Id = 1;
        static_cast<UActorStub*>(Player)->Flags = EActorStubFlag::Ready;
        Stubs->PlayerStub = Player;
        Controller->Initialize(nullptr, nullptr, nullptr);

        // Five areas side by side across the loop, 12 shown a day each.
        Entries.resize(5);
        for (int32 Index = 0; Index < 5; ++Index)
        {
            auto* Area = World->SpawnActor<ATestPopulationArea>();
            auto* Shape = NewObject<UBoxComponent>(Area);
            Shape->SetBoxExtent(FVector(1000, 5000, 1000));
            Area->SetRootComponent(Shape);
            Area->InnerCollisionComponent = Shape;
            Area->SetActorLocation(FVector(-4000 + Index * 2000, 0, 0));
            Entries[size_t(Index)].CrowdDefaultDayQuantityMin = 12;
            Entries[size_t(Index)].CrowdDefaultDayQuantityMax = 12;
            Areas.push_back(Area);
        }
        for (int32 Index = 0; Index < CrowdStubs + 40; ++Index)
        {
            auto* Pawn = World->SpawnActor<APawn>();
            Population->FreePawns.push_back(Pawn);
        }
        uint32 NextId = 3;
        for (int32 Index = 0; Index < CrowdStubs; ++Index)
        {
            const int32 AreaIndex = Index % 5;
            UTestActorStub* Stub = MakeStub(NextId, Spread(Index, CrowdStubs), true);
            NextId += 2;
            Stub->CreatingEntry = &Entries[size_t(AreaIndex)];
            Stub->CreatingArea = Areas[size_t(AreaIndex)];
            Stub->bAssignmentResolved = true;
            Stub->bHasAssignmentLocation = true;
            Stub->AssignmentLocation = Stub->Location + FVector(400, 0, 0);
            Controller->RegisterStub(Stub, FOstraCrowdSpawnArgument{nullptr, Stub->CreatingEntry});
        }
        for (int32 Index = 0; Index < OtherStubs; ++Index)
        {
            UTestActorStub* Stub = MakeStub(NextId, Spread(Index * 7 + 3, OtherStubs * 7), false);
            NextId += 2;
            Stub->UpdateSpatialElement();
        }
        MovePlayer(0.0);
    }
    ~FCrowdBenchWorld()
    {
        FTasks::WaitUntilIdle();
        Loop.Exit();
        Layers.reset();
        FServiceDoubles::Uninstall();
    }
    FCrowdBenchWorld(const FCrowdBenchWorld&) = delete;
    FCrowdBenchWorld& operator=(const FCrowdBenchWorld&) = delete;

    // Everything of a frame but the controller's Tick: the player walks on, the view turns, what the view holds is
    // stamped rendered and the world ticks (path results arrive).
    void Advance()
    {
        Time += FrameTime;
        MovePlayer(Time);
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        const float Now = float(World->GetTimeSeconds());
        for (const UCrowdBenchVisibility::FSlot& Slot : Visibility->Slots)
        {
            if (Slot.bLive && CrowdBenchView().Sees(Slot.Box.GetCenter()))
                Slot.Proxy->SetLastRenderTime(Now);
        }
        Loop.Tick();
    }

    FEngineLoop Loop;
    std::unique_ptr<FSpatialTestLayers> Layers;
    UCrowdBenchController* Controller = nullptr;
    UCrowdBenchPopulation* Population = nullptr;
    UTestActorStubSystem* Stubs = nullptr;
    UCrowdBenchVisibility* Visibility = nullptr;
    UTestActorStub* Player = nullptr;
    std::vector<ATestPopulationArea*> Areas;
    std::vector<FPopulationAreaEntry> Entries;
    double Time = 0.0;

private:
    UTestActorStub* MakeStub(uint32 Id, const FVector& Location, bool bCrowdRow)
    {
        auto* Stub = NewObject<UTestActorStub>(Loop.GetEngine()->GetGameWorld());
        Stub->Id = Id;
        Stub->Location = Location;
        static_cast<UActorStub*>(Stub)->Flags = EActorStubFlag::Ready;
        Stub->bHasCommunityRow = true;
        SetUpOnePhaseRow(Stub->CommunityRow, bCrowdRow ? ECommunityBehavior::Crowd : ECommunityBehavior::Default);
        Stubs->Stubs[Id] = Stub;
        return Stub;
    }
    // Evenly over a disc of 4500 about the origin (a sunflower spiral).
    static FVector Spread(int32 Index, int32 Count)
    {
        const double Radius = 4500.0 * std::sqrt((Index + 0.5) / double(Count));
        const double Angle = Index * 2.39996322972865332;
        return FVector(Radius * std::cos(Angle), Radius * std::sin(Angle), 0.0);
    }
    void MovePlayer(double Seconds)
    {
        const double Angle = Seconds * WalkSpeed / LoopRadius;
        // Walking the circle anticlockwise, looking ahead and swaying 30 degrees either side.
        const double Yaw = Angle + 1.5707963267948966 + 0.5235987755982988 * std::sin(Seconds * 0.7);
        Player->Location = FVector(LoopRadius * std::cos(Angle), LoopRadius * std::sin(Angle), 72.0);
        Player->Yaw = float(Yaw * 180.0 / 3.14159265358979323846);
        Player->UpdateSpatialElement();
        CrowdBenchView().Eye = Player->Location;
        CrowdBenchView().Direction = FVector(std::cos(Yaw), std::sin(Yaw), 0.0);
    }
};

void RunCrowdFrames(benchmark::State& State, int32 CrowdStubs, int32 OtherStubs, bool bEveryPassEveryFrame)
{
    uint64_t Allocations = 0;
    int64_t FramesWithoutPaths = 0;
    int64_t Shown = 0;
    for (auto _ : State)
    {
        State.PauseTiming();
        {
            FCrowdBenchWorld World(CrowdStubs, OtherStubs);
            if (bEveryPassEveryFrame)
                World.Controller->SetAllTimerPeriods(0.0f);
            for (int32 Frame = 0; Frame < WarmUpFrames; ++Frame)
            {
                World.Advance();
                World.Controller->Tick(FrameTime);
            }
            for (int32 Frame = 0; Frame < TimedFrames; ++Frame)
            {
                World.Advance();
                // No worker's task is left for the frame to help with.
                FTasks::WaitUntilIdle();
                const bool bQuiet = !World.Controller->HasPathInFlight();
                State.ResumeTiming();
                const QSAllocationCounter::FScope Scope;
                World.Controller->Tick(FrameTime);
                const uint64_t Made = Scope.ThisThread();
                State.PauseTiming();
                if (bQuiet && !World.Controller->HasPathInFlight())
                {
                    Allocations += Made;
                    ++FramesWithoutPaths;
                }
            }
            for (const FOstraCrowdStubRecord* Record : World.Controller->GetAllRecords())
                Shown += Record->State >= EOstraCrowdStubState::WaitForAssignment ? 1 : 0;
        }
        State.ResumeTiming();
    }
    State.counters["allocations_per_quiet_frame"] = benchmark::Counter(FramesWithoutPaths ? double(Allocations) / double(FramesWithoutPaths) : 0.0);
    State.counters["placed_records"] = benchmark::Counter(double(Shown) / double(State.iterations()));
}

void BM_CrowdFrame500(benchmark::State& State) { RunCrowdFrames(State, 500, 300, false); }
void BM_CrowdFrame500EveryPassEveryFrame(benchmark::State& State) { RunCrowdFrames(State, 500, 300, true); }
void BM_CrowdFrame125(benchmark::State& State) { RunCrowdFrames(State, 125, 75, false); }

BENCHMARK(BM_CrowdFrame500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrowdFrame500EveryPassEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CrowdFrame125)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"the crowd frame vs every pass every frame", "BM_CrowdFrame500/iterations:1", "BM_CrowdFrame500EveryPassEveryFrame/iterations:1", 0.5},
                                       {"500 agents vs 125", "BM_CrowdFrame500/iterations:1", "BM_CrowdFrame125/iterations:1", 4.4}});
}
