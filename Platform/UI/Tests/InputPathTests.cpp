// The UI application's input path: its pre-processors, the focused widget and the widget under the pointer, focus
// navigation and navigation configs, buttons driven by keys, the pointer and their triggering action, the wheel, the
// frame's flush and active timers, and the application's activation.
#include "UIInputTestFixture.h"
#include "AllocationCounter.h"
#include "Input/InputModifiers.h"
#include "Core/PlatformTime.h"
#include "Framework/InputComponent.h"
#include "Framework/WorldSettings.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/HorizontalBox.h"
#include "UI/ScrollBox.h"
#include "UI/SlateWidget.h"
#include "UI/Spacer.h"
#include "UI/VerticalBox.h"
#include "Input/ScriptedInput.h"
#include "Object/ClassRegistration.h"

#include <cstring>

#include <gmock/gmock.h>

// A widget whose class answers K, and a subclass that adds J to what it inherits.
class UKeyBoundWidget : public UUserWidget
{
    QS_CLASS(UKeyBoundWidget, UUserWidget)
public:
    // The widget's own name leads the entry, so the journal tells which instance answered: one
    // renamed "Bound" leaves "Bound.K".
    void OnK() { UIJournal().push_back(GetName() + ".K"); }
};
// The key is bound while the class is registered, not by an instance. A widget answers K only once
// its input component stands on the player's stack.
QS_IMPLEMENT_CLASS(UKeyBoundWidget, "PlatformUITests",
                   [](auto& C) { QS_BIND_INPUT_KEY(C, FInputChord(EKeys::K), EInputEvent::IE_Pressed, &UKeyBoundWidget::OnK); })

class UKeyBoundChildWidget : public UKeyBoundWidget
{
    QS_CLASS(UKeyBoundChildWidget, UKeyBoundWidget)
public:
    void OnJReleased() { UIJournal().push_back(GetName() + ".J up"); }
};
// Only J's release is added here. K comes from the superclass, so a component made for this class
// carries two bindings.
QS_IMPLEMENT_CLASS(UKeyBoundChildWidget, "PlatformUITests", [](auto& C) {
    QS_BIND_INPUT_KEY(C, FInputChord(EKeys::J), EInputEvent::IE_Released, &UKeyBoundChildWidget::OnJReleased);
})

// Takes the pointer's moves over it, handled while bTakesMoves.
class UMoveTakingWidget : public UUserWidget
{
    QS_CLASS(UMoveTakingWidget, UUserWidget)
public:
    FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override
    {
        // The position is noted before the reply is chosen, so Moves also counts the moves that
        // the widget lets pass.
        Moves.push_back(InGeometry.AbsoluteToLocal(InMouseEvent.GetScreenSpacePosition()));
        return bTakesMoves ? FReply::Handled() : FReply::Unhandled();
    }
    std::vector<FVector2D> Moves;
    bool bTakesMoves = true;
};
QS_IMPLEMENT_CLASS(UMoveTakingWidget, "PlatformUITests")

namespace
{
struct FNamedProcessor : IInputProcessor
{
    // Keeps the pointer and not a copy of the text, so the text must outlive the processor. The
    // tests pass string literals.
    explicit FNamedProcessor(const char* InName) : Name(InName) {}
    const char* GetDebugName() const override { return Name; }
    const char* Name;
};

// A navigation config that tells when the application takes it and lets it go.
struct FJournalNavigationConfig : FNavigationConfig
{
    void OnRegister() override { UIJournal().push_back("Config.Registered"); }
    void OnUnregister() override { UIJournal().push_back("Config.Unregistered"); }
};

// Holder and Buttons are filled by AddButtonRow alone. A test that does not call it finds them
// null and empty.
class InputPathTest : public FUIInputTest
{
protected:
    // Three buttons side by side in a row on the viewport, laid out by a frame.
    void AddButtonRow()
    {
        Holder = CreateWidget<UCommonUserWidget>(PC());
        Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
        auto* Row = Holder->WidgetTree->ConstructWidget<UHorizontalBox>();
        Holder->WidgetTree->RootWidget = Row;
        for (const char* Name : {"Left", "Middle", "Right"})
        {
            auto* Button = CreateWidget<UInputTestButton>(PC());
            // The journal entries begin with this name, as in "Left.Clicked".
            Button->Rename(Name);
            Row->AddChildToHorizontalBox(Button);
            // The index follows the order in the row: 0 is Left, 1 is Middle and 2 is Right.
            Buttons.push_back(Button);
        }
        Holder->AddToViewport(0);
        // The frame lays the row out and so gives the buttons the geometry that Centre reads. The
        // journal is cleared after it, so that a test sees only what its own input causes.
        Frame();
        UIJournal().clear();
    }
    static FVector2D Centre(const UWidget& Widget)
    {
        // Position is absolute, so the size added to it must be the absolute one too. A widget at
        // (100, 0) with an absolute size of (80, 40) has its centre at (140, 20).
        const FGeometry Geometry = Widget.GetCachedGeometry();
        return Geometry.Position + Geometry.GetAbsoluteSize() * 0.5;
    }

    UCommonUserWidget* Holder = nullptr;
    std::vector<UInputTestButton*> Buttons;
};
} // namespace

