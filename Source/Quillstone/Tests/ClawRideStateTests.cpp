// The claw ride's state table, row by row, through its real entry points on the bundled traversal scene, with
// recording doubles of the HUD, the ability system's claw-ride ability and the waiter on the transition's end.
#include "Abilities/ClawRideAbility.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Traversal/QuillstoneTraversalMontageSet.h"
#include "Animation/OstraLocomotionMontageSet.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/MotionWarpingComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "Interactable/PlayerInteractableActivatorComponent.h"
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Characters/Player/PlayerInputConfig.h"
#include "Framework/DebugCameraController.h"
#include "Framework/PlayerController.h"
#include "GameFramework/QuillstonePlayerControllerBase.h"
#include "Input/InputAction.h"
#include "Framework/TimelineComponent.h"
#include "Object/ClassRegistration.h"
#include "CombatDoubles.h"
#include "GameFrameworkDoubles.h"
#include "GamepadVibrationDouble.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "TraversalMapTest.h"
#include "UI/QuillstoneHUDBase.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelPlayerTags.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace testing;
using Ride = EQuillstoneClawRideState;
using Prompt = EClawRidePromptState;

namespace
{
// The HUD's script side: records each prompt call.
class AClawRideTestHUD : public AQuillstoneHUDBase
{
    QS_CLASS(AClawRideTestHUD, AQuillstoneHUDBase)
public:
    // Holds the arguments of one prompt call. The texts are kept by their keys, so the comparisons
    // do not depend on the displayed wording.
    struct FCall
    {
        bool bEnabled;
        FActionPrompt First;
        FString FirstKey;
        FActionPrompt Second;
        FString SecondKey;
    };
    std::vector<FCall> Calls;
    void SetInputPromptEnabled(bool bEnabled, const FActionPrompt& Action, const FText& PromptText, const FActionPrompt& SecondAction,
                               const FText& SecondPromptText) override
    {
        Calls.push_back({bEnabled, Action, PromptText.GetKey(), SecondAction, SecondPromptText.GetKey()});
    }
};

// The ride with its wall update held on the worker until released, and its ability check answered by the test.
class UClawRideTestComponent : public UTestClawRideComponent
{
    QS_CLASS(UClawRideTestComponent, UTestClawRideComponent)
public:
    // Stands in for the real ability check. It is true from the start, so these tests can ride
    // without giving the character an ability.
    bool bCanActivate = true;

protected:
    bool CanActivateClawRide() const override { return bCanActivate; }
};

// An interaction that runs while the test says so.
class UClawRideTestActivator : public UPlayerInteractableActivatorComponent
{
    QS_CLASS(UClawRideTestActivator, UPlayerInteractableActivatorComponent)
public:
    bool bRunning = false;
    bool IsInteractionRunning() const override { return bRunning; }
};
} // namespace

QS_IMPLEMENT_CLASS(UClawRideTestActivator, "QuillstoneTests")
QS_IMPLEMENT_CLASS(AClawRideTestHUD, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UClawRideTestComponent, "QuillstoneTests")

