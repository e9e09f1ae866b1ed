/*
 * Checks how a character enters, crosses and leaves a narrow gap along a spline. A test names the
 * entrance through CheckSqueezeEntry, which puts the component into Entering, then gives movement
 * input with Push and advances the component with Tick until it squeezes and finally leaves. The
 * shared template works in two settings: an empty world with a bare spline, and the traversal map
 * with real walls. Spawn stores the latest character's component in Squeeze, which Tick uses, so a
 * character has to exist before the first Tick.
 */
#include "ActorStubDoubles.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Characters/Components/QSCharacterGapSqueezeComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "EngineTestFixture.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/SplineComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "SharedTestConstants.h"
#include "TraversalMapTest.h"
#include "VantrelAbilityTags.h"

#include <gtest/gtest.h>

namespace
{
class AGapTestCharacter : public AQuillstoneCharacterBase
{
    QS_CLASS(AGapTestCharacter, AQuillstoneCharacterBase)
};
} // namespace

// Registered at global scope, for which the anonymous namespace is closed and then opened again.
QS_IMPLEMENT_CLASS(AGapTestCharacter, "QuillstoneTests")

namespace
{
using SharedTestConstants::Frame;

// Characters that squeeze a 400 cm gap along +X as AI (always forward at full amount): in an empty world
// (FEngineTest) or on the traversal scene (FTraversalMapTest).
template <typename FBase>
class TGapSqueezeTest : public FBase
{
protected:
    AGapTestCharacter* Spawn(const FVector& Location)
    {
        FActorSpawnParameters Params;
        // Spawned deferred, so that the stub is in place before FinishSpawning completes the
        // character. The template keyword is required because the base class depends on a template
        // parameter.
        auto* Character = this->World()->template SpawnActorDeferred<AGapTestCharacter>(nullptr, FTransform(Location), Params);
        Stub = NewObject<UTestActorStub>(Character);
        Character->StubComponent->SetStub(Stub);
        Character->FinishSpawning(FTransform(Location));
        Squeeze = Character->GapSqueezeComponent;
        return Character;
    }
    // One unit of input along the yaw, consumed straight away because the movement component,
    // which would otherwise do so, is not ticked here. Input given once is not repeated by Tick.
    void Push(ACharacter* Character, double Yaw)
    {
        Character->AddMovementInput(FRotator(0, Yaw, 0).Vector());
        Character->ConsumeMovementInputVector();
    }
    void Tick(int32 Frames)
    {
        for (int32 I = 0; I < Frames; ++I)
        {
            // Advances only this component. World and movement component stand still, so a change
            // of position between ticks comes from the squeeze itself.
            Squeeze->TickComponent(Frame, ELevelTick::LEVELTICK_All);
        }
    }
    bool HasTag(AGapTestCharacter* Character, const FGameplayTag& Tag) const { return Character->GetAbilitySystemComponent()->HasMatchingGameplayTag(Tag); }

    AActor* GapActor = nullptr;
    USplineComponent* Spline = nullptr;
    UQSCharacterGapSqueezeComponent* Squeeze = nullptr;
    UTestActorStub* Stub = nullptr;
};

// The gap's spline runs from the origin.
class GapSqueezeTest : public TGapSqueezeTest<FEngineTest>
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        GapActor = World()->SpawnActor<AActor>();
        Spline = Cast<USplineComponent>(GapActor->AddComponentByClass(USplineComponent::StaticClass()));
        // The spline becomes the root of an actor spawned at the origin, so the points below are
        // world positions as well.
        GapActor->SetRootComponent(Spline);
        Spline->Points = {FVector(0, 0, 0), FVector(400, 0, 0)};
    }
};

// The traversal scene's squeezable gap, between two walls 50 cm apart; its spline runs from Entrance.
class GapSqueezeSceneTest : public TGapSqueezeTest<FTraversalMapTest>
{
protected:
    void SetUp() override
    {
        FTraversalMapTest::SetUp();
        GapActor = World()->FindActorByName(FName("SqueezeGap"));
        ASSERT_NE(GapActor, nullptr);
        Spline = GapActor->FindComponentByClass<USplineComponent>();
        ASSERT_NE(Spline, nullptr);
        Entrance = Spline->GetLocationAtSplineInputKey(0.0f);
    }
    FVector Entrance;
};

