// The choice screen's urge lines over the real urge choice: which button an urge takes, the swapping of its line in
// and out, a press of a taken button, and the urges that find no button to take.
#include "EngineTestFixture.h"
#include "InputBlockProcessor.h"
#include "OstraInputModule.h"
#include "SpecialChoices/VampireUrgeSpecialDialogueChoice.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceLineWidget.h"
#include "UISystem/Dialogue/CinematicDialogueChoiceWidget.h"
#include "VampireHungerSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Core/Random.h"
#include "Core/StringUtils.h"
#include "Framework/GameInstance.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The guids differ only in their last part, so a test writes a line as a plain number and reads it
// back through D.
FGuid UrgeScreenGuid(uint32 N) { return FGuid(0, 0, 0, N); }

// Turns short number lists into choice nodes and reads the displayed buttons back as numbers, so a
// test compares two plain vectors. SetUp makes a new screen for each test, and with it the pool
// sizes start from a fresh widget.
class UrgeChoiceScreen : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        if (auto* Hunger = GameInstance()->GetSubsystem<UVampireHungerSubsystem>())
        {
            // Set before a screen shows its first node, so the urges that MakeNode builds meet a
            // vampire player.
            Hunger->bIsPlayerVampire = true;
        }
        Screen = NewObject<UCinematicDialogueChoiceWidget>(World());
    }
    // Lines by number; an urge line is written as 100 + its mode (101 ReplacePrevious, 102 ReplaceRandom) and gets
    // the number 90, 91, ... in order.
    UCinematicNode_Choice* MakeNode(const std::vector<uint32>& Lines)
    {
        auto* Node = NewObject<UCinematicNode_Choice>(World());
        Node->OutputPins.clear();
        uint32 NextUrge = 90;
        for (uint32 Entry : Lines)
        {
            FCinematicChoiceLine Line;
            // {1, 101, 3} gives the guids 1, 90 and 3: an urge takes the next number from 90 up,
            // an ordinary line keeps its own. Ordinary numbers must stay below 90 to remain
            // distinct.
            Line.Guid = UrgeScreenGuid(Entry >= 100 ? NextUrge++ : Entry);
            if (Entry >= 100)
            {
                auto* Urge = NewObject<UVampireUrgeSpecialDialogueChoice>(Node);
                // 101 gives mode 1 and 102 gives mode 2, cast straight to the enum, so these codes
                // must change together with the enum's values.
                Urge->ReplacementMode = EReplacementMode(Entry - 100);
                Urge->bShowWhenInHumanForm = true;
                Line.SpecialChoice = Urge;
            }
            Node->Choices.push_back(Line);
            Node->OutputPins.emplace_back(FName(QS::Printf("Line%zu", Node->OutputPins.size())));
        }
        return Node;
    }
    // What each displayed button stands for now.
    std::vector<uint32> Shown() const
    {
        std::vector<uint32> Lines;
        for (size_t Index = 0; Index < Screen->DisplayedChoiceWidgets.size(); ++Index)
        {
            Lines.push_back(Screen->GetDisplayedGuid(int32(Index)).D);
        }
        return Lines;
    }
    UCinematicDialogueChoiceWidget* Screen = nullptr;
};

