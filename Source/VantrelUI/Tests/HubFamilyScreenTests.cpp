// The hub's sibling screens and the active-abilities service: the dashboard's tabs from its table, the Nexus menu's
// navigation rules, input delay and closing key, and the locked slot-assignment functions.
#include "EngineTestFixture.h"
#include "InputBlockProcessor.h"
#include "NavigationConfigSubsystem.h"
#include "OstraInputModule.h"
#include "UISystem/ActiveAbilitiesUISubsystem.h"
#include "UISystem/VantrelHUBSettings.h"
#include "UISystem/Widgets/DashboardWidgetBase.h"
#include "UISystem/Widgets/NexusWidgetBase.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/NavigationConfig.h"
#include "UI/SlateApplication.h"
#include "UI/UserWidget.h"
#include "LoadingScreenWaiter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Plays an ability widget that listens to the service.
class UAbilitiesTestListener : public UObject
{
    QS_CLASS(UAbilitiesTestListener, UObject)
public:
    // Counts the broadcasts, so the test can tell how often the service spoke up even when its
    // list of locks stayed the same.
    void FunctionalitiesChanged() { ++Changes; }
    int32 Changes = 0;
};
QS_IMPLEMENT_CLASS(UAbilitiesTestListener, "VantrelUITests")

namespace
{
class HubFamilyScreenTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Controller = World()->GetFirstPlayerController();
    }
    APlayerController* Controller = nullptr;
};

TEST_F(HubFamilyScreenTest, ADashboardCopiesItsTableRowsInOrderAndATableOfOtherRowsGivesNoTabs)
{
    auto* Table = NewObject<UDataTable>(World());
    Table->SetRowStruct(FDashboardRow::StaticStruct());
    // The names are not in alphabetical order, so the comparison below would notice tabs that were
    // sorted rather than taken in table order.
    for (const char* Name : {"Skills", "Traits", "Powers"})
    {
        FDashboardRow Row;
        Row.DisplayName = FText::FromString(Name);
        // Any widget: a dashboard's tab need not be a settings tab.
        Row.WidgetClass = UUserWidget::StaticClass();
        Table->AddRow(FName(Name), Row);
    }
    // The table has to be set before Initialize, which is where the tabs are copied. That is why
    // the widget is made with NewObject here: CreateWidget would hand it back already initialised.
    const auto MakeDashboard = [this](UDataTable* Setup) {
        auto* Dashboard = NewObject<UDashboardWidgetBase>(Controller);
        Dashboard->SetOwningPlayer(Controller);
        Dashboard->DashboardSetup = Setup;
        Dashboard->Initialize();
        return Dashboard;
    };
    auto* Dashboard = MakeDashboard(Table);
    std::vector<FString> Names;
    for (const FDashboardRow& Tab : Dashboard->Tabs)
    {
        Names.push_back(Tab.DisplayName.ToString());
        EXPECT_EQ(Tab.WidgetClass.Get(), UUserWidget::StaticClass()) << Names.back();
    }
    EXPECT_THAT(Names, testing::ElementsAre("Skills", "Traits", "Powers"));

    auto* Other = NewObject<UDataTable>(World());
    Other->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    Other->AddRow(FName("Back"), FCommonInputActionDataBase());
    // The capture has to exist before the dashboard is made, because the message is written during
    // its initialisation.
    FLogCapture Log;
    EXPECT_TRUE(MakeDashboard(Other)->Tabs.empty());
    EXPECT_TRUE(Log.Contains("not FDashboardRow"));
}