TEST_F(GapSqueezeSceneTest, ThePlacedGapRunsFourMetresAlongXBetweenItsWalls)
{
    EXPECT_FLOAT_EQ(Spline->GetSplineLength(), 400.0f);
    EXPECT_EQ(Spline->GetDirectionAtSplineInputKey(0.0f), FVector(1, 0, 0));
    // Half way along, the walls leave 25 cm on either side of the spline and close it in.
    const FVector Middle = Spline->GetLocationAtSplineInputKey(0.5f) + FVector(0, 0, 90);
    FHitResult Hit;
    for (const double Side : {-1.0, 1.0})
    {
        // Each ray is 100 cm long, so a missing wall fails the trace while a misplaced one shows
        // in the distance.
        ASSERT_TRUE(World()->LineTraceSingleByChannel(Hit, Middle, Middle + FVector(0, Side * 100.0, 0), ECollisionChannel::ECC_Visibility)) << Side;
        EXPECT_NEAR(Hit.Distance, 25.0, 1e-3) << Side;
    }
}

TEST_F(GapSqueezeSceneTest, TheInputMustPointIntoTheGapWithinTheTolerance)
{
    AGapTestCharacter* Character = Spawn(Entrance + FVector(0, 0, 90));
    ASSERT_NE(Squeeze, nullptr);
    // The limit lies between 44 and 46 degrees, and is the same to both sides.
    for (const auto& [Yaw, bEnters] : std::initializer_list<std::pair<double, bool>>{{44, true}, {46, false}, {-44, true}, {-46, false}})
    {
        Push(Character, Yaw);
        EXPECT_EQ(Squeeze->ShouldEnterGap(0.0f), bEnters) << Yaw;
    }
    Character->GetCharacterMovement()->SetMovementMode(EMovementMode::MOVE_Falling);
    // An actor yaw of 30 is within the tolerance and an input yaw of 120 is not, so only the
    // actor's direction can let the character in.
    Character->SetActorRotation(FRotator(0, 30, 0));
    Push(Character, 120);
    EXPECT_TRUE(Squeeze->ShouldEnterGap(0.0f)) << "while falling the actor's yaw counts, not the input";
}

TEST_F(GapSqueezeSceneTest, ASqueezeRunsAtSpeedAndLeavesNinetyCentimetresBeforeTheEnd)
{
    AGapTestCharacter* Character = Spawn(Entrance + FVector(0, 0, 90));
    int32 Started = 0, Ended = 0;
    Squeeze->OnGapSqueezeStarted.AddLambda([&]() { ++Started; });
    Squeeze->OnGapSqueezeEnded.AddLambda([&]() { ++Ended; });
    Squeeze->CheckSqueezeEntry(Spline, false, false);
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Entering);
    EXPECT_FALSE(Squeeze->IsFromFarEnd());
    EXPECT_EQ(Stub->TraversalFrame, float(World()->GetFrameCounter())) << "stamped on reaching the entrance";
    Tick(3);
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Entering) << "no input towards the gap";

    // Given once: from here on the squeeze carries itself forward, as an AI needs no further input
    // to keep going.
    Push(Character, 0);
    Tick(1);
    ASSERT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing);
    EXPECT_EQ(Started, 1);
    EXPECT_TRUE(HasTag(Character, TAG_Traversal_GapSqueeze));
    // Abilities are blocked for as long as the squeeze lasts; both this block and the tag have to
    // be gone once it ends.
    EXPECT_TRUE(Character->GetAbilitySystemComponent()->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities)));
    Tick(1);
    EXPECT_EQ(Character->GetActorLocation().X, Entrance.X) << "the first frame of the blend does not move";
    Tick(59);
    // Blended onto the spline over half a second (ending 2 cm in), then the rest of the second at 120 cm/s (2 cm a
    // frame); the blend's last frame falls on either side of 0.5 s by rounding.
    EXPECT_NEAR(Character->GetActorLocation().X - Entrance.X, 61.0, 1.0 + 1e-6);

    // From about 61 cm to the exit at 310 cm is some 250 cm, or 125 frames at 2 cm each. The
    // remaining frames show that the squeeze does not start over without input.
    Tick(300);
    EXPECT_EQ(Ended, 1);
    // No exit montage: the squeeze ended at once, and, still at the entrance box, waits again.
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Entering);
    EXPECT_LT(Squeeze->GetRemainingDistance(), 90.0f) << "75 x 120 / 100";
    EXPECT_GE(Squeeze->GetRemainingDistance(), 88.0f) << "one frame's step below";
    EXPECT_FLOAT_EQ(Squeeze->GetExitDistance(), Squeeze->GetRemainingDistance() + 30.0f);
    EXPECT_FALSE(HasTag(Character, TAG_Traversal_GapSqueeze));
    EXPECT_FALSE(Character->GetAbilitySystemComponent()->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities)));
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, Character->GetCharacterMovement()->DefaultLandMovementMode);

    // The entrance box is left while the component merely waits, which puts it back to None at
    // once.
    Squeeze->LeaveSqueezeEntry();
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::None);
}

