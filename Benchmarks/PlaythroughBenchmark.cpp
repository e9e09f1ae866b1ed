// The golden playthrough played headless as fast as the machine goes: the bundled project on the main menu's map with
// the run's own scripted input (Programs/Quillstone/DemoPlaythrough.input) and configuration, as the executable
// plays DemoPlaythrough: the title screen, a new game, the village and the villager's dialogue, the map and a fast
// travel, the hub, the settings screen, a save, a quit to the main menu and a load. Each frame is timed.
//
// Printed: the frames per second of the whole run, the process's peak resident memory, and the slowest frames with
// what ran in each: the world's tick groups, timers and tickable objects as the platform's world tick timing gives
// them (Framework/WorldTickTiming.h), the rest of the frame (map loads and travel, the UI, the ticker, the end of
// the frame), and the lines the game logged in it. The baseline is the demo map standing for as many frames without
// input, the frame every run starts from. The executable's demo designer scripts run as in the executable (the HUD
// it pushes and the Escape that opens the pause menu: Programs/Quillstone/HudLog.cpp and FrontEndLog.cpp), with their
// log lines; the executable's observers that only print do not.
//
// Release build (the README's build/bench): build/bench/Benchmarks/PlaythroughBenchmark.
#include "BenchProject.h"
#include "FrontEndLog.h"
#include "HudLog.h"
#include "BenchmarkRatio.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/WorldTickTiming.h"
#include "Input/ScriptedInput.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// As DemoRuns.txt plays DemoPlaythrough.
constexpr int32 PlaythroughFrames = 2940;
constexpr int32 SlowestShown = 5;

struct FFrameCost
{
    int32 Frame = 0;
    double Seconds = 0.0;
    FWorldTickTiming World;
    std::vector<FString> Lines;
};

struct FRunCost
{
    double Seconds = 0.0;
    std::vector<FFrameCost> Slowest;
    // The frames of the run's map travels, saves and loads, as the game logged them: the proof that it played.
    std::vector<FString> Milestones;
};

bool IsMilestone(const FLogLine& Line)
{
    return Line.Message.starts_with("Travelling to ") || Line.Message.starts_with("Game SAVED") || Line.Message.starts_with("Game LOADED");
}

// The last playthrough's slowest frames, printed after the benchmarks.
FRunCost GLastPlaythrough;

