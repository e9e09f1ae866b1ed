// The action router: the input mode from the topmost screen that asks for one, back to the innermost back handler, UI
// action bindings of the active tree with their holds on the platform clock, and the common-input filters and the
// input devices that the input path feeds.
#include "UIInputTestFixture.h"
#include "Framework/WorldSettings.h"
#include "Input/InputDeviceSubsystem.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"

#include <gmock/gmock.h>

namespace
{
// Every value other than Menu and Game prints as All, so a mode added to the enum would show up in
// the journals under that name.
const char* ModeName(ECommonInputMode Mode) { return Mode == ECommonInputMode::Menu ? "Menu" : Mode == ECommonInputMode::Game ? "Game" : "All"; }

// Gives each test its own action table with two rows: Confirm, which triggers on the press, and
// Skip, which must be held. Tests bind rows to screens with Bind, send keys through the fixture's
// input path and compare the shared journal, where handlers, screens and mode changes all write in
// the order they happen.
class ActionRouterTest : public FUIInputTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the table below is created in World().
        FUIInputTest::SetUp();
        Actions = NewObject<UDataTable>(World());
        Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        // A hold time of zero makes this a press binding, listed with the word press by
        // DescribeRoutedBindings.
        AddRow("Confirm", EKeys::Enter, EKeys::Gamepad_FaceButton_Bottom, 0.0f);
        // Half a second is 30 frames of 1/60 s, the count on which the hold tests rest.
        AddRow("Skip", EKeys::H, EKeys::Gamepad_FaceButton_Top, 0.5f);
    }
    void AddRow(const char* Name, FKey Keyboard, FKey Gamepad, float HoldTime)
    {
        FCommonInputActionDataBase Row;
        Row.DisplayName = FText::FromString(Name);
        Row.KeyboardInputTypeInfo.Key = Keyboard;
        Row.GamepadInputTypeInfo.Key = Gamepad;
        Row.HoldTime = HoldTime;
        Actions->AddRow(FName(Name), Row);
    }
    // The name is not looked up here, so a handle to a row that does not exist can be made too;
    // the refusal test does so with Missing.
    FDataTableRowHandle Row(const char* Name) const { return FDataTableRowHandle{Actions, FName(Name)}; }
    // A binding of the row on the widget that writes "<Label>" when it triggers.
    FUIActionBindingHandle Bind(UCommonUserWidget& Widget, const char* RowName, FString Label, bool bConsume = true, bool bPersistent = false)
    {
        // The label is copied into the lambda because the binding triggers long after this call
        // has returned.
        FBindUIActionArgs Args(Row(RowName), TDelegate<void()>::CreateLambda([Label] { UIJournal().push_back(Label); }));
        Args.bConsumeInput = bConsume;
        Args.bIsPersistent = bPersistent;
        return Widget.RegisterUIActionBinding(Args);
    }
    // Records every mode the router announces into the journal.
    void WatchModes()
    {
        // Modes go into the same journal as the screens' own events, so one string comparison
        // checks both what was announced and when.
        Router()->OnActiveInputModeChanged.AddLambda([](ECommonInputMode Mode) { UIJournal().push_back(FString("Mode:") + ModeName(Mode)); });
    }

    UDataTable* Actions = nullptr;
};
} // namespace

