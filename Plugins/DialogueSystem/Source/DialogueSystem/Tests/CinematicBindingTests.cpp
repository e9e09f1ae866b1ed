// The actor visibility track and speaker-tag bindings: what a sequence shows and hides, and who resolves the
// speakers it names.
#include "Cinematic/CinematicBindingResolver.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSpawnInterface.h"
#include "Cinematics/LevelSequence.h"
#include "EngineTestFixture.h"
#include "MovieScene/MovieSceneActorVisibilityRepeaterSection.h"
#include "MovieScene/MovieSceneActorVisibilityTrack.h"
#include "MovieScene/MovieSceneActorVisibilityTriggerSection.h"
#include "MovieScene/MovieSceneCinematicBinding.h"
#include "MovieScene/MovieSceneDialogueSubSection.h"
#include "MovieScene/MovieSceneDialogueSubTrack.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"
#include "Tags/NativeGameplayTags.h"
#include "TestBindingResolver.h"
#include "TestLevelSequence.h"

#include <map>

// Checks how a level sequence finds the actor for a tagged speaker and how a visibility track then
// shows or hides that actor. The fixture prepares a sequence, a character and a resolver that
// pairs them, but leaves the resolver unregistered, so a test has to call AddResolver before the
// speaker can be found. Playback tests place keys or a section first, then start a player and move
// it with SweepTo before reading the character's visibility. The others question the subsystem,
// the binding's default object and the spawn interface directly.
QS_DEFINE_NATIVE_TAG(TAG_TestSpeaker_A, "Test.Speaker.A");
QS_DEFINE_NATIVE_TAG(TAG_TestSpeaker_B, "Test.Speaker.B");

namespace
{
// Overrides nothing of the spawn interface, so the tests see its defaults. It also serves as an
// object that is no binding resolver, which AddResolver has to turn away.
class UTestSelector : public UObject, public ICinematicSpawnInterface
{
    // Names only the UObject parent; the interface is added by the lambda at registration.
    QS_CLASS(UTestSelector, UObject)
};
} // namespace

QS_IMPLEMENT_CLASS(UTestBindingResolver, "DialogueSystemTests", [](auto& C) { C.template Interface<ICinematicBindingResolver>(); })
QS_IMPLEMENT_CLASS(UTestSelector, "DialogueSystemTests", [](auto& C) { C.template Interface<ICinematicSpawnInterface>(); })

namespace
{
// A two-second sequence at 30 frames a second whose one binding names the speaker A and carries a visibility track.
class CinematicBindingTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because everything below works on World().
        FEngineTest::SetUp();
        Bindings = World()->GetSubsystem<UCinematicBindingSubsystem>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use Bindings
        // without checking it again.
        ASSERT_NE(Bindings, nullptr);
        // Both rates are 30 to 1, so key frames and the frames given to SweepTo count in the same
        // unit, and 60 of them last two seconds.
        Sequence = MakeTestLevelSequence("LS_Speakers", FFrameRate(30, 1), FFrameRate(30, 1), 60);
        UMovieScene* Scene = Sequence->MovieScene;
        auto* Speaker = NewObject<UMovieSceneCinematicBinding>(Scene);
        Speaker->SpeakerTag = TAG_TestSpeaker_A;
        // The guid ties binding and track together: AddTrack below has to be given the same one,
        // or the track would not belong to the speaker.
        Scene->ObjectBindings.push_back({FGuid(0, 0, 0, 1), "Speaker", {}, Speaker});
        Track = NewObject<UMovieSceneActorVisibilityTrack>(Scene);
        ASSERT_TRUE(Scene->AddTrack(Track, FGuid(0, 0, 0, 1)));
        Keys = Track->AddNewSection();
        // An unbounded section leaves no key outside its range, whatever frame a test chooses.
        Keys->SetRange(TRange<FFrameNumber>::All());
        Character = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(), FActorSpawnParameters());
        Dialogue = NewObject<UTestBindingResolver>(World());
        // The resolver answers for this sequence alone and knows only speaker A. It is not
        // registered here, because one test needs the subsystem empty and another checks the order
        // of registration.
        Dialogue->Accepted = Sequence;
        Dialogue->Cast[TAG_TestSpeaker_A] = Character;
    }
    // Every call creates a new player for the same sequence, so a test can change the track and
    // start over.
    ULevelSequencePlayer* Play()
    {
        ALevelSequenceActor* Actor = nullptr;
        ULevelSequencePlayer* Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, Actor);
        EXPECT_NE(Player, nullptr);
        Player->Play();
        return Player;
    }
    // Uses the Play update method, which evaluates the span from the current position to Frame, so
    // keys in between are passed. A target below the current position sweeps backwards.
    static void SweepTo(ULevelSequencePlayer& Player, int32 Frame)
    {
        Player.SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(Frame), EUpdatePositionMethod::Play));
    }
    // A null Actor gives a resolver that accepts the sequence but has nobody to offer; a null
    // Accepted gives one that is not meant for the test's sequence.
    UTestBindingResolver* MakeResolver(AActor* Actor, const UMovieSceneSequence* Accepted)
    {
        auto* Resolver = NewObject<UTestBindingResolver>(World());
        Resolver->Accepted = Accepted;
        Resolver->Cast[TAG_TestSpeaker_A] = Actor;
        return Resolver;
    }

    UCinematicBindingSubsystem* Bindings = nullptr;
    ULevelSequence* Sequence = nullptr;
    UMovieSceneActorVisibilityTrack* Track = nullptr;
    UMovieSceneActorVisibilityTriggerSection* Keys = nullptr;
    ACinematicCharacter* Character = nullptr;
    UTestBindingResolver* Dialogue = nullptr;
};
} // namespace

