#pragma once
// An engine on an empty project of its own, with the bundled content and its traversal test scene loaded: the
// scene of the traversal benchmarks.
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/World.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

class FTraversalBenchScene
{
public:
    FTraversalBenchScene()
    {
        char Template[] = "/tmp/qs-traversal-XXXXXX";
        if (!mkdtemp(Template))
        {
            return;
        }
        Dir = Template;
        std::filesystem::create_directories(Dir / "Config");
        std::ofstream(Dir / "Config" / "DefaultEngine.ini") << "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/TraversalTest\n";
        FPaths::SetProjectDir(Dir.string());
        FConfigCache::Get().Reset();
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        FString Error;
        bStarted = Loop.Init("", Error);
        if (!bStarted)
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            return;
        }
        World = Loop.LoadMap("/Game/Maps/TraversalTest", Error) ? Loop.GetEngine()->GetGameWorld() : nullptr;
        if (!World)
        {
            std::fprintf(stderr, "the traversal test scene did not load: %s\n", Error.c_str());
            bStarted = false;
        }
    }
    ~FTraversalBenchScene()
    {
        Loop.Exit();
        if (!Dir.empty())
        {
            std::filesystem::remove_all(Dir);
        }
    }
    FTraversalBenchScene(const FTraversalBenchScene&) = delete;
    FTraversalBenchScene& operator=(const FTraversalBenchScene&) = delete;

    std::filesystem::path Dir;
    FEngineLoop Loop;
    UWorld* World = nullptr;
    bool bStarted = false;
};
