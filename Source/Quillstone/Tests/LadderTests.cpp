/*
 * Checks climbing on ladders: the placed ladder's parts and geometry, the decision to enter, and
 * the user component's path from CheckEnter through Entering and Climbing back to None. Two
 * fixtures share a template base, one with a ladder at the origin of an empty world, the other
 * with the traversal scene's ladder. A test offers the ladder with CheckLadderEnter and then ticks
 * the user component by hand to have the offer taken up. Ability blocks and gameplay tags set
 * during a climb have to be gone afterwards, whether it ends at the top, by a shadowstep or by the
 * end of play.
 */
#include "ActorStubDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Components/CombatComponentBase.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavigationSystem.h"
#include "Framework/World.h"
#include "Navigation/NavLinkComponent.h"
#include "Object/ClassRegistration.h"
#include "Traversal/Ladders/CharacterLadderUserComponent.h"
#include "Traversal/Ladders/LadderBase.h"
#include "Traversal/Ladders/LadderComponentBase.h"
#include "SharedTestConstants.h"
#include "TraversalMapTest.h"
#include "VantrelAbilityTags.h"
#include "VantrelCombatTags.h"

#include <gmock/gmock.h>

namespace
{
// A non-player character that carries the ladder component. It enters a ladder without movement
// input, unlike the player character in the slide test.
class ALadderTestClimber : public AQuillstoneCharacterBase
{
    QS_CLASS(ALadderTestClimber, AQuillstoneCharacterBase)
public:
    ALadderTestClimber() { Ladders = CreateDefaultSubobject<UCharacterLadderUserComponent>(FName("LadderUser")); }
    UCharacterLadderUserComponent* Ladders = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(ALadderTestClimber, "QuillstoneTests")

namespace
{
using SharedTestConstants::Frame;

// Climbers of a ladder: in an empty world (FEngineTest) or on the traversal scene (FTraversalMapTest).
template <typename FBase>
class TLadderTest : public FBase
{
protected:
    // Spawns deferred because the stub has to be in place on StubComponent before FinishSpawning.
    // Stub remembers the latest climber's stub, so a second call in one test would replace it.
    ALadderTestClimber* SpawnClimber(const FVector& Location)
    {
        FActorSpawnParameters Params;
        auto* Climber = this->World()->template SpawnActorDeferred<ALadderTestClimber>(nullptr, FTransform(Location), Params);
        Stub = NewObject<UTestActorStub>(Climber);
        Climber->StubComponent->SetStub(Stub);
        Climber->FinishSpawning(FTransform(Location));
        return Climber;
    }
    bool HasTag(ALadderTestClimber* Climber, const FGameplayTag& Tag) const { return Climber->GetAbilitySystemComponent()->HasMatchingGameplayTag(Tag); }
    // Asks about the parent tag TAG_Abilities, the same one the tests block and unblock from
    // outside, so both kinds of block show up in this one answer.
    bool AbilitiesBlocked(ALadderTestClimber* Climber) const
    {
        return Climber->GetAbilitySystemComponent()->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities));
    }
    // Ticks the ladder component directly and nothing else, which makes the frame count exact.
    // Montages do not advance here; a test that needs one to finish has to run the engine loop.
    void Tick(ALadderTestClimber* Climber, int32 Frames)
    {
        for (int32 I = 0; I < Frames; ++I)
        {
            Climber->Ladders->TickComponent(Frame, ELevelTick::LEVELTICK_All);
        }
    }

    // LadderActor and Ladder are filled by the SetUp of the derived fixtures, Stub by
    // SpawnClimber, so Stub stays null until a climber is spawned.
    ALadderBase* LadderActor = nullptr;
    ULadderComponentBase* Ladder = nullptr;
    UTestActorStub* Stub = nullptr;
};

// A ladder spawned at the origin of an empty world, facing +X.
class LadderTest : public TLadderTest<FEngineTest>
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the spawn below needs its world.
        FEngineTest::SetUp();
        LadderActor = World()->SpawnActor<ALadderBase>();
        Ladder = LadderActor->LadderComponent;
    }
    // A straight 5 m ladder from the origin.
    void MakeVertical() { Ladder->EndLocation = FVector(0, 0, 500); }
};

