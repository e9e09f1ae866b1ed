// A layout pass and dump of a HUD-sized tree of 400 widgets when one leaf's text changed: the pass works from the
// invalidation (the changed text and its ancestors), against a baseline in the same binary that computes and places
// every widget of the tree from scratch each pass. Both dump the tree into a reused text. The measured one also counts
// its allocations per pass once warm, which must be none (a test holds it). Release build (the README's build/bench):
// build/bench/Benchmarks/WidgetLayoutBenchmark prints the ratio last.
#include "BenchmarkRatio.h"
#include "AllocationCounter.h"
#include "Core/StringUtils.h"
#include "Core/Text.h"
#include "UI/CanvasPanel.h"
#include "UI/HorizontalBox.h"
#include "UI/Image.h"
#include "UI/TextBlock.h"
#include "UI/VerticalBox.h"
#include "UI/WidgetDump.h"
#include "UI/WidgetLayout.h"

#include <benchmark/benchmark.h>

namespace
{
// A root canvas of 21 panels anchored round the screen, each of 6 rows, each row a text and an icon: 400 widgets.
constexpr int32 Panels = 21;
constexpr int32 Rows = 6;

struct FHudTree
{
    UObject* Outer = NewObject<UObject>();
    UCanvasPanel* Root = NewObject<UCanvasPanel>(Outer, nullptr, FName("Root"));
    UTextBlock* Changing = nullptr;
    int32 Widgets = 1;

    FHudTree()
    {
        for (int32 Panel = 0; Panel < Panels; ++Panel)
        {
            auto* Column = NewObject<UVerticalBox>(Outer);
            UCanvasPanelSlot* Placement = Root->AddChildToCanvas(Column);
            const double Across = double(Panel % 7) / 7.0;
            const double Down = double(Panel / 7) / 3.0;
            Placement->SetAnchors({{Across, Down}, {Across, Down}});
            Placement->SetAutoSize(true);
            ++Widgets;
            for (int32 Row = 0; Row < Rows; ++Row)
            {
                auto* Line = NewObject<UHorizontalBox>(Outer);
                Column->AddChild(Line);
                auto* Label = NewObject<UTextBlock>(Outer);
                Label->SetText(FText::FromString(QS::Printf("Stat %d", Row)));
                Line->AddChild(Label);
                auto* Icon = NewObject<UImage>(Outer);
                Line->AddChild(Icon);
                Widgets += 3;
                if (Panel == Panels / 2 && Row == Rows / 2)
                {
                    Changing = Label;
                }
            }
        }
    }
    ~FHudTree() { Outer->MarkAsGarbage(); }
};

const FGeometry Screen{FVector2D(), FVector2D(1920.0, 1080.0), 1.0f};

// The values the changing text takes in turn (short enough to stay inside a string's own room).
const FText& TextOfPass(int64 Pass)
{
    static const FText Values[] = {FText::FromString("HP 100"), FText::FromString("HP 99")};
    return Values[Pass % 2];
}

void BM_InvalidatedLayoutAndDump(benchmark::State& State)
{
    FHudTree Tree;
    FString Dump;
    Dump.reserve(64 * 1024);
    FWidgetLayout::LayOut(*Tree.Root, Screen);
    int64 Allocations = 0;
    int64 Runs = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        Tree.Changing->SetText(TextOfPass(Runs));
        FWidgetLayout::LayOut(*Tree.Root, Screen);
        Dump.clear();
        FWidgetDump::DumpTree(*Tree.Root, Dump);
        // The first two passes warm what they use.
        if (Runs++ > 1)
        {
            Allocations += int64(Scope.ThisThread());
        }
        benchmark::DoNotOptimize(Dump.data());
    }
    State.counters["widgets"] = double(Tree.Widgets);
    State.counters["allocations_per_warm_pass"] = benchmark::Counter(Runs > 2 ? double(Allocations) / double(Runs - 2) : 0.0);
}

void BM_LayoutFromScratchAndDump(benchmark::State& State)
{
    FHudTree Tree;
    FString Dump;
    Dump.reserve(64 * 1024);
    int64 Runs = 0;
    for (auto _ : State)
    {
        Tree.Changing->SetText(TextOfPass(Runs++));
        FWidgetLayout::LayOutFromScratch(*Tree.Root, Screen);
        Dump.clear();
        FWidgetDump::DumpTree(*Tree.Root, Dump);
        benchmark::DoNotOptimize(Dump.data());
    }
}

BENCHMARK(BM_InvalidatedLayoutAndDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutFromScratchAndDump)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"widget layout and dump from the invalidation vs from scratch", "BM_InvalidatedLayoutAndDump",
                                        "BM_LayoutFromScratchAndDump", 0.7}});
}
