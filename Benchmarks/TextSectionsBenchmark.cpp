// Splitting a 20,000-character readable into pages of 18 lines (GenerateTextSections: one wrapped layout of the text,
// walked once), against a baseline that lays the text out again from its start for every candidate page break. The
// answers are compared once before timing. Release build (the README's build/bench):
// build/bench/Benchmarks/TextSectionsBenchmark prints the ratio last.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "UISystem/VantrelUIBlueprintFunctionLibrary.h"
#include "UI/FontMeasure.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// 16 points: characters 8 wide, lines 20 high; a page of 480 by 360 holds 18 lines of 60 characters.
constexpr float PageWidth = 480.0f;
constexpr float PageHeight = 360.0f;

FSlateFontInfo BookFont()
{
    FSlateFontInfo Font;
    Font.Size = 16.0f;
    return Font;
}

// Words of 1 to 11 letters, a paragraph break now and then.
const FString& Readable()
{
    static const FString Text = [] {
        FString Made;
        uint32 Seed = 12345;
        while (Made.size() < 20000)
        {
            Seed = Seed * 1103515245u + 12345u;
            Made.append(1 + (Seed >> 16) % 11, char('a' + (Seed >> 8) % 26));
            Made.push_back((Seed >> 20) % 40 == 0 ? '\n' : ' ');
        }
        return Made;
    }();
    return Text;
}

// The same pages, found by measuring the text from its start again for every line that could end a page.
void BaselineSections(const FString& Text, const FSlateFontInfo& Font, FVector2D FirstPage, FVector2D NewPage, std::vector<FString>& Out)
{
    Out.assign(1, FString());
    std::vector<FWrappedTextLine> Lines;
    double Available = FirstPage.Y;
    double Used = 0.0;
    for (size_t Index = 0;; ++Index)
    {
        Lines.clear();
        FSlateFontMeasure::WrapText(Text, Font, float(NewPage.X), Lines);
        if (Index >= Lines.size())
        {
            return;
        }
        const FWrappedTextLine& Line = Lines[Index];
        if (Available < Used + Line.Height)
        {
            Out.emplace_back();
            Available = NewPage.Y;
            Used = 0.0;
        }
        Out.back().append(Line.Text);
        Out.back().push_back('\n');
        Used += Line.Height;
    }
}

void BM_GenerateTextSections(benchmark::State& State)
{
    std::vector<FString> Sections;
    int64 Allocations = 0;
    int64 Runs = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        UVantrelUIBlueprintFunctionLibrary::GenerateTextSections(Readable(), BookFont(), 1.0f, {PageWidth, PageHeight}, {PageWidth, PageHeight}, Sections);
        if (Runs++ > 1)
        {
            Allocations += int64(Scope.ThisThread());
        }
        benchmark::DoNotOptimize(Sections.data());
    }
    State.counters["sections"] = double(Sections.size());
    State.counters["allocations_per_warm_call"] = benchmark::Counter(Runs > 2 ? double(Allocations) / double(Runs - 2) : 0.0);
}

void BM_MeasureFromStartBaseline(benchmark::State& State)
{
    std::vector<FString> Sections;
    for (auto _ : State)
    {
        BaselineSections(Readable(), BookFont(), {PageWidth, PageHeight}, {PageWidth, PageHeight}, Sections);
        benchmark::DoNotOptimize(Sections.data());
    }
}

BENCHMARK(BM_GenerateTextSections);
BENCHMARK(BM_MeasureFromStartBaseline);
} // namespace

int main(int Argc, char** Argv)
{
    std::vector<FString> Measured;
    std::vector<FString> Baseline;
    UVantrelUIBlueprintFunctionLibrary::GenerateTextSections(Readable(), BookFont(), 1.0f, {PageWidth, PageHeight}, {PageWidth, PageHeight}, Measured);
    BaselineSections(Readable(), BookFont(), {PageWidth, PageHeight}, {PageWidth, PageHeight}, Baseline);
    if (Measured != Baseline || Measured.size() < 2)
    {
        std::fprintf(stderr, "TextSectionsBenchmark: the two splits differ (%zu and %zu sections)\n", Measured.size(), Baseline.size());
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"text sections from one layout vs measuring from the start", "BM_GenerateTextSections",
                                                    "BM_MeasureFromStartBaseline", 0.2}});
}
