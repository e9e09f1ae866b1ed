// The UI manager's popups (hidden together, and when a loading screen comes), the gameplay-widget rule, the pause
// menu on losing the window's focus, and the saving indicator.
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "OstraLoadingSystem.h"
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

class UManagerTestPopup : public UQSActivatableWidget
{
    QS_CLASS(UManagerTestPopup, UQSActivatableWidget)
public:
    UManagerTestPopup() { bRegisterAsPopup = true; }
    int32 Deactivations = 0;

protected:
    void NativeOnDeactivated() override
    {
        ++Deactivations;
        UQSActivatableWidget::NativeOnDeactivated();
    }
};
class UManagerTestPauseMenu : public UQSActivatableWidget
{
    QS_CLASS(UManagerTestPauseMenu, UQSActivatableWidget)
};
QS_IMPLEMENT_CLASS(UManagerTestPopup, "VantrelUITests")
QS_IMPLEMENT_CLASS(UManagerTestPauseMenu, "VantrelUITests")

namespace
{
class UIManagerRules : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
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
        Frontend->RegisterLayer(TAG_UI_Layer_Modal, Modal);
        Frontend->RegisterLayer(TAG_UI_Layer_Menu, Menu);
        Frontend->AddToViewport(1000);
        Manager->ActiveFrontendWidget = Frontend;
    }
    void TearDown() override
    {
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
    Manager->SetShowPopupWidgets(false);
    EXPECT_EQ(Popup->Deactivations, 1);
    EXPECT_TRUE(Manager->GetActivePopups().empty());
    Manager->SetShowPopupWidgets(true);

    UOstraLoadingSystem* Loading = GameInstance()->GetSubsystem<UOstraLoadingSystem>();
    ASSERT_NE(Loading, nullptr);
    const std::pair<ELoadingScreenState, bool> Cases[] = {{ELoadingScreenState::Idle, false},    {ELoadingScreenState::PostLoad, false},
                                                          {ELoadingScreenState::Requested, true}, {ELoadingScreenState::Loading, true},
                                                          {ELoadingScreenState::Hold, true}};
    for (const auto& [State, bDeactivates] : Cases)
    {
        SCOPED_TRACE(StaticEnum<ELoadingScreenState>()->GetNameStringByValue(int64(State)));
        Modal->ClearWidgets();
        UManagerTestPopup* Shown = ShowPopup();
        ASSERT_NE(Shown, nullptr);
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
    const FCase Cases[] = {{true, true, false, true}, {true, false, false, false}, {true, false, true, true},
                           {false, true, false, false}, {false, true, true, true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.bSwitch << Case.bFrontendVisible << Case.bKeep);
        Manager->SetShowGameplayWidgets(Case.bSwitch);
        Frontend->SetFrontendVisible(Case.bFrontendVisible);
        VantrelUIConsoleVariables::KeepGameplayWidgetsWhenHidingUi->Set(Case.bKeep ? "1" : "0");
        EXPECT_EQ(Manager->ShouldShowGameplayWidgets(), Case.bShown);
    }
    Manager->ActiveFrontendWidget = nullptr;
    Manager->SetShowGameplayWidgets(true);
    VantrelUIConsoleVariables::KeepGameplayWidgetsWhenHidingUi->Set("0");
    EXPECT_TRUE(Manager->ShouldShowGameplayWidgets()) << "no front end";
}

TEST_F(UIManagerRules, LosingTheWindowsFocusOpensThePauseMenuWhenTheVariableAllowsIt)
{
    ChangeDefaults<UVantrelUISettings>()->PauseMenuWidgetClass = TSoftClassPtr<UQSActivatableWidget>(UManagerTestPauseMenu::StaticClass());
    ASSERT_TRUE(Manager->CanShowPauseMenu());
    FSlateApplication& App = FSlateApplication::Get();
    App.SetApplicationActive(true);

    VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss->Set("0");
    App.SetApplicationActive(false);
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetActiveWidget(), nullptr) << "not allowed";
    App.SetApplicationActive(true);
    Loop.TickFrames(2);
    EXPECT_EQ(Menu->GetActiveWidget(), nullptr) << "regaining the focus never opens it";

    VantrelUIConsoleVariables::AllowPauseMenuOnFocusLoss->Set("1");
    App.SetApplicationActive(false);
    Loop.TickFrames(2);
    EXPECT_NE(Cast<UManagerTestPauseMenu>(Menu->GetActiveWidget()), nullptr);
    App.SetApplicationActive(true);
}

namespace
{
class UIManagerIndicators : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Manager = World()->GetFirstPlayerController()->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>();
        Manager->OnSystemIndicatorsChanged.AddLambda([this] { ++Changes; });
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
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
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::None));
    EXPECT_FALSE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Saving));
    Manager->SetSystemIndicatorActive(ESystemIndicatorFlag::Loading, true);
    Saves->SavePreparing.Broadcast();
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Saving));
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Loading));
    Saves->GameSaved.Broadcast();
    EXPECT_FALSE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Saving));
    EXPECT_TRUE(Manager->IsSystemIndicatorActive(ESystemIndicatorFlag::Loading));
    EXPECT_EQ(Changes, 3) << "every call tells once";
}
