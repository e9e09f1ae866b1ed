// The dialogue's choice screen over the real urge choice and hunger service: what a selection does to the screen,
// and the presentation of a forced urge, driven through the core ticker.
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Core/Log.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Ticker.h"
#include "Input/InputAction.h"
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "UI/VerticalBox.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "VampireHungerSubsystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Puts the number in the last part of the guid, which DisplayedLines and Played read back as D.
FGuid LineGuid(uint32 N) { return FGuid(0, 0, 0, N); }

// Sets up a vampire player's hunger service and a choice screen with two input actions. Tests
// build a node with MakeNode, show it, make a selection and then read the screen back as line
// numbers.
class ChoiceScreen : public FEngineTest
{
protected:
    void SetUp() override
    {
        // Installed before the engine fixture starts and removed after it has shut down, so the
        // doubles are there for the whole life of the game instance.
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>();
        ASSERT_NE(Hunger, nullptr);
        Hunger->bIsPlayerVampire = true;
        Hunger->VampireHungerLevel = EVampireHunger::High;
        // The interval lives on the settings' default object, which is shared by all tests, so the
        // value found is kept and put back in TearDown. Half a second is exactly two steps of
        // AdvanceTicker.
        FoundFadeInterval = GetDefault<UVantrelUISettings>()->VampireUrgeChoiceFadeInterval;
        GetMutableDefault<UVantrelUISettings>()->VampireUrgeChoiceFadeInterval = 0.5f;
        Screen = NewObject<UCinematicDialogueChoiceWidget>(World());
        // Two actions for three or more lines, so that lines from the third on have no input.
        Screen->ChoiceInputActions = {NewObject<UInputAction>(World()), NewObject<UInputAction>(World())};
    }
    void TearDown() override
    {
        GetMutableDefault<UVantrelUISettings>()->VampireUrgeChoiceFadeInterval = FoundFadeInterval;
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }

    // Three ordinary lines (1 to 3) and, at UrgeAt, the urge line 9; one output pin per line.
    UCinematicNode_Choice* MakeNode(EReplacementMode Mode, size_t UrgeAt)
    {
        auto* Node = NewObject<UCinematicNode_Choice>(World());
        // Drops the pins the node starts with, so that a pin's index equals its choice's index.
        Node->OutputPins.clear();
        for (uint32 N = 1; N <= 3; ++N)
        {
            FCinematicChoiceLine Line;
            Line.Guid = LineGuid(N);
            Node->Choices.push_back(Line);
        }
        FCinematicChoiceLine UrgeLine;
        UrgeLine.Guid = LineGuid(9);
        Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(Node);
        // The mode decides whether the urge shows beside the other lines or is held back until it
        // is forced.
        Urge->ReplacementMode = Mode;
        // Shown to the test's player, whose pawn is no vampire.
        Urge->bShowWhenInHumanForm = true;
        UrgeLine.SpecialChoice = Urge;
        // UrgeAt is an index from 0 to 3 into the ordinary lines: 2 gives the order 1, 2, 9, 3,
        // and 3 puts the urge last.
        Node->Choices.insert(Node->Choices.begin() + std::ptrdiff_t(UrgeAt), UrgeLine);
        // Runs after the insertion, so the urge gets a pin at its own index and the lines behind
        // it move along with theirs.
        for (size_t Index = 0; Index < Node->Choices.size(); ++Index)
        {
            Node->OutputPins.emplace_back(FName(QS::Printf("Line%d", int32(Index))));
        }
        return Node;
    }
    std::vector<uint32> DisplayedLines() const
    {
        std::vector<uint32> Lines;
        for (const UCinematicDialogueChoiceLineWidget* Widget : Screen->DisplayedChoiceWidgets)
        {
            Lines.push_back(Widget->Line.Guid.D);
        }
        return Lines;
    }
    // The animations played so far, per displayed widget, as "F" (fade) and "S" (the urge's selection).
    FString Played() const
    {
        FString Text;
        for (const UCinematicDialogueChoiceLineWidget* Widget : Screen->DisplayedChoiceWidgets)
        {
            // One group per widget in display order, such as "1:F 2: 9:S ", with nothing after the
            // colon while no animation has played.
            Text += std::to_string(Widget->Line.Guid.D) + ":";
            for (const UWidgetAnimation* Animation : Widget->GetPlayedAnimations())
            {
                Text += Animation == Widget->ForceSelectUrgeAnim ? "S" : "F";
            }
            Text += " ";
        }
        return Text;
    }
    // Gives every pooled widget its two animations (the urge's selection runs 0.75 s).
    void GiveAnimations()
    {
        // The pool is included because a held-back urge is not among the displayed widgets yet,
        // and its widget needs the animations once it is revealed.
        for (auto* List : {&Screen->DisplayedChoiceWidgets, &Screen->ChoiceWidgetPool})
        {
            for (UCinematicDialogueChoiceLineWidget* Widget : *List)
            {
                Widget->FadeOutBeforeUrgeAnim = NewObject<UWidgetAnimation>(Widget);
                Widget->ForceSelectUrgeAnim = NewObject<UWidgetAnimation>(Widget);
                // Starting at 0.25 instead of 0 makes the length (0.75) differ from the end time
                // (1.0), so code that confuses the two finishes at the wrong moment.
                Widget->ForceSelectUrgeAnim->StartTime = 0.25f;
                Widget->ForceSelectUrgeAnim->EndTime = 1.0f;
            }
        }
    }
    // Ticks in steps of 0.25 s, so 0.5 means two ticks. Times that are not multiples are rounded
    // up: 0.3 also gives two. The small margin keeps float error from adding a step.
    static void AdvanceTicker(float Seconds)
    {
        for (float Done = 0.0f; Done < Seconds - 0.001f; Done += 0.25f)
        {
            FTSTicker::GetCoreTicker().Tick(0.25f);
        }
    }

