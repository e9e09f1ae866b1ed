// The player traversal component turning a vaulting result into a warped vault montage, and the montage's end
// notify ending it, on a hand-built scene: a wall 20 thick and 100 high whose face is the plane x = 100.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/AnimSequence.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Characters/HumanoidCharacter.h"
#include "Characters/QSPlayerMovementComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Conditions/OstraLocomotionConditionSet.h"
#include "EngineTestFixture.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "PlayerAttributeSet.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Traversal/QuillstoneTraversalSweepTest.h"
#include "TraversalTestScene.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "Framework/BoxComponent.h"
#include "Interiors/InteriorSubsystem.h"
#include "Interiors/InteriorVolume.h"

using namespace testing;
using EKind = EOstraGeomProcessorType;

namespace
{
// A montage of one second in the default slot.
UAnimMontage* MakeOneSecondMontage(UObject* Outer)
{
    // The sequence, its one segment and the montage must all agree on one second, since each
    // length is set separately here.
    auto* Sequence = NewObject<UAnimSequence>(Outer);
    Sequence->SequenceLength = 1.0f;
    auto* Montage = NewObject<UAnimMontage>(Outer);
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
    Montage->SequenceLength = 1.0f;
    return Montage;
}
} // namespace

// A character in front of the thin wall with only vaulting enabled. The montage set holds one
// primary entry without conditions or extra data, so a found ledge is enough to start it, and the
// tests change that entry or move the set to climbing to get the other outcomes.
class TraversalPlayerTest : public FTraversalSceneTest
{
protected:
    void SetUp() override
    {
        FTraversalSceneTest::SetUp();
        // The floor's top is at z = 0 (-50 + 50). The next box spans x from 100 to 120 and z from
        // 0 to 100, which is the wall.
        AddBox(FVector(0, 0, -50), FVector(3000, 3000, 50));
        AddBox(FVector(110, 0, 50), FVector(10, 200, 50));
        // With a half height of 90 the capsule's bottom hangs 0.5 above the floor, so it does not
        // start in contact with it.
        Character = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(0, 0, 90.5)));
        Character->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        // Places the character again after the capsule has been resized, so the final size and the
        // final location belong together.
        Character->SetActorLocation(FVector(0, 0, 90.5));
        Anim = NewObject<UAnimInstance>(Character->GetMesh());
        Character->GetMesh()->SetAnimInstance(Anim);
        Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Character, Character);
        Warping = Cast<UMotionWarpingComponent>(Character->AddComponentByClass(UMotionWarpingComponent::StaticClass()));
        // Added last, when the anim instance, the ability system and the warping component are
        // already on the character.
        Traversal = Cast<UQSPlayerTraversalComponent>(Character->AddComponentByClass(UQSPlayerTraversalComponent::StaticClass()));

        Montage = MakeOneSecondMontage(World());
        auto* Set = NewObject<UQuillstoneTraversalMontageSet>(World());
        FQuillstoneTraversalMontage Entry;
        Entry.Montage = Montage;
        Entry.bPrimary = true;
        Set->Montages.push_back(Entry);
        Traversal->VaultingMontageSet = Set;
        Traversal->bEnableVaulting = true;
    }

    // One frame's evaluation after the search of the previous one (each tick takes a new owner snapshot).
    void SearchAndEvaluate()
    {
        // The first tick launches the search, the wait lets it land, and the second tick evaluates
        // it. That second tick can launch a further search, so a test that needs the newest
        // result, or that ends here, has to wait for the workers again.
        Traversal->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
        FTasks::WaitUntilIdle();
        Traversal->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    }
    void Notify(FName Name, int32 InstanceId)
    {
        // Broadcasts the notify directly instead of advancing the montage, so a test can choose
        // both the name and the instance it claims to come from.
        FBranchingPointNotifyPayload Payload;
        Payload.MontageInstanceID = InstanceId;
        Anim->OnPlayMontageNotifyBegin.Broadcast(Name, Payload);
    }
    // Packs two tag counts into one number: 11 means each tag is held once, 0 that both are gone,
    // and 21 would show the climb tag added twice.
    int32 Tags() const { return Abilities->GetTagCount(TAG_Traversal_Climb) * 10 + Abilities->GetTagCount(TAG_Player_Input_BlockInteractions); }

    ACharacter* Character = nullptr;
    UAnimInstance* Anim = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UMotionWarpingComponent* Warping = nullptr;
    UQSPlayerTraversalComponent* Traversal = nullptr;
    UAnimMontage* Montage = nullptr;
};

