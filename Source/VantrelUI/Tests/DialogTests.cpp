/*
 * Checks plain, quantity and multi-choice dialogs from the request to the answer. A node or a test
 * fills a descriptor, the front end puts a dialog widget on the modal layer, and the widget
 * reports the answer through a callback. Some tests build the widget by hand and skip the front
 * end, others go through the node. Answers are gathered in lists and compared whole, so a missing,
 * extra or misordered answer fails. Time stands still unless a test advances it, and hand-built
 * dialogs must be initialized and activated before they are set up.
 */
#include "EngineTestFixture.h"
#include "TestFrontendFixture.h"
#include "UISystem/Dialogs/AsyncAction_ShowDialog.h"
#include "UISystem/Dialogs/AsyncAction_ShowQuantityDialog.h"
#include "UISystem/Dialogs/MultiChoiceDialogDescriptor.h"
#include "UISystem/Dialogs/QSMultiChoiceDialogBase.h"
#include "UISystem/Dialogs/QuantityDialog.h"
#include "UISystem/Dialogs/DialogDescriptor.h"
#include "UISystem/Dialogs/QSDialogBase.h"
#include "UISystem/VantrelUISettings.h"
#include "UISystem/Widgets/QSButtonBase.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "Content/StringTable.h"
#include "Core/PlatformTime.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerController.h"
#include "Framework/Ticker.h"
#include "Object/ClassRegistration.h"
#include "UI/CanvasPanel.h"
#include "UI/CommonUI/CommonActivatableWidgetStack.h"
#include "UI/CommonUI/CommonTextBlock.h"
#include "UI/DynamicEntryBox.h"
#include "UI/CommonUI/CommonRichTextBlock.h"
#include "UI/Slider.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

// A designer's dialog class.
class UDialogUnderTest : public UQSDialogBase
{
    QS_CLASS(UDialogUnderTest, UQSDialogBase)
};
// Created directly by the slider test with a widget tree built by hand, so no front end takes part
// there.
class UQuantityDialogUnderTest : public UQuantityDialog
{
    QS_CLASS(UQuantityDialogUnderTest, UQuantityDialog)
};
// Handed to the settings as a class; the front end creates the instance, and the test picks it up
// from the modal layer.
class UMultiChoiceUnderTest : public UQSMultiChoiceDialogBase
{
    QS_CLASS(UMultiChoiceUnderTest, UQSMultiChoiceDialogBase)
};
QS_IMPLEMENT_CLASS(UDialogUnderTest, "VantrelUITests")
QS_IMPLEMENT_CLASS(UQuantityDialogUnderTest, "VantrelUITests")
QS_IMPLEMENT_CLASS(UMultiChoiceUnderTest, "VantrelUITests")