class ClawRideTableTest : public FTraversalMapTest
{
protected:
    // The test character with the test ride in place of the fixture's.
    ACharacter* Spawn(const FVector& At)
    {
        // A test may spawn more than once. Player and Ride_ then point to the newest character,
        // while Ends goes on collecting.
        Player = SpawnPlayer(At);
        // Has to run before the ride component is added, because the ride binds to the other
        // components when it begins play.
        if (BeforeRide)
        {
            BeforeRide(*Player);
        }
        // Removes the fixture's ride, so that the character has a single claw ride. From here on
        // the tests use Ride_ and not ClawRide.
        ClawRide->DestroyComponent();
        Ride_ = Cast<UClawRideTestComponent>(Player->AddComponentByClass(UClawRideTestComponent::StaticClass()));
        // Rides belong to the night: the change to day ends one, so the rider starts out in the
        // night phase.
        Ride_->Feedback.bNightPhase = true;
        // Records (interrupted, riding) for each transition that ends. A start that ends normally
        // leaves (false, true), which is why some tests clear the list after Riding.
        EndBinding = Ride_->GetEvents().OnTransitionEnd.AddLambda([this](bool bInterrupted, bool bRiding) { Ends.push_back({bInterrupted, bRiding}); });
        return Player;
    }
    // Runs the tick and waits for the task it launched.
    void Tick(float DeltaTime = 1.0f / 60.0f)
    {
        // The update can hand the wall work to a worker. Waiting afterwards means that the state a
        // test reads is that task's result and not Busy.
        Ride_->UpdateClawRide(DeltaTime);
        FTasks::WaitUntilIdle();
    }
    // A ride down the cliff's face with the capsule centred at the height, as the start transition leaves it.
    void Riding(double Height)
    {
        Spawn(FVector(2269.98, 0, Height));
        Player->GetCapsuleComponent()->UpdateOverlaps();
        // The wall record is filled in before the start, so the ride has a complete wall from its
        // first update.
        Ride_->Wall.RidePoint = FVector(2269.98, 0, Height);
        Ride_->Wall.WallNormal = FVector(-1, 0, 0);
        Ride_->Wall.SlideDirection = FVector(0, 0, -1);
        Ride_->Wall.WallPoint = FVector(2300, 0, Height - 60);
        // No start montage is set, so the transition ends inside this call and the ride is Ready
        // on return. For a height of 1500 the point passed is 1440, and the capsule's centre comes
        // to rest at 1380.
        Ride_->StartFromAntiGrav(FVector(2270, 0, Height - 60), FVector(-1, 0, 0));
    }
    // A one-segment montage of the length; the character gets an anim instance to play it.
    UAnimMontage* Montage(float Length, float BlendOut)
    {
        // Leaves an existing anim instance alone, so a test that needs a particular class can set
        // it before it calls this.
        if (!Player->GetMesh()->GetAnimInstance())
        {
            Player->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Player->GetMesh()));
        }
        auto* Sequence = NewObject<UAnimSequence>(Player);
        Sequence->SequenceLength = Length;
        auto* M = NewObject<UAnimMontage>(Player);
        M->SequenceLength = Length;
        M->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
        // The length less this blend-out is how long a transition lasts: a montage of 1.0 with
        // 0.25 ends its transition after 0.75 seconds.
        M->BlendOut = FAlphaBlend(BlendOut);
        return M;
    }

    ACharacter* Player = nullptr;
    // Runs on the new character before its ride begins play (its combat component, say).
    std::function<void(ACharacter&)> BeforeRide;
    UClawRideTestComponent* Ride_ = nullptr;
    FDelegateHandle EndBinding;
    std::vector<std::pair<bool, bool>> Ends;
};

TEST_F(ClawRideTableTest, AFallFromTheCliffEdgeSearchesItsStartThenRidesFromTheTransitionEnd)
{
    // Just past the cliff's edge at x = 2300, a few frames into the fall away from it.
    Spawn(FVector(2240, 0, 2000 + 85));
    // Faces the character and its fall away from the cliff, so the wall to be found lies behind
    // it.
    Player->SetActorRotation(FRotator(0, 180, 0));
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    Player->GetCharacterMovement()->Velocity = FVector(-300, 0, -10);
    // The forcing tag is what lets a fall start a ride. Without it OnFallingFromLedge leaves the
    // state at Undefined.
    Abilities->AddLooseGameplayTag(TAG_Traversal_ClawRide_ForceWhenFalling);
    Ride_->OnFallingFromLedge();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::FallingFromLedge);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_WalkingOffLedge), 1);
    // Loose tags are counted. A second count would survive the single removal at the end of the
    // transition and leave the character marked as walking off a ledge.
    Ride_->OnFallingFromLedge();
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_WalkingOffLedge), 1) << "added once";

    // The first tick searches for the wall and stops at StartFromLedgeFalling. The second one
    // starts the transition, which ends in that same tick.
    Tick();
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::StartFromLedgeFalling);
    EXPECT_THAT(Ride_->Wall.WallNormal, VectorNear(FVector(-1, 0, 0), 1e-3));
    Tick();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "no start montage: the transition ends at once";
    // With no movement mode the movement component leaves the character alone, and the ride places
    // it.
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_None);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_WalkingOffLedge), 0);
    EXPECT_THAT(Ends, ElementsAre(Pair(false, true)));
}

TEST_F(ClawRideTableTest, TheStartSearchFallsBackToUndefinedWithoutAWallBehind)
{
    // Open ground far from the cliff. The forcing tag is set, so the fall does begin a search, and
    // the missing wall is the reason for its end.
    Spawn(FVector(0, 0, 91));
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    Player->GetCharacterMovement()->Velocity = FVector(300, 0, 0);
    Abilities->AddLooseGameplayTag(TAG_Traversal_ClawRide_ForceWhenFalling);
    Ride_->OnFallingFromLedge();
    Tick();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined);
}

TEST_F(ClawRideTableTest, AFallWithoutTheForceTagOrAnAvailableAbilityStartsNothing)
{
    Spawn(FVector(0, 0, 91));
    Ride_->OnFallingFromLedge();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined);
    Ride_->bCanActivate = false;
    // Puts the state back to idle, so that the refused ability alone decides the availability in
    // the next tick.
    Ride_->State = Ride::Undefined;
    Tick();
    EXPECT_FALSE(Ride_->Availability.bAvailable);
}

