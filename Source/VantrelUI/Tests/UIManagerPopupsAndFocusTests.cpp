// The UI manager's popups (hidden together, and when a loading screen comes), the gameplay-widget rule, the pause
// menu on losing the window's focus, and the saving indicator.
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraLoadingSystem.h"
#include "GameplayVisibilitySubsystem.h"
#include "SaveSystemDouble.h"
#include "SaveSystemInterface.h"
#include "UISystem/UIConsoleVariables.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/Overlay.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

// Popup that counts how often it is deactivated, so a test can tell one deactivation from a
// repeated one, which IsActivated() alone cannot show.
class UManagerTestPopup : public UQSActivatableWidget
{
    QS_CLASS(UManagerTestPopup, UQSActivatableWidget)
public:
    // Set in the constructor so that the flag already holds when the widget is pushed and
    // activated. The popup tests rely on it to find the widget in GetActivePopups().
    UManagerTestPopup() { bRegisterAsPopup = true; }
    int32 Deactivations = 0;

protected:
    void NativeOnDeactivated() override
    {
        ++Deactivations;
        UQSActivatableWidget::NativeOnDeactivated();
    }
};
// Adds nothing to its base. Its own type lets the tests recognise, by a cast, that the widget on
// the menu layer is the one named in the settings.
class UManagerTestPauseMenu : public UQSActivatableWidget
{
    QS_CLASS(UManagerTestPauseMenu, UQSActivatableWidget)
};
// Also empty. It exists to be a child of the popup class, so that a match on the exact class can
// be told from a match on a parent.
class UManagerTestPopupKind : public UManagerTestPopup
{
    QS_CLASS(UManagerTestPopupKind, UManagerTestPopup)
};
QS_IMPLEMENT_CLASS(UManagerTestPopup, "VantrelUITests")
QS_IMPLEMENT_CLASS(UManagerTestPopupKind, "VantrelUITests")
QS_IMPLEMENT_CLASS(UManagerTestPauseMenu, "VantrelUITests")

namespace
{
// Builds a small front end by hand, with only a modal and a menu layer, and gives it to the
// manager directly. The tests therefore need neither the bundled document nor a controller
// broadcast.
class UIManagerRules : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The engine's first loading screen has to be over. While one is busy CanShowPauseMenu()
        // is false, and its state changes would deactivate the popups a test puts up.
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        APlayerController* Controller = World()->GetFirstPlayerController();
        ASSERT_NE(Controller, nullptr);
        Manager = Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
        Frontend = CreateWidget<UUIFrontend>(Controller);
        Frontend->WidgetTree = NewObject<UWidgetTree>(Frontend);
        auto* Root = NewObject<UOverlay>(Frontend->WidgetTree, nullptr, FName("RootOverlay"));
        Frontend->WidgetTree->RootWidget = Root;
        Modal = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName("ModalStack"));
        Menu = NewObject<UCommonActivatableWidgetStack>(Frontend->WidgetTree, nullptr, FName("MenuStack"));
        Root->AddChild(Modal);
        Root->AddChild(Menu);
        // Widgets are pushed by tag, so each stack needs its registration as well as its place in
        // the overlay. Popups go to the modal layer, and the pause menu is expected on the menu
        // layer.
        Frontend->RegisterLayer(TAG_UI_Layer_Modal, Modal);
        Frontend->RegisterLayer(TAG_UI_Layer_Menu, Menu);
        Frontend->AddToViewport(1000);
        // Replaces whatever front end the manager held, so its popup, visibility and focus rules
        // act on the one built here.
        Manager->ActiveFrontendWidget = Frontend;
    }
    void TearDown() override
    {
        // Console variables live for the whole process. Without the reset, a value set by one test
        // would decide the results of the next.
        VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss->ResetToDefault();
        VantrelUIConsoleVariables::KeepGameplayWidgetsWhenHidingUi->ResetToDefault();
        FEngineTest::TearDown();
    }
    UManagerTestPopup* ShowPopup() { return Frontend->PushWidgetClass<UManagerTestPopup>(TAG_UI_Layer_Modal, UManagerTestPopup::StaticClass()); }

    UUIManagerSubsystem* Manager = nullptr;
    UUIFrontend* Frontend = nullptr;
    UCommonActivatableWidgetStack* Modal = nullptr;
    UCommonActivatableWidgetStack* Menu = nullptr;
};
} // namespace