namespace
{
// Results collects the answers of every dialog given a Recorder delegate, so a test that checks
// several dialogs either clears it between them or expects the earlier answers too. Modal stays
// null until a front end with a modal layer is made or the layer is added.
class Dialogs : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The clock is frozen at a fixed value, so a countdown depends on the calls to Second and
        // not on how fast the test runs.
        FPlatformTime::SetOverride(100.0);
    }
    void TearDown() override
    {
        // The override is set through a static call and outlives the fixture; left in place, it
        // would freeze the clock for the tests that run next.
        FPlatformTime::ClearOverride();
        FEngineTest::TearDown();
    }
    // Builds the tree a designer would supply. The dialog's widget members are not assigned here:
    // the children bear the names of those members, so a renamed child would leave its member
    // unbound. The tree has to be complete before Initialize.
    UDialogUnderTest* MakeDialog()
    {
        auto* Dialog = NewObject<UDialogUnderTest>(World()->GetFirstPlayerController());
        Dialog->WidgetTree = NewObject<UWidgetTree>(Dialog);
        auto* Root = NewObject<UCanvasPanel>(Dialog->WidgetTree, nullptr, FName("Root"));
        Dialog->WidgetTree->RootWidget = Root;
        for (const char* Name : {"TitleLabel", "DescriptionTextBlock", "TimeoutTextBlock"})
        {
            Root->AddChildToCanvas(NewObject<UCommonTextBlock>(Dialog->WidgetTree, nullptr, FName(Name)));
        }
        auto* Box = NewObject<UDynamicEntryBox>(Dialog->WidgetTree, nullptr, FName("ButtonEntryBox"));
        // The box makes its entries from this class, so it must be set before SetupDialog asks for
        // buttons.
        Box->EntryWidgetClass = UQSButtonBase::StaticClass();
        Root->AddChildToCanvas(Box);
        Dialog->Initialize();
        Dialog->ActivateWidget();
        return Dialog;
    }
    // Appends instead of overwriting, so a dialog that answers twice shows up as an extra element.
    TDelegate<void(EDialogResult)> Recorder()
    {
        return TDelegate<void(EDialogResult)>::CreateLambda([this](EDialogResult Result) { Results.push_back(Result); });
    }
    // One second of platform time and of the core ticker.
    void Second()
    {
        // The clock moves before the ticker runs, so a ticker callback that reads the time already
        // sees the new second. Moving just one of the two would let the countdown and the clock
        // drift apart.
        FPlatformTime::AdvanceOverride(1.0);
        FTSTicker::GetCoreTicker().Tick(1.0f);
    }
    // The player's front end with a modal layer (none with bWithModal false).
    UUIFrontend* MakeFrontend(bool bWithModal)
    {
        UUIFrontend* Frontend = FTestFrontendFixture::Install(*World()->GetFirstPlayerController(), bWithModal);
        Modal = bWithModal ? Cast<UCommonActivatableWidgetStack>(Frontend->GetLayer(TAG_UI_Layer_Modal)) : nullptr;
        return Frontend;
    }
    // Adds the layer to a front end made without one, which lets a test watch the same front end
    // fail first and then succeed.
    void AddModalLayer(UUIFrontend& Frontend) { Modal = FTestFrontendFixture::AddModalLayer(Frontend); }
    UCommonActivatableWidgetStack* Modal = nullptr;
    std::vector<EDialogResult> Results;
};

using R = EDialogResult;
} // namespace

// The descriptors are read straight off the nodes. None of the nodes is activated, so no dialog is
// shown and no front end is needed.
TEST_F(Dialogs, TheNodesBuildTheirDescriptors)
{
    const FText Title = FText::FromString("Title");
    const FText Message = FText::FromString("Message");
    UDialogDescriptor* Confirm = UAsyncAction_ShowDialog::ShowConfirmDialog(World(), Title, Message)->Descriptor;
    EXPECT_EQ(Confirm->ButtonActions, std::vector<R>{R::Confirmed});
    EXPECT_EQ(Confirm->TimeToClose, 0.0f);
    EXPECT_EQ(Confirm->Header.ToString(), "Title");
    EXPECT_EQ(Confirm->Body.ToString(), "Message");

    UDialogDescriptor* Timed =
        UAsyncAction_ShowDialog::ShowConfirmCancelDialogWithTimer(World(), Title, Message, FText::FromString("{PopupTimeLeft} s"), 5)->Descriptor;
    EXPECT_EQ(Timed->ButtonActions, (std::vector<R>{R::Confirmed, R::Cancelled}));
    EXPECT_FLOAT_EQ(Timed->TimeToClose, 5.0f);
    // The placeholder is still unreplaced in the descriptor; the dialog puts the seconds in when
    // it shows the text.
    EXPECT_EQ(Timed->TimeoutMessage.ToString(), "{PopupTimeLeft} s");

    EXPECT_TRUE(UAsyncAction_ShowDialog::ShowCustomDialog(World(), Title, Message, {})->Descriptor->ButtonActions.empty());
    UDialogDescriptor* Custom = UAsyncAction_ShowDialog::ShowCustomDialog(
        World(), Title, Message, {{R::Declined, FText::FromString("Never")}, {R::Confirmed, FText::FromString("Sure")}})->Descriptor;
    // Declined was listed first but Confirmed comes out first, so the order in which a caller
    // lists custom answers does not decide the order of the buttons.
    EXPECT_EQ(Custom->ButtonActions, (std::vector<R>{R::Confirmed, R::Declined}));
    EXPECT_EQ(Custom->ActionNameOverrides.at(R::Declined).ToString(), "Never");

    auto* Options = NewObject<UStringTable>(GameInstance());
    FPropertyImportContext Context;
    ASSERT_TRUE(Options->ImportFromJson(FJson::parse(R"({"TableId": "DialogGenericOptionsTest", "Entries": {"YesPrompt": "Yes", "NoPrompt": "No"}})"), Context));
    // The yes/no labels come from the table named in the settings, under the keys YesPrompt and
    // NoPrompt, so the table is put in place before the node is made.
    ChangeDefaults<UVantrelUISettings>()->GenericOptionsStringTable = TSoftObjectPtr<UStringTable>(Options);
    UDialogDescriptor* YesNo = UAsyncAction_ShowDialog::ShowYesNoDialog(World(), Title, Message)->Descriptor;
    // "No" is reported as Cancelled, not as Declined; code that handles the answer has to test for
    // that value.
    EXPECT_EQ(YesNo->ButtonActions, (std::vector<R>{R::Confirmed, R::Cancelled}));
    EXPECT_EQ(YesNo->ActionNameOverrides.at(R::Confirmed).ToString(), "Yes");
    EXPECT_EQ(YesNo->ActionNameOverrides.at(R::Cancelled).ToString(), "No");
}

