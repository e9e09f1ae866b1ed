// The UI application's input path: its pre-processors, the focused widget and the widget under the pointer, focus
// navigation and navigation configs, buttons driven by keys, the pointer and their triggering action, the wheel, the
// frame's flush and active timers, and the application's activation.
#include "UIInputTestFixture.h"
#include "Core/PlatformTime.h"
#include "Framework/WorldSettings.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/HorizontalBox.h"
#include "UI/ScrollBox.h"
#include "UI/SlateWidget.h"
#include "UI/Spacer.h"
#include "UI/VerticalBox.h"

#include <gmock/gmock.h>

namespace
{
struct FNamedProcessor : IInputProcessor
{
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
            Button->Rename(Name);
            Row->AddChildToHorizontalBox(Button);
            Buttons.push_back(Button);
        }
        Holder->AddToViewport(0);
        Frame();
        UIJournal().clear();
    }
    static FVector2D Centre(const UWidget& Widget)
    {
        const FGeometry Geometry = Widget.GetCachedGeometry();
        return Geometry.Position + Geometry.GetAbsoluteSize() * 0.5;
    }

    UCommonUserWidget* Holder = nullptr;
    std::vector<UInputTestButton*> Buttons;
};
} // namespace

TEST_F(InputPathTest, PreProcessorsStandByTypeThenPriorityAndAreHeldOnce)
{
    FSlateApplicationBase& Base = App();
    ASSERT_EQ(Base.GetNumInputPreProcessors(), 0);
    auto GameLow = std::make_shared<FNamedProcessor>("GameLow");
    EXPECT_TRUE(Base.RegisterInputPreProcessor(GameLow));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("GameHigh"), {EInputPreProcessorType::Game, 5}));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("Editor"), {EInputPreProcessorType::Editor, -3}));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("Block"), {EInputPreProcessorType::PreGame, 10}));
    EXPECT_TRUE(Base.RegisterInputPreProcessor(std::make_shared<FNamedProcessor>("GameHigh2"), {EInputPreProcessorType::Game, 5}));
    FLogCapture Log;
    EXPECT_FALSE(Base.RegisterInputPreProcessor(GameLow, {EInputPreProcessorType::Editor, 100}));
    EXPECT_TRUE(Log.Contains("GameLow is registered already"));
    EXPECT_FALSE(Base.RegisterInputPreProcessor(nullptr));
    EXPECT_EQ(Base.GetNumInputPreProcessors(), 5);
    EXPECT_EQ(Base.DescribeInputPreProcessors(),
              (std::vector<FString>{"Editor Editor -3", "Block PreGame 10", "GameHigh Game 5", "GameHigh2 Game 5", "GameLow Game 0"}));
    EXPECT_TRUE(Base.UnregisterInputPreProcessor(GameLow));
    EXPECT_FALSE(Base.UnregisterInputPreProcessor(GameLow));
}