TEST_F(ClawRideTableTest, ReadyRunsTheWallUpdateThroughBusyAndLandsNearTheGround)
{
    Riding(1500);
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::Ready);
    EXPECT_THAT(Player->GetActorLocation(), VectorNear(FVector(2270, 0, 1380), 1e-6)) << "without a montage the start places the rider at once";
    Ride_->OnClawRideInput(true);
    // The state goes from Ready to Busy, and the worker sets it back to Ready because the wall
    // continues. Start and end look the same, so the test for a lost wall shows the other outcome.
    Tick();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "the wall goes on";

    Riding(250);
    Tick();
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::Landing);
    // The worker only reports Landing. The transition itself starts in the next tick, and without
    // a montage it ends there too.
    Tick();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined) << "LandTransition without a montage ends at once";
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking);
    // The half height of 90 plus the small gap that walking keeps above the floor.
    EXPECT_NEAR(Player->GetActorLocation().Z, 90 + 2.15, 0.5) << "standing on the ground below";
}

TEST_F(ClawRideTableTest, LosingTheWallExitsAndTheNextTickEndsTheRide)
{
    Riding(1500);
    // Changes the wall record and not the character, so the next update finds no wall at x = 1500.
    Ride_->Wall.RidePoint = FVector(1500, 0, 1500);
    Tick();
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::Exiting);
    // The worker publishes Exiting, and the tick after it ends the ride and hands the character
    // back to falling.
    Tick();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined);
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Falling);
}

TEST_F(ClawRideTableTest, JumpAndClimbInputsLeaveTheRideThroughTheirTransitions)
{
    Riding(1500);
    Ride_->OnJumpInput(true);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "without a jump montage nothing happens";
    Ride_->JumpAwayMontage = Montage(1.0f, 0.25f);
    Ride_->OnJumpInput(true);
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::JumpAwayTransition);
    // The transition lasts 1.0 - 0.25 = 0.75 seconds, about 45 ticks. The bound of 60 makes a
    // transition that never ends fail the test instead of hanging it.
    for (int32 Frame = 0; Frame < 60 && Ride_->GetClawRideState() == Ride::JumpAwayTransition; ++Frame)
    {
        Tick();
    }
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined) << "the timeline's end ends the ride";
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Falling);

    // The jump ended the first ride, so the climb is tried on a new one.
    Riding(1500);
    Ride_->Wall.bStartedUpright = true;
    // The climb goes back to where the ride began. A start 250 above the rider is refused and one
    // 150 above is accepted, so the reach lies between the two.
    Ride_->TransitionStartTransform = FTransform(Player->GetActorLocation() + FVector(0, 0, 250));
    EXPECT_FALSE(Ride_->OnAntiGravInput(true)) << "the ledge top is out of reach";
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready);
    Ride_->TransitionStartTransform = FTransform(Player->GetActorLocation() + FVector(0, 0, 150));
    // True means that the input was used for a climb. The switch to anti-gravity returns false
    // even when it is accepted, as the next test shows.
    EXPECT_TRUE(Ride_->OnAntiGravInput(true));
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined);
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Walking) << "a climb ends walking";
}

TEST_F(ClawRideTableTest, AntiGravityInputMarksTheSwitchAndTheTickStartsIt)
{
    Riding(1500);
    // The wall update finds out whether the wall allows anti-gravity, so one has to run before the
    // input can be accepted.
    Tick();
    ASSERT_TRUE(Ride_->bAntiGravPossible);
    EXPECT_FALSE(Ride_->OnAntiGravInput(true));
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "no stamina";

    // The character has no attributes until here, so the first input finds no stamina. The set
    // counts after the ability system is initialized again.
    NewObject<UCharacterBaseAttributeSet>(Player, UCharacterBaseAttributeSet::StaticClass(), FName("CharacterAttributeSet"));
    Abilities->InitAbilityActorInfo(Player, Player);
    Ends.clear();
    EXPECT_FALSE(Ride_->OnAntiGravInput(true));
    // The input just marks the wish in the state. The tick carries it out, so the change of
    // movement happens at one place in the update.
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::AntiGravPossible);
    Tick();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined) << "ToAntiGravTransition ends at once without a montage";
    // Not interrupted and no longer riding. The end of a start reports true as its second value.
    EXPECT_THAT(Ends, ElementsAre(Pair(false, false)));
}

