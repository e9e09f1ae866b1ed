// The idle and look-at tracks on real sequences: which overlapping idle sections play as A and B, what outlives its
// section, the old payload sections, and what the look-at writes into the body's anim instance.
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicBindingResolver.h"
#include "Cinematic/CinematicBindingSubsystem.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicLookAtActor.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/Nodes/CinematicNode_Response.h"
#include "Cinematics/LevelSequence.h"
#include "EngineTestFixture.h"
#include "MovieScene/MovieSceneCinematicIdleTrack.h"
#include "MovieScene/MovieSceneLookAtTrack.h"
#include "Object/ClassRegistration.h"
#include "QuestComponent.h"
#include "Tags/NativeGameplayTags.h"
#include "TestBindingResolver.h"
#include "TestLevelSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

QS_DEFINE_NATIVE_TAG(TAG_TestLookAt_Listener, "TestLookAt.Listener");
// No resolver is given an actor for this tag. In the previous-target test it serves as an identity
// tag under which nothing is remembered.
QS_DEFINE_NATIVE_TAG(TAG_TestLookAt_Nobody, "TestLookAt.Nobody");
QS_DEFINE_NATIVE_TAG(TAG_TestLookAt_Window, "TestLookAt.Window");
QS_DEFINE_NATIVE_TAG(TAG_TestLookAt_Hero, "TestLookAt.Hero");

namespace
{
// A character with a separate head instance.
class ATrackTestCharacter : public ACinematicCharacter
{
    QS_CLASS(ATrackTestCharacter, ACinematicCharacter)
public:
    // With a head instance apart from the body's, a test can see which of the two an idle was
    // written to.
    UCinematicAnimInstanceBase* GetCinematicHeadAnimInstance() const override { return Head; }
    UCinematicHeadAnimInstance* Head = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ATrackTestCharacter, "DialogueSystemTests")

namespace
{
// The id shared by the possessable, its binding and the tracks. AddTrack uses it to attach a track
// to the character and not to the sequence as a whole.
const FGuid SpeakerGuid(7, 0, 0, 1);

// A four-second sequence at 30 ticks a second possessing the character "Speaker".
class CinematicTrackTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FActorSpawnParameters Params;
        // The same name as in the possessable and the binding below, which hold no other reference
        // to the character; a different name would leave the tracks without their object.
        Params.Name = FName("Speaker");
        Character = World()->SpawnActor<ATrackTestCharacter>(nullptr, FTransform(), Params);
        Character->Head = NewObject<UCinematicHeadAnimInstance>(Character);
        // The class has to be set before the body is fetched on the next line, since the mesh's
        // instance is what the tests read their results from.
        Character->GetMesh()->SetAnimInstanceClass(UCinematicAnimInstance::StaticClass());
        Body = Character->GetCinematicAnimInstance();
        ASSERT_NE(Body, nullptr);
        // Display rate and tick rate are both 30, so frame numbers in these tests are also tick
        // numbers, and 120 of them make 4 seconds.
        Sequence = MakeTestLevelSequence("LS_Tracks", FFrameRate(30, 1), FFrameRate(30, 1), 120);
        Sequence->MovieScene->Possessables.push_back({SpeakerGuid, "Speaker", nullptr});
        Sequence->MovieScene->ObjectBindings.push_back({SpeakerGuid, "Speaker", {}, nullptr});
        ALevelSequenceActor* Actor = nullptr;
        Player = ULevelSequencePlayer::CreateLevelSequencePlayer(World(), Sequence, {}, Actor);
        ASSERT_NE(Player, nullptr);
    }
    template <typename TTrack>
    TTrack* AddTrack()
    {
        auto* Track = NewObject<TTrack>(Sequence->MovieScene);
        // EXPECT and not ASSERT: the fatal form returns without a value and so cannot stand in a
        // function that returns something.
        EXPECT_TRUE(Sequence->MovieScene->AddTrack(Track, SpeakerGuid));
        return Track;
    }
    UAnimSequence* Idle()
    {
        auto* Made = NewObject<UAnimSequence>(World());
        Made->SequenceLength = 1.0f;
        return Made;
    }
    // An EaseIn of 0 leaves the section at full strength from its first frame.
    static UMovieSceneCinematicIdleSection* AddIdle(UMovieSceneCinematicIdleTrack& Track, UAnimSequence* Sequence, int32 Start, int32 End, int32 EaseIn = 0)
    {
        UMovieSceneCinematicIdleSection* Section = Track.AddNewSection();
        Section->SetRange(FFrameNumber(Start), FFrameNumber(End));
        Section->Easing.EaseInDuration = EaseIn;
        Section->IdleSequence = Sequence;
        return Section;
    }
    void PlayTo(int32 Frame)
    {
        if (!Player->IsPlaying())
        {
            Player->Play();
        }
        // The Play method evaluates as in running playback. A test that wants a jump has to call
        // the player itself, because look-ats are not written in one.
        Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(FFrameNumber(Frame)), EUpdatePositionMethod::Play));
    }
    UTestBindingResolver* CastActor(const FGameplayTag& Tag, AActor* Actor)
    {
        auto* Resolver = NewObject<UTestBindingResolver>(World());
        Resolver->Accepted = Sequence;
        Resolver->Cast[Tag] = Actor;
        World()->GetSubsystem<UCinematicBindingSubsystem>()->AddResolver(Resolver);
        // Returned so that a test can cast a second tag on the same resolver, as the tests with
        // two targets do.
        return Resolver;
    }
    UMovieSceneLookAtSection* AddLookAt(ELookAtType Type, const FGameplayTag& Target)
    {
        // Each call makes a track of its own, so two look-ats in one test are on separate tracks.
        // The section covers the whole sequence and has no ease-in.
        UMovieSceneLookAtSection* Section = AddTrack<UMovieSceneLookAtTrack>()->AddNewSection();
        Section->SetRange(FFrameNumber(0), FFrameNumber(120));
        Section->Params.LookAtType = Type;
        Section->Params.TargetTag = Target;
        return Section;
    }
    AActor* SpawnAt(const FVector& Location)
    {
        AActor* Made = World()->SpawnActor<AActor>(nullptr, FTransform(Location), FActorSpawnParameters());
        Made->SetRootComponent(Cast<USceneComponent>(Made->AddComponentByClass(USceneComponent::StaticClass())));
        // A plain actor has no root component to hold a place, so the location is set again once
        // there is one; the transform given at the spawn is not enough.
        Made->SetActorLocation(Location);
        return Made;
    }

    ATrackTestCharacter* Character = nullptr;
    UCinematicAnimInstance* Body = nullptr;
    ULevelSequence* Sequence = nullptr;
    ULevelSequencePlayer* Player = nullptr;
};

