// Choosing the UI sound of a request over a sound table of the full shape (rows on every page, of every widget kind
// and action, about 2,000 of them), for a mixed stream of hovers, clicks and page opens, with the page rules applied;
// against a baseline that applies the same rules and walks every table row in order for each request. Release build
// (the README's build/bench): build/bench/Benchmarks/UISoundLookupBenchmark prints the ratio last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "UI/UiAudioConnection.h"
#include "UI/VantrelUIAudioImpl.h"
#include "UISystem/Audio/VantrelUIAudioSettings.h"
#include "Audio/AkAudioType.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int32 NumRows = 2000;
constexpr int32 NumTypes = 114;
constexpr int32 NumActions = 9;

struct FUISoundRequest
{
    EUIAudioCategory Category;
    EUIAudioWidgetType Type;
    EUIAudioWidgetAction Action;
};

struct FUISoundBench
{
    UDataTable* Table = nullptr;
    UVantrelUIAudioImpl* Service = nullptr;
    // The table's rows in table order, for the baseline.
    std::vector<const FUiAudioConnection*> Rows;
    std::vector<FUISoundRequest> Requests;
};

FUISoundBench& Bench()
{
    static FUISoundBench Instance = [] {
        FUISoundBench Made;
        UGameInstance* GameInstance = QSBenchmark::Engine().Loop.GetEngine()->GameInstance;
        Made.Service = Cast<UVantrelUIAudioImpl>(GameInstance->GetSubsystem<UVantrelUIAudio>());
        Made.Table = NewObject<UDataTable>(GameInstance);
        Made.Table->SetRowStruct(FUiAudioConnection::StaticStruct());
        auto* Event = NewObject<UAkAudioEvent>(GameInstance, UAkAudioEvent::StaticClass(), FName("Play_UI_Bench"));
        // Rows spread over the 35 pages and the page count itself (never indexed), every kind and action.
        for (int32 Index = 0; Index < NumRows; ++Index)
        {
            FUiAudioConnection Row;
            Row.UiAudioCategory = EUIAudioCategory(Index % (NumUIAudioPages + 1));
            Row.WidgetType = EUIAudioWidgetType((Index * 7) % NumTypes);
            Row.WidgetAction = EUIAudioWidgetAction((Index * 5) % NumActions);
            Row.AudioEvent = Index % 10 == 3 ? nullptr : Event;
            Made.Table->AddRow(FName("Row" + std::to_string(Index)), Row);
        }
        GetMutableDefault<UVantrelUIAudioSettings>()->UIAudioConnectionTable = Made.Table;
        std::vector<FUiAudioConnection*> All;
        Made.Table->GetAllRows("UISoundLookupBenchmark", All);
        Made.Rows.assign(All.begin(), All.end());
        // Hovers and clicks of many kinds on every page, and a page open now and then.
        for (int32 Index = 0; Index < 4096; ++Index)
        {
            const int32 Kind = Index % 8;
            const auto Category = EUIAudioCategory((Index * 13) % NumUIAudioPages);
            if (Kind == 0)
            {
                Made.Requests.push_back({Category, EUIAudioWidgetType::Open, EUIAudioWidgetAction::Open});
            }
            else
            {
                Made.Requests.push_back({Category, EUIAudioWidgetType((Index * 11) % NumTypes),
                                         Kind % 2 ? EUIAudioWidgetAction::Hover : EUIAudioWidgetAction::Select});
            }
        }
        return Made;
    }();
    return Instance;
}

// The same rules over every row in table order.
struct FUISoundBaseline
{
    EUIAudioCategory LastOpened = EUIAudioCategory::None;

    const FUiAudioConnection* Choose(const std::vector<const FUiAudioConnection*>& Rows, FUISoundRequest Request)
    {
        if (Request.Type == EUIAudioWidgetType::Open)
        {
            const EUIAudioCategory Previous = LastOpened;
            LastOpened = Request.Category;
            if (Previous == EUIAudioCategory::Nexus ||
                (Request.Category == EUIAudioCategory::Pause && (Previous == EUIAudioCategory::Load || Previous == EUIAudioCategory::Save)))
            {
                return nullptr;
            }
        }
        if (Request.Category == EUIAudioCategory::GameHUB && Request.Action != EUIAudioWidgetAction::Open)
        {
            Request.Category = EUIAudioCategory::Nexus;
        }
        for (const FUiAudioConnection* Row : Rows)
        {
            if (Row->UiAudioCategory != Request.Category || (!Row->AudioEvent && Row->WidgetContext == EUIAudioWidgetContext::None) ||
                Row->WidgetType != Request.Type || Row->WidgetAction != Request.Action)
            {
                continue;
            }
            if (Row->WidgetContext == EUIAudioWidgetContext::ItemMaterial)
            {
                return nullptr;
            }
            if (Row->AudioEvent)
            {
                return Row;
            }
        }
        return nullptr;
    }
};

void BM_UISoundIndexed(benchmark::State& State)
{
    FUISoundBench& Made = Bench();
    Made.Service->ChooseSoundRow(EUIAudioCategory::Main, EUIAudioWidgetType::GenericWidget, EUIAudioWidgetAction::Hover, nullptr);
    size_t Next = 0;
    int64_t Found = 0;
    QSAllocationCounter::FScope Allocations;
    for (auto _ : State)
    {
        const FUISoundRequest& Request = Made.Requests[Next];
        Next = (Next + 1) % Made.Requests.size();
        const FUiAudioConnection* Row = Made.Service->ChooseSoundRow(Request.Category, Request.Type, Request.Action, nullptr);
        Found += Row != nullptr;
        benchmark::DoNotOptimize(Row);
    }
    State.counters["allocations"] = double(Allocations.ThisThread());
    State.counters["found"] = double(Found);
}
BENCHMARK(BM_UISoundIndexed);

void BM_UISoundTableWalk(benchmark::State& State)
{
    FUISoundBench& Made = Bench();
    FUISoundBaseline Baseline;
    size_t Next = 0;
    int64_t Found = 0;
    for (auto _ : State)
    {
        const FUISoundRequest& Request = Made.Requests[Next];
        Next = (Next + 1) % Made.Requests.size();
        const FUiAudioConnection* Row = Baseline.Choose(Made.Rows, Request);
        Found += Row != nullptr;
        benchmark::DoNotOptimize(Row);
    }
    State.counters["found"] = double(Found);
}
BENCHMARK(BM_UISoundTableWalk);
} // namespace

int main(int Argc, char** Argv)
{
    if (!QSBenchmark::Engine().bStarted)
    {
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"indexed UI sound lookup vs walking the table", "BM_UISoundIndexed", "BM_UISoundTableWalk", 0.1}});
}