TEST_F(CinematicBindingTest, OfTheKeysOneSweepPassesOnlyTheLastShowsOrHidesTheSpeaker)
{
    Bindings->AddResolver(Dialogue);
    // Neighbouring keys hold opposite values, so the result tells which one was applied last.
    // Forward to 10 passes 5, 6 and 7 and ends hidden; back to 6 passes 7 and then 6 and ends
    // shown.
    Keys->ActorVisibilityChannel.AddKey(FFrameNumber(5), {false});
    Keys->ActorVisibilityChannel.AddKey(FFrameNumber(6), {true});
    Keys->ActorVisibilityChannel.AddKey(FFrameNumber(7), {false});
    ULevelSequencePlayer* Player = Play();
    SweepTo(*Player, 10);
    EXPECT_FALSE(Character->bVisibleInCinematic);
    EXPECT_TRUE(Character->IsHidden());
    SweepTo(*Player, 6);
    EXPECT_TRUE(Character->bVisibleInCinematic) << "backwards, the earliest key passed (6) is the last";
    EXPECT_FALSE(Character->IsHidden());

    Track->bFireEventsWhenBackwards = false;
    Character->SetVisibleInCinematic(false);
    Player->Stop();
    Player = Play();
    SweepTo(*Player, 4);
    SweepTo(*Player, 0);
    EXPECT_FALSE(Character->bVisibleInCinematic) << "backwards is off";
}

TEST_F(CinematicBindingTest, ARepeaterAppliesItsEventOnEveryFrameInsideIt)
{
    Bindings->AddResolver(Dialogue);
    auto* Repeater = NewObject<UMovieSceneActorVisibilityRepeaterSection>(Track);
    // The section starts after frame 15, so the first sweep stays outside it and the second, to
    // 25, lands inside.
    Repeater->SetRange(FFrameNumber(20), FFrameNumber(30));
    Repeater->Event.bVisibilityState = false;
    Track->AddSection(Repeater);
    ULevelSequencePlayer* Player = Play();
    SweepTo(*Player, 15);
    EXPECT_TRUE(Character->bVisibleInCinematic);
    SweepTo(*Player, 25);
    EXPECT_FALSE(Character->bVisibleInCinematic);
    // Shown again by hand, so the character can be hidden at frame 26 only if the event is applied
    // anew and not just once on entering the section.
    Character->SetVisibleInCinematic(true);
    SweepTo(*Player, 26);
    EXPECT_FALSE(Character->bVisibleInCinematic) << "again on the next frame";
}

TEST_F(CinematicBindingTest, WithoutAResolverASpeakerBindingResolvesToNothingAndItsTracksDoNothing)
{
    // The same key hides the speaker in the first test; the difference here is that no resolver
    // was added.
    Keys->ActorVisibilityChannel.AddKey(FFrameNumber(5), {false});
    ULevelSequencePlayer* Player = Play();
    SweepTo(*Player, 10);
    EXPECT_TRUE(Character->bVisibleInCinematic);
    EXPECT_FALSE(Character->IsHidden());
    // Asking the subsystem directly shows that the speaker was not found, which is why the track
    // had nothing to act on.
    EXPECT_EQ(Bindings->ResolveActor(Sequence, TAG_TestSpeaker_A), nullptr);
}

TEST_F(CinematicBindingTest, ResolversAreAskedInListOrderAndRemovalMovesTheLastIntoTheGap)
{
    ACinematicCharacter* Other = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(), FActorSpawnParameters());
    UTestBindingResolver* Early = MakeResolver(Other, Sequence);
    UTestBindingResolver* Silent = MakeResolver(nullptr, Sequence);
    UTestBindingResolver* Elsewhere = MakeResolver(Other, nullptr);
    Bindings->AddResolver(Elsewhere);
    Bindings->AddResolver(Early);
    Bindings->AddResolver(Dialogue);
    // Early is already in the list, so this call adds nothing and does not move it to the end.
    Bindings->AddResolver(Early);
    Bindings->AddResolver(NewObject<UTestSelector>());
    EXPECT_EQ(Bindings->GetResolvers(), (std::vector<UObject*>{Elsewhere, Early, Dialogue})) << "no duplicate, nothing that resolves nothing";
    EXPECT_EQ(Bindings->ResolveActor(Sequence, TAG_TestSpeaker_A), Other) << "the first that accepts the sequence";

    // Removal does not keep the order: from Elsewhere, Early, Dialogue the first goes and the last
    // takes its slot, giving Dialogue, Early. Dialogue is now asked before Early, so the answer
    // changes from Other to Character.
    Bindings->RemoveResolver(Elsewhere);
    EXPECT_EQ(Bindings->GetResolvers(), (std::vector<UObject*>{Dialogue, Early}));
    EXPECT_EQ(Bindings->ResolveActor(Sequence, TAG_TestSpeaker_A), Character) << "the last registered moved first";
    // Removing a resolver that is no longer listed leaves the list alone.
    Bindings->RemoveResolver(Elsewhere);
    EXPECT_EQ(Bindings->GetResolvers().size(), 2u);

    Bindings->AddResolver(Silent);
    // The list is Dialogue, Early, Silent at this point, so Silent moves to the front. It accepts
    // the sequence and answers with no actor, and Early, which could name Other, is not consulted.
    Bindings->RemoveResolver(Dialogue);
    EXPECT_EQ(Bindings->GetResolvers(), (std::vector<UObject*>{Silent, Early}));
    EXPECT_EQ(Bindings->ResolveActor(Sequence, TAG_TestSpeaker_A), nullptr) << "the first accepting one answers, even with none";
    EXPECT_EQ(Bindings->ResolveActor(nullptr, TAG_TestSpeaker_A), nullptr);
}

