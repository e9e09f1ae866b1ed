#pragma once
// The engine on the test project's empty map, started once for the benchmark program.
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/EngineLoop.h"

#include <cstdio>

namespace QSBenchmark
{
struct FBenchEngine
{
    FBenchEngine()
    {
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FString Error;
        bStarted = Loop.Init("", Error) && Loop.LoadMap("/Game/Maps/Empty", Error);
        if (!bStarted)
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
        }
    }
    ~FBenchEngine() { Loop.Exit(); }
    FEngineLoop Loop;
    bool bStarted = false;
};

inline FBenchEngine& Engine()
{
    static FBenchEngine Instance;
    return Instance;
}
} // namespace QSBenchmark