// The traversal scene's ladder: straight up 5 m from its foot against a wall, facing +X.
class LadderSceneTest : public TLadderTest<FTraversalMapTest>
{
protected:
    void SetUp() override
    {
        FTraversalMapTest::SetUp();
        LadderActor = Cast<ALadderBase>(World()->FindActorByName(FName("Ladder")));
        // A fatal failure in SetUp keeps the test body from running, so the tests need no null
        // check of their own.
        ASSERT_NE(LadderActor, nullptr);
        Ladder = LadderActor->LadderComponent;
        Foot = Ladder->GetComponentLocation();
    }
    // World position of the ladder's lower end. EndLocation is relative to it, so expected world
    // positions in the scene tests are written as Foot plus an offset.
    FVector Foot;
};

TEST_F(LadderSceneTest, ThePlacedLadderRisesStraightFromItsFootWithItsEndTriggerAtTheTop)
{
    EXPECT_EQ(Ladder->EndLocation, FVector(0, 0, 500));
    EXPECT_FLOAT_EQ(Ladder->GetLadderLength(), 500.0f);
    EXPECT_EQ(Ladder->GetLadderClimbDirection(), FVector(0, 0, 1));
    // 600 is the ladder's end at 500 plus the trigger box's half height of 100, which rests the
    // box on the end.
    EXPECT_EQ(LadderActor->EndTrigger->GetComponentLocation(), Foot + FVector(0, 0, 600));
    ASSERT_EQ(LadderActor->NavLink->Links.size(), 1u);
    // The link's right end lies 150 beyond the ladder's end in X: 0 + 150 here, and 100 + 150 =
    // 250 for the leaning ladder of the next test.
    EXPECT_EQ(LadderActor->NavLink->Links[0].Right, FVector(150, 0, 500));
}

TEST_F(LadderTest, TheActorKeepsItsSubObjectsTriggersAndNavigationLinkAsPlaced)
{
    EXPECT_EQ(Ladder->GetFName(), FName("Ladder Component"));
    EXPECT_EQ(LadderActor->StartTrigger->GetFName(), FName("Start Trigger"));
    EXPECT_EQ(LadderActor->EndTrigger->GetFName(), FName("End Trigger"));
    EXPECT_EQ(LadderActor->NavLink->GetFName(), FName("FollowerNavLink"));
    EXPECT_EQ(LadderActor->GetRootComponent(), Ladder);
    EXPECT_EQ(Ladder->EndLocation, FVector(100, 0, 500));
    for (UBoxComponent* Trigger : {LadderActor->StartTrigger, LadderActor->EndTrigger})
    {
        EXPECT_EQ(Trigger->GetUnscaledBoxExtent(), FVector(100, 45, 100));
        EXPECT_EQ(Trigger->GetAttachParent(), Ladder);
    }
    EXPECT_EQ(LadderActor->StartTrigger->GetRelativeLocation(), FVector(0, 0, 100));
    EXPECT_EQ(LadderActor->EndTrigger->GetRelativeLocation(), FVector(100, 0, 600)) << "the end raised by the box's height";
    ASSERT_EQ(LadderActor->NavLink->Links.size(), 1u);
    const FNavigationLink& Link = LadderActor->NavLink->Links[0];
    EXPECT_EQ(Link.Left, FVector(-50, 0, 0));
    EXPECT_EQ(Link.Right, FVector(250, 0, 500));
    EXPECT_EQ(Link.AreaClass.Get(), UNavArea_Default::StaticClass());
    EXPECT_EQ(Link.SnapRadius, 100.0f);
    EXPECT_EQ(Link.LeftProjectHeight, 100.0f);
    EXPECT_EQ(Link.RightProjectHeight, 100.0f);

    // With a navigation system in the world, the placed link is handed to it.
    auto* Navigation = NewObject<UNavigationSystemV1>(World());
    // The navigation system is set only now, after SetUp spawned the first ladder, so the single
    // changed component below has to come from the second one.
    World()->SetNavigationSystem(Navigation);
    ALadderBase* Placed = World()->SpawnActor<ALadderBase>();
    ASSERT_EQ(Navigation->ChangedComponents.size(), 1u);
    EXPECT_EQ(Navigation->ChangedComponents[0].Get(), Placed->NavLink);
}

