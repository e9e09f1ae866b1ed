/*
 * Checks that a short press of the pause key on a pausable screen asks the front end for the pause
 * menu and that a long press does not. The fixture builds a one-row action table on the P key,
 * hands the UI manager a front end that counts requests, and takes over platform time. A test then
 * pushes a screen into a widget stack and sends key events through the Slate application, so the
 * binding is reached by input routing and not by a direct call.
 */
#include "EngineTestFixture.h"
#include "LoadingScreenWaiter.h"
#include "PresentationDoubles.h"
#include "UISystem/UIManagerSubsystem.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/PausableActivatableWidget.h"
#include "Core/PlatformTime.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetTree.h"

namespace
{
class PausableScreen : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Actions = NewObject<UDataTable>(World());
        Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        FCommonInputActionDataBase Row;
        Row.DisplayName = FText::FromString("Pause");
        Row.KeyboardInputTypeInfo.Key = EKeys::P;
        Actions->AddRow(FName("Pause"), Row);
        Controller = World()->GetFirstPlayerController();
        Frontend = NewObject<UTestFrontend>(World());
        Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = Frontend;
        // From here the clock moves when HoldPause advances it, so a press lasts exactly the
        // seconds a test names.
        FPlatformTime::SetOverride(100.0);
    }
    void TearDown() override
    {
        FPlatformTime::ClearOverride();
        FEngineTest::TearDown();
    }
    // Builds a root widget with a stack as its tree and adds the screen to that stack. The row
    // handle goes into the settings first, so that the screen finds it when it binds; a name
    // without a row in the table is allowed and tests the unbound case.
    UPausableActivatableWidget* PushScreen(FName PauseRow)
    {
        ChangeDefaults<UVantrelUISettings>()->PauseActionHandle = FDataTableRowHandle{Actions, PauseRow};
        Root = CreateWidget<UCommonUserWidget>(Controller);
        Root->WidgetTree = NewObject<UWidgetTree>(Root);
        auto* Stack = NewObject<UCommonActivatableWidgetStack>(Root->WidgetTree, nullptr, FName("Layer"));
        Root->WidgetTree->RootWidget = Stack;
        Root->AddToViewport(0);
        return Stack->AddWidget<UPausableActivatableWidget>(UPausableActivatableWidget::StaticClass(), [](UPausableActivatableWidget&) {});
    }
    // No frame is ticked between the two events, so the length of the press has to come from
    // platform time and not from summed frame times.
    void HoldPause(double Seconds)
    {
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(EKeys::P, App.GetModifierKeys(), 0, false));
        FPlatformTime::AdvanceOverride(Seconds);
        App.ProcessKeyUpEvent(FKeyEvent(EKeys::P, App.GetModifierKeys(), 0));
    }

    UDataTable* Actions = nullptr;
    APlayerController* Controller = nullptr;
    UCommonUserWidget* Root = nullptr;
    UTestFrontend* Frontend = nullptr;
};
} // namespace

TEST_F(PausableScreen, OnlyATapOfThePauseKeyAsksForThePauseMenuWhateverTheTimeDilation)
{
    UPausableActivatableWidget* Screen = PushScreen("Pause");
    ASSERT_TRUE(Screen->IsBoundToPauseAction());
    // A dilation of 0 stops world time. Were the press measured in world time, the 0.46 s hold
    // would last 0 s and count as a tap.
    for (float Dilation : {1.0f, 0.0f})
    {
        SCOPED_TRACE(Dilation);
        World()->GetWorldSettings()->TimeDilation = Dilation;
        // The count runs on from one dilation to the next, 0 to 1 and then 1 to 2, so it is
        // compared with its value at the start of the pass.
        const int32 Before = Frontend->PauseMenuRequests;
        // 0.44 s and 0.46 s stand on either side of the limit between tap and hold; a limit moved
        // out of that gap fails one of the two checks.
        HoldPause(0.44);
        EXPECT_EQ(Frontend->PauseMenuRequests, Before + 1);
        HoldPause(0.46);
        EXPECT_EQ(Frontend->PauseMenuRequests, Before + 1) << "a hold opens nothing";
    }
}

TEST_F(PausableScreen, APauseRowNamingNoRowBindsNothing)
{
    UPausableActivatableWidget* Screen = PushScreen("NoSuchRow");
    EXPECT_FALSE(Screen->IsBoundToPauseAction());
    HoldPause(0.1);
    EXPECT_EQ(Frontend->PauseMenuRequests, 0);
}

TEST_F(PausableScreen, ThePauseTapLeavesTheKeyToALowerBinding)
{
    PushScreen("Pause");
    int32 LowerReleases = 0;
    // This binding belongs to the root widget below the pushed screen and listens for the release
    // of the same key, so one press has to raise both counters.
    FBindUIActionArgs Lower(FDataTableRowHandle{Actions, FName("Pause")}, TDelegate<void()>::CreateLambda([&LowerReleases] { ++LowerReleases; }));
    Lower.KeyEvent = EInputEvent::IE_Released;
    Lower.bIsPersistent = true;
    ASSERT_TRUE(Root->RegisterUIActionBinding(Lower).IsValid());
    HoldPause(0.1);
    EXPECT_EQ(Frontend->PauseMenuRequests, 1);
    EXPECT_EQ(LowerReleases, 1) << "the pause binding does not consume its key";
}