// The peak resident memory of the process so far, in MiB (VmHWM), or 0 where /proc does not tell.
double PeakResidentMiB()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
    {
        if (Line.rfind("VmHWM:", 0) == 0)
        {
            return std::stod(Line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

// The saved directory starts as the executable's runs of the playthrough start theirs (the load window's damaged slot),
// by the same script; the paths reach the script as its arguments, never as its text.
bool SetUpAsTheRunsDo(const fs::path& Root, const fs::path& Dir)
{
    const std::string Script = (Root / "tools/demo-setup.sh").string(), Saved = Dir.string();
    if (Script.find('\'') != std::string::npos || Saved.find('\'') != std::string::npos)
        return false;
    const std::string Command = "bash -c 'source \"$0\" && qs_demo_setup DemoPlaythrough \"$1\"' '" + Script + "' '" + Saved + "'";
    return std::system(Command.c_str()) == 0;
}

// Boots the bundled project in a fresh saved directory holding the playthrough's configuration, loads Map, and plays
// Frames frames with the script (when given), timed alone; answers the run's cost, or an error.
bool PlayRun(benchmark::State& State, const char* Map, const char* InputFile, int32 Frames, FRunCost& OutCost, FString& OutError)
{
    QSBenchmark::FTempDir Saved{"playthrough"};
    if (!Saved.IsValid())
    {
        OutError = "no saved directory";
        return false;
    }
    const fs::path Root(FPaths::SourceRoot());
    std::error_code Ec;
    fs::create_directories(Saved.Dir / "Config", Ec);
    fs::copy_file(Root / "Programs/Quillstone/DemoPlaythrough.Game.ini", Saved.Dir / "Config/Game.ini", Ec);
    if (InputFile && !SetUpAsTheRunsDo(Root, Saved.Dir))
    {
        OutError = "the playthrough's setup failed";
        return false;
    }
    FPaths::SetProjectDir(Root.string());
    FPaths::SetProjectSavedDir(Saved.Dir.string());
    FConfigCache::Get().Reset();
    QSBenchmark::ReloadConfigDefaults();
    UGameplayTagsManager::Get().AddTagsFromConfig();

    FLogCapture Log;
    FEngineLoop Loop;
    // As the executable plays its runs: each frame ends with its tasks, the animations' hooks inline.
    Loop.bFramesWaitForTasks = true;
    if (!Loop.Init(FString(), OutError))
    {
        return false;
    }
    if (IConsoleVariable* ParallelAnimUpdate = FConsoleManager::Get().FindVariable("a.ParallelAnimUpdate"))
    {
        ParallelAnimUpdate->Set("0", EConsoleSetBy::Code);
    }
    FScriptedInput Script;
    UEngine* Engine = Loop.GetEngine();
    ULocalPlayer* Player = Engine->GameInstance->GetFirstGamePlayer();
    QuillstoneHudLog::WatchGame(Engine->GameInstance);
    if (!Loop.LoadMap(Map, OutError) ||
        (InputFile && (!Player || !Script.LoadFile((Root / InputFile).string(), Loop.FixedDeltaSeconds, OutError))))
    {
        Loop.Exit();
        return false;
    }
    for (void (*Watch)(UWorld*) : {&QuillstoneHudLog::Watch, &QuillstoneFrontEndLog::Watch})
    {
        Watch(Engine->GetGameWorld());
        Engine->OnPostLoadMap.AddLambda(Watch);
    }
    if (InputFile)
    {
        Script.Start(*Player);
    }
    Log.Clear();
    FWorldTickTiming World;
    WorldTickTiming::SetRecord(&World);
    OutCost = FRunCost();
    State.ResumeTiming();
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        World.Reset();
        const auto Start = std::chrono::steady_clock::now();
        Loop.Tick();
        const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        OutCost.Seconds += Seconds;
        for (const FLogLine& Line : Log.GetLines())
        {
            if (IsMilestone(Line))
            {
                OutCost.Milestones.push_back(QS::Printf("frame %d (%.2f ms): %s", Frame, Seconds * 1e3, Line.Message.c_str()));
            }
        }
        auto& Slowest = OutCost.Slowest;
        if (int32(Slowest.size()) < SlowestShown || Seconds > Slowest.back().Seconds)
        {
            FFrameCost Cost{Frame, Seconds, World, {}};
            for (const FLogLine& Line : Log.GetLines())
            {
                Cost.Lines.push_back(Line.Category + ": " + Line.Message);
            }
            Slowest.insert(std::upper_bound(Slowest.begin(), Slowest.end(), Cost,
                                            [](const FFrameCost& A, const FFrameCost& B) { return A.Seconds > B.Seconds; }),
                           std::move(Cost));
            if (int32(Slowest.size()) > SlowestShown)
            {
                Slowest.pop_back();
            }
        }
        Log.Clear();
    }
    State.PauseTiming();
    WorldTickTiming::SetRecord(nullptr);
    Script.Stop();
    Loop.Exit();
    return true;
}

void Run(benchmark::State& State, const char* Map, const char* InputFile)
{
    FRunCost Cost;
    for (auto _ : State)
    {
        FString Error;
        State.PauseTiming();
        const bool bPlayed = PlayRun(State, Map, InputFile, PlaythroughFrames, Cost, Error);
        State.ResumeTiming();
        if (!bPlayed)
        {
            State.SkipWithError(Error.c_str());
            return;
        }
    }
    State.counters["frames per second"] = PlaythroughFrames / Cost.Seconds;
    State.counters["slowest frame ms"] = Cost.Slowest.empty() ? 0.0 : Cost.Slowest.front().Seconds * 1e3;
    State.counters["peak MiB"] = PeakResidentMiB();
    if (InputFile)
    {
        GLastPlaythrough = std::move(Cost);
    }
}

void BM_Playthrough(benchmark::State& State) { Run(State, "/Game/Maps/MainMenu", "Programs/Quillstone/DemoPlaythrough.input"); }
void BM_DemoMapStanding(benchmark::State& State) { Run(State, "/Game/Maps/Demo", nullptr); }

BENCHMARK(BM_Playthrough)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DemoMapStanding)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSlowestFrames()
{
    if (GLastPlaythrough.Slowest.empty())
    {
        return;
    }
    std::printf("The playthrough's slowest frames (of the last run, %.1f frames per second over %d frames):\n",
                PlaythroughFrames / GLastPlaythrough.Seconds, PlaythroughFrames);
    static const char* const GroupNames[] = {"PrePhysics", "StartPhysics", "DuringPhysics", "EndPhysics", "PostPhysics", "PostUpdateWork", "LastDemotable"};
    for (const FFrameCost& Frame : GLastPlaythrough.Slowest)
    {
        const FWorldTickTiming& World = Frame.World;
        double InWorld = World.TimerSeconds + World.TickableSeconds + World.EndOfTickSeconds;
        FString Groups;
        for (int32 Group = 0; Group < FWorldTickTiming::NumGroups; ++Group)
        {
            InWorld += World.GroupSeconds[Group];
            Groups += QS::Printf("%s %.2f, ", GroupNames[Group], World.GroupSeconds[Group] * 1e3);
        }
        std::printf("  frame %d: %.2f ms; world ticks %d: %stimers %.2f, tickables %.2f, end of tick %.2f; outside the world's tick %.2f ms\n",
                    Frame.Frame, Frame.Seconds * 1e3, World.WorldTicks, Groups.c_str(), World.TimerSeconds * 1e3, World.TickableSeconds * 1e3,
                    World.EndOfTickSeconds * 1e3, (Frame.Seconds - InWorld) * 1e3);
        for (const FString& Line : Frame.Lines)
        {
            std::printf("    %s\n", Line.c_str());
        }
    }
    std::printf("The run's travels, saves and loads:\n");
    for (const FString& Milestone : GLastPlaythrough.Milestones)
    {
        std::printf("  %s\n", Milestone.c_str());
    }
    std::printf("Peak resident memory of the process: %.1f MiB\n", PeakResidentMiB());
}
} // namespace

int main(int Argc, char** Argv)
{
    const int Status = QSBenchmark::RunWithRatios(
        Argc, Argv, {{"the playthrough's frames vs the demo map standing", "BM_Playthrough/iterations:1", "BM_DemoMapStanding/iterations:1"}}, 3);
    PrintSlowestFrames();
    return Status;
}