TEST_F(CinematicTrackTest, OfOverlappingIdlesTheTwoMostEasedInPlayAsAAndB)
{
    auto* Track = AddTrack<UMovieSceneAnimationPayloadTrack>();
    UAnimSequence* Strong = Idle();
    UAnimSequence* Second = Idle();
    // Here at frame 30 the ease-in is 30 of 60 frames done, the next section's 10 of 40 and the
    // third's 5 of 100. That is the order from which the first two are taken as A and B.
    UMovieSceneCinematicIdleSection* First = AddIdle(*Track, Strong, 0, 120, 60);
    UMovieSceneCinematicIdleSection* Next = AddIdle(*Track, Second, 20, 120, 40);
    AddIdle(*Track, Idle(), 25, 120, 100);
    // Fully in at frame 30 but without a sequence. If it took part in the choice, it would push
    // out one of the two expected.
    AddIdle(*Track, nullptr, 0, 120);
    Next->Weight.AddKey(FFrameNumber(0), 0.5f);
    EXPECT_EQ(Track->AddNewSection()->GetClass(), UMovieSceneAnimationPayloadSection::StaticClass());
    EXPECT_FALSE(Track->SupportsSectionClass(UMovieSceneFaceIdleSection::StaticClass()));

    PlayTo(30);
    const FCinematicIdleParams* Params = Body->FindIdleParams(ECinematicIdleType::Idle);
    ASSERT_NE(Params, nullptr);
    EXPECT_EQ(Params->A, Strong);
    EXPECT_EQ(Params->B, Second);
    // Alpha is the easing of the section that plays as A. The weights are separate: A has no
    // weight key and gets 1, B gets its key of 0.5.
    EXPECT_FLOAT_EQ(Params->Alpha, First->EvaluateEasing(FFrameTime(FFrameNumber(30))));
    EXPECT_FLOAT_EQ(Params->WeightA, 1.0f);
    EXPECT_FLOAT_EQ(Params->WeightB, 0.5f);
    EXPECT_EQ(Character->Head->FindIdleParams(ECinematicIdleType::Idle), nullptr) << "body kinds go to the body";
}

