/*
 * Checks how a sequence finds the objects its tracks act on, and how it undoes what it did to
 * them. A test describes bindings and tracks on the fixture's movie scene, makes a player and
 * moves it, mostly with JumpToFrame. UHideTrack is the usual probe: its template queues a token,
 * and the token looks up the bound actors, saves their visibility and then changes it. Restoring
 * goes through FVisibilityToken, which writes to GHideLog, so tests can check which states came
 * back and in what order. Other tests cover custom bindings, spawned objects, camera cuts and
 * transforms.
 */
#include "Cinematics/CineCameraActor.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieSceneCameraCutTrack.h"
#include "Cinematics/MovieSceneCustomBinding.h"
#include "Cinematics/MovieSceneTransformTrack.h"
#include "EngineTestFixture.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared by all tests in the process, so SetUp clears it; otherwise entries of an earlier test
// would show up in the next one's comparison.
std::vector<std::string> GHideLog;

// Puts an actor's visibility back as it was saved.
struct FVisibilityToken : IMovieScenePreAnimatedToken
{
    bool bWasHidden = false;
    void RestoreState(UObject& Object, IMovieScenePlayer&) override
    {
        GHideLog.push_back("restore " + Object.GetName() + (bWasHidden ? " hidden" : " shown"));
        // The unchecked cast relies on FHideToken, which saves state under this type only for
        // objects it has already cast to AActor.
        static_cast<AActor&>(Object).SetActorHiddenInGame(bWasHidden);
    }
};

// Makes the token that remembers an actor's present visibility. It has to run before the change,
// since it reads the state at the moment it is called.
struct FVisibilityProducer : IMovieScenePreAnimatedTokenProducer
{
    std::unique_ptr<IMovieScenePreAnimatedToken> CacheExistingState(UObject& Object) const override
    {
        auto Token = std::make_unique<FVisibilityToken>();
        Token->bWasHidden = static_cast<AActor&>(Object).IsHidden();
        return Token;
    }
};

// One key for all hide tracks, so two tracks acting on the same actor count as changing the same
// state and the first saved value stands.
const FMovieSceneAnimTypeID GVisibilityType = FMovieSceneAnimTypeID::Unique();

// Sets the visibility of every actor bound to the operand, saving it first.
struct FHideToken : IMovieSceneExecutionToken
{
    bool bHide = true;
    void Execute(const FMovieSceneContext&, const FMovieSceneEvaluationOperand& Operand, FPersistentEvaluationData&, IMovieScenePlayer& Player) override
    {
        // Bound objects are looked up when the token runs, not when it is queued, so an object
        // spawned earlier in the same evaluation is found.
        for (UObject* Object : Player.FindBoundObjects(Operand))
        {
            if (auto* Actor = Cast<AActor>(Object))
            {
                // Must come before the change below, or the saved state would be the one the track
                // itself set.
                Player.SavePreAnimatedState(*Actor, GVisibilityType, FVisibilityProducer());
                Actor->SetActorHiddenInGame(bHide);
            }
        }
    }
};

// Touches no actor itself: evaluating it just queues an FHideToken carrying its bHide. This split
// lets the work of other tracks, such as spawning, happen before the token looks for its objects.
struct FHideTemplate : FMovieSceneEvalTemplate
{
    bool bHide = true;
    void Evaluate(const FMovieSceneEvaluationOperand&, const FMovieSceneContext&, const FPersistentEvaluationData&, FMovieSceneExecutionTokens& Tokens) const override
    {
        auto Token = std::make_unique<FHideToken>();
        Token->bHide = bHide;
        Tokens.Add(std::move(Token));
    }
};
} // namespace

// Hides (or, with bShow, shows) its binding's actors while a section is evaluated.
class UHideTrack : public UMovieSceneTrack
{
    QS_CLASS(UHideTrack, UMovieSceneTrack)
public:
    // Read when a section's template is created, so set it before the sequence is evaluated.
    bool bShow = false;
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection&) const override
    {
        auto Template = std::make_unique<FHideTemplate>();
        Template->bHide = !bShow;
        return Template;
    }
};
QS_IMPLEMENT_CLASS(UHideTrack, "PlatformCinematicsTests")

