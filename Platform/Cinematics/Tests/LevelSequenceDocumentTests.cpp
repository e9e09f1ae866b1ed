/*
 * Loads level sequence documents through the content loader and checks what comes out. One test
 * reads a good sequence and compares its ranges, bindings, tracks and nested sequence with the
 * document. The others feed it damaged sequences, either stored on disk or made by altering the
 * good document, and expect a refusal whose message names the field. The last test also loads a
 * document exactly at the limits, to show that they are inclusive.
 */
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
#include "GeneratedContent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// Points the asset registry at the tests' content for the life of a test. The destructor clears
// the root again, so the registry's global state does not leak into the next test.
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
    // 240000 ticks at 24000 per second are 10 s of playback.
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
    // Both times lie inside the section's [8000, 16000), so the change from true to false comes
    // from the channel's keys and not from the section ending.
    EXPECT_TRUE(SpawnKeys->Channel.Evaluate(FFrameTime(10000)));
    EXPECT_FALSE(SpawnKeys->Channel.Evaluate(FFrameTime(13000)));
    const auto* Slomo = Scene->FindMasterTrack<UMovieSceneSlomoTrack>();
    ASSERT_NE(Slomo, nullptr);
    // 12000 ticks are 0.5 s into the sequence.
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
    // The cut looks through the spawnable, whose template was checked above to be a cine camera.
    EXPECT_EQ(Cut->CameraBindingID.Guid, Crow);
    ASSERT_EQ(Scene->MarkedFrames.size(), 1u);
    EXPECT_EQ(Scene->MarkedFrames[0].Label, "Ambush");

    const auto* Subs = Scene->FindMasterTrack<UMovieSceneSubTrack>();
    ASSERT_NE(Subs, nullptr);
    const auto* Crowd = Cast<UMovieSceneSubSection>(Subs->GetAllSections().front());
    ASSERT_NE(Crowd, nullptr);
    ASSERT_NE(Crowd->SubSequence, nullptr);
    // The inner sequence runs at twice the outer one's 24000 ticks per second, so times passing
    // between them must be converted.
    EXPECT_EQ(Crowd->SubSequence->GetMovieScene()->GetTickResolution(), FFrameRate(48000, 1));
    EXPECT_NE(Crowd->SubSequence->GetMovieScene()->FindPossessable(FGuid(3, 0, 0, 0)), nullptr);
    EXPECT_EQ(Crowd->Parameters.StartFrameOffset, 800);
    EXPECT_FLOAT_EQ(Crowd->Parameters.TimeScale, 0.5f);
    // The scene also lists the sequences its sub-sections play, here the one.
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
    // The expected texts are parts of the logged message. Indices in them count from 0, as in
    // Tracks[0].Sections[0].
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
        // A capture for each case, so that a message logged for an earlier document cannot satisfy
        // a later one.
        FLogCapture Log;
        EXPECT_EQ(FContentLoader::LoadObject(FSoftObjectPath(Case.Path)), nullptr) << Case.Path;
        EXPECT_TRUE(Log.Contains(Case.Error)) << Case.Path;
    }
}