TEST_F(CinematicTrackTest, BodyIdlesAndTheFaceOverlayEndWithTheirSectionFaceAndEyeIdlesStay)
{
    struct FCase
    {
        ECinematicIdleType Type;
        UMovieSceneCinematicIdleTrack* Track;
        bool bOnHead;
        bool bOutlivesSection;
    };
    // The tracks are made while this table is filled, so all five exist before the first
    // evaluation. Face and eye idles are expected on the head and outlive their section; the face
    // overlay is on the head too but ends with it.
    const FCase Cases[] = {
        {ECinematicIdleType::Idle, AddTrack<UMovieSceneAnimationPayloadTrack>(), false, false},
        {ECinematicIdleType::IdleOverlay, AddTrack<UMovieSceneIdleOverlayTrack>(), false, false},
        {ECinematicIdleType::FaceIdle, AddTrack<UMovieSceneFaceIdleTrack>(), true, true},
        {ECinematicIdleType::FaceIdleOverlay, AddTrack<UMovieSceneFaceIdleOverlayTrack>(), true, false},
        {ECinematicIdleType::EyeIdle, AddTrack<UMovieSceneEyeIdleTrack>(), true, true},
    };
    for (const FCase& Case : Cases)
    {
        // Frame 10 lies inside the range of 0 to 40 and frame 80 well past it, so the two
        // evaluations show each kind during its section and after it.
        AddIdle(*Case.Track, Idle(), 0, 40);
    }
    PlayTo(10);
    const auto InstanceOf = [&](const FCase& Case) -> UCinematicAnimInstanceBase* {
        // The cast gives both branches of the conditional the common base type; head and body are
        // different classes.
        return Case.bOnHead ? static_cast<UCinematicAnimInstanceBase*>(Character->Head) : Body;
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_NE(InstanceOf(Case)->FindIdleParams(Case.Type), nullptr) << int(Case.Type);
    }
    PlayTo(80);
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(InstanceOf(Case)->FindIdleParams(Case.Type) != nullptr, Case.bOutlivesSection) << int(Case.Type);
    }
}

TEST_F(CinematicTrackTest, AnOldPayloadSectionMovesItsAnimationIntoTheIdleSequenceOnce)
{
    auto* Section = NewObject<UMovieSceneAnimationPayloadSection>(Sequence->MovieScene);
    UAnimSequence* Old = Idle();
    Section->AnimationPayloadData.Animation = Old;
    // Called by hand to play the part of loading an old asset.
    Section->PostLoad();
    EXPECT_EQ(Section->IdleSequence, Old);
    EXPECT_TRUE(Section->bAnimationPayloadDataTransferred);
    // The move changes the asset, so its package has to be marked as needing a save.
    EXPECT_TRUE(Cast<UPackage>(Sequence->GetOuter())->IsDirty());
    UAnimSequence* Authored = Idle();
    Section->IdleSequence = Authored;
    // The payload still names the old animation. The transferred flag is what stops a second load
    // from writing it over the sequence authored since.
    Section->PostLoad();
    EXPECT_EQ(Section->IdleSequence, Authored) << "transferred once";

    auto* NotASequence = NewObject<UMovieSceneAnimationPayloadSection>(Sequence->MovieScene);
    NotASequence->IdleSequence = Old;
    NotASequence->AnimationPayloadData.Animation = NewObject<UAnimMontage>(World());
    NotASequence->PostLoad();
    // A montage is no animation sequence. The transfer still happens and replaces the sequence set
    // before with null, so an unsuitable payload clears the field and does not leave it as it was.
    EXPECT_EQ(NotASequence->IdleSequence, nullptr);
}