TEST_F(LadderTest, GeometryAnswersDistancesStartRungsAndSlideSnaps)
{
    MakeVertical();
    EXPECT_FLOAT_EQ(Ladder->GetLadderLength(), 500.0f);
    EXPECT_EQ(Ladder->GetLadderClimbDirection(), FVector(0, 0, 1));
    // The point is projected onto the ladder's line. On a vertical ladder the sideways 40 and 7
    // drop out and 120 remains.
    EXPECT_FLOAT_EQ(Ladder->FindDistanceAlongLadder(FVector(40, 7, 120)), 120.0f);
    EXPECT_FLOAT_EQ(Ladder->FindDistanceAlongLadder(FVector(0, 0, -30)), 0.0f) << "clamped below";
    EXPECT_FLOAT_EQ(Ladder->FindDistanceAlongLadder(FVector(0, 0, 900)), 500.0f) << "clamped above";
    EXPECT_EQ(Ladder->FindNearestLocationOnLadder(FVector(40, 7, 120)), FVector(0, 0, 120));

    // Entered from the top with the feet 480 cm along: rung min(16 - 3, 16 - 4) = 12, less the top offset.
    EXPECT_EQ(Ladder->FindStartLocationOnLadder(FVector(0, 0, 480), true), FVector(0, 0, 352));
    // From the bottom with the feet 10 cm along: rung 1, less the bottom offset (-1).
    EXPECT_EQ(Ladder->FindStartLocationOnLadder(FVector(0, 0, 10), false), FVector(0, 0, 31));
    // 70 / 30 comes down to rung 2 at 60, and taking away the offset of -1 gives 61.
    EXPECT_EQ(Ladder->FindStartLocationOnLadder(FVector(0, 0, 70), false), FVector(0, 0, 61)) << "rung 2 is the first kept as it is";

    // A slide at height Current that wants to go to Wanted. bInSpot tells whether it may come to
    // rest there, and Result is the height it is given.
    struct FCase
    {
        double Current, Wanted;
        bool bInSpot;
        double Result;
    };
    // The rung of 100 cm is floor(100 / 30) * 30 + 19 = 109.
    for (const FCase& Case : {FCase{100, 90, true, 109}, FCase{100, 105, false, 105}, FCase{100, 109, true, 109}})
    {
        // Starts as the opposite of the expected value, so the check fails if the function does
        // not write its out parameter.
        bool bInSpot = !Case.bInSpot;
        // The wanted location is passed before the current one, the reverse of the order in FCase.
        const FVector Point = Ladder->FindNearestLocationOnLadderDuringSlideExit(FVector(0, 0, Case.Wanted), FVector(0, 0, Case.Current), bInSpot);
        EXPECT_EQ(bInSpot, Case.bInSpot) << Case.Wanted;
        EXPECT_EQ(Point, FVector(0, 0, Case.Result)) << Case.Wanted;
    }
    // The two probes lie on either side of the ladder's middle at 250.
    EXPECT_TRUE(Ladder->IsEnterUp(FVector(0, 0, 300)));
    EXPECT_FALSE(Ladder->IsEnterUp(FVector(0, 0, 200)));
    // Both orientations keep Z up and differ in the X axis: +X for climbing, -X for going down.
    // Comparing quaternions with a tolerance allows for rounding.
    EXPECT_TRUE(Ladder->GetLadderClimbOrientation().Quaternion().Equals(FQuat::FromXZ(FVector(1, 0, 0), FVector(0, 0, 1)), 1e-6));
    EXPECT_TRUE(Ladder->GetLadderGoDownOrientation().Quaternion().Equals(FQuat::FromXZ(FVector(-1, 0, 0), FVector(0, 0, 1)), 1e-6));
}

