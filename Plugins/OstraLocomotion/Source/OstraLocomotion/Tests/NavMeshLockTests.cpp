// The lock to the navigation mesh: when it engages and where a forced lock places the character, and the mesh's
// detector that stops a locked character's moves short of the edge, on a mesh that Recast builds from the floor.
#include "Navigation/NavigationSystem.h"
#include "OstraMovementTestScene.h"

namespace
{
// The scene's floor cut down to 600 x 600: the default agent walks on the square of +-255 (one polygon).
class NavMeshLockTest : public FLocomotionTest
{
protected:
    static constexpr double Edge = 255.0;

    void SetUp() override
    {
        FLocomotionTest::SetUp();
        Floor->SetBoxExtent(FVector(300, 300, 50));
        Navigation = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(Navigation, nullptr);
        Navigation->Build();
        ASSERT_NE(Navigation->GetReadyNavData(), nullptr);
        SpawnCharacter(FVector(0, 0, 92));
        Step();
        StandingZ = Character->GetActorLocation().Z;
        Movement->bCanLockToNavMesh = true;
    }
    void StandAt(double X) { Character->SetActorLocation(FVector(X, 0, StandingZ)); }
    // A character standing at X that asks for the lock and has it.
    void LockAt(double X)
    {
        StandAt(X);
        Movement->bLockToNavMesh = true;
        Movement->UpdateNavMeshLock();
        ASSERT_TRUE(Movement->bLockedToNavMesh);
    }
    FHitResult Move(const FVector& Delta)
    {
        FHitResult Hit;
        Movement->MoveUpdatedComponent(Delta, Character->GetActorQuat(), true, &Hit);
        return Hit;
    }

    UNavigationSystemV1* Navigation = nullptr;
    double StandingZ = 0.0;
};

TEST_F(NavMeshLockTest, TheLockEngagesOnTheMeshAndAForcedOnePlacesTheCharacterInside)
{
    struct FCase
    {
        const char* Name;
        bool bLock, bForce, bCanLock;
        double X;
        bool bLocked;
        double ExpectedX;
    };
    const FCase Cases[] = {
        {"asked for, on the mesh", true, false, true, 100.0, true, 100.0},
        {"asked for, 1 cm beside it", true, false, true, Edge + 1.0, false, Edge + 1.0},
        {"forced, 1 cm beside it: 0.5 cm inside", false, true, true, Edge + 1.0, true, Edge - 0.5},
        {"forced, out of the search's reach", false, true, true, Edge + 260.0, false, Edge + 260.0},
        {"forced where the movement may not lock", false, true, false, 100.0, false, 100.0},
        {"not asked for", false, false, true, 100.0, false, 100.0},
    };
    for (const FCase& Case : Cases)
    {
        StandAt(Case.X);
        Movement->bLockToNavMesh = Case.bLock;
        Movement->bForceLockToNavMesh = Case.bForce;
        Movement->bCanLockToNavMesh = Case.bCanLock;
        Movement->bLockedToNavMesh = false;
        Movement->UpdateNavMeshLock();
        EXPECT_EQ(Movement->bLockedToNavMesh, Case.bLocked) << Case.Name;
        EXPECT_NEAR(Character->GetActorLocation().X, Case.ExpectedX, 1e-3) << Case.Name;
        EXPECT_NEAR(Character->GetActorLocation().Y, 0.0, 1e-9) << Case.Name;
        EXPECT_NEAR(Character->GetActorLocation().Z, StandingZ, 0.5) << Case.Name;
        // A lock no longer wanted, or no longer allowed, is let go.
        Movement->bLockToNavMesh = Movement->bForceLockToNavMesh = false;
        Movement->bLockedToNavMesh = true;
        Movement->UpdateNavMeshLock();
        EXPECT_FALSE(Movement->bLockedToNavMesh) << Case.Name;
    }
    // The component's tick takes the lock up.
    StandAt(0.0);
    Movement->bLockToNavMesh = true;
    Step();
    EXPECT_TRUE(Movement->bLockedToNavMesh);
}

TEST_F(NavMeshLockTest, ALockedMoveTowardsTheEdgeStopsWallSafeDistanceShortOfIt)
{
    LockAt(Edge - 3.0);
    const FVector Start = Character->GetActorLocation();
    const FHitResult Hit = Move(FVector(10, 0, 0));
    // 0.3 of the way to the edge, less 0.5 / 10.
    EXPECT_NEAR(Hit.Time, 0.25, 1e-5);
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(Start + FVector(2.5, 0, 0), 1e-3));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_FALSE(Hit.bStartPenetrating);
    EXPECT_NEAR(Hit.Distance, 2.5, 1e-4);
    EXPECT_THAT(Hit.Location, IsNearVector(Start + FVector(2.5, 0, 0), 1e-3));
    EXPECT_EQ(Hit.ImpactPoint, Hit.Location);
    EXPECT_EQ(Hit.TraceStart, Start);
    EXPECT_EQ(Hit.TraceEnd, Start + FVector(10, 0, 0));
    EXPECT_THAT(Hit.Normal, IsNearVector(FVector(-1, 0, 0), 1e-6));
    EXPECT_THAT(Hit.ImpactNormal, IsNearVector(FVector(1, 0, 0), 1e-6));
    EXPECT_TRUE(Movement->GetMovementModifiers().empty()) << "the mesh's detector is there for one move only";

