/*
 * Plays focus ability sequences and montages on two cinematic characters over a solid floor, and
 * checks how the subsystem binds them, places them and gives them back. Requests enter through the
 * queue. A sequence then ends by itself as frames pass, by an explicit finish, or through the
 * teardown of the whole mode. The characters note each start, stop and layer change in a list of
 * calls, so the tests can check the order and number of these steps. Actors that should be
 * destroyed are watched through weak pointers or their destroy events.
 */
#include "FocusAbilityTestTypes.h"
#include "PresentationDoubles.h"
#include "SequenceCameraUpdaterComponent.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityLevelSequence.h"
#include "VantrelCharacterTags.h"
#include "VantrelFocusTags.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/WorldSettings.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{
// The same two identifiers tag the bindings in a sequence and look up the actors bound to them
// afterwards. They must differ, or the target and the player would share one binding.
const FMovieSceneObjectBindingID TargetBinding{FGuid(1, 0, 0, 0), {}};
const FMovieSceneObjectBindingID PlayerBinding{FGuid(2, 0, 0, 0), {}};

// The player and an NPC, both cinematic characters of the fight, over a floor whose top is at height 0.
class FocusSequencePlaybackTest : public FFocusMapTest
{
public:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestCinematics::StaticClass()}, {UCinematicSubsystem::StaticClass()});
        FFocusMapTest::SetUp();
        AActor* Floor = World()->SpawnActor<AActor>();
        auto* Box = Cast<UBoxComponent>(Floor->AddComponentByClass(UBoxComponent::StaticClass()));
        Floor->SetRootComponent(Box);
        // The extent is half the size. A box reaching 10 units up from a centre at -10 has its top
        // at 0, and 2000 units to each side cover both characters.
        Box->SetBoxExtent(FVector(2000.0, 2000.0, 10.0));
        // The floor blocks every channel, so neither a search for the ground nor a walking
        // character can pass through it.
        Box->SetCollisionResponseToAllChannels(ECollisionResponse::ECR_Block);
        Box->SetWorldLocation(FVector(0.0, 0.0, -10.0));
        Player = Spawn(FVector(0.0, 0.0, 100.0));
        World()->GetFirstPlayerController()->Possess(Player);
        Npc = Spawn(FVector(500.0, 0.0, 100.0));
        // Setting the actors opens the ability mode for each test. Finishing clears them, so a
        // test that runs several modes sets them again.
        Focus()->SetAbilityModeActors({Player, Npc});
    }
    void TearDown() override
    {
        FFocusMapTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    AFocusTestCinematicCharacter* Spawn(const FVector& Location)
    {
        auto* Actor = World()->SpawnActor<AFocusTestCinematicCharacter>();
        Actor->SetActorLocation(Location);
        Actor->AbilitySystem->InitAbilityActorInfo(Actor, Actor);
        Actor->GetMesh()->SetAnimInstanceClass(UAnimInstance::StaticClass());
        // The face is a separate mesh with its own anim instance. Face montages need one there,
        // apart from the one on the body.
        Actor->FaceMesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
        return Actor;
    }
    // A request for a sequence of that many seconds with a "Target" and a "Player" binding.
    FPlayFocusAbilitySequenceParameters Request(float Seconds)
    {
        FPlayFocusAbilitySequenceParameters Made;
        Made.Sequence = NewObject<UFocusAbilityLevelSequence>(World());
        Made.Sequence->Initialize();
        UMovieScene* Scene = Made.Sequence->MovieScene;
        // The range is given in ticks, so the seconds are multiplied by the tick resolution. The
        // end of 6000 for 0.25 seconds in the first test corresponds to 24000 ticks a second.
        Scene->SetPlaybackRange(FFrameNumber(0), int32(Seconds * float(Scene->GetTickResolution().AsDecimal())));
        Scene->TagBinding(FName("Target"), TargetBinding);
        Scene->TagBinding(FName("Player"), PlayerBinding);
        Made.TaggedTargetActor = Npc;
        Made.TaggedPlayerActor = Player;
        return Made;
    }
    // Returns the bound actor only if the binding has exactly one. No override, an empty one and
    // one with several actors all give null, so a double binding also fails a check.
    static AActor* BoundTo(const ALevelSequenceActor& Actor, const FMovieSceneObjectBindingID& Binding)
    {
        const ALevelSequenceActor::FBindingOverride* Override = Actor.FindBindingOverride(Binding);
        return Override && Override->Actors.size() == 1 ? Override->Actors.front().Get() : nullptr;
    }
    UTestCinematics* Cinematics() const { return Cast<UTestCinematics>(World()->GetSubsystem<UCinematicSubsystem>()); }

    AFocusTestCinematicCharacter* Player = nullptr;
    AFocusTestCinematicCharacter* Npc = nullptr;
};
} // namespace

