// Widget animations: how each play mode runs its loops and ends, the values the tracks write, the events and their
// bindings, and a widget that leaves inside its own animation's end.
#include "EngineTestFixture.h"
#include "UITestTypes.h"
#include "Core/Log.h"
#include "Framework/PlayerController.h"
#include "UI/CanvasPanel.h"
#include "UI/WidgetLayout.h"
#include "UI/WidgetTree.h"

#include <gtest/gtest.h>

namespace
{
// One live widget with one animation is driven by hand: Tick passes exact seconds straight to the
// widget's layout tick, without engine frames. Events are read from the journal, values from the
// widget and its badge.
class WidgetAnimationTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        UIJournal().clear();
        Widget = CreateWidget<UJournalWidget>(World()->GetFirstPlayerController());
        Widget->Rename("Screen");
        Widget->WidgetTree = NewObject<UWidgetTree>(Widget);
        auto* Canvas = Widget->WidgetTree->ConstructWidget<UCanvasPanel>();
        Widget->WidgetTree->RootWidget = Canvas;
        // The name matters: the second track finds this text block as "Badge".
        Badge = Widget->WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), FName("Badge"));
        Canvas->AddChild(Badge);
        // A widget that is not constructed is not ticked, so it has to be on the viewport before
        // its animation can move.
        Widget->AddToViewport();
        // One second; the widget's opacity rises from 0 to 1 and the badge moves 100 to the right.
        Fade = NewObject<UWidgetAnimation>(Widget);
        Fade->EndTime = 1.0f;
        // A track without a name writes to the user widget itself. With these keys the opacity
        // equals the time in seconds, which later checks rely on.
        Fade->Tracks.push_back({NAME_None, EWidgetAnimationChannel::RenderOpacity, {{0.0f, 0.0f}, {1.0f, 1.0f}}});
        Fade->Tracks.push_back({FName("Badge"), EWidgetAnimationChannel::TranslationX, {{0.0f, 0.0f}, {1.0f, 100.0f}}});
        // Drops the entries of creation and construction, so tests can compare the whole journal.
        UIJournal().clear();
    }
    void Tick(float Seconds) { FWidgetLayout::Tick(*Widget, Seconds); }
    static int32 Count(const char* Event)
    {
        // Entries are compared whole, so counting "Finished" does not pick up "FadeFinished".
        return int32(std::count(UIJournal().begin(), UIJournal().end(), FString("Screen.") + Event));
    }

    UJournalWidget* Widget = nullptr;
    UTextBlock* Badge = nullptr;
    UWidgetAnimation* Fade = nullptr;
};
} // namespace