TEST_F(ActionRouterTest, TheInputModeIsTheTopmostConfigurationAppliedAfterActivationAndAnnouncedOnlyOnChanges)
{
    WatchModes();
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::All);
    // The number is the layer's height: 10 lies over 0, whatever the order in which the layers
    // were added.
    UCommonActivatableWidgetStack* GameLayer = AddLayer(0, "GameLayer");
    UCommonActivatableWidgetStack* MenuLayer = AddLayer(10, "MenuLayer");

    Push(*GameLayer, "Play", ECommonInputMode::Game);
    EXPECT_EQ(TakeJournal(), "Play.NativeOnActivated Play.OnActivated Mode:Game") << "applied after the widget's own events";
    UConfigScreen* Plain = Push(*GameLayer, "Plain");
    EXPECT_EQ(TakeJournal(), "Play.NativeOnDeactivated Play.OnDeactivated Plain.NativeOnActivated Plain.OnActivated Mode:All")
        << "a screen without a configuration over the one that had it: All, once";
    // Uncovering Play brings its Game mode back without a new push: the configuration is asked of
    // the screen that is on top now, not remembered from the last change.
    GameLayer->RemoveWidget(*Plain);
    EXPECT_EQ(TakeJournal(), "Plain.NativeOnDeactivated Plain.OnDeactivated Play.NativeOnActivated Play.OnActivated Plain.Destruct Mode:Game");

    Push(*MenuLayer, "Pause", ECommonInputMode::Menu);
    EXPECT_EQ(TakeJournal(), "Pause.NativeOnActivated Pause.OnActivated Mode:Menu");
    // Between Pause's deactivation and Options' activation, Play's Game is the topmost
    // configuration left. No Mode:Game in the journal shows that this passing state is never
    // applied.
    UConfigScreen* Options = Push(*MenuLayer, "Options", ECommonInputMode::Menu);
    EXPECT_EQ(TakeJournal(), "Pause.NativeOnDeactivated Pause.OnDeactivated Options.NativeOnActivated Options.OnActivated")
        << "Menu over Menu changes nothing, though the one below deactivated first";
    // Map becomes active in its own layer, but its All stays hidden under the menu layer until
    // that layer is cleared.
    Push(*GameLayer, "Map", ECommonInputMode::All);
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::Menu) << "the higher layer wins";
    EXPECT_EQ(Router()->GetTopmostActiveWidget(), Options);

    // Drops the entries of Map's push, so that the next check sees only what clearing the menu
    // layer causes.
    TakeJournal();
    MenuLayer->ClearWidgets();
    EXPECT_THAT(TakeJournal(), testing::EndsWith("Mode:All")) << "the map's configuration below counts again";
    GameLayer->ClearWidgets();
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::All);
    // An empty configuration and one that asks for All give the same mode; only the optional tells
    // them apart.
    EXPECT_FALSE(Router()->GetActiveInputConfig().has_value()) << "with no configuration at all the mode is All";
}

TEST_F(ActionRouterTest, ScreensLeavingTheViewportOrAddedToItActiveCountAtOnce)
{
    WatchModes();
    UCommonActivatableWidgetStack* Layer = AddLayer(0);
    UConfigScreen* Pause = Push(*Layer, "Pause", ECommonInputMode::Menu);
    TakeJournal();
    // Taking the layer's root off the viewport destructs the whole tree under it. Pause
    // deactivates before its destruct and remains in the stack, which is why the same object is
    // found active again after the root returns.
    LayerRoot(*Layer)->RemoveFromParent();
    EXPECT_EQ(TakeJournal(), "Pause.NativeOnDeactivated Pause.OnDeactivated Pause.Destruct Mode:All");
    EXPECT_EQ(Router()->GetTopmostActiveWidget(), nullptr);
    // Nothing is pushed here; the stack itself activates its top widget when it is constructed
    // again.
    LayerRoot(*Layer)->AddToViewport(0);
    EXPECT_THAT(TakeJournal(), testing::EndsWith("Pause.OnActivated Mode:Menu")) << "back on the screen, the stack activates it again";
    EXPECT_EQ(Router()->GetTopmostActiveWidget(), Pause);
}