TEST_F(UIManagerRules, HidingPopupsDeactivatesThoseUpOnceAndALoadingScreenDoesToo)
{
    UManagerTestPopup* Popup = ShowPopup();
    ASSERT_NE(Popup, nullptr);
    ASSERT_EQ(Manager->GetActivePopups().size(), 1u);
    Manager->SetShowPopupWidgets(false);
    // The repeated call is the point: the popup is already down, so its count must stay at 1 and
    // not reach 2.
    Manager->SetShowPopupWidgets(false);
    EXPECT_EQ(Popup->Deactivations, 1);
    EXPECT_TRUE(Manager->GetActivePopups().empty());
    // Shows popups again before the table, so that what happens to each row's popup depends on the
    // loading state alone.
    Manager->SetShowPopupWidgets(true);

    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    // A popup goes down when a screen is requested, loading or held. Idle and PostLoad leave it
    // up, because the screen is then absent or on its way out.
    const std::pair<ELoadingScreenState, bool> Cases[] = {{ELoadingScreenState::Idle, false},    {ELoadingScreenState::PostLoad, false},
                                                          {ELoadingScreenState::Requested, true}, {ELoadingScreenState::Loading, true},
                                                          {ELoadingScreenState::Hold, true}};
    for (const auto& [State, bDeactivates] : Cases)
    {
        SCOPED_TRACE(StaticEnum<ELoadingScreenState>()->GetNameStringByValue(int64(State)));
        // The popups of the first two rows survive their broadcast, so the layer is emptied to let
        // every row start with just one.
        Modal->ClearWidgets();
        UManagerTestPopup* Shown = ShowPopup();
        ASSERT_NE(Shown, nullptr);
        // Only the state change is announced and no loading screen runs, so each state can be
        // tried alone and in any order.
        Loading->LoadingScreenStateChanged.Broadcast(State);
        EXPECT_EQ(Shown->IsActivated(), !bDeactivates);
        EXPECT_EQ(Manager->GetActivePopups().empty(), bDeactivates);
    }
}

TEST_F(UIManagerRules, GameplayWidgetsShowWithTheSwitchAndAVisibleFrontEndOrAsTheVariableSays)
{
    struct FCase
    {
        bool bSwitch;
        bool bFrontendVisible;
        bool bKeep;
        bool bShown;
    };
    // All rows follow bKeep || (bSwitch && bFrontendVisible). For example {true, false, false}
    // gives false || (true && false), so hidden, while {false, true, true} is shown by the
    // variable alone although the switch is off.
    const FCase Cases[] = {{true, true, false, true}, {true, false, false, false}, {true, false, true, true},
                           {false, true, false, false}, {false, true, true, true}};
    for (const FCase& Case : Cases)
    {
        // Message writes a bool as a word, so the row {true, false, true, true} is traced as
        // "truefalsetrue".
        SCOPED_TRACE(testing::Message() << Case.bSwitch << Case.bFrontendVisible << Case.bKeep);
        Manager->SetShowGameplayWidgets(Case.bSwitch);
        Frontend->SetFrontendVisible(Case.bFrontendVisible);
        VantrelUIConsoleVariables::KeepGameplayWidgetsWhenHidingUi->Set(Case.bKeep ? "1" : "0");
        EXPECT_EQ(Manager->ShouldShowGameplayWidgets(), Case.bShown);
    }
    // Without a front end there is nothing that could be hidden, so the switch decides. The
    // variable is set to 0 to make sure that it is not what gives the true below.
    Manager->ActiveFrontendWidget = nullptr;
    Manager->SetShowGameplayWidgets(true);
    VantrelUIConsoleVariables::KeepGameplayWidgetsWhenHidingUi->Set("0");
    EXPECT_TRUE(Manager->ShouldShowGameplayWidgets()) << "no front end";
}

