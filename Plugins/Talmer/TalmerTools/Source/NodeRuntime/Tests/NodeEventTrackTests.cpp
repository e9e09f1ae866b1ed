// Node event tracks played by the event player: trigger keys, labelled repeaters that pause or loop when their
// saved state is restored, and what the player makes of the events.
#include "EngineTestFixture.h"
#include "EventLevelSequenceActor.h"
#include "EventLevelSequencePlayer.h"
#include "Nodes/NodeEventRepeaterSection.h"
#include "Nodes/NodeEventTrack.h"
#include "Nodes/NodeEventTriggerSection.h"
#include "TestLevelSequence.h"

namespace
{
// A two-second sequence of 24000 ticks a second shown at 30 frames a second (800 ticks a frame): a trigger key "X"
// at frame 10 and the repeater "Door" over frames 20 to 30.
class NodeEventTrackTest : public FEngineTest
{
protected:
    // Everything is laid out in ticks, 800 to a display frame, while the tests speak in display
    // frames: the key at tick 8000 is frame 10, and Door's range 16000 to 24000 is frames 20 to
    // 30.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Sequence = MakeTestLevelSequence("LS_NodeEvents", FFrameRate(24000, 1), FFrameRate(30, 1), 48000);
        UMovieScene* Scene = Sequence->MovieScene;
        Track = NewObject<UNodeEventTrack>(Scene);
        Scene->AddTrack(Track);
        Trigger = Track->CreateNewSection();
        // An open range keeps the section from cutting off any key, so the key times alone decide
        // what fires.
        Trigger->SetRange(TRange<FFrameNumber>::All());
        Trigger->StringChannel.AddKey(FFrameNumber(8000), "X");
        // The empty key sits at frame 12 (9600 / 800), inside the first sweep to 15, so that sweep
        // also shows that an empty string stays silent.
        Trigger->StringChannel.AddKey(FFrameNumber(9600), "");
        Track->AddSection(Trigger);
        Door = NewObject<UNodeEventRepeaterSection>(Track);
        Door->SetRange(FFrameNumber(16000), FFrameNumber(24000));
        Door->EventName = "Door";
        Track->AddSection(Door);
    }
    // The listener writes into the fixture's Broadcast, which is how Heard sees events. The null
    // check only spares the binding when creation fails; callers still assert on the result.
    UEventLevelSequencePlayer* Create()
    {
        AEventLevelSequenceActor* Actor = nullptr;
        Player = UEventLevelSequencePlayer::CreateEventLevelSequencePlayer(World(), Sequence, FMovieSceneSequencePlaybackSettings(), Actor);
        EXPECT_NE(Actor, nullptr);
        if (Player)
        {
            Player->OnNodeEvent.AddLambda([this](const FNodeEventRecord& Record) { Broadcast.push_back(Record.Name.ToString()); });
        }
        return Player;
    }
    // The broadcasts of the action.
    std::vector<FString> Heard(const std::function<void()>& Action)
    {
        // Clearing first limits the answer to what this action broadcast; events from earlier
        // sweeps would otherwise be returned again.
        Broadcast.clear();
        Action();
        return Broadcast;
    }
    // Frame counts display frames, so 15 stands for tick 12000. With Play the events between the
    // old and the new position fire; the Scrub method moves silently.
    std::vector<FString> SweepTo(int32 Frame, EUpdatePositionMethod Method = EUpdatePositionMethod::Play)
    {
        return Heard([&] { Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(Frame), Method)); });
    }

    ULevelSequence* Sequence = nullptr;
    UNodeEventTrack* Track = nullptr;
    UNodeEventTriggerSection* Trigger = nullptr;
    UNodeEventRepeaterSection* Door = nullptr;
    UEventLevelSequencePlayer* Player = nullptr;
    std::vector<FString> Broadcast;
};
} // namespace

TEST_F(NodeEventTrackTest, TheKeptTextOfAnEventIsWhatStandsBeforeTheBlankBeforeItsBracket)
{
    EXPECT_EQ(UEventLevelSequencePlayer::GetKeptText("[X]"), "") << "a trigger key's event";
    EXPECT_EQ(UEventLevelSequencePlayer::GetKeptText("In [Door]"), "In");
    EXPECT_EQ(UEventLevelSequencePlayer::GetKeptText("Out [Door]"), "Out");
    EXPECT_EQ(UEventLevelSequencePlayer::GetKeptText("Plain"), "Plain");
}

TEST_F(NodeEventTrackTest, APlayerSpawnedForTheSequenceKnowsItsLabelsInDisplayFrames)
{
    ASSERT_NE(Create(), nullptr);
    ASSERT_EQ(Player->LabelFrames.size(), 1u);
    // The label's range is the section's range turned from ticks into display frames: 16000 / 800
    // = 20 and 24000 / 800 = 30. The trigger section adds no label.
    EXPECT_EQ(Player->LabelFrames.at("Door"), TRange<FFrameNumber>(FFrameNumber(20), FFrameNumber(30)));
    AEventLevelSequenceActor* Actor = nullptr;
    EXPECT_EQ(UEventLevelSequencePlayer::CreateEventLevelSequencePlayer(World(), nullptr, {}, Actor), nullptr);
    EXPECT_EQ(Actor, nullptr);
    EXPECT_EQ(Track->GetEvaluationGroup(), FName("SpawnObjects"));
    EXPECT_EQ(Track->GetEvaluationPriority(), 3995);
    EXPECT_TRUE(Track->SupportsSectionClass(UNodeEventRepeaterSection::StaticClass()));
}

