// The combat HUD's markers: the target marker following the direction-markers setting and the observed stub's icon,
// and the focus chooser's select and cancel actions.
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "LoadingScreenWaiter.h"
#include "PresentationDoubles.h"
#include "OstraAIBoard.h"
#include "OstraGameUserSettings.h"
#include "ServiceDoubles.h"
#include "Subsystems/CombatSubsystem.h"
#include "UISystem/Widgets/CombatFocusWidgetBase.h"
#include "UISystem/Widgets/CombatTargetIndicatorBase.h"
#include "Framework/Engine.h"
#include "Framework/PlayerController.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonInputActionDataBase.h"
#include "UI/SlateApplication.h"
#include "UI/WidgetTree.h"
#include "UISystem/UIManagerSubsystem.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

// Plays the designer: counts the toggles of the middle marker.
class UTargetIndicatorTestLayout : public UCombatTargetIndicatorBase
{
    QS_CLASS(UTargetIndicatorTestLayout, UCombatTargetIndicatorBase)
public:
    int32 Toggles = 0;
    std::vector<EOstraIndicatorIconType> Icons;
    // Counts first and then runs the base behaviour, so GetShowsOnlyMiddleIndicator still changes
    // with each toggle.
    void ToggleShowOnlyMiddleIndicator() override
    {
        ++Toggles;
        Super::ToggleShowOnlyMiddleIndicator();
    }
    // Keeps each icon notice in order. The length of the list lets a test see whether a stub is
    // still being listened to, even where the shown icon would not tell.
    void OnObservedStubIconTypeChanged(EOstraIndicatorIconType IconType) override
    {
        Icons.push_back(IconType);
        Super::OnObservedStubIconTypeChanged(IconType);
    }
};
QS_IMPLEMENT_CLASS(UTargetIndicatorTestLayout, "VantrelUITests")

namespace
{
class CombatHUDWidgetTest : public FEngineTest
{
protected:
    // Makes the engine create its user settings as UOstraGameUserSettings; with another class the
    // cast in UserSettings would give null.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        // The combat double has to be registered before the engine fixture creates the world and
        // its subsystems.
        FServiceDoubles::Install({UTestCombat::StaticClass()}, {UCombatSubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UOstraGameUserSettings* UserSettings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    // Goes through SetSetting rather than writing a stored value, so that indicators already made
    // hear of the change. In these tests 0 means markers off and 1 means on.
    void SetMarkers(float Value) const
    {
        UserSettings()->SetSetting(EOstraSetting::Game_Difficulty_CombatDirectionMarkers, Value, EOstraSettingChangeMode::Regular);
    }
    // CreateWidget also initialises the widget, so the value the setting has at this call decides
    // whether the indicator starts with a toggle.
    UTargetIndicatorTestLayout* MakeIndicator() const
    {
        return CreateWidget<UTargetIndicatorTestLayout>(World()->GetFirstPlayerController());
    }
};

} // namespace

// A toggle flips the state, so it may run only when the setting really changes between off and on;
// a repeated call for the same value would bring the side markers back.
TEST_F(CombatHUDWidgetTest, DirectionMarkersOffShowTheMiddleMarkerAloneOnceAndFollowTheSetting)
{
    ASSERT_NE(UserSettings(), nullptr);
    // Set before the indicator exists, so the first toggle comes from initialisation and not from
    // a change notice.
    SetMarkers(0.0f);
    UTargetIndicatorTestLayout* Indicator = MakeIndicator();
    EXPECT_EQ(Indicator->Toggles, 1);
    EXPECT_TRUE(Indicator->GetShowsOnlyMiddleIndicator());

    SetMarkers(0.0f);
    // Trace of the count: 1 after creation, still 1 after a second 0 and a change to another
    // setting, then 2 when the markers go to 1.
    UserSettings()->SetSetting(EOstraSetting::Game_UserInterface_Visibility, 0.0f, EOstraSettingChangeMode::Regular);
    EXPECT_EQ(Indicator->Toggles, 1) << "still 0, and another setting: no toggle again";
    SetMarkers(1.0f);
    EXPECT_EQ(Indicator->Toggles, 2);
    EXPECT_FALSE(Indicator->GetShowsOnlyMiddleIndicator());

    // Markers on at initialisation: nothing to toggle.
    EXPECT_EQ(MakeIndicator()->Toggles, 0);
}

TEST_F(CombatHUDWidgetTest, TheMarkerShowsTheObservedStubsIconUntilItObservesAnother)
{
    using enum EOstraIndicatorIconType;
    auto* First = NewObject<UTestAIStub>(World());
    First->Board = NewObject<UOstraAIBoard>(First);
    auto* Second = NewObject<UTestAIStub>(World());
    Second->Board = NewObject<UOstraAIBoard>(Second);
    // Added before anybody observes the stub, so the indicator cannot learn of it from a notice
    // and has to read the board when it starts observing.
    First->Board->AddIndicatorState(EOstraIndicatorStatePriority::Medium, {AttackingFromTheLeft}, false);
    UTargetIndicatorTestLayout* Indicator = MakeIndicator();

    Indicator->SetObservedStub(First);
    EXPECT_EQ(Indicator->ShownIconType, AttackingFromTheLeft) << "the current icon at once";
    // High outranks the Medium state still on the board, so the shown icon changes from the left
    // attack to the unblockable one.
    First->Board->AddIndicatorState(EOstraIndicatorStatePriority::High, {AttackingUnblockable}, false);
    EXPECT_EQ(Indicator->ShownIconType, AttackingUnblockable);

    Indicator->SetObservedStub(Second);
    // Nothing was added to the second board, so the icon is Defending and not the one left over
    // from the first stub.
    EXPECT_EQ(Indicator->ShownIconType, Defending);
    // The switches above have already produced notices, so the count is taken here and later
    // compared with itself instead of with a fixed number.
    const size_t Heard = Indicator->Icons.size();
    First->Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {WeakSpotOnTheTop}, false);
    EXPECT_EQ(Indicator->Icons.size(), Heard) << "the old stub is no longer heard";