// Follows one vault from its start to its end: tags, flying mode and warp targets are set, the
// ledge result is held while it runs, and all of it is undone by the end notify that carries the
// running instance's id.
TEST_F(TraversalPlayerTest, APrimaryVaultEntryStartsAWarpedVaultThatOnlyItsOwnEndNotifyEnds)
{
    SearchAndEvaluate();
    ASSERT_EQ(Traversal->GetRunningKind(), EKind::Vaulting);
    EXPECT_EQ(Traversal->VaultingMontage, Montage);
    EXPECT_NE(Anim->GetActiveInstanceForMontage(Montage), nullptr);
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Flying);
    EXPECT_EQ(Tags(), 11) << "each tag once";
    FQuillstoneLedgeTestResult Held;
    {
        // The result is shared with the search tasks, so it is copied under the kind's lock and
        // the checks below use the copy.
        std::lock_guard Lock(Traversal->GetKindLock(EKind::Vaulting));
        Held = *Traversal->GetKindResult(EKind::Vaulting);
    }
    ASSERT_TRUE(Held.bHeld);
    // A positive jump-over means the search also found the far side, which the landing target
    // checked below depends on.
    ASSERT_GT(Held.JumpOverDistance, 0.0f);

    const FMotionWarpingTarget* Base = Warping->FindWarpTarget(FName("TransitionTarget"));
    ASSERT_NE(Base, nullptr);
    // The base target lies 2.15 above the ledge point, not on it.
    EXPECT_THAT(Base->Location, VectorNear(Held.LedgePoint + FVector(0, 0, 2.15), 1e-9));
    EXPECT_THAT(Base->Rotation.RotateVector(FVector(1, 0, 0)), VectorNear(FVector(1, 0, 0), 1e-9)) << "facing the wall";
    ASSERT_NE(Warping->FindWarpTarget(FName("TransitionTarget_Input")), nullptr);
    // Only the traversal component has been ticked and the montage has not advanced, so the
    // character still stands where the vault began and its location can serve as the expected
    // value.
    EXPECT_THAT(Warping->FindWarpTarget(FName("TransitionTarget_Input"))->Location, VectorNear(Character->GetActorLocation(), 1e-9));
    ASSERT_NE(Warping->FindWarpTarget(FName("TransitionTarget_LedgeStart")), nullptr);
    EXPECT_THAT(Warping->FindWarpTarget(FName("TransitionTarget_LedgeStart"))->Location, VectorNear(Held.LedgeEdge, 1e-9));
    ASSERT_NE(Warping->FindWarpTarget(FName("TransitionTarget_LedgeEnd")), nullptr);
    EXPECT_THAT(Warping->FindWarpTarget(FName("TransitionTarget_LedgeEnd"))->Location, VectorNear(Held.LandingPoint, 1e-9));

    // Held: no new search, no second start.
    const int32 Launches = Traversal->GetLaunchCount(EKind::Vaulting);
    // Called directly so the launch count can be compared around one update. While the result is
    // held, a launch would let a new search overwrite the ledge the montage is being warped to.
    Traversal->UpdateTraversalKinds(0.016f);
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), Launches);
    EXPECT_FALSE(Traversal->RequestVaultingTraversal());
    EXPECT_EQ(Tags(), 11);

    // Another instance's end notify, or another notify of this one, does nothing.
    const int32 Instance = Traversal->GetRunningMontageInstanceId();
    // Changes the response by hand, so that finding it at Block after the end shows that ending
    // the traversal restored it.
    Character->GetCapsuleComponent()->SetCollisionResponseToChannel(ECollisionChannel(0), ECollisionResponse::ECR_Ignore);
    // The right name with a wrong instance, then the right instance with a wrong name: both have
    // to match before the traversal ends.
    Notify(FName("TransitionEnd"), Instance + 1);
    Notify(FName("Footstep"), Instance);
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::Vaulting);

    Notify(FName("TransitionEnd"), Instance);
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None);
    EXPECT_EQ(Tags(), 0);
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_EQ(Character->GetCapsuleComponent()->GetCollisionResponseToChannel(ECollisionChannel(0)), ECollisionResponse::ECR_Block);
    EXPECT_EQ(Warping->FindWarpTarget(FName("TransitionTarget")), nullptr);
    EXPECT_EQ(Warping->FindWarpTarget(FName("TransitionTarget_LedgeEnd")), nullptr);
    EXPECT_EQ(Traversal->VaultingMontage, nullptr);
    {
        std::lock_guard Lock(Traversal->GetKindLock(EKind::Vaulting));
        // The result is released and also reset. If it were only released, the old ledge would
        // still be valid and could start another vault.
        EXPECT_FALSE(Traversal->GetKindResult(EKind::Vaulting)->bHeld);
        EXPECT_FALSE(Traversal->GetKindResult(EKind::Vaulting)->IsValid());
    }
    // Released: the kind searches again.
    Traversal->UpdateTraversalKinds(0.016f);
    // Exactly one more launch than before: nothing was searched while the result was held, and the
    // first update after its release searches at once.
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), Launches + 1);
    // Lets the search just launched finish before the fixture takes down the scene it is tracing.
    FTasks::WaitUntilIdle();
}