TEST_F(ClawRideTableTest, AGracefulExitEndsARideButNoEndTransition)
{
    Riding(1500);
    // A hit without an actor behind it is ignored. Any actor will do for the second call, so the
    // player itself is used.
    Ride_->OnHitReceived(nullptr);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready);
    Ride_->OnHitReceived(Player);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Exiting);
    // Set by hand to put the ride into an end transition, which a hit must leave to finish.
    Ride_->State = Ride::LandTransition;
    Ride_->OnHitReceived(Player);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::LandTransition);
}

TEST_F(ClawRideTableTest, LookingDownALedgeWaitsForAnInteractionFocusAndTheAir)
{
    Spawn(FVector(0, 0, 90.5));
    auto* Activator = Cast<UClawRideTestActivator>(Player->AddComponentByClass(UClawRideTestActivator::StaticClass()));
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_TRUE(Ride_->IsLedgeLookingDownAllowed());
    // Each obstacle is taken away again before the next one is set, so every refusal below has a
    // single cause.
    Activator->bRunning = true;
    EXPECT_FALSE(Ride_->IsLedgeLookingDownAllowed()) << "an interaction runs";
    Activator->bRunning = false;
    Abilities->AddLooseGameplayTag(TAG_Character_State_Focus);
    EXPECT_FALSE(Ride_->IsLedgeLookingDownAllowed()) << "in focus";
    Abilities->RemoveLooseGameplayTag(TAG_Character_State_Focus);
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    EXPECT_FALSE(Ride_->IsLedgeLookingDownAllowed()) << "falling";
}

// The ride with the time system, the gamepad vibration service and a combat component on the rider.
class ClawRideServicesTest : public ClawRideTableTest
{
protected:
    void SetUp() override
    {
        // The doubles are installed before the base set-up, so they are in place when the world
        // and its game instance are made.
        FServiceDoubles::Install({UTestTimeSystem::StaticClass(), UTestGamepadVibration::StaticClass()});
        ClawRideTableTest::SetUp();
        // Spawn calls this before it adds the ride, so the ride finds the combat component when it
        // looks for one to bind to.
        BeforeRide = [this](ACharacter& Character) { Combat = Cast<UCombatComponentBase>(Character.AddComponentByClass(UTestNPCCombat::StaticClass())); };
    }
    void TearDown() override
    {
        // The reverse of SetUp: the character and its ride go first, while the services they are
        // bound to still exist.
        ClawRideTableTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UTestTimeSystem* Time() const { return Cast<UTestTimeSystem>(GameInstance()->GetSubsystem<UTimeSystemInterface>()); }
    UTestGamepadVibration* Vibration() const { return Cast<UTestGamepadVibration>(UGamepadVibrationSubsystem::Get(World())); }
    UCombatComponentBase* Combat = nullptr;
};

TEST_F(ClawRideServicesTest, AHitThroughTheCombatComponentAndTheDayEndARideGracefullyUntilEndOfPlayUnbindsThem)
{
    ASSERT_NE(Time(), nullptr);
    Riding(1500);
    ASSERT_NE(Combat, nullptr);
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::Ready);
    // Goes through the component's event instead of calling OnHitReceived, so the binding made at
    // begin play is tested as well.
    Combat->Events.OnHitReceived.Broadcast(Player);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Exiting) << "hit";

    // The hit left the first ride Exiting, so the phases need a new one that is Ready.
    Riding(1500);
    Time()->PhaseChanged.Broadcast(EDayPhase::Night);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "night rides on";
    EXPECT_TRUE(Ride_->Feedback.bNightPhase);
    Time()->PhaseChanged.Broadcast(EDayPhase::Day);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Exiting) << "day";
    EXPECT_FALSE(Ride_->Feedback.bNightPhase);

    Riding(1500);
    Ride_->EndPlay(EEndPlayReason::Destroyed);
    // Set back to Ready after the end of play. A handler that was still bound would turn it into
    // Exiting at either broadcast.
    Ride_->State = Ride::Ready;
    Combat->Events.OnHitReceived.Broadcast(Player);
    Time()->PhaseChanged.Broadcast(EDayPhase::Day);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "unbound at end of play";
}

