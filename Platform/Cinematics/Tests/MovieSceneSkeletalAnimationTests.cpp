/*
 * Plays an animation section on a skeletal mesh and checks the resulting pose, the notifies that
 * fire and the return of the mesh's own animation. Notify classes made for the tests write what
 * they receive to a global log, which a test empties before each move it wants to judge. The
 * fixture builds a world with one actor, its mesh and a sequence bound to it; the last test drives
 * a single-node instance directly, with no mesh or sequence.
 */
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneSkeletalAnimationTrack.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> GAnimNotifies;
} // namespace

class USequencerTestNotify : public UAnimNotify
{
    QS_CLASS(USequencerTestNotify, UAnimNotify)
public:
    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override
    {
        // Writes for example "Peak on Hero from Wave". Without a mesh component the owner is given
        // as "none", which the test of the lone instance relies on.
        GAnimNotifies.push_back(EventReference.GetNotify()->NotifyName.ToString() + " on " + (MeshComp ? MeshComp->GetOwner()->GetName() : "none") +
                                " from " + Animation->GetName());
    }
};
QS_IMPLEMENT_CLASS(USequencerTestNotify, "PlatformCinematicsTests")

class USequencerTestState : public UAnimNotifyState
{
    QS_CLASS(USequencerTestState, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent*, UAnimSequenceBase*, float, const FAnimNotifyEventReference& EventReference) override { Log(EventReference, "begins"); }
    void NotifyTick(USkeletalMeshComponent*, UAnimSequenceBase*, float, const FAnimNotifyEventReference& EventReference) override { Log(EventReference, "ticks"); }
    void NotifyEnd(USkeletalMeshComponent*, UAnimSequenceBase*, const FAnimNotifyEventReference& EventReference) override { Log(EventReference, "ends"); }

private:
    // All three state callbacks write through here, so a state's entries are its name and what
    // happened, such as "Swing begins".
    static void Log(const FAnimNotifyEventReference& EventReference, const char* What)
    {
        GAnimNotifies.push_back(EventReference.GetNotify()->NotifyName.ToString() + " " + What);
    }
};
QS_IMPLEMENT_CLASS(USequencerTestState, "PlatformCinematicsTests")

namespace
{
// A notify of the test's class at the time, or a notify state of its class when it lasts.
void AddTestNotify(UAnimSequence& Asset, const char* Name, float Time, float Duration = 0.0f)
{
    FAnimNotifyEvent Event;
    Event.TriggerTime = Time;
    Event.Duration = Duration;
    Event.NotifyName = FName(Name);
    // A duration above zero makes the event a state, which begins, ticks and ends; otherwise it is
    // a notify that fires once. An event gets one of the two objects, not both.
    if (Duration > 0.0f)
        Event.NotifyStateClass = NewObject<USequencerTestState>(&Asset);
    else
        Event.Notify = NewObject<USequencerTestNotify>(&Asset);
    Asset.Notifies.push_back(Event);
}
} // namespace

class MovieSceneSkeletalAnimationTest : public FEngineTest
{
protected:
    ULevelSequence* Sequence = nullptr;
    ALevelSequenceActor* SequenceActor = nullptr;
    ULevelSequencePlayer* Player = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UMovieSceneSkeletalAnimationSection* Section = nullptr;