TEST_F(LadderTest, TheEntryWantsTheInputWithinTheToleranceAndNoPowerRunning)
{
    ALadderTestClimber* Climber = SpawnClimber(FVector(-60, 0, 90));
    struct FCase
    {
        double InputYaw, EnterYaw;
        bool bEnters;
    };
    // A difference of 60 degrees is accepted and 61 refused. The pair -179 and 179 is only 2
    // degrees apart across the wrap, so a plain subtraction, giving 358, would wrongly refuse it.
    for (const FCase& Case : {FCase{40, 0, true}, FCase{61, 0, false}, FCase{-179, 179, true}, FCase{-60, 0, true}, FCase{0, 180, false}})
    {
        Climber->AddMovementInput(FRotator(0, Case.InputYaw, 0).Vector());
        // Consuming the input after each addition keeps the directions of successive cases from
        // adding up.
        Climber->ConsumeMovementInputVector();
        EXPECT_EQ(Climber->Ladders->ShouldEnterLadder(float(Case.EnterYaw)), Case.bEnters) << Case.InputYaw << " towards " << Case.EnterYaw;
    }
    // The last input pointed to yaw 0, and 60 degrees off was accepted in the loop, so the refusal
    // below comes from the tag and not from the direction.
    Climber->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Abilities_Shadowstep);
    EXPECT_FALSE(Climber->Ladders->ShouldEnterLadder(-60.0f)) << "a shadowstep running";
}

TEST_F(LadderSceneTest, AnAIClimbsUpAtClimbSpeedAndLeavesAtTheTopUndoingWhatItSet)
{
    ALadderTestClimber* Climber = SpawnClimber(Foot + FVector(-45, 0, 90));
    UCharacterLadderUserComponent* User = Climber->Ladders;
    // Someone else's block, which the ladder must leave in place.
    Climber->GetAbilitySystemComponent()->BlockAbilitiesWithTags(FGameplayTagContainer(TAG_Abilities));
    int32 Entered = 0, Left = 0;
    User->OnLadderEntered.AddLambda([&]() { ++Entered; });
    User->OnLadderLeft.AddLambda([&]() { ++Left; });

    User->CheckLadderEnter(Ladder, false);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::CheckEnter);
    EXPECT_TRUE(HasTag(Climber, TAG_Traversal_LaddersEnter));
    User->CheckLadderEnter(Ladder, false);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::CheckEnter) << "offered once";

    // One tick carries the climber from CheckEnter past Entering to Climbing, since there is no
    // montage to wait for.
    Tick(Climber, 1);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::Climbing) << "no enter montage: the enter ends at once";
    EXPECT_EQ(Entered, 1);
    EXPECT_TRUE(HasTag(Climber, TAG_Traversal_Ladders));
    EXPECT_TRUE(HasTag(Climber, TAG_Animation_DisableAdditiveHands));
    // With the movement mode at None, the ladder component's tick is what moves the character, not
    // walking or falling.
    EXPECT_EQ(Climber->GetOstraCharacterMovement()->MovementMode, EMovementMode::MOVE_None);
    EXPECT_TRUE(AbilitiesBlocked(Climber)) << "the outside block stays";

    const double Before = Climber->GetActorLocation().Z;
    Tick(Climber, 60);
    EXPECT_NEAR(Climber->GetActorLocation().Z - Before, 75.0, 1.5) << "one second at ClimbSpeed";
    EXPECT_NEAR(Climber->GetActorLocation().X, Foot.X - 45.0, 1e-6) << "BodyXOffset in front of the line";
    EXPECT_EQ(Stub->TraversalFrame, float(World()->GetFrameCounter()));

    // 400 frames are good for about 500 cm at 75 cm/s. With the 75 cm already climbed that is more
    // than the 500 cm ladder, so the top is surely reached.
    Tick(Climber, 400);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::None) << "no exit montage: the exit ends at once";
    EXPECT_EQ(Left, 1);
    // The list also holds tags not seen during this climb, so a leftover of any of these six would
    // be noticed.
    for (const FGameplayTag& Tag : std::initializer_list<FGameplayTag>{TAG_Traversal_Ladders, TAG_Traversal_LaddersEnter, TAG_Traversal_LaddersCanMove, TAG_Animation_DisableAdditiveHands,
                                    TAG_Traversal_LaddersStop, TAG_Traversal_Shadowstep_ExtendedAiming})
    {
        EXPECT_FALSE(HasTag(Climber, Tag)) << Tag.ToString();
    }
    EXPECT_EQ(Climber->GetOstraCharacterMovement()->MovementMode, Climber->GetOstraCharacterMovement()->GetGroundMovementMode());
    // Blocks are counted by who made them: the outside one survives the climb, and a single
    // unblock below clears the state, so the ladder left none of its own behind.
    EXPECT_TRUE(AbilitiesBlocked(Climber)) << "the ladder's unblocks never release a block it did not make";
    Climber->GetAbilitySystemComponent()->UnBlockAbilitiesWithTags(FGameplayTagContainer(TAG_Abilities));
    EXPECT_FALSE(AbilitiesBlocked(Climber));
}