TEST_F(FocusSequencePlaybackTest, QueuedSequencesPlayByThemselvesOneAfterTheOtherAndLeaveNothingBehind)
{
    // The camera component is added before the first request, because entering the cinematic state
    // happens while the request is being queued.
    auto* Camera = Cast<UOstraCameraComponent>(Player->AddComponentByClass(UOstraCameraComponent::StaticClass()));
    ASSERT_NE(Camera, nullptr);
    Focus()->EnqueueSequence(Request(0.5f));
    EXPECT_TRUE(Camera->bIsInFocusCinematic);
    Focus()->EnqueueSequence(Request(0.25f));
    ALevelSequenceActor* First = Focus()->SequenceActor;
    ASSERT_NE(First, nullptr);
    // The raw pointer may only be compared once the first sequence has ended. The weak one shows
    // whether the actor still exists.
    TWeakObjectPtr<ALevelSequenceActor> WeakFirst(First);
    // Played relative to the origin actor, with the characters bound by tag and the camera kept in view.
    EXPECT_TRUE(First->bOverrideInstanceData);
    auto* Data = Cast<UDefaultLevelSequenceInstanceData>(First->GetInstanceData());
    ASSERT_NE(Data, nullptr);
    EXPECT_EQ(Data->TransformOriginActor.Get(), Focus()->TransformOriginActor);
    EXPECT_EQ(BoundTo(*First, TargetBinding), Npc);
    EXPECT_EQ(BoundTo(*First, PlayerBinding), Player);
    EXPECT_NE(First->FindComponentByClass<USequenceCameraUpdaterComponent>(), nullptr);
    ASSERT_NE(Focus()->SequencePlayer.Get(), nullptr);
    EXPECT_TRUE(Focus()->SequencePlayer->IsPlaying());
    // Two requests are queued but the NPC has started once, since the second sequence takes the
    // characters only when its turn comes.
    EXPECT_EQ(Npc->Calls, std::vector<FString>{"start"});
    EXPECT_TRUE(Npc->IsInCinematicMode()) << "the presentation takes its target into cinematic mode";
    EXPECT_TRUE(Player->IsInCinematicMode());

    // With steps of 0.1 seconds, four frames reach 0.4 of the first sequence's 0.5 seconds. Two
    // more pass its end, and a further three cover the 0.25 seconds of the second.
    Loop.FixedDeltaSeconds = 0.1f;
    Loop.TickFrames(4);
    EXPECT_EQ(Focus()->SequenceActor, First) << "0.4 s into the first";
    Loop.TickFrames(2);
    EXPECT_FALSE(WeakFirst.IsValid()) << "its end started the second";
    ASSERT_NE(Focus()->SequenceActor, nullptr);
    // The length identifies the sequence now playing: 6000 ticks belong to the request for 0.25
    // seconds, not to the first one.
    EXPECT_EQ(Focus()->SequenceActor->GetSequence()->MovieScene->GetPlaybackEnd().Value, 6000);
    EXPECT_TRUE(Focus()->GetIsInFocusAbilityCinematicMode());

    Loop.TickFrames(3);
    EXPECT_EQ(Focus()->SequenceActor, nullptr);
    EXPECT_EQ(Focus()->TransformOriginActor, nullptr);
    EXPECT_EQ(Focus()->GetCurrentSequenceParameters(), nullptr);
    EXPECT_FALSE(Focus()->GetIsInFocusAbilityCinematicMode());
    EXPECT_FALSE(Camera->bIsInFocusCinematic);
    EXPECT_TRUE(Camera->bFocusCinematicEnded);
    EXPECT_FLOAT_EQ(World()->GetWorldSettings()->CinematicTimeDilation, 1.0f);
    EXPECT_EQ(Npc->AbilitySystem->GetTagCount(TAG_Character_State_TargetedByFocusAbility), 0);
    EXPECT_FALSE(Npc->IsInCinematicMode()) << "and out of it at its end";
    EXPECT_FALSE(Player->IsInCinematicMode());
    // Each sequence took both characters and gave them back; the finish switched their focus layers off.
    EXPECT_THAT(Npc->Calls, ElementsAre("start", "stop", "start", "stop", "layers off"));
    EXPECT_THAT(Player->Calls, ElementsAre("start", "stop", "start", "stop", "layers off", "layers off"));
}