TEST_F(ClawRideServicesTest, TheSlideFeedbackPlaysWhileRidingAndStopsWithTheRideInput)
{
    ASSERT_NE(Vibration(), nullptr);
    Riding(1500);
    // The vibration double records this name, so a played effect reads "row ClawSlide" and a
    // stopped one "stop row ClawSlide".
    Ride_->EffectName = FName("ClawSlide");
    // The repeated press must not start the effect again. Three inputs therefore leave two
    // records.
    Ride_->OnClawRideInput(true);
    Ride_->OnClawRideInput(true);
    Ride_->OnClawRideInput(false);
    EXPECT_THAT(Vibration()->Played, ElementsAre("row ClawSlide", "stop row ClawSlide")) << "each only on a change";

    // With the debug camera on, the ride input counts as released.
    Ride_->OnClawRideInput(true);
    // The input is still held when this controller appears, so the stop recorded in the next tick
    // comes from the debug camera alone.
    auto* DebugCamera = World()->SpawnActor<ADebugCameraController>();
    Tick();
    EXPECT_THAT(Vibration()->Played, ElementsAre("row ClawSlide", "stop row ClawSlide", "row ClawSlide", "stop row ClawSlide"));
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Ready) << "and nothing else ran";
    DebugCamera->Destroy();
}

TEST_F(ClawRideTableTest, APendingStartThatCannotRideDrops)
{
    Spawn(FVector(0, 0, 91));
    // With no start requested the call returns at once and changes nothing.
    EXPECT_FALSE(Ride_->RequestClawRide()) << "nothing pending";
    // Marks a start as pending at a ledge on the cliff's top edge, which is what the request needs
    // to try a ride or a drop.
    Ride_->Availability.bInstantStartRequested = true;
    Ride_->Wall.LedgeHit.Location = FVector(2300, 0, 2000);
    Ride_->Wall.LedgeHit.Normal = FVector(1, 0, 0);
    EXPECT_FALSE(Ride_->RequestClawRide());
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined) << "DropTransition ends at once without a montage";
    EXPECT_EQ(Player->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_Falling);
    // The request is used up even though no ride came of it. Left set, it would drop the character
    // again on the next request.
    EXPECT_FALSE(Ride_->Availability.bInstantStartRequested);
}

TEST_F(ClawRideTableTest, ADropMontageWithItsOwnWarpTargetsPlacesThemInTheLedgeFrame)
{
    Spawn(FVector(0, 0, 91));
    auto* Warping = Cast<UMotionWarpingComponent>(Player->AddComponentByClass(UMotionWarpingComponent::StaticClass()));
    // Set before Montage is called, which would otherwise install a plain anim instance.
    Player->GetMesh()->SetAnimInstance(NewObject<UOstraCharacterAnimInstance>(Player->GetMesh()));
    UAnimMontage* Drop = Montage(1.0f, 0.1f);
    auto* Meta = NewObject<UQuillstoneTraversalAnimMetaData>(Drop);
    // A target that the montage brings along itself: a name and a place relative to the ledge,
    // stored in its metadata.
    FQuillstoneTraversalExtraData_WarpTargetTransform Target;
    Target.WarpTargetName = FName("DropLanding");
    Target.LedgeRelativeTransform = FTransform(FVector(10, 0, 0));
    Meta->ExtraData = {FInstancedStruct::Make(Target)};
    Drop->MetaData = {Meta};
    auto* Drops = NewObject<UOstraLocomotionMontageSet>(Player);
    FOstraLocomotionMontageAsset Asset;
    Asset.Montage = Drop;
    // A set with a single entry, so there is only one drop montage to choose.
    Drops->Assets = {Asset};
    Ride_->StartDropMontageSet = Drops;
    Ride_->Availability.bInstantStartRequested = true;
    Ride_->Wall.LedgeHit.Location = FVector(2300, 0, 2000);
    Ride_->Wall.LedgeHit.Normal = FVector(1, 0, 0);
    // False even though a transition begins, because the result tells whether a ride started and
    // this is a drop.
    EXPECT_FALSE(Ride_->RequestClawRide());
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::DropTransition);
    // The ledge frame: 30 (the radius) off the face and 90 (the half height) down, facing the wall; 10 along it.
    const FVector Expected = FVector(2300 - 30 - 10, 0, 2000 - 90) + Player->GetMesh()->GetRelativeLocation();
    const FMotionWarpingTarget* Placed = Warping->FindWarpTarget(FName("DropLanding"));
    ASSERT_NE(Placed, nullptr);
    // The warp target is 2300 - 30 - 10 = 2260 and 2000 - 90 = 1910, plus the mesh's offset in the
    // capsule. The ride's own transition target below is the same place without that offset.
    EXPECT_THAT(Placed->Location, VectorNear(Expected, 1e-6));
    EXPECT_THAT(Ride_->GetTransitionTargetTransform().GetLocation(), VectorNear(FVector(2260, 0, 1910), 1e-6));
    EXPECT_EQ(Warping->FindWarpTarget(FName("TransitionTarget")), nullptr) << "the montage's own targets replace the single one";
}