    // "Hero" with a two-bone mesh whose own animation is a plain instance; "Wave" (1 s) moves the arm 100 units along
    // X over its length and carries the notify "Peak" at 0.5 s and the state "Swing" from 0.2 to 0.4 s (frames 16 to
    // 22). The section plays it over frames [10, 50) at 30 fps: a loop and a third.
    void SetUp() override
    {
        // The base fixture comes first, as everything below needs the world.
        FEngineTest::SetUp();
        GAnimNotifies.clear();
        auto* Skeleton = NewObject<USkeleton>(World());
        // The second bone names index 0, the root, as its parent, so its transform is relative to
        // the root.
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}, FBoneNode{FName("arm"), 0, FTransform(FVector(0, 0, 10))}};
        auto* SkeletalMesh = NewObject<USkeletalMesh>(World());
        SkeletalMesh->Skeleton = Skeleton;
        auto* Wave = NewObject<UAnimSequence>(World(), nullptr, FName("Wave"));
        Wave->SequenceLength = 1.0f;
        Wave->FrameRate = 10.0f;
        FBoneAnimTrack Arm;
        Arm.BoneName = FName("arm");
        // Eleven keys at 10 per second cover 0 to 1 s with both ends. Key n puts the arm at X = 10
        // * n, so X is 100 times the animation time in seconds, which the pose tests use.
        for (int32 Key = 0; Key <= 10; ++Key)
        {
            Arm.PosKeys.push_back(FVector(10.0 * Key, 0, 10));
        }
        Wave->BoneTracks.push_back(Arm);
        AddTestNotify(*Wave, "Peak", 0.5f);
        AddTestNotify(*Wave, "Swing", 0.2f, 0.2f);

        FActorSpawnParameters Params;
        Params.Name = FName("Hero");
        AActor* Hero = World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
        Mesh = Cast<USkeletalMeshComponent>(Hero->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        Hero->SetRootComponent(Mesh);
        // A plain instance class gives the mesh an animation of its own, which it should get back
        // after the section.
        Mesh->AnimClass = UAnimInstance::StaticClass();
        Mesh->SetSkinnedAsset(SkeletalMesh);

        Sequence = NewObject<ULevelSequence>(World());
        Sequence->Initialize();
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 100 * 800);
        // The same guid goes into the possessable, the object binding and the track's binding,
        // which ties the track to the actor.
        const FGuid HeroGuid(1, 0, 0, 0);
        Sequence->MovieScene->Possessables.push_back({HeroGuid, "Hero", nullptr});
        Sequence->MovieScene->ObjectBindings.push_back({HeroGuid, "Hero", {}, nullptr});
        auto* Track = NewObject<UMovieSceneSkeletalAnimationTrack>(Sequence->MovieScene);
        Section = NewObject<UMovieSceneSkeletalAnimationSection>(Track);
        Section->SetRange(FFrameNumber(10 * 800), FFrameNumber(50 * 800));
        Section->Params.Animation = Wave;
        Track->AddSection(Section);
        Sequence->MovieScene->AddTrack(Track, HeroGuid);
        Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, SequenceActor);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Player
        // without checking it.
        ASSERT_NE(Player, nullptr);
    }
    // Index 1 is the arm in the skeleton's bone list.
    double ArmX() const { return Mesh->GetBoneSpaceTransforms().at(1).Translation.X; }
    void Advance(float Frames) { Player->Update(Frames / 30.0f); }
    void MoveTo(int32 Frame, EUpdatePositionMethod Method)
    {
        Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(FFrameNumber(Frame)), Method));
    }
};