TEST_F(UIManagerRules, LosingTheWindowsFocusOpensThePauseMenuWhenTheVariableAllowsIt)
{
    ChangeDefaults<UVantrelUISettings>()->PauseMenuWidgetClass = TSoftClassPtr<UQSActivatableWidget>(UManagerTestPauseMenu::StaticClass());
    // Checked first so that an empty menu layer further down is due to the variable and not to
    // some other rule that forbids the menu.
    ASSERT_TRUE(Manager->CanShowPauseMenu());
    FSlateApplication& App = FSlateApplication::Get();
    // Starts from an active application, so that the next call is a real loss of focus.
    App.SetApplicationActive(true);

    VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss->Set("0");
    App.SetApplicationActive(false);
    // The menu's class is loaded before it is pushed, so the result shows only on a later frame.
    // The frames are also ticked where nothing may open, otherwise a late menu would go unnoticed.
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetActiveWidget(), nullptr) << "not allowed";
    App.SetApplicationActive(true);
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetActiveWidget(), nullptr) << "regaining the focus never opens it";

    VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss->Set("1");
    App.SetApplicationActive(false);
    Loop.TickFrames(2);
    EXPECT_NE(Cast<UManagerTestPauseMenu>(Menu->GetActiveWidget()), nullptr);
    // The application object is shared by the whole process, so it is left active for the tests
    // that follow.
    App.SetApplicationActive(true);
}

TEST_F(UIManagerRules, ThePauseMenuMayOpenOnlyInAGameBeingPlayedWithNoLoadingScreenBusy)
{
    ASSERT_TRUE(Manager->CanShowPauseMenu());
    const FString Map = World()->MapName;
    // The name is matched in any case and anywhere within the map's name: "UEDPIE_0_mainmenu_Day"
    // has a prefix and a suffix around it and still counts as the main menu.
    for (const char* Name : {"MainMenu", "UEDPIE_0_mainmenu_Day", "MAINMENU"})
    {
        World()->MapName = Name;
        EXPECT_FALSE(Manager->CanShowPauseMenu()) << Name;
    }
    // Every rule is undone before the next is tried. A leftover main menu name would make all the
    // later answers false whatever they test.
    World()->MapName = Map;
    World()->SetPaused(true);
    EXPECT_FALSE(Manager->CanShowPauseMenu()) << "paused";
    World()->SetPaused(false);

    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    ASSERT_NE(Visibility, nullptr);
    // Both loading screen reasons and the credits forbid the menu, while a fade alone does not, so
    // the reason matters and not just that something blocks the view.
    for (const char* Reason : {"LoadingScreen", "DelayedLoadingScreen", "Credits", "Fade"})
    {
        Visibility->PushVisibilityBlocker(FName(Reason));
        EXPECT_EQ(Manager->CanShowPauseMenu(), FString(Reason) == "Fade") << Reason;
        Visibility->PopVisibilityBlocker(FName(Reason));
    }

    // Through a requested screen: never while it is requested, up or held, again once it fades out.
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    std::vector<std::pair<ELoadingScreenState, bool>> Seen;
    // Asks the question inside the broadcast, at the very moment of each change. Asking after the
    // wait would see only the final Idle.
    Loading->LoadingScreenStateChanged.AddLambda([&](ELoadingScreenState State) { Seen.emplace_back(State, Manager->CanShowPauseMenu()); });
    Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
    ASSERT_TRUE(WaitOutLoadingScreen(Loop));
    // Compared as a whole, so the order of the states counts as well, and each must be announced
    // once. The answer turns true at PostLoad, before the screen has come to Idle.
    const std::vector<std::pair<ELoadingScreenState, bool>> Expected = {{ELoadingScreenState::Requested, false}, {ELoadingScreenState::Loading, false},
                                                                        {ELoadingScreenState::Hold, false},      {ELoadingScreenState::PostLoad, true},
                                                                        {ELoadingScreenState::Idle, true}};
    EXPECT_EQ(Seen, Expected);
}

