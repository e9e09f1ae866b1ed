// One compass frame with 120 mappins in the range checks (40 of them shown), 8 headings and 6 world markers, against
// a baseline in the same binary that makes and destroys the shown pins' widgets every frame and sorts all of them
// by a full sort. Release build (the README's build/bench): build/bench/Benchmarks/CompassUpdateBenchmark prints the
// ratio last; the measured frame reports its allocations.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "MappinInstance.h"
#include "MappinSystemInterface.h"
#include "ServiceDoubles.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/CompassHeadingWidget.h"
#include "UISystem/Widgets/CompassPinWidget.h"
#include "UISystem/Widgets/CompassWidget.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/WidgetTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>
#include <vector>

// The mappin service of the benchmark: 120 pins around the origin, a third of them in range, six of the tracked
// quest.
class UCompassBenchMappins : public UMappinSystemInterface
{
    QS_CLASS(UCompassBenchMappins, UMappinSystemInterface)
    QS_SERVICE_DOUBLE()
public:
    // The multiples of 20 up to 120 make the six quest pins; the setup below gives instances to
    // the same ids.
    EMappinType GetMappinInstanceType(FMappinInstanceId Id) const override { return Id.Value % 20 == 0 ? EMappinType::MainQuest : EMappinType::Village; }
    // at() throws for an id without a location, so the map must be filled before the compass asks.
    FVector GetMappinInstanceDisplayLocation(FMappinInstanceId Id) const override { return Locations.at(Id.Value); }
    FVector GetMappinInstanceLocation(FMappinInstanceId Id) const override { return Locations.at(Id.Value); }
    // Multiples of 3 are in range at any distance, which makes 40 of 120. The others reach 10
    // units but stand 4000 from the origin, so they stay hidden while the view is near it.
    float GetMappinCompassVisibilityMaxDistance(FMappinInstanceId Id) const override { return Id.Value % 3 == 0 ? FLT_MAX : 10.0f; }
    // Null for ordinary pins, as only the quest pins have an instance. The map keeps ownership of
    // what is returned.
    const FMappinInstance* FindMappinInstance(FMappinInstanceId Id) const override
    {
        const auto Found = Instances.find(Id.Value);
        return Found != Instances.end() ? Found->second.get() : nullptr;
    }
    const FMappinConfigRow* FindMappinConfig(EMappinType Type) const override { return &Row; }
    void GetTrackedQuestMapPins(std::vector<FMappinInstanceId>& OutIds) const override { OutIds.assign(Tracked.begin(), Tracked.end()); }
    std::map<uint64, FVector> Locations;
    std::map<uint64, std::shared_ptr<FMappinInstance>> Instances;
    std::vector<FMappinInstanceId> Tracked;
    FMappinConfigRow Row;
};
QS_IMPLEMENT_CLASS(UCompassBenchMappins, "CompassUpdateBenchmark", [](auto& C) { C.TestDouble(); })

class UCompassBenchWidget : public UCompassWidget
{
    QS_CLASS(UCompassBenchWidget, UCompassWidget)
public:
    // Opens the protected tick to the benchmark, with a fixed step of a thirtieth of a second.
    void Frame() { NativeTick(FGeometry(), 1.0f / 30.0f); }
};
QS_IMPLEMENT_CLASS(UCompassBenchWidget, "CompassUpdateBenchmark")