TEST_F(Dialogs, SetUpMakesOneLabelledButtonPerAnswerButNoneForTimedCloseOrUnknown)
{
    auto* Descriptor = NewObject<UDialogDescriptor>(GameInstance());
    Descriptor->Header = FText::FromString("Leave?");
    // Four answers, two buttons: TimedClose and Unknown are outcomes that a player cannot click.
    // The other two keep their order, so Confirmed is button 0 and Declined is button 1.
    Descriptor->ButtonActions = {R::TimedClose, R::Confirmed, R::Unknown, R::Declined};
    Descriptor->ActionNameOverrides = {{R::Confirmed, FText::FromString("Go")}};
    UDialogUnderTest* Dialog = MakeDialog();
    Dialog->SetupDialog(Descriptor, Recorder());
    EXPECT_EQ(Dialog->TitleLabel->GetText().ToString(), "Leave?");
    EXPECT_EQ(Dialog->TimeoutTextBlock->GetVisibility(), ESlateVisibility::Collapsed);
    ASSERT_EQ(Dialog->GetButtons().size(), 2u);
    EXPECT_EQ(Dialog->GetButtons()[0].second, R::Confirmed);
    EXPECT_EQ(Dialog->GetButtons()[0].first->ButtonText.ToString(), "Go");
    EXPECT_EQ(Dialog->GetButtons()[1].second, R::Declined);
    // Declined has no override in the descriptor, and its label comes out empty here.
    EXPECT_TRUE(Dialog->GetButtons()[1].first->ButtonText.ToString().empty());

    // One answer only: the first click closes, the second gives nothing more.
    Dialog->GetButtons()[1].first->HandleButtonClicked();
    Dialog->GetButtons()[0].first->HandleButtonClicked();
    EXPECT_EQ(Results, std::vector<R>{R::Declined});
    EXPECT_FALSE(Dialog->ButtonEntryBox->GetIsEnabled());
    EXPECT_FALSE(Dialog->IsActivated());

    // No buttons and no countdown: only code closes it.
    UDialogUnderTest* Bare = MakeDialog();
    Bare->SetupDialog(NewObject<UDialogDescriptor>(GameInstance()), Recorder());
    EXPECT_TRUE(Bare->GetButtons().empty());
    EXPECT_FALSE(Bare->IsCountingDown());
    Bare->CloseWithResult(R::Cancelled);
    // Both dialogs write to the same Results, so the Declined of the first one still stands before
    // the new answer.
    EXPECT_EQ(Results, (std::vector<R>{R::Declined, R::Cancelled}));
}

