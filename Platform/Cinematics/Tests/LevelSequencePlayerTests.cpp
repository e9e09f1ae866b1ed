/*
 * Checks how a level sequence player moves its playhead, changes status and raises events, first
 * driven by hand and then inside a world. The hand-driven tests initialize a bare player on a
 * sequence from MakeSequence and feed it seconds through Update, so the expected frame is seconds
 * times 30 times the play rate, held within the range. The fixture tests let
 * CreateLevelSequencePlayer make the actor together with its player; where time passes there, it
 * comes from Loop. Event handlers write into locals captured by reference, so those locals have to
 * outlive the updates.
 */
#include "Cinematics/LevelSequence.h"
#include "EngineTestFixture.h"
#include "Framework/WorldSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A sequence whose playback range covers display frames [Start, End) at 30 frames per second (800 ticks a frame).
ULevelSequence* MakeSequence(UObject* Outer, int32 Start, int32 End)
{
    auto* Sequence = NewObject<ULevelSequence>(Outer);
    Sequence->Initialize();
    // The second argument is a length, not an end. For frames 10 to 40 it is 30 * 800 = 24000
    // ticks from tick 8000, one second of playback.
    Sequence->MovieScene->SetPlaybackRange(FFrameNumber(Start * 800), (End - Start) * 800);
    return Sequence;
}

// Takes the whole display frame and drops any fraction, so a playhead at 4.5 would read as 4.
int32 Frame(const ULevelSequencePlayer& Player) { return Player.GetCurrentTime().GetFrame().Value; }
} // namespace

TEST(LevelSequencePlayer, PlaysToTheEndOfItsRangeAndRaisesFinishedOncePerPlay)
{
    ULevelSequence* Sequence = MakeSequence(nullptr, 0, 30);
    auto* Player = NewObject<ULevelSequencePlayer>();
    Player->Initialize(Sequence, Sequence);
    int32 Finished = 0;
    Player->OnFinished.AddLambda([&Finished] { ++Finished; });

    Player->Play();
    // Half a second at 30 frames per second puts the playhead on frame 15, halfway through the
    // range.
    Player->Update(0.5f);
    EXPECT_EQ(Frame(*Player), 15);
    EXPECT_TRUE(Player->IsPlaying());
    // Past the end: the playhead stops on it.
    Player->Update(0.75f);
    // 0.5 s and 0.75 s add up to frame 37.5, which is held at the range's end, 30.
    EXPECT_EQ(Frame(*Player), 30);
    EXPECT_FALSE(Player->IsPlaying());
    EXPECT_EQ(Finished, 1);
    Player->Update(1.0f);
    EXPECT_EQ(Finished, 1) << "a finished player stays where it is";

    // Playing again starts over and finishes again; a pause raises nothing.
    Player->Play();
    EXPECT_EQ(Frame(*Player), 0);
    Player->Update(0.1f);
    Player->Pause();
    // Five seconds would run far past the end, so an unchanged frame 3 and an unchanged count show
    // that a paused player ignores time.
    Player->Update(5.0f);
    EXPECT_EQ(Finished, 1);
    EXPECT_EQ(Frame(*Player), 3);
    Player->Play();
    EXPECT_EQ(Frame(*Player), 3) << "a paused player resumes where it stood";
    // From frame 3 another second would reach 33, past the end at 30, so this second play finishes
    // too.
    Player->Update(1.0f);
    EXPECT_EQ(Finished, 2);
}