// Binds the first actor of the world carrying its tag: the game's kind of binding.
class UTaggedActorBinding : public UMovieSceneCustomBinding
{
    QS_CLASS(UTaggedActorBinding, UMovieSceneCustomBinding)
public:
    FName Tag;
    // Yields null without a playback context, without a world or when no actor carries the tag. If
    // several do, the first one visited wins, as Found is not overwritten while the walk goes on.
    UObject* ResolveCustomBinding(IMovieScenePlayer&, UObject* PlaybackContext) const override
    {
        AActor* Found = nullptr;
        if (UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr)
        {
            World->ForEachActor<AActor>([&](AActor* Actor) {
                if (!Found && Actor->ActorHasTag(Tag))
                {
                    Found = Actor;
                }
            });
        }
        return Found;
    }
    bool SupportsBindingCreationFromObject(const UObject* Object) const override { return Cast<AActor>(Object) != nullptr; }
    UMovieSceneCustomBinding* CreateCustomBinding(UObject*, UMovieScene& Owner) const override { return NewObject<UTaggedActorBinding>(&Owner); }
};
QS_IMPLEMENT_CLASS(UTaggedActorBinding, "PlatformCinematicsTests")

namespace
{
// Builds a distinct id from a small number, so tests can name a binding by 1, 2 or 7.
FGuid Guid(uint32 A) { return FGuid(A, 0, 0, 0); }
// Converts display frames to ticks at 800 a frame: Frames(10, 20) runs from tick 8000 to tick
// 16000.
TRange<FFrameNumber> Frames(int32 Start, int32 End) { return TRange<FFrameNumber>(FFrameNumber(Start * 800), FFrameNumber(End * 800)); }
} // namespace

class MovieSceneBindingTest : public FEngineTest
{
protected:
    ULevelSequence* Sequence = nullptr;
    ALevelSequenceActor* SequenceActor = nullptr;
    ULevelSequencePlayer* Player = nullptr;

    void SetUp() override
    {
        // The base has to go first, because World() is used as the sequence's outer just below.
        FEngineTest::SetUp();
        GHideLog.clear();
        Sequence = NewObject<ULevelSequence>(World());
        Sequence->Initialize();
        Sequence->MovieScene->SetPlaybackRange(FFrameNumber(0), 100 * 800);
    }
    // Spawns an actor under a chosen name, which is what a possessable without a usable reference
    // is matched by. The root component is added so that the actor can be placed and can serve as
    // an origin.
    AActor* Spawn(const char* Name)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        AActor* Actor = World()->SpawnActor<AActor>(nullptr, FTransform(), Params);
        Actor->SetRootComponent(Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass())));
        return Actor;
    }
    // A possessable binding of the actor name with a hide track of the sections.
    UHideTrack* Possess(uint32 Id, const char* Name, const std::vector<std::pair<TRange<FFrameNumber>, EMovieSceneCompletionMode>>& Sections)
    {
        // The possessable says what to look for and the object binding holds the tracks. Both need
        // the same id, by which they belong together.
        Sequence->MovieScene->Possessables.push_back({Guid(Id), Name, nullptr});
        Sequence->MovieScene->ObjectBindings.push_back({Guid(Id), Name, {}, nullptr});
        return AddHideTrack(Id, Sections);
    }
    // Adds one section for each pair of range and completion mode. Calling it again with the same
    // id puts a second track on that binding, and an empty list makes a track that does nothing,
    // for tests that only look at bindings.
    UHideTrack* AddHideTrack(uint32 Id, const std::vector<std::pair<TRange<FFrameNumber>, EMovieSceneCompletionMode>>& Sections)
    {
        auto* Track = NewObject<UHideTrack>(Sequence->MovieScene);
        for (const auto& [Range, Mode] : Sections)
        {
            auto* Section = NewObject<UMovieSceneSection>(Track);
            Section->SetRange(Range);
            Section->EvalOptions.CompletionMode = Mode;
            Track->AddSection(Section);
        }
        Sequence->MovieScene->AddTrack(Track, Guid(Id));
        return Track;
    }
    void MakePlayer(const FMovieSceneSequencePlaybackSettings& Settings = {})
    {
        Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, Settings, SequenceActor);
        // A failed assertion here ends this helper but not the calling test, which would go on
        // with a null Player.
        ASSERT_NE(Player, nullptr);
    }
    // Needs MakePlayer to have run, as it asks the current player.
    std::vector<UObject*> Bound(uint32 Id) { return Player->FindBoundObjects(Guid(Id), FMovieSceneSequenceID::Root()); }
};