// Walks one entry through three refusals: a state condition that fails, a collision test that
// fails, and a climb that is chosen but not started until it is requested.
TEST_F(TraversalPlayerTest, AnEntryWhoseConditionOrCollisionTestFailsIsNotChosenAndClimbingWaitsForARequest)
{
    // The only entry wants a ledge higher than the wall, then a hit where there is nothing.
    FQuillstoneTraversalMontage& Entry = Traversal->VaultingMontageSet->Montages[0];
    FQuillstoneTraversalStateCondition High;
    High.StateVariable = EQuillstoneTraversalStateVariable::LedgeHeight;
    // The wall is 100 high, so no ledge found on it can reach a lower bound of 120.
    High.ValueRange.LowerBound = FFloatRangeBound::Inclusive(120.0f);
    Entry.StateConditions = {High};
    SearchAndEvaluate();
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None);
    // The entry is rejected while choosing, not merely kept from starting: no entry is selected at
    // all.
    EXPECT_EQ(Traversal->GetSelectedEntry(EKind::Vaulting), nullptr);

    Entry.StateConditions.clear();
    FQuillstoneTraversalExtraData_CollisionTest Test;
    Test.Logic = EQuillstoneTraversalCollisionTestLogicOperator::All;
    FQuillstoneTraversalSweepTest Nothing;
    // 200 along the wall normal from the edge at x = 100 is x = -100, behind the character. The
    // line runs there from 50 to 20 above the ledge and so meets neither floor nor wall, while a
    // hit is demanded.
    Nothing.Start.LedgeRelativeLocation = FVector(200, 0, 50);
    Nothing.End.LedgeRelativeLocation = FVector(200, 0, 20);
    Nothing.bExpectedBlockingHit = true;
    Test.SweepTests = {FInstancedStruct::Make(Nothing)};
    Entry.ExtraData = {FInstancedStruct::Make(Test)};
    SearchAndEvaluate();
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None);

    // The same montage as a climb is chosen but waits for the request.
    Entry.ExtraData.clear();
    // The climb takes over the very same set object, so the entry keeps its montage and its
    // primary flag. Vaulting loses the set and its switch, and cannot start the montage in the
    // climb's place.
    Traversal->ClimbingMontageSet = Traversal->VaultingMontageSet;
    Traversal->VaultingMontageSet = nullptr;
    Traversal->bEnableVaulting = false;
    Traversal->bEnableClimbing = true;
    // Lowers the climb's window so that a wall 100 high falls inside it.
    Traversal->ClimbingLedgeMinHeight = 70.0f;
    // There are eight standing probes, and most of them miss on a top only 20 deep. A limit of
    // eight accepts the top even so.
    Traversal->FloorTestNoCollisions = 8;
    SearchAndEvaluate();
    ASSERT_NE(Traversal->GetSelectedEntry(EKind::Climbing), nullptr);
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None);
    // The evaluation launched the next search; a request waits for it to land.
    FTasks::WaitUntilIdle();
    // The request uses the result and the entry already at hand, so it starts the climb at once
    // without another tick.
    EXPECT_TRUE(Traversal->RequestClimbingTraversal());
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::Climbing);
    EXPECT_EQ(Tags(), 11);
    // A blend time of zero ends the montage immediately, and no end notify is sent, so the cleanup
    // has to come from the montage's own ending.
    Anim->Montage_Stop(0.0f, Montage);
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None) << "a montage cut off ends its traversal";
    EXPECT_EQ(Tags(), 0);
}

TEST_F(TraversalPlayerTest, OnlyAHumanoidNpcIsBumpedAndABumpingMontageKeepsTheNextOneOff)
{
    // Replaces the fixture's plain anim instance with the locomotion one before the bump montage
    // is played on it.
    auto* Locomotion = NewObject<UOstraCharacterAnimInstance>(Character->GetMesh());
    Character->GetMesh()->SetAnimInstance(Locomotion);
    auto* Bumps = NewObject<UOstraLocomotionMontageSet>(World());
    FOstraLocomotionMontageAsset Bump;
    Bump.Montage = Montage;
    Bumps->Assets.push_back(Bump);
    Traversal->BumpMontageSet = Bumps;
    FHitResult Hit;
    // The impact point decides the angle: 50 along +Y from a character facing +X gives 90 degrees.
    Hit.ImpactPoint = Character->GetActorLocation() + FVector(0, 50, 0);

    auto* Wall = World()->SpawnActor<AActor>(nullptr, FTransform(FVector(200, 0, 0)));
    // OnHit is called directly, so no contact has to be simulated. The actor hit is the only
    // difference between this call and the one with the NPC.
    Traversal->OnHit(Character->GetCapsuleComponent(), Wall, nullptr, FVector(), Hit);
    EXPECT_EQ(Traversal->ImpactMontage, nullptr) << "a wall is not bumped";

    auto* Npc = World()->SpawnActor<AHumanoidCharacter>(nullptr, FTransform(FVector(0, 80, 90)));
    Traversal->OnHit(Character->GetCapsuleComponent(), Npc, nullptr, FVector(), Hit);
    EXPECT_EQ(Traversal->ImpactMontage, Montage);
    EXPECT_NE(Locomotion->GetActiveInstanceForMontage(Montage), nullptr);
    EXPECT_NEAR(Traversal->GetActorImpactAngle(), 90.0f, 1e-4) << "to the left of the facing";
    EXPECT_FALSE(Traversal->CanStartTraversal()) << "no traversal during a bump";

    // The bump montage is still playing here, yet the impact angle follows the new hit: it is
    // updated even when no new bump starts.
    Hit.ImpactPoint = Character->GetActorLocation() + FVector(-50, 0, 0);
    Traversal->OnHit(Character->GetCapsuleComponent(), Npc, nullptr, FVector(), Hit);
    EXPECT_EQ(Traversal->GetActorImpactAngle(), 180.0f) << "straight behind is +180";
    Locomotion->Montage_Stop(0.0f, Montage);
    EXPECT_EQ(Traversal->ImpactMontage, nullptr) << "its blending out clears it";
    // The world has not ticked since the first bump, so no time has passed and the cooldown must
    // still refuse, although the montage is gone.
    Traversal->OnHit(Character->GetCapsuleComponent(), Npc, nullptr, FVector(), Hit);
    EXPECT_EQ(Traversal->ImpactMontage, nullptr) << "within the cooldown";
}