TEST_F(ClawRideTableTest, TheTransitionEndBroadcastsOncePerTransitionInterruptedOnesIncluded)
{
    Riding(1500);
    ASSERT_THAT(Ends, ElementsAre(Pair(false, true))) << "the start";
    // Drops the pair from the start, so whatever is in the list later belongs to the jump.
    Ends.clear();
    Ride_->JumpAwayMontage = Montage(2.0f, 0.5f);
    Ride_->OnJumpInput(true);
    ASSERT_EQ(Ride_->GetClawRideState(), Ride::JumpAwayTransition);
    // The timeline is one unit long, so its rate is 1 over the transition's time: 2.0 - 0.5 = 1.5
    // seconds gives about 0.667.
    EXPECT_FLOAT_EQ(Ride_->GetTransitionTimeline()->GetPlayRate(), 1.0f / 1.5f) << "the timeline ends where the blend-out begins";
    EXPECT_THAT(Ends, IsEmpty());
    // A day breaking does not cut an end transition short; an end of play does, and says so.
    Ride_->ExitClawRideGracefully();
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::JumpAwayTransition);
    // Destroying the character ends play in the middle of the transition. The waiting listener
    // still gets its one call, with the interrupted flag set.
    Player->Destroy();
    EXPECT_THAT(Ends, ElementsAre(Pair(true, false)));
    EXPECT_FALSE(Ride_->GetTransitionTimeline()->IsPlaying());
}

TEST_F(ClawRideTableTest, AMontageThatIsAllBlendOutEndsItsTransitionAtOnce)
{
    Riding(1500);
    // 0.25 - 0.25 leaves no time before the blend-out. A rate of 1 / 0 would be meaningless, so
    // the transition has to end without starting the timeline.
    Ride_->JumpAwayMontage = Montage(0.25f, 0.25f);
    Ride_->OnJumpInput(true);
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined);
    EXPECT_FALSE(Ride_->GetTransitionTimeline()->IsPlaying());
}

TEST_F(ClawRideTableTest, EndOfPlayDuringAWallUpdateWaitsForItAndLaunchesNoMore)
{
    Riding(1500);
    // Called directly and not through Tick, which would wait for the task. This way the update may
    // still be running when the character is destroyed.
    Ride_->UpdateClawRide(1.0f / 60.0f);
    Player->Destroy();
    EXPECT_FALSE(Ride_->IsTaskInFlight()) << "end of play waited for the update";
    EXPECT_EQ(Ride_->GetPublishedRideState(), Ride::Ready);
    // The update still sets Busy, but after the end of play no worker follows to replace it. If
    // one had run, the state would be Ready as above.
    Ride_->UpdateClawRide(1.0f / 60.0f);
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ride_->GetPublishedRideState(), Ride::Busy) << "no update was launched after end of play";
}

