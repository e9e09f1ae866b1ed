// Playing level sequences from a graph: the node's outputs and play rate, pausing, saving, and the flow track that
// fires the node's outputs by name.
#include "FlowTestFixture.h"
#include "MovieScene/FlowLevelSequencePlayer.h"
#include "MovieScene/MovieSceneFlowRepeaterSection.h"
#include "MovieScene/MovieSceneFlowTrack.h"
#include "MovieScene/MovieSceneFlowTriggerSection.h"
#include "Nodes/FlowNode_PlayLevelSequence.h"
#include "TestLevelSequence.h"

namespace
{
// A two-second sequence at 30 frames a second (ticks and display alike) whose flow track keys "A" at frame 10 and
// "B" at frame 20.
class FlowSequenceTest : public FlowNodeTest
{
protected:
    // Ticks and display frames are the same here, so the key numbers can be read as frames: 60 of
    // them last two seconds, and frame 15 is at 0.5 s.
    void SetUp() override
    {
        FlowNodeTest::SetUp();
        Sequence = MakeTestLevelSequence("LS_FlowTest", FFrameRate(30, 1), FFrameRate(30, 1), 60);
        UMovieScene* Scene = Sequence->MovieScene;
        Track = NewObject<UMovieSceneFlowTrack>(Scene);
        Scene->AddTrack(Track);
        Trigger = Track->CreateNewSection();
        Track->AddSection(Trigger);
        Trigger->StringChannel.AddKey(FFrameNumber(10), "A");
        // A key with an empty name between the two real ones. The tests expect nothing between A
        // and B, so it must fire no output.
        Trigger->StringChannel.AddKey(FFrameNumber(15), "");
        Trigger->StringChannel.AddKey(FFrameNumber(20), "B");
    }
    // Adds the node to the template graph, so it has to be called before Run makes the instance.
    // The two extra pins carry the names of the track's keys.
    UFlowNode_PlayLevelSequence* Make()
    {
        auto* Play = Graph.Add<UFlowNode_PlayLevelSequence>("N");
        Play->Sequence = Sequence;
        Play->OutputPins.emplace_back("A");
        Play->OutputPins.emplace_back("B");
        return Play;
    }
    UFlowNode_PlayLevelSequence* Played() const { return static_cast<UFlowNode_PlayLevelSequence*>(Node); }
    // Null before Start and again once the node has finished, so a test that needs the player
    // after the end must keep its own pointer.
    UFlowLevelSequencePlayer* Player() const { return Played()->SequencePlayer.Get(); }
    // The playhead swept to the frame as playback does.
    FString SweepTo(int32 Frame, EUpdatePositionMethod Method = EUpdatePositionMethod::Play)
    {
        // Moves the playhead directly, without waiting for time to pass, and returns the outputs
        // fired on the way as one string.
        return Reached([&] { Player()->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(Frame), Method)); });
    }

    ULevelSequence* Sequence = nullptr;
    UMovieSceneFlowTrack* Track = nullptr;
    UMovieSceneFlowTriggerSection* Trigger = nullptr;
};
} // namespace

TEST_F(FlowSequenceTest, StartPlaysAndTheFlowTrackFiresTheNodesOutputsUntilTheSequenceCompletes)
{
    Make();
    Run();
    EXPECT_EQ(Input("Start"), "PreStart,Started,Out");
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_EQ(Player()->GetEventContexts(), std::vector<UObject*>{Node});
    // One second covers frames 0 to 30 and so passes the keys at 10 and 20.
    EXPECT_EQ(Wait(1.0f), "A,B");
    // 2.5 s in total, beyond the two-second end. The word after the outputs tells that the node
    // itself finished.
    EXPECT_EQ(Wait(1.5f), "Completed finished");
    EXPECT_EQ(Played()->SequencePlayer.Get(), nullptr);
    EXPECT_EQ(Played()->ElapsedTime, 0.0f);
}

TEST_F(FlowSequenceTest, TheGraphOwnersTimeDilationScalesTheAuthoredPlayRate)
{
    auto* Owner = SpawnFlowActor("Slowed");
    Owner->CustomTimeDilation = 0.5f;
    Make()->PlaybackSettings.PlayRate = 2.0f;
    Run(Owner);
    Input("Start");
    ASSERT_NE(Player(), nullptr);
    // The authored rate of 2 times the owner's dilation of 0.5 gives 1; the base rate keeps the
    // authored 2.
    EXPECT_FLOAT_EQ(Player()->GetPlayRate(), 1.0f);
    EXPECT_FLOAT_EQ(Played()->GetBasePlayRate(), 2.0f);

    Input("Stop");
    // Changed on the running copy between Stop and Start, because the next player takes its rate
    // when it is started.
    Played()->bApplyOwnerTimeDilation = false;
    Input("Start");
    EXPECT_FLOAT_EQ(Player()->GetPlayRate(), 2.0f) << "without the flag the authored rate plays";
}

TEST_F(FlowSequenceTest, PauseAndResumeOfAReversedNodeResumeForwardsAndStopEndsIt)
{
    Make()->bPlayReverse = true;
    Run();
    Input("Start");
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->IsReversed());
    EXPECT_EQ(Input("Pause"), "");
    EXPECT_TRUE(Player()->IsPaused());
    EXPECT_EQ(Input("Resume"), "");
    EXPECT_TRUE(Player()->IsPlaying());
    // Resuming plays forwards even though the node is set to play in reverse.
    EXPECT_FALSE(Player()->IsReversed());
    EXPECT_EQ(Input("Resume"), "") << "only a paused player resumes";
    // Kept aside because the node lets go of its player when it finishes.
    UFlowLevelSequencePlayer* Stopped = Player();
    EXPECT_EQ(Input("Stop"), "Stopped finished");
    EXPECT_EQ(Stopped->GetPlaybackStatus(), EMovieScenePlayerStatus::Stopped);
    // With no event contexts left, the stopped player can no longer fire outputs on the finished
    // node.
    EXPECT_TRUE(Stopped->GetEventContexts().empty());
}

