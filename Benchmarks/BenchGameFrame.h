#pragma once
// What the benchmarks of the whole game's frame share: the game started on a project of the benchmark's own, a map
// loaded once for the cases that run on it, the median of the repetitions, and the frame counts read from the
// command line.
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/EngineLoop.h"
#include "Tags/GameplayTagsManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace QSBenchmark
{
// The engine loop on Root's configuration and content (its saved files inside Root, its tags read afresh), the
// frames waiting for their tasks as the executable runs them. Not started when bReady is false (the project could
// not be written) or the engine refused to start (the reason printed).
struct FGameFrame
{
    FEngineLoop Loop;
    bool bStarted = false;
    std::string Loaded;

    FGameFrame(const std::filesystem::path& Root, bool bReady)
    {
        if (!bReady)
            return;
        FPaths::SetProjectDir(Root.string());
        FPaths::SetProjectSavedDir((Root / "Saved").string());
        FConfigCache::Get().Reset();
        UGameplayTagsManager::Get().AddTagsFromConfig();
        FString Error;
        Loop.bFramesWaitForTasks = true;
        bStarted = Loop.Init("", Error);
        if (!bStarted)
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
    }

    // Loads Path unless it is the map already loaded; What names the map in the printed reason of a failure.
    bool Load(const std::string& Path, const char* What)
    {
        if (Loaded == Path)
            return true;
        FString Error;
        if (!Loop.LoadMap(Path, Error))
        {
            std::fprintf(stderr, "the %s did not load: %s\n", What, Error.c_str());
            return false;
        }
        Loaded = Path;
        return true;
    }
};

// The middle value; of an even count, the mean of the two middle ones; 0 of none.
inline double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0.0;
    std::sort(Values.begin(), Values.end());
    const size_t Mid = Values.size() / 2;
    return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) * 0.5;
}

// Takes --frames=N (at least 1), --warmup=N (at least 0) and the switches named in Switches out of the arguments,
// leaving the rest for the benchmark library.
inline void ReadFrameArguments(int& Argc, char** Argv, int32& Frames, int32& WarmUp, std::initializer_list<std::pair<const char*, bool*>> Switches = {})
{
    int Kept = 1;
    for (int Index = 1; Index < Argc; ++Index)
    {
        const char* Argument = Argv[Index];
        const auto Switch = std::find_if(Switches.begin(), Switches.end(), [Argument](const auto& Named) { return std::strcmp(Argument, Named.first) == 0; });
        if (std::strncmp(Argument, "--frames=", 9) == 0)
            Frames = std::max(1, std::atoi(Argument + 9));
        else if (std::strncmp(Argument, "--warmup=", 9) == 0)
            WarmUp = std::max(0, std::atoi(Argument + 9));
        else if (Switch != Switches.end())
            *Switch->second = true;
        else
            Argv[Kept++] = Argv[Index];
    }
    Argc = Kept;
}
} // namespace QSBenchmark
