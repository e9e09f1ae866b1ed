// The input block: every kind of event is swallowed while it runs, calls add up, and a bad duration adds nothing.
#include "AllocationCounter.h"
#include "InputMappingTestFixture.h"
#include "InputBlockProcessor.h"
#include "InputSwitchProcessor.h"
#include "InputSwitchSubsystem.h"
#include "Framework/LocalPlayer.h"
#include "OstraInputFunctionLibrary.h"
#include "OstraInputModule.h"
#include "OstraInputPreset.h"
#include "Input/SlateApplicationBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
class InputBlockTest : public FInputMappingTest
{
protected:
    // The processor belongs to the module, not to a player. The check stops a test where either is
    // absent, so callers may use the reference without asking again.
    FInputBlockProcessor& Processor() const
    {
        FInputBlockProcessor* Found = FOstraInputModule::Get() ? FOstraInputModule::Get()->GetInputBlockProcessor() : nullptr;
        QS_CHECK(Found);
        return *Found;
    }
    // Whether each kind of event is swallowed by the application's pre-processors.
    static std::vector<bool> Swallowed()
    {
        // The events enter through the application, so the answers depend on the processor being
        // registered there, not only on its own state.
        FSlateApplicationBase& App = FSlateApplicationBase::Get();
        const FPointerEvent Pointer(FVector2D(10, 10), FVector2D(0, 0), EKeys::LeftMouseButton, 0.0f, {});
        // A braced list is evaluated from left to right: key, analog, mouse move, mouse button,
        // wheel. The expected vectors of five flags follow that order.
        return {App.ProcessKeyDownEvent(FKeyEvent(EKeys::A, {})),
                App.ProcessAnalogInputEvent(FAnalogInputEvent(EKeys::Gamepad_LeftX, {}, 0, false, 0, 0, 0.5f)),
                App.ProcessMouseMoveEvent(Pointer), App.ProcessMouseButtonDownEvent(Pointer),
                App.ProcessMouseWheelOrGestureEvent(FPointerEvent(FVector2D(10, 10), FVector2D(10, 10), FKey(), 1.0f, {}))};
    }
};
} // namespace

TEST_F(InputBlockTest, BlocksAllInputWhileItRunsAndCallsAddUp)
{
    ASSERT_TRUE(FSlateApplicationBase::IsInitialized());
    EXPECT_TRUE(FSlateApplicationBase::Get().IsInputPreProcessorRegistered(&Processor()));
    UOstraInputFunctionLibrary::DisableInputForDuration(1.0f);
    UOstraInputFunctionLibrary::DisableInputForDuration(1.0f);
    EXPECT_EQ(Swallowed(), std::vector<bool>(5, true));
    // Time passes only through these hand-made ticks: 1 + 1 - 1.5 leaves 0.5 s, so the block still
    // holds. If the second call merely replaced the first, it would have ended by now.
    Processor().Tick(1.5f);
    EXPECT_EQ(Swallowed(), std::vector<bool>(5, true)) << "two calls of 1 s block for about 2 s";
    // The ticks now total 2.1 s against 2 s of block. The margin keeps float rounding from
    // deciding the result.
    Processor().Tick(0.6f);
    EXPECT_FALSE(Processor().IsBlocking());
    // Asked of the processor itself, so no other pre-processor has a say in the answer.
    EXPECT_FALSE(Processor().HandleKeyDownEvent(FKeyEvent(EKeys::A, {}))) << "input passes again";
}

