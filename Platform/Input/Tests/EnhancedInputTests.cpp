/*
 * Drives the enhanced input path from raw key, axis or injected value to the delegates bound on
 * input components. A test puts mappings or injected values in place, binds recorders or counters,
 * changes the input, ticks a frame and then compares what fired. The engine, the player controller
 * and its component stack come from the FInputTest fixture. Events are gathered per frame, so a
 * recorder has to be read after each tick whose events matter on their own. A player input
 * subclass, chosen through the fixture's config, watches the per-instance hooks.
 */
#include "InputTestFixture.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/InputComponent.h"
#include "Input/InputModifiers.h"
#include "Input/InputTriggers.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

namespace
{
// A player input that counts what its two per-instance hooks see, and can hold back the events of one action.
class UTestPlayerInput : public UEnhancedPlayerInput
{
    QS_CLASS(UTestPlayerInput, UEnhancedPlayerInput)
public:
    // Compared with each instance's source action; while it is null, no action is held back.
    const UInputAction* Suppressed = nullptr;
    std::vector<FString> Seen;
    int32 Resets = 0;

protected:
    // The return value decides whether the action's events reach the bound delegates. The instance
    // is recorded before that decision, so a held-back action still shows up in Seen. Instances
    // without an event this frame are left out.
    bool PostEvaluateActionInstance(FInputActionInstance& Instance) override
    {
        if (Instance.GetTriggerEvent() != ETriggerEvent::None)
        {
            // Gives entries such as "IA_Jump:Triggered".
            Seen.push_back(Instance.GetSourceAction()->GetName() + ":" +
                           StaticEnum<ETriggerEvent>()->GetNameStringByValue(int64(Instance.GetTriggerEvent())));
        }
        return Instance.GetSourceAction() != Suppressed;
    }
    void OnActionInstanceReset(FInputActionInstance&) override { ++Resets; }
};

// Which events of one action fired in each frame ("ST": Started then Triggered).
class FEventRecorder
{
public:
    // Binds one delegate per event type, each adding its own letter, so the string shows the order
    // in which the delegates ran. The delegates point to this recorder: it must stay where it is
    // and outlive the last frame in which the component is dispatched.
    FEventRecorder(UEnhancedInputComponent* Component, const UInputAction* Action)
    {
        const std::pair<ETriggerEvent, char> Events[] = {{ETriggerEvent::Started, 'S'},  {ETriggerEvent::Triggered, 'T'},
                                                         {ETriggerEvent::Ongoing, 'O'},  {ETriggerEvent::Canceled, 'X'},
                                                         {ETriggerEvent::Completed, 'C'}};
        for (const auto& [Event, Letter] : Events)
        {
            // The letter is copied into the lambda because the structured binding refers into
            // Events, which is gone once the constructor returns.
            Component->BindAction(Action, Event, TDelegate<void(const FInputActionInstance&)>::CreateLambda([this, L = Letter](const FInputActionInstance& I) {
                                      Current += L;
                                      LastValue = I.GetValue();
                                  }));
        }
    }
    // Hands over the letters gathered since the last call and empties the buffer. Skipping a call
    // merges two frames into one string. LastValue is left as it is, so it can be read after this
    // call.
    FString TakeFrame()
    {
        FString Out = Current;
        Current.clear();
        return Out;
    }
    FString Current;
    // Value carried by the most recent delegate of any event type; it keeps its old content
    // through frames in which nothing fires.
    FInputActionValue LastValue;
};
} // namespace

// Registers the class under the InputTests package, which is what lets the config name it as
// /Script/InputTests.TestPlayerInput, without the U.
QS_IMPLEMENT_CLASS(UTestPlayerInput, "InputTests")