TEST_F(FocusSequencePlaybackTest, AMovedSequenceSnapsTheCharactersToTheGroundUnlessTheyAreToStay)
{
    struct FCase
    {
        const char* Name;
        bool bMoved;
        bool bLeaveTarget;
        bool bLeaveInstigator;
        bool bTargetInDialogue;
        bool bTargetSnaps;
        bool bPlayerSnaps;
    };
    // The cases vary one reason at a time. The third has the target stay where it is and also sits
    // it in a dialogue, and the last leaves the sequence unmoved, so nobody snaps.
    const FCase Cases[] = {
        {"moved: both snap", true, false, false, false, true, true},
        {"moved, the player to stay", true, false, true, false, true, false},
        {"moved, the target to stay, in a dialogue", true, true, false, true, false, true},
        {"not moved", false, false, false, false, false, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Npc->Calls.clear();
        Focus()->SetAbilityModeActors({Player, Npc});
        // Five seconds are far more than needed, as no frame is ticked in the loop. Only the
        // explicit finish ends the sequence.
        Focus()->EnqueueSequence(Request(5.0f));
        // The record is offered for reading only, so the cast lets the test write the state that
        // moving the sequence and running the query would leave behind.
        FPlayFocusAbilitySequenceParameters* Current = const_cast<FPlayFocusAbilitySequenceParameters*>(Focus()->GetCurrentSequenceParameters());
        ASSERT_NE(Current, nullptr);
        Current->bSequenceMoved = Case.bMoved;
        Current->bRunTeleportQuery = true;
        // This place lies 100 units along Y from the target at (500, 0). Facing it gives a yaw of
        // 90, which is easy to tell from the yaw of 0 set below.
        Current->LeaveLocation = FVector(500.0, 100.0, 300.0);
        if (Case.bLeaveTarget)
        {
            Focus()->SetShouldLeaveTargetOnSequencePosition();
        }
        if (Case.bLeaveInstigator)
        {
            Focus()->SetShouldLeaveInstigatorOnSequencePosition();
        }
        if (Case.bTargetInDialogue)
        {
            // A target taking part in a dialogue is not taken out of cinematic mode by the finish,
            // so the count of stops for this case is 0.
            Cinematics()->Participants[Npc] = EDialogueActorPriority::Main;
        }
        // Where the sequence put them.
        Npc->SetActorLocation(FVector(500.0, 0.0, 300.0));
        Npc->SetActorRotation(FRotator());
        // Movement is switched off here so that the check for walking after the finish proves that
        // it was switched on again, in each of the cases.
        Npc->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_None);
        Player->SetActorLocation(FVector(0.0, 0.0, 300.0));
        // The player's yaw of 45 differs from the controller's 0, so the check can tell whether
        // the controller was turned along with the player.
        Player->SetActorRotation(FRotator(0.0, 45.0, 0.0));
        World()->GetFirstPlayerController()->SetControlRotation(FRotator());

        Focus()->OnSequenceFromQueueFinished();
        // A character standing on a floor at height 0 has its centre half a capsule up. One that
        // does not snap stays at 300.
        const double Standing = Npc->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        // Walking again, the target's movement keeps it a hair above the floor.
        EXPECT_NEAR(Npc->GetActorLocation().Z, Case.bTargetSnaps ? Standing : 300.0, 2.5);
        EXPECT_NEAR(Player->GetActorLocation().Z, Case.bPlayerSnaps ? Standing : 300.0, 1e-3);
        // A snapped player's controller looks where the player does.
        EXPECT_NEAR(World()->GetFirstPlayerController()->GetControlRotation().Yaw, Case.bPlayerSnaps ? 45.0 : 0.0, 1e-3);
        // An unmoved target left where it stood faces the place the query found.
        EXPECT_NEAR(Npc->GetActorRotation().Yaw, !Case.bMoved && !Case.bLeaveTarget ? 90.0 : 0.0, 1e-3);
        EXPECT_EQ(Npc->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
        EXPECT_EQ(std::count(Npc->Calls.begin(), Npc->Calls.end(), FString("stop")), Case.bTargetInDialogue ? 0 : 1);
        // The participants are cleared because the service lasts through the loop, and the next
        // case would otherwise still find the target in a dialogue.
        Cinematics()->Participants.clear();
    }
}

TEST_F(FocusSequencePlaybackTest, ASubsequencePlaysInPlaceOfTheLastAndEndsWithItsSequence)
{
    auto* Sub = NewObject<UFocusAbilityLevelSequence>(World());
    Sub->Initialize();
    Sub->MovieScene->TagBinding(FName("Target"), TargetBinding);
    // A subsequence needs a running sequence to belong to, so the call is refused before one is
    // queued. A null subsequence is refused even while one plays.
    EXPECT_FALSE(Focus()->PlaySubsequence(Sub)) << "no sequence plays";
    Focus()->EnqueueSequence(Request(5.0f));
    EXPECT_FALSE(Focus()->PlaySubsequence(nullptr));
    ASSERT_TRUE(Focus()->PlaySubsequence(Sub));
    ASSERT_EQ(Focus()->SubsequenceActors.size(), 1u);
    TWeakObjectPtr<ALevelSequenceActor> FirstSub = Focus()->SubsequenceActors.front();
    EXPECT_EQ(BoundTo(*FirstSub, TargetBinding), Npc);
    EXPECT_TRUE(FirstSub->bOverrideInstanceData);
    EXPECT_TRUE(FirstSub->GetSequencePlayer()->IsPlaying());

    // The same asset is played again, which still replaces the actor: the old one is destroyed and
    // the list stays at one entry.
    ASSERT_TRUE(Focus()->PlaySubsequence(Sub));
    EXPECT_FALSE(FirstSub.IsValid()) << "the second took the first one's place";
    ASSERT_EQ(Focus()->SubsequenceActors.size(), 1u);
    TWeakObjectPtr<ALevelSequenceActor> SecondSub = Focus()->SubsequenceActors.front();
    // Ending the main sequence ends its subsequence too. Without this its actor would outlive the
    // sequence it was played in.
    Focus()->OnSequenceFromQueueFinished();
    EXPECT_FALSE(SecondSub.IsValid());
    EXPECT_TRUE(Focus()->SubsequenceActors.empty());
}

TEST_F(FocusSequencePlaybackTest, FaceMontagesPlayOnTheFacesWithTheFocusLayersOn)
{
    const auto MakeMontage = [](const char* Path) {
        auto* Clip = NewObject<UAnimSequence>();
        Clip->SequenceLength = 1.0f;
        auto* Montage = NewObject<UAnimMontage>(nullptr, UAnimMontage::StaticClass(), FName(Path));
        Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Clip, 0.0f, 0.0f, 1.0f}}});
        Montage->SequenceLength = 1.0f;
        return Montage;
    };
    UAnimMontage* Body = MakeMontage("/Game/Anims/AM_FaceTestBody");
    UAnimMontage* PlayerFace = MakeMontage("/Game/Anims/AM_FaceTestPlayerFace");
    UAnimMontage* Reaction = MakeMontage("/Game/Anims/AM_FaceTestReaction");
    UAnimMontage* TargetFace = MakeMontage("/Game/Anims/AM_FaceTestTargetFace");
    // The first pass proves that the faces stay still when not asked for, the second that they
    // play. The call lists are cleared in each pass so that the results do not mix.
    for (const bool bFaces : {false, true})
    {
        SCOPED_TRACE(bFaces ? "with faces" : "without faces");
        Player->Calls.clear();
        Npc->Calls.clear();
        Focus()->SetAbilityModeActors({Player, Npc});
        FPlayFocusAbilityMontageParameters Made;
        Made.MontagePair.AssignedBramMontage = TSoftObjectPtr<UAnimMontage>(Body);
        Made.MontagePair.BramFaceMontage = TSoftObjectPtr<UAnimMontage>(PlayerFace);
        // The player's face montage is set in both passes and this flag alone decides whether it
        // plays. The target has no flag of its own here; its face plays when a face montage is
        // given.
        Made.MontagePair.bUseAdditionalFaceAnimation = bFaces;
        FTargetActorData Target;
        Target.TargetActor = Npc;
        Target.TargetMontage = TSoftObjectPtr<UAnimMontage>(Reaction);
        if (bFaces)
        {
            Target.TargetFaceMontage = TSoftObjectPtr<UAnimMontage>(TargetFace);
        }
        Made.TargetActorsData.push_back(Target);
        Made.TaggedPlayerActor = Player;
        Focus()->EnqueueMontage(Made);
        Loop.TickFrames(2);
        ASSERT_TRUE(Focus()->IsAnyVatsMontagePlaying());
        EXPECT_TRUE(Npc->GetMesh()->GetAnimInstance()->Montage_IsPlaying(Reaction));
        EXPECT_EQ(Player->FaceMesh->GetAnimInstance()->Montage_IsPlaying(PlayerFace), bFaces);
        EXPECT_EQ(Npc->FaceMesh->GetAnimInstance()->Montage_IsPlaying(TargetFace), bFaces);
        // Without faces the lists have to be empty, not merely lack the layers. A montage does not
        // take the characters into cinematic mode as a sequence does.
        EXPECT_EQ(Player->Calls, bFaces ? std::vector<FString>{"layers on"} : std::vector<FString>{});
        EXPECT_EQ(Npc->Calls, bFaces ? std::vector<FString>{"layers on"} : std::vector<FString>{});

        // The finish switches the layers off again: the fight's cinematic characters, then the player once more.
        Player->GetMesh()->GetAnimInstance()->Montage_Stop(0.0f);
        Loop.TickFrames(2);
        EXPECT_FALSE(Focus()->IsAbilitySequenceOrMontagePlaying());
        EXPECT_EQ(Npc->Calls.back(), "layers off");
        EXPECT_EQ(Player->Calls.back(), "layers off");
    }
}