    // Observing null is allowed and only ends the listening: the change on the second board below
    // adds no notice.
    Indicator->SetObservedStub(nullptr);
    Second->Board->AddIndicatorState(EOstraIndicatorStatePriority::Max, {WeakSpotOnTheTop}, false);
    EXPECT_EQ(Indicator->Icons.size(), Heard);

    // The clearing default is the one that leaves the minimum scale.
    Indicator->SetIsAtMinimumScale(true);
    Indicator->NotifyIndicatorCleared();
    EXPECT_FALSE(Indicator->bIsAtMinimumScale);
}

namespace
{
// Puts a focus chooser on a widget stack in the viewport, with a data table of actions behind it,
// so that key events sent to the Slate application can reach its bindings.
class CombatFocusChooserTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(WaitOutLoadingScreen(Loop));
        Actions = NewObject<UDataTable>(World());
        Actions->SetRowStruct(FCommonInputActionDataBase::StaticStruct());
        // Two rows, Select on E and Cancel on Q. The keys pressed in the test have to match these.
        for (const auto& [Name, Key] : {std::pair{"Select", EKeys::E}, std::pair{"Cancel", EKeys::Q}})
        {
            FCommonInputActionDataBase Row;
            Row.DisplayName = FText::FromString(Name);
            Row.KeyboardInputTypeInfo.Key = Key;
            Actions->AddRow(FName(Name), Row);
        }
        Controller = World()->GetFirstPlayerController();
        Controller->GetLocalPlayer()->GetSubsystem<UUIManagerSubsystem>()->ActiveFrontendWidget = NewObject<UTestFrontend>(World());
        auto* Root = CreateWidget<UCommonUserWidget>(Controller);
        Root->WidgetTree = NewObject<UWidgetTree>(Root);
        auto* Stack = NewObject<UCommonActivatableWidgetStack>(Root->WidgetTree, nullptr, FName("Layer"));
        Root->WidgetTree->RootWidget = Stack;
        Root->AddToViewport(0);
        // The function receives the new chooser while it is being added, so both handles are set
        // before the test calls BindInput. The cancel handle has a valid table but names a row
        // that the table does not hold.
        Chooser = Stack->AddWidget<UCombatFocusWidgetBase>(UCombatFocusWidgetBase::StaticClass(), [this](UCombatFocusWidgetBase& Widget) {
            Widget.SelectActionHandle = FDataTableRowHandle{Actions, FName("Select")};
            Widget.CancelActionHandle = FDataTableRowHandle{Actions, FName("Missing")};
        });
    }
    // Sends a full stroke, down and up, through the application as the platform would, so the key
    // is not left held for the next press.
    static void Press(const FKey& Key)
    {
        FSlateApplication& App = FSlateApplication::Get();
        App.ProcessKeyDownEvent(FKeyEvent(Key, App.GetModifierKeys(), 0, false));
        App.ProcessKeyUpEvent(FKeyEvent(Key, App.GetModifierKeys(), 0));
    }
    UDataTable* Actions = nullptr;
    APlayerController* Controller = nullptr;
    UCombatFocusWidgetBase* Chooser = nullptr;
};
} // namespace

// A handle binds only if its row exists, and an action that is already bound is not bound again,
// which lets BindInput be called repeatedly.
TEST_F(CombatFocusChooserTest, TheSelectActionChoosesOnceBoundAndARowOfNoRowBindsNothing)
{
    ASSERT_NE(Chooser, nullptr);
    Press(EKeys::E);
    EXPECT_EQ(Chooser->ChosenCount, 0) << "nothing before BindInput";
    Chooser->BindInput();
    // Were this second call to bind again, the single press of E below would count 2.
    Chooser->BindInput();
    EXPECT_TRUE(Chooser->GetSelectBinding().IsValid());
    Press(EKeys::E);
    EXPECT_EQ(Chooser->ChosenCount, 1) << "bound once, however often BindInput runs";
    Press(EKeys::Q);
    EXPECT_EQ(Chooser->CanceledCount, 0) << "the cancel row names no row";

    Chooser->CancelActionHandle = FDataTableRowHandle{Actions, FName("Cancel")};
    // Changing the handle binds nothing by itself; this call picks up the cancel row, which had no
    // binding so far, and one press of Q then counts 1.
    Chooser->BindInput();
    Press(EKeys::Q);
    EXPECT_EQ(Chooser->CanceledCount, 1);
}
