#include "Animation/AnimSequence.h"
#include "Cinematics/CineCameraActor.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneCameraCutTrack.h"
#include "Cinematics/MovieSceneSkeletalAnimationTrack.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Cinematics/MovieSceneSubTrack.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

namespace
{
struct FSequenceContent
{
    FSequenceContent() { FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/Cinematics/Tests/Content"); }
    ~FSequenceContent() { FAssetRegistry::Get().ClearContentRoot(); }
};
} // namespace

TEST(LevelSequenceDocument, ASequenceLoadsWithItsRangesBindingsAndTracks)
{
    FSequenceContent Content;
    auto* Sequence = FContentLoader::LoadObject<ULevelSequence>(FSoftObjectPath("/Game/Sequences/LS_Ambush"));
    ASSERT_NE(Sequence, nullptr);
    const UMovieScene* Scene = Sequence->GetMovieScene();
    ASSERT_NE(Scene, nullptr);
    EXPECT_EQ(Scene->GetTickResolution(), FFrameRate(24000, 1));
    EXPECT_EQ(Scene->GetDisplayRate(), FFrameRate(30, 1));
    EXPECT_EQ(Scene->GetPlaybackRange(), TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(240000)));
    const FGuid Hero(1, 0, 0, 0);
    const FGuid Crow(2, 0, 0, 0);
    ASSERT_NE(Scene->FindPossessable(Hero), nullptr);
    EXPECT_EQ(Scene->FindPossessable(Hero)->Name, "Hero");
    const FMovieSceneSpawnable* Spawnable = Scene->FindSpawnable(Crow);
    ASSERT_NE(Spawnable, nullptr);
    EXPECT_EQ(Spawnable->SpawnOwnership, ESpawnOwnership::RootSequence);
    ASSERT_NE(Cast<ACineCameraActor>(Spawnable->ObjectTemplate), nullptr);
    EXPECT_TRUE(Cast<AActor>(Spawnable->ObjectTemplate)->ActorHasTag(FName("Bird")));
    const std::vector<UMovieSceneTrack*> SpawnTracks = Scene->FindTracks(UMovieSceneSpawnTrack::StaticClass(), Crow);
    ASSERT_EQ(SpawnTracks.size(), 1u);
    const UMovieSceneSection* Spawn = SpawnTracks.front()->GetAllSections().front();
    EXPECT_EQ(Spawn->GetRange(), TRange<FFrameNumber>(FFrameNumber(8000), FFrameNumber(16000)));
    EXPECT_EQ(Spawn->GetCompletionMode(), EMovieSceneCompletionMode::KeepState);
    const auto* SpawnKeys = Cast<UMovieSceneSpawnSection>(Spawn);
    ASSERT_NE(SpawnKeys, nullptr);
    EXPECT_TRUE(SpawnKeys->Channel.Evaluate(FFrameTime(10000)));
    EXPECT_FALSE(SpawnKeys->Channel.Evaluate(FFrameTime(13000)));
    const auto* Slomo = Scene->FindMasterTrack<UMovieSceneSlomoTrack>();
    ASSERT_NE(Slomo, nullptr);
    EXPECT_FLOAT_EQ(Cast<UMovieSceneSlomoSection>(Slomo->GetAllSections().front())->FloatCurve.Evaluate(FFrameTime(12000)), 0.75f);
    EXPECT_EQ(Scene->AllTaggedBindings().at(FName("Lead")).front().Guid, Hero);

    const auto* Cuts = Scene->FindMasterTrack<UMovieSceneCameraCutTrack>();
    ASSERT_NE(Cuts, nullptr);
    EXPECT_TRUE(Cuts->bCanBlend);
    const auto* Cut = Cast<UMovieSceneCameraCutSection>(Cuts->GetAllSections().front());
    ASSERT_NE(Cut, nullptr);
    EXPECT_FALSE(Cut->HasEndFrame()) << "[0, ) is open above";
    EXPECT_EQ(Cut->RowIndex, 1);
    EXPECT_EQ(Cut->Easing.EaseInDuration, 2400);
    EXPECT_EQ(Cut->CameraBindingID.Guid, Crow);
    ASSERT_EQ(Scene->MarkedFrames.size(), 1u);
    EXPECT_EQ(Scene->MarkedFrames[0].Label, "Ambush");

    const auto* Subs = Scene->FindMasterTrack<UMovieSceneSubTrack>();
    ASSERT_NE(Subs, nullptr);
    const auto* Crowd = Cast<UMovieSceneSubSection>(Subs->GetAllSections().front());
    ASSERT_NE(Crowd, nullptr);
    ASSERT_NE(Crowd->SubSequence, nullptr);
    EXPECT_EQ(Crowd->SubSequence->GetMovieScene()->GetTickResolution(), FFrameRate(48000, 1));
    EXPECT_NE(Crowd->SubSequence->GetMovieScene()->FindPossessable(FGuid(3, 0, 0, 0)), nullptr);
    EXPECT_EQ(Crowd->Parameters.StartFrameOffset, 800);
    EXPECT_FLOAT_EQ(Crowd->Parameters.TimeScale, 0.5f);
    EXPECT_EQ(Scene->SubSequences, std::vector<UMovieSceneSequence*>{Crowd->SubSequence});

    const std::vector<UMovieSceneTrack*> Animations = Scene->FindTracks(UMovieSceneSkeletalAnimationTrack::StaticClass(), Hero);
    ASSERT_EQ(Animations.size(), 1u);
    const auto* Wave = Cast<UMovieSceneSkeletalAnimationSection>(Animations.front()->GetAllSections().front());
    ASSERT_NE(Wave, nullptr);
    ASSERT_NE(Wave->Params.Animation, nullptr);
    EXPECT_FLOAT_EQ(Wave->Params.Animation->GetPlayLength(), 1.5f);
    // 12000 ticks in at half the rate, after the 2400-tick offset: 0.25 + 0.1 s.
    EXPECT_FLOAT_EQ(Wave->MapTimeToAnimation(FFrameTime(FFrameNumber(12000)), Scene->GetTickResolution()), 0.35f);
}

TEST(LevelSequenceDocument, BrokenSequencesAreRefusedNamingTheField)
{
    FSequenceContent Content;
    struct FCase
    {
        const char* Path;
        const char* Error;
    };
    const FCase Cases[] = {
        {"/Game/Broken/LS_NoScene", "MovieScene: missing"},
        {"/Game/Broken/LS_BadRange", "MovieScene.PlaybackRange: not a closed frame range"},
        {"/Game/Broken/LS_BadSectionRange", "MovieScene.Tracks[0].Sections[0].Range"},
        {"/Game/Broken/LS_BadRate", "MovieScene.TickResolution"},
        {"/Game/Broken/LS_UnboundBinding", "MovieScene.ObjectBindings[0].ObjectGuid: no possessable"},
        {"/Game/Broken/LS_NoTemplate", "MovieScene.Spawnables[0].ObjectTemplate: missing"},
        {"/Game/Broken/LS_BadKey", "MovieScene.Tracks[0].Sections[0].FloatCurve: Keys[0]: not [frame, value]"},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Log;
        EXPECT_EQ(FContentLoader::LoadObject(FSoftObjectPath(Case.Path)), nullptr) << Case.Path;
        EXPECT_TRUE(Log.Contains(Case.Error)) << Case.Path;
    }
}
