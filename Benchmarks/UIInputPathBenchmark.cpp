// One frame's input path: 16 key events (8 keys pressed and released) through the UI application with 8 input
// pre-processors besides the game's two filters (the input block and the player's device switch), a stack of 6 activatable screens of 10 UI action bindings each (the top one routed), and the
// player's enhanced input with 4 mapping contexts of 40 mappings (each with a scalar modifier), then the player
// controller's input pass. The baseline in the same binary dispatches the same events by a straightforward loop that,
// for each event, asks every pre-processor (the game's filters among them), every binding (the input mode and whether its screen is active) and every
// mapping (its key's value through its modifier, the highest context's mapping of a key taking it) in flat lists, and
// fires the handlers of the actions that started. The measured path also counts its allocations per frame once warm, which must be none
// (a test holds it). Release build (the README's build/bench): build/bench/Benchmarks/UIInputPathBenchmark prints the
// ratio last.
#include "AllocationCounter.h"
#include "BenchmarkRatio.h"
#include "InputBlockProcessor.h"
#include "InputSwitchProcessor.h"
#include "InputSwitchSubsystem.h"
#include "OstraInputModule.h"
#include "Content/DataTable.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/EngineLoop.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "Input/InputModifiers.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int32 PreProcessors = 8;
constexpr int32 Screens = 6;
constexpr int32 BindingsPerScreen = 10;
constexpr int32 Contexts = 4;
constexpr int32 Actions = 40;
constexpr int32 KeysPerFrame = 8;

// Counts what it sees; swallows nothing.
struct FCountingProcessor : IInputProcessor
{
    bool HandleKeyDownEvent(const FKeyEvent&) override { return ++Seen < 0; }
    bool HandleKeyUpEvent(const FKeyEvent&) override { return ++Seen < 0; }
    int64 Seen = 0;
};

// The keys the contexts, the bindings and the events use.
const std::vector<FKey>& KeyPool()
{
    static const std::vector<FKey> Pool = [] {
        std::vector<FKey> Keys;
        for (const FKeyDetails& Details : EKeys::GetAllKeys())
        {
            if (Details.Key.IsDigital() && !Details.Key.IsGamepadKey() && !Details.Key.IsMouseButton() && !Details.Key.IsModifierKey() &&
                !Details.Key.IsTouch() && Details.Key != EKeys::Escape && Details.Key != EKeys::Enter && Details.Key != EKeys::SpaceBar &&
                Details.Key != EKeys::Tab && Details.Key != EKeys::Left && Details.Key != EKeys::Right && Details.Key != EKeys::Up &&
                Details.Key != EKeys::Down)
            {
                Keys.push_back(Details.Key);
            }
        }
        return Keys;
    }();
    return Pool;
}
const FKey& PoolKey(int64 Index) { return KeyPool()[size_t(Index) % KeyPool().size()]; }
const FKey& EventKey(int64 Frame, int32 Event) { return PoolKey(Frame * 3 + Event * 7); }

// The engine on the test project's empty map, with the screens, bindings, contexts and handlers.
struct FInputBench
{
    FEngineLoop Loop;
    APlayerController* PC = nullptr;
    UDataTable* Rows = nullptr;
    std::vector<std::shared_ptr<FCountingProcessor>> Processors;
    // Every pre-processor the application asks, the game's filters first, for the baseline.
    std::vector<IInputProcessor*> AllProcessors;
    std::vector<UCommonActivatableWidget*> Stack;
    std::vector<const UInputAction*> ActionList;
    std::vector<const UInputMappingContext*> ContextList;
    int64 UIHandled = 0;
    int64 ActionsFired = 0;

