// The character movement under a gravity direction other than straight down, on the bundled traversal scene:
// falling onto and walking on the building's face (gravity along +X) and on a ceiling (gravity up), and the
// return to world down.
#include "Framework/CharacterMovementComponent.h"
#include "Framework/BoxComponent.h"
#include "TraversalMapTest.h"

using namespace testing;

namespace
{
constexpr float Tick = 1.0f / 60.0f;
} // namespace

class AntiGravMovementTest : public FTraversalMapTest
{
protected:
    void Spawn(const FVector& At, const FVector& Gravity)
    {
        Character = SpawnPlayer(At);
        Move = Character->GetCharacterMovement();
        ASSERT_NE(Move, nullptr);
        Move->bRunPhysicsWithNoController = true;
        Move->SetGravityDirection(Gravity);
        Move->SetMovementMode(EMovementMode::MOVE_Falling);
    }
    // Steps until the character stands on something (at most two seconds); whether it did.
    bool Land()
    {
        for (int32 Frame = 0; Frame < 120 && !Move->IsMovingOnGround(); ++Frame)
        {
            Step(FVector());
        }
        return Move->IsMovingOnGround();
    }
    void Step(const FVector& Input)
    {
        if (!Input.IsZero())
        {
            Character->AddMovementInput(Input.GetSafeNormal(), 1.0f);
        }
        Move->TickComponent(Tick, ELevelTick::LEVELTICK_All);
    }
    void Walk(const FVector& Input, float Seconds)
    {
        for (float T = 0.0f; T < Seconds; T += Tick)
        {
            Step(Input);
        }
    }
    FVector Location() const { return Character->GetActorLocation(); }
    // The capsule's up axis.
    FVector CapsuleUp() const { return Character->GetCapsuleComponent()->GetComponentQuat().RotateVector(FVector(0, 0, 1)); }

    ACharacter* Character = nullptr;
    UCharacterMovementComponent* Move = nullptr;
};

// Standing on a surface: the capsule's half height plus the middle of the floor band above it.
constexpr double StandOff = 90.0 + UCharacterMovementComponent::AVG_FLOOR_DIST;

TEST_F(AntiGravMovementTest, GravityAlongXDropsTheCharacterOntoTheBuildingsFaceWhereItWalksAndBackDownToTheFloor)
{
    Spawn(FVector(600, 0, 200), FVector(1, 0, 0));
    ASSERT_TRUE(Land());
    EXPECT_EQ(Move->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_NEAR(Location().X, 800.0 - StandOff, 0.3) << "standing on the face at x = 800";
    EXPECT_THAT(CapsuleUp(), VectorNear(FVector(-1, 0, 0), 1e-6)) << "the capsule stands along the gravity";
    EXPECT_THAT(Move->CurrentFloor.HitResult.ImpactNormal, VectorNear(FVector(-1, 0, 0), 1e-6));

    // Up the face and along it: the input across the gravity moves the character on the wall.
    Walk(FVector(0, 0, 1), 0.25f);
    EXPECT_EQ(Move->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_GT(Location().Z, 230.0);
    EXPECT_NEAR(Location().X, 800.0 - StandOff, 0.3);
    const double Z = Location().Z;
    Walk(FVector(0, 1, 0), 0.25f);
    EXPECT_EQ(Move->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_GT(Location().Y, 30.0);
    EXPECT_NEAR(Location().X, 800.0 - StandOff, 0.3);
    EXPECT_GE(Location().Z, Z) << "no sliding down the wall";

    Move->SetGravityDirection(FVector(0, 0, -1));
    Move->SetMovementMode(EMovementMode::MOVE_Falling);
    ASSERT_TRUE(Land());
    EXPECT_NEAR(Location().Z, StandOff, 0.3) << "on the floor again";
    EXPECT_THAT(CapsuleUp(), VectorNear(FVector(0, 0, 1), 1e-6));
}

TEST_F(AntiGravMovementTest, GravityUpDropsTheCharacterOntoACeilingWhereItWalks)
{
    // A slab whose underside is at z = 500, over free floor.
    AActor* Slab = World()->SpawnActor<AActor>();
    auto* Box = Cast<UBoxComponent>(Slab->AddComponentByClass(UBoxComponent::StaticClass()));
    Box->SetBoxExtent(FVector(300, 300, 10));
    Box->SetWorldTransform(FTransform(FVector(-400, 500, 510)));
    Spawn(FVector(-400, 500, 300), FVector(0, 0, 1));
    ASSERT_TRUE(Land());
    EXPECT_NEAR(Location().Z, 500.0 - StandOff, 0.3);
    EXPECT_THAT(CapsuleUp(), VectorNear(FVector(0, 0, -1), 1e-6));
    Walk(FVector(1, 0, 0), 0.25f);
    EXPECT_EQ(Move->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_GT(Location().X, -370.0);
    EXPECT_NEAR(Location().Z, 500.0 - StandOff, 0.3);

    Move->SetGravityDirection(FVector(0, 0, -1));
    Move->SetMovementMode(EMovementMode::MOVE_Falling);
    ASSERT_TRUE(Land());
    EXPECT_NEAR(Location().Z, StandOff, 0.3);
}