TEST_F(FInputTest, KeysMapThroughTheirModifiersToOneTwoAxisValue)
{
    auto* Move = Load<UInputAction>("/Game/Input/IA_Move");
    ASSERT_NE(Move, nullptr);
    ASSERT_TRUE(Subsystem()->AddMappingContext(Load<UInputMappingContext>("/Game/Input/IMC_Default"), 0));
    struct FCase
    {
        std::vector<FKey> Down;
        FVector2D Expected;
    };
    // The diagonal cases show that the axes are combined separately and not normalized: W gives
    // (0,1), D adds 1 on X, and the result is (1,1) with a length above 1.
    const FCase Cases[] = {
        {{EKeys::W}, {0, 1}},
        {{EKeys::S}, {0, -1}},
        {{EKeys::W, EKeys::D}, {1, 1}},
        {{EKeys::A, EKeys::S}, {-1, -1}},
        // Opposite keys do not cancel: the larger magnitude per axis wins, the first mapping on a tie.
        {{EKeys::W, EKeys::S}, {0, 1}},
        {{}, {0, 0}},
    };
    for (const FCase& Case : Cases)
    {
        for (const FKey& Key : Case.Down)
            Press(Key);
        Frame();
        const FVector2D Value = Input()->GetActionValue(Move).Get<FVector2D>();
        EXPECT_EQ(Value, Case.Expected) << "keys " << Case.Down.size() << ": got " << Value.X << "," << Value.Y;
        // Releasing and ticking once more lets each case start with no key held; otherwise W from
        // one row would still count in the next.
        for (const FKey& Key : Case.Down)
            Release(Key);
        Frame();
    }
    // An analog stick goes through the dead zone of its mapping.
    PC()->InputAxis(EKeys::Gamepad_LeftX, 0.1f);
    Frame();
    EXPECT_EQ(Input()->GetActionValue(Move).Get<FVector2D>(), FVector2D(0, 0));
    PC()->InputAxis(EKeys::Gamepad_LeftX, 0.6f);
    Frame();
    // Beyond the dead zone the value is rescaled from the zone's edge and not passed on as it is.
    // A zone from 0.2 to 1 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, while the 0.1 above falls inside
    // and reads as zero.
    EXPECT_NEAR(Input()->GetActionValue(Move).Get<FVector2D>().X, 0.5, 1e-6);
}

// Plays a key pattern against one trigger type at a time and compares the letters of every frame.
// Started comes once when the action leaves its idle state, together with Triggered if the trigger
// is satisfied at once. Letting go ends in Completed after a Triggered, but in Canceled if the
// trigger was never satisfied.
TEST_F(FInputTest, TriggerEventsFollowTheCombinedStateFromFrameToFrame)
{
    struct FCase
    {
        const char* Name;
        UClass* TriggerClass; // null: no trigger
        const char* KeyDown;  // per frame: 1 held, 0 released
        std::vector<FString> Expected;
    };
    // In the "released" row the trigger fires on the frame of the release, the fourth, so
    // Completed comes a frame later. In the "pressed" row Completed comes on the second frame
    // although the key is still down, because the trigger is satisfied for one frame only.
    const FCase Cases[] = {
        {"none", nullptr, "11100", {"ST", "T", "T", "C", ""}},
        {"down", UInputTriggerDown::StaticClass(), "110", {"ST", "T", "C"}},
        {"pressed", UInputTriggerPressed::StaticClass(), "1110", {"ST", "C", "", ""}},
        {"released", UInputTriggerReleased::StaticClass(), "11100", {"S", "O", "O", "T", "C"}},
        {"hold", UInputTriggerHold::StaticClass(), "11100", {"S", "T", "T", "C", ""}},
        {"hold released early", UInputTriggerHold::StaticClass(), "100", {"S", "X", ""}},
    };
    for (const FCase& Case : Cases)
    {
        auto* Action = NewObject<UInputAction>(GameInstance());
        if (Case.TriggerClass)
        {
            auto* Trigger = NewObject<UInputTrigger>(Action, Case.TriggerClass);
            // The threshold lies between one frame (0.0167 s) and two (0.0333 s), so the "hold"
            // row starts on its first frame and triggers on its second. A value close to a
            // multiple of the frame time would leave the row to float rounding.
            if (auto* Hold = Cast<UInputTriggerHold>(Trigger))
                Hold->HoldTimeThreshold = 0.03f; // two frames at 60 per second
            Action->Triggers.push_back(Trigger);
        }
        auto* Context = NewObject<UInputMappingContext>(GameInstance());
        Context->MapKey(Action, EKeys::E);
        // E would otherwise stay mapped to the previous row's action as well, since every row maps
        // the same key in a new context.
        Input()->ClearAllMappings();
        Input()->AddMappingContext(Context, 0);
        UEnhancedInputComponent* Component = PushComponent(0, false);
        FEventRecorder Recorder(Component, Action);
        std::vector<FString> Got;
        for (const char* C = Case.KeyDown; *C; ++C)
        {
            // Only changes are sent. A key that stays down is remembered by the player input, so a
            // run of 1s is one press followed by plain ticks.
            if (*C == '1' && !Input()->IsPressed(EKeys::E))
                Press(EKeys::E);
            if (*C == '0' && Input()->IsPressed(EKeys::E))
                Release(EKeys::E);
            Frame();
            Got.push_back(Recorder.TakeFrame());
        }
        EXPECT_EQ(Got, Case.Expected) << Case.Name;
        Release(EKeys::E);
        Frame();
        // The recorder is destroyed at the end of this pass and its delegates point to it, so the
        // component has to leave the stack first.
        PC()->PopInputComponent(Component);
    }
}

