// The shadowstep arrivals that a traversal helper volume gives by its type.
#include "EngineTestFixture.h"
#include "Framework/SplineComponent.h"
#include "Traversal/TraversalHelperVolume.h"
#include "TraversalTestMatchers.h"

using namespace testing;

class TraversalHelperVolumeTest : public FEngineTest
{
protected:
    ATraversalHelperVolume* Spawn(ETraversalHelperType Type)
    {
        ATraversalHelperVolume* Volume = World()->SpawnActor<ATraversalHelperVolume>();
        Volume->Type = Type;
        return Volume;
    }
    FTraversalHelperShadowstepTarget Target;
};

TEST_F(TraversalHelperVolumeTest, WallsCeilingsAndRoofsAcceptWithTheirOwnUpAndFoot)
{
    const FVector Hit(0, 0, 100);
    EXPECT_TRUE(Spawn(ETraversalHelperType::Wall)->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), Hit, FVector(-1, 0, 0), Target));
    EXPECT_EQ(Target.FootPoint, FVector(-30, 0, 100));
    EXPECT_EQ(Target.UpNormal, FVector(-1, 0, 0));

    EXPECT_TRUE(Spawn(ETraversalHelperType::Ceiling)->GetShadowstepTarget(30.0f, FVector(-500, 0, 0), Hit, FVector(0, 0, -1), Target));
    EXPECT_EQ(Target.UpNormal, FVector(0, 0, -1));
    EXPECT_EQ(Target.Direction, FVector(0, 0, -1));
    EXPECT_EQ(Target.FootPoint, FVector(0, 0, 70));

    ATraversalHelperVolume* Roof = Spawn(ETraversalHelperType::Roof);
    EXPECT_TRUE(Roof->GetShadowstepTarget(30.0f, FVector(0, 0, -900), Hit, FVector(-1, 0, 0), Target));
    EXPECT_THAT(Target.Point, VectorNear(Hit + FVector(0, 0, 60 + 25), 1e-9)) << "aimed upwards: two radii on and 25 up";
    EXPECT_TRUE(Roof->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), Hit, FVector(-1, 0, 0), Target));
    EXPECT_EQ(Target.Point, Hit);
    EXPECT_EQ(Target.UpNormal, FVector(0, 0, 1));
}

TEST_F(TraversalHelperVolumeTest, APlatformWithoutASplineStepsOverTheNearestOutlineEdgeTowardsItsCentre)
{
    ATraversalHelperVolume* Platform = Spawn(ETraversalHelperType::Platform);
    const FVector Start(-500, 0, 100);
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, Start, FVector(0, 0, 100), FVector(-1, 0, 0), Target)) << "no outline";
    Platform->PlatformTopOutlineEdges = {{FVector(0, -200, 100), FVector(0, 200, 100)}, {FVector(0, 200, 100), FVector(400, 200, 100)}};
    Platform->PlatformCenter = FVector(200, 0, 100);
    EXPECT_TRUE(Platform->GetShadowstepTarget(30.0f, Start, FVector(-10, 0, 100), FVector(-1, 0, 0), Target));
    EXPECT_THAT(Target.Point, VectorNear(FVector(75, 0, 100), 1e-9));
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, Start, FVector(-200, 0, 100), FVector(-1, 0, 0), Target)) << "farther than 125 from the outline";
    // Beyond the centre, the step over the edge leads away from it.
    Platform->PlatformCenter = FVector(-200, 0, 100);
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, Start, FVector(-10, 0, 100), FVector(-1, 0, 0), Target));
    EXPECT_TRUE(Platform->GetShadowstepTarget(30.0f, FVector(-500, 0, 900), FVector(-10, 0, 100), FVector(-1, 0, 0), Target)) << "aimed downwards";
}

TEST_F(TraversalHelperVolumeTest, APlatformWithASplineArrivesOnItsNearestPointWithin125)
{
    ATraversalHelperVolume* Platform = Spawn(ETraversalHelperType::Platform);
    auto* Spline = Cast<USplineComponent>(Platform->AddComponentByClass(USplineComponent::StaticClass()));
    Spline->Points = {FVector(0, -500, 100), FVector(0, 500, 100)};
    EXPECT_TRUE(Platform->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), FVector(-100, 50, 100), FVector(-1, 0, 0), Target));
    EXPECT_THAT(Target.Point, VectorNear(FVector(0, 50, 100), 1e-3));
    EXPECT_FALSE(Platform->GetShadowstepTarget(30.0f, FVector(-500, 0, 100), FVector(-130, 50, 100), FVector(-1, 0, 0), Target));
}
