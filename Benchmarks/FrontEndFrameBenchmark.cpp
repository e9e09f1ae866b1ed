// One UI frame of the player's front end in the steady state the player sits in: eight layers, a fade running, the
// background blending to a new picture and three screens stacked on the game layer, with no push under way. Against
// the same frame in which every layer also re-applies its input config and re-walks its stack (the straightforward
// alternative to updating on the layers' events). Release build (the README's build/bench):
// build/bench/Benchmarks/FrontEndFrameBenchmark prints the ratio last.
#include "AllocationCounter.h"
#include "BenchEngine.h"
#include "BenchmarkRatio.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/GameViewportClient.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/GameViewportSubsystem.h"
#include "UI/Image.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/FullscreenBackground.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int32 FrontEndBenchScreens = 3;
constexpr float FrontEndBenchDelta = 1.0f / 60.0f;

struct FFrontEndBench
{
    UGameViewportClient* Viewport = nullptr;
    UUIFrontend* Frontend = nullptr;
    std::vector<UCommonActivatableWidgetContainerBase*> Layers;
    bool bStarted = false;
};

FFrontEndBench& FrontEndBench()
{
    static FFrontEndBench Instance = [] {
        FFrontEndBench Made;
        FEngineLoop& Loop = QSBenchmark::Engine().Loop;
        Made.Viewport = Loop.GetEngine()->GameViewport;
        APlayerController* PC = Loop.GetEngine()->GetGameWorld()->GetFirstPlayerController();
        if (!Made.Viewport || !PC)
        {
            return Made;
        }
        FAssetRegistry::Get().MountContent("/VantrelUITests/", FPaths::SourceRoot() + "/Source/VantrelUI/Tests/Content");

        auto* Frontend = NewObject<UUIFrontend>(PC);
        Frontend->SetOwningPlayer(PC);
        Frontend->WidgetTree = NewObject<UWidgetTree>(Frontend);
        auto* Root = NewObject<UOverlay>(Frontend->WidgetTree, nullptr, FName("Root"));
        Frontend->WidgetTree->RootWidget = Root;
        auto* Background = NewObject<UFullscreenBackground>(Frontend->WidgetTree, nullptr, FName("Background"));
        // A reveal that lasts the whole run.
        Background->FadeInArgs.BlendTime = 1.0e6f;
        Root->AddChild(Background);
        auto* Layers = NewObject<UOverlay>(Frontend->WidgetTree, nullptr, FName("RootOverlay"));
        Root->AddChild(Layers);
        const FGameplayTag Tags[] = {TAG_UI_Layer_Game, TAG_UI_Layer_CombatNotifications, TAG_UI_Layer_GameplayDialogues, TAG_UI_Layer_Tutorial,
                                     TAG_UI_Layer_GameMenu, TAG_UI_Layer_GameOverlay, TAG_UI_Layer_Menu, TAG_UI_Layer_Modal};
        for (const FGameplayTag& Tag : Tags)
        {
            auto* Stack = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName(Tag.ToString().c_str()));
            Layers->AddChild(Stack);
            Made.Layers.push_back(Stack);
        }
        auto* Fade = NewObject<UFadeOverlay>(Frontend->WidgetTree, nullptr, FName("FadeOverlay"));
        Fade->SetOwningPlayer(PC);
        Fade->WidgetTree = NewObject<UWidgetTree>(Fade);
        auto* FadeRoot = NewObject<UOverlay>(Fade->WidgetTree, nullptr, FName("Root"));
        Fade->WidgetTree->RootWidget = FadeRoot;
        FadeRoot->AddChild(NewObject<UImage>(Fade->WidgetTree, nullptr, FName("Overlay")));
        Fade->Initialize();
        Root->AddChild(Fade);
        if (!Frontend->Initialize() || Frontend->FadeOverlay != Fade || !Fade->Overlay)
        {
            return Made;
        }
        for (size_t Index = 0; Index < Made.Layers.size(); ++Index)
        {
            Frontend->RegisterLayer(Tags[Index], Made.Layers[Index]);
        }
        Frontend->AddToViewport(1000);
        for (int32 Screen = 0; Screen < FrontEndBenchScreens; ++Screen)
        {
            Made.Layers.front()->AddWidget(UCommonActivatableWidget::StaticClass());
        }
        Background->SetBackgroundTexture(TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/VantrelUITests/Backgrounds/T_BackA.T_BackA")), false);
        Loop.TickFrames(2);
        Background->SetBackgroundTexture(TSoftObjectPtr<UTexture2D>(FSoftObjectPath("/VantrelUITests/Backgrounds/T_BackB.T_BackB")), true);
        // A fade that is still under way at the end of the run.
        Fade->StartFade(0.5f, 1.0e6f, FLinearColor::Black(), true);
        Loop.TickFrames(2);
        Made.Frontend = Frontend;
        Made.bStarted = Fade->GetCurrentFadeState() == EFadeState::IsFading && Made.Layers.front()->GetNumWidgets() == FrontEndBenchScreens;
        return Made;
    }();
    return Instance;
}

void FrontEndFrame(FFrontEndBench& Made) { UGameViewportSubsystem::TickViewport(*Made.Viewport, FrontEndBenchDelta); }

// Every layer asks each of its screens for its input config and has the routers work the tree out again, every frame.
void FrontEndFrameRewalkingLayers(FFrontEndBench& Made)
{
    for (UCommonActivatableWidgetContainerBase* Layer : Made.Layers)
    {
        for (const UCommonActivatableWidget* Screen : Layer->GetWidgetList())
        {
            auto Config = Screen->GetDesiredInputConfig();
            benchmark::DoNotOptimize(Config);
        }
        UCommonUIActionRouterBase::NotifyActivationChanged();
    }
    FrontEndFrame(Made);
}

void BM_FrontEndFrame(benchmark::State& State)
{
    FFrontEndBench& Made = FrontEndBench();
    QSAllocationCounter::FScope Allocations;
    for (auto _ : State)
    {
        FrontEndFrame(Made);
    }
    State.counters["allocations"] = double(Allocations.ThisThread());
}
BENCHMARK(BM_FrontEndFrame);

void BM_FrontEndFrameRewalkingLayers(benchmark::State& State)
{
    FFrontEndBench& Made = FrontEndBench();
    for (auto _ : State)
    {
        FrontEndFrameRewalkingLayers(Made);
    }
}
BENCHMARK(BM_FrontEndFrameRewalkingLayers);
} // namespace

int main(int Argc, char** Argv)
{
    if (!QSBenchmark::Engine().bStarted || !FrontEndBench().bStarted)
    {
        std::fprintf(stderr, "the front end did not come up\n");
        return 1;
    }
    return QSBenchmark::RunWithRatios(Argc, Argv,
                                      {{"front-end frame vs every layer re-walked each frame", "BM_FrontEndFrame", "BM_FrontEndFrameRewalkingLayers", 0.3}});
}
