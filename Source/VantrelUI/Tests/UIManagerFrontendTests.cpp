// The UI manager's front end: made from the settings' class for each controller the player receives, on the viewport
// with the bundled document's layers, fade overlay and background; refused with one warning for an unusable class;
// removed when the controller ends play. And the menus' navigation rules the manager pushes.
#include "AllocationCounter.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "ToastSubsystem.h"
#include "ToastWidgetBase.h"
#include "UI/TextBlock.h"
#include "Framework/Engine.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "GameSystem/QSLocalPlayer.h"
#include "NavigationConfigSubsystem.h"
#include "OstraGameUserSettings.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/GameViewportSubsystem.h"
#include "UI/Image.h"
#include "UI/NavigationConfig.h"
#include "UI/Overlay.h"
#include "UISystem/Dialogue/DialogueUIManager.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/FullscreenBackground.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"

#include <gtest/gtest.h>

// Subclass that can be found by path yet never instantiated. It gives the unusable-class test a
// real UUIFrontend that must be refused for being abstract, which is a different refusal from a
// path that leads to no front-end class at all.
class UAbstractTestFrontend : public UUIFrontend
{
    QS_CLASS(UAbstractTestFrontend, UUIFrontend)
};
// The module name here and the class name without its U form the path
// /Script/VantrelUITests.AbstractTestFrontend in the table of unusable classes. A change to either
// has to be made in both places.
QS_IMPLEMENT_ABSTRACT_CLASS(UAbstractTestFrontend, "VantrelUITests")