TEST_F(LadderSceneTest, AClosedTopStopsTheClimbWithItsTagAndAClosedBottomKeepsWaiting)
{
    Ladder->bTopEntranceOpen = false;
    ALadderTestClimber* Climber = SpawnClimber(Foot + FVector(-45, 0, 90));
    UCharacterLadderUserComponent* User = Climber->Ladders;
    User->CheckLadderEnter(Ladder, false);
    // 600 frames would cover about 750 cm, well past the top at 500, so staying on the ladder is
    // due to the closed entrance and not to a lack of time.
    Tick(Climber, 600);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::Climbing);
    EXPECT_TRUE(HasTag(Climber, TAG_Traversal_LaddersStop));
    EXPECT_LE(Climber->GetActorLocation().Z, Foot.Z + 500.0);

    // Leaving by a shadowstep happens within this call, with no tick needed, and ends in falling
    // instead of the ground mode of a normal exit.
    User->OnShadowstep(FVector(), FRotator());
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::None);
    EXPECT_FALSE(HasTag(Climber, TAG_Traversal_LaddersStop));
    EXPECT_EQ(Climber->GetOstraCharacterMovement()->MovementMode, EMovementMode::MOVE_Falling) << "a shadowstep leaves it falling";
    EXPECT_FALSE(AbilitiesBlocked(Climber));

    Ladder->bBottomEntranceOpen = false;
    User->CheckLadderEnter(Ladder, false);
    Tick(Climber, 5);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::CheckEnter);
    // An offer that cannot be taken up stays pending over the ticks. Leaving the trigger is what
    // withdraws it and drops the enter tag.
    User->LeaveLadderTrigger(Ladder);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::None);
    EXPECT_FALSE(HasTag(Climber, TAG_Traversal_LaddersEnter));
}

TEST_F(LadderTest, TheEnterMontageWarpsOntoTheLadderAndEveryWayOutReleasesItsBlock)
{
    MakeVertical();
    ALadderTestClimber* Climber = SpawnClimber(FVector(-45, 0, 90));
    UCharacterLadderUserComponent* User = Climber->Ladders;
    // A montage plays on the mesh's anim instance, so one has to be set before the ladder is
    // entered.
    Climber->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Climber->GetMesh()));
    auto* Sequence = NewObject<UAnimSequence>(Climber);
    Sequence->SequenceLength = 1.0f;
    auto* Montage = NewObject<UAnimMontage>(Climber);
    Montage->SequenceLength = 1.0f;
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
    // This is the montage used for an entry at the lower end, which is what passing false to
    // CheckLadderEnter below asks for.
    User->EnterDownMontage = Montage;

    User->CheckLadderEnter(Ladder, false);
    Tick(Climber, 1);
    ASSERT_EQ(User->GetLadderMovementState(), ELadderMovementState::Entering);
    EXPECT_TRUE(AbilitiesBlocked(Climber));
    // From below: the start hold of the feet's rung, BodyXOffset in front, and EndPointDownZOffset above it.
    const double Feet = 90.0 - Climber->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
    // The ladder faces +X and the climber stands on the -X side of it, so the 45 is subtracted.
    const FVector Start = Ladder->FindStartLocationOnLadder(FVector(0, 0, Feet), false) - FVector(45, 0, 0);
    const UMotionWarpingComponent* Warping = Climber->MotionWarpingComponent;
    ASSERT_NE(Warping->FindWarpTarget(FName("Ladder")), nullptr);
    EXPECT_EQ(Warping->FindWarpTarget(FName("Ladder"))->Location, Start);
    EXPECT_EQ(Warping->FindWarpTarget(FName("Ladder2"))->Location, Start + FVector(0, 0, 30));

    // A shadowstep while entering: the block goes with the climb.
    User->OnShadowstep(FVector(), FRotator());
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::None);
    EXPECT_FALSE(AbilitiesBlocked(Climber));

    // Entered again, the montage's end ends the enter and its block.
    User->CheckLadderEnter(Ladder, false);
    Tick(Climber, 1);
    ASSERT_EQ(User->GetLadderMovementState(), ELadderMovementState::Entering);
    // The engine loop has to run here, because the Tick helper does not advance the montage. 1.1
    // seconds takes it past its length of 1.0.
    Loop.TickSeconds(1.1);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::Climbing);
    EXPECT_FALSE(AbilitiesBlocked(Climber));

    // Ended mid-climb (the character goes): nothing stays blocked or tagged.
    Climber->GetAbilitySystemComponent()->AddLooseGameplayTag(TAG_Abilities_Shadowstep);
    // EndPlay is called directly while the state is still Climbing, so the clean-up cannot rely on
    // an exit having run before.
    User->EndPlay(EEndPlayReason::Destroyed);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::None);
    EXPECT_FALSE(HasTag(Climber, TAG_Traversal_Ladders));
}

