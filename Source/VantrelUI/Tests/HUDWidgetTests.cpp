// The HUD widgets: the game HUD registers its containers and itself with the HUD manager and takes the current preset
// when constructed; a bound window's action opens its window on its layer with its launch tag, when allowed.
#include "EngineTestFixture.h"
#include "PresentationDoubles.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/Widgets/GameHUDWidget.h"
#include "UISystem/Widgets/NamedToggleableContainer.h"
#include "UISystem/Widgets/QSHUDWidgetBase.h"
#include "VantrelWorldTags.h"
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "LoadingScreenWaiter.h"

// Stands in for a window that a bound action opens. It keeps the tag given to SetInitialArguments,
// so the test can read back what the push's Created callback handed over.
class UHudTestWindow : public UQSActivatableWidget
{
    QS_CLASS(UHudTestWindow, UQSActivatableWidget)
public:
    void SetInitialArguments(const FGameplayTag& Tag) override { LaunchTag = Tag; }
    FGameplayTag LaunchTag;
};
// Plays the designer: binds two windows on M and J; J is allowed only while bJournalAllowed.
class UHudTestScreen : public UQSHUDWidgetBase
{
    QS_CLASS(UHudTestScreen, UQSHUDWidgetBase)
public:
    // The designer's setups, as the class defaults hold them before the widget is initialised.
    UHudTestScreen() { BoundWindows = DesignedWindows; }
    // Static because the layer stack constructs the screen itself, which leaves the test no object
    // to fill beforehand. The constructor copies the list, so clearing it afterwards leaves a
    // screen that is already made untouched.
    static inline std::vector<FBoundWindowSetup> DesignedWindows;
    // Rows other than Journal are allowed whatever the flag says. The flag is read on each call,
    // so flipping it changes the answer for a screen that is already on the stack.
    bool IsBoundWindowActionInputAllowed(const FBoundWindowSetup& Setup) const override { return bJournalAllowed || Setup.ActionHandle.RowName != FName("Journal"); }
    static inline bool bJournalAllowed = false;
};
QS_IMPLEMENT_CLASS(UHudTestWindow, "VantrelUITests")
QS_IMPLEMENT_CLASS(UHudTestScreen, "VantrelUITests")

namespace
{
class HUDWidgetTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The tags are written into the config cache as text and then read from there by the tag
        // manager. This has to come before any call to Tag(), which requests tags by name.
        FConfigCache::Get().SetFileText("HudWidgetTags", "[/Script/GameplayTags.GameplayTagsSettings]\n"
                                                         "+GameplayTagList=(Tag=\"UI.HUD.Elements.Compass\")\n"
                                                         "+GameplayTagList=(Tag=\"UI.HUD.Elements.HealthBar\")\n"
                                                         "+GameplayTagList=(Tag=\"UI.HUD.Elements.StaminaBar\")\n"
                                                         "+GameplayTagList=(Tag=\"UI.HUD.Elements.QuickSlots\")\n"
                                                         "+GameplayTagList=(Tag=\"UI.HUD.Elements.Indicators\")\n"
                                                         "+GameplayTagList=(Tag=\"Test.Launch.Map\")\n");
        UGameplayTagsManager::Get().AddTagsFromConfig("HudWidgetTags");
        FEngineTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on the
        // members set below.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        FAssetRegistry::Get().MountContent("/QSGameContent/", FPaths::SourceRoot() + "/Content");
        Controller = World()->GetFirstPlayerController();
        Frontend = NewObject<UTestFrontend>(World());
        // Windows opened by a bound action end up as entries in this double's Pushes. It has to be
        // in place before a key is pressed.
        Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        Hud = World()->GetSubsystem<UHUDManagerSubsystem>();
        ASSERT_NE(Hud, nullptr);
    }
    static FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().RequestGameplayTag(FName(Name)); }
    // The demo HUD of the bundled content, made for the player (initialised, not yet constructed).
    UGameHUDWidget* MakeDemoHud()
    {
        // Its compass and bars are documents of the same content, named under "/Game/".
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
        // Loading the class and creating the widget both happen while the content root is set,
        // since either may reach for the "/Game/" documents. A class that does not load gives a
        // null result, which the caller asserts on.
        UClass* Class = TSoftClassPtr<UGameHUDWidget>(FSoftObjectPath("/QSGameContent/UI/WBP_GameHUD.WBP_GameHUD_C")).LoadSynchronous();
        auto* Made = Class ? Cast<UGameHUDWidget>(CreateWidget(Controller, Class)) : nullptr;
        FAssetRegistry::Get().ClearContentRoot();
        return Made;
    }
    // Names come in the order in which the widget tree is walked, and the ElementsAre checks
    // depend on that order. Containers that are hidden are left out.
    std::vector<FString> ShownContainers(const UUserWidget& Widget) const
    {
        std::vector<FString> Names;
        Widget.WidgetTree->ForEachWidget([&Names](UWidget& Child) {
            if (auto* Container = Cast<UNamedToggleableContainer>(&Child); Container && Container->IsShown())
            {
                Names.push_back(Container->GetName());
            }
        });
        return Names;
    }

    APlayerController* Controller = nullptr;
    UTestFrontend* Frontend = nullptr;
    UHUDManagerSubsystem* Hud = nullptr;
};

using testing::ElementsAre;