TEST_F(MovieSceneBindingTest, ARestoringSectionPutsBackWhatItChangedAndAKeepingOneDoesNot)
{
    AActor* Hero = Spawn("Hero");
    AActor* Guard = Spawn("Guard");
    Possess(1, "Hero", {{Frames(10, 20), EMovieSceneCompletionMode::RestoreState}});
    Possess(2, "Guard", {{Frames(10, 20), EMovieSceneCompletionMode::KeepState}});
    MakePlayer();
    EXPECT_EQ(Bound(1), std::vector<UObject*>{Hero});

    Player->JumpToFrame(FFrameTime(15));
    // Frame 15 lies inside both sections, so both actors are hidden and their earlier state is
    // saved.
    EXPECT_TRUE(Hero->IsHidden());
    EXPECT_TRUE(Guard->IsHidden());
    Player->JumpToFrame(FFrameTime(25));
    EXPECT_FALSE(Hero->IsHidden()) << "shown again when playback leaves the section";
    EXPECT_TRUE(Guard->IsHidden()) << "a kept state stays";
    // The log has no entry for Guard, so its state was not restored at all, rather than restored
    // and hidden again.
    EXPECT_EQ(GHideLog, std::vector<std::string>{"restore Hero shown"});
}

// A possessable made against an object of the level binds that object, whatever its name now; a reference that does
// not resolve in the playback's world leaves the binding to the actor of its name.
TEST_F(MovieSceneBindingTest, APossessableBindsTheObjectItsReferenceNamesBeforeTheActorOfItsName)
{
    AActor* Named = Spawn("Hero");
    AActor* Referenced = Spawn("Renamed");
    Possess(1, "Hero", {});
    // Possess appends, so back() is the possessable just added.
    Sequence->MovieScene->Possessables.back().BindingReference = FSoftObjectPath(Referenced);
    Possess(2, "Hero", {});
    // The path names an object in another map, so it cannot resolve here and the name "Hero"
    // decides instead.
    Sequence->MovieScene->Possessables.back().BindingReference = FSoftObjectPath("/Game/Maps/Elsewhere.Elsewhere.PersistentLevel.Hero");
    MakePlayer();
    EXPECT_EQ(Bound(1), std::vector<UObject*>{Referenced});
    EXPECT_EQ(Bound(2), std::vector<UObject*>{Named});
}

TEST_F(MovieSceneBindingTest, ARestoreEverythingPlayerPutsBackEachFirstStateOnceAtStop)
{
    AActor* Hero = Spawn("Hero");
    AActor* Guard = Spawn("Guard");
    AActor* Bird = Spawn("Bird");
    // Starting hidden makes Guard's first state differ from Hero's, so a restore that simply
    // showed everything would fail.
    Guard->SetActorHiddenInGame(true);
    Possess(1, "Hero", {{Frames(0, 50), EMovieSceneCompletionMode::KeepState}});
    // Guard: first shown by one track, then hidden by another; both keep state, so only the playback restores it.
    Possess(2, "Guard", {{Frames(10, 50), EMovieSceneCompletionMode::KeepState}})->bShow = true;
    AddHideTrack(2, {{Frames(20, 50), EMovieSceneCompletionMode::KeepState}});
    Possess(3, "Bird", {{Frames(30, 50), EMovieSceneCompletionMode::KeepState}});
    FMovieSceneSequencePlaybackSettings Settings;
    Settings.bRestoreState = true;
    MakePlayer(Settings);
    Player->Play();
    // Steps of one frame bring playback to about frame 40, through the section starts at 0, 10, 20
    // and 30 in turn. A single jump would skip the stage where Guard is shown before it is hidden.
    for (int32 Step = 0; Step < 40; ++Step)
    {
        Player->Update(1.0f / 30.0f);
    }
    EXPECT_TRUE(Guard->IsHidden());
    EXPECT_TRUE(Bird->IsHidden());
    // Destroyed while its saved state is still held, so the restore at Stop has to cope with an
    // object that is gone.
    Bird->Destroy();
    Player->Stop();
    // Guard appears once although two tracks changed it, and with the state from before the first
    // of them: hidden, not the shown state the second track found.
    EXPECT_EQ(GHideLog, (std::vector<std::string>{"restore Guard hidden", "restore Hero shown"})) << "latest first, the destroyed bird skipped";
    EXPECT_FALSE(Hero->IsHidden());
    EXPECT_TRUE(Guard->IsHidden());
    // Nothing is kept past the stop.
    GHideLog.clear();
    Player->RestorePreAnimatedState();
    EXPECT_TRUE(GHideLog.empty());
}

