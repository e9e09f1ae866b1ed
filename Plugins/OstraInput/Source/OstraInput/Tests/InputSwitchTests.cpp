// Device switching: the other device's incidental input is swallowed, a deliberate press switches.
#include "InputMappingTestFixture.h"
#include "InputSwitchProcessor.h"
#include "InputSwitchSubsystem.h"
#include "Core/ConsoleManager.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/CommonInputSubsystem.h"
#include "Input/SlateApplicationBase.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonUIActionRouterBase.h"
#include "UI/CommonUI/CommonUserWidget.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

// A menu screen: it takes the player's input for the menus while it is active.
class UInputSwitchMenuScreen : public UCommonActivatableWidget
{
    QS_CLASS(UInputSwitchMenuScreen, UCommonActivatableWidget)
public:
    // The Menu mode asked for here is what the action router reports while the screen is active,
    // and the paused-menu test relies on it.
    std::optional<FUIInputConfig> GetDesiredInputConfig() const override { return FUIInputConfig(ECommonInputMode::Menu, EMouseCaptureMode::NoCapture); }
};
QS_IMPLEMENT_CLASS(UInputSwitchMenuScreen, "OstraInputTests")

namespace
{
class InputSwitchTest : public FInputMappingTest
{
protected:
    FInputSwitchProcessor& Switch() const
    {
        FInputSwitchProcessor* Found = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UInputSwitchSubsystem>()->GetProcessor();
        QS_CHECK(Found);
        return *Found;
    }
    // These helpers call the handlers directly, so the result is the switch's own verdict: true
    // means the event was swallowed, false that it passes on.
    bool Analog(const FKey& Key, float Value) { return Switch().HandleAnalogInputEvent(FAnalogInputEvent(Key, {}, 0, false, 0, 0, Value)); }
    bool KeyDown(const FKey& Key) { return Switch().HandleKeyDownEvent(FKeyEvent(Key, {})); }
    // The two positions differ, which makes this a real movement; Click keeps them equal.
    bool MouseMove() { return Switch().HandleMouseMoveEvent(FPointerEvent(FVector2D(5, 5), FVector2D(0, 0), FKey(), 0.0f, {})); }
    bool Click() { return Switch().HandleMouseButtonDownEvent(FPointerEvent(FVector2D(5, 5), FVector2D(5, 5), EKeys::LeftMouseButton, 0.0f, {})); }
    // A menu screen on the viewport, taking the input for the menus.
    UInputSwitchMenuScreen* OpenMenu()
    {
        APlayerController* Controller = GameInstance()->GetFirstGamePlayer()->PlayerController;
        auto* Root = CreateWidget<UCommonUserWidget>(Controller);
        Root->WidgetTree = NewObject<UWidgetTree>(Root);
        auto* Stack = NewObject<UCommonActivatableWidgetStack>(Root->WidgetTree, nullptr, FName("MenuLayer"));
        // The stack becomes the root of the tree before the widget goes on the viewport, since the
        // visible widget is built from that tree. The screen is added last, into a stack that is
        // already shown.
        Root->WidgetTree->RootWidget = Stack;
        Root->AddToViewport(10);
        return Stack->AddWidget<UInputSwitchMenuScreen>(UInputSwitchMenuScreen::StaticClass());
    }
    UCommonUIActionRouterBase* Router() const { return GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonUIActionRouterBase>(); }
};
} // namespace

