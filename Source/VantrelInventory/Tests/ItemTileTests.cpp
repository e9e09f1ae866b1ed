// The grid's tiles (clicks told with their item, a hover that lasts counts as a look) and the quick-slot screen's
// navigation rules.
#include "InventoryTestFixture.h"
#include "NavigationConfigSubsystem.h"
#include "UI/ItemTileWidgetBase.h"
#include "UI/QuickslotBindingWidget.h"
#include "VantrelInventorySettings.h"
#include "Framework/GameInstance.h"
#include "Framework/InputCoreTypes.h"
#include "UI/NavigationConfig.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

// The quick-slot screen's stick handling, for the test to call.
class UQuickslotStickTestScreen : public UQuickslotBindingWidget
{
    QS_CLASS(UQuickslotStickTestScreen, UQuickslotBindingWidget)
public:
    // The value travels in a left-stick X event with empty geometry and no modifier keys. True
    // means the handler kept the event, false that it lets the event go on.
    bool Consumes(float Value) { return NativeOnAnalogValueChanged(FGeometry(), FAnalogInputEvent(EKeys::Gamepad_LeftX, FModifierKeysState(), 0, false, 0, 0, Value)).IsEventHandled(); }
};
QS_IMPLEMENT_CLASS(UQuickslotStickTestScreen, "VantrelInventoryTests")