TEST_F(MovieSceneBindingTest, OverridesReplaceOrAddToTheAssetsBindingAndCustomBindingsResolveThroughTheGame)
{
    AActor* Hero = Spawn("Hero");
    AActor* Stand = Spawn("StandIn");
    Possess(1, "Hero", {});
    Sequence->MovieScene->TagBinding(FName("Lead"), FMovieSceneObjectBindingID{Guid(1), {}});
    MakePlayer();
    SequenceActor->SetBindingByTag(FName("Lead"), {Stand}, false);
    EXPECT_EQ(Bound(1), std::vector<UObject*>{Stand});
    // With true the asset's own binding is kept and follows the override. Stand is listed once, so
    // this call replaced the earlier override instead of adding to it.
    SequenceActor->SetBindingByTag(FName("Lead"), {Stand}, true);
    EXPECT_EQ(Bound(1), (std::vector<UObject*>{Stand, Hero}));
    EXPECT_EQ(SequenceActor->FindNamedBinding(FName("Lead")).Guid, Guid(1));
    SequenceActor->ResetBindings();
    EXPECT_EQ(Bound(1), std::vector<UObject*>{Hero});

    // A speaker bound by tag: none until an actor carries it; the tracks under it then act on that actor.
    auto* Custom = NewObject<UTaggedActorBinding>(Sequence->MovieScene);
    Custom->Tag = FName("Speaker");
    // The fourth member is the custom binding, which Possess leaves null. No possessable is added
    // for id 7, so nothing but the tag can resolve it.
    Sequence->MovieScene->ObjectBindings.push_back({Guid(7), "Speaker", {}, Custom});
    AddHideTrack(7, {{TRange<FFrameNumber>::All(), EMovieSceneCompletionMode::KeepState}});
    Player->JumpToFrame(FFrameTime(5));
    EXPECT_TRUE(Bound(7).empty());
    AActor* Speaker = Spawn("Speaker");
    Speaker->Tags.push_back(FName("Speaker"));
    // The jump to frame 5 already looked this binding up and found nobody. Cached bindings are
    // dropped so that the next evaluation searches again and meets the new actor.
    Player->InvalidateCachedBindings();
    Player->JumpToFrame(FFrameTime(6));
    EXPECT_EQ(Bound(7), std::vector<UObject*>{Speaker});
    EXPECT_TRUE(Speaker->IsHidden());
    EXPECT_FALSE(Hero->IsHidden());
}

namespace
{
// A game register that keeps what it is asked to destroy.
class FKeepingSpawnRegister : public FMovieSceneSpawnRegister
{
protected:
    // Returning true keeps the object alive when its player lets go of it, as the Kept actor below
    // shows.
    bool PreDestroyObject(UObject&, const FGuid&, FMovieSceneSequenceID) override { return true; }
};
} // namespace