// The type decides before the priority does, so Editor at -3 stands ahead of PreGame at 10. Within
// a type the higher priority comes first, and equal ones keep the order they were registered in,
// as GameHigh and GameHigh2 do at 5.
TEST_F(InputPathTest, PreProcessorsStandByTypeThenPriorityAndAreHeldOnce)
{
    FSlateApplicationBase& Base = App();
    ASSERT_EQ(Base.GetNumInputPreProcessors(), 0);
    auto GameLow = std::make_shared<FNamedProcessor>("GameLow");
    // Registered without a key, it is listed further down as Game with priority 0.
    EXPECT_TRUE(Base.RegisterInputPreProcessor(GameLow));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("GameHigh"), {EInputPreProcessorType::Game, 5}));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("Editor"), {EInputPreProcessorType::Editor, -3}));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("Block"), {EInputPreProcessorType::PreGame, 10}));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("GameHigh2"), {EInputPreProcessorType::Game, 5}));
    FLogCapture Log;
    // The refused call does not move the processor either: the list below still has GameLow under
    // Game 0 and not under Editor 100.
    EXPECT_FALSE(Base.RegisterInputPreProcessor(GameLow, {EInputPreProcessorType::Editor, 100}));
    EXPECT_TRUE(Log.Contains("GameLow is registered already"));
    EXPECT_FALSE(Base.RegisterInputPreProcessor(nullptr));
    EXPECT_EQ(Base.GetNumInputPreProcessors(), 5);
    EXPECT_EQ(Base.DescribeInputPreProcessors(),
              (std::vector<FString>{"Editor Editor -3", "Block PreGame 10", "GameHigh Game 5", "GameHigh2 Game 5", "GameLow Game 0"}));
    EXPECT_TRUE(Base.UnregisterInputPreProcessor(GameLow));
    // The answer tells whether something was removed, so a second call for the same processor
    // gives false.
    EXPECT_FALSE(Base.UnregisterInputPreProcessor(GameLow));
}

TEST_F(InputPathTest, TheFocusedWidgetGetsKeysFirstAndTheyBubbleThroughTheWidgetsAroundIt)
{
    auto* Outer = CreateWidget<UKeyJournalWidget>(PC());
    Outer->Rename("Outer");
    Outer->WidgetTree = NewObject<UWidgetTree>(Outer);
    auto* Inner = CreateWidget<UKeyJournalWidget>(PC());
    Inner->Rename("Inner");
    // Inner is the root of Outer's tree, so Outer is the next widget a key bubbles to after Inner.
    Outer->WidgetTree->RootWidget = Inner;
    Outer->AddToViewport(0);
    Frame();

    Inner->SetKeyboardFocus();
    EXPECT_EQ(TakeJournal(), "Outer.FocusPath+ Inner.FocusPath+") << "the outermost joins the focus path first";
    EXPECT_TRUE(Outer->HasFocusedDescendants());
    KeyDown(EKeys::K);
    EXPECT_EQ(TakeJournal(), "Inner.KeyDown(K) Outer.KeyDown(K)");
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::K)) << "unhandled by the UI, the game has it";
    // Inner still sees the key first and leaves it unhandled. Handling in Outer stops the key
    // after Outer, not before Inner.
    Outer->bHandlesKeys = true;
    KeyDown(EKeys::L);
    EXPECT_EQ(TakeJournal(), "Inner.KeyDown(L) Outer.KeyDown(L)");
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::L)) << "handled by a widget, the key goes no further";
    // Outer was on the focus path already, so it neither leaves nor joins. Only Inner drops out.
    Outer->SetKeyboardFocus();
    EXPECT_EQ(TakeJournal(), "Inner.FocusPath-");
    UWidget::ClearKeyboardFocus();
    EXPECT_EQ(TakeJournal(), "Outer.FocusPath-");
}

TEST_F(InputPathTest, ThePointerHoversPressesAndClicksTheButtonUnderIt)
{
    AddButtonRow();
    UInputTestButton* Middle = Buttons[1];
    MouseMove(Centre(*Middle));
    EXPECT_EQ(TakeJournal(), "Middle.Hovered");
    EXPECT_EQ(App().FindWidgetUnderPosition(Centre(*Middle)), Middle);
    EXPECT_TRUE(MouseDown(Centre(*Middle)));
    EXPECT_TRUE(MouseUp(Centre(*Middle)));
    EXPECT_EQ(TakeJournal(), "Middle.Pressed Middle.Released Middle.Clicked");
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::LeftMouseButton)) << "the button took the click";
    // No frame has run since the first click, so no time has passed and this press counts as the
    // second of a double click.
    MouseDown(Centre(*Middle));
    EXPECT_EQ(TakeJournal(), "Middle.DoubleClicked") << "a second press within half a second";

    // Forty frames of 1/60 s are about 0.67 s, more than the half second within which a press
    // would count as a double click again.
    for (int32 Frames = 0; Frames < 40; ++Frames)
    {
        Frame();
    }
    // Ends the press of the double click. It adds nothing to the journal, which is why the text
    // expected below starts with the next press.
    MouseUp(Centre(*Middle));
    MouseDown(Centre(*Middle));
    // The pointer leaves Middle while the button is held. Middle is released at that moment, so
    // the mouse up over Right clicks neither of them.
    MouseMove(Centre(*Buttons[2]));
    MouseUp(Centre(*Buttons[2]));
    EXPECT_EQ(TakeJournal(), "Middle.Pressed Middle.Released Middle.Unhovered Right.Hovered") << "leaving releases without a click";
    // A point far outside the row, where no widget lies under the pointer.
    MouseMove({2000.0, 2000.0});
    EXPECT_EQ(TakeJournal(), "Right.Unhovered");
    EXPECT_EQ(App().FindWidgetUnderPosition({2000.0, 2000.0}), nullptr);
    MouseDown({2000.0, 2000.0});
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::LeftMouseButton)) << "a click on nothing reaches the game";
}

