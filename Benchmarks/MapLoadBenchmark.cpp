// Loading a map (reading its document, placing its actors, starting play) with 1,000 and with 100,000 placed
// actors: loading should grow with the actors, so the time per actor at 100,000 is compared with that at 1,000.
// The maps are written to a temporary project. Release build (the README's build/bench):
// build/bench/Benchmarks/MapLoadBenchmark prints the ratio last.
#include "BenchProject.h"
#include "BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int64 SmallMap = 1000;
constexpr int64 LargeMap = 100000;

// A map of a player start and Actors placed actors, each named, placed, turned and scaled.
std::string MapDocument(int64 Actors)
{
    std::string Text = R"({"WorldSettings": {"TimeDilation": 1.0}, "Actors": [)"
                       R"({"Class": "PlayerStart", "Name": "Start", "Location": [0, 0, 100], "Rotation": [0, 90, 0]})";
    for (int64 I = 0; I < Actors; ++I)
    {
        const std::string Index = std::to_string(I);
        Text += R"(, {"Class": "Actor", "Name": "Placed_)" + Index + R"(", "Location": [)" + std::to_string(I % 1000 * 150) + ", " +
                std::to_string(I / 1000 * 150) + R"(, 0], "Rotation": [0, )" + std::to_string(I % 360) + R"(, 0], "Scale": [1, 1, 1]})";
    }
    return Text + "]}\n";
}

// A project of its own for the run, removed at the end.
class FBenchProject : public QSBenchmark::FProject
{
public:
    FBenchProject() : FProject("mapload")
    {
        if (!IsValid())
        {
            return;
        }
        WriteFile("Config/DefaultEngine.ini") << "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Map0\n";
        for (int64 Actors : {int64(0), SmallMap, LargeMap})
        {
            WriteFile("Content/Maps/Map" + std::to_string(Actors) + ".json") << MapDocument(Actors);
        }
        Start();
    }
};

FBenchProject& Project()
{
    static FBenchProject Instance;
    return Instance;
}

void BM_LoadMap(benchmark::State& State)
{
    FBenchProject& P = Project();
    if (!P.bStarted)
    {
        State.SkipWithError("the engine did not start");
        return;
    }
    const std::string Map = "/Game/Maps/Map" + std::to_string(State.range(0));
    for (auto _ : State)
    {
        FString Error;
        if (!P.Loop.LoadMap(Map, Error))
        {
            State.SkipWithError(("the map did not load: " + Error).c_str());
            return;
        }
        // Unloading is not part of loading: an empty map takes its place untimed.
        State.PauseTiming();
        P.Loop.LoadMap("/Game/Maps/Map0", Error);
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_LoadMap)->Arg(SmallMap)->Arg(LargeMap)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"map loading per actor, 100,000 vs 1,000 actors", "BM_LoadMap/100000", "BM_LoadMap/1000", 2.0,
                                        double(LargeMap), double(SmallMap)}},
                                      3);
}