TEST_F(ClawRideTableTest, PromptsFollowTheTableOnlyOnChangesForTheLocalPlayer)
{
    Spawn(FVector(0, 0, 91));
    // The game's controller for the local player, with its input configuration.
    APlayerController* Local = World()->GetFirstPlayerController();
    ASSERT_NE(Local, nullptr);
    auto* Controller = World()->SpawnActor<AQuillstonePlayerControllerBase>();
    // The prompts are meant for the local player, so the new controller takes over that player
    // before it possesses the character and gets its HUD.
    Controller->SetPlayer(Local->GetLocalPlayer());
    auto* Input = NewObject<UPlayerInputConfig>(Controller);
    // The prompts show these actions, so they are set before the controller possesses the
    // character.
    Input->CrouchInputAction = NewObject<UInputAction>(Input, UInputAction::StaticClass(), FName("IA_Crouch"));
    Input->ClawRideLLDInputAction = NewObject<UInputAction>(Input, UInputAction::StaticClass(), FName("IA_ClawRideLLD"));
    Input->MoveInputAction = NewObject<UInputAction>(Input, UInputAction::StaticClass(), FName("IA_Move"));
    Controller->PlayerInputConfig = Input;
    Controller->Possess(Player);
    Controller->ClientSetHUD(AClawRideTestHUD::StaticClass());
    auto* HUD = Cast<AClawRideTestHUD>(Controller->GetHUD());
    ASSERT_NE(HUD, nullptr);

    struct FCase
    {
        const char* Name;
        bool bVampire;
        bool bLLDTag;
        Prompt Expected;
        const char* FirstKey;
        const char* SecondKey;
        int32 SecondMask;
    };
    // The cases run in this order on one character. The second adds the looking-down tag on top of
    // the pending start, and the tag stays on for the vampire check below.
    const FCase Cases[] = {
        {"human with a pending start", false, false, Prompt::WantsLLDNoClawRide, "ClawRideStartFromLLD_Human", "ClawRidePromptLLD", 0},
        {"human looking down", false, true, Prompt::LLDInProgressNoClawRide, "ClawRideStartFromLLD_Human", "ClawRideStopLLD", 2},
    };
    for (const FCase& Case : Cases)
    {
        Ride_->Availability.bCanStartClawRide = true;
        if (Case.bLLDTag)
        {
            Abilities->AddLooseGameplayTag(TAG_Abilities_ClawRideLLD);
        }
        // Emptied before the tick, so the one call counted below comes from this case's change.
        HUD->Calls.clear();
        Tick();
        EXPECT_EQ(Ride_->GetPromptState(), Case.Expected) << Case.Name;
        ASSERT_EQ(HUD->Calls.size(), 1u) << Case.Name;
        EXPECT_TRUE(HUD->Calls[0].bEnabled);
        EXPECT_EQ(HUD->Calls[0].FirstKey, Case.FirstKey) << Case.Name;
        EXPECT_EQ(HUD->Calls[0].SecondKey, Case.SecondKey) << Case.Name;
        EXPECT_EQ(HUD->Calls[0].Second.DirectionMask, Case.SecondMask) << Case.Name;
        EXPECT_EQ(HUD->Calls[0].First.Action, Input->CrouchInputAction) << Case.Name;
        // The second prompt names the move action when it carries the direction mask 2, and the
        // looking-down action when it has no mask.
        EXPECT_EQ(HUD->Calls[0].Second.Action, Case.SecondMask == 2 ? Input->MoveInputAction : Input->ClawRideLLDInputAction) << Case.Name;
        EXPECT_EQ(HUD->Calls[0].First.DirectionMask, 0);
        // Nothing has changed since the last tick, so the prompt state is the same and the HUD
        // must not be called again.
        Tick();
        EXPECT_EQ(HUD->Calls.size(), 1u) << "no change, no call";
    }
    // A vampire over a ledge where a ride is possible is offered the ride itself.
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    // Set directly, since there is no ledge here from which the ride could reach this state by
    // itself.
    Ride_->State = Ride::ClawRidePossible;
    HUD->Calls.clear();
    Tick();
    ASSERT_EQ(HUD->Calls.size(), 1u);
    EXPECT_EQ(HUD->Calls[0].FirstKey, "ClawRideStartFromLLD");
    EXPECT_EQ(Ride_->GetPromptState(), Prompt::LLDInProgress);
    Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire);

    // Takes away everything that asked for a prompt. The change to NoPrompt is again reported
    // once, as a call that turns the prompt off.
    Abilities->RemoveLooseGameplayTag(TAG_Abilities_ClawRideLLD);
    Ride_->Availability.bCanStartClawRide = false;
    Ride_->State = Ride::Undefined;
    HUD->Calls.clear();
    Tick();
    EXPECT_EQ(Ride_->GetPromptState(), Prompt::NoPrompt);
    ASSERT_EQ(HUD->Calls.size(), 1u);
    EXPECT_FALSE(HUD->Calls[0].bEnabled);
}

TEST_F(ClawRideTableTest, RidePromptsOfferTheClimbOrTheSwitchAndTheStopWithoutInput)
{
    Riding(1500);
    Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    Ride_->bShouldRide = false;
    // A time step of zero keeps the rider where it is, so the distance to the climb's start does
    // not change between the checks.
    Ride_->UpdateClawRide(0.0f);
    FTasks::WaitUntilIdle();
    // Put back before each update, because the worker may have left another state and the ride
    // prompts are checked from Ready.
    Ride_->State = Ride::Ready;
    Ride_->Wall.bStartedUpright = true;
    // 100 above the rider is within reach, since a climb of 150 is accepted. Together with the
    // upright start this makes the climb possible.
    Ride_->TransitionStartTransform = FTransform(Player->GetActorLocation() + FVector(0, 0, 100));
    Ride_->UpdateClawRide(0.0f);
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ride_->GetPromptState(), Prompt::NotMovingAndClimbUp);
    Ride_->State = Ride::Ready;
    Ride_->bShouldRide = true;
    Ride_->UpdateClawRide(0.0f);
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ride_->GetPromptState(), Prompt::ClimbUp);
    Ride_->State = Ride::Ready;
    // Rules out the climb, and without a stamina attribute the switch is not possible either.
    // While the ride input is held, the last prompt then stays up.
    Ride_->Wall.bStartedUpright = false;
    Ride_->UpdateClawRide(0.0f);
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ride_->GetPromptState(), Prompt::ClimbUp) << "riding with neither possible keeps the prompt";
    Ride_->State = Ride::Ready;
    // Releasing the input does replace the kept prompt, because the stop prompt needs neither a
    // climb nor a switch.
    Ride_->bShouldRide = false;
    Ride_->UpdateClawRide(0.0f);
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Ride_->GetPromptState(), Prompt::NotMoving);
}