TEST_F(FlowSequenceTest, PauseAtEndLeavesThePlayerWhereItIsWhenTheNodeFinishes)
{
    Make()->PlaybackSettings.bPauseAtEnd = true;
    Run();
    Input("Start");
    UFlowLevelSequencePlayer* Kept = Player();
    ASSERT_NE(Kept, nullptr);
    EXPECT_EQ(Wait(2.5f), "A,B,Completed finished");
    EXPECT_EQ(Kept->GetPlaybackStatus(), EMovieScenePlayerStatus::Paused);
    EXPECT_EQ(Kept->GetCurrentTime(), Kept->GetEndTime().value_or(FFrameTime()));
}

TEST_F(FlowSequenceTest, WithoutASequenceStartFiresOnlyOutAndStopStillFinishes)
{
    Make()->Sequence = nullptr;
    Run();
    // Neither PreStart nor Started fires, since no player is made, and Pause below then has
    // nothing to act on.
    EXPECT_EQ(Input("Start"), "Out");
    EXPECT_EQ(Input("Pause"), "");
    EXPECT_EQ(Input("Stop"), "Stopped finished");
}

TEST_F(FlowSequenceTest, ASaveWhilePlayingResumesThereAtTheSavedDilationAndASavedZeroIsNotRestored)
{
    Make();
    Run();
    Input("Start");
    // Half a second puts the playhead at frame 15, past A and before B.
    Wait(0.5f);
    // Set on the node after it started, so the rate found after loading can only come from the
    // saved value.
    Played()->TimeDilation = 0.5f;
    Played()->OnSave();
    EXPECT_NEAR(Played()->ElapsedTime, 0.5f, 1e-4f);
    EXPECT_EQ(SaveAndLoad(), "") << "no output fires on load";
    ASSERT_NE(Player(), nullptr);
    EXPECT_NEAR(Player()->GetCurrentTimeSeconds(), 0.5, 1e-4);
    EXPECT_FLOAT_EQ(Player()->GetPlayRate(), 0.5f);
    EXPECT_TRUE(Player()->IsPlaying());
    // 0.4 s at half speed is 0.2 s of the sequence, or 6 frames: from 15 to 21, which passes B at
    // 20. A lies behind the restored position and does not fire again.
    EXPECT_EQ(Wait(0.4f), "B") << "0.2 s of sequence time later";

    Graph = FFlowTestGraph("FA_NotStarted");
    Make();
    // Marked active without ever receiving Start, so its elapsed time is still 0 and loading makes
    // no player.
    Run()->ActivationState = EFlowNodeState::Active;
    EXPECT_EQ(SaveAndLoad(), "");
    EXPECT_EQ(Player(), nullptr);
}

TEST_F(FlowSequenceTest, TriggerKeysFireInSweepOrderInEachAllowedDirection)
{
    Make();
    Run();
    Input("Start");
    EXPECT_EQ(SweepTo(30), "A,B");
    EXPECT_EQ(SweepTo(0), "B,A");
    EXPECT_EQ(SweepTo(30, EUpdatePositionMethod::Scrub), "") << "a scrub is silent";
    // The silent scrub did move the playhead to 30, so going back to 25 crosses no key. Had it
    // stayed at 0, this sweep would have fired A and B.
    EXPECT_EQ(SweepTo(25), "");
    Track->bFireEventsWhenBackwards = false;
    Input("Stop");
    Input("Start");
    EXPECT_EQ(SweepTo(30), "A,B");
    EXPECT_EQ(SweepTo(0), "") << "backwards is off";
    EXPECT_EQ(Track->GetEvaluationGroup(), FName("SpawnObjects"));
    EXPECT_EQ(Track->GetEvaluationPriority(), 3995);
    // The evaluation group follows the event position at the time of the call, so no new track is
    // needed.
    Track->EventPosition = EFireEventsAtPosition::AtEndOfEvaluation;
    EXPECT_EQ(Track->GetEvaluationGroup(), FName("PostEvaluation"));
    EXPECT_TRUE(Track->SupportsSectionClass(UMovieSceneFlowRepeaterSection::StaticClass()));
    EXPECT_FALSE(Track->SupportsSectionClass(UMovieSceneSection::StaticClass()));
}

TEST_F(FlowSequenceTest, ARepeaterFiresOnEveryEvaluationInsideItsRange)
{
    // The trigger section is taken out so that its A key cannot add to the repeater's count.
    Track->RemoveSection(*Trigger);
    auto* Repeater = NewObject<UMovieSceneFlowRepeaterSection>(Track);
    Repeater->SetRange(FFrameNumber(10), FFrameNumber(20));
    Repeater->EventName = "A";
    Track->AddSection(Repeater);
    Make();
    Run();
    Input("Start");
    // Each step advances 0.1 s, or 3 frames. Only steps that land inside the range count; 9 and 21
    // fall outside.
    EXPECT_EQ(Wait(1.0f), "A,A,A") << "frames 12, 15 and 18 of 3, 6, ... 30";
}
