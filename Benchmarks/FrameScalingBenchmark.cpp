// The whole game's frame on the demo map with 0, 10, 100, 500 and 1,000 extra NPCs: copies of the demo map's own
// characters (the guard, the villager, the humanoid and the speaking-with-the-dead NPC, the hare and the hound, each
// with its animation, movement and combat components as the map gives them), placed on a floor of their own beside
// the demo's, every other one walking to and fro. 600 frames after the warm-up a repetition; the time per
// character, and the heap allocations per frame in the steady state (every thread, counted by the test allocator).
//
// The warm-up (600 frames, 10 s of game time at the fixed 60 frames a second) lets each periodic piece of the world's
// work run once, so that lists reaching their working size grow before the count starts: the chat search (every 3 s,
// answered a frame later; its first round takes in the whole crowd), the walkers' first way back (2 s each way, every
// cell of their course visited), the player black box (every 5 s) and the demo road walkers' first arrivals and
// replans. Every frame after it counts, each later chat round and replan among them.
//
// Last, the cost of an NPC at 100, 500 and 1,000: the process's CPU time a frame (the game thread and the workers
// together) above the frame without extra NPCs, per NPC, median and range over the repetitions; and the frame's
// wall time at 500.
//
// --frames=N and --warmup=N shorten a run; --idle keeps every copy standing (the idle NPC's cost); --no-rest asks
// every copy's movement to recompute its floor each frame, so that no standing copy skips its step (the cost of a
// standing NPC before standing still was free, for a comparison in one binary). Under callgrind (valgrind --tool=callgrind --collect-atstart=no
// --separate-threads=yes) the collection is on for the measured frames alone, dumped once per size, so that the game
// thread's instructions of those frames can be read.
#include "AllocationCounter.h"
#include "BenchGameFrame.h"
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "Core/Tasks.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "OstraCharacterMovement.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

int32 GFrames = 600;
int32 GWarmUp = 600;
bool GIdle = false;
bool GNoRest = false;
constexpr int32 Sizes[] = {0, 10, 100, 500, 1000};
// The demo's characters that the crowd copies (the light pawns of quests and scenes stay single).
constexpr const char* CrowdSources[] = {"DemoGuard", "DemoVillager", "DemoHumanoidNPC", "DemoNecrospeakNPC", "DemoHare", "DemoHound"};
constexpr double CrowdOriginX = -20000.0;
constexpr double CrowdSpacing = 200.0;
constexpr int32 CrowdColumns = 32;

// A project of its own in a temporary directory: the bundled configuration and content, and one map per crowd size.
struct FCrowdProject
{
    QSBenchmark::FTempDir Temp{"frame-scaling"};
    const fs::path& Root = Temp.Dir;
    bool bReady = false;

    FCrowdProject()
    {
        const fs::path Source(FPaths::SourceRoot());
        std::error_code Ec;
        if (!Temp.IsValid())
            return;
        fs::copy(Source / "Config", Root / "Config", fs::copy_options::recursive, Ec);
        fs::copy(Source / "Content", Root / "Content", fs::copy_options::recursive, Ec);
        std::ifstream In(Source / "Content/Maps/Demo.json");
        nlohmann::json Demo = nlohmann::json::parse(In, nullptr, false);
        if (Ec || Demo.is_discarded())
        {
            std::fprintf(stderr, "cannot copy the project to %s\n", Root.c_str());
            return;
        }
        for (const int32 Size : Sizes)
            WriteMap(Demo, Size);
        bReady = true;
    }
    void WriteMap(nlohmann::json Map, int32 Size) const
    {
        std::vector<nlohmann::json> Sources;
        for (const nlohmann::json& Actor : Map["Actors"])
            for (const char* Name : CrowdSources)
                if (Actor.value("Name", "") == Name)
                    Sources.push_back(Actor);
        // A 100-unit block scaled to reach 3,000 beyond the crowd's last row (6,200 at 1,000 NPCs): the walkers set
        // out that way, and on a shorter floor the last row's fell off and drifted for ever into new cells of the
        // world's grids, which the frames then paid for.
        nlohmann::json Floor = {{"Class", "StaticMeshActor"},
                                {"Name", "CrowdFloor"},
                                {"Location", {CrowdOriginX + 3200.0, 4200.0, -40.15}},
                                {"Scale", {80.0, 100.0, 1.0}},
                                {"Components", {{"StaticMeshComponent", {{"StaticMesh", "/Game/Geo/SM_DemoBlock"}}}}}};
        Map["Actors"].push_back(Floor);
        for (int32 Index = 0; Index < Size; ++Index)
        {
            nlohmann::json Copy = Sources[size_t(Index) % Sources.size()];
            Copy["Name"] = "Crowd" + std::to_string(Index);
            const double Z = Copy["Location"][2].get<double>();
            Copy["Location"] = {CrowdOriginX + CrowdSpacing * (Index % CrowdColumns), CrowdSpacing * (Index / CrowdColumns), Z};
            Map["Actors"].push_back(Copy);
        }
        // The demo's actors that name each other by path name them on this map.
        const std::string Name = "FrameScaling" + std::to_string(Size);
        std::string Text = Map.dump(1);
        const std::string DemoPath = "/Game/Maps/Demo.Demo.", OwnPath = "/Game/Maps/" + Name + "." + Name + ".";
        for (size_t At = Text.find(DemoPath); At != std::string::npos; At = Text.find(DemoPath, At + OwnPath.size()))
            Text.replace(At, DemoPath.size(), OwnPath);
        std::ofstream(Root / ("Content/Maps/" + Name + ".json")) << Text;
    }
};