TEST_F(TraversalPlayerTest, ASecondaryEntryPlaysBesideTheSearchUntilItsKindIsDisabled)
{
    // Turns the fixture's entry into a secondary one. It is then played and listed with its kind,
    // but takes no tags into account as a traversal would, since no kind is running.
    Traversal->VaultingMontageSet->Montages[0].bPrimary = false;
    SearchAndEvaluate();
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None) << "a secondary entry starts no traversal";
    ASSERT_EQ(Traversal->SecondaryVaultingMontages.size(), 1u);
    EXPECT_EQ(Traversal->SecondaryVaultingMontages[0].TraversalType, EKind::Vaulting);
    EXPECT_NE(Anim->GetActiveInstanceForMontage(Montage), nullptr);
    SearchAndEvaluate();
    // The second evaluation chooses the same entry again. A list of two would mean that it had
    // been added a second time.
    EXPECT_EQ(Traversal->SecondaryVaultingMontages.size(), 1u) << "chosen again, it plays on";
    // Disabling the kind has to drop its secondary montages and its selection together, or a stale
    // entry would stay chosen with nothing searching for it.
    Traversal->OnKindDisabled(EKind::Vaulting);
    EXPECT_TRUE(Traversal->SecondaryVaultingMontages.empty());
    EXPECT_EQ(Traversal->GetSelectedEntry(EKind::Vaulting), nullptr);
}

TEST_F(TraversalPlayerTest, TheRunningTraversalsMontageIsNeitherRestartedNorStoppedAsASecondaryEntry)
{
    // The vault's montage is also the climbing set's secondary entry.
    auto* Climbs = NewObject<UQuillstoneTraversalMontageSet>(World());
    // bPrimary is left at its default, which makes this a secondary entry, unlike the vault's
    // entry for the same montage.
    FQuillstoneTraversalMontage Secondary;
    Secondary.Montage = Montage;
    Climbs->Montages.push_back(Secondary);
    Traversal->ClimbingMontageSet = Climbs;
    Traversal->bEnableClimbing = true;
    // The lower window and the limit of eight missed probes let the thin wall count as a climb
    // too, so both kinds find a ledge and compete for one montage.
    Traversal->ClimbingLedgeMinHeight = 70.0f;
    Traversal->FloorTestNoCollisions = 8;
    SearchAndEvaluate();
    ASSERT_EQ(Traversal->GetRunningKind(), EKind::Vaulting);
    const int32 Instance = Traversal->GetRunningMontageInstanceId();
    SearchAndEvaluate();
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::Vaulting) << "the climb's evaluation left the vault's montage alone";
    // The kind alone would not reveal a restart, because it would still be vaulting. An unchanged
    // instance id shows that the same playback goes on.
    EXPECT_EQ(Traversal->GetRunningMontageInstanceId(), Instance);
    EXPECT_TRUE(Traversal->SecondaryVaultingMontages.empty());

    // Stages by hand a climbing record that names the vault's running montage. Disabling the climb
    // has to remove the record without stopping a montage that belongs to the running traversal.
    Traversal->SecondaryVaultingMontages.push_back({EKind::Climbing, Montage});
    Traversal->OnKindDisabled(EKind::Climbing);
    EXPECT_TRUE(Traversal->SecondaryVaultingMontages.empty());
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::Vaulting) << "disabling the climb did not stop the vault";
    EXPECT_NE(Anim->GetActiveInstanceForMontage(Montage), nullptr);
    FTasks::WaitUntilIdle();
}

TEST_F(TraversalPlayerTest, EachTickCopiesTheOwnedTagsForTheWorkers)
{
    // The component hands out a copy of the tags taken at its last tick, so a change on the
    // ability system stays invisible until the next one. This holds for adding and for removing a
    // tag.
    Abilities->AddLooseGameplayTag(TAG_Traversal_InAir);
    EXPECT_FALSE(Traversal->CopyGameplayTags().HasTag(TAG_Traversal_InAir));
    Traversal->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_TRUE(Traversal->CopyGameplayTags().HasTag(TAG_Traversal_InAir));
    Abilities->RemoveLooseGameplayTag(TAG_Traversal_InAir);
    Traversal->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_FALSE(Traversal->CopyGameplayTags().HasTag(TAG_Traversal_InAir));
    // The ticks above may have launched searches, which must finish before the scene goes away.
    FTasks::WaitUntilIdle();
}

// Adds nothing to the engine fixture: each test spawns the full player character itself and drives
// its components directly.
class TraversalPlayerMovementTest : public FEngineTest
{
};

TEST_F(TraversalPlayerMovementTest, TheInAirTagIsOnOnceWhileThePlayerIsNeitherWalkingNorNavWalking)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Movement = Player->GetQSPlayerMovementComponent();
    auto* Abilities = Player->FindComponentByClass<UAbilitySystemComponent>();
    ASSERT_NE(Movement, nullptr);
    ASSERT_NE(Abilities, nullptr);
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_InAir), 0);
    EXPECT_TRUE(Movement->IsWalkingOrFalling());
    // Falls first and then flies, two modes in a row that both call for the tag. A count of 1
    // afterwards shows that changing between them does not add it again.
    Movement->SetMovementMode(EMovementMode::MOVE_Falling);
    Movement->SetMovementMode(EMovementMode::MOVE_Flying);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_InAir), 1);
    EXPECT_FALSE(Movement->IsWalkingOrFalling());
    Movement->SetMovementMode(EMovementMode::MOVE_NavWalking);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_InAir), 0);
}