TEST_F(InputPathTest, AcceptOnTheFocusedButtonClicksOnTheReleaseAndTheGamepadsIsASimulatedClick)
{
    AddButtonRow();
    UInputTestButton* Left = Buttons[0];
    bool bSimulated = false;
    // The flag is read inside the click because it is down again once the click is over. Reading
    // it after the key would give false for the gamepad too.
    Left->OnClicked.AddLambda([&](UCommonButtonBase*) { bSimulated = Common()->GetIsGamepadSimulatedClick(); });
    Left->SetKeyboardFocus();
    // The press alone must not click, so the journal is taken between the press and the release.
    KeyDown(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Left.Pressed");
    KeyUp(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Left.Released Left.Clicked");
    EXPECT_FALSE(bSimulated);
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(TakeJournal(), "Left.Pressed Left.Released Left.Clicked");
    EXPECT_TRUE(bSimulated);
    EXPECT_FALSE(Common()->GetIsGamepadSimulatedClick()) << "only while the click goes on";
    // The button handled Enter, so the player's input holds no press of it.
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::Enter));

    // The game's config takes the space bar out of the accept keys.
    auto Config = std::make_shared<FJournalNavigationConfig>();
    // The rules belong to the config object, so erasing here leaves other configs as they were.
    // The plain FNavigationConfig set further down accepts with the space bar again.
    Config->KeyActionRules.erase(EKeys::SpaceBar);
    App().SetNavigationConfig(Config);
    EXPECT_EQ(TakeJournal(), "Config.Registered");
    // With no rule for it the key is not an accept key, and it passes the focused button on its
    // way to the game.
    Tap(EKeys::SpaceBar);
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::SpaceBar));
    // Setting another config lets the old one go. The new one is of the plain class and writes no
    // entry, so only the old one's is seen.
    App().SetNavigationConfig(std::make_shared<FNavigationConfig>());
    EXPECT_EQ(TakeJournal(), "Config.Unregistered");
    Tap(EKeys::SpaceBar);
    EXPECT_EQ(TakeJournal(), "Left.Pressed Left.Released Left.Clicked") << "the standard rules accept with the space bar";
}

TEST_F(InputPathTest, NavigationMovesTheFocusByTheWidgetsRulesOrToTheNearestFocusableWidgetThatWay)
{
    AddButtonRow();
    UInputTestButton* Left = Buttons[0];
    UInputTestButton* Middle = Buttons[1];
    UInputTestButton* Right = Buttons[2];
    Left->SetKeyboardFocus();
    EXPECT_TRUE(Tap(EKeys::Right));
    EXPECT_TRUE(Middle->HasKeyboardFocus());
    Tap(EKeys::Gamepad_DPad_Right);
    EXPECT_TRUE(Right->HasKeyboardFocus());
    EXPECT_TRUE(Tap(EKeys::Right)) << "nothing further right: the key goes on to the game";
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::Right));
    EXPECT_TRUE(Right->HasKeyboardFocus());
    // Tab asks for the next widget and not for a direction. From the last button it goes round to
    // the first, where Right found nothing.
    Tap(EKeys::Tab);
    EXPECT_TRUE(Left->HasKeyboardFocus()) << "the next widget wraps around";

    Middle->SetIsEnabled(false);
    Tap(EKeys::Right);
    EXPECT_TRUE(Right->HasKeyboardFocus()) << "a disabled widget is skipped";
    Middle->SetIsEnabled(true);
    // Middle is enabled again and lies nearer, so the search by position would pick it. Reaching
    // Left shows that the rule goes before the search.
    Right->SetNavigationRuleExplicit(EUINavigation::Left, Left);
    Tap(EKeys::Left);
    EXPECT_TRUE(Left->HasKeyboardFocus()) << "an explicit rule";
    Left->SetNavigationRuleBase(EUINavigation::Right, EUINavigationRule::Stop);
    // An earlier tap of Right reached the game and no frame has run since. This one clears that
    // press, so that WasJustPressed below speaks of the next tap only.
    Frame();
    EXPECT_TRUE(Tap(EKeys::Right));
    EXPECT_TRUE(Left->HasKeyboardFocus());
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::Right)) << "a stop rule handles the navigation";
    // Takes the stop rule back, or the stick could not leave Left below.
    Left->SetNavigationRuleBase(EUINavigation::Right, EUINavigationRule::Escape);

    // The stick navigates when its value rises past the threshold. 0.7 crosses it, 0.9 is past it
    // already, 0.0 goes back below and 0.6 crosses it again, so four values make two steps: to
    // Middle and then to Right.
    Analog(EKeys::Gamepad_LeftX, 0.7f);
    EXPECT_TRUE(Middle->HasKeyboardFocus());
    Analog(EKeys::Gamepad_LeftX, 0.9f);
    EXPECT_TRUE(Middle->HasKeyboardFocus()) << "only crossing the threshold navigates";
    Analog(EKeys::Gamepad_LeftX, 0.0f);
    Analog(EKeys::Gamepad_LeftX, 0.6f);
    EXPECT_TRUE(Right->HasKeyboardFocus());
}