TEST_F(InputSwitchTest, OnlyADeliberatePressSwitchesTheDevice)
{
    // The steps below share one processor and build on each other: each expectation depends on the
    // device that the step before left current.
    ASSERT_TRUE(FSlateApplicationBase::Get().IsInputPreProcessorRegistered(&Switch()));
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::KeyboardMouse);
    EXPECT_TRUE(Analog(EKeys::Gamepad_LeftX, 0.9f)) << "stick movement in play is swallowed";
    EXPECT_TRUE(Analog(EKeys::Gamepad_LeftTriggerAxis, 0.74f)) << "a light trigger is swallowed";
    EXPECT_TRUE(KeyDown(EKeys::Gamepad_LeftStick_Up)) << "a button made from an axis does not switch in play";
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::KeyboardMouse);
    // The trigger threshold is inclusive: 0.74 was swallowed above, while 0.75 switches to the
    // gamepad, and the event that switches is itself let through.
    EXPECT_FALSE(Analog(EKeys::Gamepad_RightTriggerAxis, 0.75f));
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::Gamepad) << "a full trigger switches and passes";

    EXPECT_TRUE(MouseMove()) << "a mouse move on the gamepad in play is swallowed";
    EXPECT_TRUE(Switch().HandleMouseWheelOrGestureEvent(FPointerEvent(FVector2D(5, 5), FVector2D(5, 5), FKey(), 1.0f, {})));
    EXPECT_FALSE(Click()) << "a click switches and is never swallowed";
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::KeyboardMouse);
    EXPECT_FALSE(KeyDown(EKeys::Gamepad_FaceButton_Bottom)) << "a face button switches and passes";
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::Gamepad);
    // The same stick event was swallowed at the start of the test. Only the current device has
    // changed since.
    EXPECT_FALSE(Analog(EKeys::Gamepad_LeftX, 0.9f)) << "the current device's stick passes";
    EXPECT_TRUE(Switch().HandleMotionDetectedEvent(FMotionEvent())) << "motion is always swallowed";
    EXPECT_FALSE(KeyDown(EKeys::A));
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::KeyboardMouse);
}

TEST_F(InputSwitchTest, TurnedOffEverythingPassesAndNothingSwitches)
{
    IConsoleVariable* Variable = FConsoleManager::Get().FindVariable("ov.Input.UseInputSwitcher");
    ASSERT_NE(Variable, nullptr);
    // The console variable is shared by the whole process. From here to the reset the checks do
    // not abort the test, so a failure cannot leave the switch turned off for later tests.
    Variable->Set("0", EConsoleSetBy::Console);
    // The stick, the face button and the motion event are each swallowed or cause a switch while
    // the variable is on.
    EXPECT_FALSE(Analog(EKeys::Gamepad_LeftX, 0.9f));
    EXPECT_FALSE(KeyDown(EKeys::Gamepad_FaceButton_Bottom));
    EXPECT_FALSE(Switch().HandleMotionDetectedEvent(FMotionEvent()));
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::KeyboardMouse);
    Variable->ResetToDefault();
}

TEST_F(InputSwitchTest, OnlyAPausedMenuLetsAMouseMoveOrAStickButtonSwitch)
{
    // The gamepad has to be current first, or a mouse move would be the current device's own input
    // and prove nothing.
    ASSERT_FALSE(KeyDown(EKeys::Gamepad_FaceButton_Bottom));
    ASSERT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::Gamepad);
    ASSERT_NE(OpenMenu(), nullptr);
    // Makes sure the menu really holds the input, so that the running world is the only reason for
    // the false answer below.
    ASSERT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::Menu);
    EXPECT_FALSE(Switch().IsInPausedMenu()) << "a menu over a running world";
    EXPECT_TRUE(MouseMove());
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::Gamepad);

    // Pausing is the only change here, so the different answers that follow come from it alone.
    World()->SetPaused(true);
    EXPECT_TRUE(Switch().IsInPausedMenu());
    EXPECT_FALSE(MouseMove()) << "in a paused menu the mouse switches and passes";
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::KeyboardMouse);
    EXPECT_FALSE(KeyDown(EKeys::Gamepad_LeftStick_Down)) << "and so does a button made from a stick";
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::Gamepad);
    // 0.5 lies below the 0.75 needed to switch, but that limit applies to the other device only,
    // and the gamepad is current by now.
    EXPECT_FALSE(Analog(EKeys::Gamepad_LeftTriggerAxis, 0.5f)) << "the current device's trigger passes";

    // A click simulated by the gamepad is the gamepad's own: it neither switches nor is swallowed.
    GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonInputSubsystem>()->SetIsGamepadSimulatedClick(true);
    EXPECT_FALSE(Click());
    EXPECT_FALSE(MouseMove());
    EXPECT_EQ(Switch().GetCurrentDevice(), EOstraInputDeviceType::Gamepad);
    // Cleared before the last check, because a mouse move passes as the gamepad's own for as long
    // as this flag is set.
    GameInstance()->GetFirstGamePlayer()->GetSubsystem<UCommonInputSubsystem>()->SetIsGamepadSimulatedClick(false);

    World()->SetPaused(false);
    EXPECT_FALSE(Switch().IsInPausedMenu());
    // The gamepad is still current and the menu still open, so ending the pause is enough to have
    // the move swallowed.
    EXPECT_TRUE(MouseMove()) << "unpaused, the mouse is swallowed again";
}