TEST(LevelSequencePlayer, StartsAtItsRangeAndAdvancesByItsPlayRate)
{
    // Start, End and Expected are display frames, Step is seconds. Name is streamed into each
    // expectation so that a failure tells which case broke.
    struct FCase
    {
        const char* Name;
        int32 Start;
        int32 End;
        float PlayRate;
        float Step;
        int32 Expected;
        bool bFinished;
    };
    // Expected is Start + Step * 30 * PlayRate: 10 + 15 = 25 in the first case and 0.5 * 30 * 2 =
    // 30 in the second. The negative rate does not play backwards; that takes PlayReverse. The
    // empty range has its end where it starts, so the first update finishes it.
    const FCase Cases[] = {
        {"a range starting later", 10, 40, 1.0f, 0.5f, 25, false},
        {"twice the rate", 0, 60, 2.0f, 0.5f, 30, false},
        {"a negative rate stands still", 0, 60, -1.0f, 0.5f, 0, false},
        {"an empty range ends at once", 5, 5, 1.0f, 0.1f, 5, true},
    };
    for (const FCase& Case : Cases)
    {
        ULevelSequence* Sequence = MakeSequence(nullptr, Case.Start, Case.End);
        auto* Player = NewObject<ULevelSequencePlayer>();
        Player->Initialize(Sequence, Sequence);
        Player->SetPlaybackSettings(FMovieSceneSequencePlaybackSettings{Case.PlayRate});
        bool bFinished = false;
        Player->OnFinished.AddLambda([&bFinished] { bFinished = true; });
        // The playhead stands at the range's start before Play is called, not at frame 0: the
        // first case reads 10 here.
        EXPECT_EQ(Frame(*Player), Case.Start) << Case.Name;
        Player->Play();
        Player->Update(Case.Step);
        EXPECT_EQ(Frame(*Player), Case.Expected) << Case.Name;
        EXPECT_EQ(bFinished, Case.bFinished) << Case.Name;
    }
}

// Adds nothing to the engine fixture but a suite name of its own. GoogleTest does not allow TEST
// and TEST_F in one suite, and LevelSequencePlayer already uses TEST.
class LevelSequenceActorTest : public FEngineTest
{
};

namespace
{
// An actor of the default tick group that notes where a player stood when it ticked.
class ASequenceTickWatcher : public AActor
{
    QS_CLASS(ASequenceTickWatcher, AActor)
public:
    ASequenceTickWatcher() { PrimaryActorTick.bCanEverTick = true; }
    void Tick(float DeltaSeconds) override
    {
        Super::Tick(DeltaSeconds);
        // The -1 marks a tick that came before Watched was set, which a real playhead position in
        // these ranges cannot be mistaken for.
        SeenFrames.push_back(Watched ? Frame(*Watched) : -1);
    }
    // Set by the test after spawning, and read in Tick without taking ownership.
    ULevelSequencePlayer* Watched = nullptr;
    std::vector<int32> SeenFrames;
};
} // namespace

QS_IMPLEMENT_CLASS(ASequenceTickWatcher, "PlatformCinematicsTests")

TEST_F(LevelSequenceActorTest, TheCreatedPlayerAdvancesByTheWorldsDilatedFrameTime)
{
    // 300 frames are ten seconds, far more than the ticks below use up, so the end of the range
    // plays no part.
    ULevelSequence* Sequence = MakeSequence(World(), 0, 300);
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer* Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, Actor);
    ASSERT_NE(Player, nullptr);
    ASSERT_NE(Actor, nullptr);
    EXPECT_EQ(Actor->GetSequencePlayer(), Player);
    EXPECT_EQ(Actor->GetSequence(), Sequence);
    EXPECT_EQ(Player->GetPlaybackContext(), Actor);
    EXPECT_FALSE(Player->IsPlaying());

    // Spawned after the sequence actor, ticking in the default group: the player still advances after it.
    auto* Watcher = World()->SpawnActor<ASequenceTickWatcher>();
    Watcher->Watched = Player;

    // A fixed step makes the frames exact: 0.1 s is three display frames for each tick at normal
    // speed.
    Loop.FixedDeltaSeconds = 0.1f;
    Loop.Tick();
    EXPECT_EQ(Frame(*Player), 0) << "a created player waits for Play";
    Player->Play();
    Loop.Tick();
    EXPECT_EQ(Frame(*Player), 3);
    // The second tick moved the player from 0 to 3, yet the watcher saw 0 during it. Had the
    // player advanced first, the list would read 0, 3.
    EXPECT_EQ(Watcher->SeenFrames, (std::vector<int32>{0, 0})) << "the player advanced after the frame's actors";
    // Half speed turns each 0.1 s tick into 0.05 s, or 1.5 display frames, so two ticks bring the
    // playhead from 3 to 6.
    World()->GetWorldSettings()->CinematicTimeDilation = 0.5f;
    Loop.TickFrames(2);
    EXPECT_EQ(Frame(*Player), 6);

    // Refusals: no sequence, no world.
    ALevelSequenceActor* None = Actor;
    EXPECT_EQ(ULevelSequencePlayer::CreateLevelSequencePlayer(World(), nullptr, {}, None), nullptr);
    EXPECT_EQ(None, nullptr);
    None = Actor;
    EXPECT_EQ(ULevelSequencePlayer::CreateLevelSequencePlayer(nullptr, Sequence, {}, None), nullptr);
    EXPECT_EQ(None, nullptr);
}