TEST_F(FocusSequencePlaybackTest, TheTeardownReleasesTheRunUnbindsItAndDestroysTheOriginBeforeTheSequenceOnce)
{
    Focus()->EnqueueSequence(Request(5.0f));
    ASSERT_NE(Focus()->SequenceActor, nullptr);
    ASSERT_NE(Focus()->TransformOriginActor, nullptr);
    // This local hides the fixture's Player, so within this test the name means the sequence
    // player and not the character.
    ULevelSequencePlayer* Player = Focus()->SequencePlayer.Get();
    ASSERT_NE(Player, nullptr);
    // The handler for dialogues is bound while a sequence runs. Checking it first gives the later
    // check for its absence a meaning.
    ASSERT_TRUE(Cinematics()->OnPlaybackStarted.Contains(Focus(), FName("OnDialogueStarted")));
    std::vector<FString> Destroyed;
    // The two actors report their own destruction into one list, which records the order and would
    // also show an actor destroyed twice.
    Focus()->TransformOriginActor->OnDestroyed.AddLambda([&](AActor*) { Destroyed.push_back("origin"); });
    Focus()->SequenceActor->OnDestroyed.AddLambda([&](AActor*) { Destroyed.push_back("sequence"); });

    Focus()->FinishAbilityMode();
    EXPECT_TRUE(Focus()->GetAbilityModeComponents().empty());
    EXPECT_FALSE(Cinematics()->OnPlaybackStarted.Contains(Focus(), FName("OnDialogueStarted"))) << "no binding of the service is left";
    // The origin goes first and the sequence second, and both go inside the finish call, as no
    // frame has been ticked since.
    EXPECT_EQ(Destroyed, (std::vector<FString>{"origin", "sequence"}));
    EXPECT_EQ(Focus()->SequenceActor, nullptr);
    EXPECT_EQ(Focus()->TransformOriginActor, nullptr);

    // A second teardown (the service going) finds nothing to do.
    Loop.TickFrames(1);
    Focus()->FinishAbilityMode();
    // The list still holds two entries, so the repeated finish destroyed nothing again. It also
    // did not bind the dialogue handler anew.
    EXPECT_EQ(Destroyed.size(), 2u);
    EXPECT_FALSE(Cinematics()->OnPlaybackStarted.Contains(Focus(), FName("OnDialogueStarted")));
}