TEST_F(MovieSceneBindingTest, SpawnablesLiveWithTheirSectionAndAreBoundInTheSameEvaluation)
{
    // Any actor class with a root to place: a camera.
    auto* Template = NewObject<ACineCameraActor>(Sequence->MovieScene);
    Template->Tags.push_back(FName("FromTemplate"));
    FMovieSceneSpawnable Spawnable;
    Spawnable.Guid = Guid(5);
    Spawnable.Name = "Crow";
    Spawnable.ObjectTemplate = Template;
    // This placement is relative to the sequence's origin. With the origin actor at (0, 100, 0),
    // the spawned camera ends up at (10, 100, 0).
    Spawnable.SpawnTransform = FTransform(FVector(10, 0, 0));
    Sequence->MovieScene->Spawnables.push_back(Spawnable);
    Sequence->MovieScene->ObjectBindings.push_back({Guid(5), "Crow", {}, nullptr});
    auto* SpawnTrack = NewObject<UMovieSceneSpawnTrack>(Sequence->MovieScene);
    auto* SpawnSection = NewObject<UMovieSceneSpawnSection>(SpawnTrack);
    SpawnSection->SetRange(Frames(10, 20));
    SpawnTrack->AddSection(SpawnSection);
    // The hide track comes first in the binding, yet its token finds the object the spawn track made.
    AddHideTrack(5, {{Frames(10, 20), EMovieSceneCompletionMode::KeepState}});
    Sequence->MovieScene->AddTrack(SpawnTrack, Guid(5));
    MakePlayer();
    AActor* Origin = Spawn("Origin");
    Origin->SetActorLocation(FVector(0, 100, 0));
    SequenceActor->bOverrideInstanceData = true;
    Cast<UDefaultLevelSequenceInstanceData>(SequenceActor->GetInstanceData())->TransformOriginActor = Origin;

    Player->JumpToFrame(FFrameTime(12));
    const std::vector<UObject*> Crows = Bound(5);
    ASSERT_EQ(Crows.size(), 1u);
    auto* Crow = Cast<ACineCameraActor>(Crows.front());
    ASSERT_NE(Crow, nullptr);
    // This tag is not on the template, so it was added on spawning, while FromTemplate was carried
    // over from the template.
    EXPECT_TRUE(Crow->ActorHasTag(FName("SequencerActor")));
    EXPECT_TRUE(Crow->ActorHasTag(FName("FromTemplate")));
    EXPECT_TRUE(Crow->GetActorLocation().Equals(FVector(10, 100, 0)));
    EXPECT_TRUE(Crow->IsHidden());
    Player->JumpToFrame(FFrameTime(25));
    EXPECT_TRUE(Crow->IsActorBeingDestroyed()) << "gone with its section";
    EXPECT_TRUE(Bound(5).empty());

    // Stopping destroys what the player owns; a game register may keep it for the next player.
    Player->JumpToFrame(FFrameTime(12));
    AActor* Second = Cast<AActor>(Bound(5).front());
    // Frame 12 is still inside the spawn section, so it is the stop and not the section's end that
    // destroys the object.
    Player->Stop();
    EXPECT_TRUE(Second->IsActorBeingDestroyed());

    // A local that both players point to, which is why both registers are reset at the end of the
    // test, before it goes out of scope.
    FKeepingSpawnRegister Keeping;
    Player->SetSpawnRegister(&Keeping);
    Player->JumpToFrame(FFrameTime(12));
    AActor* Kept = Cast<AActor>(Bound(5).front());
    Player->Stop();
    EXPECT_FALSE(Kept->IsActorBeingDestroyed());
    ALevelSequenceActor* OtherActor = nullptr;
    ULevelSequencePlayer* Other = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, OtherActor);
    Other->SetSpawnRegister(&Keeping);
    Other->JumpToFrame(FFrameTime(15));
    // The second player finds the kept actor under the same id and sequence instead of spawning a
    // new one, because both players share the register.
    EXPECT_EQ(Other->FindBoundObjects(Guid(5), FMovieSceneSequenceID::Root()), std::vector<UObject*>{Kept});
    Other->SetSpawnRegister(nullptr);
    Player->SetSpawnRegister(nullptr);
}