TEST_F(ActionRouterTest, BackGoesToTheInnermostBackHandlerOnlyAndAnUnhandledBackDoesNothingMore)
{
    UCommonActivatableWidgetStack* Layer = AddLayer(0);
    UConfigScreen* Lower = Push(*Layer, "Lower");
    // The flag is set after the push and still counts, so it is read when the back key arrives and
    // not when the screen is activated.
    Lower->bIsBackHandler = true;
    UConfigScreen* Upper = Push(*Layer, "Upper");
    Upper->bIsBackHandler = true;
    TakeJournal();
    EXPECT_TRUE(Tap(EKeys::Escape));
    // Only Upper is asked, although Lower is a back handler as well. The stack reacts between
    // Upper's native deactivation and its OnDeactivated entry, so Lower is already active when
    // that entry is written. A removal through RemoveWidget writes both entries first.
    EXPECT_EQ(TakeJournal(), "Upper.Back Upper.NativeOnDeactivated Lower.NativeOnActivated Lower.OnActivated Upper.OnDeactivated Upper.Destruct");
    // Upper is gone, so this second back closes Lower and leaves the layer empty.
    EXPECT_TRUE(Tap(EKeys::Gamepad_FaceButton_Right)) << "the gamepad's back";
    EXPECT_EQ(Layer->GetNumWidgets(), 0);

    UConfigScreen* Refusing = Push(*Layer, "Refusing");
    Refusing->bIsBackHandler = true;
    // The screen is asked but answers that it did not handle the back, so it stays active and the
    // router does not go on to look for another handler.
    Refusing->bRefusesBack = true;
    TakeJournal();
    EXPECT_TRUE(Tap(EKeys::Escape)) << "unhandled by the UI, the key goes on to the game";
    EXPECT_EQ(TakeJournal(), "Refusing.Back");
    EXPECT_TRUE(Refusing->IsActivated());
    // Tap returns true for a key that the UI or the game took, so the player's input is asked
    // directly whether Escape reached it.
    EXPECT_TRUE(PC()->PlayerInput->WasJustReleased(EKeys::Escape));

    Refusing->bIsBackHandler = false;
    TakeJournal();
    Tap(EKeys::Escape);
    EXPECT_EQ(TakeJournal(), "") << "no back handler on the chain: nobody is asked";
}