TEST_F(InputPathTest, TheFocusedWidgetGetsKeysFirstAndTheyBubbleThroughTheWidgetsAroundIt)
{
    auto* Outer = CreateWidget<UKeyJournalWidget>(PC());
    Outer->Rename("Outer");
    Outer->WidgetTree = NewObject<UWidgetTree>(Outer);
    auto* Inner = CreateWidget<UKeyJournalWidget>(PC());
    Inner->Rename("Inner");
    Outer->WidgetTree->RootWidget = Inner;
    Outer->AddToViewport(0);
    Frame();

    Inner->SetKeyboardFocus();
    EXPECT_EQ(TakeJournal(), "Outer.FocusPath+ Inner.FocusPath+") << "the outermost joins the focus path first";
    EXPECT_TRUE(Outer->HasFocusedDescendants());
    KeyDown(EKeys::K);
    EXPECT_EQ(TakeJournal(), "Inner.KeyDown(K) Outer.KeyDown(K)");
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::K)) << "unhandled by the UI, the game has it";
    Outer->bHandlesKeys = true;
    KeyDown(EKeys::L);
    EXPECT_EQ(TakeJournal(), "Inner.KeyDown(L) Outer.KeyDown(L)");
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::L)) << "handled by a widget, the key goes no further";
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
    MouseDown(Centre(*Middle));
    EXPECT_EQ(TakeJournal(), "Middle.DoubleClicked") << "a second press within half a second";

    for (int32 Frames = 0; Frames < 40; ++Frames)
    {
        Frame();
    }
    MouseUp(Centre(*Middle));
    MouseDown(Centre(*Middle));
    MouseMove(Centre(*Buttons[2]));
    MouseUp(Centre(*Buttons[2]));
    EXPECT_EQ(TakeJournal(), "Middle.Pressed Middle.Released Middle.Unhovered Right.Hovered") << "leaving releases without a click";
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
    Left->OnClicked.AddLambda([&](UCommonButtonBase*) { bSimulated = Common()->GetIsGamepadSimulatedClick(); });
    Left->SetKeyboardFocus();
    KeyDown(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Left.Pressed");
    KeyUp(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Left.Released Left.Clicked");
    EXPECT_FALSE(bSimulated);
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(TakeJournal(), "Left.Pressed Left.Released Left.Clicked");
    EXPECT_TRUE(bSimulated);
    EXPECT_FALSE(Common()->GetIsGamepadSimulatedClick()) << "only while the click goes on";
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::Enter));

    // The game's config takes the space bar out of the accept keys.
    auto Config = std::make_shared<FJournalNavigationConfig>();
    Config->KeyActionRules.erase(EKeys::SpaceBar);
    App().SetNavigationConfig(Config);
    EXPECT_EQ(TakeJournal(), "Config.Registered");
    Tap(EKeys::SpaceBar);
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::SpaceBar));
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
    Tap(EKeys::Tab);
    EXPECT_TRUE(Left->HasKeyboardFocus()) << "the next widget wraps around";

    Middle->SetIsEnabled(false);
    Tap(EKeys::Right);
    EXPECT_TRUE(Right->HasKeyboardFocus()) << "a disabled widget is skipped";
    Middle->SetIsEnabled(true);
    Right->SetNavigationRuleExplicit(EUINavigation::Left, Left);
    Tap(EKeys::Left);
    EXPECT_TRUE(Left->HasKeyboardFocus()) << "an explicit rule";
    Left->SetNavigationRuleBase(EUINavigation::Right, EUINavigationRule::Stop);
    Frame();
    EXPECT_TRUE(Tap(EKeys::Right));
    EXPECT_TRUE(Left->HasKeyboardFocus());
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::Right)) << "a stop rule handles the navigation";
    Left->SetNavigationRuleBase(EUINavigation::Right, EUINavigationRule::Escape);

    Analog(EKeys::Gamepad_LeftX, 0.7f);
    EXPECT_TRUE(Middle->HasKeyboardFocus());
    Analog(EKeys::Gamepad_LeftX, 0.9f);
    EXPECT_TRUE(Middle->HasKeyboardFocus()) << "only crossing the threshold navigates";
    Analog(EKeys::Gamepad_LeftX, 0.0f);
    Analog(EKeys::Gamepad_LeftX, 0.6f);
    EXPECT_TRUE(Right->HasKeyboardFocus());
}