TEST(LevelSequenceDocument, ASequenceBeyondItsCountsOrFramesIsRefusedNamingTheDocumentTheFieldAndTheLimit)
{
    using FJson = nlohmann::json;
    FGeneratedContent Content;
    Content.CopySourceDirectory("Platform/Cinematics/Tests/Content/Sequences", "/Game/Sequences");
    Content.CopySourceDirectory("Platform/Cinematics/Tests/Content/Animation", "/Game/Animation");
    // The undamaged document that each case copies and then alters in one place, so that a refusal
    // can be put down to that change.
    const FJson Good = FGeneratedContent::ReadSource("Platform/Cinematics/Tests/Content/Sequences/LS_Ambush.json");
    // Damage receives the document's MovieScene object and changes it in place; Refusal is the
    // part of the message that must appear.
    const struct
    {
        const char* Name;
        std::function<void(FJson& Scene)> Damage;
        const char* Refusal;
    } Cases[] = {
        {"LS_ManySections", [](FJson& Scene) { Scene["Tracks"][0]["Sections"] = FJson(4097, Scene["Tracks"][0]["Sections"][0]); },
         "MovieSceneSlomoTrack.Sections: 4,097 values, beyond the limit of 4,096"},
        {"LS_ManyKeys",
         [](FJson& Scene) {
             // The reference is to the new, empty array inside the document, so the loop fills the
             // document itself: 65537 keys, one above the limit.
             FJson& Keys = Scene["Tracks"][0]["Sections"][0]["FloatCurve"]["Keys"] = FJson::array();
             for (int32 Frame = 65537; Frame > 0; --Frame)
                 Keys.push_back({Frame, 1.0});
         },
         "MovieScene.Tracks[0].Sections[0].FloatCurve: Keys: 65,537 values, beyond the limit of 65,536"},
        {"LS_FastSub", [](FJson& Scene) { Scene["Tracks"][1]["Sections"][0]["Parameters"]["TimeScale"] = 1e30; },
         "MovieScene.Tracks[1].Sections[0].Parameters: /Game/Sequences/LS_AmbushCrowd.LS_AmbushCrowd plays at 4.8e+34 ticks, beyond the frame "
         "numbers' range of -2,147,483,648 to 2,147,483,647"},
        {"LS_SlowSub", [](FJson& Scene) { Scene["Tracks"][1]["Sections"][0]["Parameters"]["TimeScale"] = 1e-30; },
         "MovieScene.Tracks[1].Sections[0].Parameters: /Game/Sequences/LS_AmbushCrowd.LS_AmbushCrowd plays at"},
        {"LS_LateSub", [](FJson& Scene) { Scene["Tracks"][1]["Sections"][0]["Parameters"]["StartFrameOffset"] = 2147483000; },
         "plays at 2.14751e+09 ticks, beyond the frame numbers' range"},
    };
    for (const auto& Case : Cases)
    {
        // A fresh copy for each case keeps one case's damage out of the next.
        FJson Damaged = Good;
        Case.Damage(Damaged["MovieScene"]);
        Content.Write(FString("/Game/Sequences/") + Case.Name, Damaged);
        const FString Refusal = FGeneratedContent::LoadFails(FString("/Game/Sequences/") + Case.Name);
        // The message must also name the document, which is written under the case's own name.
        EXPECT_THAT(Refusal, testing::HasSubstr(FString(Case.Name) + ".json: ")) << Case.Name;
        EXPECT_THAT(Refusal, testing::HasSubstr(Case.Refusal)) << Case.Name;
    }
    // At the limits it loads, its keys in frame order whatever order the document gives them in.
    FJson Full = Good;
    FJson& Slomo = Full["MovieScene"]["Tracks"][0]["Sections"];
    // Exactly as many sections as a track may have. Slomo refers into Full, so the assignment
    // changes the document to be written.
    Slomo = FJson(4096, Good["MovieScene"]["Tracks"][0]["Sections"][0]);
    FJson& Keys = Slomo[0]["FloatCurve"]["Keys"] = FJson::array();
    // Gives 65535 keys in falling order at the even frames 131070 down to 2. Frame 4 gets 0.25,
    // which the extra key below replaces; that key brings the document to the limit of 65536.
    for (int32 Frame = 65535; Frame > 0; --Frame)
        Keys.push_back({Frame * 2, Frame == 2 ? 0.25 : 1.0});
    Keys.push_back({4, 0.5}); // the later of two keys at one frame stays
    Content.Write("/Game/Sequences/LS_FullTrack", Full);
    // An empty text means that the load was not refused.
    ASSERT_EQ(FGeneratedContent::LoadFails("/Game/Sequences/LS_FullTrack"), "");
    auto* Loaded = FContentLoader::LoadObject<ULevelSequence>(FSoftObjectPath("/Game/Sequences/LS_FullTrack"));
    ASSERT_NE(Loaded, nullptr);
    const auto* Section = Cast<UMovieSceneSlomoSection>(Loaded->GetMovieScene()->FindMasterTrack<UMovieSceneSlomoTrack>()->GetAllSections().front());
    ASSERT_NE(Section, nullptr);
    const std::vector<FMovieSceneFloatValue>& SortedKeys = Section->FloatCurve.GetKeys();
    // One fewer than the document holds, because the two keys at frame 4 became one.
    EXPECT_EQ(SortedKeys.size(), 65535u);
    EXPECT_TRUE(std::is_sorted(SortedKeys.begin(), SortedKeys.end(), [](const auto& A, const auto& B) { return A.Time < B.Time; }));
    // 0.5 comes from the key given last for frame 4; 0.25 here would mean that the earlier one had
    // won.
    EXPECT_FLOAT_EQ(Section->FloatCurve.Evaluate(FFrameTime(4)), 0.5f);
}