TEST_F(ActionRouterTest, BindingsTriggerInTheActiveTreeInnermostFirstThenThePersistentOnes)
{
    UCommonActivatableWidgetStack* Lower = AddLayer(0, "LowerLayer");
    UCommonActivatableWidgetStack* Upper = AddLayer(10, "UpperLayer");
    UConfigScreen* Hidden = Push(*Lower, "Hidden");
    // Persistent, but on a screen that Play covers next. It must not trigger, since persistence
    // reaches past the topmost tree but not to inactive screens.
    Bind(*Hidden, "Confirm", "Hidden", false, true);
    UConfigScreen* Play = Push(*Lower, "Play");
    // Neither consuming nor persistent: silent while Menu is the topmost tree, and heard once Menu
    // has left.
    Bind(*Play, "Confirm", "Play", false);
    Bind(*Play, "Confirm", "Play.Persistent", false, true);
    UConfigScreen* Menu = Push(*Upper, "Menu");
    // Not consuming, so the key travels on to the persistent bindings. A consuming one would hide
    // them, as the later part of the test shows.
    const FUIActionBindingHandle MenuBinding = Bind(*Menu, "Confirm", "Menu", false);
    TakeJournal();

    Tap(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Menu Play.Persistent") << "the topmost tree, then a persistent binding of a screen that counts; not an inactive one";
    Tap(EKeys::Gamepad_FaceButton_Bottom);
    EXPECT_EQ(TakeJournal(), "Menu Play.Persistent") << "the row's key of every device";
    // The list names the bound widget and the row, not the label. Its Play line is the persistent
    // binding; Play's ordinary one is not routed while Menu is on top.
    EXPECT_EQ(Router()->DescribeRoutedBindings(), (std::vector<FString>{"Menu Confirm Enter,Gamepad_FaceButton_Bottom press",
                                                                          "Play Confirm Enter,Gamepad_FaceButton_Bottom press"}));

    Menu->RemoveActionBinding(MenuBinding);
    EXPECT_FALSE(MenuBinding.IsValid());
    // Consuming is the default of Bind, and with it even Play.Persistent is no longer reached.
    Bind(*Menu, "Confirm", "Menu.Consuming");
    // Starts a new input frame. The Enter tapped above was not consumed and could otherwise still
    // count as just pressed in the check below.
    Frame();
    Tap(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Menu.Consuming") << "a consuming binding ends the key's way";
    EXPECT_FALSE(PC()->PlayerInput->WasJustPressed(EKeys::Enter)) << "not even the game sees it";

    // With Menu gone, Play is the topmost tree: its ordinary binding comes first and its
    // persistent one after it, although both sit on the same screen.
    Upper->RemoveWidget(*Menu);
    TakeJournal();
    Tap(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Play Play.Persistent");
}

TEST_F(ActionRouterTest, BindingsGoWithTheirHandleOrTheirWidgetAndABindingWithNoActionIsRefused)
{
    UCommonActivatableWidgetStack* Layer = AddLayer(0);
    UConfigScreen* Screen = Push(*Layer, "Screen");
    // Must exist before the two refused registrations, whose message it collects.
    FLogCapture Log;
    // Missing is no row of the table that SetUp fills, so the registration returns an invalid
    // handle and leaves nothing bound.
    EXPECT_FALSE(Screen->RegisterUIActionBinding(FBindUIActionArgs(Row("Missing"), TDelegate<void()>())).IsValid());
    // The cast picks the input action overload; a bare nullptr would not say which kind of action
    // is meant.
    EXPECT_FALSE(Screen->RegisterUIActionBinding(FBindUIActionArgs(static_cast<const UInputAction*>(nullptr), TDelegate<void()>())).IsValid());
    EXPECT_TRUE(Log.Contains("names neither an action row that exists (Missing) nor an input action"));

    const FUIActionBindingHandle Handle = Bind(*Screen, "Confirm", "Screen");
    EXPECT_EQ(Handle.GetDisplayName().ToString(), "Confirm");
    EXPECT_EQ(Handle.GetBoundWidget(), Screen);
    Layer->RemoveWidget(*Screen);
    // Leaving the stack and being marked as garbage together end the widget's life, and the handle
    // is checked only after both.
    Screen->MarkAsGarbage();
    EXPECT_FALSE(Handle.IsValid()) << "removed with its widget";
    EXPECT_TRUE(Router()->DescribeRoutedBindings().empty());
}

TEST_F(ActionRouterTest, ABindingOfAnEnhancedInputActionFollowsThePlayersMappings)
{
    auto* Jump = NewObject<UInputAction>(World());
    Jump->ActionDescription = FText::FromString("Jump");
    auto* Context = NewObject<UInputMappingContext>(World());
    Context->MapKey(Jump, EKeys::J);
    EnhancedInput()->AddMappingContext(Context, 0);
    // The added context is given a frame to take effect before a screen binds its action.
    Frame();
    UConfigScreen* Screen = Push(*AddLayer(0), "Screen");
    Screen->RegisterUIActionBinding(FBindUIActionArgs(Jump, TDelegate<void()>::CreateLambda([] { UIJournal().push_back("Jump"); })));
    TakeJournal();
    Tap(EKeys::J);
    EXPECT_EQ(TakeJournal(), "Jump");
    Context->MapKey(Jump, EKeys::K);
    // Changing the context is not enough by itself: the K mapping counts after a rebuild request
    // and a further frame.
    EnhancedInput()->RequestRebuildControlMappings();
    Frame();
    Tap(EKeys::K);
    EXPECT_EQ(TakeJournal(), "Jump") << "the new mapping's key, once the mappings were rebuilt";
    EXPECT_EQ(Router()->GetActionDisplay({}, Jump).DisplayName.ToString(), "Jump");
    // The action now has two keys, J and K; the display shows J, the one mapped first.
    EXPECT_EQ(Router()->GetActionDisplay({}, Jump).Key, EKeys::J);
}

TEST_F(ActionRouterTest, AHoldCompletesAfterItsTimeOnThePlatformClockWhateverTheGameTime)
{
    // Stops game time completely. A hold counted in game time would never finish here.
    World()->GetWorldSettings()->TimeDilation = 0.0f;
    UConfigScreen* Screen = Push(*AddLayer(0), "Screen");
    std::vector<float> Progress;
    FBindUIActionArgs Args(Row("Skip"), TDelegate<void()>::CreateLambda([] { UIJournal().push_back("Skipped"); }));
    // Every progress value is kept, so the test can look at the last one reported both after
    // completion and after an early release.
    Args.OnHoldActionProgressed = TDelegate<void(float)>::CreateLambda([&Progress](float Value) { Progress.push_back(Value); });
    const FUIActionBindingHandle Handle = Screen->RegisterUIActionBinding(Args);
    TakeJournal();

    KeyDown(EKeys::H);
    // 29 / 60 s is about 0.483 s, and divided by the 0.5 s hold that is 29/30, or about 0.967. The
    // next frame brings it to exactly the full time.
    for (int32 Frames = 0; Frames < 29; ++Frames)
    {
        Frame();
    }
    EXPECT_EQ(TakeJournal(), "") << "29 frames of 1/60 s are not half a second";
    EXPECT_NEAR(Router()->GetHoldProgress(Handle), 29.0f / 30.0f, 1e-4f);
    Frame();
    EXPECT_EQ(TakeJournal(), "Skipped");
    EXPECT_FLOAT_EQ(Progress.back(), 1.0f);
    KeyUp(EKeys::H);
    EXPECT_EQ(TakeJournal(), "") << "the release after the hold triggers nothing more";

    // Ten frames are 1/6 s, a third of the hold. Releasing then must report a progress of 0 again,
    // so that a display fed by it does not stay partly filled.
    KeyDown(EKeys::H);
    for (int32 Frames = 0; Frames < 10; ++Frames)
    {
        Frame();
    }
    KeyUp(EKeys::H);
    Frame();
    EXPECT_EQ(TakeJournal(), "") << "let go early";
    EXPECT_FLOAT_EQ(Progress.back(), 0.0f);
}

TEST_F(ActionRouterTest, AHandlerThatChangesTheTreeEndsTheRoutingOfItsEventSafely)
{
    UCommonActivatableWidgetStack* Layer = AddLayer(0);
    UConfigScreen* Lower = Push(*Layer, "Lower");
    Bind(*Lower, "Confirm", "Lower");
    UConfigScreen* Upper = Push(*Layer, "Upper");
    FBindUIActionArgs Leave(Row("Confirm"), TDelegate<void()>::CreateLambda([Upper] {
        UIJournal().push_back("Upper.Leaves");
        Upper->DeactivateWidget();
    }));
    // Without this the press would end here anyway, and the test could not tell whether the tree
    // change or the consumption kept Upper.Second and Lower from triggering.
    Leave.bConsumeInput = false;
    Upper->RegisterUIActionBinding(Leave);
    Bind(*Upper, "Confirm", "Upper.Second");
    // Declared ahead of the lambda, which holds it by reference: the handler needs the handle that
    // its own registration returns only later.
    FUIActionBindingHandle Once;
    FBindUIActionArgs Removing(Row("Skip"), TDelegate<void()>::CreateLambda([&Once] {
        UIJournal().push_back("Once");
        // Removes the binding while its own handler is running, so the router must not depend on
        // that binding after the call.
        Once.Unregister();
    }));
    Removing.bConsumeInput = false;
    Once = Lower->RegisterUIActionBinding(Removing);
    TakeJournal();

    Tap(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Upper.Leaves Upper.NativeOnDeactivated Lower.NativeOnActivated Lower.OnActivated Upper.OnDeactivated Upper.Destruct")
        << "the deactivated screen's later binding and the newly active one's wait for the next event";
    // Upper has left the stack, so the same key now reaches Lower's binding, which was skipped
    // during the first press.
    Tap(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Lower");

    // A binding that removes itself in its handler triggers once (it is a hold: after half a second).
    KeyDown(EKeys::H);
    // The thirtieth frame completes the hold; the extra one runs the router once more with the
    // binding already removed.
    for (int32 Frames = 0; Frames < 31; ++Frames)
    {
        Frame();
    }
    KeyUp(EKeys::H);
    EXPECT_EQ(TakeJournal(), "Once");
    EXPECT_FALSE(Once.IsValid());
}

TEST_F(ActionRouterTest, AnInputTypeIsFreeOnlyWhenEveryReasonLiftedItsFilter)
{
    FLogCapture Log;
    // A filter is kept under its reason's name, so a call without a name could never be lifted
    // separately. It is refused with a message.
    EXPECT_FALSE(Common()->SetInputTypeFilter(ECommonInputType::Gamepad, NAME_None, true));
    EXPECT_TRUE(Log.Contains("SetInputTypeFilter: a filter needs a reason"));
    Common()->SetInputTypeFilter(ECommonInputType::Gamepad, "PushingWidgetToLayer_1", true);
    // The same type is filtered a second time for another reason. The two entries are kept apart,
    // and lifting one leaves the other in force.
    Common()->SetInputTypeFilter(ECommonInputType::Gamepad, "PushingWidgetToLayer_2", true);
    // The event counts as handled although neither the game nor a screen saw it, hence the check
    // of the player's input after it.
    EXPECT_TRUE(KeyDown(EKeys::Gamepad_FaceButton_Bottom)) << "swallowed";
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::Gamepad_FaceButton_Bottom));
    EXPECT_EQ(Common()->GetCurrentInputType(), ECommonInputType::MouseAndKeyboard) << "filtered input does not switch the input type";
    KeyDown(EKeys::W);
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::W)) << "the keyboard is not filtered";
    Common()->SetInputTypeFilter(ECommonInputType::Gamepad, "PushingWidgetToLayer_1", false);
    KeyDown(EKeys::Gamepad_FaceButton_Left);
    EXPECT_FALSE(PC()->PlayerInput->IsPressed(EKeys::Gamepad_FaceButton_Left)) << "the other reason still filters";
    Common()->SetInputTypeFilter(ECommonInputType::Gamepad, "PushingWidgetToLayer_2", false);
    // The press that was swallowed above is sent again. With both reasons lifted it reaches the
    // game, and only now does it switch the input type.
    KeyDown(EKeys::Gamepad_FaceButton_Left);
    EXPECT_TRUE(PC()->PlayerInput->IsPressed(EKeys::Gamepad_FaceButton_Left));
    EXPECT_EQ(Common()->GetCurrentInputType(), ECommonInputType::Gamepad);
}

TEST_F(ActionRouterTest, TheInputTypeAndTheMostRecentDeviceChangeOnlyOnARealChange)
{
    auto* Devices = Engine()->GetEngineSubsystem<UInputDeviceSubsystem>();
    ASSERT_NE(Devices, nullptr);
    std::vector<FString> Changes;
    Common()->OnInputMethodChangedNative.AddLambda([&](ECommonInputType Type) { Changes.push_back(Type == ECommonInputType::Gamepad ? "type:Gamepad" : "type:KBM"); });
    Devices->OnInputHardwareDeviceChanged.AddLambda([&](FPlatformUserId, FInputDeviceId Device) { Changes.push_back("device:" + std::to_string(Device.GetId())); });
    // Sends presses as device 1. The fixture's keyboard and mouse events arrive as device 0, so
    // the two kinds of input appear as two devices.
    const auto PadPress = [&](const FKey& Key) {
        App().ProcessKeyDownEvent(FKeyEvent(Key, FModifierKeysState(), 0, false, 0, 0, FInputDeviceId::CreateFromInternalId(1)));
    };
    EXPECT_EQ(Devices->GetMostRecentlyUsedHardwareDevice(Player()->GetPlatformUserId()), FHardwareDeviceIdentifier::Invalid);
    // The first key makes device 0 the most recent one. The type was MouseAndKeyboard from the
    // start, so no type entry appears, and the second key adds nothing.
    Tap(EKeys::W);
    Tap(EKeys::A);
    Analog(EKeys::Gamepad_LeftX, 0.1f); // a resting stick
    PadPress(EKeys::Gamepad_FaceButton_Bottom);
    PadPress(EKeys::Gamepad_FaceButton_Right);
    // One mouse move is enough to switch back, and again the type is announced before the device.
    // The second pad press above added nothing.
    MouseMove({10.0, 10.0});
    EXPECT_EQ(Changes, (std::vector<FString>{"device:0", "type:Gamepad", "device:1", "type:KBM", "device:0"}));
    EXPECT_EQ(Devices->GetMostRecentlyUsedHardwareDevice(Player()->GetPlatformUserId()), FHardwareDeviceIdentifier::DefaultKeyboardAndMouse);
    EXPECT_EQ(Devices->GetInputDeviceHardwareIdentifier(FInputDeviceId::CreateFromInternalId(1)), FHardwareDeviceIdentifier::DefaultGamepad);
}

// A screen that answers by asking the next one and then closing itself, as a dialog whose answer opens another does.
TEST_F(ActionRouterTest, AScreenAskedFromAnotherScreensAnswerHasItsBindingsRoutedAndTheClosedOneStaysClosed)
{
    UCommonActivatableWidgetStack* Modal = AddLayer(10, "ModalLayer");
    // Both pointers exist before the pushes because the nested lambdas write or read them by
    // reference.
    UConfigScreen* First = nullptr;
    UConfigScreen* Second = nullptr;
    First = Push(*Modal, "First", ECommonInputMode::Menu, [&](UConfigScreen& Screen) {
        // The screen is captured as a copied pointer, since the init callback's parameter is gone
        // when the answer arrives. The stack and Second are locals of the test and are still
        // there.
        FBindUIActionArgs Answer(Row("Confirm"), TDelegate<void()>::CreateLambda([&, Screen = &Screen] {
            UIJournal().push_back("First.Answered");
            Second = Push(*Modal, "Second", ECommonInputMode::Menu, [this](UConfigScreen& Next) { Bind(Next, "Confirm", "Second.Answered"); });
            // By now Second covers this screen, so it is already inactive. Closing must still take
            // it out of the stack, or it would come up again when Second closes.
            Screen->DeactivateWidget();
        }));
        Screen.RegisterUIActionBinding(Answer);
    });
    Frame();
    TakeJournal();

    Tap(EKeys::Enter);
    EXPECT_THAT(TakeJournal(), testing::StartsWith("First.Answered")) << "the press answers the first screen once";
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Modal->GetActiveWidget(), Second);
    EXPECT_EQ(Modal->GetNumWidgets(), 1) << "the first screen closed itself while covered: it left the stack";
    EXPECT_EQ(Router()->GetTopmostActiveWidget(), Second);
    // A new frame separates the second press from the one that opened the screen.
    Frame();
    Tap(EKeys::Enter);
    EXPECT_THAT(TakeJournal(), testing::StartsWith("Second.Answered")) << "the second screen's binding is routed";

    Second->DeactivateWidget();
    EXPECT_EQ(Modal->GetNumWidgets(), 0);
    EXPECT_FALSE(First->IsActivated()) << "a closed screen never comes back";
    EXPECT_EQ(Router()->GetActiveInputMode(), ECommonInputMode::All);
}