    UVampireHungerSubsystem* Hunger = nullptr;
    UCinematicDialogueChoiceWidget* Screen = nullptr;
    float FoundFadeInterval = 0.0f;
    // The urge of the last node made. Tests change it between MakeNode and ShowChoices.
    UVampireUrgeSpecialDialogueChoice* Urge = nullptr;
};

TEST_F(ChoiceScreen, ShowsOneWidgetPerShownLineAndHoldsBackAReplacingUrge)
{
    struct FCase
    {
        EReplacementMode Mode;
        std::vector<uint32> Displayed;
        std::vector<uint32> Regular;
    };
    // With the urge at index 2, always visible shows it between 2 and 3, while replace-previous
    // leaves it out until forced. In both cases it is absent from the regular widgets.
    for (const FCase& Case : {FCase{EReplacementMode::AlwaysVisible, {1, 2, 9, 3}, {1, 2, 3}},
                              FCase{EReplacementMode::ReplacePrevious, {1, 2, 3}, {1, 2, 3}}})
    {
        UCinematicNode_Choice* Node = MakeNode(Case.Mode, 2);
        FCinematicChoiceLine Exit;
        Exit.Guid = LineGuid(7);
        // This line is the timer's default but hidden from the player, so it is in the node's
        // choices and must not appear in either expected list.
        Exit.TimedChoiceData.bIsTimedChoiceDefault = true;
        Exit.TimedChoiceData.bIsHidden = true;
        Node->Choices.push_back(Exit);
        Screen->ShowChoices(Node);
        EXPECT_EQ(DisplayedLines(), Case.Displayed) << "a hidden timer default gets no widget";
        std::vector<uint32> Regular;
        for (const UCinematicDialogueChoiceLineWidget* Widget : Screen->RegularChoiceWidgets)
        {
            Regular.push_back(Widget->Line.Guid.D);
        }
        EXPECT_EQ(Regular, Case.Regular);
        EXPECT_EQ(Screen->ChoiceContainer->GetAllChildren().size(), Case.Displayed.size());
        // Actions are handed out by display position: index 1 gets the second action, and index 2
        // is past the end of the two and gets none.
        EXPECT_EQ(Screen->DisplayedChoiceWidgets[1]->GetTriggeringInputAction(), Screen->ChoiceInputActions[1]);
        EXPECT_EQ(Screen->DisplayedChoiceWidgets[2]->GetTriggeringInputAction(), nullptr) << "beyond the actions";
    }
}

