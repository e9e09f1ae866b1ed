// The screens around the item grid: the tooltip's scrolling by wheel (with Left Shift) and stick, and the double
// inventory hiding the world while it is open.
#include "EngineTestFixture.h"
#include "GameplayVisibilitySubsystem.h"
#include "UISystem/Inventory/DoubleInventoryWidgetBase.h"
#include "UISystem/Inventory/ItemTooltip.h"
#include "Framework/GameInstance.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/SlateApplicationBase.h"
#include "UI/ScrollBox.h"
#include "UI/WidgetTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace
{
using testing::ElementsAre;

// The events built here carry an empty modifier state, even the wheel event. A processor that
// scrolls on Left Shift must therefore remember the key-down and key-up it saw; it cannot read the
// modifier off the wheel event.
FKeyEvent TooltipKey(const FKey& Key) { return FKeyEvent(Key, FModifierKeysState()); }
FAnalogInputEvent TooltipStick(const FKey& Axis, float Value) { return FAnalogInputEvent(Axis, FModifierKeysState(), 0, false, 0, 0, Value); }
FPointerEvent TooltipWheel(float Delta) { return FPointerEvent(FVector2D(), FVector2D(), FKey(), Delta, FModifierKeysState()); }

TEST(ItemTooltipScroll, TheWheelScrollsOnlyWithLeftShiftHeldAndTheStickOnceATickAtFiveTimesItsShare)
{
    std::vector<float> Scrolled;
    FItemTooltipInputProcessor Processor([&](float Value) { Scrolled.push_back(Value); });
    EXPECT_FALSE(Processor.HandleMouseWheelOrGestureEvent(TooltipWheel(1.0f)));
    EXPECT_FALSE(Processor.HandleKeyDownEvent(TooltipKey(EKeys::LeftShift))) << "the modifier is not consumed";
    // The wheel is consumed now that Left Shift is down, and its delta reaches the callback
    // unscaled and without a tick: -2 in, -2 out.
    EXPECT_TRUE(Processor.HandleMouseWheelOrGestureEvent(TooltipWheel(-2.0f)));
    EXPECT_FALSE(Processor.HandleKeyUpEvent(TooltipKey(EKeys::LeftShift)));
    EXPECT_FALSE(Processor.HandleMouseWheelOrGestureEvent(TooltipWheel(3.0f)));
    EXPECT_THAT(Scrolled, ElementsAre(-2.0f));

    Scrolled.clear();
    // The left stick is neither consumed nor stored. Had it been, 0.9 would show up in the ticks
    // below.
    EXPECT_FALSE(Processor.HandleAnalogInputEvent(TooltipStick(EKeys::Gamepad_LeftY, 0.9f)));
    EXPECT_TRUE(Processor.HandleAnalogInputEvent(TooltipStick(EKeys::Gamepad_RightY, 0.5f)));
    // The stick event only leaves a value for the next tick, which scrolls by value times five
    // times delta: 0.5 * 5 * 0.02 = 0.05. The second tick has no new event to work from, so the
    // list stays at one entry.
    Processor.Tick(0.02f);
    Processor.Tick(0.02f);
    ASSERT_EQ(Scrolled.size(), 1u);
    EXPECT_FLOAT_EQ(Scrolled[0], 0.05f);

    // Values that are not numbers scroll nothing.
    Scrolled.clear();
    const float NotANumber = std::numeric_limits<float>::quiet_NaN();
    // The right stick is consumed even when its value is unusable; the check on the number shows
    // in the tick, which scrolls nothing.
    EXPECT_TRUE(Processor.HandleAnalogInputEvent(TooltipStick(EKeys::Gamepad_RightY, NotANumber)));
    Processor.Tick(0.02f);
    // Left Shift has to be held again here. Otherwise the infinite delta would be turned down for
    // the missing modifier and would prove nothing about the value.
    Processor.HandleKeyDownEvent(TooltipKey(EKeys::LeftShift));
    EXPECT_FALSE(Processor.HandleMouseWheelOrGestureEvent(TooltipWheel(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(Scrolled.empty());
}

class InventoryScreens : public FEngineTest
{
};

TEST_F(InventoryScreens, TheTooltipsProcessorListensOnlyWhileRegistered)
{
    ASSERT_TRUE(FSlateApplicationBase::IsInitialized());
    auto* Tooltip = NewObject<UItemTooltip>(World());
    Tooltip->Initialize();
    std::vector<float> Scrolled;
    Tooltip->OnScrolled.AddLambda([&](float Value) { Scrolled.push_back(Value); });
    const IInputProcessor* Processor = Tooltip->GetInputProcessor().get();
    ASSERT_NE(Processor, nullptr);
    Tooltip->RegisterInputProcessor();
    // After two registrations, the single deregistration at the end must still leave the processor
    // unregistered.
    Tooltip->RegisterInputProcessor();
    EXPECT_TRUE(FSlateApplicationBase::Get().IsInputPreProcessorRegistered(Processor));
    // The processor is driven directly, and its scroll must come out through the tooltip's own
    // OnScrolled: 1.0 * 5 * 0.1 = 0.5.
    Tooltip->GetInputProcessor()->HandleAnalogInputEvent(TooltipStick(EKeys::Gamepad_RightY, 1.0f));
    Tooltip->GetInputProcessor()->Tick(0.1f);
    EXPECT_THAT(Scrolled, ElementsAre(0.5f));
    Tooltip->DeregisterInputProcessor();
    EXPECT_FALSE(FSlateApplicationBase::Get().IsInputPreProcessorRegistered(Processor));
}

TEST_F(InventoryScreens, TheConstructedTooltipsStatsAreVolatile)
{
    auto* Tooltip = NewObject<UItemTooltip>(World());
    Tooltip->SetOwningPlayer(World()->GetFirstPlayerController());
    Tooltip->WidgetTree = NewObject<UWidgetTree>(Tooltip);
    // The scroll box is in the tree under the member's name before Initialize runs, and after that
    // call StatsScrollBox must point to it.
    auto* Stats = Tooltip->WidgetTree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), "StatsScrollBox");
    Tooltip->WidgetTree->RootWidget = Stats;
    ASSERT_TRUE(Tooltip->Initialize());
    ASSERT_EQ(Tooltip->StatsScrollBox, Stats);
    EXPECT_FALSE(Stats->IsVolatile()) << "not before it is constructed";
    Tooltip->AddToViewport();
    EXPECT_TRUE(Stats->IsVolatile());
    Tooltip->RemoveFromParent();
}

TEST_F(InventoryScreens, TheDoubleInventoryHidesTheWorldExactlyWhileItIsOpen)
{
    auto* Visibility = GameInstance()->GetSubsystem<UGameplayVisibilitySubsystem>();
    ASSERT_NE(Visibility, nullptr);
    // Counting, rather than testing for presence, also catches a reason that was entered twice:
    // that would give 2, not 1.
    const auto Hidden = [&] {
        return std::ranges::count(Visibility->GetVisibilityBlockers(), UDoubleInventoryWidgetBase::DoubleInventoryReason);
    };
    auto* Screen = NewObject<UDoubleInventoryWidgetBase>(World());
    EXPECT_EQ(Hidden(), 0);
    Screen->ActivateWidget();
    EXPECT_EQ(Hidden(), 1);
    Screen->DeactivateWidget();
    EXPECT_EQ(Hidden(), 0);
    // Closing a screen that is already closed must change nothing.
    Screen->DeactivateWidget();
    EXPECT_EQ(Hidden(), 0);
}
} // namespace
