#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneSkeletalAnimationTrack.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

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
        GAnimNotifies.push_back(EventReference.GetNotify()->NotifyName.ToString() + " on " + (MeshComp ? MeshComp->GetOwner()->GetName() : "none") +
                                " from " + Animation->GetName());
    }
};
QS_IMPLEMENT_CLASS(USequencerTestNotify, "PlatformCinematicsTests")

class MovieSceneSkeletalAnimationTest : public FEngineTest
{
protected:
    ULevelSequence* Sequence = nullptr;
    ALevelSequenceActor* SequenceActor = nullptr;
    ULevelSequencePlayer* Player = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
    UMovieSceneSkeletalAnimationSection* Section = nullptr;

    // "Hero" with a two-bone mesh whose own animation is a plain instance; "Wave" (1 s) moves the arm 100 units along
    // X over its length and carries the notify "Peak" at 0.5 s. The section plays it over frames [10, 50) at 30 fps.
    void SetUp() override
    {
        FEngineTest::SetUp();
        GAnimNotifies.clear();
        auto* Skeleton = NewObject<USkeleton>(World());
        Skeleton->Bones = {FBoneNode{FName("root"), INDEX_NONE, FTransform()}, FBoneNode{FName("arm"), 0, FTransform(FVector(0, 0, 10))}};
        auto* SkeletalMesh = NewObject<USkeletalMesh>(World());
        SkeletalMesh->Skeleton = Skeleton;
        auto* Wave = NewObject<UAnimSequence>(World(), nullptr, FName("Wave"));
        Wave->SequenceLength = 1.0f;
        Wave->FrameRate = 10.0f;
        FBoneAnimTrack Arm;
        Arm.BoneName = FName("arm");
        for (int32 Key = 0; Key <= 10; ++Key)
        {
            Arm.PosKeys.push_back(FVector(10.0 * Key, 0, 10));
        }
        Wave->BoneTracks.push_back(Arm);
        FAnimNotifyEvent Peak;
        Peak.TriggerTime = 0.5f;
        Peak.NotifyName = FName("Peak");
        Peak.Notify = NewObject<USequencerTestNotify>(Wave);
        Wave->Notifies.push_back(Peak);

        FActorSpawnParameters Params;
        Params.Name = FName("Hero");
        AActor* Hero = World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
        Mesh = Cast<USkeletalMeshComponent>(Hero->AddComponentByClass(USkeletalMeshComponent::StaticClass()));
        Hero->SetRootComponent(Mesh);
        Mesh->AnimClass = UAnimInstance::StaticClass();
        Mesh->SetSkinnedAsset(SkeletalMesh);

        Sequence = NewObject<ULevelSequence>(World());
        Sequence->Initialize();
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 100 * 800);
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
        ASSERT_NE(Player, nullptr);
    }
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
    EXPECT_NEAR(ArmX(), 20.0, 1e-3);
    // A start offset of 4800 ticks (0.2 s) and twice the rate: frame 19 is 0.2 + 2 * 0.3 s in.
    Section->Params.StartFrameOffset = 4800;
    Section->Params.PlayRate = 2.0f;
    Advance(3.0f);
    EXPECT_NEAR(ArmX(), 80.0, 1e-3);
    // Past the animation's end the last pose holds.
    Advance(10.0f);
    EXPECT_NEAR(ArmX(), 100.0, 1e-3);
    // Leaving the section (which restores by default) gives the mesh its own animation back.
    Advance(30.0f);
    EXPECT_EQ(Mesh->GetAnimationMode(), EAnimationMode::AnimationBlueprint);
    EXPECT_FALSE(Cast<UAnimSingleNodeInstance>(Mesh->GetAnimInstance()));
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
        GAnimNotifies.clear();
        if (Case.Frames != 0.0f)
        {
            Case.Frames > 0.0f ? Player->Play() : Player->PlayReverse();
            Advance(std::abs(Case.Frames));
        }
        if (Case.MoveTo != 0)
        {
            MoveTo(Case.MoveTo, Case.Method);
        }
        EXPECT_EQ(GAnimNotifies, Case.Expected);
    }
}