TEST_F(CinematicTrackTest, TheLookAtTypeSetsWhichPartsFollowTheSpeaker)
{
    AActor* Listener = SpawnAt(FVector(300.0, 0.0, 0.0));
    CastActor(TAG_TestLookAt_Listener, Listener);
    UMovieSceneLookAtSection* Section = AddLookAt(ELookAtType::None, TAG_TestLookAt_Listener);
    // Influences are written in percent and arrive as fractions: 40 becomes 0.4.
    Section->Params.Influences.NeckInfluencePercent = 40.0f;
    Section->Params.TargetOffset = FVector(0.0, 0.0, 10.0);
    Section->Weight.AddKey(FFrameNumber(0), 0.6f);
    Section->Blink.AddKey(FFrameNumber(0), 0.3f);
    // The types build on one another: Neck includes the eyes, and UpperBody includes both. The
    // vector holds the eyes, neck and upper body weights in that order.
    const std::pair<ELookAtType, FVector> Cases[] = {
        {ELookAtType::None, {0.0, 0.0, 0.0}}, {ELookAtType::Eyes, {1.0, 0.0, 0.0}}, {ELookAtType::Neck, {1.0, 1.0, 0.0}}, {ELookAtType::UpperBody, {1.0, 1.0, 1.0}}};
    int32 Frame = 1;
    for (const auto& [Type, Modes] : Cases)
    {
        Section->Params.LookAtType = Type;
        Loop.Tick();
        // Moves forward two frames for each case, to 3, 5, 7 and 9. The curve keys at frame 0 are
        // the only ones, so weight and blink stay the same throughout.
        PlayTo(Frame += 2);
        const FLookAtData& Data = Body->LookAtData;
        EXPECT_EQ(FVector(Data.EyesModeWeight, Data.NeckModeWeight, Data.UpperBodyModeWeight), Modes) << int(Type);
        EXPECT_FLOAT_EQ(Data.Weight, 0.6f) << int(Type);
        EXPECT_FLOAT_EQ(Data.Blink, 0.3f);
        EXPECT_FLOAT_EQ(Data.NeckInfluence, 0.4f);
        EXPECT_FLOAT_EQ(Data.Spaces.HeadWorldSpace, 1.0f);
        if (Type != ELookAtType::None)
        {
            // The listener's place plus the section's offset: 300, 0, 0 and 0, 0, 10. For None the
            // place is left unchecked.
            EXPECT_EQ(Data.HeadTargetLocationWS, FVector(300.0, 0.0, 10.0));
        }
    }
}

TEST_F(CinematicTrackTest, ATargetThatResolvesToNothingResetsTheLookAtAndAJumpWritesNothing)
{
    AActor* Listener = SpawnAt(FVector(300.0, 0.0, 0.0));
    CastActor(TAG_TestLookAt_Listener, Listener);
    UMovieSceneLookAtSection* Section = AddLookAt(ELookAtType::UpperBody, TAG_TestLookAt_Listener);
    PlayTo(5);
    ASSERT_FLOAT_EQ(Body->LookAtData.Weight, 1.0f);

    Loop.Tick();
    // A value no section would write here, so that finding it unchanged after the jump proves
    // nothing was written.
    Body->LookAtData.Weight = 0.42f;
    Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(FFrameTime(FFrameNumber(60)), EUpdatePositionMethod::Jump));
    EXPECT_FLOAT_EQ(Body->LookAtData.Weight, 0.42f) << "no look-at in a jump";

    Section->Params.TargetTag = TAG_TestLookAt_Nobody;
    Loop.Tick();
    PlayTo(70);
    // An unresolved target is not merely skipped: the weights are set to zero, or the character
    // would go on looking at the previous target.
    EXPECT_EQ(Body->LookAtData.Weight, 0.0f);
    EXPECT_EQ(Body->LookAtData.UpperBodyModeWeight + Body->LookAtData.NeckModeWeight + Body->LookAtData.EyesModeWeight, 0.0f);

    // The character itself as the target resets as well.
    CastActor(TAG_TestLookAt_Hero, Character);
    Section->Params.TargetTag = TAG_TestLookAt_Hero;
    Body->LookAtData.Weight = 1.0f;
    Loop.Tick();
    PlayTo(75);
    EXPECT_EQ(Body->LookAtData.Weight, 0.0f);
}

