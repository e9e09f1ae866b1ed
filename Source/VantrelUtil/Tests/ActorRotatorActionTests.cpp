/*
 * Tests of an action that turns one actor's yaw towards another over world time. Rotate builds the
 * action, counts its completion signal in Rotated and activates it; the tests then advance the
 * engine loop by hand and read the yaw back. The target stands at (100, 100) from the turning
 * actor, so facing it means a yaw of 45 degrees. Beyond the turn itself, the tests pin down when
 * the signal comes and how long the game instance holds the action.
 */
#include "Framework/GameInstance.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelActorRotatorAction.h"
#include "VantrelUtilTestTypes.h"

#include <gtest/gtest.h>

// An actor with a place in the world.
class AUtilTestMarker : public AActor
{
    QS_CLASS(AUtilTestMarker, AActor)
public:
    AUtilTestMarker() { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
};
QS_IMPLEMENT_CLASS(AUtilTestMarker, "VantrelUtilTests")

namespace
{
class ActorRotatorTest : public FUtilEngineTest
{
protected:
    void SetUp() override
    {
        FUtilEngineTest::SetUp();
        Turning = Spawn(FVector(0, 0, 0), FRotator(0, 0, 0));
        Target = Spawn(FVector(100, 100, 0), FRotator(0, 0, 0));
    }
    AUtilTestMarker* Spawn(const FVector& Location, const FRotator& Rotation)
    {
        return World()->SpawnActor<AUtilTestMarker>(nullptr, FTransform(Rotation, Location));
    }
    UVantrelActorRotatorAction* Rotate(AActor* Who, AActor* Towards, float Duration)
    {
        UVantrelActorRotatorAction* Action = UVantrelActorRotatorAction::RotateActor(World(), Who, Towards, Duration);
        // Bound before Activate, because an action without duration or without one of its actors
        // signals inside that call and a later binding would miss it.
        Action->OnActorRotated.AddLambda([this] { ++Rotated; });
        Action->Activate();
        return Action;
    }
    double Yaw() const { return Turning->GetActorRotation().Yaw; }