TEST_F(InputBlockTest, ANegativeOrNonFiniteDurationAddsNothing)
{
    // A second is already on the clock, so a wrongly added value would show: -5 would give -4,
    // while infinity or NaN would spoil the sum for good.
    UOstraInputFunctionLibrary::DisableInputForDuration(1.0f);
    for (const float Duration : {-5.0f, 0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        // Nothing ticks inside the loop, so the remaining time must read exactly 1 s after each of
        // the four calls.
        UOstraInputFunctionLibrary::DisableInputForDuration(Duration);
        EXPECT_FLOAT_EQ(Processor().BlockTimeRemaining, 1.0f) << Duration;
    }
}

TEST_F(InputBlockTest, ThePresetsInputsForAKeyComeLowestPriorityFirst)
{
    UOstraInputMappingSubsystem* Subsystem = Mapping();
    const UOstraInputPreset* Keyboard = Subsystem->GetDefaultKeyboardPreset();
    ASSERT_NE(Keyboard, nullptr);
    // The child preset names only Jump. Attack keeps its Q by inheritance from the keyboard
    // preset, so two inputs share Q and their order can be tested.
    auto* Preset = NewObject<UOstraInputPreset>();
    Preset->Parent = const_cast<UOstraInputPreset*>(Keyboard);
    Preset->PresetMapping["Jump"].Key = EKeys::Q;
    const std::vector<FOstraInputRow> Rows = UOstraInputFunctionLibrary::GetPrioritizedInputsForKey(Subsystem, Preset, EKeys::Q);
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].DisplayPriority, 1) << "Attack";
    EXPECT_EQ(Rows[1].DisplayPriority, 2) << "Jump";
    EXPECT_TRUE(UOstraInputFunctionLibrary::GetPrioritizedInputsForKey(Subsystem, Keyboard, EKeys::Z).empty());
}

TEST_F(InputBlockTest, TheBlockAndTheDeviceSwitchAllocateNothingPerEvent)
{
    const UInputSwitchSubsystem* Switch = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UInputSwitchSubsystem>();
    ASSERT_TRUE(Switch && Switch->GetProcessor() && FSlateApplicationBase::Get().IsInputPreProcessorRegistered(Switch->GetProcessor()));
    // The filters are called directly, which keeps the application's own work out of the
    // allocation count.
    IInputProcessor* Filters[] = {Switch->GetProcessor(), &Processor()};
    // A keyboard key, a gamepad button and a button made from a stick, so that the device switch
    // goes through its switching paths as well as its swallowing ones.
    const FKeyEvent Keys[] = {FKeyEvent(EKeys::A, {}), FKeyEvent(EKeys::Gamepad_FaceButton_Bottom, {}), FKeyEvent(EKeys::Gamepad_LeftStick_Up, {})};
    const FAnalogInputEvent Stick(EKeys::Gamepad_LeftX, {}, 0, false, 0, 0, 0.5f);
    const FAnalogInputEvent Trigger(EKeys::Gamepad_RightTriggerAxis, {}, 0, false, 0, 0, 0.9f);
    const FPointerEvent Pointer(FVector2D(10, 10), FVector2D(0, 0), EKeys::LeftMouseButton, 0.0f, {});
    uint64 Allocations = 0;
    // Free and blocked, switching back and forth between the devices.
    for (const float Block : {0.0f, 10.0f})
    {
        // A duration of 0 adds nothing, so the first round runs unblocked and the second under a
        // 10 s block. The call stands before the counting scope because only event handling must
        // be free of allocations.
        UOstraInputFunctionLibrary::DisableInputForDuration(Block);
        const QSAllocationCounter::FScope Scope;
        for (IInputProcessor* Filter : Filters)
        {
            for (const FKeyEvent& Key : Keys)
            {
                Filter->HandleKeyDownEvent(Key);
                Filter->HandleKeyUpEvent(Key);
            }
            Filter->HandleAnalogInputEvent(Stick);
            Filter->HandleAnalogInputEvent(Trigger);
            Filter->HandleMouseMoveEvent(Pointer);
            Filter->HandleMouseButtonDownEvent(Pointer);
            Filter->HandleMouseWheelOrGestureEvent(Pointer);
            Filter->HandleMotionDetectedEvent(FMotionEvent());
        }
        Allocations += Scope.ThisThread();
    }
    EXPECT_EQ(Allocations, 0u);
}