TEST_F(LadderTest, ThePlayerSlidesDownAtTheSlideMultiplierTimesTheClimbAmount)
{
    // The ladder is 10 m long to leave room below the player, who starts at 450 and slides about
    // 190 cm in the ten measured and unmeasured frames.
    Ladder->EndLocation = FVector(0, 0, 1000);
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(-45, 0, 450)));
    UCharacterLadderUserComponent* User = Player->LadderComponent;
    ASSERT_NE(User, nullptr);
    Player->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Player->GetMesh()));
    // Does for the player what the fixture's Tick does for a test climber, whose type the player
    // does not share.
    const auto Step = [&](int32 Frames) {
        for (int32 I = 0; I < Frames; ++I)
        {
            User->TickComponent(Frame, ELevelTick::LEVELTICK_All);
        }
    };
    User->CheckLadderEnter(Ladder, false);
    Step(1);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::CheckEnter) << "the player enters only with input";
    auto* Combat = Player->FindComponentByClass<UCombatComponentBase>();
    ASSERT_NE(Combat, nullptr);
    // The player's combat component is active only in a stance.
    Combat->Activate(false);
    // The input points along +X, the way the ladder faces. It is present from here on, so the
    // refusal after the next step is down to the active combat component.
    Player->AddMovementInput(FVector(1, 0, 0));
    Player->ConsumeMovementInputVector();
    Step(1);
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::CheckEnter) << "not while fighting";
    Combat->Deactivate();
    // No new input is added: the one consumed earlier still counts once combat has ended.
    Step(1);
    ASSERT_EQ(User->GetLadderMovementState(), ELadderMovementState::Climbing);
    EXPECT_TRUE(Combat->IsCombatBlocked());

    // The slide speed scales with this animation curve. 75 cm/s x 7.5 x 2 gives 1125 cm/s.
    Player->GetMesh()->GetAnimInstance()->AddCurveValue(FName("QS_LadderClimbAmt"), 2.0f);
    User->OnSlideInput(ETriggerEvent::Triggered);
    EXPECT_TRUE(User->IsSliding());
    // The first four frames are left out of the measurement, which then covers six frames at the
    // full speed, about 112 cm.
    Step(4);
    const double Before = Player->GetActorLocation().Z;
    Step(6);
    EXPECT_NEAR(Before - Player->GetActorLocation().Z, 1125.0 * 6 * Frame, 1e-3) << "7.5 x 2 x 75 cm/s";

    // Releasing the input does not stop the slide at once. It changes to a slide exit, which goes
    // on over the following ticks until a rung is reached.
    User->OnSlideInput(ETriggerEvent::Completed);
    EXPECT_FALSE(User->IsSliding());
    EXPECT_TRUE(User->IsSlideExiting());
    Step(60);
    // Released, the slide comes to rest on the next rung (30 cm apart, 19 cm above each step).
    EXPECT_EQ(User->GetLadderMovementState(), ELadderMovementState::Climbing);
    EXPECT_FALSE(User->IsSlideExiting());
    // Resting heights have the form 19 + 30n, such as 109 = 19 + 3 x 30, so the remainder after
    // taking away 19 is zero.
    EXPECT_NEAR(std::fmod(Player->GetActorLocation().Z - 19.0, 30.0), 0.0, 1e-6);
}
} // namespace