// Keeps the fixture's own ride, because the table tests' component answers the ability check from
// a flag and the real check is tested here.
class ClawRideAbilityTest : public FTraversalMapTest
{
};

TEST_F(ClawRideAbilityTest, TheAbilityRefusesWhileRidingSwimmingOrFlyingAndTheLookUpWantsOneMatch)
{
    ACharacter* Player = SpawnPlayer(FVector(0, 0, 91));
    FGameplayAbilitySpecHandle Handle;
    EXPECT_EQ(FindFirstAbilityWithTag(Abilities, TAG_Abilities_ClawRide, Handle), nullptr);
    EXPECT_FALSE(CanActivateClawRideAbility(ClawRide)) << "no ability";
    auto* Default = GetMutableDefault<UClawRideAbility>();
    // The tag goes on the class default, from which the given abilities take their tags. It is
    // shared beyond this test and is therefore cleared on the last line.
    Default->AbilityTags.AddTag(TAG_Abilities_ClawRide);
    Abilities->GiveAbility(FGameplayAbilitySpec(UClawRideAbility::StaticClass()));
    EXPECT_NE(FindFirstAbilityWithTag(Abilities, TAG_Abilities_ClawRide, Handle), nullptr);

    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    EXPECT_TRUE(CanActivateClawRideAbility(ClawRide));
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    EXPECT_TRUE(CanActivateClawRideAbility(ClawRide));
    for (const EMovementMode Mode : {EMovementMode::MOVE_Swimming, EMovementMode::MOVE_Flying})
    {
        Player->GetCharacterMovement()->SetMovementMode(Mode);
        EXPECT_FALSE(CanActivateClawRideAbility(ClawRide)) << int(Mode);
    }
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    // Walking was accepted above, so the running ride is the only reason left for a refusal.
    ClawRide->State = EQuillstoneClawRideState::Ready;
    EXPECT_FALSE(CanActivateClawRideAbility(ClawRide)) << "a ride runs";
    ClawRide->State = EQuillstoneClawRideState::Undefined;

    Abilities->GiveAbility(FGameplayAbilitySpec(UClawRideAbility::StaticClass()));
    // The look-up returns null when the tag does not point to exactly one ability, instead of
    // picking the first.
    EXPECT_EQ(FindFirstAbilityWithTag(Abilities, TAG_Abilities_ClawRide, Handle), nullptr) << "two abilities carry the tag";
    Default->AbilityTags = FGameplayTagContainer();
}

TEST_F(ClawRideTableTest, ALedgeStartIsSearchedOnlyFromWalkingWithACornerDistanceAndTheLedgeStopClearsIt)
{
    Spawn(FVector(0, 0, 91));
    Player->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Walking);
    Abilities->AddLooseGameplayTag(TAG_Traversal_CanStart_ClawRide);
    // Reports a ledge with an empty hit. That is enough to allow a start, but it gives the search
    // no wall to find.
    Ride_->OnLedgeStop(true, FQuillstoneLedgeHit{});
    ASSERT_TRUE(Ride_->Availability.bCanStartClawRide) << "the tag counted once";

    Ride_->ClawRideCornerDistance = 0.0f;
    // The distance of 0 blocks the start before any geometry query, so the record of traces stays
    // empty.
    Tick();
    EXPECT_TRUE(Ride_->Availability.bBlockedFromLedge);
    EXPECT_EQ(Ride_->GetGeom().Num(), 0) << "no search without a corner distance";

    Ride_->ClawRideCornerDistance = 250.0f;
    Tick();
    // The traces show that the search ran this time. The state alone would not, as it is Undefined
    // with or without a search.
    EXPECT_GT(Ride_->GetGeom().Num(), 0) << "the start was searched";
    EXPECT_EQ(Ride_->GetClawRideState(), Ride::Undefined) << "no wall behind an empty ledge hit";

    // Leaving the ledge takes back both the flag and the tag, so no start stays possible once the
    // character has moved away.
    Ride_->OnLedgeStop(false, FQuillstoneLedgeHit{});
    EXPECT_FALSE(Ride_->Availability.bCanStartClawRide);
    EXPECT_EQ(Abilities->GetTagCount(TAG_Traversal_CanStart_ClawRide), 0);
}