namespace
{
class UReplacementTestPlayer : public ULevelSequencePlayer
{
    QS_CLASS(UReplacementTestPlayer, ULevelSequencePlayer)
};
} // namespace

QS_IMPLEMENT_CLASS(UReplacementTestPlayer, "PlatformCinematicsTests")

TEST_F(LevelSequenceActorTest, AReplacedPlayerTakesTheActorsSettingsAndSequenceAndTheOldOneIsDiscarded)
{
    ULevelSequence* Sequence = MakeSequence(World(), 0, 300);
    FMovieSceneSequencePlaybackSettings Settings;
    Settings.PlayRate = 2.0f;
    Settings.bHideHud = true;
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer* Old = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, Settings, Actor);
    ASSERT_NE(Old, nullptr);
    // Changed on the actor after the first player was made, so the replacement can have this value
    // only by taking it from the actor at the time of the swap.
    Actor->CameraSettings.AspectRatioAxisConstraint = 2;
    // The old player is running when it is replaced, which lets the test show below that the new
    // one does not inherit the playing state.
    Old->Play();
    // Watches the old player without keeping it alive. Old itself must not be dereferenced after
    // the swap.
    TWeakObjectPtr<ULevelSequencePlayer> WeakOld(Old);

    EXPECT_EQ(Actor->ReplaceSequencePlayer(nullptr), nullptr);
    EXPECT_EQ(Actor->GetSequencePlayer(), Old) << "no class: nothing changes";
    ULevelSequencePlayer* Replaced = Actor->ReplaceSequencePlayer(UReplacementTestPlayer::StaticClass());
    ASSERT_NE(Cast<UReplacementTestPlayer>(Replaced), nullptr);
    EXPECT_EQ(Actor->GetSequencePlayer(), Replaced);
    EXPECT_EQ(Replaced->GetOuter(), Actor);
    EXPECT_EQ(Replaced->GetSequence(), Sequence);
    EXPECT_EQ(Replaced->GetPlaybackContext(), Actor);
    EXPECT_EQ(Replaced->GetPlayRate(), 2.0f);
    EXPECT_TRUE(Replaced->GetPlaybackSettings().bHideHud);
    EXPECT_EQ(Replaced->GetCameraSettings().AspectRatioAxisConstraint, 2);
    EXPECT_FALSE(Replaced->IsPlaying());
    EXPECT_FALSE(WeakOld.IsValid()) << "the old player is stopped and discarded";

    // The actor now drives the new player.
    Replaced->Play();
    Loop.FixedDeltaSeconds = 0.1f;
    Loop.Tick();
    // One tick of 0.1 s at the carried-over rate of 2 gives 0.1 * 30 * 2 = 6 frames. A lost rate
    // would give 3.
    EXPECT_EQ(Frame(*Replaced), 6);
}