namespace
{
constexpr int32 NumPins = 120;

// Compass is filled in near the end of the setup, so a null there tells main that the setup gave
// up. Frame is shared by both benchmarks, and the second carries on from the heading where the
// first stopped.
struct FCompassBench
{
    UCompassBenchWidget* Compass = nullptr;
    UCompassBenchMappins* Mappins = nullptr;
    APlayerController* Controller = nullptr;
    UCanvasPanel* BaselineCanvas = nullptr;
    int32 Frame = 0;
};

FCompassBench& Bench()
{
    static FCompassBench Instance = [] {
        FCompassBench Made;
        UEngine* Engine = QSBenchmark::Engine().Loop.GetEngine();
        UWorld* World = Engine ? Engine->GetGameWorld() : nullptr;
        Made.Controller = World ? World->GetFirstPlayerController() : nullptr;
        // Null unless the double was installed before the engine started, which is why main does
        // that first.
        Made.Mappins = World ? Cast<UCompassBenchMappins>(World->GetGameInstance()->GetSubsystem<UMappinSystemInterface>()) : nullptr;
        if (!Made.Controller || !Made.Mappins)
        {
            return Made;
        }
        Made.Mappins->Row.bVisibleInCompass = true;
        for (uint64 Value = 1; Value <= NumPins; ++Value)
        {
            // Steps of 0.37 radians on a circle of radius 4000 put pin 1 at about (3729, 1446).
            // The 120 pins go round about seven times.
            const double Angle = double(Value) * 0.37;
            Made.Mappins->Locations[Value] = FVector(std::cos(Angle) * 4000.0, std::sin(Angle) * 4000.0, 0.0);
            if (Value % 20 == 0)
            {
                auto Quest = std::make_shared<FQuestMappinInstance>();
                Quest->Id = FMappinInstanceId{Value};
                Made.Mappins->Instances[Value] = Quest;
                Made.Mappins->Tracked.push_back(FMappinInstanceId{Value});
            }
        }
        // The eight directions are set before the compass is created. Without a player or manager
        // this is skipped and the setup goes on.
        if (ULocalPlayer* Player = Made.Controller->GetLocalPlayer())
        {
            if (auto* Manager = Player->GetSubsystem<UUIManagerSubsystem>())
            {
                Manager->CompassDirections.assign(8, FText::FromString("H"));
            }
        }
        auto* Compass = CreateWidget<UCompassBenchWidget>(Made.Controller);
        // The widget tree is put together in code, and the containers and widget classes are set
        // before the compass goes to the viewport and gets its first pins.
        Compass->WidgetTree = NewObject<UWidgetTree>(Compass);
        auto* Root = NewObject<UCanvasPanel>(Compass->WidgetTree, nullptr, FName("Root"));
        Compass->PinContainer = NewObject<UCanvasPanel>(Compass->WidgetTree, nullptr, FName("PinContainer"));
        Compass->SpatialPinContainer = NewObject<UCanvasPanel>(Compass->WidgetTree, nullptr, FName("SpatialPinContainer"));
        Root->AddChild(Compass->PinContainer);
        Root->AddChild(Compass->SpatialPinContainer);
        Compass->WidgetTree->RootWidget = Root;
        Compass->HeadingWidgetClass = UCompassHeadingWidget::StaticClass();
        Compass->MapPinWidgetClass = UCompassPinWidget::StaticClass();
        Compass->AddToViewport(0);
        Compass->OnSettingChanged(EOstraSetting::Game_Interface_TrackedObjectiveDisplay, 1.0f, EOstraSettingChangeMode{});
        for (uint64 Value = 1; Value <= NumPins; ++Value)
        {
            const FMappinInstanceId Id{Value};
            Compass->AddPin(Id, Made.Mappins->GetMappinInstanceType(Id), EMappinState::Regular, true, Made.Mappins->Locations[Value]);
        }
        // One frame runs before the compass is handed out, so whatever the first tick has to
        // create falls outside the timed frames.
        Compass->Frame();
        Made.Compass = Compass;
        Made.BaselineCanvas = NewObject<UCanvasPanel>(World);
        return Made;
    }();
    return Instance;
}

void BM_CompassFrame(benchmark::State& State)
{
    FCompassBench& Made = Bench();
    QSAllocationCounter::FScope Allocations;
    int64 Frames = 0;
    for (auto _ : State)
    {
        // Turning one degree per frame keeps the pins moving along the compass, so no frame
        // repeats the last one's positions. After 359 the remainder brings the yaw back to 0.
        Made.Controller->SetControlRotation(FRotator(0.0, double(++Made.Frame % 360), 0.0));
        Made.Compass->Frame();
        ++Frames;
    }
    // Guards the division for a run without frames.
    State.counters["allocations per frame"] = Frames > 0 ? double(Allocations.ThisThread()) / double(Frames) : 0.0;
}
BENCHMARK(BM_CompassFrame);

// The same frame's rules, with a widget made for every shown pin and destroyed after it, and every pin sorted.
void BM_CompassFrameNewWidgets(benchmark::State& State)
{
    FCompassBench& Made = Bench();
    // Widget is null for a pin out of range; such entries are sorted all the same.
    struct FEntry
    {
        double Position;
        int32 ZOrder;
        UCompassPinWidget* Widget;
    };
    // Declared outside the loop so that the vector keeps its memory: clear() empties it without
    // giving the capacity back.
    std::vector<FEntry> Entries;
    for (auto _ : State)
    {
        Made.Controller->SetControlRotation(FRotator(0.0, double(++Made.Frame % 360), 0.0));
        // Read from the compass after the turn, so the baseline works from the same view as the
        // measured frame.
        const float Yaw = Made.Compass->GetPlayerYaw();
        const FVector View = Made.Compass->GetViewLocation();
        Entries.clear();
        for (uint64 Value = 1; Value <= NumPins; ++Value)
        {
            const FMappinInstanceId Id{Value};
            const FVector Pin = Made.Mappins->GetMappinInstanceDisplayLocation(Id);
            // The distance is flat; a pin's height does not count.
            const double Distance = std::sqrt(FVector::DistSquared2D(View, Pin));
            UCompassPinWidget* Widget = nullptr;
            if (Distance <= Made.Mappins->GetMappinCompassVisibilityMaxDistance(Id))
            {
                Widget = CreateWidget<UCompassPinWidget>(Made.Controller);
                Widget->SetMappinId(Id);
                Made.BaselineCanvas->AddChildToCanvas(Widget);
                Widget->UpdatePin(float(Distance));
            }
            // The order grows with distance and stops at 1000 from 30000 units on: 4000 units give
            // 4000 / 30000 * 1000, cut to 133.
            Entries.push_back({UCompassWidget::ComputePinPosition(View, Pin, Yaw), int32(std::clamp(Distance / 30000.0, 0.0, 1.0) * 1000.0), Widget});
        }
        // Pins of equal order fall back on their position. With the view at the centre of the
        // circle nearly all orders are equal, so the position decides most comparisons.
        std::sort(Entries.begin(), Entries.end(), [](const FEntry& A, const FEntry& B) { return A.ZOrder < B.ZOrder || (A.ZOrder == B.ZOrder && A.Position < B.Position); });
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Widget)
            {
                Entry.Widget->SetCompassPosition(Entry.Position, Entry.ZOrder);
                // Taken off the canvas before being marked, so that the canvas does not go on
                // holding a widget that is due to be collected.
                Entry.Widget->RemoveFromParent();
                Entry.Widget->MarkAsGarbage();
            }
        }
        // Collecting once per frame is part of the baseline's cost and stops widgets piling up
        // over the iterations. The pointers left in Entries must not be read afterwards; the next
        // frame clears them first.
        CollectGarbage();
    }
}
BENCHMARK(BM_CompassFrameNewWidgets);
} // namespace

int main(int Argc, char** Argv)
{
    // Before the engine starts, so that its game instance makes the benchmark's mappin service.
    FServiceDoubles::Install({UCompassBenchMappins::StaticClass()}, {UMappinSystemInterface::StaticClass()});
    // The engine is tested first, because Bench() builds its world once only and would keep a
    // failed result.
    if (!QSBenchmark::Engine().bStarted || !Bench().Compass)
    {
        std::fprintf(stderr, "the compass did not come up\n");
        return 1;
    }
    // Counts pins that hold a live widget after the first frame. With the ranges above, 40 of 120
    // is the figure to expect; another one means that the two benchmarks do different amounts of
    // work.
    const int32 Shown = int32(std::count_if(Bench().Compass->GetPinStubs().begin(), Bench().Compass->GetPinStubs().end(),
                                            [](const auto& Entry) { return Entry.second.Stub.CompassWidget.IsValid(); }));
    std::printf("compass pins shown: %d of %d, headings %zu\n", Shown, NumPins, Bench().Compass->GetHeadingWidgets().size());
    // The names must match the registered functions, so renaming a benchmark means changing them
    // here too.
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"compass frame vs new widgets and a full sort", "BM_CompassFrame", "BM_CompassFrameNewWidgets", 0.25}});
}