    FInputBench()
    {
        FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Platform/TestSupport/Project"));
        FConfigCache::Get().Reset();
        FConfigCache::Get().SetFileText("Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/EnhancedInput.EnhancedPlayerInput\n"
                                                 "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n");
        FString Error;
        if (!Loop.Init("", Error) || !Loop.LoadMap("/Game/Maps/Empty", Error))
        {
            std::fprintf(stderr, "the engine did not start: %s\n", Error.c_str());
            std::abort();
        }
        UWorld* World = Loop.GetEngine()->GetGameWorld();
        PC = World->GetFirstPlayerController();
        ULocalPlayer* Player = Loop.GetEngine()->GameInstance->GetFirstGamePlayer();

        // The game's filters register themselves: the input block at engine start, the device switch per player.
        FInputBlockProcessor* Block = FOstraInputModule::Get() ? FOstraInputModule::Get()->GetInputBlockProcessor() : nullptr;
        const UInputSwitchSubsystem* Switch = Player->GetSubsystem<UInputSwitchSubsystem>();
        FInputSwitchProcessor* SwitchProcessor = Switch ? Switch->GetProcessor() : nullptr;
        if (!Block || !SwitchProcessor || !FSlateApplication::Get().IsInputPreProcessorRegistered(Block) ||
            !FSlateApplication::Get().IsInputPreProcessorRegistered(SwitchProcessor))
        {
            std::fprintf(stderr, "the input block and the device switch are not registered\n");
            std::abort();
        }
        AllProcessors = {SwitchProcessor, Block};
        for (int32 Index = 0; Index < PreProcessors; ++Index)
        {
            Processors.push_back(std::make_shared<FCountingProcessor>());
            FSlateApplication::Get().RegisterInputPreProcessor(Processors.back(), {EInputPreProcessorType::Game, Index});
            AllProcessors.push_back(Processors.back().get());
        }

        Rows = NewObject<UDataTable>(World);
        Rows->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        auto* Root = CreateWidget<UCommonUserWidget>(PC);
        Root->WidgetTree = NewObject<UWidgetTree>(Root);
        auto* Layer = NewObject<UCommonActivatableWidgetStack>(Root->WidgetTree);
        Root->WidgetTree->RootWidget = Layer;
        Root->AddToViewport(0);
        for (int32 Screen = 0; Screen < Screens; ++Screen)
        {
            UCommonActivatableWidget* Added = Layer->AddWidget(UCommonActivatableWidget::StaticClass());
            Stack.push_back(Added);
            for (int32 Binding = 0; Binding < BindingsPerScreen; ++Binding)
            {
                const FName RowName(("Row" + std::to_string(Screen * BindingsPerScreen + Binding)).c_str());
                FCommonInputActionDataBase Row;
                Row.KeyboardInputTypeInfo.Key = PoolKey(Screen * BindingsPerScreen + Binding);
                Rows->AddRow(RowName, Row);
                FBindUIActionArgs Args(FDataTableRowHandle{Rows, RowName}, TDelegate<void()>::CreateLambda([this] { ++UIHandled; }));
                Args.bConsumeInput = false;
                Added->RegisterUIActionBinding(Args);
            }
        }

        auto* Component = NewObject<UEnhancedInputComponent>(PC);
        PC->PushInputComponent(Component);
        for (int32 Action = 0; Action < Actions; ++Action)
        {
            auto* Made = NewObject<UInputAction>(World);
            Made->ValueType = EInputActionValueType::Axis1D;
            ActionList.push_back(Made);
            Component->BindAction(Made, ETriggerEvent::Started,
                                  TDelegate<void(const FInputActionInstance&)>::CreateLambda([this](const FInputActionInstance&) { ++ActionsFired; }));
        }
        auto* Input = Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
        for (int32 Context = 0; Context < Contexts; ++Context)
        {
            auto* Made = NewObject<UInputMappingContext>(World);
            for (int32 Action = 0; Action < Actions; ++Action)
            {
                FEnhancedActionKeyMapping& Mapping = Made->MapKey(ActionList[size_t(Action)], PoolKey(Action + Context * 6));
                auto* Scale = NewObject<UInputModifierScalar>(Made);
                Scale->Scalar = FVector(2.0, 2.0, 2.0);
                Mapping.Modifiers.push_back(Scale);
            }
            Input->AddMappingContext(Made, Context);
            ContextList.push_back(Made);
        }
        Loop.TickFrames(2);
    }

    // The measured frame: the events through the application, then the controller's input pass.
    void Frame(int64 Number)
    {
        FSlateApplication& App = FSlateApplication::Get();
        for (int32 Event = 0; Event < KeysPerFrame; ++Event)
        {
            App.ProcessKeyDownEvent(FKeyEvent(EventKey(Number, Event), FModifierKeysState()));
        }
        for (int32 Event = 0; Event < KeysPerFrame; ++Event)
        {
            App.ProcessKeyUpEvent(FKeyEvent(EventKey(Number, Event), FModifierKeysState()));
        }
        PC->ProcessPlayerInput(1.0f / 60.0f, false);
    }
};

FInputBench& Bench()
{
    static FInputBench Instance;
    return Instance;
}

void BM_RoutedInputPath(benchmark::State& State)
{
    FInputBench& B = Bench();
    int64 Frame = 0;
    int64 Allocations = 0;
    for (auto _ : State)
    {
        const QSAllocationCounter::FScope Scope;
        B.Frame(Frame);
        // The first frames warm what the keys use.
        if (Frame++ >= int64(KeyPool().size()))
        {
            Allocations += int64(Scope.ThisThread());
        }
    }
    const int64 Warm = Frame - int64(KeyPool().size());
    State.counters["events_per_frame"] = double(KeysPerFrame * 2);
    State.counters["allocations_per_warm_frame"] = benchmark::Counter(Warm > 0 ? double(Allocations) / double(Warm) : 0.0);
    benchmark::DoNotOptimize(B.UIHandled + B.ActionsFired);
}

