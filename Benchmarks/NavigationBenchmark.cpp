// The navigation mesh of the bundled demo map: building it from the map's geometry, against loading the map (which
// builds it too), and a raycast along it from a character's height, against a line trace of the same segment in the
// collision world. The map's static geometry (its static mesh actors, with the meshes they use) is copied into a
// temporary project, so that no game class is needed. Release build (the README's build/bench):
// build/bench/Benchmarks/NavigationBenchmark prints the ratios last.
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "Framework/Engine.h"
#include "Framework/World.h"
#include "Navigation/NavigationSystem.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>


namespace
{
constexpr const char* DemoMap = "/Game/Maps/Demo";

// The demo map's placed static meshes and their mesh documents, in a project of their own, with that map loaded.
struct FDemoGame
{
    FDemoGame()
    {
        if (!Project.IsValid())
        {
            return;
        }
        const std::filesystem::path Game = FPaths::SourceRoot();
        std::filesystem::create_directories(Project.Dir / "Content");
        std::filesystem::copy(Game / "Content" / "Geo", Project.Dir / "Content" / "Geo", std::filesystem::copy_options::recursive);
        std::ifstream MapFile(Game / "Content" / "Maps" / "Demo.json");
        nlohmann::json Map = nlohmann::json::parse(MapFile, nullptr, false);
        if (Map.is_discarded() || !Map.contains("Actors"))
        {
            std::fprintf(stderr, "the demo map's document did not parse\n");
            return;
        }
        nlohmann::json Static = nlohmann::json::array();
        for (const nlohmann::json& Actor : Map["Actors"])
        {
            if (Actor.value("Class", "") == "StaticMeshActor" || Actor.value("Class", "") == "PlayerStart")
            {
                Static.push_back(Actor);
            }
        }
        Project.WriteFile("Content/Maps/Demo.json") << nlohmann::json{{"Actors", Static}}.dump();
        // The game's navigation agent, with the map as the default one.
        std::ofstream Engine = Project.WriteFile("Config/DefaultEngine.ini");
        Engine << "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=" << DemoMap << "\n\n";
        std::ifstream GameEngine(Game / "Config" / "DefaultEngine.ini");
        bool bNavigationSection = false;
        for (std::string Line; std::getline(GameEngine, Line);)
        {
            if (!Line.empty() && Line[0] == '[')
            {
                bNavigationSection = Line == "[/Script/NavigationSystem.RecastNavMesh]";
            }
            if (bNavigationSection)
            {
                Engine << Line << "\n";
            }
        }
        // Every load builds its mesh: kept tiles have a benchmark of their own (NavigationQueries).
        Engine << "bKeepBuiltTiles=False\n";
        Engine.close();
        bStarted = Project.Start(DemoMap);
    }
    UWorld* World() const { return Project.Loop.GetEngine()->GetGameWorld(); }
    UNavigationSystemV1* Navigation() const { return UNavigationSystemV1::GetCurrent(World()); }
    QSBenchmark::FProject Project{"navbench"};
    bool bStarted = false;
};

FDemoGame& Game()
{
    static FDemoGame Instance;
    return Instance;
}

// Rays from the demo floor's middle to points around it, some within the mesh, some across its edges and walls.
constexpr int32 NumRays = 64;
FVector RayStart() { return FVector(250, 0, 90); }
FVector RayEnd(int32 Index)
{
    const double Angle = 2.0 * FMath::Pi * Index / NumRays;
    const double Length = 200.0 + 25.0 * (Index % 40);
    return RayStart() + FVector(std::cos(Angle) * Length, std::sin(Angle) * Length, 0.0);
}

void BM_LoadDemoMap(benchmark::State& State)
{
    if (!Game().bStarted)
    {
        State.SkipWithError("the demo map did not load");
        return;
    }
    for (auto _ : State)
    {
        FString Error;
        if (!Game().Project.Loop.LoadMap(DemoMap, Error))
        {
            State.SkipWithError(Error.c_str());
            return;
        }
    }
}

void BM_BuildDemoNavMesh(benchmark::State& State)
{
    UNavigationSystemV1* Navigation = Game().bStarted ? Game().Navigation() : nullptr;
    if (!Navigation)
    {
        State.SkipWithError("the demo map has no navigation system");
        return;
    }
    for (auto _ : State)
    {
        Navigation->Build();
    }
    State.counters["polygons"] = Navigation->GetReadyNavData() ? Navigation->GetReadyNavData()->GetNumPolys() : 0;
}

void BM_NavMeshRaycast(benchmark::State& State)
{
    const ARecastNavMesh* NavData = Game().bStarted && Game().Navigation() ? Game().Navigation()->GetReadyNavData() : nullptr;
    if (!NavData)
    {
        State.SkipWithError("the demo map has no navigation mesh");
        return;
    }
    int32 Hits = 0;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < NumRays; ++Index)
        {
            FNavMeshRaycastResult Result;
            NavData->NavMeshRaycast(RayStart(), RayEnd(Index), Result);
            Hits += Result.bHit;
        }
    }
    benchmark::DoNotOptimize(Hits);
    State.SetItemsProcessed(State.iterations() * NumRays);
}

void BM_LineTraceBaseline(benchmark::State& State)
{
    const UWorld* World = Game().bStarted ? Game().World() : nullptr;
    if (!World)
    {
        State.SkipWithError("the demo map did not load");
        return;
    }
    int32 Hits = 0;
    for (auto _ : State)
    {
        for (int32 Index = 0; Index < NumRays; ++Index)
        {
            FHitResult Hit;
            Hits += World->LineTraceSingleByChannel(Hit, RayStart(), RayEnd(Index), ECollisionChannel::ECC_Visibility);
        }
    }
    benchmark::DoNotOptimize(Hits);
    State.SetItemsProcessed(State.iterations() * NumRays);
}

BENCHMARK(BM_LoadDemoMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildDemoNavMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineTraceBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"the demo map's navigation mesh build, share of loading the map", "BM_BuildDemoNavMesh", "BM_LoadDemoMap"},
                                       {"a raycast along the navigation mesh vs a line trace in the collision world", "BM_NavMeshRaycast", "BM_LineTraceBaseline"}},
                                      3);
}
