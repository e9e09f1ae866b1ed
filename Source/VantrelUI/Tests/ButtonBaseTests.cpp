/*
 * Checks the button base class through a subclass that stores the label it is told to show and
 * opens a protected hook to the tests. The tests cover which text becomes the label, how the
 * consume flag reaches an input binding, and how a button finds the page type of the screen it
 * sits in. Widgets are put together by hand, so the links between trees, panels and owners are set
 * step by step.
 */
#include "EngineTestFixture.h"
#include "UISystem/Widgets/QSActivatableWidget.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "UISystem/Widgets/UITypeInterface.h"
#include "Framework/World.h"
#include "Framework/InputCoreTypes.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/CommonActionWidget.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UI/Overlay.h"
#include "UI/WidgetTree.h"

// Keeps the last label it was asked to show.
class ULabelRecordingButton : public UQSButtonBase
{
    QS_CLASS(ULabelRecordingButton, UQSButtonBase)
public:
    // Differs from an empty text, so a label that was never updated can be told from one that was
    // set to nothing.
    FString Shown = "(never)";
    void ArgsFor(FBindUIActionArgs& Args) const { ModifyTriggeringInputActionArgs(Args); }

protected:
    void UpdateButtonText(const FText& InText) override { Shown = InText.ToString(); }
};
QS_IMPLEMENT_CLASS(ULabelRecordingButton, "VantrelUITests")

class UMapPageScreen : public UQSActivatableWidget, public IUITypeInterface
{
    QS_CLASS(UMapPageScreen, UQSActivatableWidget)
public:
    EUIAudioCategory GetPageType() const override { return EUIAudioCategory::Map; }
};
QS_IMPLEMENT_CLASS(UMapPageScreen, "VantrelUITests", [](auto& C) { C.template Interface<IUITypeInterface>(); })

namespace
{
using ButtonBase = FEngineTest;
}

TEST_F(ButtonBase, TheLabelIsTheOverrideElseTheBoundActionsNameElseItsOwnText)
{
    auto* Button = NewObject<ULabelRecordingButton>(World());
    Button->ButtonText = FText::FromString("Own");
    Button->RefreshButtonText();
    EXPECT_EQ(Button->Shown, "Own") << "no action bound";

    auto* Action = NewObject<UCommonActionWidget>(Button);
    Action->SetActionDisplay(FText::FromString("Interact"), EKeys::Enter, FSlateBrush());
    // No refresh follows: setting the action widget updates the label by itself, as SetButtonText
    // does below.
    Button->SetInputActionWidget(Action);
    EXPECT_EQ(Button->Shown, "Interact") << "the action's name wins without an override";

    Button->SetButtonText(FText::FromString("Go"));
    EXPECT_TRUE(Button->bOverride_ButtonText);
    EXPECT_EQ(Button->Shown, "Go");

    Button->SetButtonText(FText());
    EXPECT_FALSE(Button->bOverride_ButtonText);
    EXPECT_EQ(Button->Shown, "Interact") << "an empty text clears the override";

    // Writing the flag directly bypasses SetButtonText, so the refresh has to be called by hand.
    // The flag alone does not win; the label falls back to the action's name.
    Button->bOverride_ButtonText = true; // set, but with nothing to show
    Button->RefreshButtonText();
    EXPECT_EQ(Button->Shown, "Interact");
}

TEST_F(ButtonBase, DefaultsAndTheConsumeFlagOfItsTriggeringBinding)
{
    auto* Button = NewObject<ULabelRecordingButton>(World());
    EXPECT_EQ(Button->WidgetType, EUIAudioWidgetType::GenericWidget);
    EXPECT_EQ(Button->GetParentPageType(), EUIAudioCategory::None);
    FBindUIActionArgs Args{FDataTableRowHandle{}, TDelegate<void()>{}};
    // Starts as the opposite of the button's own flag, here and in the second round, so the check
    // passes only if the hook really writes the value.
    Args.bConsumeInput = false;
    Button->ArgsFor(Args);
    EXPECT_TRUE(Args.bConsumeInput);
    Button->bConsumeInput = false;
    Args.bConsumeInput = true;
    Button->ArgsFor(Args);
    EXPECT_FALSE(Args.bConsumeInput);
}

TEST_F(ButtonBase, ThePageTypeComesFromTheNearestScreenAboveThroughPanelsThenOwners)
{
    auto* Screen = NewObject<UMapPageScreen>(World());
    Screen->WidgetTree = NewObject<UWidgetTree>(Screen);
    auto* Panel = Screen->WidgetTree->ConstructWidget<UOverlay>();
    Screen->WidgetTree->RootWidget = Panel;

    // A button inside a plain user widget that sits in the screen's panel: its panel chain ends in the inner tree,
    // and the owning user widgets lead to the screen.
    auto* Holder = Screen->WidgetTree->ConstructWidget<UUserWidget>();
    Panel->AddChild(Holder);
    Holder->WidgetTree = NewObject<UWidgetTree>(Holder);
    auto* HolderPanel = Holder->WidgetTree->ConstructWidget<UOverlay>();
    Holder->WidgetTree->RootWidget = HolderPanel;
    auto* Nested = Holder->WidgetTree->ConstructWidget<ULabelRecordingButton>();
    HolderPanel->AddChild(Nested);
    // The climb goes from Nested to HolderPanel, where the inner panel chain ends, then to Holder
    // as the owner, on to Panel, and to Screen, which answers Map.
    EXPECT_EQ(UQSButtonBase::FindPageTypeAbove(*Nested), EUIAudioCategory::Map);

    // With only the world above it there is no page to find, and the search returns no value at
    // all, which is distinct from the category None that GetParentPageType gives for a new button.
    auto* Loose = NewObject<ULabelRecordingButton>(World());
    EXPECT_EQ(UQSButtonBase::FindPageTypeAbove(*Loose), std::nullopt);
}