TEST_F(GapSqueezeTest, TheEntryFlagsHoldTheEntryBackAndEndARunningSqueezeAndABusyAIWaits)
{
    AGapTestCharacter* Character = Spawn(FVector(0, 0, 90));
    int32 Ended = 0;
    const FDelegateHandle EndedHandle = Squeeze->OnGapSqueezeEnded.AddLambda([&]() { ++Ended; });
    Squeeze->CheckSqueezeEntry(Spline, false, false);
    // Two different bits are used in this test, 0x4 here and 0x1 later, and either one is enough
    // to stop the squeeze.
    Character->TraversalEntryBlockFlags = 0x4;
    Push(Character, 0);
    Tick(2);
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Entering) << "held back";
    Character->TraversalEntryBlockFlags = 0;
    // The input is given again after the flags are cleared, and a single tick then starts the
    // squeeze.
    Push(Character, 0);
    Tick(1);
    ASSERT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing);
    Character->TraversalEntryBlockFlags = 0x1;
    Tick(1);
    EXPECT_EQ(Ended, 1) << "a flag raised while squeezing ends it at once";
    EXPECT_NE(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing);
    EXPECT_FALSE(HasTag(Character, TAG_Traversal_GapSqueeze));
    EXPECT_FALSE(Character->GetAbilitySystemComponent()->AreAbilityTagsBlocked(FGameplayTagContainer(TAG_Abilities)));
    // The counter lives on this stack: the end of play must not reach it.
    Squeeze->OnGapSqueezeEnded.Remove(EndedHandle);

    // An AI that runs an action waits too.
    FActorSpawnParameters Params;
    // Built by hand and not through Spawn, which would install the plain stub and point Squeeze at
    // this character. It stands 300 cm beside the spline: the entry depends on the announced
    // entrance and the input, not on the distance.
    auto* Npc = World()->SpawnActorDeferred<AGapTestCharacter>(nullptr, FTransform(FVector(0, 300, 90)), Params);
    auto* AIStub = NewObject<UTestAIStub>(Npc);
    AIStub->bBusy = true;
    Npc->StubComponent->SetStub(AIStub);
    Npc->FinishSpawning(FTransform(FVector(0, 300, 90)));
    UQSCharacterGapSqueezeComponent* NpcSqueeze = Npc->GapSqueezeComponent;
    NpcSqueeze->CheckSqueezeEntry(Spline, false, false);
    Push(Npc, 0);
    NpcSqueeze->TickComponent(Frame, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(NpcSqueeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Entering);
    AIStub->bBusy = false;
    Push(Npc, 0);
    NpcSqueeze->TickComponent(Frame, ELevelTick::LEVELTICK_All);
    EXPECT_EQ(NpcSqueeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing);
}