    // Already at the safe distance: no further, never backwards.
    EXPECT_NEAR(Move(FVector(10, 0, 0)).Time, 0.0, 1e-6);
    EXPECT_NEAR(Character->GetActorLocation().X, Edge - 0.5, 1e-3);
    // Away from the edge and along it the mesh lets the move be.
    EXPECT_FALSE(Move(FVector(-20, 0, 0)).bBlockingHit);
    EXPECT_FALSE(Move(FVector(0, 30, 0)).bBlockingHit);
    EXPECT_NEAR(Character->GetActorLocation().X, Edge - 20.5, 1e-3);
    EXPECT_TRUE(Movement->bLockedToNavMesh);
}

TEST_F(NavMeshLockTest, AMoveWithoutAHorizontalPartIsNotBlocked)
{
    // Standing on the edge itself, rising straight up or with a hair of drift over the edge.
    for (const FVector& Delta : {FVector(0, 0, 10), FVector(1e-6, 0, 10)})
    {
        StandAt(Edge);
        Movement->bLockedToNavMesh = true;
        const FVector Start = Character->GetActorLocation();
        const FHitResult Hit = Move(Delta);
        EXPECT_FALSE(Hit.bBlockingHit) << Delta.X;
        EXPECT_THAT(Character->GetActorLocation(), IsNearVector(Start + Delta, 1e-6)) << Delta.X;
        EXPECT_TRUE(Movement->bLockedToNavMesh) << Delta.X;
    }
}

TEST_F(NavMeshLockTest, AMoveThatStartsOffTheMeshLetsTheLockGoAndIsNotBlocked)
{
    LockAt(100.0);
    StandAt(Edge + 20.0);
    const FVector Start = Character->GetActorLocation();
    EXPECT_FALSE(Move(FVector(10, 0, 0)).bBlockingHit);
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(Start + FVector(10, 0, 0), 1e-6));
    EXPECT_FALSE(Movement->bLockedToNavMesh);
}

TEST_F(NavMeshLockTest, WithoutNavigationDataTheLockDoesNothingAndMovesAreFree)
{
    Floor->bCanEverAffectNavigation = false;
    Navigation->Build();
    ASSERT_EQ(Navigation->GetReadyNavData(), nullptr);
    StandAt(Edge + 1.0);
    Movement->bForceLockToNavMesh = true;
    Movement->UpdateNavMeshLock();
    EXPECT_FALSE(Movement->bLockedToNavMesh);
    EXPECT_NEAR(Character->GetActorLocation().X, Edge + 1.0, 1e-9);
    // Even a lock that is held.
    Movement->bLockedToNavMesh = true;
    StandAt(Edge - 3.0);
    EXPECT_FALSE(Move(FVector(10, 0, 0)).bBlockingHit);
    EXPECT_NEAR(Character->GetActorLocation().X, Edge + 7.0, 1e-6);
}
} // namespace