TEST_F(HUDWidgetTest, TheDemoHudRegistersItsContainersAndTakesThePresetOnTopWhenConstructed)
{
    // The preset is pushed before the HUD exists, so the HUD has to pick up the current state by
    // itself instead of being told of a change. With HideAllExcept and only the compass chosen,
    // one of the five containers should remain.
    auto* Preset = NewObject<UHUDVisibilityPreset>(World());
    Preset->PresetMode = EHUDPresetMode::HideAllExcept;
    Preset->ChosenElements.AddTag(Tag("UI.HUD.Elements.Compass"));
    const FHUDPresetHandle Handle = Hud->PushHUDPreset(Preset);

    UGameHUDWidget* Widget = MakeDemoHud();
    ASSERT_NE(Widget, nullptr);
    // Creating the widget is enough to make it the active HUD; it is not in the viewport yet.
    EXPECT_EQ(Hud->GetActiveGameHUDWidget(), Widget);
    EXPECT_EQ(ShownContainers(*Widget).size(), 5u) << "registered, not yet refreshed";
    // Going into the viewport constructs the widget, and that is when the preset takes hold: five
    // shown containers become one.
    Widget->AddToViewport(0);
    EXPECT_THAT(ShownContainers(*Widget), ElementsAre("CompassContainer"));
    EXPECT_EQ(Widget->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);

    // Removing the only preset pushed here reaches the HUD already on screen, and all five
    // containers come back without it being added again.
    Hud->PopHUDPreset(Handle);
    EXPECT_THAT(ShownContainers(*Widget), ElementsAre("CompassContainer", "HealthBarContainer", "StaminaBarContainer", "QuickSlotsContainer", "IndicatorsContainer"));
}

TEST_F(HUDWidgetTest, ABoundWindowOpensOnItsLayerWithItsLaunchTagWhenItsPressIsAllowed)
{
    auto* Actions = NewObject<UDataTable>(World());
    Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    // The row names Map and Journal are what the setups' action handles look up below, so the two
    // must stay in step.
    for (const auto& [Name, Key] : {std::pair{"Map", EKeys::M}, std::pair{"Journal", EKeys::J}})
    {
        FCommonInputActionDataBase Row;
        Row.DisplayName = FText::FromString(Name);
        Row.KeyboardInputTypeInfo.Key = Key;
        Actions->AddRow(FName(Name), Row);
    }
    FBoundWindowSetup Map;
    Map.ActionHandle = FDataTableRowHandle{Actions, FName("Map")};
    Map.LaunchArgumentTag = Tag("Test.Launch.Map");
    Map.WindowClass = TSoftClassPtr<UQSActivatableWidget>(UHudTestWindow::StaticClass());
    // A copy of Map, so the journal keeps its window class and launch tag. Only the action row and
    // the layer differ.
    FBoundWindowSetup Journal = Map;
    Journal.ActionHandle.RowName = FName("Journal");
    Journal.TargetLayer = TAG_UI_Layer_GameMenu;
    // Keeps Map's action row on purpose: were this setup bound as well, one press of M would give
    // two pushes instead of one.
    FBoundWindowSetup NoClass = Map;
    NoClass.WindowClass.Reset();
    EXPECT_EQ(Map.TargetLayer, TAG_UI_Layer_Menu) << "a new setup's layer";

    // The widget tree is built by hand with the layer stack as its root, and it is on screen
    // before the test screen joins the stack.
    auto* Root = CreateWidget<UCommonUserWidget>(Controller);
    Root->WidgetTree = NewObject<UWidgetTree>(Root);
    auto* Stack = NewObject<UCommonActivatableWidgetStack>(Root->WidgetTree, nullptr, FName("Layer"));
    Root->WidgetTree->RootWidget = Stack;
    Root->AddToViewport(0);
    // The flag is static and outlives a test, so it is set here rather than trusted to hold its
    // initial value.
    UHudTestScreen::bJournalAllowed = false;
    UHudTestScreen::DesignedWindows = {Map, Journal, NoClass};
    auto* Screen = Stack->AddWidget<UHudTestScreen>(UHudTestScreen::StaticClass());
    UHudTestScreen::DesignedWindows.clear();
    ASSERT_NE(Screen, nullptr);
    // Sends the release as well as the press, so that no key is still held when the next one is
    // tried.
    const auto Press = [](FKey Key) {
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(Key, App.GetModifierKeys(), 0, false));
        App.ProcessKeyUpEvent(FKeyEvent(Key, App.GetModifierKeys(), 0));
    };

    Press(EKeys::J);
    EXPECT_TRUE(Frontend->Pushes.empty()) << "the screen does not allow the journal now";
    Press(EKeys::M);
    ASSERT_EQ(Frontend->Pushes.size(), 1u) << "the setup without a class binds nothing";
    EXPECT_EQ(Frontend->Pushes[0].LayerTag, TAG_UI_Layer_Menu);
    EXPECT_EQ(Frontend->Pushes[0].WidgetClass.Get(), UHudTestWindow::StaticClass());
    EXPECT_TRUE(Frontend->Pushes[0].bSuspendInput);
    // The frontend double records the push and creates no window. The test therefore plays the
    // Created stage itself with its own window, and the callback must pass the launch tag to it.
    auto* Window = NewObject<UHudTestWindow>(World());
    Frontend->Pushes[0].StateCallback(EWidgetPushStage::Created, Window);
    EXPECT_EQ(Window->LaunchTag, Tag("Test.Launch.Map"));

    // The screen stays as it was and nothing is bound again, so this second press shows that
    // permission is asked when the key is pressed, not when the window is bound.
    UHudTestScreen::bJournalAllowed = true;
    Press(EKeys::J);
    ASSERT_EQ(Frontend->Pushes.size(), 2u);
    EXPECT_EQ(Frontend->Pushes[1].LayerTag, TAG_UI_Layer_GameMenu);
}
} // namespace