TEST_F(TraversalPlayerMovementTest, NothingSlidesForAVampireAndTheAnglesFollowTheForm)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Abilities = Player->FindComponentByClass<UAbilitySystemComponent>();
    ASSERT_NE(Abilities, nullptr);
    // Clears the vampire tag first, so the test starts from the other form whatever tags the
    // player was spawned with.
    Abilities->SetLooseGameplayTagCount(TAG_Player_IsVampire, 0);
    auto* Traversal = Cast<UQSPlayerTraversalComponent>(Player->AddComponentByClass(UQSPlayerTraversalComponent::StaticClass()));
    // The limits are the Z of a floor normal: cos 40° is about 0.766 and cos 45° about 0.707. A
    // floor whose normal has a smaller Z is steeper than the limit.
    EXPECT_FLOAT_EQ(Traversal->SlideFloorZ, float(std::cos(40.0 * std::numbers::pi / 180.0)));
    EXPECT_FLOAT_EQ(Traversal->LandscapeSlideFloorZ, float(std::cos(45.0 * std::numbers::pi / 180.0)));
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    // No tick lies between the tag and these checks, so the limits must change with the tag
    // itself. Both fall to about 0, the cosine of 90 degrees.
    EXPECT_NEAR(Traversal->SlideFloorZ, 0.0f, 1e-7);
    EXPECT_NEAR(Traversal->LandscapeSlideFloorZ, 0.0f, 1e-7);
    EXPECT_FALSE(Traversal->IsWalkableFloorForTraversal(nullptr, FVector(0, 0, 0))) << "a floor at the limit slides";
    // This normal leans about 84 degrees. Its Z of 0.1 is far below both limits of the other form
    // but above the vampire's limit of 0.
    EXPECT_TRUE(Traversal->IsWalkableFloorForTraversal(nullptr, FVector(0.9, 0, 0.1)));
    Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_FLOAT_EQ(Traversal->SlideFloorZ, float(std::cos(40.0 * std::numbers::pi / 180.0)));
}

TEST_F(TraversalPlayerMovementTest, TheJumpVelocityAndTopSpeedFollowTheMovementAttributes)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Movement = Player->GetQSPlayerMovementComponent();
    auto* Abilities = Player->FindComponentByClass<UAbilitySystemComponent>();
    ASSERT_NE(Movement, nullptr);
    ASSERT_NE(Abilities, nullptr);
    // The velocity is read back without a tick, so it has to follow the attribute's change
    // directly. The negative value afterwards must come out as 0, not as a jump downwards.
    Abilities->SetNumericAttributeBase(UPlayerMovementAttributeSet::GetJumpVelocityAttribute(), 650.0f);
    EXPECT_EQ(Movement->JumpZVelocity, 650.0f);
    Abilities->SetNumericAttributeBase(UPlayerMovementAttributeSet::GetJumpVelocityAttribute(), -5.0f);
    EXPECT_EQ(Movement->JumpZVelocity, 0.0f);

    // A modifier of 0 gives the unmodified speed as the base. The modifier adds to a factor of 1:
    // 0.5 gives 500 × 1.5 = 750, and -2 would give -500, which is held at 0.
    Abilities->SetNumericAttributeBase(UPlayerMovementAttributeSet::GetMaxSpeedModifierAttribute(), 0.0f);
    Movement->StepSpeeds.CurrentMaxSpeed = 500.0f;
    const float Base = Movement->GetMaxSpeed();
    EXPECT_EQ(Base, 500.0f);
    Abilities->SetNumericAttributeBase(UPlayerMovementAttributeSet::GetMaxSpeedModifierAttribute(), 0.5f);
    EXPECT_FLOAT_EQ(Movement->GetMaxSpeed(), Base * 1.5f);
    Abilities->SetNumericAttributeBase(UPlayerMovementAttributeSet::GetMaxSpeedModifierAttribute(), -2.0f);
    EXPECT_EQ(Movement->GetMaxSpeed(), 0.0f) << "never backwards";
}

TEST_F(TraversalPlayerMovementTest, TheRecordStepIsAllowedTwoFramesInThreeWhileAsyncAndTheOwnerIsNotExcluded)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Movement = Player->GetQSPlayerMovementComponent();
    ASSERT_NE(Movement, nullptr);
    int32 Allowed = 0;
    // Six frames in a row cover two full rounds of three wherever the counter happens to start, so
    // exactly four of them are allowed.
    for (int32 F = 0; F < 6; ++F)
    {
        const bool bAllowed = Movement->IsAsyncStepAllowedThisFrame();
        EXPECT_EQ(bAllowed, World()->GetFrameCounter() % 3 > 0) << "frame " << World()->GetFrameCounter();
        Allowed += bAllowed ? 1 : 0;
        World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    }
    EXPECT_EQ(Allowed, 4);
    // Moves on to a frame that the counter allows. Otherwise the refusals below could come from
    // the frame instead of the flag under test.
    while (World()->GetFrameCounter() % 3 == 0)
        World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    Movement->bAsync = false;
    EXPECT_FALSE(Movement->IsAsyncStepAllowedThisFrame());
    Movement->bAsync = true;
    Movement->bOwnerExcludedFromAsyncStep = true;
    EXPECT_FALSE(Movement->IsAsyncStepAllowedThisFrame());
    Movement->bOwnerExcludedFromAsyncStep = false;
    // Still the same frame, with both flags back: the step is allowed again, so each refusal above
    // was due to its flag alone.
    EXPECT_TRUE(Movement->IsAsyncStepAllowedThisFrame());
}