TEST_F(FInputTest, TheStackRunsByPriorityAndABlockingComponentHidesEverythingBelow)
{
    auto* Jump = Load<UInputAction>("/Game/Input/IA_Jump");
    Subsystem()->AddMappingContext(Load<UInputMappingContext>("/Game/Input/IMC_Default"), 0);
    std::vector<FString> Order;
    // Name is copied into the delegates because it is a parameter that ends with this call; Order
    // is taken by reference and belongs to the test, which outlasts the bindings' use.
    auto Bind = [&](UEnhancedInputComponent* Component, const char* Name) {
        Component->BindAction(Jump, ETriggerEvent::Triggered,
                              TDelegate<void(const FInputActionInstance&)>::CreateLambda([&, Name](const FInputActionInstance&) { Order.push_back(Name); }));
        Component->BindKey(FInputChord(EKeys::K), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([&, Name] {
                               Order.push_back(FString(Name) + ".K");
                           }));
    };
    UEnhancedInputComponent* High = PushComponent(5, false);
    UEnhancedInputComponent* Low = PushComponent(0, false);
    UEnhancedInputComponent* Middle = PushComponent(3, false);
    Bind(High, "high");
    Bind(Low, "low");
    Bind(Middle, "middle");
    // The components were pushed out of order, and the stack keeps them by ascending priority.
    // Dispatch runs from the end of this list, so the highest priority comes first.
    EXPECT_EQ(PC()->GetPushedInputComponents(), (std::vector<UInputComponent*>{Low, Middle, High}));

    Press(EKeys::SpaceBar);
    Press(EKeys::K);
    Frame();
    // Actions reach every component; a key binding consumes its key for the components below.
    EXPECT_EQ(Order, (std::vector<FString>{"high", "middle", "low", "high.K"}));

    Order.clear();
    Release(EKeys::SpaceBar);
    Release(EKeys::K);
    // Changed while the component is on the stack, without pushing it again. The blocking
    // component still gets its own input; only those below it, here Low, are cut off.
    Middle->bBlockInput = true;
    // The tick lets the release take effect, so that the next press is a new one. Jump fires only
    // once per press and would stay silent if the key simply remained down.
    Frame();
    Press(EKeys::SpaceBar);
    Frame();
    EXPECT_EQ(Order, (std::vector<FString>{"high", "middle"}));

    Order.clear();
    Release(EKeys::SpaceBar);
    EXPECT_TRUE(PC()->PopInputComponent(Middle));
    // A component that is no longer on the stack is reported with false, and the stack stays as it
    // is.
    EXPECT_FALSE(PC()->PopInputComponent(Middle));
    Frame();
    Press(EKeys::SpaceBar);
    Frame();
    EXPECT_EQ(Order, (std::vector<FString>{"high", "low"}));
}