TEST_F(LevelSequenceActorTest, TagsBindTheirGroupsAndTheOverriddenInstanceDataPlacesTheSequence)
{
    ULevelSequence* Sequence = MakeSequence(World(), 0, 30);
    const FMovieSceneObjectBindingID First{FGuid(1, 0, 0, 0), {}};
    const FMovieSceneObjectBindingID Second{FGuid(2, 0, 0, 0), {}};
    // Two bindings share one tag and a third has another, so a call for "Target" has to produce
    // two overrides, neither more nor fewer.
    Sequence->MovieScene->TagBinding(FName("Target"), First);
    Sequence->MovieScene->TagBinding(FName("Target"), Second);
    Sequence->MovieScene->TagBinding(FName("Player"), FMovieSceneObjectBindingID{FGuid(3, 0, 0, 0), {}});
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, Actor);
    ASSERT_NE(Actor, nullptr);
    AActor* Bound = World()->SpawnActor<AActor>();

    Actor->SetBindingByTag(FName("Target"), {Bound});
    // No binding carries this tag, so the call adds nothing and the count below stays at 2.
    Actor->SetBindingByTag(FName("Nobody"), {Bound});
    ASSERT_EQ(Actor->GetBindingOverrides().size(), 2u) << "only the tag's group is bound";
    for (const FMovieSceneObjectBindingID& Binding : {First, Second})
    {
        const ALevelSequenceActor::FBindingOverride* Override = Actor->FindBindingOverride(Binding);
        ASSERT_NE(Override, nullptr);
        ASSERT_EQ(Override->Actors.size(), 1u);
        EXPECT_EQ(Override->Actors.front().Get(), Bound);
        EXPECT_TRUE(Override->bOverridesDefault);
    }

    // The origin actor counts only while the actor overrides its instance data.
    AActor* Origin = World()->SpawnActor<AActor>();
    // The plain actor is given a root component first, as its location is held there.
    Origin->SetRootComponent(Cast<USceneComponent>(Origin->AddComponentByClass(USceneComponent::StaticClass())));
    Origin->SetActorLocation(FVector(100, 200, 0));
    auto* Data = Cast<UDefaultLevelSequenceInstanceData>(Actor->GetInstanceData());
    ASSERT_NE(Data, nullptr);
    Data->TransformOriginActor = Origin;
    // The origin actor is already set, but bOverrideInstanceData is still off, so the transform
    // stays at zero.
    EXPECT_TRUE(Actor->GetSequenceTransformOrigin().GetLocation().Equals(FVector()));
    Actor->bOverrideInstanceData = true;
    EXPECT_TRUE(Actor->GetSequenceTransformOrigin().GetLocation().Equals(FVector(100, 200, 0)));
    Origin->Destroy();
    EXPECT_TRUE(Actor->GetSequenceTransformOrigin().GetLocation().Equals(FVector())) << "a gone origin actor leaves the data's own origin";
}