TEST_F(InputPathTest, APointerMoveGoesToTheWidgetUnderItWhichKeepsItFromTheGameWhenItTakesIt)
{
    // This local hides the fixture's member of the same name, which stays null here.
    auto* Holder = CreateWidget<UMoveTakingWidget>(PC());
    Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
    auto* Area = Holder->WidgetTree->ConstructWidget<USpacer>();
    // The spacer gives the widget its size. Without one there would be no area for the pointer to
    // be over.
    Area->SetSize({200.0, 100.0});
    Holder->WidgetTree->RootWidget = Area;
    Holder->AddToViewport(0);
    Frame();
    MouseMove({10.0, 10.0});
    MouseMove({40.0, 30.0});
    ASSERT_EQ(Holder->Moves.size(), 2u);
    const FGeometry Geometry = Holder->GetCachedGeometry();
    // Local units come from taking the position off and dividing by the scale. With the widget at
    // (0, 0) and a scale of 2, the point (40, 30) would be (20, 15).
    EXPECT_EQ(Holder->Moves[1], (FVector2D(40.0, 30.0) - Geometry.GetAbsolutePosition()) * (1.0 / Geometry.Scale)) << "in the widget's own units";
    EXPECT_FLOAT_EQ(PC()->PlayerInput->GetKeyValue(EKeys::MouseX), 0.0f) << "a taken move does not reach the game";
    // The widget still gets the next move but leaves it unhandled, so the game receives the way
    // from 40 to 60, which is 20. The taken move from 10 to 40 is not made up for.
    Holder->bTakesMoves = false;
    MouseMove({60.0, 30.0});
    EXPECT_FLOAT_EQ(PC()->PlayerInput->GetKeyValue(EKeys::MouseX), 20.0f);
    MouseMove({2000.0, 2000.0});
    EXPECT_EQ(Holder->Moves.size(), 3u) << "a move outside it is not its";
}

TEST_F(InputPathTest, TheWheelReachesTheGameAsItsAxisAndAScrollKeyUnlessAScrollBoxUnderThePointerTakesIt)
{
    // Nothing lies under the pointer yet, so the turn goes straight to the game.
    EXPECT_TRUE(Wheel(1.0f, {5.0, 5.0}));
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollUp));
    // A wheel has no held state, so one turn gives the scroll key its press and its release
    // together.
    EXPECT_TRUE(PC()->PlayerInput->WasJustReleased(EKeys::MouseScrollUp));
    EXPECT_FLOAT_EQ(PC()->PlayerInput->GetKeyValue(EKeys::MouseWheelAxis), 1.0f);
    // Clears the scroll key's press, so that the checks below see only later turns.
    Frame();

    auto* Holder = CreateWidget<UCommonUserWidget>(PC());
    Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
    auto* Scroll = Holder->WidgetTree->ConstructWidget<UScrollBox>();
    Holder->WidgetTree->RootWidget = Scroll;
    auto* Tall = Holder->WidgetTree->ConstructWidget<USpacer>();
    // Content far taller than the box gives it room to scroll. A box without such room could not
    // take a turn.
    Tall->SetSize({100.0, 5000.0});
    Scroll->AddChild(Tall);
    Holder->AddToViewport(0);
    Frame();
    Wheel(-2.0f, {5.0, 5.0});
    // A notch moves the content by 12, so two notches make 24.
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 24.0f) << "turning towards the user scrolls down";
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollDown));
    // Five notches back would be 60 but only 24 are left, so the offset stops at 0. The box moved,
    // and so it takes the whole turn.
    Wheel(5.0f, {5.0, 5.0});
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollUp));
    Wheel(1.0f, {5.0, 5.0});
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollUp)) << "at its start the box passes the turn on";

    // The stick has no pointer position to find a box by, so it scrolls the boxes registered with
    // the router.
    Router()->RegisterScrollRecipientExternal(Scroll);
    Analog(EKeys::Gamepad_RightY, -1.0f);
    Frame();
    // Ten notches a second of 12 each are 120 a second, which makes 2 in a frame of 1/60 s.
    EXPECT_NEAR(Scroll->GetScrollOffset(), 12.0f * 10.0f / 60.0f, 1e-3f) << "a full tilt turns ten notches a second";
    Analog(EKeys::Gamepad_RightY, 0.1f);
    Frame();
    // The offset stays at the 2 reached in the frame before.
    EXPECT_NEAR(Scroll->GetScrollOffset(), 2.0f, 1e-3f) << "within the dead zone nothing scrolls";
    Router()->UnregisterScrollRecipientExternal(Scroll);
    EXPECT_FALSE(Router()->IsScrollRecipient(Scroll));
}