TEST_F(InputPathTest, TheWheelReachesTheGameAsItsAxisAndAScrollKeyUnlessAScrollBoxUnderThePointerTakesIt)
{
    EXPECT_TRUE(Wheel(1.0f, {5.0, 5.0}));
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollUp));
    EXPECT_TRUE(PC()->PlayerInput->WasJustReleased(EKeys::MouseScrollUp));
    EXPECT_FLOAT_EQ(PC()->PlayerInput->GetKeyValue(EKeys::MouseWheelAxis), 1.0f);
    Frame();

    auto* Holder = CreateWidget<UCommonUserWidget>(PC());
    Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
    auto* Scroll = Holder->WidgetTree->ConstructWidget<UScrollBox>();
    Holder->WidgetTree->RootWidget = Scroll;
    auto* Tall = Holder->WidgetTree->ConstructWidget<USpacer>();
    Tall->SetSize({100.0, 5000.0});
    Scroll->AddChild(Tall);
    Holder->AddToViewport(0);
    Frame();
    Wheel(-2.0f, {5.0, 5.0});
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 24.0f) << "turning towards the user scrolls down";
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollDown));
    Wheel(5.0f, {5.0, 5.0});
    EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollUp));
    Wheel(1.0f, {5.0, 5.0});
    EXPECT_TRUE(PC()->PlayerInput->WasJustPressed(EKeys::MouseScrollUp)) << "at its start the box passes the turn on";

    Router()->RegisterScrollRecipientExternal(Scroll);
    Analog(EKeys::Gamepad_RightY, -1.0f);
    Frame();
    EXPECT_NEAR(Scroll->GetScrollOffset(), 12.0f * 10.0f / 60.0f, 1e-3f) << "a full tilt turns ten notches a second";
    Analog(EKeys::Gamepad_RightY, 0.1f);
    Frame();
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
    Skip.HoldTime = 0.25f;
    Actions->AddRow(FName("Skip"), Skip);
    AddButtonRow();
    UInputTestButton* Middle = Buttons[1];
    Middle->SetTriggeringInputAction(FDataTableRowHandle{Actions, FName("Skip")});
    EXPECT_TRUE(Middle->GetRequiresHold());
    KeyDown(EKeys::X);
    for (int32 Frames = 0; Frames < 6; ++Frames)
    {
        Frame();
    }
    EXPECT_FLOAT_EQ(Middle->GetActionProgress(), 0.4f);
    EXPECT_FLOAT_EQ(Middle->LastProgress, 0.4f);
    EXPECT_EQ(TakeJournal(), "");
    for (int32 Frames = 0; Frames < 9; ++Frames)
    {
        Frame();
    }
    EXPECT_EQ(TakeJournal(), "Middle.Clicked");
    KeyUp(EKeys::X);
    Middle->SetIsInteractionEnabled(false);
    KeyDown(EKeys::X);
    for (int32 Frames = 0; Frames < 20; ++Frames)
    {
        Frame();
    }
    EXPECT_EQ(TakeJournal(), "") << "a button whose interaction is off is not clicked";
}

TEST_F(InputPathTest, ActiveTimersRunOnThePlatformClockUntilTheyStopOrAreUnregistered)
{
    World()->GetWorldSettings()->TimeDilation = 0.0f;
    auto Widget = std::make_shared<SWidget>();
    std::vector<float> EveryFrame;
    std::vector<float> Periodic;
    std::shared_ptr<FActiveTimerHandle> Self;
    Widget->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float Delta) {
        EveryFrame.push_back(Delta);
        return EveryFrame.size() < 3 ? EActiveTimerReturnType::Continue : EActiveTimerReturnType::Stop;
    }));
    Self = Widget->RegisterActiveTimer(0.1f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float Delta) {
        Periodic.push_back(Delta);
        if (Periodic.size() == 2)
        {
            Widget->UnRegisterActiveTimer(Self);
        }
        return EActiveTimerReturnType::Continue;
    }));
    EXPECT_EQ(Widget->GetNumActiveTimers(), 2);
    for (int32 Frames = 0; Frames < 30; ++Frames)
    {
        Frame();
    }
    ASSERT_EQ(EveryFrame.size(), 3u) << "until it answered Stop";
    EXPECT_FLOAT_EQ(EveryFrame[1], 1.0f / 60.0f);
    ASSERT_EQ(Periodic.size(), 2u) << "until it unregistered itself";
    EXPECT_NEAR(Periodic[0], 0.1f, 0.02f);
    EXPECT_EQ(Widget->GetNumActiveTimers(), 0);
    EXPECT_EQ(App().GetNumActiveTimers(), 0);

    int32 Runs = 0;
    Widget->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float) {
        ++Runs;
        return EActiveTimerReturnType::Continue;
    }));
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
    const int32 Flushes = PC()->GetFlushPressedKeysCount();
    Frame();
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::W));
    EXPECT_EQ(PC()->GetFlushPressedKeysCount(), Flushes + 1);
    EXPECT_FALSE(App().IsKeyDown(EKeys::W));
    EXPECT_FALSE(App().GetModifierKeys().IsShiftDown());

    std::vector<bool> Activations;
    App().OnApplicationActivationStateChanged().AddLambda([&](bool bActive) { Activations.push_back(bActive); });
    App().SetApplicationActive(false);
    App().SetApplicationActive(false);
    App().SetApplicationActive(true);
    EXPECT_EQ(Activations, (std::vector<bool>{false, true}));

    EXPECT_FALSE(FSlateApplication::IsGlobalInvalidationEnabled());
    FSlateApplication::SetGlobalInvalidationEnabled(true);
    EXPECT_TRUE(FSlateApplication::IsGlobalInvalidationEnabled());
    FSlateApplication::SetGlobalInvalidationEnabled(false);
    EXPECT_FALSE(FSlateApplication::IsGlobalInvalidationEnabled());
}