TEST_F(CinematicBindingTest, ABindingMadeFromACinematicCharacterNamesItsFirstQuestIdentityTag)
{
    // The class default object acts as a factory: it is asked whether it suits an actor and then
    // makes a separate binding.
    const auto* Prototype = GetDefault<UMovieSceneCinematicBinding>();
    auto* Quest = Cast<UQuestComponent>(Character->AddComponentByClass(UQuestComponent::StaticClass()));
    ASSERT_NE(Quest, nullptr);
    // B goes in before A, so the expected B follows the order of adding and differs from the tag
    // on the sequence's own binding.
    Quest->IDTags.AddTag(TAG_TestSpeaker_B);
    Quest->IDTags.AddTag(TAG_TestSpeaker_A);
    EXPECT_TRUE(Prototype->SupportsBindingCreationFromObject(Character));
    auto* Made = Cast<UMovieSceneCinematicBinding>(Prototype->CreateCustomBinding(Character, *Sequence->MovieScene));
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->SpeakerTag, FGameplayTag(TAG_TestSpeaker_B));
    // The new binding has to live inside the movie scene that was passed in, as the one built in
    // SetUp does.
    EXPECT_EQ(Made->GetOuter(), Sequence->MovieScene);

    AActor* Plain = World()->SpawnActor<AActor>(nullptr, FTransform(), FActorSpawnParameters());
    EXPECT_FALSE(Prototype->SupportsBindingCreationFromObject(Plain));
    EXPECT_EQ(Prototype->CreateCustomBinding(Plain, *Sequence->MovieScene), nullptr);
    // A cinematic character without an identity tag still gets a binding, but its speaker tag is
    // invalid. A non-null result therefore does not mean that the speaker can be resolved.
    ACinematicCharacter* Untagged = World()->SpawnActor<ACinematicCharacter>(nullptr, FTransform(), FActorSpawnParameters());
    auto* Unnamed = Cast<UMovieSceneCinematicBinding>(Prototype->CreateCustomBinding(Untagged, *Sequence->MovieScene));
    ASSERT_NE(Unnamed, nullptr);
    EXPECT_FALSE(Unnamed->SpeakerTag.IsValid());
}

TEST_F(CinematicBindingTest, SelectorsSpawnNothingByDefaultAndDialogueSubTracksMakeDialogueSections)
{
    auto* Selector = NewObject<UTestSelector>();
    ICinematicSpawnInterface& Spawn = *Cast<ICinematicSpawnInterface>(Selector);
    EXPECT_EQ(Spawn.FindExistingActor(TAG_TestSpeaker_A, World()), nullptr);
    EXPECT_EQ(Spawn.GetActorClassToSpawn(), nullptr);
    int32 Completions = 0;
    // Starts as a real actor, so the null handed to the callback can be told from a callback that
    // never ran.
    AActor* Prepared = Character;
    // The default returns null and runs the callback before it returns. The lambda holds
    // references to locals, which is fine only because the call is over within this test.
    EXPECT_EQ(Spawn.RequestPreparation([&](AActor* Actor) {
        ++Completions;
        Prepared = Actor;
    }), nullptr);
    EXPECT_EQ(Completions, 1) << "completed at once";
    EXPECT_EQ(Prepared, nullptr);
    EXPECT_TRUE(Spawn.GetPlacementTransform().Equals(FTransform()));

    auto* SubTrack = NewObject<UMovieSceneDialogueSubTrack>(Sequence->MovieScene);
    EXPECT_TRUE(Cast<UMovieSceneDialogueSubSection>(SubTrack->CreateNewSection()) != nullptr);
    EXPECT_TRUE(SubTrack->SupportsSectionClass(UMovieSceneDialogueSubSection::StaticClass()));
    // The track insists on the dialogue section class; the general sub section is refused.
    EXPECT_FALSE(SubTrack->SupportsSectionClass(UMovieSceneSubSection::StaticClass()));
}