    AUtilTestMarker* Turning = nullptr;
    AUtilTestMarker* Target = nullptr;
    int32 Rotated = 0;
};
} // namespace

TEST_F(ActorRotatorTest, TurnsTheYawTowardsTheTargetOverTheDurationAndSignalsOnce)
{
    Rotate(Turning, Target, 1.0f);
    EXPECT_EQ(Rotated, 0);
    Loop.TickSeconds(0.5);
    EXPECT_NEAR(Yaw(), 22.5, 1.0);
    // 0.5 + 0.6 = 1.1 seconds passes the end of the one-second turn, so the yaw has to land on 45
    // and not run past it.
    Loop.TickSeconds(0.6);
    EXPECT_NEAR(Yaw(), 45.0, 1e-6);
    EXPECT_EQ(Rotated, 1);
    Loop.TickSeconds(0.5);
    EXPECT_EQ(Rotated, 1);
}

TEST_F(ActorRotatorTest, WithoutDurationItFacesTheTargetDuringActivate)
{
    for (float Duration : {0.0f, -2.0f})
    {
        // Each round starts 135 degrees away from the goal; otherwise the second would find the
        // actor already facing the target.
        Turning->SetActorRotation(FRotator(0, -90, 0));
        Rotated = 0;
        Rotate(Turning, Target, Duration);
        EXPECT_EQ(Rotated, 1) << Duration;
        EXPECT_NEAR(Yaw(), 45.0, 1e-6) << Duration;
    }
}

TEST_F(ActorRotatorTest, MissingActorsEndTheActionAtOnceWithoutTurning)
{
    Turning->SetActorRotation(FRotator(0, 10, 0));
    Rotate(Turning, nullptr, 1.0f);
    Rotate(nullptr, Target, 1.0f);
    EXPECT_EQ(Rotated, 2);
    EXPECT_NEAR(Yaw(), 10.0, 1e-9);
}

TEST_F(ActorRotatorTest, OnlyTheYawIsDrivenAndChangesOfPitchAndRollByOthersStay)
{
    Turning->SetActorRotation(FRotator(10, 0, 5));
    Rotate(Turning, Target, 1.0f);
    Loop.TickSeconds(0.3);
    // Feeds the current yaw back in, so that this write changes nothing but pitch and roll while
    // the turn is under way.
    Turning->SetActorRotation(FRotator(-20, Yaw(), 15));
    Loop.TickSeconds(1.0);
    const FRotator Final = Turning->GetActorRotation();
    EXPECT_NEAR(Final.Pitch, -20.0, 1e-6);
    EXPECT_NEAR(Final.Roll, 15.0, 1e-6);
    EXPECT_NEAR(Final.Yaw, 45.0, 1e-6);
}

TEST_F(ActorRotatorTest, ATargetAboveOrAtTheSamePlaceLeavesPitchAndRollAlone)
{
    struct FCase
    {
        FVector TargetLocation;
        double ExpectedYaw;
    };
    // Straight up: the facing orientation is pitched 90 degrees with no yaw; on the spot: the zero orientation.
    for (const FCase& Case : {FCase{FVector(0, 0, 500), 0.0}, FCase{FVector(0, 0, 0), 0.0}})
    {
        Turning->SetActorRotation(FRotator(0, 30, 0));
        Target->SetActorLocation(Case.TargetLocation);
        Rotate(Turning, Target, 0.0f);
        const FRotator Final = Turning->GetActorRotation();
        EXPECT_NEAR(FRotator::NormalizeAxis(Final.Yaw), Case.ExpectedYaw, 1e-6) << Case.TargetLocation;
        EXPECT_NEAR(Final.Pitch, 0.0, 1e-9);
        EXPECT_NEAR(Final.Roll, 0.0, 1e-9);
    }
}

TEST_F(ActorRotatorTest, DestroyingTheTurningActorHalfwayEndsItOnce)
{
    Rotate(Turning, Target, 1.0f);
    Loop.TickSeconds(0.5);
    // The action still has to signal after losing its actor, and it gets time well past its
    // duration to show a second signal.
    Turning->Destroy();
    Loop.TickSeconds(1.0);
    EXPECT_EQ(Rotated, 1);
}

TEST_F(ActorRotatorTest, TheTurnFollowsWorldTimeAndWaitsWhilePaused)
{
    Rotate(Turning, Target, 1.0f);
    Loop.TickSeconds(0.25);
    const double Before = Yaw();
    World()->SetPaused(true);
    // Twice the action's duration passes while paused and must not count. Afterwards 0.25 + 0.8 =
    // 1.05 seconds of world time are enough to finish.
    Loop.TickSeconds(2.0);
    EXPECT_NEAR(Yaw(), Before, 1e-9);
    EXPECT_EQ(Rotated, 0);
    World()->SetPaused(false);
    Loop.TickSeconds(0.8);
    EXPECT_EQ(Rotated, 1);
}

TEST_F(ActorRotatorTest, TheGameInstanceKeepsTheActionWhileItTurnsAndLetsItGoWhenDone)
{
    // Held weakly, so the test itself does not keep the action alive and IsValid tells when it is
    // gone.
    const TWeakObjectPtr<UVantrelActorRotatorAction> Action(Rotate(Turning, Target, 0.5f));
    EXPECT_TRUE(GameInstance()->IsReferencedObject(Action.Get()));
    Loop.TickSeconds(0.3);
    EXPECT_TRUE(Action.IsValid());
    Loop.TickSeconds(0.3);
    EXPECT_EQ(Rotated, 1);
    EXPECT_FALSE(Action.IsValid()); // released and destroyed once done
    EXPECT_EQ(GameInstance()->GetNumReferencedObjects(), 0);

    // Ended at once: released the same way.
    const TWeakObjectPtr<UVantrelActorRotatorAction> Instant(Rotate(Turning, nullptr, 1.0f));
    // Get(true) gives the object even when it is already marked as garbage, so the question is
    // about the action and not about null.
    EXPECT_FALSE(GameInstance()->IsReferencedObject(Instant.Get(true)));
    Loop.Tick();
    EXPECT_FALSE(Instant.IsValid());
}