TEST(LevelSequencePlayer, StatusAndEventsFollowTheCalls)
{
    ULevelSequence* Sequence = MakeSequence(nullptr, 0, 30);
    auto* Player = NewObject<ULevelSequencePlayer>();
    Player->Initialize(Sequence, Sequence);
    std::vector<std::string> Events;
    Player->OnPlay.AddLambda([&] { Events.push_back("play"); });
    Player->OnPlayReverse.AddLambda([&] { Events.push_back("reverse"); });
    Player->OnPause.AddLambda([&] { Events.push_back("pause"); });
    Player->OnStop.AddLambda([&] { Events.push_back("stop"); });
    Player->OnFinished.AddLambda([&] { Events.push_back("finished"); });
    // The status an evaluation runs with.
    Player->OnSequenceUpdated.AddLambda([&](const ULevelSequencePlayer& P, FFrameTime, FFrameTime) {
        // The number is the status during the evaluation, which can differ from the one after the
        // call. The checks in this test tie 1 to stopped, 2 to playing, 3 to paused, 4 to
        // scrubbing and 5 to jumping.
        Events.push_back("update " + std::to_string(int32(P.GetPlaybackStatus())));
    });
    // Hands over the log and leaves it empty, so each check covers just the events since the
    // previous one.
    const auto Take = [&Events] { return std::exchange(Events, {}); };
    using FList = std::vector<std::string>;

    EXPECT_EQ(int32(Player->GetPlaybackStatus()), 1);
    Player->Play();
    Player->Update(0.1f);
    EXPECT_EQ(Take(), (FList{"play", "update 2"}));
    Player->Pause();
    EXPECT_TRUE(Player->IsPaused());
    EXPECT_EQ(int32(Player->GetPlaybackStatus()), 3);
    Player->Update(1.0f);
    EXPECT_EQ(Frame(*Player), 3) << "the playhead stays while paused";
    Player->Play();
    EXPECT_EQ(Frame(*Player), 3);
    // The jump is evaluated with status 5 and then falls back to 2, without raising a pause or
    // play event of its own.
    Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(10), EUpdatePositionMethod::Jump));
    EXPECT_EQ(int32(Player->GetPlaybackStatus()), 2) << "playing again after the jump";
    // This position is in seconds: 0.4 * 30 = frame 12. Unlike the jump, a scrub leaves its status
    // in place afterwards.
    Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(0.4f, EUpdatePositionMethod::Scrub));
    EXPECT_EQ(Frame(*Player), 12);
    EXPECT_EQ(int32(Player->GetPlaybackStatus()), 4);
    EXPECT_EQ(Take(), (FList{"pause", "play", "update 5", "update 4"}));
    Player->Stop();
    EXPECT_EQ(int32(Player->GetPlaybackStatus()), 1);
    EXPECT_EQ(Frame(*Player), 0);
    // Stop moves the playhead back to 0 without raising an update event.
    EXPECT_EQ(Take(), FList{"stop"});

    // The end pauses on the last frame with bPauseAtEnd, else stops; either way OnFinished comes once, last.
    FMovieSceneSequencePlaybackSettings Settings;
    Settings.bPauseAtEnd = true;
    Player->SetPlaybackSettings(Settings);
    Player->Play();
    Player->Update(2.0f);
    // A second update after the end must add nothing, or the list below would hold another update
    // or finish.
    Player->Update(2.0f);
    EXPECT_EQ(Frame(*Player), 30);
    EXPECT_TRUE(Player->IsPaused());
    EXPECT_EQ(Take(), (FList{"play", "update 2", "pause", "finished"}));
    Player->SetPlaybackSettings({});
    Player->Play();
    Player->Update(2.0f);
    EXPECT_EQ(Take(), (FList{"play", "update 2", "stop", "finished"}));
    // Stopping by reaching the end leaves the playhead on frame 30, whereas the explicit Stop
    // above went back to 0.
    EXPECT_EQ(Frame(*Player), 30);
    // Backwards it ends at the start.
    Player->PlayReverse();
    Player->Update(0.5f);
    EXPECT_EQ(Frame(*Player), 15);
    EXPECT_TRUE(Player->IsReversed());
    // From frame 15 a second backwards would reach -15, which is held at the range's start.
    Player->Update(1.0f);
    EXPECT_EQ(Frame(*Player), 0);
    EXPECT_EQ(Take(), (FList{"reverse", "update 2", "update 2", "stop", "finished"}));
}

TEST(LevelSequencePlayer, LoopsAndHandlersThatReplay)
{
    ULevelSequence* Sequence = MakeSequence(nullptr, 0, 30);
    auto* Player = NewObject<ULevelSequencePlayer>();
    Player->Initialize(Sequence, Sequence);
    int32 Finished = 0;
    Player->OnFinished.AddLambda([&] { ++Finished; });
    // The argument counts repeats, not passes: with 1 the range is played twice before OnFinished.
    Player->PlayLooping(1);
    // 1.5 s are 45 frames: 30 complete the first pass and the other 15 go into the second.
    Player->Update(1.5f);
    EXPECT_EQ(Frame(*Player), 15) << "the rest of the advance plays on from the start";
    EXPECT_EQ(Finished, 0);
    // From frame 15 this asks for 30 more with no repeat left, so the player ends.
    Player->Update(1.0f);
    EXPECT_EQ(Finished, 1);
    EXPECT_FALSE(Player->IsPlaying());

    // A handler of OnFinished may play again: the player then plays on from the start.
    Player->SetPlaybackSettings({});
    bool bReplayed = false;
    Player->OnFinished.AddLambda([&] {
        // Replays only the first time; without the flag each finish would start yet another play.
        if (!bReplayed)
        {
            bReplayed = true;
            Player->Play();
        }
    });
    Player->Play();
    Player->Update(2.0f);
    EXPECT_TRUE(Player->IsPlaying());
    // The update had 30 frames to spare beyond the end, but they are not carried into the play
    // begun by the handler. Play is called from within Update here, so its playing status must
    // survive the rest of that call.
    EXPECT_EQ(Frame(*Player), 0) << "replayed from the start";
    Player->Update(0.5f);
    EXPECT_EQ(Frame(*Player), 15);
}