// Compares the same question in the same movement mode before, during and after a shadowstep, so
// that the step's state is the only thing that differs.
TEST_F(TraversalPlayerMovementTest, AJumpWaitsWhileAShadowstepRuns)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Movement = Player->GetQSPlayerMovementComponent();
    ASSERT_NE(Player->ShadowstepComponent, nullptr);
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    ASSERT_TRUE(Movement->CanAttemptJump());
    // Starts the step towards a point 300 along +X. The result is asserted, because a step that
    // never started would make the later checks meaningless.
    ASSERT_TRUE(Player->ShadowstepComponent->StartPowerTransition(false, nullptr, nullptr, FVector(300, 0, 0), FRotator(), FOstraGeomRecordView(),
                                                                  FVector(0, 0, 1), 1.0f, false, FGameplayTag()));
    ASSERT_NE(Player->ShadowstepComponent->GetShadowstepState(), EQuillstoneShadowstepState::Idle);
    // Puts the mode back to walking in case the step changed it. A refusal now comes from the step
    // being busy and not from the mode.
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_FALSE(Movement->CanAttemptJump()) << "walking, but the step is busy";
    Player->ShadowstepComponent->EndShadowstep(true, false);
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_TRUE(Movement->CanAttemptJump());
}

TEST_F(TraversalPlayerMovementTest, MovementBlockersCombineSlotFourAloneOrAnyOfOneToThree)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    UQuillstoneCharacterMovement* Movement = Player->GetQSPlayerMovementComponent();
    struct FStep
    {
        int32 Index;
        bool bEnable;
        bool bRequest;
        bool bBlocked;
    };
    // All rows act on one component, so each builds on the state left by those before it. Slot 2
    // stays enabled and requested from the third row until the eighth, which is why blocking
    // returns as soon as slot 4 is switched off.
    const FStep Steps[] = {
        {0, true, true, false},   // slot 0 decides nothing
        {2, true, false, false},  // enabled, not requested
        {2, true, true, true},    // enabled and requested
        {1, false, true, true},   // a request without its enable adds nothing
        {4, true, false, false},  // slot 4 enabled decides alone: slot 2 is ignored
        {4, true, true, true},
        {4, false, true, true},   // slot 4 off: slot 2 again
        {2, false, true, false},
        {5, true, true, false},   // no such slot: nothing changes
        {-1, true, true, false},
    };
    for (const FStep& Step : Steps)
    {
        SCOPED_TRACE(testing::Message() << "slot " << Step.Index << " enable " << Step.bEnable << " request " << Step.bRequest);
        // Raised before every step, so a lowered flag afterwards can only have been cleared by
        // this call.
        Movement->bMovementBlockApplied = true;
        const bool bBefore = Movement->IsMovementBlocked();
        EXPECT_EQ(Movement->SetMovementBlocker(Step.Index, Step.bEnable, Step.bRequest), Step.bBlocked);
        EXPECT_EQ(Movement->IsMovementBlocked(), Step.bBlocked);
        // In the third row blocking goes from false to true and the flag is cleared. In the fourth
        // it is true before and after, so the flag stays up.
        EXPECT_EQ(Movement->bMovementBlockApplied, bBefore == Step.bBlocked) << "a change clears the companion flag";
    }
    Movement->bMovementBlockApplied = true;
    Movement->bMovementBlockResetPending = true;
    // Slot 3 is already off, so this call changes nothing about the blocking. The flag can only be
    // cleared because of the pending reset, which is used up by it.
    EXPECT_FALSE(Movement->SetMovementBlocker(3, false, false));
    EXPECT_FALSE(Movement->bMovementBlockApplied) << "a pending reset clears it too";
    EXPECT_FALSE(Movement->bMovementBlockResetPending);
}

// The player at the origin on a platform whose edge is x = 150, with its ledge walls on.
class TraversalPlayerOnPlatformTest : public FTraversalSceneTest
{
protected:
    void SetUp() override
    {
        FTraversalSceneTest::SetUp();
        // The box reaches from x = -1850 to 150 with its top at z = 0, so the only edge near the
        // player is the one ahead.
        AddBox(FVector(-850, 0, -50), FVector(1000, 1000, 50));
        Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(0, 0, 90.5)));
        Player->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        Player->SetActorLocation(FVector(0, 0, 90.5));
        Traversal = Cast<UQSPlayerTraversalComponent>(Player->AddComponentByClass(UQSPlayerTraversalComponent::StaticClass()));
        // The stop condition is shared by pointer: the set starts out empty and is filled by
        // StopWithin, without being assigned to the component again.
        Traversal->bEnableLedgeWalls = true;
        Stop = NewObject<UQuillstoneTraversalConditionSet>(World());
        Traversal->StopOnLedgeCondition = Stop;
    }
    // Stops at a ledge nearer than Reach.
    void StopWithin(float Reach)
    {
        FQuillstoneTraversalCondition Condition;
        // The range includes 0 and excludes Reach. With a reach of 200, a ledge at distance 0
        // matches and one at exactly 200 does not.
        Condition.StateConditions.push_back(
            {EQuillstoneTraversalStateVariable::LedgeDistance, FFloatRange{FFloatRangeBound::Inclusive(0.0f), FFloatRangeBound::Exclusive(Reach)}});
        // Replaces the whole list, so a second call narrows the reach instead of adding an
        // alternative to the first.
        Stop->Conditions = {Condition};
    }
    void Search()
    {
        // Runs the two steps by hand in this order instead of through a tick, and then waits for
        // the workers, so that the walls and hits copied next are complete.
        Traversal->UpdateLedgeWalls();
        Traversal->UpdateLedgeWallSearch();
        FTasks::WaitUntilIdle();
    }

    AQuillstonePlayerCharacter* Player = nullptr;
    UQSPlayerTraversalComponent* Traversal = nullptr;
    UQuillstoneTraversalConditionSet* Stop = nullptr;
};

