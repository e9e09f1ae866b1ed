// The settings line's widget: selection events, dimming, up/down past disabled lines, left/right as value changes,
// and short presses as clicks on the platform clock.
#include "OstraSettingEntryWidgetBase.h"
#include "SettingsTestFixture.h"
#include "Core/PlatformTime.h"
#include "Framework/InputCoreTypes.h"
#include "Input/InputEvents.h"
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "UI/NavigationConfig.h"
#include "UI/SlateApplication.h"
#include "UI/Slider.h"

#include <gtest/gtest.h>

namespace
{
struct FEntryTestClick : public FClickCustomHandler
{
    QS_DERIVED_STRUCT(FEntryTestClick, FClickCustomHandler)
    FReply OnRowClicked(UObject* Context) override
    {
        // The count is static because the line is given an instanced copy of a temporary handler,
        // which the test cannot reach afterwards.
        ++Clicks();
        return FReply::Handled();
    }
    static int32& Clicks()
    {
        static int32 Count = 0;
        return Count;
    }
};
} // namespace
QS_IMPLEMENT_STRUCT(FEntryTestClick, "OstraSettingsTests")

// Records the events a line's subclass receives, and reaches the input the UI application hands the line.
class UEntryWidgetUnderTest : public UOstraSettingEntryWidgetBase
{
    QS_CLASS(UEntryWidgetUnderTest, UOstraSettingEntryWidgetBase)
public:
    void OnSelectionStateChanged() override
    {
        // Recorded before the base method runs, so that anything the base raises lands after it in
        // Events. bIsSelected already holds the new state here.
        Events.push_back(bIsSelected ? "selected" : "deselected");
        UOstraSettingEntryWidgetBase::OnSelectionStateChanged();
    }
    // Does not call the base, so the request is recorded and nothing is played.
    void PlayUISelectSound() override { Events.push_back("sound"); }
    // Every direction other than Left is written down as right, so a wrongly routed Up or Down
    // would show as an extra right.
    void ChangeValueByNavigation(EUINavigation InDirection) override { Events.push_back(InDirection == EUINavigation::Left ? "left" : "right"); }

    FNavigationReply Navigate(EUINavigation Direction)
    {
        // The reply handed in is Escape. A test that reads Escape back therefore sees a line that
        // returned it unchanged or chose the same rule.
        return NativeOnNavigation(FGeometry(), FNavigationEvent(FModifierKeysState(), 0, Direction), FNavigationReply::Escape());
    }
    FReply KeyDown(const FKey& Key) { return NativeOnKeyDown(FGeometry(), FKeyEvent(Key, FModifierKeysState(), 0)); }
    FReply KeyUp(const FKey& Key) { return NativeOnKeyUp(FGeometry(), FKeyEvent(Key, FModifierKeysState(), 0)); }
    FReply Mouse(bool bDown)
    {
        const FPointerEvent Event(FVector2D(), FVector2D(), EKeys::LeftMouseButton, 0.0f, FModifierKeysState());
        return bDown ? NativeOnMouseButtonDown(FGeometry(), Event) : NativeOnMouseButtonUp(FGeometry(), Event);
    }

    std::vector<FString> Events;
};
QS_IMPLEMENT_CLASS(UEntryWidgetUnderTest, "OstraSettingsTests")

namespace
{
class SettingEntryWidget : public FSettingsTest
{
protected:
    void SetUp() override
    {
        FSettingsTest::SetUp();
        // A fixed clock makes the length of a press exactly what a test adds with AdvanceOverride,
        // however slowly the test runs.
        FPlatformTime::SetOverride(100.0);
        // The count is static and outlives a test, so it has to start from zero each time.
        FEntryTestClick::Clicks() = 0;
    }
    void TearDown() override
    {
        // The override belongs to the platform clock, not to the fixture, and would stay in force
        // for later tests if it were left.
        FPlatformTime::ClearOverride();
        FSettingsTest::TearDown();
    }
    UEntryWidgetUnderTest* Line() const { return NewObject<UEntryWidgetUnderTest>(Engine()); }
};
} // namespace

TEST_F(SettingEntryWidget, SelectionRaisesItsEventsOnceAndOnlySelectingAnnouncesTheLine)
{
    UEntryWidgetUnderTest* Row = Line();
    int32 Announced = 0;
    // The comparison is evaluated before the addition, so this counts only announcements that
    // carry this very line.
    Row->OnSettingSelected.AddLambda([&](UOstraSettingEntryWidgetBase* Widget) { Announced += Widget == Row; });
    Row->SetSettingSelected(true);
    // Repeating the same state has to raise nothing, so the list below still holds one pair of
    // events.
    Row->SetSettingSelected(true);
    EXPECT_EQ(Row->Events, (std::vector<FString>{"selected", "sound"}));
    EXPECT_EQ(Announced, 1);
    Row->SetSettingSelected(false);
    // Deselecting plays the sound too, but the announcement count stays at 1.
    EXPECT_EQ(Row->Events, (std::vector<FString>{"selected", "sound", "deselected", "sound"}));
    EXPECT_EQ(Announced, 1);

    FOstraSettingEntry Entry;
    Entry.DisplayName = FText::FromString("Master");
    Row->Setup(Entry);
    EXPECT_EQ(Row->TargetEntry.DisplayName.ToString(), "Master");
}