TEST_F(InputPathTest, AButtonsTriggeringActionClicksItAfterItsHoldWithTheProgressShown)
{
    auto* Actions = NewObject<UDataTable>(World());
    Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    FCommonInputActionDataBase Skip;
    Skip.DisplayName = FText::FromString("Skip");
    Skip.KeyboardInputTypeInfo.Key = EKeys::X;
    // A quarter of a second is 15 frames of 1/60 s. The frame counts below rest on this.
    Skip.HoldTime = 0.25f;
    Actions->AddRow(FName("Skip"), Skip);
    AddButtonRow();
    UInputTestButton* Middle = Buttons[1];
    Middle->SetTriggeringInputAction(FDataTableRowHandle{Actions, FName("Skip")});
    EXPECT_TRUE(Middle->GetRequiresHold());
    KeyDown(EKeys::X);
    // Six frames are 0.1 s, and 0.1 of 0.25 is the progress of 0.4 expected below.
    for (int32 Frames = 0; Frames < 6; ++Frames)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(Middle->GetActionProgress(), 0.4f);
    EXPECT_FLOAT_EQ(Middle->LastProgress, 0.4f);
    EXPECT_EQ(TakeJournal(), "");
    // Nine more frames complete the 15 of the hold. The click comes while the key is still down,
    // and without Pressed or Released, since neither the pointer nor the accept key is at work.
    for (int32 Frames = 0; Frames < 9; ++Frames)
    {
        Frame();
    }
    EXPECT_EQ(TakeJournal(), "Middle.Clicked");
    KeyUp(EKeys::X);
    Middle->SetIsInteractionEnabled(false);
    KeyDown(EKeys::X);
    // Twenty frames are more than the 15 of the hold, so a missing click is not a matter of too
    // little time.
    for (int32 Frames = 0; Frames < 20; ++Frames)
    {
        Frame();
    }
    EXPECT_EQ(TakeJournal(), "") << "a button whose interaction is off is not clicked";
}

TEST_F(InputPathTest, ActiveTimersRunOnThePlatformClockUntilTheyStopOrAreUnregistered)
{
    // Stops the game's time. The timers below run all the same, which shows that they do not
    // follow it.
    World()->GetWorldSettings()->TimeDilation = 0.0f;
    auto Widget = std::make_shared<SWidget>();
    std::vector<float> EveryFrame;
    std::vector<float> Periodic;
    // Declared before the lambda that captures it by reference. It is set once the registration
    // returns, and the lambda reads it only when a later frame runs the timer.
    std::shared_ptr<FActiveTimerHandle> Self;
    // A period of 0 runs in every frame. The entry is added before the count is checked, so the
    // third run is the one that answers Stop.
    Widget->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float Delta) {
        EveryFrame.push_back(Delta);
        return EveryFrame.size() < 3 ? EActiveTimerReturnType::Continue : EActiveTimerReturnType::Stop;
    }));
    Self = Widget->RegisterActiveTimer(0.1f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float Delta) {
        Periodic.push_back(Delta);
        // The timer is unregistered from inside its own run and then answers Continue. That answer
        // must not bring it back.
        if (Periodic.size() == 2)
        {
            Widget->UnRegisterActiveTimer(Self);
        }
        return EActiveTimerReturnType::Continue;
    }));
    EXPECT_EQ(Widget->GetNumActiveTimers(), 2);
    // Thirty frames are half a second, time enough for more than two periods of 0.1 s. So the
    // count of two comes from the unregistering and not from the end of the loop.
    for (int32 Frames = 0; Frames < 30; ++Frames)
    {
        Frame();
    }
    ASSERT_EQ(EveryFrame.size(), 3u) << "until it answered Stop";
    EXPECT_FLOAT_EQ(EveryFrame[1], 1.0f / 60.0f);
    ASSERT_EQ(Periodic.size(), 2u) << "until it unregistered itself";
    // Timers run on frames, so a period can end up to one frame late. The tolerance of 0.02 is a
    // little more than 1/60.
    EXPECT_NEAR(Periodic[0], 0.1f, 0.02f);
    EXPECT_EQ(Widget->GetNumActiveTimers(), 0);
    EXPECT_EQ(App().GetNumActiveTimers(), 0);

    int32 Runs = 0;
    Widget->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float) {
        ++Runs;
        return EActiveTimerReturnType::Continue;
    }));
    // The lambdas hold Widget by reference and not as a copy of the pointer, so this drops the
    // test's last owner. The timer would have run in the next frame.
    Widget.reset();
    Frame();
    EXPECT_EQ(Runs, 0) << "a widget's timers go with it";
}

TEST_F(InputPathTest, AFlushTakesEffectAtTheNextFrameAndTheActivationIsAnnouncedOnChanges)
{
    KeyDown(EKeys::W);
    KeyDown(EKeys::LeftShift);
    EXPECT_TRUE(App().GetModifierKeys().IsShiftDown());
    App().FlushPressedKeys();
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::W)) << "not inside the call";
    // Counted after the call, so the one flush found further down must have come from the frame.
    const int32 Flushes = PC()->GetFlushPressedKeysCount();
    Frame();
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::W));
    EXPECT_EQ(PC()->GetFlushPressedKeysCount(), Flushes + 1);
    // The application's own record of held keys and modifiers is emptied as well as the player's.
    EXPECT_FALSE(App().IsKeyDown(EKeys::W));
    EXPECT_FALSE(App().GetModifierKeys().IsShiftDown());

    std::vector<bool> Activations;
    App().OnApplicationActivationStateChanged().AddLambda([&](bool bActive) { Activations.push_back(bActive); });
    App().SetApplicationActive(false);
    // The state is false already, so this call announces nothing: three calls leave two entries.
    App().SetApplicationActive(false);
    App().SetApplicationActive(true);
    EXPECT_EQ(Activations, (std::vector<bool>{false, true}));

    EXPECT_FALSE(FSlateApplication::IsGlobalInvalidationEnabled());
    FSlateApplication::SetGlobalInvalidationEnabled(true);
    EXPECT_TRUE(FSlateApplication::IsGlobalInvalidationEnabled());
    // The switch is static and not bound to this test's application, so it is put back to off for
    // the tests that follow.
    FSlateApplication::SetGlobalInvalidationEnabled(false);
    EXPECT_FALSE(FSlateApplication::IsGlobalInvalidationEnabled());
}