TEST_F(UIManagerRules, APauseMenuThatFindsALoadingScreenOnceLoadedStaysAwayAndASecondPressOpensNoSecond)
{
    ChangeDefaults<UVantrelUISettings>()->PauseMenuWidgetClass = TSoftClassPtr<UQSActivatableWidget>(UManagerTestPauseMenu::StaticClass());
    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    // The menu is allowed at this moment, and the loading screen is requested before its class has
    // loaded. The rule therefore has to be asked again when the load ends, or the menu would open
    // beneath the screen.
    Frontend->ShowPauseMenu();
    Loading->RequestLoadingScreen(FLoadingScreenParams(), TDelegate<void()>());
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetNumWidgets(), 0) << "the loading screen came while the menu loaded";
    ASSERT_TRUE(WaitOutLoadingScreen(Loop));

    Frontend->ShowPauseMenu();
    // Pressed again while the first load is still under way. Both requests together must push one
    // menu, not two.
    Frontend->ShowPauseMenu();
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetNumWidgets(), 1);
    EXPECT_NE(Cast<UManagerTestPauseMenu>(Menu->GetActiveWidget()), nullptr);
    // With the menu gone a new request has to work. A pending mark that was not cleared after the
    // push would block the menu for good.
    Menu->ClearWidgets();
    Frontend->ShowPauseMenu();
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetNumWidgets(), 1) << "the next request after the push is served";
}

TEST_F(UIManagerRules, TheActivePopupOfAClassIsOneOfExactlyThatClass)
{
    // Pushes the child class. Asking for its parent must then find nothing, although the popup is
    // also an instance of that parent.
    auto* Kind = Frontend->PushWidgetClass<UManagerTestPopupKind>(TAG_UI_Layer_Modal, UManagerTestPopupKind::StaticClass());
    ASSERT_NE(Kind, nullptr);
    EXPECT_EQ(Manager->GetActivePopup(TSoftClassPtr<UQSActivatableWidget>(UManagerTestPopupKind::StaticClass())), Kind);
    EXPECT_EQ(Manager->GetActivePopup(TSoftClassPtr<UQSActivatableWidget>(UManagerTestPopup::StaticClass())), nullptr) << "a parent class";
    EXPECT_EQ(Manager->GetActivePopup(TSoftClassPtr<UQSActivatableWidget>()), nullptr);
    Kind->DeactivateWidget();
    EXPECT_EQ(Manager->GetActivePopup(TSoftClassPtr<UQSActivatableWidget>(UManagerTestPopupKind::StaticClass())), nullptr);
}

namespace
{
class UIManagerIndicators : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the engine starts, because the services are created
        // during the base SetUp() and a later double would not be used.
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Manager = World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
        Manager->OnSystemIndicatorsChanged.AddLambda([this] { ++Changes; });
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        // Removed only after the engine is down, the reverse of SetUp(), so the save system is not
        // withdrawn from under a running engine.
        FServiceDoubles::Uninstall();
    }
    UUIManagerSubsystem* Manager = nullptr;
    int32 Changes = 0;
};
} // namespace

TEST_F(UIManagerIndicators, ASaveLightsTheSavingIndicatorUntilItEndsAndLeavesLoadingAlone)
{
    auto* Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Saves, nullptr);
    // None asks for no flag at all, so it counts as active even while no indicator is lit.
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::None));
    EXPECT_FALSE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Saving));
    // The first of three changes: loading on, then saving on with SavePreparing and saving off
    // with GameSaved. Loading stays lit throughout to show that the save touches its own flag
    // only.
    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Loading, true);
    Saves->SavePreparing.Broadcast();
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Saving));
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Loading));
    Saves->GameSaved.Broadcast();
    EXPECT_FALSE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Saving));
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Loading));
    EXPECT_EQ(Changes, 3) << "every call tells once";
    // Loading is already on, yet listeners are told again. They cannot take a notification as
    // proof that a flag really changed.
    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Loading, true);
    EXPECT_EQ(Changes, 4) << "also one that changes nothing";
}