TEST_F(CinematicTrackTest, LookAtActorsOfTheSequenceServeTheirTagAndTheirOwnerOnly)
{
    Character->FindComponentByClass<UQuestComponent>() ? void() : void(Character->AddComponentByClass(UQuestComponent::StaticClass()));
    // The character's own tag, by which a look-at point with an owner recognises it.
    Character->FindComponentByClass<UQuestComponent>()->IDTags.AddTag(TAG_TestLookAt_Hero);
    const auto Place = [&](const char* Name, const FVector& Location, ELookAtActorType Type, const FGameplayTag& Owner) {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        auto* Point = World()->SpawnActor<ACinematicLookAtActor>(nullptr, FTransform(Location), Params);
        Point->SetActorLocation(Location);
        Point->Type = Type;
        Point->OwnerTag = Owner;
        Point->QuestComponent->IDTags.AddTag(TAG_TestLookAt_Window);
        // The number of bindings grows with each point placed, so every point gets a different id.
        const FGuid Guid(9, 0, 0, uint32(Sequence->MovieScene->ObjectBindings.size()));
        Sequence->MovieScene->Possessables.push_back({Guid, Name, nullptr});
        Sequence->MovieScene->ObjectBindings.push_back({Guid, Name, {}, nullptr});
    };
    Place("HeadPoint", FVector(0.0, 200.0, 0.0), ELookAtActorType::Head, FGameplayTag());
    Place("EyesPoint", FVector(0.0, 0.0, 50.0), ELookAtActorType::Eyes, TAG_TestLookAt_Hero);
    // Has the same target tag and is a head point too, but belongs to someone else. Were the owner
    // ignored, it would compete with the first point.
    Place("OthersPoint", FVector(-500.0, 0.0, 0.0), ELookAtActorType::Head, TAG_TestLookAt_Listener);
    // No resolver is added in this test, so the tag has to be found among the points of the
    // sequence. Head and eyes then take their places from two different actors.
    AddLookAt(ELookAtType::Eyes, TAG_TestLookAt_Window);
    PlayTo(5);
    EXPECT_EQ(Body->LookAtData.HeadTargetLocationWS, FVector(0.0, 200.0, 0.0));
    EXPECT_EQ(Body->LookAtData.EyesTargetLocationWS, FVector(0.0, 0.0, 50.0));
    EXPECT_FLOAT_EQ(Body->LookAtData.EyesModeWeight, 1.0f);
}

TEST_F(CinematicTrackTest, TwoLookAtSectionsOfOneFrameShareItByTheirEasing)
{
    AActor* Left = SpawnAt(FVector(0.0, 300.0, 0.0));
    AActor* Right = SpawnAt(FVector(0.0, -300.0, 0.0));
    // One dialogue casts both (the first dialogue that accepts a sequence answers for it).
    CastActor(TAG_TestLookAt_Listener, Left)->Cast[TAG_TestLookAt_Window] = Right;
    UMovieSceneLookAtSection* First = AddLookAt(ELookAtType::UpperBody, TAG_TestLookAt_Listener);
    UMovieSceneLookAtSection* Second = AddLookAt(ELookAtType::Eyes, TAG_TestLookAt_Window);
    // Influences of 100 and 0 percent make the share readable: an even split gives 0.5.
    First->Params.Influences.HeadInfluencePercent = 100.0f;
    Second->Params.Influences.HeadInfluencePercent = 0.0f;
    PlayTo(5);
    const FLookAtData& Data = Body->LookAtData;
    // Both full: the second takes half (its easing over the sum).
    EXPECT_FLOAT_EQ(Data.HeadInfluence, 0.5f);
    // The first section moves the neck and the second does not, so half of 1 and half of 0 give
    // 0.5. Both move the eyes, which therefore stay at 1.
    EXPECT_FLOAT_EQ(Data.NeckModeWeight, 0.5f);
    EXPECT_FLOAT_EQ(Data.EyesModeWeight, 1.0f);
    const FVector Pivot = (Character->GetEyeLocation(EEyeSocketSide::Left) + Character->GetEyeLocation(EEyeSocketSide::Right)) * 0.5;
    // The targets lie on opposite sides, and a straight mix would land midway between them at the
    // origin, close to the character. Keeping the distance from the point between the eyes shows
    // that the target was turned about it.
    EXPECT_NEAR((Data.HeadTargetLocationWS - Pivot).Size(), (Left->GetActorLocation() - Pivot).Size(), 1e-3) << "swung round, not cut through";
}