// --- the whole path, stage by stage, from scripted key lines ---

namespace
{
// A pre-processor of the stage table: writes its name, swallows or unregisters itself when told.
struct FStageProcessor : IInputProcessor
{
    FStageProcessor(const char* InName, bool bInSwallow, bool bInRemoveSelf) : Name(InName), bSwallow(bInSwallow), bRemoveSelf(bInRemoveSelf) {}
    bool HandleKeyDownEvent(const FKeyEvent&) override
    {
        // Written before the key is swallowed or passed on, so a processor that stops the key
        // still shows in the journal.
        UIJournal().push_back(Name);
        if (bRemoveSelf)
        {
            // Runs while the application is handing the key to its processors. Removing one at
            // this point must not make the next one miss the key.
            FSlateApplication::Get().UnregisterInputPreProcessor(Self.lock());
        }
        return bSwallow;
    }
    const char* Name;
    bool bSwallow;
    bool bRemoveSelf;
    // Weak, because a shared pointer to itself would keep the processor alive for good. It is set
    // from outside once the shared pointer exists.
    std::weak_ptr<IInputProcessor> Self;
};

// The defaults let the key run through the whole path, so a case names only what departs from
// that, and the two journals it expects.
struct FStageCase
{
    const char* What;
    bool bPreASwallows = false;
    bool bPreBSwallows = false;
    bool bPreARemovesItself = false;
    bool bWidgetHandles = false;
    bool bBindingConsumes = false;
    // Left empty, the screen is pushed without an input mode of its own.
    std::optional<ECommonInputMode> Mode;
    bool bHighComponentBlocks = false;
    // On by default, which is why action:Low is missing from the full path and shows only in the
    // case that turns this off.
    bool bHighActionConsumes = true;
    bool bKeyboardFiltered = false;
    const char* FirstPress;
    // Kept apart from the first press because a case can change the path for later keys, as a
    // processor that unregisters itself does.
    const char* SecondPress;
};
} // namespace

