// The dialogue screen's subtitles: a line shows with its voice and hides when the voice ends, at once or after the
// UI settings' delay, and the last line stays under the choices that follow it.
#include "EngineTestFixture.h"
#include "UISystem/Dialogue/CinematicDialogueWidget.h"
#include "UISystem/VantrelUISettings.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/Nodes/CinematicNode_Choice.h"
#include "Framework/Ticker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using testing::ElementsAre;

// Plays voices by broadcasting the dialogue's delegates and records what the screen shows and
// hides as text. The screen is never activated and has no player, since subtitles need neither.
class DialogueSubtitles : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The delay lives in the settings' shared default object, which the tests change, so its
        // value is kept to be put back.
        SavedDelay = GetDefault<UVantrelUISettings>()->SubtitlesHideDelay;
        Dialogue = NewObject<UCinematicDialogue>(World());
        // Line() sets no speaker tag, so the name is stored under the empty tag for the screen to
        // find.
        Dialogue->SpeakerNamesByTag[FGameplayTag()] = FText::FromString("Innkeeper");
        Screen = NewObject<UCinematicDialogueWidget>(World());
        Screen->InitializeWithDialogue(Dialogue, nullptr);
        Screen->ShowLine.AddLambda([this](const FText& Speaker, const FText& Text) { Log.push_back("show " + Speaker.ToString() + ": " + Text.ToString()); });
        Screen->HideLine.AddLambda([this] { Log.push_back("hide"); });
    }
    void TearDown() override
    {
        // Put back even when a test fails, so that other tests see the delay they expect.
        GetMutableDefault<UVantrelUISettings>()->SubtitlesHideDelay = SavedDelay;
        FEngineTest::TearDown();
    }
    // Two calls with the same number give lines with the same Guid, so Silence(1) ends what
    // Speak(1) began.
    FCinematicLine Line(uint32 N) const
    {
        FCinematicLine Made;
        Made.Guid = FGuid(0, 0, 0, N);
        return Made;
    }
    void Speak(uint32 N, const char* Text) { Dialogue->OnVoicePlaybackStarted.Broadcast(Dialogue, Line(N), FText::FromString(Text)); }
    // The text is empty because the end is matched to the line by its Guid.
    void Silence(uint32 N) { Dialogue->OnVoicePlaybackFinished.Broadcast(Dialogue, Line(N), FText()); }

    UCinematicDialogue* Dialogue = nullptr;
    UCinematicDialogueWidget* Screen = nullptr;
    std::vector<FString> Log;
    float SavedDelay = 0.0f;
};

// A delay of zero hides the line inside the broadcast itself: the ticker is not run in this test.
TEST_F(DialogueSubtitles, WithoutADelayTheLineHidesWhenItsVoiceEnds)
{
    GetMutableDefault<UVantrelUISettings>()->SubtitlesHideDelay = 0.0f;
    Speak(1, "Welcome.");
    Silence(2); // another line's end changes nothing
    EXPECT_THAT(Log, ElementsAre("show Innkeeper: Welcome."));
    Silence(1);
    EXPECT_THAT(Log, ElementsAre("show Innkeeper: Welcome.", "hide"));
    // The Guid is reset with the hide, so nothing counts as the current line between two voices.
    EXPECT_FALSE(Screen->GetCurrentLineGuid().IsValid());
}

// Follows one line through its delayed hide, its return under a choice, the pick and the end of
// the dialogue.
TEST_F(DialogueSubtitles, WithADelayTheLineStaysThatLongAndAChoiceKeepsItUnderneath)
{
    GetMutableDefault<UVantrelUISettings>()->SubtitlesHideDelay = 1.0f;
    Speak(1, "What will it be?");
    Silence(1);
    // Half of the one second delay: the line still stands.
    FTSTicker::GetCoreTicker().Tick(0.5f);
    EXPECT_EQ(Log.size(), 1u);
    // 0.5 + 0.6 = 1.1 seconds is past the delay.
    FTSTicker::GetCoreTicker().Tick(0.6f);
    EXPECT_THAT(Log, ElementsAre("show Innkeeper: What will it be?", "hide"));

    // The choice node that follows shows the question again under its lines; the pick hides it.
    auto* Node = NewObject<UCinematicNode_Choice>(World());
    // The node has no lines of its own, so the text that comes back can only be the remembered
    // one.
    Screen->OnChoicesRevealed(Node);
    EXPECT_EQ(Log.back(), "show Innkeeper: What will it be?");
    // The log already holds show, hide, show; a fourth entry here would mean the line was shown
    // twice over the same choice.
    Screen->ReShowLastLine();
    EXPECT_EQ(Log.size(), 3u) << "not while a choice shows";
    // An empty Guid is enough, as the hide does not depend on which line was picked.
    Screen->OnChoiceSelected(FGuid(), 0, false);
    EXPECT_EQ(Log.back(), "hide");
    // The cleanup has to drop the remembered line, or the call below would show a line of a
    // dialogue that is over.
    Screen->CleanupOnDialogueEnd();
    Screen->ReShowLastLine();
    EXPECT_EQ(Log.back(), "hide") << "forgotten with the dialogue";
}
} // namespace