// The baseline: flat lists asked in full for every event.
struct FFlatBinding
{
    FKey Key;
    const UCommonActivatableWidget* Screen = nullptr;
};

void BM_FlatLoopBaseline(benchmark::State& State)
{
    FInputBench& B = Bench();
    const UCommonUIActionRouterBase* Router = B.PC->GetLocalPlayer()->GetSubsystem<UCommonUIActionRouterBase>();
    const auto* PlayerInput = Cast<UEnhancedPlayerInput>(B.PC->PlayerInput);
    std::vector<FFlatBinding> Bindings;
    for (int32 Index = 0; Index < Screens * BindingsPerScreen; ++Index)
    {
        Bindings.push_back({PoolKey(Index), B.Stack[size_t(Index / BindingsPerScreen)]});
    }
    // Every mapping, the highest-priority context first.
    std::vector<const FEnhancedActionKeyMapping*> Mappings;
    for (auto Context = B.ContextList.rbegin(); Context != B.ContextList.rend(); ++Context)
    {
        for (const FEnhancedActionKeyMapping& Mapping : (*Context)->GetMappings())
        {
            Mappings.push_back(&Mapping);
        }
    }
    std::vector<FKey> KeysDown;
    KeysDown.reserve(KeyPool().size());
    std::vector<FKey> Taken;
    Taken.reserve(KeyPool().size());
    std::array<float, Actions> Values{};
    std::array<bool, Actions> Started{};
    int64 UIHandled = 0;
    int64 ActionsFired = 0;
    int64 Frame = 0;
    const auto ActionIndex = [&](const UInputAction* Action) {
        return size_t(std::find(B.ActionList.begin(), B.ActionList.end(), Action) - B.ActionList.begin());
    };
    const auto Dispatch = [&](const FKeyEvent& Event, bool bDown) {
        for (IInputProcessor* Processor : B.AllProcessors)
        {
            if (bDown ? Processor->HandleKeyDownEvent(Event) : Processor->HandleKeyUpEvent(Event))
            {
                return;
            }
        }
        if (bDown)
        {
            KeysDown.push_back(Event.GetKey());
        }
        else
        {
            std::erase(KeysDown, Event.GetKey());
        }
        for (const FFlatBinding& Binding : Bindings)
        {
            if (bDown && Binding.Key == Event.GetKey() && Router->GetActiveInputMode() != ECommonInputMode::Game && Binding.Screen->IsActivated())
            {
                ++UIHandled;
            }
        }
        Values.fill(0.0f);
        Taken.clear();
        for (const FEnhancedActionKeyMapping* Mapping : Mappings)
        {
            if (std::find(Taken.begin(), Taken.end(), Mapping->Key) != Taken.end())
            {
                continue;
            }
            const bool bHeld = std::find(KeysDown.begin(), KeysDown.end(), Mapping->Key) != KeysDown.end();
            FInputActionValue Value(EInputActionValueType::Axis1D, FVector(bHeld ? 1.0 : 0.0, 0, 0));
            for (UInputModifier* Modifier : Mapping->Modifiers)
            {
                Value = Modifier->ModifyRaw(PlayerInput, Value, 1.0f / 60.0f);
            }
            float& Combined = Values[ActionIndex(Mapping->Action)];
            Combined = std::max(Combined, std::abs(Value.GetAxis1D()));
            // A higher context's mapping of the key hides the lower ones' (the contexts here map a key once each).
            Taken.push_back(Mapping->Key);
        }
        for (size_t Action = 0; Action < size_t(Actions); ++Action)
        {
            const bool bNow = Values[Action] > 0.0f;
            if (bNow && !Started[Action])
            {
                ++ActionsFired;
            }
            Started[Action] = bNow;
        }
    };
    for (auto _ : State)
    {
        for (int32 Event = 0; Event < KeysPerFrame; ++Event)
        {
            Dispatch(FKeyEvent(EventKey(Frame, Event), FModifierKeysState()), true);
        }
        for (int32 Event = 0; Event < KeysPerFrame; ++Event)
        {
            Dispatch(FKeyEvent(EventKey(Frame, Event), FModifierKeysState()), false);
        }
        ++Frame;
    }
    benchmark::DoNotOptimize(UIHandled + ActionsFired);
}

BENCHMARK(BM_RoutedInputPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatLoopBaseline)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int Argc, char** Argv)
{
    const int Result = QSBenchmark::RunWithRatios(Argc, Argv, {{"one frame's input path, routed vs a flat loop over everything", "BM_RoutedInputPath",
                                                                 "BM_FlatLoopBaseline", 0.5}});
    Bench().Loop.Exit();
    return Result;
}