TEST_F(MovieSceneSkeletalAnimationTest, TheMeshShowsTheAnimationAtTheSectionTimeAndGetsItsOwnAnimationBack)
{
    ASSERT_FALSE(Cast<UAnimSingleNodeInstance>(Mesh->GetAnimInstance()));
    Player->SetPlaybackPosition(FFrameTime(FFrameNumber(5)));
    Player->Play();
    // 5 -> 16 crosses the start: the pose ends at the new time (0.2 s in), not at the start.
    Advance(11.0f);
    EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationSingleNode);
    ASSERT_TRUE(Cast<UAnimSingleNodeInstance>(Mesh->GetAnimInstance()));
    // Frame 16 is 6 frames into the section, or 0.2 s, which gives X = 20. At the section's start
    // it would be 0.
    EXPECT_NEAR(ArmX(), 20.0, 1e-3);
    // A start offset of 4800 ticks (0.2 s) and twice the rate: frame 19 is 0.2 + 2 * 0.3 s in.
    Section->Params.StartFrameOffset = 4800;
    // Changed in the middle of a play; the next update has to use the new values without the
    // player being initialized again.
    Section->Params.PlayRate = 2.0f;
    Advance(3.0f);
    // 9 frames into the section are 0.3 s. Doubled and moved by the offset they give 0.8 s, so X
    // is 80.
    EXPECT_NEAR(ArmX(), 80.0, 1e-3);
    // Past the animation's end it plays again from its start: frame 29 is 1.4667 s in, 0.4667 s into the second loop.
    Advance(10.0f);
    EXPECT_NEAR(ArmX(), 46.667, 1e-3);
    // Leaving the section (which restores by default) gives the mesh its own animation back.
    Advance(30.0f);
    // The playhead is now at frame 59, past the excluded end at 50.
    EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
    EXPECT_FALSE(Cast<UAnimSingleNodeInstance>(Mesh->GetAnimInstance()));
    // It is not enough that the single-node instance is gone; the mesh must have an instance
    // again.
    EXPECT_NE(Mesh->GetAnimInstance(), nullptr);
}