namespace
{
class ItemTile : public FInventoryTest
{
protected:
    // Rounds down at 60 frames a second, so 0.5 s gives 30 frames. Callers stay two frames clear
    // of the threshold on either side, so that rounding cannot decide the result.
    int32 FramesFor(float Seconds) const { return int32(std::floor(Seconds * 60.0f)); }
};

TEST_F(ItemTile, ClicksTellTheGridTheTilesItemAndATileWithoutOneReportsNoItem)
{
    auto* Tile = NewObject<UItemTileWidgetBase>(World());
    // Keeps the events in order, so the check below also fails on a doubled, missing or swapped
    // one.
    std::vector<std::pair<EInventoryTileInteractionType, FItemHandle>> Told;
    Tile->OnTileInteracted.AddLambda([&](EInventoryTileInteractionType Type, const FItemTileInfo& Info) { Told.emplace_back(Type, Info.ItemHandle); });
    Tile->HandleButtonClicked();
    auto* ListItem = NewObject<UInventoryUIListItem>(Tile);
    ListItem->ItemHandle = Handle("TestSword");
    // The grid's tile view hands each entry its list item.
    Cast<IUserObjectListEntry>(Tile)->NativeOnListItemObjectSet(ListItem);
    Tile->HandleButtonDoubleClicked();
    using FTold = std::pair<EInventoryTileInteractionType, FItemHandle>;
    EXPECT_THAT(Told, testing::ElementsAre(FTold{EInventoryTileInteractionType::SingleClick, InvalidItemHandle},
                                           FTold{EInventoryTileInteractionType::DoubleClick, Handle("TestSword")}));
    EXPECT_EQ(Tile->GetUWidget(), Tile);
    // The tile itself serves as an object of the wrong type. The tile held TestSword until now, so
    // the old handle has to be cleared and not merely left in place.
    Cast<IUserObjectListEntry>(Tile)->NativeOnListItemObjectSet(Tile);
    EXPECT_EQ(Tile->GetItemHandle(), InvalidItemHandle) << "an object that is no list item leaves the tile empty";
}

TEST_F(ItemTile, OnlyAHoverThatLastsTheThresholdCountsAsALook)
{
    const float Threshold = GetDefault<UVantrelInventorySettings>()->ItemViewedTimeThreshold;
    // Above 0.1 s the threshold is at least 6 frames, so the short hover below still lasts 4
    // frames or more.
    ASSERT_GT(Threshold, 0.1f);
    auto* Tile = NewObject<UItemTileWidgetBase>(World());
    int32 Looks = 0;
    Tile->OnHoveredAboveThreshold.AddLambda([&] { ++Looks; });
    Tile->HandleButtonHovered();
    Loop.TickFrames(FramesFor(Threshold) - 2);
    Tile->HandleButtonUnhovered();
    EXPECT_FALSE(Tile->IsHoverTimerPending());
    // Waits well past the threshold after the pointer has left: a timer that survived the unhover
    // would fire here and be counted.
    Loop.TickFrames(FramesFor(Threshold) * 2);
    EXPECT_EQ(Looks, 0);

    Tile->HandleButtonHovered();
    Loop.TickFrames(FramesFor(Threshold) + 2);
    EXPECT_EQ(Looks, 1);
    EXPECT_FALSE(Tile->IsHoverTimerPending());
    // The pointer is still on the tile, so a repeating timer would add a second look.
    Loop.TickFrames(FramesFor(Threshold) * 2);
    EXPECT_EQ(Looks, 1) << "one look per hover";
}

TEST_F(ItemTile, TheQuickslotScreenPushesItsOwnRulesWhileActiveAndPopsExactlyThem)
{
    auto* Navigation = GameInstance()->GetSubsystem<UNavigationConfigSubsystem>();
    ASSERT_NE(Navigation, nullptr);
    // The stack may already hold other entries, so the later sizes are counted from this one.
    const size_t Before = Navigation->GetStack().size();
    auto* Screen = NewObject<UQuickslotBindingWidget>(World());
    Screen->Initialize();
    const std::shared_ptr<FNavigationConfig>& Rules = Screen->GetNavigationConfig();
    ASSERT_NE(Rules, nullptr);
    for (const FKey& Pad : {EKeys::Gamepad_DPad_Up, EKeys::Gamepad_DPad_Down, EKeys::Gamepad_DPad_Left, EKeys::Gamepad_DPad_Right, EKeys::Tab})
    {
        EXPECT_FALSE(Rules->GetNavigationDirectionFromKey(FKeyEvent(Pad, FModifierKeysState(), 0, false)).has_value()) << Pad.ToString();
    }
    EXPECT_EQ(Rules->GetNavigationActionForKey(EKeys::Gamepad_FaceButton_Bottom), EUINavigationAction::Accept);
    EXPECT_EQ(Rules->GetNavigationActionForKey(EKeys::Gamepad_FaceButton_Right), EUINavigationAction::Back);
    // Enter must give Num and not Accept, unlike the gamepad's bottom face button.
    EXPECT_EQ(Rules->GetNavigationActionForKey(EKeys::Enter), EUINavigationAction::Num);

    // Another screen's rules pushed meanwhile stay when this one pops its own.
    auto Other = std::make_shared<FNavigationConfig>();
    Screen->ActivateWidget();
    Navigation->PushNavigationConfig(Other, ENavigationConfigPriority::UiManager);
    ASSERT_EQ(Navigation->GetStack().size(), Before + 2);
    // Other was pushed last and yet the screen's rules are active, so the newest push does not win
    // by itself. Comparing the shared pointers checks for the same object, not for equal contents.
    EXPECT_EQ(Navigation->GetActiveEntry()->Config, Rules);
    Screen->DeactivateWidget();
    ASSERT_EQ(Navigation->GetStack().size(), Before + 1);
    EXPECT_EQ(Navigation->GetActiveEntry()->Config, Other);
    // A second deactivation must pop nothing more, or it would take away an entry that belongs to
    // someone else.
    Screen->DeactivateWidget();
    EXPECT_EQ(Navigation->GetStack().size(), Before + 1);
    // The test pushed Other itself, so it also takes it off, since no screen would do that.
    Navigation->PopNavigationConfig(Other);

    // A stick value that is not a number is swallowed; a real one goes on as usual.
    auto* Stick = NewObject<UQuickslotStickTestScreen>(World());
    EXPECT_TRUE(Stick->Consumes(std::numeric_limits<float>::quiet_NaN()));
    // Infinity is not NaN, so a check for NaN alone would let it through.
    EXPECT_TRUE(Stick->Consumes(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(Stick->Consumes(0.5f));
}
} // namespace