TEST_F(FInputTest, KeyChordsFireOnlyWithExactlyTheirModifiers)
{
    std::vector<FString> Fired;
    // The controller's own component, which takes bindings without being pushed by the test.
    UInputComponent* Component = PC()->InputComponent;
    ASSERT_NE(Component, nullptr);
    auto Record = [&](const char* Name) { return TDelegate<void()>::CreateLambda([&, Name] { Fired.push_back(Name); }); };
    Component->BindKey(FInputChord(EKeys::K), EInputEvent::IE_Released, Record("K"));
    // The two flags after the key are Shift and then Ctrl, as the recorded names show.
    Component->BindKey(FInputChord(EKeys::K, false, true), EInputEvent::IE_Released, Record("Ctrl+K"));
    Component->BindKey(FInputChord(EKeys::K, true), EInputEvent::IE_Released, Record("Shift+K"));
    struct FCase
    {
        std::vector<FKey> Modifiers;
        std::vector<FString> Expected;
    };
    // Left and right modifier keys count alike. With Shift and Ctrl both down nothing fires,
    // because a chord also demands that the modifiers it does not name are up, and no binding
    // names both.
    const FCase Cases[] = {
        {{}, {"K"}},
        {{EKeys::LeftControl}, {"Ctrl+K"}},
        {{EKeys::RightShift}, {"Shift+K"}},
        {{EKeys::LeftShift, EKeys::LeftControl}, {}},
    };
    for (const FCase& Case : Cases)
    {
        Fired.clear();
        for (const FKey& Key : Case.Modifiers)
            Press(Key);
        Press(EKeys::K);
        Frame();
        // K goes up while the modifiers are still down, and they are let go only after the tick
        // that handles it. The bindings listen for the release, so this is the moment at which the
        // chord has to match.
        Release(EKeys::K);
        Frame();
        for (const FKey& Key : Case.Modifiers)
            Release(Key);
        Frame();
        EXPECT_EQ(Fired, Case.Expected) << Case.Modifiers.size() << " modifiers";
    }
}

TEST_F(FInputTest, AKeyBindingIsRemovedByItsHandleAndOnlyThatOne)
{
    std::vector<FString> Fired;
    UInputComponent* Component = PC()->InputComponent;
    ASSERT_NE(Component, nullptr);
    auto Record = [&](const char* Name) { return TDelegate<void()>::CreateLambda([&, Name] { Fired.push_back(Name); }); };
    const uint32 First = Component->BindKey(FInputChord(EKeys::P), EInputEvent::IE_Pressed, Record("first")).Handle;
    const uint32 Second = Component->BindKey(FInputChord(EKeys::P), EInputEvent::IE_Pressed, Record("second")).Handle;
    EXPECT_NE(First, Second);
    EXPECT_TRUE(Component->RemoveKeyBinding(First));
    // A handle is spent once its binding is removed, and 0 names no binding; both give false and
    // leave the second binding in place.
    EXPECT_FALSE(Component->RemoveKeyBinding(First));
    EXPECT_FALSE(Component->RemoveKeyBinding(0));
    Press(EKeys::P);
    Frame();
    EXPECT_EQ(Fired, std::vector<FString>{"second"});
}

TEST_F(FInputTest, APausedGameProcessesOnlyWhatIsMeantToRunWhilePaused)
{
    auto* Normal = NewObject<UInputAction>(GameInstance());
    auto* WhilePaused = NewObject<UInputAction>(GameInstance());
    // Permission to run while paused is set on the action itself for mapped input, and on the
    // single binding for plain keys.
    WhilePaused->bTriggerWhenPaused = true;
    auto* Context = NewObject<UInputMappingContext>(GameInstance());
    Context->MapKey(Normal, EKeys::E);
    Context->MapKey(WhilePaused, EKeys::Escape);
    Input()->AddMappingContext(Context, 0);
    UEnhancedInputComponent* Component = PushComponent(0, false);
    FEventRecorder NormalEvents(Component, Normal);
    FEventRecorder PausedEvents(Component, WhilePaused);
    int32 KeyCalls = 0;
    int32 PausedKeyCalls = 0;
    Component->BindKey(FInputChord(EKeys::Q), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([&] { ++KeyCalls; }));
    // BindKey returns a reference to the binding, so the flag can be set on it directly. Both
    // bindings share the key Q and differ in this flag alone.
    Component->BindKey(FInputChord(EKeys::Q), EInputEvent::IE_Pressed, TDelegate<void()>::CreateLambda([&] { ++PausedKeyCalls; })).bExecuteWhenPaused =
        true;

    ASSERT_TRUE(PC()->SetPause(true));
    Press(EKeys::E);
    Press(EKeys::Escape);
    Press(EKeys::Q);
    Frame();
    EXPECT_EQ(NormalEvents.TakeFrame(), "");
    EXPECT_EQ(PausedEvents.TakeFrame(), "ST");
    EXPECT_EQ(KeyCalls, 0);
    // The binding skipped during the pause does not use up the key for the one after it.
    EXPECT_EQ(PausedKeyCalls, 1);

    ASSERT_TRUE(PC()->SetPause(false));
    Frame();
    // E was pressed during the pause and its state was kept, so the action starts with the first
    // unpaused frame without a new press.
    EXPECT_EQ(NormalEvents.TakeFrame(), "ST"); // the key is still held
}