TEST_F(NodeEventTrackTest, TriggerKeysAreOnlyBroadcastAndTheRepeatersFirstFramePlusOneReachesItsInput)
{
    ASSERT_NE(Create(), nullptr);
    Player->Play();
    EXPECT_EQ(SweepTo(15), std::vector<FString>{"[X]"}) << "the empty key fires nothing";
    EXPECT_TRUE(Player->ReachedInputNames.empty());
    // Frame 20 ends exactly on tick 16000, and In waits at tick 16001. The next sweep, to frame 21
    // (tick 16800), passes it.
    EXPECT_EQ(SweepTo(20), std::vector<FString>{}) << "the section's first tick is not its first tick plus one";
    EXPECT_EQ(SweepTo(21), std::vector<FString>{"In [Door]"});
    EXPECT_EQ(Player->ReachedInputNames, std::set<FName>{"Door"});
    // Going back from 21 the playhead meets In before the key, yet "[X]" is heard first, because
    // the events come by section and the trigger section was added first.
    EXPECT_EQ(SweepTo(5), (std::vector<FString>{"[X]", "In [Door]"})) << "backwards too, section by section";
    // Gate has no section in this sequence, so the label must be read from the event's text, and
    // the words before the bracket need not be just "In".
    Player->QueueEvent("Fade In [Gate]", nullptr, false);
    EXPECT_TRUE(Player->ReachedInputNames.contains(FName("Gate")));

    Player->Pause();
    // The way from 5 to 25 covers both the key and Door's In, so the silence can only come from
    // the pause.
    EXPECT_TRUE(SweepTo(25).empty()) << "nothing fires while paused";
    Player->Play();
    EXPECT_TRUE(SweepTo(0, EUpdatePositionMethod::Scrub).empty()) << "nor in a silent evaluation";
}

TEST_F(NodeEventTrackTest, ARestoredLoopRepeaterJumpsBackToItsLabelAndBroadcastsItsInputOncePerPlayback)
{
    Door->PlaybackType = ENodeEventSectionPlaybackType::Loop;
    ASSERT_NE(Create(), nullptr);
    Player->Play();
    EXPECT_EQ(SweepTo(25), (std::vector<FString>{"[X]", "In [Door]"}));
    for (int32 Round = 0; Round < 2; ++Round)
    {
        // The graph has not let the sequence go on: the label is not reached for it.
        Player->ReachedInputNames.clear();
        SweepTo(29);
        EXPECT_TRUE(Heard([&] { Player->RestorePreAnimatedState(); }).empty()) << "round " << Round << ": Out is not broadcast for a loop";
        EXPECT_EQ(Player->GetCurrentTime(), FFrameTime(20)) << "round " << Round;
        EXPECT_TRUE(Player->IsPlaying());
        EXPECT_TRUE(SweepTo(22).empty()) << "round " << Round << ": In fired again, not broadcast";
    }

    // Once the graph reached the label, restoring does nothing.
    SweepTo(29);
    // The last round's sweep to 22 put Door back among the reached names and nothing cleared it
    // since, so the playhead stays at 29 instead of jumping to 20.
    Player->RestorePreAnimatedState();
    EXPECT_EQ(Player->GetCurrentTime(), FFrameTime(29));
}

TEST_F(NodeEventTrackTest, ARestoredPauseRepeaterPausesAndAContinueOneOnlyBroadcasts)
{
    Door->PlaybackType = ENodeEventSectionPlaybackType::Pause;
    ASSERT_NE(Create(), nullptr);
    Player->Play();
    SweepTo(25);
    // The sweep to 25 marked Door as reached, and a reached label makes restoring do nothing.
    // Clearing the names stands in for a graph that is still waiting.
    Player->ReachedInputNames.clear();
    EXPECT_TRUE(Heard([&] { Player->RestorePreAnimatedState(); }).empty());
    EXPECT_TRUE(Player->IsPaused());

    // The type changes while the same player lives on, so the outcome below holds only if the type
    // is not fixed when the player is created.
    Door->PlaybackType = ENodeEventSectionPlaybackType::Continue;
    Player->Play();
    // Leaving the section backwards and entering it again crosses In under the new type. That
    // marks Door as reached once more, hence the clearing before the restore.
    SweepTo(15);
    SweepTo(21);
    Player->ReachedInputNames.clear();
    EXPECT_EQ(Heard([&] { Player->RestorePreAnimatedState(); }), std::vector<FString>{"Out [Door]"});
    EXPECT_TRUE(Player->IsPlaying());
}

TEST_F(NodeEventTrackTest, BackwardsEventsFireOnlyWhenTheTrackAllowsThem)
{
    Track->bFireEventsWhenBackwards = false;
    ASSERT_NE(Create(), nullptr);
    Player->Play();
    EXPECT_EQ(SweepTo(15), std::vector<FString>{"[X]"});
    // The sweep from 15 to 0 passes the key at frame 10, which would fire "[X]" with backward
    // events allowed.
    EXPECT_TRUE(SweepTo(0).empty());
}