TEST_F(InputPathTest, EachStageOfThePathCutsOffTheStagesAfterIt)
{
    // Actions come before the key bindings of every component on the stack, so action:High stands
    // ahead of key:high though it is bound on the lower component.
    const char* All = "PreA PreB Widget.KeyDown(K) binding action:High key:high key:low";
    const FStageCase Cases[] = {
        {.What = "nothing stops the key", .FirstPress = All, .SecondPress = All},
        {.What = "the first pre-processor swallows", .bPreASwallows = true, .FirstPress = "PreA", .SecondPress = "PreA"},
        {.What = "the second pre-processor swallows", .bPreBSwallows = true, .FirstPress = "PreA PreB", .SecondPress = "PreA PreB"},
        {.What = "a pre-processor unregisters itself in its handler",
         .bPreARemovesItself = true,
         .FirstPress = All,
         .SecondPress = "PreB Widget.KeyDown(K) binding action:High key:high key:low"},
        {.What = "the focused widget handles it", .bWidgetHandles = true, .FirstPress = "PreA PreB Widget.KeyDown(K)", .SecondPress = "PreA PreB Widget.KeyDown(K)"},
        {.What = "the UI binding consumes it", .bBindingConsumes = true, .FirstPress = "PreA PreB Widget.KeyDown(K) binding",
         .SecondPress = "PreA PreB Widget.KeyDown(K) binding"},
        {.What = "a menu holds the input", .Mode = ECommonInputMode::Menu, .FirstPress = "PreA PreB Widget.KeyDown(K) binding",
         .SecondPress = "PreA PreB Widget.KeyDown(K) binding"},
        {.What = "the game holds the input", .Mode = ECommonInputMode::Game, .FirstPress = "PreA PreB action:High key:high key:low",
         .SecondPress = "PreA PreB action:High key:high key:low"},
        {.What = "a component that blocks input", .bHighComponentBlocks = true, .FirstPress = "PreA PreB Widget.KeyDown(K) binding key:high",
         .SecondPress = "PreA PreB Widget.KeyDown(K) binding key:high"},
        {.What = "the higher context lets the key through", .bHighActionConsumes = false,
         .FirstPress = "PreA PreB Widget.KeyDown(K) binding action:High action:Low key:high key:low",
         .SecondPress = "PreA PreB Widget.KeyDown(K) binding action:High action:Low key:high key:low"},
        {.What = "the keyboard is filtered", .bKeyboardFiltered = true, .FirstPress = "PreA PreB", .SecondPress = "PreA PreB"},
    };
    for (const FStageCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The test framework has run SetUp before the body and will run TearDown after it. Taking
        // down first and setting up second keeps the two paired and gives each case a fresh
        // application and world.
        TearDown();
        SetUp();
        // Pre-processors.
        auto PreA = std::make_shared<FStageProcessor>("PreA", Case.bPreASwallows, Case.bPreARemovesItself);
        PreA->Self = PreA;
        auto PreB = std::make_shared<FStageProcessor>("PreB", Case.bPreBSwallows, false);
        // PreB goes in first but with the lower priority. PreA leading the journal therefore comes
        // from the priority and not from the order of these calls.
        App().RegisterInputPreProcessor(PreB, {EInputPreProcessorType::Game, 0});
        App().RegisterInputPreProcessor(PreA, {EInputPreProcessorType::Game, 10});
        // The UI: a screen whose root widget has the focus, with a binding of K.
        auto* Actions = NewObject<UDataTable>(World());
        Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        FCommonInputActionDataBase Row;
        Row.KeyboardInputTypeInfo.Key = EKeys::K;
        Actions->AddRow(FName("Act"), Row);
        UKeyJournalWidget* Widget = nullptr;
        // The lambda builds the screen's tree and fills Widget through the reference. The focus
        // call further down relies on that.
        UConfigScreen* Screen = Push(*AddLayer(0), "Screen", Case.Mode, [&](UConfigScreen& Made) {
            Made.WidgetTree = NewObject<UWidgetTree>(&Made);
            Widget = CreateWidget<UKeyJournalWidget>(PC());
            Widget->Rename("Widget");
            Widget->bHandlesKeys = Case.bWidgetHandles;
            Made.WidgetTree->RootWidget = Widget;
        });
        FBindUIActionArgs Binding(FDataTableRowHandle{Actions, FName("Act")}, TDelegate<void()>::CreateLambda([] { UIJournal().push_back("binding"); }));
        // With this off the binding runs and the key still goes on to the game.
        Binding.bConsumeInput = Case.bBindingConsumes;
        Screen->RegisterUIActionBinding(Binding);
        // The player controller's stack, and enhanced input.
        auto* High = NewObject<UEnhancedInputComponent>(PC());
        High->Priority = 5;
        High->bBlockInput = Case.bHighComponentBlocks;
        // This binding does not consume the key, or key:low could not show even in the case where
        // nothing stops it.
        High->BindKey(FInputChord(EKeys::K), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([] { UIJournal().push_back("key:high"); }))
            .bConsumeInput = false;
        auto* Low = NewObject<UEnhancedInputComponent>(PC());
        Low->Priority = 1;
        Low->BindKey(FInputChord(EKeys::K), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([] { UIJournal().push_back("key:low"); }));
        // High is pushed first, so the later push would put Low on top if the order of calls
        // decided. The priorities of 5 and 1 keep High ahead.
        PC()->PushInputComponent(High);
        PC()->PushInputComponent(Low);
        auto* HighAction = NewObject<UInputAction>(World());
        HighAction->bConsumeInput = Case.bHighActionConsumes;
        auto* LowAction = NewObject<UInputAction>(World());
        for (auto [Action, Label] : {std::pair{HighAction, "action:High"}, std::pair{LowAction, "action:Low"}})
        {
            // Both actions are bound on the lower component, so a blocking High cuts them off
            // together with key:low. The label is captured by value because the loop variable is
            // gone when the action fires.
            Low->BindAction(Action, ETriggerEvent::Started,
                            TDelegate<void(const FInputActionInstance&)>::CreateLambda([Label](const FInputActionInstance&) { UIJournal().push_back(Label); }));
        }
        auto* HighContext = NewObject<UInputMappingContext>(World());
        HighContext->MapKey(HighAction, EKeys::K);
        auto* LowContext = NewObject<UInputMappingContext>(World());
        LowContext->MapKey(LowAction, EKeys::K);
        // The context with priority 2 gets K first. While its action consumes the key, the mapping
        // in the other context gets nothing.
        EnhancedInput()->AddMappingContext(HighContext, 2);
        EnhancedInput()->AddMappingContext(LowContext, 1);
        if (Case.bKeyboardFiltered)
        {
            Common()->SetInputTypeFilter(ECommonInputType::MouseAndKeyboard, "Test", true);
        }
        Frame();
        // The focus writes entries of its own, so the journal is cleared after it and before the
        // script starts.
        Widget->SetKeyboardFocus();
        UIJournal().clear();

        FScriptedInput Script;
        FString Error;
        // Each line starts with its frame, and each frame has one event. Entries 0 and 2 of Frames
        // are therefore the presses, and 1 and 3 the releases.
        ASSERT_TRUE(Script.Parse("0 K press\n1 K release\n2 K press\n3 K release\n", Loop.FixedDeltaSeconds, Error)) << Error;
        Script.Start(*Player());
        std::vector<FString> Frames;
        for (int32 Index = 0; Index < 4; ++Index)
        {
            Frame();
            FString Seen = TakeJournal();
            // Key ups are not what the table is about.
            for (const char* Up : {"Widget.KeyUp(K) ", "Widget.KeyUp(K)"})
            {
                for (size_t At = Seen.find(Up); At != FString::npos; At = Seen.find(Up))
                {
                    Seen.erase(At, strlen(Up));
                }
            }
            Frames.push_back(Seen);
        }
        Script.Stop();
        // A release writes only the key up taken out above, so its frame must come out empty.
        EXPECT_EQ(Frames, (std::vector<FString>{Case.FirstPress, "", Case.SecondPress, ""}));
    }
}