namespace
{
// Drives the manager through the local player's delegates instead of a real controller change. A
// test names the class with UseFrontendClass() first and then calls Receive(), because the class
// is taken from the settings when the controller is received.
class UIManagerFrontend : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Makes the first game player a UQSLocalPlayer. With another class the cast in Player()
        // gives null, and Manager() and Receive() dereference its result unchecked.
        return {{"Engine", "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/VantrelSystem.QSLocalPlayer\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The game's own content, for its front-end document.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    }
    void TearDown() override
    {
        // The content root sits on the one global registry, so it is cleared here to keep it from
        // reaching the next test. It goes before the base tears the engine down, the reverse of
        // SetUp().
        FAssetRegistry::Get().ClearContentRoot();
        FEngineTest::TearDown();
    }
    UQSLocalPlayer* Player() const { return Cast<UQSLocalPlayer>(GameInstance()->GetFirstGamePlayer()); }
    UUIManagerSubsystem* Manager() const { return Player()->GetSubsystem<UUIManagerSubsystem>(); }
    APlayerController* Controller() const { return World()->GetFirstPlayerController(); }
    // Changes the settings' default object only. A front end that is already up stays as it is
    // until the next Receive(). An empty path leaves the setting unset.
    void UseFrontendClass(const char* Path) { ChangeDefaults<UVantrelUISettings>()->DefaultFrontendWidget = TSoftClassPtr<UUIFrontend>(FSoftObjectPath(Path)); }
    // Passes the world's first controller each time, so a second call plays the part of a new
    // controller although the pointer is the same.
    void Receive() { Player()->OnPlayerControllerReceived.Broadcast(Player(), Controller()); }
};

constexpr const char* BundledFrontend = "/Game/UI/WBP_Frontend.WBP_Frontend_C";
} // namespace

TEST_F(UIManagerFrontend, TheBundledFrontEndComesOnTheViewportWithEveryLayerItsFadeAndItsBackground)
{
    UseFrontendClass(BundledFrontend);
    // Capturing starts before Receive(), so a warning raised while the document is built would be
    // counted too.
    FLogCapture Log;
    Receive();
    UUIFrontend* Frontend = Manager()->ActiveFrontendWidget.Get();
    ASSERT_NE(Frontend, nullptr);
    EXPECT_EQ(Log.Count("Warning"), 0);
    EXPECT_TRUE(Frontend->IsInViewport());
    EXPECT_EQ(Frontend->GetZOrder(), 1000);
    EXPECT_EQ(Frontend->GetOwningPlayer(), Controller());
    EXPECT_EQ(UUIFrontend::GetFrontend(World()), Frontend);
    // Ten different tags. Finding a layer for each of them, together with the size check of 10
    // after the loop, proves that the document has these layers and no others.
    const FGameplayTag Tags[] = {TAG_UI_Layer_Game,     TAG_UI_Layer_CombatNotifications, TAG_UI_Layer_GameplayDialogues, TAG_UI_Layer_Tutorial,
                                 TAG_UI_Layer_GameMenu, TAG_UI_Layer_MenuTutorial,        TAG_UI_Layer_GameOverlay,        TAG_UI_Layer_Menu,
                                 TAG_UI_Layer_Modal,    TAG_UI_Layer_PhotoMode};
    for (const FGameplayTag& Tag : Tags)
    {
        UCommonActivatableWidgetContainerBase* Layer = Frontend->GetLayer(Tag);
        ASSERT_NE(Layer, nullptr) << Tag.ToString();
        EXPECT_TRUE(Layer->IsA<UCommonActivatableWidgetStack>()) << Tag.ToString();
        EXPECT_EQ(Layer->GetParent(), Frontend->RootOverlay) << Tag.ToString();
    }
    EXPECT_EQ(Frontend->GetLayers().size(), 10u);
    ASSERT_NE(Frontend->FadeOverlay, nullptr);
    EXPECT_NE(Frontend->FadeOverlay->Overlay, nullptr);
    EXPECT_EQ(Frontend->FadeOverlay->GetCurrentFadeState(), EFadeState::FadedIn);
    // Run on the overlay from the document, still in its FadedIn state. The true result shows that
    // the fade was accepted, so the overlay is ready for use as soon as the front end is up.
    EXPECT_TRUE(Frontend->FadeOverlay->StartFade(1.0f, 0.5f, FLinearColor::Black(), true));
    EXPECT_NE(Cast<UFullscreenBackground>(Frontend->GetWidgetFromName(FName("Background"))), nullptr);
    EXPECT_NE(Manager()->DialogueUIManager, nullptr);
    // Its toast widget is the toast service's: a push shows at once (the test project names no message table).
    ASSERT_NE(Frontend->ToastWidget, nullptr);
    UToastSubsystem::PushMessageForContext(World(), TAG_UI_Toast);
    EXPECT_TRUE(Frontend->ToastWidget->IsShowingToast());
    ASSERT_NE(Frontend->ToastWidget->Label, nullptr);
    EXPECT_EQ(Frontend->ToastWidget->Label->GetText().ToString(), "<Missing Message>");
}

TEST_F(UIManagerFrontend, ANewControllerReplacesTheFrontEndAndTheDialogueManagerAndItsEndRemovesThem)
{
    UseFrontendClass(BundledFrontend);
    Receive();
    UUIFrontend* First = Manager()->ActiveFrontendWidget.Get();
    // Both old pointers are kept so that the second Receive() can be shown to make new objects,
    // not to reuse the ones already there.
    UDialogueUIManager* FirstDialogue = Manager()->DialogueUIManager;
    ASSERT_NE(First, nullptr);
    Receive();
    UUIFrontend* Second = Manager()->ActiveFrontendWidget.Get();
    ASSERT_NE(Second, nullptr);
    EXPECT_NE(Second, First);
    EXPECT_FALSE(First->IsInViewport());
    EXPECT_TRUE(Second->IsInViewport());
    EXPECT_NE(Manager()->DialogueUIManager, FirstDialogue);

    // Ending play must undo everything Receive() set up: the widget leaves the viewport and both
    // of the manager's references become null.
    Player()->OnPlayerControllerEndPlay.Broadcast(Player(), Controller());
    EXPECT_FALSE(Second->IsInViewport());
    EXPECT_EQ(Manager()->ActiveFrontendWidget.Get(), nullptr);
    EXPECT_EQ(Manager()->DialogueUIManager, nullptr);
}

TEST_F(UIManagerFrontend, AnUnusableFrontEndClassLeavesThePlayerWithoutOneAndOneWarningNamingTheSetting)
{
    // Problem is a piece of the text the warning must contain. The last two rows share theirs: a
    // class that loads but is no UUIFrontend and a document that does not exist are reported
    // alike.
    const struct
    {
        const char* Case;
        const char* Path;
        const char* Problem;
    } Cases[] = {
        {"unset", "", "is unset"},
        {"abstract", "/Script/VantrelUITests.AbstractTestFrontend", "abstract"},
        {"not a front end", "/Script/VantrelUI.QSActivatableWidget", "no front-end class"},
        {"missing document", "/Game/UI/WBP_Missing.WBP_Missing_C", "no front-end class"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Case);
        // Every row first puts up a working front end. The null check further down then proves
        // that a refused class also removes the old front end, not merely that none was ever made.
        UseFrontendClass(BundledFrontend);
        Receive();
        ASSERT_NE(Manager()->ActiveFrontendWidget.Get(), nullptr);
        UseFrontendClass(Case.Path);
        // Created after the good Receive(), so the count of one belongs to the refused class
        // alone.
        FLogCapture Log;
        Receive();
        EXPECT_EQ(Manager()->ActiveFrontendWidget.Get(), nullptr);
        EXPECT_EQ(UUIFrontend::GetFrontend(World()), nullptr);
        EXPECT_EQ(Log.Count("DefaultFrontendWidget"), 1);
        EXPECT_TRUE(Log.Contains(Case.Problem));
        // Every front-end operation then does nothing.
        Manager()->FadeScreen(true, 1.0f);
        Manager()->OnWindowFocusChanged(false);
        EXPECT_TRUE(Manager()->ShouldShowGameplayWidgets());
    }
}

TEST_F(UIManagerFrontend, AWorldWithoutAPlayerControllerHasNoFrontEnd)
{
    UseFrontendClass(BundledFrontend);
    Receive();
    ASSERT_NE(UUIFrontend::GetFrontend(World()), nullptr);
    // A world made by hand with no player controller in it. The working front end in the fixture's
    // world must not be returned for it, so the lookup depends on the world it is given.
    auto* Empty = NewObject<UWorld>();
    EXPECT_EQ(UUIFrontend::GetFrontend(Empty), nullptr);
    EXPECT_EQ(UUIFrontend::GetFrontend(nullptr), nullptr);
    Empty->MarkAsGarbage();
}

TEST_F(UIManagerFrontend, AFrontEndDocumentNamingNoContainerForATagIsReported)
{
    auto* Frontend = NewObject<UUIFrontend>(Controller());
    // The front end is made without a document, so no widget called "Missing" can exist. The map
    // has to be filled before Initialize(), which is where the names are resolved to containers.
    Frontend->LayerTagsByWidget = {{FName("Missing"), TAG_UI_Layer_Modal}};
    FLogCapture Log;
    Frontend->SetOwningPlayer(Controller());
    // A name without a container is no failure: Initialize() still returns true, the name is
    // logged and the tag simply gets no layer.
    ASSERT_TRUE(Frontend->Initialize());
    EXPECT_TRUE(Log.Contains("Missing"));
    EXPECT_TRUE(Frontend->GetLayers().empty());
}

TEST_F(UIManagerFrontend, TheManagerPushesMenuNavigationWhereTheSpaceBarNoLongerConfirms)
{
    // The test does not call Receive() itself, so it asks for the navigation rules without first
    // putting up the bundled front end.
    const auto* Navigation = GameInstance()->GetSubsystem<UNavigationConfigSubsystem>();
    ASSERT_NE(Navigation, nullptr);
    const UNavigationConfigSubsystem::FEntry* Active = Navigation->GetActiveEntry();
    ASSERT_NE(Active, nullptr);
    EXPECT_EQ(Active->Priority, ENavigationConfigPriority::UiManager);
    EXPECT_EQ(Active->Config, Manager()->GetNavigationConfig());
    // Num stands for "no action" here. Enter and Escape are checked beside it to show that only
    // the space bar lost its meaning, not the whole key map.
    EXPECT_EQ(Active->Config->GetNavigationActionForKey(EKeys::SpaceBar), EUINavigationAction::Num);
    EXPECT_EQ(Active->Config->GetNavigationActionForKey(EKeys::Enter), EUINavigationAction::Accept);
    EXPECT_EQ(Active->Config->GetNavigationActionForKey(EKeys::Escape), EUINavigationAction::Back);
}

TEST_F(UIManagerFrontend, AFrameOfTheFrontEndWithAFadeRunningAndScreensStackedAllocatesNothingOnceWarm)
{
    UseFrontendClass(BundledFrontend);
    Receive();
    UUIFrontend* Frontend = Manager()->ActiveFrontendWidget.Get();
    ASSERT_NE(Frontend, nullptr);
    UCommonActivatableWidgetContainerBase* Game = Frontend->GetLayer(TAG_UI_Layer_Game);
    ASSERT_NE(Game, nullptr);
    // Three screens on one layer, so the measured frames run over a filled stack and not an empty
    // one.
    for (int32 Screen = 0; Screen < 3; ++Screen)
    {
        Game->AddWidget(UCommonActivatableWidget::StaticClass());
    }
    // The length of 1000 keeps the fade running through all 13 frames ticked below, which together
    // last only about 0.22 seconds.
    ASSERT_TRUE(Frontend->FadeOverlay->StartFade(0.5f, 1000.0f, FLinearColor::Black(), true));
    UGameViewportClient* Viewport = Engine()->GameViewport;
    ASSERT_NE(Viewport, nullptr);
    // Warm-up. The first frames may still allocate, for instance to grow buffers that are kept
    // afterwards, so they run before counting starts.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        UGameViewportSubsystem::TickViewport(*Viewport, 1.0f / 60.0f);
    }
    // Counts from here on, and ThisThread() leaves out whatever other threads allocate meanwhile.
    QSAllocationCounter::FScope Allocations;
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        UGameViewportSubsystem::TickViewport(*Viewport, 1.0f / 60.0f);
    }
    EXPECT_EQ(Allocations.ThisThread(), 0u);
    // Guards the measurement: had the fade already ended, the frames above would have shown
    // nothing about the cost of a running one.
    EXPECT_EQ(Frontend->FadeOverlay->GetCurrentFadeState(), EFadeState::IsFading);
}