TEST_F(ChoiceScreen, ASelectionThatIsNotAForcedUrgeClosesTheScreenAtOnce)
{
    struct FCase
    {
        uint32 Line;
        bool bForced;
        EVampireUrgeDisplayMode Mode;
        const char* What;
    };
    // A forced presentation needs three things at once: the selection is forced, the line is the
    // urge, and its mode is full functionality. Each case drops exactly one of them.
    for (const FCase& Case : {FCase{9, false, EVampireUrgeDisplayMode::FullFunctionality, "the urge picked by the player"},
                              FCase{2, true, EVampireUrgeDisplayMode::FullFunctionality, "an ordinary line forced by the timer"},
                              FCase{9, true, EVampireUrgeDisplayMode::ChoiceOnly, "an urge that does not force itself"}})
    {
        UCinematicNode_Choice* Node = MakeNode(EReplacementMode::AlwaysVisible, 3);
        Urge->DisplayMode = Case.Mode;
        Screen->ShowChoices(Node);
        Screen->OnChoiceSelected(LineGuid(Case.Line), Case.Line == 9 ? 3 : 1, Case.bForced);
        EXPECT_EQ(Screen->DisplayedChoice, nullptr) << Case.What;
        EXPECT_EQ(Screen->GetVisibility(), ESlateVisibility::Collapsed) << Case.What;
        EXPECT_FALSE(Screen->IsPresentingForcedChoice()) << Case.What;
        // The widgets remain in the displayed list after closing, so their input must be cleared
        // or a collapsed screen would still react to it.
        EXPECT_EQ(Screen->DisplayedChoiceWidgets[0]->GetTriggeringInputAction(), nullptr) << Case.What;
    }
}

TEST_F(ChoiceScreen, AForcedUrgeFadesTheOtherLinesOnePerIntervalThenPlaysItsAnimationThenContinues)
{
    UCinematicNode_Choice* Node = MakeNode(EReplacementMode::ReplacePrevious, 2);
    Screen->ShowChoices(Node);
    // Has to follow ShowChoices, since it reaches only the widgets that exist by then, and precede
    // the selection that starts playing them.
    GiveAnimations();
    // Presented through the dialogue widget, as the cinematic subsystem's notification reaches it.
    auto* DialogueWidget = NewObject<UCinematicDialogueWidget>(World());
    DialogueWidget->ChoiceWidget = Screen;
    DialogueWidget->OnChoiceSelected(LineGuid(9), 2, true);

    EXPECT_EQ(DisplayedLines(), (std::vector<uint32>{1, 2, 9, 3})) << "revealed after the line it stands in for";
    EXPECT_EQ(Screen->ChoiceContainer->GetAllChildren().size(), 4u);
    EXPECT_EQ(Screen->GetVisibility(), ESlateVisibility::HitTestInvisible) << "no more clicks";
    EXPECT_EQ(Screen->DisplayedChoiceWidgets[0]->GetTriggeringInputAction(), nullptr) << "no more choice input";
    EXPECT_EQ(Played(), "1: 2: 9: 3: ");

    // At one step per 0.5 s, the fades fall at 0.5, 1.0 and 1.5 s, the urge's animation starts at
    // 2.0 s, and the node continues at 2.75 s. Paused time does not count.
    AdvanceTicker(0.5f);
    EXPECT_EQ(Played(), "1:F 2: 9: 3: ");
    // Paused: the sequence stands where it is.
    UGameplayStatics::SetGamePaused(World(), true);
    // Four intervals' worth of ticks, enough to finish the fades and start the urge if the pause
    // were ignored.
    AdvanceTicker(2.0f);
    EXPECT_EQ(Played(), "1:F 2: 9: 3: ");
    UGameplayStatics::SetGamePaused(World(), false);
    AdvanceTicker(0.5f);
    EXPECT_EQ(Played(), "1:F 2:F 9: 3: ");
    AdvanceTicker(0.5f);
    EXPECT_EQ(Played(), "1:F 2:F 9: 3:F ");
    AdvanceTicker(0.5f);
    EXPECT_EQ(Played(), "1:F 2:F 9:S 3:F ") << "after the third line";
    EXPECT_EQ(Node->ActivationState, EFlowNodeState::NeverActivated) << "the node waits for the animation";
    EXPECT_EQ(Screen->DisplayedChoice, Node);

    AdvanceTicker(0.5f);
    EXPECT_EQ(Node->ActivationState, EFlowNodeState::NeverActivated) << "0.75 s of animation";
    // Adds up to the animation's 0.75 s; after the 0.5 s before it, the node still had to be
    // waiting.
    AdvanceTicker(0.25f);
    EXPECT_EQ(Node->ActivationState, EFlowNodeState::Completed) << "continued through the urge's pin";
    EXPECT_EQ(Screen->DisplayedChoice, nullptr);
    EXPECT_EQ(Screen->GetVisibility(), ESlateVisibility::Collapsed);
    EXPECT_FALSE(Screen->IsPresentingForcedChoice());
}