TEST_F(MovieSceneBindingTest, ACameraCutSwitchesTheViewTargetAndTheStopPutsItBack)
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    ASSERT_NE(Controller, nullptr);
    AActor* Before = Controller->GetViewTarget();
    FActorSpawnParameters Params;
    Params.Name = FName("ShotCamera");
    auto* Camera = World()->SpawnActor<ACineCameraActor>(nullptr, FTransform(), Params);
    // Binds id 3 to the camera by its name; the cut section below refers to the camera through
    // that id.
    Possess(3, "ShotCamera", {});
    auto* Cuts = NewObject<UMovieSceneCameraCutTrack>(Sequence->MovieScene);
    // Allows the section's ease-in to become a view blend, which the blend time check below
    // depends on.
    Cuts->bCanBlend = true;
    auto* Cut = NewObject<UMovieSceneCameraCutSection>(Cuts);
    Cut->SetRange(Frames(10, 20));
    Cut->CameraBindingID = FMovieSceneObjectBindingID{Guid(3), {}};
    // Half a second of ease-in at 24000 ticks a second.
    Cut->Easing.EaseInDuration = 12000;
    Cuts->AddSection(Cut);
    // Added without a binding id: the cut track belongs to the whole sequence, and its section
    // names the camera itself.
    Sequence->MovieScene->AddTrack(Cuts);
    MakePlayer();
    std::vector<UCameraComponent*> CutTo;
    Player->OnCameraCut.AddLambda([&](UCameraComponent* Component, bool) { CutTo.push_back(Component); });

    Player->JumpToFrame(FFrameTime(5));
    EXPECT_EQ(Controller->GetViewTarget(), Before);
    Player->JumpToFrame(FFrameTime(12));
    // A second evaluation inside the same section, to show that a cut is raised on entering the
    // shot and not again on each frame.
    Player->JumpToFrame(FFrameTime(13));
    EXPECT_EQ(Controller->GetViewTarget(), Camera);
    EXPECT_EQ(CutTo, std::vector<UCameraComponent*>{Camera->GetCineCameraComponent()}) << "one cut while the shot lasts";
    ASSERT_TRUE(Controller->PlayerCameraManager->GetViewTargetBlend().has_value());
    // 12000 ticks of ease-in at 24000 ticks a second are 0.5 s.
    EXPECT_FLOAT_EQ(Controller->PlayerCameraManager->GetViewTargetBlend()->Params.BlendTime, 0.5f);
    Player->Stop();
    EXPECT_EQ(Controller->GetViewTarget(), Before);
}

TEST_F(MovieSceneBindingTest, ATransformTrackMovesItsActorInTheSequencesSpaceAndPutsItBack)
{
    AActor* Hero = Spawn("Hero");
    Hero->SetActorLocation(FVector(5, 5, 5));
    Possess(1, "Hero", {});
    auto* Track = NewObject<UMovieScene3DTransformTrack>(Sequence->MovieScene);
    auto* Section = NewObject<UMovieScene3DTransformSection>(Track);
    Section->SetRange(Frames(0, 30));
    Section->EvalOptions.CompletionMode = EMovieSceneCompletionMode::RestoreState;
    Section->Translation[0].AddKey(FFrameNumber(0), 0.0f);
    // X goes from 0 at frame 0 to 200 at frame 20, so at frame 10 it is halfway, 100.
    Section->Translation[0].AddKey(FFrameNumber(20 * 800), 200.0f);
    // A single key holds its value over the whole section, so the yaw reads 90 at frame 10 as
    // well.
    Section->Rotation[2].AddKey(FFrameNumber(0), 90.0f);
    Track->AddSection(Section);
    Sequence->MovieScene->AddTrack(Track, Guid(1));
    MakePlayer();
    AActor* Origin = Spawn("Origin");
    Origin->SetActorLocation(FVector(0, 1000, 0));
    SequenceActor->bOverrideInstanceData = true;
    Cast<UDefaultLevelSequenceInstanceData>(SequenceActor->GetInstanceData())->TransformOriginActor = Origin;

    Player->JumpToFrame(FFrameTime(10));
    // X comes from the keys and Y from the origin actor at (0, 1000, 0). The channels without keys
    // count as 0, so nothing of Hero's own (5, 5, 5) remains.
    EXPECT_TRUE(Hero->GetActorLocation().Equals(FVector(100, 1000, 0), 1e-3));
    EXPECT_NEAR(Hero->GetActorRotation().Yaw, 90.0, 1e-3);
    // Frame 40 is past the section's end at 30, and its RestoreState mode then brings back the
    // location from before the first evaluation.
    Player->JumpToFrame(FFrameTime(40));
    EXPECT_TRUE(Hero->GetActorLocation().Equals(FVector(5, 5, 5), 1e-3)) << "put back as it was";
}