namespace
{
class UIManagerFrontendWithGameSettings : public UIManagerFrontend
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // This override replaces the base fixture's configuration and is not merged with it, so
        // the local player line has to be repeated beside the settings class.
        return {{"Engine", "[/Script/Engine.Engine]\nLocalPlayerClassName=/Script/VantrelSystem.QSLocalPlayer\n"
                           "GameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    UOstraGameUserSettings* Settings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    // A request counts as open both while it waits to be taken and while a benchmark runs for it.
    // Checking the first flag alone would miss a request that had merely moved on to the
    // benchmark.
    bool PresetRequestOpen() const
    {
        const auto State = Settings()->GetInitializationState();
        return State.Has(EOstraSettingsInitState::DefaultVideoPresetRequested) || State.Has(EOstraSettingsInitState::BenchmarkRunning);
    }
};
} // namespace

TEST_F(UIManagerFrontendWithGameSettings, TheLiveFrontEndTakesTheDefaultVideoPresetRequestAndWithoutABenchmarkScreenEndsItsWaitAtOnce)
{
    ASSERT_NE(Settings(), nullptr);
    UseFrontendClass(BundledFrontend);
    Receive();
    UUIFrontend* First = Manager()->ActiveFrontendWidget.Get();
    ASSERT_NE(First, nullptr);
    EXPECT_TRUE(Settings()->DefaultVideoPresetHook.IsBoundToObject(First));
    Settings()->RequestApplyDefaultVideoPreset();
    // One tick after the request must be enough to close it, since no benchmark screen exists that
    // could answer later.
    Settings()->Tick(1.0f / 60.0f);
    EXPECT_FALSE(PresetRequestOpen()) << "the settings were left waiting for a screen";

    Receive();
    UUIFrontend* Second = Manager()->ActiveFrontendWidget.Get();
    ASSERT_NE(Second, nullptr);
    // The hook moves to the new front end. If it stayed with the first, later requests would go to
    // a widget that has already been replaced.
    EXPECT_FALSE(Settings()->DefaultVideoPresetHook.IsBoundToObject(First));
    EXPECT_TRUE(Settings()->DefaultVideoPresetHook.IsBoundToObject(Second));
    Player()->OnPlayerControllerEndPlay.Broadcast(Player(), Controller());
    EXPECT_FALSE(Settings()->DefaultVideoPresetHook.IsBound()) << "a removed front end keeps no hold on the settings";
}