TEST_F(Dialogs, ATimedDialogCountsDownEverySecondAndClosesWithTimedCloseOnce)
{
    auto* Descriptor = NewObject<UDialogDescriptor>(GameInstance());
    Descriptor->ButtonActions = {R::Confirmed, R::Cancelled};
    Descriptor->TimeoutMessage = FText::FromString("Closing in {PopupTimeLeft}");
    Descriptor->TimeToClose = 10.0f;
    UDialogUnderTest* Dialog = MakeDialog();
    int32 Closes = 0;
    // Bound before the set-up, so that a deactivation during SetupDialog would be counted too.
    Dialog->OnDeactivated().AddLambda([&] { ++Closes; });
    Dialog->SetupDialog(Descriptor, Recorder());
    EXPECT_EQ(Dialog->TimeoutTextBlock->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
    std::vector<FString> Shown = {Dialog->TimeoutTextBlock->GetText().ToString()};
    // Two seconds more than the countdown needs, so that a second TimedClose or a second
    // deactivation would have time to show up.
    for (int32 Tick = 0; Tick < 12; ++Tick)
    {
        Second();
        // Texts are gathered just while the countdown runs, so the size of Shown also tells in
        // which second the dialog closed.
        if (Dialog->IsCountingDown())
        {
            Shown.push_back(Dialog->TimeoutTextBlock->GetText().ToString());
        }
    }
    EXPECT_EQ(Shown.front(), "Closing in 10");
    // One text from the set-up plus nine from the loop. The first second still shows 10, the ninth
    // shows 2, and the tenth closes the dialog, so a text with 1 is not seen.
    EXPECT_EQ(Shown.size(), 10u);
    EXPECT_EQ(Shown[1], "Closing in 10");
    EXPECT_EQ(Shown.back(), "Closing in 2");
    EXPECT_EQ(Results, std::vector<R>{R::TimedClose});
    EXPECT_EQ(Closes, 1);

    // A click before the deadline stops the countdown and is the only answer.
    Results.clear();
    // A new dialog with the same ten-second descriptor: the click comes after one second, and the
    // twelve seconds that follow run past the old deadline. A countdown left running would add a
    // TimedClose to the list.
    UDialogUnderTest* Clicked = MakeDialog();
    Clicked->SetupDialog(Descriptor, Recorder());
    Second();
    Clicked->GetButtons()[0].first->HandleButtonClicked();
    EXPECT_FALSE(Clicked->IsCountingDown());
    for (int32 Tick = 0; Tick < 12; ++Tick)
    {
        Second();
    }
    EXPECT_EQ(Results, std::vector<R>{R::Confirmed});

    // A countdown that is not a number is none.
    Descriptor->TimeToClose = std::numeric_limits<float>::quiet_NaN();
    // Ordered comparisons with NaN are false, so a countdown started from it could not be relied
    // on to reach its end. It is treated as no countdown, and the timeout text stays collapsed.
    UDialogUnderTest* Endless = MakeDialog();
    Endless->SetupDialog(Descriptor, Recorder());
    EXPECT_FALSE(Endless->IsCountingDown());
    EXPECT_EQ(Endless->TimeoutTextBlock->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(Dialogs, TheFrontEndShowsTheDialogOnTheModalLayerOrAnswersUnknownAtOnce)
{
    UUIFrontend* Frontend = MakeFrontend(false);
    ChangeDefaults<UVantrelUISettings>()->DefaultDialogWidget = TSoftClassPtr<UQSActivatableWidget>(UDialogUnderTest::StaticClass());

    // No modal layer yet: Unknown, at once, through the node too.
    auto* Action = UAsyncAction_ShowDialog::ShowConfirmDialog(World(), FText::FromString("T"), FText::FromString("M"));
    // Bound before Activate because the answer can come inside that call, as it does here; a later
    // binding would miss it.
    Action->OnResult.AddLambda([this](EDialogResult Result) { Results.push_back(Result); });
    Action->Activate();
    EXPECT_EQ(Results, std::vector<R>{R::Unknown});
    // Once it has answered, the node is no longer kept referenced by the game instance. A node
    // that stayed referenced would outlive its purpose.
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Action));

    AddModalLayer(*Frontend);
    Results.clear();
    Action = UAsyncAction_ShowDialog::ShowConfirmCancelDialog(World(), FText::FromString("T"), FText::FromString("M"));
    Action->OnResult.AddLambda([this](EDialogResult Result) { Results.push_back(Result); });
    Action->Activate();
    auto* Shown = Cast<UDialogUnderTest>(Modal->GetActiveWidget());
    ASSERT_NE(Shown, nullptr);
    // The dialog is already on the layer when Activate returns, but the node reports nothing until
    // the dialog closes.
    EXPECT_TRUE(Results.empty());
    Shown->CloseWithResult(R::Cancelled);
    EXPECT_EQ(Results, std::vector<R>{R::Cancelled});

    // A dialog class of another kind shows nothing.
    ChangeDefaults<UVantrelUISettings>()->DefaultDialogWidget = TSoftClassPtr<UQSActivatableWidget>(UQSActivatableWidget::StaticClass());
    Results.clear();
    // Goes to the front end without a node. UQSActivatableWidget fits the type of the setting but
    // is no dialog, so the caller gets Unknown inside the call instead of waiting for an answer
    // that cannot come.
    Frontend->ShowDialog(NewObject<UDialogDescriptor>(GameInstance()), Recorder());
    EXPECT_EQ(Results, std::vector<R>{R::Unknown});
}

TEST_F(Dialogs, TheQuantitySliderStartsAtTheMaximumAndConfirmsItsWholePartOnce)
{
    // Slider is the value set before the click; a negative one leaves the slider where SetupDialog
    // put it. Result and Quantity are the single answer expected.
    struct FCase
    {
        int32 Min, Max;
        float Slider;
        const char* Button;
        EDialogResult Result;
        int32 Quantity;
    };
    // With 1..5 and the slider at 2.9, confirm gives 2 because the fraction is cut off and not
    // rounded, all gives the maximum 5 wherever the slider stands, and cancel gives 0. With 3..3
    // the untouched slider confirms 3. With 6..2 the minimum is above the maximum, and the dialog
    // cancels with 0 without a click.
    const FCase Cases[] = {
        {1, 5, 2.9f, "confirm", R::Confirmed, 2},
        {1, 5, 2.9f, "all", R::Confirmed, 5},
        {1, 5, 2.9f, "cancel", R::Cancelled, 0},
        {3, 3, -1.0f, "confirm", R::Confirmed, 3},
        {6, 2, -1.0f, "", R::Cancelled, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Min << ".." << Case.Max << " " << Case.Button);
        auto* Dialog = NewObject<UQuantityDialogUnderTest>(World()->GetFirstPlayerController());
        Dialog->WidgetTree = NewObject<UWidgetTree>(Dialog);
        auto* Root = NewObject<UCanvasPanel>(Dialog->WidgetTree, nullptr, FName("Root"));
        Dialog->WidgetTree->RootWidget = Root;
        Root->AddChildToCanvas(NewObject<USlider>(Dialog->WidgetTree, nullptr, FName("QuantitySlider")));
        for (const char* Name : {"ConfirmAllButton", "ConfirmButton", "CancelButton"})
        {
            Root->AddChildToCanvas(NewObject<UQSButtonBase>(Dialog->WidgetTree, nullptr, FName(Name)));
        }
        Dialog->Initialize();
        Dialog->ActivateWidget();
        std::vector<std::pair<EDialogResult, int32>> Heard;
        FQuantityDialogDescriptor Descriptor;
        Descriptor.MinQuantity = Case.Min;
        Descriptor.MaxQuantity = Case.Max;
        // The callback has to be in the descriptor before SetupDialog, because a bad range is
        // answered inside that call.
        Descriptor.ResultCallback = TDelegate<void(EDialogResult, int32)>::CreateLambda([&](EDialogResult Result, int32 Quantity) { Heard.emplace_back(Result, Quantity); });
        Dialog->SetupDialog(Descriptor);
        // A bad range has already closed the dialog, so there is no slider value to check and
        // nothing to click.
        if (Case.Min <= Case.Max)
        {
            EXPECT_FLOAT_EQ(Dialog->QuantitySlider->GetValue(), float(Case.Max));
            if (Case.Slider >= 0.0f)
            {
                Dialog->QuantitySlider->SetValue(Case.Slider);
            }
            // Any name other than "all" and "cancel" falls through to the confirm button.
            UQSButtonBase* Button = FString(Case.Button) == "all" ? Dialog->ConfirmAllButton : FString(Case.Button) == "cancel" ? Dialog->CancelButton : Dialog->ConfirmButton;
            Button->HandleButtonClicked();
            // A further click after the dialog has answered; Heard must still hold one pair.
            Dialog->ConfirmButton->HandleButtonClicked();
        }
        EXPECT_EQ(Heard, (std::vector<std::pair<EDialogResult, int32>>{{Case.Result, Case.Quantity}}));
        EXPECT_FALSE(Dialog->IsActivated());
    }
}

TEST_F(Dialogs, TheQuantityNodeReportsUnknownWhenNoDialogCanBeShownAndRefusesABadRangeAtOnce)
{
    std::vector<std::pair<EDialogResult, int32>> Heard;
    // No front end is made in this test, so even a good range of 1..4 ends in Unknown with
    // quantity 0.
    auto* Action = UAsyncAction_ShowQuantityDialog::ShowQuantityDialog(World(), FText::FromString("Sell"), 1, 4, 10, EUIAudioCategory::None, 8, 2);
    EXPECT_EQ(Action->Descriptor.DiscountedCostPerUnit, 8);
    Action->OnResult.AddLambda([&](EDialogResult Result, int32 Quantity) { Heard.emplace_back(Result, Quantity); });
    Action->Activate(); // no front end
    EXPECT_EQ(Heard, (std::vector<std::pair<EDialogResult, int32>>{{R::Unknown, 0}}));

    Heard.clear();
    // The minimum 5 is above the maximum 4. There is still no front end, yet the answer is
    // Cancelled and not Unknown, so the range is judged before a dialog is looked for.
    auto* Bad = UAsyncAction_ShowQuantityDialog::ShowQuantityDialog(World(), FText::FromString("Sell"), 5, 4, 10, EUIAudioCategory::None, 8, 2);
    Bad->OnResult.AddLambda([&](EDialogResult Result, int32 Quantity) { Heard.emplace_back(Result, Quantity); });
    Bad->Activate();
    EXPECT_EQ(Heard, (std::vector<std::pair<EDialogResult, int32>>{{R::Cancelled, 0}}));
}

TEST_F(Dialogs, ASecondMultiChoiceRequestReplacesTheChoicesOfTheOpenDialog)
{
    UUIFrontend* Frontend = MakeFrontend(true);
    ChangeDefaults<UVantrelUISettings>()->DefaultMultiChoiceDialogWidget = TSoftClassPtr<UQSActivatableWidget>(UMultiChoiceUnderTest::StaticClass());

    std::vector<int32> Chosen;
    auto* First = NewObject<UMultiChoiceDialogDescriptor>(GameInstance());
    First->ButtonActions = {FText::FromString("North"), FText::FromString("South")};
    Frontend->ShowMultiChoiceDialog(First, TDelegate<void(int32)>::CreateLambda([&](int32 Index) { Chosen.push_back(Index); }));
    auto* Open = Cast<UMultiChoiceUnderTest>(Modal->GetActiveWidget());
    ASSERT_NE(Open, nullptr);
    auto* Second = NewObject<UMultiChoiceDialogDescriptor>(GameInstance());
    Second->ButtonActions = {FText::FromString("East"), FText::FromString("West"), FText::FromString("Stay")};
    // The added 10 marks which callback ran: a choice of 2 gives 12 through this one and would
    // give 2 through the first.
    Frontend->ShowMultiChoiceDialog(Second, TDelegate<void(int32)>::CreateLambda([&](int32 Index) { Chosen.push_back(10 + Index); }));
    EXPECT_EQ(Modal->GetActiveWidget(), Open) << "no second dialog";
    Open->Choose(2);
    // The replaced request hears nothing, neither a choice nor a cancellation; code that waits for
    // the first callback must allow for that.
    EXPECT_EQ(Chosen, std::vector<int32>{12});
    EXPECT_FALSE(Open->IsActivated());

    // With no dialog class set, the request is answered at once with -1, which cannot be taken for
    // the index of a choice. The first descriptor's callback adds no offset, so -1 arrives as it
    // is.
    ChangeDefaults<UVantrelUISettings>()->DefaultMultiChoiceDialogWidget = TSoftClassPtr<UQSActivatableWidget>();
    Frontend->ShowMultiChoiceDialog(First, TDelegate<void(int32)>::CreateLambda([&](int32 Index) { Chosen.push_back(Index); }));
    EXPECT_EQ(Chosen, (std::vector<int32>{12, -1}));
}