TEST_F(GapSqueezeTest, AFarEndEntranceReversesTheWayAndAnEdgeEntranceItsSide)
{
    AGapTestCharacter* Character = Spawn(FVector(390, 0, 90));
    // The last argument marks the far end. From there the way runs along -X, so input at yaw 0
    // points away from the gap and 180 points into it.
    Squeeze->CheckSqueezeEntry(Spline, false, true);
    EXPECT_TRUE(Squeeze->IsFromFarEnd());
    EXPECT_TRUE(Squeeze->IsFacingLeft()) << "an edge entrance from the far end faces the other side";
    Push(Character, 0);
    Tick(1);
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Entering) << "the gap runs towards -X from here";
    Push(Character, 180);
    Tick(1);
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing);
    EXPECT_TRUE(HasTag(Character, TAG_Traversal_GapSqueezeLeft));
    Tick(60);
    // A loose bound: in the scene test a similar number of frames covers about 60 cm, and here 40
    // are enough to prove the direction.
    EXPECT_LT(Character->GetActorLocation().X, 390.0 - 40.0);
}

TEST_F(GapSqueezeTest, WithoutBlendTimeTheCharacterGoesOntoTheSplineAtOnce)
{
    // Placed 30 cm beside the spline, so that being moved onto it can be seen in Y.
    AGapTestCharacter* Character = Spawn(FVector(0, 30, 90));
    // A blend time of zero must not be divided by; the finiteness check below would catch the
    // result.
    Squeeze->LerpInTime = 0.0f;
    Squeeze->CheckSqueezeEntry(Spline, false, false);
    Push(Character, 0);
    Tick(2);
    const FVector Location = Character->GetActorLocation();
    EXPECT_TRUE(std::isfinite(Location.X) && std::isfinite(Location.Y));
    EXPECT_NEAR(Location.Y, 0.0, 1e-6) << "on the spline from the first frame";
    // Two ticks but one step: the first enters the squeeze and the second moves, 120 cm/s over one
    // frame.
    EXPECT_NEAR(Location.X, 120.0 * Frame, 1e-3);
}

TEST_F(GapSqueezeTest, ThePlayerBacksOutByANegativeAmountAndLeavesTwentyFourCentimetresFromTheEntrance)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>(nullptr, FTransform(FVector(100, 0, 90)));
    Squeeze = Player->GapSqueezeComponent;
    ASSERT_NE(Squeeze, nullptr);
    // The player's amount is read from an animation curve, so the mesh needs an animation instance
    // to hold it. At -1 the character goes backwards at full speed.
    Player->GetMesh()->SetAnimInstance(NewObject<UAnimInstance>(Player->GetMesh()));
    Player->GetMesh()->GetAnimInstance()->AddCurveValue(FName("QS_GapSqueezeAmt"), -1.0f);
    Squeeze->CheckSqueezeEntry(Spline, false, false);
    Push(Player, 0);
    Tick(1);
    ASSERT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing);
    // Does not stop the running squeeze but is remembered: at the end the state is None, where a
    // character still in the entrance box would go back to Entering.
    Squeeze->LeaveSqueezeEntry();
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::Squeezing) << "leaving the entrance box while squeezing";
    Tick(60);
    EXPECT_LT(Player->GetActorLocation().X, 100.0) << "moving back towards the entrance";
    // Backing out from 100 cm to 24 cm takes 76 cm, or 38 frames of 2 cm after the half second of
    // blending, well within the 180 frames ticked in all.
    Tick(120);
    EXPECT_EQ(Squeeze->GetSqueezeMovementState(), EGapSqueezeMovementState::None);
    EXPECT_LT(Squeeze->GetRemainingDistance(), 24.0f) << "20 x 120 / 100 from the entrance";
    // The squeeze ends on the first frame below 24 cm, and one step is 2 cm, so at least 22
    // remain.
    EXPECT_GE(Squeeze->GetRemainingDistance(), 22.0f);
    EXPECT_FLOAT_EQ(Squeeze->GetExitDistance(), -(Squeeze->GetRemainingDistance() + 30.0f)) << "backwards";
}
} // namespace
