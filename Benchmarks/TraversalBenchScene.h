#pragma once
// An engine on an empty project of its own, with the bundled content and its traversal test scene loaded: the
// scene of the traversal benchmarks.
#include "BenchProject.h"
#include "Content/AssetRegistry.h"
#include "Framework/Engine.h"
#include "Framework/World.h"

class FTraversalBenchScene
{
public:
    FTraversalBenchScene()
    {
        if (!Project.IsValid())
        {
            return;
        }
        Project.WriteFile("Config/DefaultEngine.ini") << "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/TraversalTest\n";
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        if (Project.Start("/Game/Maps/TraversalTest"))
        {
            World = Project.Loop.GetEngine()->GetGameWorld();
        }
        bStarted = World != nullptr;
    }
    FTraversalBenchScene(const FTraversalBenchScene&) = delete;
    FTraversalBenchScene& operator=(const FTraversalBenchScene&) = delete;

    QSBenchmark::FProject Project{"traversal"};
    UWorld* World = nullptr;
    bool bStarted = false;
};