TEST_F(InputPathTest, AWidgetsClassKeyBindingsReachItThroughItsInputComponentWhileItIsOnThePlayersStack)
{
    EXPECT_FALSE(CreateWidget<UCommonUserWidget>(PC())->HasInputEventBindings());
    auto* Widget = CreateWidget<UKeyBoundChildWidget>(PC());
    Widget->Rename("Bound");
    EXPECT_TRUE(Widget->HasInputEventBindings()) << "its superclass's count too";
    EXPECT_EQ(Widget->GetInputComponent(), nullptr) << "made on demand only";
    Widget->AddToViewport(0);
    Frame();
    UIJournal().clear();
    // The widget is on the viewport and its class has bindings, yet without an input component K
    // does not reach it.
    Tap(EKeys::K);
    Frame();
    EXPECT_EQ(TakeJournal(), "");

    Widget->InitializeInputComponent();
    UInputComponent* Component = Widget->GetInputComponent();
    ASSERT_NE(Component, nullptr);
    // K from the superclass and J's release from the class itself.
    EXPECT_EQ(Component->GetKeyBindings().size(), 2u);
    Widget->InitializeInputComponent();
    EXPECT_EQ(Widget->GetInputComponent(), Component) << "made once";
    EXPECT_TRUE(PC()->IsInputComponentInStack(Component));
    Tap(EKeys::K);
    Tap(EKeys::J);
    Frame();
    EXPECT_EQ(TakeJournal(), "Bound.K Bound.J up");

    // Takes the component off the stack without giving it up: registering further down puts the
    // same one back, with no second initialization.
    Widget->UnregisterInputComponent();
    Tap(EKeys::K);
    Frame();
    EXPECT_EQ(TakeJournal(), "");
    Widget->RegisterInputComponent();
    Widget->RemoveFromParent();
    EXPECT_FALSE(PC()->IsInputComponentInStack(Component)) << "a widget that destructs leaves the stack";
    Tap(EKeys::K);
    Frame();
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(InputPathTest, OnceWarmAFramesInputPathAllocatesNothing)
{
    // Two pre-processors, a stack of two screens with bindings, two contexts with a modifier each: the benchmark's path
    // in small (Benchmarks/UIInputPathBenchmark.cpp).
    for (int32 Priority = 0; Priority < 2; ++Priority)
    {
        App().RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("Counting"), {EInputPreProcessorType::Game, Priority});
    }
    auto* Rows = NewObject<UDataTable>(World());
    Rows->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
    const FKey Keys[] = {EKeys::A, EKeys::B, EKeys::C, EKeys::D};
    UCommonActivatableWidgetStack* Layer = AddLayer(0);
    int64 Handled = 0;
    for (const char* Label : {"Lower", "Upper"})
    {
        UConfigScreen* Screen = Push(*Layer, Label);
        for (const FKey& Key : Keys)
        {
            FCommonInputActionDataBase Row;
            Row.KeyboardInputTypeInfo.Key = Key;
            const FName Name((FString(Label) + Key.ToString()).c_str());
            Rows->AddRow(Name, Row);
            FBindUIActionArgs Args(FDataTableRowHandle{Rows, Name}, TDelegate<void()>::CreateLambda([&Handled] { ++Handled; }));
            // The bindings let the key through, and still only the upper screen's run. That is why
            // the count at the end is 32 and not 64.
            Args.bConsumeInput = false;
            Screen->RegisterUIActionBinding(Args);
        }
    }
    auto* Component = NewObject<UEnhancedInputComponent>(PC());
    PC()->PushInputComponent(Component);
    int64 Started = 0;
    for (int32 Priority = 0; Priority < 2; ++Priority)
    {
        auto* Context = NewObject<UInputMappingContext>(World());
        for (const FKey& Key : Keys)
        {
            auto* Action = NewObject<UInputAction>(World());
            Component->BindAction(Action, ETriggerEvent::Started,
                                  TDelegate<void(const FInputActionInstance&)>::CreateLambda([&Started](const FInputActionInstance&) { ++Started; }));
            // The modifier gives each mapping a step to work through, so the measured path covers
            // modifiers as well.
            Context->MapKey(Action, Key).Modifiers.push_back(NewObject<UInputModifierScalar>(Context));
        }
        EnhancedInput()->AddMappingContext(Context, Priority);
    }
    // Lets the new screens, contexts and bindings settle before the counting starts.
    Frame();
    uint64 Allocations = 0;
    for (int32 Pass = 0; Pass < 8; ++Pass)
    {
        // A new scope for each pass, so what the warm-up passes allocate stays out of the later
        // counts.
        const QSAllocationCounter::FScope Scope;
        for (const FKey& Key : Keys)
        {
            KeyDown(Key);
        }
        // Called directly and not through Frame, so that only the input path is counted and not
        // the rest of a frame.
        PC()->ProcessPlayerInput(1.0f / 60.0f, false);
        for (const FKey& Key : Keys)
        {
            KeyUp(Key);
        }
        // The release is processed on its own, so the keys count as up before the next pass and
        // each action can start again.
        PC()->ProcessPlayerInput(1.0f / 60.0f, false);
        // Passes 0 and 1 are the warm-up, in which buffers may still grow. Passes 2 to 7 are
        // counted and must add up to zero.
        Allocations += Pass > 1 ? Scope.ThisThread() : 0;
    }
    EXPECT_EQ(Allocations, 0u);
    // Eight passes of four keys make 32, warm-up included. The count also shows that the keys ran
    // the whole path, without which zero allocations would mean nothing.
    EXPECT_EQ(Handled, 8 * 4) << "the upper screen's bindings";
    EXPECT_EQ(Started, 8 * 4) << "the higher context's actions";
}