TEST_F(ChoiceScreen, AForcedUrgeIsInsertedOnlyWhenItWasHeldBack)
{
    // Shown beside the others: not inserted again.
    Screen->ShowChoices(MakeNode(EReplacementMode::AlwaysVisible, 1));
    // The urge already has its widget, so the forced presentation starts without a second one
    // being added.
    Screen->OnChoiceSelected(LineGuid(9), 1, true);
    EXPECT_EQ(DisplayedLines(), (std::vector<uint32>{1, 9, 2, 3}));
    EXPECT_TRUE(Screen->IsPresentingForcedChoice());

    // In place of a random line: somewhere among the four places, once.
    FMath::SRand(7);
    Screen->ShowChoices(MakeNode(EReplacementMode::ReplaceRandom, 3));
    EXPECT_EQ(DisplayedLines(), (std::vector<uint32>{1, 2, 3}));
    Screen->OnChoiceSelected(LineGuid(9), 3, true);
    std::vector<uint32> Lines = DisplayedLines();
    // The position is random, so just the count and the total are checked: one urge among four
    // lines, with no ordinary line lost.
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), 9u), 1);
    EXPECT_EQ(Lines.size(), 4u);
    // The inserted widget must also be found by its guid, not only stand in the displayed list.
    EXPECT_NE(Screen->ChoiceWidgetMap.find(LineGuid(9)), Screen->ChoiceWidgetMap.end());

    // A line before the first: the urge goes first.
    Screen->ShowChoices(MakeNode(EReplacementMode::ReplacePrevious, 0));
    Screen->OnChoiceSelected(LineGuid(9), 0, true);
    EXPECT_EQ(DisplayedLines(), (std::vector<uint32>{9, 1, 2, 3}));
}
} // namespace

namespace
{
// A designer's choice that stays on screen but cannot be picked now.
class ULockedTestChoice : public USpecialDialogueChoice
{
    QS_CLASS(ULockedTestChoice, USpecialDialogueChoice)
public:
    // Locked whatever the context, so the line is shown but every attempt to take it has to be
    // refused.
    EChoiceAvailability GetAvailability(UObject*) const override { return EChoiceAvailability::Locked; }
};
} // namespace

QS_IMPLEMENT_CLASS(ULockedTestChoice, "QuillstoneTests")

// The dialogue screen presses the shown line whose input the player gave: the choice node takes it as the player's
// pick. An input no shown line carries, and a locked line's input, take nothing (each logged) and the choice stays.
TEST_F(ChoiceScreen, AChoiceInputTakesItsShownLineAndNeitherAMissingNorALockedLine)
{
    // Built by hand because this test needs no urge but does need spoken text, which the log
    // message for a locked line quotes.
    auto* Node = NewObject<UCinematicNode_Choice>(World());
    Node->OutputPins.clear();
    for (uint32 N = 1; N <= 2; ++N)
    {
        FCinematicChoiceLine Line;
        Line.Guid = LineGuid(N);
        Line.SpokenText = FText::FromString(QS::Printf("Line %u", N));
        Node->Choices.push_back(Line);
        Node->OutputPins.emplace_back(FName(QS::Printf("%u", N - 1)));
    }
    // The second line is the locked one. It shares index 1 with the second input action, which is
    // how the test presses it.
    Node->Choices[1].SpecialChoice = NewObject<ULockedTestChoice>(Node);
    auto* DialogueScreen = NewObject<UCinematicDialogueWidget>(World());
    DialogueScreen->ChoiceWidget = Screen;
    // Goes through the dialogue widget, which has to remember the node itself as well as show it
    // on the choice screen.
    DialogueScreen->OnChoicesRevealed(Node);
    ASSERT_EQ(DisplayedLines(), (std::vector<uint32>{1, 2}));

    // Must exist before the inputs are given, since the messages are checked from what it
    // captures.
    FLogCapture Capture;
    // A new action that was never assigned to a line, unlike the next one, which does reach a line
    // but a locked one.
    DialogueScreen->HandleChoiceInput(NewObject<UInputAction>(World()));
    DialogueScreen->HandleChoiceInput(Screen->ChoiceInputActions[1]);
    EXPECT_TRUE(Capture.Contains("No choice line is shown for"));
    EXPECT_TRUE(Capture.Contains("Choice \"Line 2\" is locked: not taken"));
    // Neither press may count as used or close the choice; otherwise the valid input below would
    // have nothing left to act on.
    EXPECT_TRUE(Node->UsedChoices.empty());
    EXPECT_EQ(DialogueScreen->DisplayedChoice, Node);

    DialogueScreen->HandleChoiceInput(Screen->ChoiceInputActions[0]);
    EXPECT_EQ(Node->UsedChoices, std::vector<FGuid>{LineGuid(1)});
}
