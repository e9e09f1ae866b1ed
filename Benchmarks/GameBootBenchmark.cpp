// The game's boot to its first frame on the default map, as the executable boots it (the project's own configuration
// and content): with the navigation tiles an earlier start kept in the saved directory, against a start that builds
// them (the user's file turns keeping off). The kept boot shares one saved directory: a start before the timing
// writes the tiles, every timed start takes them. Wall time: the tile build runs on task-system workers.
// Release build (the README's build/bench): build/bench/Benchmarks/GameBootBenchmark prints the ratio last.
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"
#include "Tags/GameplayTagsManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
// One saved directory for each kind of start, made once and removed at the end.
struct FBootDirs
{
    QSBenchmark::FTempDir Kept{"boot-kept"};
    QSBenchmark::FTempDir Built{"boot-built"};
    FBootDirs()
    {
        if (Built.IsValid())
        {
            Built.WriteFile("Config/Engine.ini") << "[/Script/NavigationSystem.RecastNavMesh]\nbKeepBuiltTiles=False\n";
        }
    }
};

FBootDirs& BootDirs()
{
    static FBootDirs Instance;
    return Instance;
}

// Init, the default map and its first frame on the saved directory; the tiles the start took from the kept ones
// (-1 when it failed), and those it built.
int32 BootOnce(FEngineLoop& Loop, const std::filesystem::path& SavedDir, FString& OutError, int32* OutBuilt = nullptr)
{
    FPaths::SetProjectDir(FPaths::SourceRoot());
    FPaths::SetProjectSavedDir(SavedDir.string());
    FConfigCache::Get().Reset();
    QSBenchmark::ReloadConfigDefaults();
    UGameplayTagsManager::Get().AddTagsFromConfig();
    if (!Loop.Init(FString(), OutError) || !Loop.LoadMap(FString(), OutError))
    {
        return -1;
    }
    Loop.Tick();
    const auto* System = Cast<UNavigationSystemV1>(Loop.GetEngine()->GetGameWorld()->GetNavigationSystem());
    const auto* Nav = System ? Cast<ARecastNavMesh>(System->GetDefaultNavDataInstance()) : nullptr;
    if (OutBuilt)
    {
        *OutBuilt = Nav ? int32(Nav->GetLastRebuiltTiles().size()) : 0;
    }
    return Nav ? Nav->GetLastKeptTilesTaken() : 0;
}

void Boot(benchmark::State& State, bool bKept)
{
    FBootDirs& Dirs = BootDirs();
    const QSBenchmark::FTempDir& Dir = bKept ? Dirs.Kept : Dirs.Built;
    if (!Dir.IsValid())
    {
        State.SkipWithError("no saved directory");
        return;
    }
    FString Error;
    if (bKept && !std::filesystem::exists(Dir.Dir / "Navigation/Demo.navtiles"))
    {
        FEngineLoop First;
        const bool bStarted = BootOnce(First, Dir.Dir, Error) >= 0;
        First.Exit();
        if (!bStarted || !std::filesystem::exists(Dir.Dir / "Navigation/Demo.navtiles"))
        {
            State.SkipWithError(bStarted ? "the first start kept no tiles" : Error.c_str());
            return;
        }
    }
    int32 Taken = 0;
    int32 Built = 0;
    for (auto _ : State)
    {
        FEngineLoop Loop;
        Taken = BootOnce(Loop, Dir.Dir, Error, &Built);
        State.PauseTiming();
        Loop.Exit();
        if (Taken < 0)
        {
            State.SkipWithError(Error.c_str());
            return;
        }
        State.ResumeTiming();
    }
    State.counters["tiles taken"] = double(Taken);
    State.counters["tiles built"] = double(Built);
}

void BM_BootWithKeptTiles(benchmark::State& State) { Boot(State, true); }
void BM_BootBuildingTiles(benchmark::State& State) { Boot(State, false); }

BENCHMARK(BM_BootWithKeptTiles)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_BootBuildingTiles)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
} // namespace

int main(int Argc, char** Argv)
{
    // 15 ms against the 45 ms a boot that builds its tiles takes.
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"boot to the first frame with kept tiles vs building them", "BM_BootWithKeptTiles/iterations:4/real_time",
                                        "BM_BootBuildingTiles/iterations:4/real_time", 0.33}});
}