// No mapping context is added, so everything that fires here comes from the injected values. An
// injection lasts for one frame and has to be repeated to keep an action going.
TEST_F(FInputTest, InjectedInputRunsThroughTheActionsOwnModifiersAndTriggersOnPerPlayerCopies)
{
    auto* Zoom = Load<UInputAction>("/Game/Input/IA_Zoom");
    auto* Jump = Load<UInputAction>("/Game/Input/IA_Jump");
    ASSERT_NE(Zoom, nullptr);
    ASSERT_NE(Jump, nullptr);
    UEnhancedInputComponent* Component = PushComponent(0, false);
    FEventRecorder ZoomEvents(Component, Zoom);
    FEventRecorder JumpEvents(Component, Jump);
    for (int32 I = 0; I < 2; ++I)
    {
        ASSERT_TRUE(Subsystem()->InjectInputForAction(Zoom, FInputActionValue(0.25f)));
        ASSERT_TRUE(Subsystem()->InjectInputForAction(Jump, FInputActionValue(true)));
        Frame();
        EXPECT_EQ(ZoomEvents.TakeFrame(), I == 0 ? "ST" : "T");
        // 0.25 injected times 2 gives 0.5. Both passes expect the same figure, so the factor does
        // not build up from frame to frame.
        EXPECT_FLOAT_EQ(ZoomEvents.LastValue.Get<float>(), 0.5f); // the action's scalar of 2
        EXPECT_EQ(JumpEvents.TakeFrame(), I == 0 ? "ST" : "C"); // a pressed trigger fires once
    }
    // Without an injection in this frame, the action completes and its value falls back to zero.
    Frame();
    EXPECT_EQ(ZoomEvents.TakeFrame(), "C");
    EXPECT_EQ(Input()->GetActionValue(Zoom).Get<float>(), 0.0f);

    const FInputActionInstance* Instance = Input()->FindActionInstanceData(Zoom);
    ASSERT_NE(Instance, nullptr);
    ASSERT_EQ(Instance->GetModifiers().size(), 1u);
    // The instance works on its own copy of the modifier. Using the asset's object would let state
    // held in a modifier leak between the players sharing the action.
    EXPECT_NE(Instance->GetModifiers()[0], Zoom->Modifiers[0]);
    EXPECT_TRUE(Instance->GetModifiers()[0]->IsA<UInputModifierScalar>());
    EXPECT_FALSE(Subsystem()->InjectInputForAction(nullptr, FInputActionValue(true)));
}

TEST_F(FInputTest, MappingContextsApplyByPriorityAndCanBeRemoved)
{
    auto* Default = Load<UInputMappingContext>("/Game/Input/IMC_Default");
    auto* Alternate = Load<UInputMappingContext>("/Game/Input/IMC_Alternate");
    Subsystem()->AddMappingContext(Default, 1);
    Subsystem()->AddMappingContext(Alternate, 4);
    int32 Priority = 0;
    EXPECT_TRUE(Subsystem()->HasMappingContext(Alternate, &Priority));
    EXPECT_EQ(Priority, 4);
    ASSERT_FALSE(Input()->GetEnhancedActionMappings().empty());
    EXPECT_EQ(Input()->GetEnhancedActionMappings().front().Key, EKeys::Enter); // the higher priority first
    // Adding a context that is present already gives it the new priority: at 0 it now sorts behind
    // Default at 1, so its Enter mapping moves from the front to the back.
    Subsystem()->AddMappingContext(Alternate, 0);
    EXPECT_EQ(Input()->GetEnhancedActionMappings().back().Key, EKeys::Enter);

    auto* Jump = Load<UInputAction>("/Game/Input/IA_Jump");
    FEventRecorder Events(PushComponent(0, false), Jump);
    Press(EKeys::Enter);
    Frame();
    EXPECT_EQ(Events.TakeFrame(), "ST");
    Release(EKeys::Enter);
    Frame();
    // Throws away the letters of the release, so that the empty string expected below speaks only
    // of the press after the removal.
    Events.TakeFrame();
    EXPECT_TRUE(Subsystem()->RemoveMappingContext(Alternate));
    EXPECT_FALSE(Subsystem()->HasMappingContext(Alternate));
    Press(EKeys::Enter);
    Frame();
    EXPECT_EQ(Events.TakeFrame(), "");
}