TEST_F(HubFamilyScreenTest, TheNexusHoldsInputBackWhenShownPushesItsRulesWhileActiveAndClosesByTheLaunchRow)
{
    auto* Actions = NewObject<UDataTable>(World());
    Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    FCommonInputActionDataBase Hub;
    Hub.KeyboardInputTypeInfo.Key = EKeys::Tab;
    Actions->AddRow(FName("Hub"), Hub);
    // The launch row is set in the class defaults before a Nexus is created. Its key, Tab, is the
    // one pressed below to close the menu.
    ChangeDefaults<UVantrelHUBSettings>()->HUBLaunchHandle = FDataTableRowHandle{Actions, FName("Hub")};
    auto* Navigation = GameInstance()->GetSubsystem<UNavigationConfigSubsystem>();
    ASSERT_NE(Navigation, nullptr);
    FInputBlockProcessor* Block = FOstraInputModule::Get() ? FOstraInputModule::Get()->GetInputBlockProcessor() : nullptr;
    ASSERT_NE(Block, nullptr);

    // Runs the same life cycle without and with custom navigation. The rules exist in both rounds,
    // but only the second may push them.
    for (const bool bCustom : {false, true})
    {
        SCOPED_TRACE(bCustom);
        // The stack may already hold entries from elsewhere, so the checks compare with this size
        // and not with zero.
        const size_t Pushed = Navigation->GetStack().size();
        auto* Nexus = CreateWidget<UNexusWidgetBase>(Controller);
        Nexus->bUseCustomNav = bCustom;
        const std::shared_ptr<FNavigationConfig>& Rules = Nexus->GetNavigationConfig();
        ASSERT_NE(Rules, nullptr);
        // The check on the combined value fails if even one of the three kinds of navigation is
        // left on.
        EXPECT_FALSE(Rules->bTabNavigation || Rules->bKeyNavigation || Rules->bAnalogNavigation);
        EXPECT_FLOAT_EQ(Rules->AnalogNavigationHorizontalThreshold, 1.0f);
        EXPECT_FLOAT_EQ(Rules->AnalogNavigationVerticalThreshold, 1.0f);

        // The delay is measured as a difference, so block time still left from before does not
        // upset the check.
        const float Before = Block->BlockTimeRemaining;
        Nexus->AddToViewport(0);
        EXPECT_NEAR(Block->BlockTimeRemaining - Before, UNexusWidgetBase::ConstructInputDelaySeconds, 1e-5);
        Nexus->ActivateWidget();
        ASSERT_EQ(Navigation->GetStack().size(), Pushed + (bCustom ? 1 : 0));
        if (bCustom)
        {
            // Compares the shared pointer itself: the entry on top must hold this widget's own
            // rules object, not an equal copy.
            EXPECT_EQ(Navigation->GetActiveEntry()->Config, Rules);
            EXPECT_EQ(Navigation->GetActiveEntry()->Priority, ENavigationConfigPriority::Nexus);
        }
        // Thirty frames let the input delay run out. A press sent while it lasts would be held
        // back and could not close the menu.
        for (int32 Frame = 0; Frame < 30; ++Frame)
        {
            Loop.Tick();
        }
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(EKeys::Tab, App.GetModifierKeys(), 0, false));
        App.ProcessKeyUpEvent(FKeyEvent(EKeys::Tab, App.GetModifierKeys(), 0));
        EXPECT_FALSE(Nexus->IsActivated()) << "the launch row closes it";
        EXPECT_EQ(Navigation->GetStack().size(), Pushed) << "its rules go with it";
        // Takes the closed menu off the screen, so the second round begins without it.
        Nexus->RemoveFromParent();
    }
}

TEST_F(HubFamilyScreenTest, AFunctionLockedTwiceIsUnlockedByOneEnableAndEveryCallIsTold)
{
    auto* Abilities = World()->GetSubsystem<UActiveAbilitiesUISubsystem>();
    ASSERT_NE(Abilities, nullptr) << "made with every game world";
    auto* Listener = NewObject<UAbilitiesTestListener>(World());
    Abilities->OnFunctionalitiesChanged.Add(TScriptDelegate<void()>::Create(Listener, "FunctionalitiesChanged", &UAbilitiesTestListener::FunctionalitiesChanged));
    using enum EActiveAbilitiesFunctionalityType;
    // Visits the values from 0 up to and including QuickSlotAssignmentBinding. An enumerator
    // placed after it would not be covered until the bound is moved.
    for (int32 Value = 0; Value <= int32(QuickSlotAssignmentBinding); ++Value)
    {
        EXPECT_TRUE(Abilities->IsFunctionalityEnabled(EActiveAbilitiesFunctionalityType(Value)));
    }
    // Locking the same function twice must leave a single entry, so locks are not counted and one
    // enable is enough to lift them.
    Abilities->SetFunctionalityEnabled(QuickSlotAssignmentBinding, false);
    Abilities->SetFunctionalityEnabled(QuickSlotAssignmentBinding, false);
    Abilities->SetFunctionalityEnabled(RadialSlotAssignmentClearing, false);
    // The locked functions are expected in the order in which they were first locked.
    EXPECT_THAT(Abilities->GetLockedFunctionalities(), testing::ElementsAre(QuickSlotAssignmentBinding, RadialSlotAssignmentClearing));
    EXPECT_FALSE(Abilities->IsFunctionalityEnabled(QuickSlotAssignmentBinding));
    EXPECT_TRUE(Abilities->IsFunctionalityEnabled(QuickSlotAssignmentCanceling));
    Abilities->SetFunctionalityEnabled(QuickSlotAssignmentBinding, true);
    // This function was never locked, so the list stays as it is, yet the listener must still hear
    // of the call.
    Abilities->SetFunctionalityEnabled(RadialSlotAssignmentActivation, true);
    EXPECT_THAT(Abilities->GetLockedFunctionalities(), testing::ElementsAre(RadialSlotAssignmentClearing));
    // Three calls that lock and two that enable make five, although the second lock and the last
    // enable changed nothing.
    EXPECT_EQ(Listener->Changes, 5) << "told also when nothing changed";
}
} // namespace