TEST_F(MovieSceneSkeletalAnimationTest, NotifiesFireWhenThePlayPassesThemAndNotWhenJumpingOrScrubbing)
{
    const std::string Peak = "Peak on Hero from Wave";
    struct FCase
    {
        const char* Name;
        int32 From;
        // Frames to play from there (negative: backwards), or none to move by the method.
        float Frames;
        int32 MoveTo;
        EUpdatePositionMethod Method;
        std::vector<std::string> Expected;
    };
    // "Peak" at 0.5 s lies at frame 10 + 15 = 25. Frame 20 is inside "Swing", yet no state entry
    // is expected: the jump there begins no state, and the play from there starts after the
    // state's beginning and stops outside it. In the third case the play ends on frame 25 and the
    // move goes on to 26, and the notify must fire only once.
    const std::vector<FCase> Cases = {
        {"playing over it", 20, 6.0f, 0, EUpdatePositionMethod::Play, {Peak}},
        {"playing backwards over it", 30, -6.0f, 0, EUpdatePositionMethod::Play, {Peak}},
        {"playing up to it, then on", 20, 5.0f, 26, EUpdatePositionMethod::Play, {Peak}},
        {"jumping over it", 20, 0.0f, 30, EUpdatePositionMethod::Jump, {}},
        {"scrubbing over it", 20, 0.0f, 30, EUpdatePositionMethod::Scrub, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Player->Stop();
        MoveTo(Case.From, EUpdatePositionMethod::Jump);
        // Emptied after the playhead is in place, so that only the move under test is judged.
        GAnimNotifies.clear();
        if (Case.Frames != 0.0f)
        {
            Case.Frames > 0.0f ? Player->Play() : Player->PlayReverse();
            // The sign of Frames has already chosen the direction, so the player gets a positive
            // time step.
            Advance(std::abs(Case.Frames));
        }
        // Zero stands for no further move. No case can therefore ask for a move to frame 0.
        if (Case.MoveTo != 0)
        {
            MoveTo(Case.MoveTo, Case.Method);
        }
        EXPECT_EQ(GAnimNotifies, Case.Expected);
    }
}

TEST_F(MovieSceneSkeletalAnimationTest, NotifyStatesRunWhileThePlayIsInsideThemAndTheAnimationLoopsWithItsNotifies)
{
    const std::string Peak = "Peak on Hero from Wave";
    // Only the log is emptied between steps. The playhead and the running state carry over, so the
    // steps depend on their order.
    const auto Step = [this](const char* What, const std::function<void()>& Do, const std::vector<std::string>& Expected) {
        SCOPED_TRACE(What);
        GAnimNotifies.clear();
        Do();
        EXPECT_EQ(GAnimNotifies, Expected);
    };
    MoveTo(12, EUpdatePositionMethod::Jump);
    Player->Play();
    Step("playing into it", [&] { Advance(6.0f); }, {"Swing begins", "Swing ticks"});
    Step("playing on inside it", [&] { Advance(2.0f); }, {"Swing ticks"});
    // Ends at frame 24, after "Swing" is over at 22 but before "Peak" at 25.
    Step("playing out of it", [&] { Advance(4.0f); }, {"Swing ends"});
    // A jump begins no state, even inside one. The next played frame has to make up for it with
    // both "begins" and "ticks".
    Step("jumping into it", [&] { MoveTo(19, EUpdatePositionMethod::Jump); }, {});
    Step("playing on from inside it", [&] { Advance(1.0f); }, {"Swing begins", "Swing ticks"});
    // A state that is already running does end when a jump leaves it, although jumps fire no
    // notifies.
    Step("jumping out of it", [&] { MoveTo(23, EUpdatePositionMethod::Jump); }, {"Swing ends"});
    // 0.433 s to 1.2 s: the peak, the loop, and the state from the start of the second loop.
    Step("playing over the loop", [&] { Advance(23.0f); }, {Peak, "Swing begins", "Swing ticks"});
    // The playhead stands at frame 46, 1.2 s in and so at 0.2 s of the second loop, where "Swing"
    // has just begun. Stopping has to end it.
    Step("stopping", [&] { Player->Stop(); }, {"Swing ends"});
}

TEST(AnimSingleNodeInstanceTest, ASweepOverTheEndLoopsAndAJumpEndsTheStatesItLeaves)
{
    // Without a sequence: the instance alone, positions in seconds.
    auto* Wave = NewObject<UAnimSequence>(GetTransientPackage(), nullptr, FName("Wave"));
    Wave->SequenceLength = 1.0f;
    AddTestNotify(*Wave, "Start", 0.0f);
    AddTestNotify(*Wave, "Tail", 0.8f, 0.2f);
    auto* Single = NewObject<UAnimSingleNodeInstance>(GetTransientPackage());
    Single->SetAnimationAsset(Wave);
    GAnimNotifies.clear();
    // The first number is the new position and the second the distance covered to get there, so
    // this goes from 0 to 0.9. "Start" at 0 does not fire, because a sweep leaves out the point it
    // begins at.
    Single->SetPositionWithSweep(0.9f, 0.9f);
    EXPECT_EQ(GAnimNotifies, (std::vector<std::string>{"Tail begins", "Tail ticks"}));
    GAnimNotifies.clear();
    // Over the end twice: the state ends at each end, the start's notify fires at each start.
    Single->SetPositionWithSweep(0.1f, 1.2f);
    // From 0.9 the sweep covers 1.2 s: to the end, through a whole second pass and on to 0.1.
    // "Tail" does not tick, since the new position is outside it.
    EXPECT_EQ(GAnimNotifies, (std::vector<std::string>{"Tail ends", "Start on none from Wave", "Tail begins", "Tail ends", "Start on none from Wave"}));
    EXPECT_FLOAT_EQ(Single->GetCurrentTime(), 0.1f);
    // Moves from 0.1 to 0.85 so that "Tail" is running again when the jump below leaves it.
    Single->SetPositionWithSweep(0.85f, 0.75f);
    GAnimNotifies.clear();
    Single->SetPosition(0.5f, false);
    EXPECT_EQ(GAnimNotifies, (std::vector<std::string>{"Tail ends"}));
    // From 0.5 to 0.9, which begins "Tail" once more for the change of animation below.
    Single->SetPositionWithSweep(0.9f, 0.4f);
    GAnimNotifies.clear();
    Single->SetAnimationAsset(nullptr);
    EXPECT_EQ(GAnimNotifies, (std::vector<std::string>{"Tail ends"})) << "a new animation ends the old one's states";
}
