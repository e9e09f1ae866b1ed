// Refusing a behaviour tree whose root has 100,000 children against loading trees: the bundled community tree, and
// the same 100,000 children shared out among composites within the limit. The limit is checked as the children's
// array is met, before any child is made, so that the refusal costs no more per byte of document than a normal load
// and no more than loading the same nodes in a tree the game can hold. The documents are written to a temporary
// content root. Release build (the README's build/bench): build/bench/Benchmarks/TreeDocumentLimits prints the
// ratios last.
#include "AI/BTNode.h"
#include "AI/BehaviorTree.h"
#include "BenchProject.h"
#include "BenchmarkRatio.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Object/GarbageCollection.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using FJson = nlohmann::json;

constexpr int64 ManyChildren = 100000;
// Composites of the accepted tree, each with ManyChildren / SharedComposites children.
constexpr int64 SharedComposites = 25;

FJson ReadCheckoutDocument(const std::string& Relative)
{
    std::ifstream File(std::filesystem::path(FPaths::SourceRoot()) / Relative);
    std::stringstream Text;
    Text << File.rdbuf();
    return FJson::parse(Text.str(), nullptr, false);
}

// The bundled tree and its blackboard, and two trees of ManyChildren copies of its idle task: under the root (refused)
// and shared out among SharedComposites sequences (accepted).
class FTreeContent : public QSBenchmark::FTempDir
{
public:
    FTreeContent() : FTempDir("treelimits")
    {
        if (!IsValid())
        {
            return;
        }
        const FJson Bundled = ReadCheckoutDocument("Content/AI/BT_Community.json");
        const FJson Board = ReadCheckoutDocument("Content/AI/BB_Community.json");
        if (!Bundled.is_object() || !Board.is_object())
        {
            std::fprintf(stderr, "the bundled tree or its blackboard cannot be read\n");
            return;
        }
        const FJson Idle = Bundled["RootNode"]["Children"].back();
        FJson Wide = Bundled;
        Wide["RootNode"]["Children"] = FJson(size_t(ManyChildren), Idle);
        FJson Shared = Bundled;
        FJson Sequence = {{"Class", "/Script/AIModule.BTComposite_Sequence"}, {"Children", FJson(size_t(ManyChildren / SharedComposites), Idle)}};
        Shared["RootNode"]["Children"] = FJson(size_t(SharedComposites), Sequence);
        Sizes[0] = Write("BT_Community", Bundled);
        Write("BB_Community", Board);
        Sizes[1] = Write("BT_Wide", Wide);
        Sizes[2] = Write("BT_Shared", Shared);
        FAssetRegistry::Get().SetContentRoot(Dir.string());
        FLog::SetConsoleOutput(false);
        bReady = true;
    }
    ~FTreeContent() { FAssetRegistry::Get().ClearContentRoot(); }

    bool bReady = false;
    // Bytes of the bundled, the wide and the shared tree's documents.
    size_t Sizes[3] = {1, 1, 1};

private:
    size_t Write(const std::string& Name, const FJson& Document)
    {
        const std::string Text = Document.dump();
        WriteFile("AI/" + Name + ".json") << Text;
        return Text.size();
    }
};

FTreeContent& Content()
{
    static FTreeContent Instance;
    return Instance;
}

// Loads the tree (or sees it refused), then lets it go untimed so that the next load reads it again.
void LoadTree(benchmark::State& State, const char* Package, bool bRefused)
{
    if (!Content().bReady)
    {
        State.SkipWithError("the documents could not be written");
        return;
    }
    for (auto _ : State)
    {
        UPackage* Loaded = FContentLoader::LoadPackage(Package);
        if ((Loaded == nullptr) != bRefused)
        {
            State.SkipWithError(bRefused ? "the wide tree was not refused" : "the tree did not load");
            return;
        }
        State.PauseTiming();
        if (Loaded)
        {
            Loaded->MarkAsGarbage();
        }
        CollectGarbage();
        State.ResumeTiming();
    }
}

void BM_LoadBundledTree(benchmark::State& State) { LoadTree(State, "/Game/AI/BT_Community", false); }
void BM_LoadSharedTree(benchmark::State& State) { LoadTree(State, "/Game/AI/BT_Shared", false); }
void BM_RefuseWideTree(benchmark::State& State) { LoadTree(State, "/Game/AI/BT_Wide", true); }

BENCHMARK(BM_LoadBundledTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSharedTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseWideTree)->Unit(benchmark::kMillisecond);
} // namespace

int main(int Argc, char** Argv)
{
    const FTreeContent& Trees = Content();
    return QSBenchmark::RunWithRatios(
        Argc, Argv,
        {{"refusing 100,000 children vs loading the bundled tree, per byte of document", "BM_RefuseWideTree", "BM_LoadBundledTree", 1.0,
          double(Trees.Sizes[1]), double(Trees.Sizes[0])},
         {"refusing 100,000 children vs loading them shared among composites within the limit", "BM_RefuseWideTree", "BM_LoadSharedTree", 1.0}});
}