TEST_F(CinematicTrackTest, ALineThatTakesThePreviousTargetLooksAsTheCharactersPreviousLineDid)
{
    AActor* Listener = SpawnAt(FVector(300.0, 0.0, 0.0));
    AActor* Window = SpawnAt(FVector(0.0, 0.0, 400.0));
    CastActor(TAG_TestLookAt_Listener, Listener)->Cast[TAG_TestLookAt_Window] = Window;
    auto* Quest = Character->FindComponentByClass<UQuestComponent>();
    Quest = Quest ? Quest : Cast<UQuestComponent>(Character->AddComponentByClass(UQuestComponent::StaticClass()));
    Quest->IDTags.AddTag(TAG_TestLookAt_Nobody);
    // The second of two tags, and the one the look-at is remembered under. The lookup must go on
    // past the first tag, which has nothing stored.
    Quest->IDTags.AddTag(TAG_TestLookAt_Hero);
    UMovieSceneLookAtSection* Section = AddLookAt(ELookAtType::UpperBody, TAG_TestLookAt_Listener);
    Section->Params.bPreviousTargetAmbiguous = true;
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // The section reaches the previous line through the active dialogue's PreviousNode, so without
    // this assignment it would have nothing to take over.
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = Dialogue;
    auto* Previous = NewObject<UCinematicNode_Response>(Dialogue);
    FMovieSceneLookAtSectionData Remembered;
    Remembered.LookAtType = ELookAtType::Eyes;
    Remembered.TargetTag = TAG_TestLookAt_Window;
    Previous->LastLineLookAtDataBySpeaker[TAG_TestLookAt_Hero] = Remembered;

    // Without a previous line node, then with one remembering the character's second identity tag.
    struct FCase
    {
        UCinematicNode* PreviousNode;
        FVector Target;
        float UpperBody;
    };
    int32 Frame = 1;
    // With no previous node the section keeps its own listener and upper body. With one it takes
    // both target and type from the remembered line: the window, and Eyes, which brings the upper
    // body down to 0.
    for (const FCase& Case : {FCase{nullptr, Listener->GetActorLocation(), 1.0f}, FCase{Previous, Window->GetActorLocation(), 0.0f}})
    {
        Dialogue->PreviousNode = Case.PreviousNode;
        Loop.Tick();
        PlayTo(Frame += 2);
        EXPECT_EQ(Body->LookAtData.HeadTargetLocationWS, Case.Target) << (Case.PreviousNode != nullptr);
        EXPECT_FLOAT_EQ(Body->LookAtData.UpperBodyModeWeight, Case.UpperBody) << "the whole section is the remembered one";
        EXPECT_FLOAT_EQ(Body->LookAtData.EyesModeWeight, 1.0f);
    }
}

TEST(LookAtBlending, TheTargetSwingsRoundThePivotAtAnInterpolatedDistanceAndHeight)
{
    // With an identity frame the height runs along X and the turn happens in the plane of Y and Z.
    const FTransform Frame;
    const FVector Pivot(0.0, 0.0, 0.0);
    struct FCase
    {
        const char* Name;
        FVector Current, New;
        float Weight;
        FVector Expected;
    };
    // Sine and cosine of 45 degrees, about 0.707, which is half of the quarter turn in the cases.
    const double H = std::sqrt(0.5);
    // In the second case the height goes halfway from 10 to 30, giving 20, and the distance from
    // 100 to 300, giving 200, so Y and Z are each about 141.4. In the last case the current point
    // lies on the axis at distance 0 and has no direction to turn from, so it stays.
    const FCase Cases[] = {
        {"a quarter turn halfway", {0.0, 100.0, 0.0}, {0.0, 0.0, 100.0}, 0.5f, {0.0, 100.0 * H, 100.0 * H}},
        {"distance and height interpolated", {10.0, 100.0, 0.0}, {30.0, 0.0, 300.0}, 0.5f, {20.0, 200.0 * H, 200.0 * H}},
        {"weight 0 keeps the current", {0.0, 100.0, 0.0}, {0.0, 0.0, 100.0}, 0.0f, {0.0, 100.0, 0.0}},
        {"weight 1 takes the new", {0.0, 100.0, 0.0}, {0.0, 0.0, 100.0}, 1.0f, {0.0, 0.0, 100.0}},
        {"a point on the pivot's axis keeps the current", {50.0, 0.0, 0.0}, {0.0, 0.0, 100.0}, 0.5f, {50.0, 0.0, 0.0}},
    };
    for (const FCase& Case : Cases)
    {
        const FVector Got = LookAtBlending::AngularBlend(Case.Current, Case.New, Case.Weight, Pivot, Frame);
        EXPECT_NEAR((Got - Case.Expected).Size(), 0.0, 1e-6) << Case.Name << ": " << Got.X << ", " << Got.Y << ", " << Got.Z;
    }
}
} // namespace