TEST_F(TraversalPlayerOnPlatformTest, TheNearestLedgeThatPassesTheConditionStopsTheMovementAndTheHitsAreEmptied)
{
    // The edge lies 120 beyond the capsule's front (150 - 30), which is inside a reach of 200 and
    // outside the reach of 10 used further down.
    StopWithin(200.0f);
    Search();
    const std::vector<FQuillstoneLedgeHit> Hits = Traversal->CopyLedgeHits();
    ASSERT_FALSE(Hits.empty()) << "the edge lies within LedgeTestDistance ahead";
    const std::vector<FQuillstoneLedgeWallSegment> Walls = Traversal->CopyLedgeWalls();
    ASSERT_FALSE(Walls.empty());
    // The wall's centre is measured from the player's axis at x = 0, while the hit distance is
    // measured from the capsule's surface, hence the radius of 30 in between.
    EXPECT_NEAR(Hits[0].Distance, Walls[0].Center.X - 30.0, 1e-3) << "the capsule's front meets the wall ahead";

    Traversal->UpdateLedgeStop();
    auto* Movement = Player->GetQSPlayerMovementComponent();
    EXPECT_TRUE(Movement->IsLedgeStopped());
    EXPECT_NEAR(Movement->GetLedgeStopYaw(), 0.0f, 1e-3) << "the ledge lies along +x";
    FQuillstoneLedgeHit Chosen;
    ASSERT_TRUE(Traversal->GetLedgeStopHit(Chosen));
    EXPECT_NEAR(Chosen.ActorAngle, 0.0f, 1e-3);
    // Choosing a stop uses up the hits. Another UpdateLedgeStop needs a new Search first, as the
    // second half of the test does.
    EXPECT_TRUE(Traversal->CopyLedgeHits().empty());

    StopWithin(10.0f);
    Search();
    // An evaluation without a match must also lift the stop set earlier, or the player would stay
    // held at a ledge that no longer meets the condition.
    Traversal->UpdateLedgeStop();
    EXPECT_FALSE(Movement->IsLedgeStopped()) << "no hit is near enough";
    EXPECT_FALSE(Traversal->GetLedgeStopHit(Chosen));
}

TEST_F(TraversalPlayerOnPlatformTest, AChosenClimbStartsByItselfOnlyWhileTheAutoClimbingConditionMatches)
{
    // A block 200 high whose face is x = 100, 70 before the capsule's front.
    AddBox(FVector(125, 0, 100), FVector(25, 200, 100));
    // Switches off the fixture's ledge walls, so the climb is the only search this test needs.
    Traversal->bEnableLedgeWalls = false;
    Traversal->bEnableClimbing = true;
    // Tolerates missed standing probes on a top only 50 deep, from x = 100 to 150.
    Traversal->FloorTestNoCollisions = 8;
    UAnimMontage* Montage = MakeOneSecondMontage(World());
    auto* Climbs = NewObject<UQuillstoneTraversalMontageSet>(World());
    FQuillstoneTraversalMontage Entry;
    Entry.Montage = Montage;
    Entry.bPrimary = true;
    Climbs->Montages.push_back(Entry);
    Traversal->ClimbingMontageSet = Climbs;
    Player->GetMesh()->SetAnimInstance(NewObject<UOstraCharacterAnimInstance>(Player->GetMesh()));
    // The anim instance was replaced after the player was spawned, so the player is told to take
    // up the new one before conditions are matched against it.
    Player->RefreshAnimInstance();
    auto* Always = NewObject<UOstraLocomotionConditionSet>(World());
    // A default condition asks for nothing and so matches in any state. The other set asks for
    // flying, which a player on the platform is not doing.
    Always->Conditions = {FOstraLocomotionConditionAsset()};
    auto* Never = NewObject<UOstraLocomotionConditionSet>(World());
    FOstraLocomotionConditionAsset Flying;
    Flying.FlagConditions = {{EOstraLocomotionStateFlag::IsFlying, true}};
    Never->Conditions = {Flying};
    // Checks the two sets by themselves first. If one did not behave as its name says, the climb's
    // result would prove nothing.
    ASSERT_TRUE(Player->MatchAnyConditionFromSet(Always, false));
    ASSERT_FALSE(Player->MatchAnyConditionFromSet(Never, false));

    Traversal->AutoClimbingCondition = Never;
    // One tick launches a search and a later one evaluates it. Three rounds, each waiting for the
    // workers, leave room for the selection to be made and for a finished result to be ready
    // afterwards.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Traversal->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
        FTasks::WaitUntilIdle();
    }
    ASSERT_NE(Traversal->GetSelectedEntry(EKind::Climbing), nullptr) << "the climb is chosen";
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::None) << "but waits for a request";

    Traversal->AutoClimbingCondition = Always;
    // A single tick must do: the search of the last round has already landed, so this evaluation
    // has a result to start from.
    Traversal->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Traversal->GetRunningKind(), EKind::Climbing) << "started in the evaluation, not waiting for the next search to land";
    EXPECT_NE(Player->GetMesh()->GetAnimInstance()->GetActiveInstanceForMontage(Montage), nullptr);
}