TEST_F(WidgetAnimationTest, EachModeRunsItsLoopsAndFinishesOnceAtItsEnd)
{
    struct FCase
    {
        const char* What;
        EUMGSequencePlayMode Mode;
        int32 Loops;
        float Speed;
        float StartAt;
        // Seconds of quarter-second ticks until the finished event, and where the animation stands then.
        float FinishedAfter;
        float EndTime;
    };
    // The time to the finish is the length left after the start, times the loops, doubled for
    // ping-pong and divided by the speed. One ping-pong loop is the way there and back, so three
    // of them take 3 * 2 * 1 = 6 seconds; starting at 0.5 leaves 0.5.
    const FCase Cases[] = {
        {"forward once", EUMGSequencePlayMode::Forward, 1, 1.0f, 0.0f, 1.0f, 1.0f},
        {"reverse twice ends at 0 after twice its length", EUMGSequencePlayMode::Reverse, 2, 1.0f, 0.0f, 2.0f, 0.0f},
        {"ping-pong comes back to its start", EUMGSequencePlayMode::PingPong, 1, 1.0f, 0.0f, 2.0f, 0.0f},
        {"twice as fast", EUMGSequencePlayMode::Forward, 1, 2.0f, 0.0f, 0.5f, 1.0f},
        {"started half way in", EUMGSequencePlayMode::Forward, 1, 1.0f, 0.5f, 0.5f, 1.0f},
        {"ping-pong three times", EUMGSequencePlayMode::PingPong, 3, 1.0f, 0.0f, 6.0f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        UIJournal().clear();
        // The same animation is played again for every case, which works because the case before
        // ran to its end.
        Widget->PlayAnimation(Fade, Case.StartAt, Case.Loops, Case.Mode, Case.Speed);
        // Starting raises no event by itself; both wait for a tick.
        EXPECT_EQ(Count("FadeStarted") + Count("Finished"), 0) << Case.What;
        float Elapsed = 0.0f;
        // The limit of 10 seconds, above the longest case of 6, turns a missing event into a
        // failed check instead of an endless loop.
        while (Count("Finished") == 0 && Elapsed < 10.0f)
        {
            // A quarter is exact in binary, so the sum picks up no rounding error, and every
            // expected finish falls on a whole number of steps.
            Tick(0.25f);
            Elapsed += 0.25f;
        }
        EXPECT_FLOAT_EQ(Elapsed, Case.FinishedAfter) << Case.What;
        EXPECT_FALSE(Widget->IsAnimationPlaying(Fade)) << Case.What;
        EXPECT_FLOAT_EQ(Widget->GetAnimationCurrentTime(Fade), Case.EndTime) << Case.What;
        // Opacity equals the time on this track, so one expected number serves for both.
        EXPECT_FLOAT_EQ(Widget->GetRenderOpacity(), Case.EndTime) << Case.What << ": the last values stay";
        // One more second past the end would show an event raised twice or an animation that
        // started over.
        Tick(1.0f);
        EXPECT_EQ(Count("Finished"), 1) << Case.What << ": once";
    }
}

TEST_F(WidgetAnimationTest, TracksWriteTheirValuesIntoTheirWidgets)
{
    Widget->PlayAnimationForward(Fade);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(Widget->GetRenderOpacity(), 0.5f);
    EXPECT_DOUBLE_EQ(Badge->GetRenderTransform().Translation.X, 50.0);
    // Setting the time writes the tracks at once, with no tick between: a quarter of 100 is 25.
    Widget->SetAnimationCurrentTime(Fade, 0.25f);
    EXPECT_DOUBLE_EQ(Badge->GetRenderTransform().Translation.X, 25.0);
    EXPECT_TRUE(Widget->IsAnimationPlaying(Fade)) << "moving its time keeps it playing";
    // Reversing does not carry on from 0.25. It jumps to the end and writes opacity 1 right away,
    // and the quarter second after it leads back to 0.75.
    Widget->PlayAnimationReverse(Fade);
    EXPECT_FLOAT_EQ(Widget->GetRenderOpacity(), 1.0f) << "a reverse play starts at the end";
    Tick(0.25f);
    EXPECT_FLOAT_EQ(Widget->GetAnimationCurrentTime(Fade), 0.75f);
}

TEST_F(WidgetAnimationTest, StoppingFiresFinishedAndALoopForeverNeverEndsByItself)
{
    // Zero loops means without end. The 40 quarter seconds below are ten full lengths, so an end
    // after any one of them would be counted.
    Widget->PlayAnimation(Fade, 0.0f, 0);
    for (int32 Step = 0; Step < 40; ++Step)
    {
        Tick(0.25f);
    }
    EXPECT_EQ(Count("Finished"), 0);
    EXPECT_TRUE(Widget->IsAnyAnimationPlaying());
    // The event comes from the call itself, not from a later tick. The second stop and
    // StopAllAnimations then find nothing playing and must raise nothing.
    Widget->StopAnimation(Fade);
    EXPECT_EQ(Count("Finished"), 1);
    Widget->StopAnimation(Fade);
    Widget->StopAllAnimations();
    EXPECT_EQ(Count("Finished"), 1) << "a stopped animation is not stopped again";

    FLogCapture Log;
    EXPECT_EQ(Widget->PlayAnimation(nullptr), nullptr);
    EXPECT_TRUE(Log.Contains("was given no animation to play"));
    auto* Bare = NewObject<UWidgetAnimation>(Widget);
    Bare->EndTime = 0.5f;
    EXPECT_NE(Widget->PlayAnimation(Bare), nullptr) << "an animation made in code, without tracks, plays";
    EXPECT_TRUE(Widget->IsAnimationPlaying(Bare));
    // Fade was stopped long before, yet it is listed ahead of Bare: the list keeps what has been
    // played, in order of play, not just what is playing.
    EXPECT_EQ(Widget->GetPlayedAnimations(), (std::vector<UWidgetAnimation*>{Fade, Bare}));
}

TEST_F(WidgetAnimationTest, HandlersBindOnceAndRunInTheOrderTheyWereBound)
{
    Widget->BindToAnimationStarted(Fade, FWidgetAnimationDynamicEvent::Create(Widget, FName("OnFadeStarted"), &UJournalWidget::OnFadeStarted));
    // Both rounds bind the same object and function name, which counts as one binding, so
    // "FadeFinished" appears once below.
    for (int32 Twice = 0; Twice < 2; ++Twice)
    {
        Widget->BindToAnimationFinished(Fade, FWidgetAnimationDynamicEvent::Create(Widget, FName("OnFadeFinished"), &UJournalWidget::OnFadeFinished));
    }
    // At four times the speed the one-second animation fits in a single quarter-second tick, so
    // one tick shows the whole order: started, the widget's tick, its own finished event, then the
    // bound handler.
    Widget->PlayAnimationForward(Fade, 4.0f);
    Tick(0.25f);
    EXPECT_EQ(UIJournal(), (std::vector<FString>{"Screen.FadeStarted", "Screen.Tick", "Screen.Finished", "Screen.FadeFinished"}));
    UIJournal().clear();
    // The animation finishes again below, so a count of 0 means the binding is gone and not that
    // the event never came.
    Widget->UnbindAllFromAnimationFinished(Fade);
    Widget->PlayAnimationForward(Fade, 4.0f);
    Tick(0.25f);
    EXPECT_EQ(Count("FadeFinished"), 0);
}

TEST_F(WidgetAnimationTest, AWidgetThatLeavesInItsOwnAnimationsEndDestructsAfterItAndRaisesNothingMore)
{
    // Makes the widget leave the viewport from inside the finished event of Fade, while the tick
    // that raised it is still running.
    Widget->LeaveAfter = Fade;
    Widget->BindToAnimationFinished(Fade, FWidgetAnimationDynamicEvent::Create(Widget, FName("OnFadeFinished"), &UJournalWidget::OnFadeFinished));
    auto* Other = NewObject<UWidgetAnimation>(Widget);
    // As long as Fade, so both come due in the same tick. Fade was started first and ends first,
    // and by the time Other's turn comes the widget has already left.
    Other->EndTime = 1.0f;
    Widget->PlayAnimationForward(Fade);
    Widget->PlayAnimationForward(Other);
    UIJournal().clear();
    Tick(1.0f);
    EXPECT_EQ(UIJournal(), (std::vector<FString>{"Screen.Tick", "Screen.Finished", "Screen.Destruct"}))
        << "destructed once the event is over; neither the bound handler nor the other animation's end runs";
    EXPECT_FALSE(Widget->IsInViewport());
    EXPECT_FALSE(Widget->IsConstructed());
    EXPECT_FALSE(Widget->IsAnimationPlaying(Other)) << "its animations end with it";
    // The ticks that follow find a widget that is no longer constructed, so not even its own tick
    // is recorded.
    UIJournal().clear();
    Tick(1.0f);
    EXPECT_TRUE(UIJournal().empty());
}