TEST_F(SettingEntryWidget, UpAndDownSkipDisabledLinesAndACycleEndsInTheDefault)
{
    UEntryWidgetUnderTest* Top = Line();
    UEntryWidgetUnderTest* Off1 = Line();
    UEntryWidgetUnderTest* Off2 = Line();
    UEntryWidgetUnderTest* Bottom = Line();
    // The arguments are the line above and then the line below. The chain is Top, Off1, Off2,
    // Bottom.
    Top->SetSettingNeighborWidgets(nullptr, Off1);
    Off1->SetSettingNeighborWidgets(Top, Off2);
    Off2->SetSettingNeighborWidgets(Off1, Bottom);
    Bottom->SetSettingNeighborWidgets(Off2, nullptr);
    Off1->SetIsEnabled(false);
    Off2->SetIsEnabled(false);
    EXPECT_EQ(Off1->GetRenderOpacity(), 0.4f);
    EXPECT_EQ(Top->GetRenderOpacity(), 1.0f);

    // The walk goes through Off1 and Off2, both disabled, and takes the first enabled line. The
    // same has to hold upwards from Bottom.
    EXPECT_EQ(Top->Navigate(EUINavigation::Down).GetFocusRecipient(), Bottom);
    EXPECT_EQ(Bottom->Navigate(EUINavigation::Up).GetFocusRecipient(), Top);
    EXPECT_EQ(Top->Navigate(EUINavigation::Up).GetBoundaryRule(), EUINavigationRule::Escape);
    EXPECT_EQ(Off1->Navigate(EUINavigation::Down).GetFocusRecipient(), Bottom) << "from a disabled line too";

    // Left and right change the value and keep the focus on the line.
    const FNavigationReply Right = Top->Navigate(EUINavigation::Right);
    EXPECT_EQ(Right.GetBoundaryRule(), EUINavigationRule::Explicit);
    // An explicit rule without a recipient uses up the navigation and moves the focus nowhere.
    // Escape would let it leave the line.
    EXPECT_EQ(Right.GetFocusRecipient(), nullptr);
    Top->Navigate(EUINavigation::Left);
    EXPECT_EQ(Top->Events, (std::vector<FString>{"right", "left"}));
    // Next is neither vertical nor a value change, so it gets the default reply and adds no event.
    EXPECT_EQ(Top->Navigate(EUINavigation::Next).GetBoundaryRule(), EUINavigationRule::Escape);

    // Disabled lines linked in a ring: no way out, and no endless walk.
    Off2->SetSettingNeighborWidgets(Off1, Off1);
    // Top still leads down to Off1, and from there the links run Off1, Off2, Off1 without end. The
    // walk has to notice this and give up.
    Off1->SetSettingNeighborWidgets(Off2, Off2);
    EXPECT_EQ(Top->Navigate(EUINavigation::Down).GetBoundaryRule(), EUINavigationRule::Escape);
    Off1->SetIsEnabled(true);
    EXPECT_EQ(Off1->GetRenderOpacity(), 1.0f);
}

TEST_F(SettingEntryWidget, AShortAcceptOrLeftClickClicksALineWithAClickHandler)
{
    UEntryWidgetUnderTest* Row = Line();
    const FKey Accept = EKeys::Enter;
    // The presses below count as accepts only through the application's key mapping, so the test
    // stops here if Enter is mapped otherwise.
    ASSERT_EQ(FSlateApplication::Get().GetNavigationActionForKey(Accept), EUINavigationAction::Accept);

    // No handler: passed on.
    Row->KeyDown(Accept);
    EXPECT_FALSE(Row->KeyUp(Accept).IsEventHandled());

    Row->TargetEntry.CustomHandler = FInstancedStruct::Make(FEntryTestClick());
    struct FCase
    {
        double Held;
        bool bClick;
    };
    // The longest press that still clicks lies between these two times. The long one runs first,
    // so its leftovers would show in the short one.
    for (const FCase& Case : {FCase{0.31, false}, FCase{0.2, true}})
    {
        FEntryTestClick::Clicks() = 0;
        Row->KeyDown(Accept);
        // The clock is never set back between presses, so each press has to be timed from its own
        // key or button down, not from an earlier one.
        FPlatformTime::AdvanceOverride(Case.Held);
        // A press held too long is not merely without a click: its release is left unhandled for
        // others.
        EXPECT_EQ(Row->KeyUp(Accept).IsEventHandled(), Case.bClick) << Case.Held;
        Row->Mouse(true);
        FPlatformTime::AdvanceOverride(Case.Held);
        EXPECT_EQ(Row->Mouse(false).IsEventHandled(), Case.bClick) << Case.Held;
        // One click comes from the key and one from the mouse, hence 2 for a short hold.
        EXPECT_EQ(FEntryTestClick::Clicks(), Case.bClick ? 2 : 0) << Case.Held;
    }
    // Another key is no accept.
    FEntryTestClick::Clicks() = 0;
    Row->KeyDown(EKeys::A);
    EXPECT_FALSE(Row->KeyUp(EKeys::A).IsEventHandled());
    EXPECT_EQ(FEntryTestClick::Clicks(), 0);
}

TEST_F(SettingEntryWidget, ASliderLinesAnalogInputGoesToItsSlider)
{
    const FAnalogInputEvent Push(EKeys::Gamepad_LeftX, FModifierKeysState(), 0, false, 0, 0, 1.0f);
    // Without a slider the input is not consumed, so it can travel on.
    EXPECT_FALSE(UOstraSettingsUIBlueprintFunctionLibrary::BP_UpdateAnalogSliderValue(nullptr, FGeometry(), Push).IsEventHandled());
    auto* Slider = NewObject<USlider>(World());
    Slider->SetMaxValue(100.0f);
    Slider->SetStepSize(10.0f);
    EXPECT_TRUE(UOstraSettingsUIBlueprintFunctionLibrary::BP_UpdateAnalogSliderValue(Slider, FGeometry(), Push).IsEventHandled());
    // One full push moves the slider by a single step of 10 rather than to its maximum of 100.
    EXPECT_FLOAT_EQ(Slider->GetValue(), 10.0f);
}