TEST_F(UrgeChoiceScreen, AnUrgeReplacingThePreviousLineTakesItsButtonInTurnAndAPressPicksWhatItShows)
{
    UCinematicNode_Choice* Node = MakeNode({1, 2, 101, 3});
    FInputBlockProcessor* Block = FOstraInputModule::Get() ? FOstraInputModule::Get()->GetInputBlockProcessor() : nullptr;
    ASSERT_NE(Block, nullptr);
    // The processor may already hold some block time, so the test measures the increase and not
    // the absolute value.
    const float Before = Block->BlockTimeRemaining;
    Screen->ShowChoices(Node);
    EXPECT_NEAR(Block->BlockTimeRemaining - Before, UCinematicDialogueChoiceWidget::RevealInputDelaySeconds, 1e-5);
    EXPECT_EQ(Shown(), (std::vector<uint32>{1, 2, 3}));
    // Three of a batch of eight buttons are on display, which leaves 5 in the pool.
    EXPECT_EQ(Screen->ChoiceWidgetPool.size(), 5u) << "the pool grows by eight";
    ASSERT_EQ(Screen->GetReplacements().size(), 1u);
    EXPECT_EQ(Screen->GetReplacements()[0].ChoiceToReplace, 1);

    std::vector<uint32> Replaced, Restored;
    // Subscribed after ShowChoices, because the displayed button is there only from then on.
    Screen->DisplayedChoiceWidgets[1]->OnChoiceReplaced.AddLambda([&](const FChoiceReplacementData&, const FCinematicChoiceLine& Line) { Replaced.push_back(Line.Guid.D); });
    Screen->DisplayedChoiceWidgets[1]->OnChoiceRestored.AddLambda([&](const FChoiceReplacementData&, const FCinematicChoiceLine& Line) { Restored.push_back(Line.Guid.D); });
    std::vector<uint32> Picked;
    Screen->OnChoiceClickedNative.AddLambda([&](const FGuid& Guid) { Picked.push_back(Guid.D); });

    // The spans of the effect are spent at each tick here (no effect: spans of 0): the urge swaps in and out.
    Screen->TickReplacements(0.01f);
    EXPECT_EQ(Shown(), (std::vector<uint32>{1, 90, 3}));
    // This press falls while the button shows the urge, the next one after the ordinary line is
    // back; Picked must therefore end as 90, then 2.
    Screen->OnChoiceButtonClicked(Screen->DisplayedChoiceWidgets[1]);
    Screen->TickReplacements(0.01f);
    EXPECT_EQ(Shown(), (std::vector<uint32>{1, 2, 3}));
    Screen->OnChoiceButtonClicked(Screen->DisplayedChoiceWidgets[1]);
    EXPECT_EQ(Replaced, std::vector<uint32>{90});
    EXPECT_EQ(Restored, std::vector<uint32>{2});
    EXPECT_EQ(Picked, (std::vector<uint32>{90, 2})) << "a taken button picks the replacing line";

    // A selection stops the swapping; nine lines then take the eight pooled buttons and eight more.
    Screen->OnChoiceSelected(UrgeScreenGuid(2), 1, false);
    Screen->ShowChoices(MakeNode({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Screen->DisplayedChoiceWidgets.size(), 9u);
    // Sixteen buttons exist by now, and nine on display leave 7.
    EXPECT_EQ(Screen->ChoiceWidgetPool.size(), 7u);
}

TEST_F(UrgeChoiceScreen, AnUrgeWithNoButtonToTakeGetsItsOwnAndTwoUrgesNeverHoldOneButton)
{
    // Buttons is the expected display right after ShowChoices. Records counts the replacements,
    // and it is 0 where the urges get buttons of their own.
    struct FCase
    {
        std::vector<uint32> Lines;
        std::vector<uint32> Buttons;
        size_t Records;
        const char* What;
    };
    const FCase Cases[] = {
        {{101, 1, 2}, {90, 1, 2}, 0, "the first line has no line before it"},
        {{102}, {90}, 0, "no ordinary line to take"},
        {{102, 101}, {90, 91}, 0, "the line before it has no button of its own"},
        {{1, 102, 102}, {1}, 2, "two random urges, one ordinary line"},
        {{}, {}, 0, "a node without lines"},
    };
    for (const FCase& Case : Cases)
    {
        Screen->ShowChoices(MakeNode(Case.Lines));
        EXPECT_EQ(Shown(), Case.Buttons) << Case.What;
        EXPECT_EQ(Screen->GetReplacements().size(), Case.Records) << Case.What;
    }
    // The two urges of the last case with lines take the one button in turn, never both at once.
    FMath::SRand(3);
    Screen->ShowChoices(MakeNode({1, 102, 102}));
    for (int32 Tick = 0; Tick < 12; ++Tick)
    {
        Screen->TickReplacements(0.01f);
        const auto Held = std::count_if(Screen->GetReplacements().begin(), Screen->GetReplacements().end(),
                                        [](const FChoiceReplacementData& Record) { return Record.bIsCurrentlyReplaced; });
        EXPECT_LE(Held, 1) << "tick " << Tick;
        const uint32 Button = Shown()[0];
        EXPECT_TRUE(Button == 1 || Button == 90 || Button == 91) << Button;
        EXPECT_EQ(Held == 0, Button == 1) << "tick " << Tick;
    }
}
} // namespace

#include "SpecialChoices/ProgressTimeRelativeSpecialChoice.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/HUD/HUDManagerSubsystem.h"
#include "UISystem/HUD/HUDVisibilityPreset.h"
#include "Cinematic/CinematicDialogue.h"

namespace
{
TEST_F(UrgeChoiceScreen, AChoiceThatMovesTimeOnHoldsTheTimePresetUntilThePick)
{
    auto* HUD = World()->GetSubsystem<UHUDManagerSubsystem>();
    ASSERT_NE(HUD, nullptr);
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    auto* DialogueScreen = NewObject<UCinematicDialogueWidget>(World());
    DialogueScreen->TimeProgressionHudPreset = NewObject<UHUDVisibilityPreset>(World());
    DialogueScreen->InitializeWithDialogue(Dialogue, nullptr);
    // Presets that are already on the stack do not matter, since the checks below count from this
    // size.
    const size_t Before = HUD->GetPresetStack().size();

    DialogueScreen->OnChoicesRevealed(MakeNode({1, 2}));
    EXPECT_EQ(HUD->GetPresetStack().size(), Before) << "no line moves time on";
    UCinematicNode_Choice* Node = MakeNode({1, 2});
    // The second line alone moves time on; one such line among the choices is enough to push the
    // preset.
    Node->Choices[1].SpecialChoice = NewObject<UProgressTimeRelativeSpecialChoice>(Node);
    DialogueScreen->OnChoicesRevealed(Node);
    ASSERT_EQ(HUD->GetPresetStack().size(), Before + 1);
    EXPECT_EQ(HUD->GetPresetStack().back().Preset.Get(), DialogueScreen->TimeProgressionHudPreset);
    // The picked line is the ordinary one at index 0, and the preset must still come off: the pick
    // ends it, not the kind of line picked.
    DialogueScreen->OnChoiceSelected(UrgeScreenGuid(1), 0, false);
    EXPECT_EQ(HUD->GetPresetStack().size(), Before);
}
} // namespace