#include "UISystem/Dialogue/GameplayDialogueWidget.h"
#include "UI/CanvasPanel.h"
#include "UI/CanvasPanelSlot.h"
#include "UI/Spacer.h"

namespace
{
// A subtitle moves up when it would cover one registered before it. A move is the padding plus its
// own height and repeats until the place is free; offsets are negative because y grows downwards.
TEST_F(DialogueSubtitles, OverheadSubtitlesAtOneHeightStackUpByThePaddingAndTheirHeight)
{
    const UVantrelUISettings* Settings = GetDefault<UVantrelUISettings>();
    // Hides the fixture's Screen of the same name; this test needs the gameplay widget.
    auto* Screen = NewObject<UGameplayDialogueWidget>(World());
    auto* Canvas = NewObject<UCanvasPanel>(Screen);
    // A spacer is enough, since the slot gives the position and size that the calculation works
    // from.
    const auto Place = [&](FVector2D Position, FVector2D Size) {
        auto* Subtitle = NewObject<USpacer>(Canvas);
        UCanvasPanelSlot* CanvasSlot = Canvas->AddChildToCanvas(Subtitle);
        CanvasSlot->SetPosition(Position);
        CanvasSlot->SetSize(Size);
        return Subtitle;
    };
    // Covers x 100 to 300 and y 300 to 340, and stays put as the first one registered.
    USpacer* First = Place({100.0, 300.0}, {200.0, 40.0});
    USpacer* Second = Place({120.0, 300.0}, {200.0, 40.0});
    // Starts at y 310 to 340. With padding P its bottom goes to 310 - P, then 280 - 2P, then 250 -
    // 3P, which is above the moved second's top at 260 - P.
    USpacer* Third = Place({130.0, 310.0}, {200.0, 30.0});
    USpacer* Aside = Place({800.0, 300.0}, {200.0, 40.0});
    // Reaches into the first by one unit less than the allowed overlap. It would overlap the
    // second by more, but that one has already moved out of this height.
    USpacer* Brushing = Place({300.0 - Settings->OverheadDialogueHorizontalOverlap + 1.0, 300.0}, {200.0, 40.0});
    for (USpacer* Subtitle : {First, Second, Third, Aside, Brushing})
    {
        // The subtitles are kept by dialogue, so each needs a dialogue of its own or it would
        // replace the one before.
        Screen->SetOverheadSubtitle(NewObject<UCinematicDialogue>(World()), Subtitle);
    }
    Screen->CalculateAdditionalSubtitleOffsets();
    const float Padding = Settings->OverheadDialoguePadding;
    EXPECT_FLOAT_EQ(Screen->AdditionalOffsets[First], 0.0f);
    // Moves once, from y 300 to 340 up to 260 - P to 300 - P, which clears the first.
    EXPECT_FLOAT_EQ(Screen->AdditionalOffsets[Second], -(Padding + 40.0f));
    // Over the first, then over the moved second twice: up three times by the padding and its own height.
    EXPECT_FLOAT_EQ(Screen->AdditionalOffsets[Third], -3.0f * (Padding + 30.0f));
    EXPECT_FLOAT_EQ(Screen->AdditionalOffsets[Aside], 0.0f);
    EXPECT_FLOAT_EQ(Screen->AdditionalOffsets[Brushing], 0.0f) << "an overlap within the allowance stays";

    // Takes out the first subtitle's entry, as the checks below confirm.
    Screen->OverheadSubtitleByDialogue.erase(Screen->OverheadSubtitleByDialogue.begin());
    Screen->CalculateAdditionalSubtitleOffsets();
    EXPECT_FALSE(Screen->AdditionalOffsets.contains(First));
    // Nothing is left below the second, so it drops back to 0: offsets are worked out anew on each
    // call and do not add up.
    EXPECT_FLOAT_EQ(Screen->AdditionalOffsets[Second], 0.0f);
}
} // namespace