FCrowdProject& Project()
{
    static FCrowdProject Instance;
    return Instance;
}

// The game on the crowd's project, its walkers pushed to and fro each frame.
struct FGame : QSBenchmark::FGameFrame
{
    std::vector<ACharacter*> Walkers;
    std::vector<UOstraCharacterMovement*> CrowdMovements;
    int32 Frame = 0;

    FGame() : FGameFrame(Project().Root, Project().bReady) {}

    bool Load(int32 Size)
    {
        const std::string Map = "/Game/Maps/FrameScaling" + std::to_string(Size);
        if (Loaded == Map)
            return true;
        if (!FGameFrame::Load(Map, "crowd map"))
            return false;
        // Every other copy walks (they stand in columns, so the walkers of one column go together).
        Walkers.clear();
        CrowdMovements.clear();
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        World->ForEachActor(ACharacter::StaticClass(), [this](AActor* Actor) {
            const FString Name = Actor->GetName();
            if (Name.rfind("Crowd", 0) == 0)
                if (auto* Movement = Cast<UOstraCharacterMovement>(static_cast<ACharacter*>(Actor)->GetCharacterMovement()))
                    CrowdMovements.push_back(Movement);
            if (!GIdle && Name.rfind("Crowd", 0) == 0 && std::atoi(Name.c_str() + 5) % 2 == 0)
            {
                auto* Character = static_cast<ACharacter*>(Actor);
                if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
                    Movement->bRunPhysicsWithNoController = true;
                Walkers.push_back(Character);
            }
        });
        return true;
    }

    void Tick()
    {
        // To and fro, two seconds each way.
        const FVector Direction(0.0, (Frame++ / 120) % 2 == 0 ? 1.0 : -1.0, 0.0);
        for (ACharacter* Walker : Walkers)
            Walker->AddMovementInput(Direction, 1.0f);
        if (GNoRest)
            for (UOstraCharacterMovement* Movement : CrowdMovements)
                Movement->RecomputeFloorOnNextUpdate();
        Loop.Tick();
    }
};