TEST_F(TraversalPlayerMovementTest, InsideAnInteriorTheMovementTakesTheInteriorProfileOnceTheInteriorsAreReady)
{
    auto* Interiors = GameInstance()->GetSubsystem<UInteriorSubsystem>();
    ASSERT_NE(Interiors, nullptr);
    // The volume lies 5000 away from the player, so nobody walks into it by accident. Entering and
    // leaving are staged through the subsystem.
    auto* Cellar = World()->SpawnActor<AInteriorVolume>(nullptr, FTransform(FVector(5000, 0, 0)));
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    auto* Movement = Player->GetQSPlayerMovementComponent();
    auto* Traversal = Cast<UQSPlayerTraversalComponent>(Player->AddComponentByClass(UQSPlayerTraversalComponent::StaticClass()));
    Traversal->InteriorMovementProfile = NewObject<UOstraCharacterMovementProfile>(World());
    // Sizes are compared with this one rather than with zero, since the player may already have
    // profiles of its own on the stack.
    const size_t Before = Movement->MovementProfileStack.size();
    auto Enter = [&] { Interiors->EnterInterior(*Cellar->BrushComponent, Cellar->ActiveSettings); };
    auto Leave = [&] { Interiors->LeaveInterior(*Cellar->BrushComponent); };

    Enter();
    EXPECT_EQ(Movement->MovementProfileStack.size(), Before) << "not ready yet";
    Interiors->OnGameLoaded();
    EXPECT_EQ(Movement->MovementProfileStack.size(), Before) << "a finished load forgets the interiors";
    // Entering has to be repeated after the load, because the entry made before it was forgotten
    // and did not count.
    Enter();
    EXPECT_EQ(Movement->GetTopMovementProfile(), Traversal->InteriorMovementProfile);
    EXPECT_EQ(Movement->MovementProfileStack.size(), Before + 1);
    Leave();
    EXPECT_EQ(Movement->MovementProfileStack.size(), Before);
    Enter();
    // Play ends while the player is still inside, so the profile must be removed here and not by a
    // later leave.
    Traversal->EndPlay(EEndPlayReason::Destroyed);
    EXPECT_EQ(Movement->MovementProfileStack.size(), Before) << "end of play leaves the interior profile";
    Leave();
    Enter();
    // Leaves and enters once more after the end. An unchanged stack shows that the component no
    // longer reacts to the interiors.
    EXPECT_EQ(Movement->MovementProfileStack.size(), Before) << "and listens no more";
}

TEST_F(TraversalPlayerOnPlatformTest, TheExtraFloorCheckFindsANarrowPostUnderTheRimAtTheBoxBottom)
{
    // Off the platform, 10 above a post 4 wide under the capsule's rim (16 to 20 of its 30 out): the round bottom
    // meets its near edge 30 - sqrt(30^2 - 16^2) higher.
    AddBox(FVector(1018, 0, -5), FVector(2, 2, 5));
    // The capsule's bottom is at z = 10 and its axis at x = 1000, so the post, from x = 1016 to
    // 1020, lies only under the rounded part of the bottom.
    Player->SetActorLocation(FVector(1000, 0, 100));
    auto* Movement = Player->GetQSPlayerMovementComponent();
    FFindFloorResult Floor;
    Movement->ComputeFloorDist(Player->GetActorLocation(), 100.0f, 100.0f, Floor, 30.0f);
    ASSERT_TRUE(Floor.bBlockingHit);
    // sqrt(900 - 256) is about 25.4, so the round bottom is about 4.6 higher at that offset and
    // the distance comes out near 14.6.
    EXPECT_NEAR(Floor.FloorDist, 10.0f + 30.0f - std::sqrt(900.0f - 256.0f), 0.1f);
    Movement->bUseExtraFloorCheck = true;
    Movement->ComputeFloorDist(Player->GetActorLocation(), 100.0f, 100.0f, Floor, 30.0f);
    ASSERT_TRUE(Floor.bBlockingHit);
    // A box has a flat bottom, which meets the post at its true distance of 10 instead of the 14.6
    // found by the capsule.
    EXPECT_NEAR(Floor.FloorDist, 10.0f, 0.1f);
    Player->SetActorLocation(FVector(2000, 0, 100));
    Movement->ComputeFloorDist(Player->GetActorLocation(), 100.0f, 100.0f, Floor, 30.0f);
    EXPECT_FALSE(Floor.bBlockingHit) << "a miss falls back to the capsule, which finds nothing either";
}

TEST_F(TraversalPlayerOnPlatformTest, TheStandUpBlockedTagFollowsTheRoomAboveACrouchedPlayer)
{
    auto* Movement = Player->GetQSPlayerMovementComponent();
    auto* Abilities = Player->FindComponentByClass<UAbilitySystemComponent>();
    Player->UncrouchedHalfHeight = 90.0f;
    // A ceiling from z = 130 to 150 over the player. A standing capsule reaches up to about 180
    // and does not fit under it.
    AddBox(FVector(0, 0, 140), FVector(100, 100, 10));
    // The ceiling is already in the way here, but the tag concerns only a crouched player, so it
    // must stay off.
    Movement->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_StandUpFromCrouchBlocked), 0) << "standing";
    Movement->Crouch();
    ASSERT_TRUE(Player->bIsCrouched);
    Movement->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    Movement->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_StandUpFromCrouchBlocked), 1) << "once, however many ticks";
    // Moves to x = -500, clear of the ceiling, which ends at x = -100, but still on the platform.
    // The player stays crouched, so only the free room above can take the tag away at the next
    // tick.
    Player->SetActorLocation(Player->GetActorLocation() - FVector(500, 0, 0));
    Movement->TickComponent(0.016f, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_StandUpFromCrouchBlocked), 0);
}