// A screen's own widgets bind as it is pushed, before any frame has laid its tree out: they belong to it all the same.
TEST_F(ActionRouterTest, TheBindingsOfAScreensInnerWidgetsAreRoutedFromThePushOnBeforeAnyLayout)
{
    UCommonActivatableWidgetStack* Modal = AddLayer(10, "ModalLayer");
    // A screen is already active in the layer, so Asking is pushed over another one as it would be
    // in use.
    Push(*Modal, "Other", ECommonInputMode::Menu);
    Frame();
    UConfigScreen* Asking = Push(*Modal, "Asking", ECommonInputMode::Menu, [this](UConfigScreen& Screen) {
        // The tree is built inside the init callback. The screen owns the tree and the tree owns
        // Inner, so the way from Inner up to its screen exists before any layout has run.
        Screen.WidgetTree = NewObject<UWidgetTree>(&Screen);
        auto* Inner = NewObject<UCommonUserWidget>(Screen.WidgetTree, nullptr, FName("Inner"));
        Screen.WidgetTree->RootWidget = Inner;
        Bind(*Inner, "Confirm", "Inner.Answered");
    });
    ASSERT_NE(Asking, nullptr);
    TakeJournal();
    // No frame runs between the push and this check; adding one would hide a router that learns of
    // inner widgets only from a layout.
    EXPECT_EQ(Router()->DescribeRoutedBindings(), std::vector<FString>{"Inner Confirm Enter,Gamepad_FaceButton_Bottom press"});
    Frame();
    Tap(EKeys::Enter);
    EXPECT_EQ(TakeJournal(), "Inner.Answered");
}