double CpuSeconds(clockid_t Clock)
{
    timespec Now{};
    clock_gettime(Clock, &Now);
    return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

// Per size, each repetition's CPU time and wall time a frame, in milliseconds.
struct FFrameCost
{
    std::vector<double> CpuMs, GameThreadMs, WallMs;
};
std::map<int32, FFrameCost> GCosts;

void PrintNpcCosts()
{
    const auto Zero = GCosts.find(0);
    if (Zero == GCosts.end() || Zero->second.CpuMs.empty())
        return;
    const double Base = QSBenchmark::Median(Zero->second.CpuMs), GameThreadBase = QSBenchmark::Median(Zero->second.GameThreadMs);
    std::printf("cost of an NPC, CPU time of every thread a frame above the frame without extra NPCs (%s%s):\n", GIdle ? "idle" : "half walking",
                GNoRest ? ", no step skipped at rest" : "");
    for (const int32 Size : {100, 500, 1000})
    {
        const auto Found = GCosts.find(Size);
        if (Found == GCosts.end() || Found->second.CpuMs.empty())
            continue;
        const auto [Low, High] = std::minmax_element(Found->second.CpuMs.begin(), Found->second.CpuMs.end());
        const auto PerNpc = [&](double Ms) { return (Ms - Base) * 1000.0 / double(Size); };
        // The workers' share includes their waits for work (a yield is CPU time too).
        const double GameThread = (QSBenchmark::Median(Found->second.GameThreadMs) - GameThreadBase) * 1000.0 / double(Size);
        std::printf("  %4d NPCs: %.2f us (range %.2f-%.2f), of it the game thread %.2f us%s\n", Size, PerNpc(QSBenchmark::Median(Found->second.CpuMs)), PerNpc(*Low),
                    PerNpc(*High), GameThread, Size == 500 ? "; target <= 8 us" : "");
    }
    if (const auto Found = GCosts.find(500); Found != GCosts.end() && !Found->second.WallMs.empty())
    {
        const auto [Low, High] = std::minmax_element(Found->second.WallMs.begin(), Found->second.WallMs.end());
        const double Wall = QSBenchmark::Median(Found->second.WallMs);
        std::printf("  frame with 500 NPCs: %.3f ms wall (range %.3f-%.3f), target <= 3 ms%s: ratio %.3f\n", Wall, *Low, *High,
                    GIdle ? "" : " (idle NPCs: run with --idle)", Wall / 3.0);
    }
}

// Made on first use and ended by main before the program's static objects go (the game's own are among them).
FGame* GGame = nullptr;
FGame& Game()
{
    if (!GGame)
        GGame = new FGame();
    return *GGame;
}

void BM_Frame(benchmark::State& State)
{
    const int32 Size = int32(State.range(0));
    FGame& G = Game();
    if (!G.bStarted || !G.Load(Size))
    {
        State.SkipWithError("the game did not start");
        return;
    }
    for (int32 Frame = 0; Frame < GWarmUp; ++Frame)
        G.Tick();
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    const QSAllocationCounter::FScope Scope;
    const double CpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), GameThreadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto WallStart = std::chrono::steady_clock::now();
    for (auto _ : State)
        G.Tick();
    const double Frames = double(State.iterations());
    FFrameCost& Cost = GCosts[Size];
    Cost.CpuMs.push_back((CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuStart) * 1000.0 / Frames);
    Cost.GameThreadMs.push_back((CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - GameThreadStart) * 1000.0 / Frames);
    Cost.WallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - WallStart).count() / Frames);
    State.counters["cpu_ms_per_frame"] = benchmark::Counter(Cost.CpuMs.back());
    const double Allocations = double(Scope.AllThreads());
    const double GameThreadAllocations = double(Scope.ThisThread());
    CALLGRIND_TOGGLE_COLLECT;
    // Named: the request macro stores the pointer in one statement and reads the text in a later one.
    const std::string DumpLabel = "FrameScaling/" + std::to_string(Size);
    CALLGRIND_DUMP_STATS_AT(DumpLabel.c_str());
    State.counters["allocations_per_frame"] = benchmark::Counter(Allocations / double(State.iterations()));
    State.counters["game_thread_allocations_per_frame"] = benchmark::Counter(GameThreadAllocations / double(State.iterations()));
    State.counters["npcs"] = benchmark::Counter(double(Size));
}

} // namespace

int main(int Argc, char** Argv)
{
    QSBenchmark::ReadFrameArguments(Argc, Argv, GFrames, GWarmUp, {{"--idle", &GIdle}, {"--no-rest", &GNoRest}});
    benchmark::internal::Benchmark* Frame = benchmark::RegisterBenchmark("BM_Frame", BM_Frame);
    for (const int32 Size : Sizes)
        Frame->Arg(Size);
    Frame->Iterations(GFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
    const auto NameOf = [](int32 Size) { return "BM_Frame/" + std::to_string(Size) + "/iterations:" + std::to_string(GFrames) + "/real_time"; };
    const std::string Thousand = NameOf(1000), Hundred = NameOf(100);
    std::printf("workers: %d, hardware threads: %u; warm-up %d frames (%.1f s of game time), then %d frames measured\n", int(FTasks::NumWorkers()),
                std::thread::hardware_concurrency(), GWarmUp, double(GWarmUp) / 60.0, GFrames);
    const int Result =
        QSBenchmark::RunWithRatios(Argc, Argv, {{"time per character, 1,000 vs 100 extra NPCs", Thousand.c_str(), Hundred.c_str(), 1.1, 1000.0, 100.0}}, 3);
    PrintNpcCosts();
    if (GGame && GGame->bStarted)
        GGame->Loop.Exit();
    return Result;
}