// A flush is silent. It clears the key state and resets the action at once, so neither the release
// binding on W nor Completed fires, in the flush or in the next frame.
TEST_F(FInputTest, FlushReleasesEveryKeyWithoutFiringAnyBinding)
{
    Subsystem()->AddMappingContext(Load<UInputMappingContext>("/Game/Input/IMC_Default"), 0);
    auto* Move = Load<UInputAction>("/Game/Input/IA_Move");
    UEnhancedInputComponent* Component = PushComponent(0, false);
    FEventRecorder Events(Component, Move);
    int32 Released = 0;
    Component->BindKey(FInputChord(EKeys::W), EInputEvent::IE_Released, TDelegate<void()>::CreateLambda([&] { ++Released; }));
    Press(EKeys::W);
    Frame();
    EXPECT_EQ(Events.TakeFrame(), "ST");
    PC()->FlushPressedKeys();
    EXPECT_FALSE(Input()->IsPressed(EKeys::W));
    Frame();
    EXPECT_EQ(Events.TakeFrame(), "");
    EXPECT_EQ(Released, 0);
    EXPECT_EQ(Input()->FindActionInstanceData(Move)->GetTriggerEvent(), ETriggerEvent::None);
    EXPECT_EQ(Input()->GetActionValue(Move).Get<FVector2D>(), FVector2D(0, 0));
    // A new press starts the action again.
    Press(EKeys::W);
    Frame();
    // Started is expected again, which shows that the flush left no trace of the earlier press in
    // the instance.
    EXPECT_EQ(Events.TakeFrame(), "ST");
}

// Runs the same fixture with UTestPlayerInput in place of the normal player input, by overriding
// the class path that the fixture writes into the config. Hooked() is null if the engine did not
// create that class, so a test should check it first.
class FHookedInputTest : public FInputTest
{
protected:
    FString PlayerInputClass() const override { return "/Script/InputTests.TestPlayerInput"; }
    UTestPlayerInput* Hooked() const { return Cast<UTestPlayerInput>(PC()->PlayerInput); }
};

TEST_F(FHookedInputTest, TheHooksSeeEveryEvaluatedInstanceAndEveryResetAndCanHoldEventsBack)
{
    ASSERT_NE(Hooked(), nullptr);
    auto* Jump = Load<UInputAction>("/Game/Input/IA_Jump");
    auto* Zoom = Load<UInputAction>("/Game/Input/IA_Zoom");
    UEnhancedInputComponent* Component = PushComponent(0, false);
    FEventRecorder JumpEvents(Component, Jump);
    FEventRecorder ZoomEvents(Component, Zoom);
    Hooked()->Suppressed = Zoom;
    Subsystem()->InjectInputForAction(Jump, FInputActionValue(true));
    Subsystem()->InjectInputForAction(Zoom, FInputActionValue(1.0f));
    Frame();
    // The order of evaluation is left open. An instance reports a single event, Triggered, in the
    // frame where the delegates see Started and Triggered; Zoom is listed too although its
    // delegates stay silent.
    EXPECT_THAT(Hooked()->Seen, testing::UnorderedElementsAre("IA_Jump:Triggered", "IA_Zoom:Triggered"));
    EXPECT_EQ(JumpEvents.TakeFrame(), "ST");
    EXPECT_EQ(ZoomEvents.TakeFrame(), "");
    PC()->FlushPressedKeys();
    // One reset for Jump and one for Zoom: holding back an action's events does not exempt it from
    // the flush.
    EXPECT_EQ(Hooked()->Resets, 2);
}

TEST_F(FInputTest, UnknownKeysAndNonAxisKeysAreRefused)
{
    // Created before the calls, because it has to be listening when they log their refusals.
    FLogCapture Log;
    EXPECT_FALSE(PC()->InputKey(FKey("NoSuchKey"), EInputEvent::IE_Pressed));
    EXPECT_FALSE(PC()->InputAxis(EKeys::W, 1.0f));
    EXPECT_TRUE(Log.Contains("unknown key NoSuchKey"));
    EXPECT_TRUE(Log.Contains("W is not an axis key"));
}
