// The ledge search of the geometry processor and its floor helpers on hand-built scenes. The floor's top is z = 0,
// the player-sized capsule (radius 30, half height 90) stands at the origin, so the base point is (0, 0, 30), and
// every search looks along +X at an obstacle whose face is the plane x = 100.
#include "SharedTestConstants.h"
#include "TraversalTestScene.h"

#include <cmath>
#include <functional>

using namespace testing;

namespace
{
using SharedTestConstants::Up;
const FVector Forward(1, 0, 0);
const FVector Base(0, 0, 30);
// Sweeps stop short of the surface by the scene's contact offset.
constexpr double Near = 0.1;

FQuillstoneLedgeTestParams VaultParams()
{
    FQuillstoneLedgeTestParams P;
    P.MaxDistance = 300.0f;
    P.MinHeight = 70.0f;
    P.MaxHeight = 140.0f;
    P.LedgeDepth = -1.0f;
    P.MaxJumpOverDistance = 150.0f;
    P.MaxStepHeight = 45.0f;
    return P;
}

FQuillstoneLedgeTestParams ClimbParams()
{
    FQuillstoneLedgeTestParams P = VaultParams();
    P.MinHeight = 140.0f;
    P.MaxHeight = 305.0f;
    P.LedgeDepth = 40.0f;
    P.MaxJumpOverDistance = -1.0f;
    return P;
}

// A sphere of radius 30 resting on the corner of a top at height Top whose far face is 10 short of its centre:
// the centre's height over the floor.
const double CornerRest = std::sqrt(30.0 * 30.0 - 10.0 * 10.0);
} // namespace

class TraversalLedgeSearchTest : public FTraversalSceneTest
{
public:
    void AddFloor() { AddBox(FVector(0, 0, -50), FVector(2000, 2000, 50)); }
    // An obstacle from x = 100 to 100 + Depth, Height high, 400 wide.
    UPrimitiveComponent* AddObstacle(double Depth, double Height) { return AddBox(FVector(100 + Depth / 2, 0, Height / 2), FVector(Depth / 2, 200, Height / 2)); }

    int32 Search(FOstraGeomProcessor& Geom, const FQuillstoneLedgeTestParams& Params, FQuillstoneLedgeTestResult& Result)
    {
        return Geom.RunLedgeSearch(Capsule, Base, Up, Forward, Params, Result);
    }
};

TEST_F(TraversalLedgeSearchTest, AClimbOntoABlockFillsEveryFieldAndReturnsTheTopRecord)
{
    AddFloor();
    AddObstacle(300, 200);
    FOstraGeomProcessor Geom = MakeProcessor();
    FQuillstoneLedgeTestResult Result;
    const int32 Top = Search(Geom, ClimbParams(), Result);
    ASSERT_GE(Top, 0);

    // The top record is the sphere dropped 30 beyond the face.
    EXPECT_THAT(Geom.GetRecord(Top).Location, VectorNear(FVector(130, 0, 230), Near));
    EXPECT_TRUE(Geom.IsRecordStandable(Top));
    // The wall probe starts 28 behind the base and touches the face with its radius of 1: 127 - 2 (r - 1).
    EXPECT_NEAR(Result.LedgeDistance, 69.0, Near);
    EXPECT_NEAR(Result.LedgeHeight, 200.0, Near);
    EXPECT_EQ(Result.JumpOverDistance, -1.0f);
    EXPECT_EQ(Result.TestDirection, Forward);
    EXPECT_EQ(Result.UpDirection, Up);
    EXPECT_THAT(Result.WallNormal, VectorNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_THAT(Result.FacingNormal, VectorNear(Forward, 1e-6));
    EXPECT_THAT(Result.LedgeEdge, VectorNear(FVector(100, 0, 200), Near));
    EXPECT_THAT(Result.LedgePoint, VectorNear(FVector(130, 0, 290), Near));
    EXPECT_EQ(Result.FarNormal, FVector());
    EXPECT_EQ(Result.LandingPoint, FVector());
    EXPECT_EQ(Result.LandingNormal, FVector());
    EXPECT_EQ(Result.ActorLedgeAngle, 0.0f);
    EXPECT_EQ(Result.InputLedgeAngle, 0.0f);
    EXPECT_FALSE(Result.bHeld);

    // The wall record keeps the horizontal wall normal it worked out.
    const FOstraGeomTraceRecord& Wall = Geom.GetTraceRecord(0);
    EXPECT_TRUE(Wall.Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal));
    EXPECT_THAT(Wall.SurfaceNormal, VectorNear(FVector(-1, 0, 0), 1e-6));
}

TEST_F(TraversalLedgeSearchTest, AThinWallIsNoClimbButAVaultMeasuresItsJumpOver)
{
    AddFloor();
    AddObstacle(20, 100);
    FOstraGeomProcessor Geom = MakeProcessor();
    FQuillstoneLedgeTestResult Result;
    // The top sphere rests on the far corner: five of the eight standing probes find no floor, more than three.
    EXPECT_EQ(Search(Geom, ClimbParams(), Result), -1);
    EXPECT_EQ(Result.LedgeDistance, -1.0f);
    EXPECT_EQ(Result.LedgeHeight, -1.0f);

    const int32 Top = Search(Geom, VaultParams(), Result);
    ASSERT_GE(Top, 0);
    const double Surface = 100.0 - 30.0 + CornerRest;
    EXPECT_THAT(Geom.GetRecord(Top).Location, VectorNear(FVector(130, 0, Surface + 30), Near));
    EXPECT_NEAR(Result.LedgeDistance, 69.0, Near);
    EXPECT_NEAR(Result.LedgeHeight, Surface, Near);
    // The far face at x = 120 is met by a radius-1 post; the landing sphere drops 31 beyond it to (152, 0, 30), and
    // the jump-over is its distance from the wall hit (x = 99) less 31.
    EXPECT_NEAR(Result.JumpOverDistance, 22.0, Near);
    EXPECT_THAT(Result.LedgeEdge, VectorNear(FVector(100, 0, Surface), Near));
    EXPECT_THAT(Result.LedgePoint, VectorNear(FVector(130, 0, Surface + 90), Near));
    EXPECT_THAT(Result.FarNormal, VectorNear(Forward, 1e-6));
    EXPECT_THAT(Result.LandingNormal, VectorNear(Forward, 1e-6));
    EXPECT_THAT(Result.LandingPoint, VectorNear(FVector(100 + 22 - 60, 0, Surface), Near));
    EXPECT_THAT(Result.WallNormal, VectorNear(FVector(-1, 0, 0), 1e-6));
}

TEST_F(TraversalLedgeSearchTest, ScenesWithoutALedgeLeaveTheResultReset)
{
    struct FCase
    {
        const char* Name;
        std::function<void(TraversalLedgeSearchTest&)> Build;
        FQuillstoneLedgeTestParams Params;
        // How many records the search made before it gave up: where it stopped.
        int32 Records;
    };
    const FCase Cases[] = {
        {"nothing ahead", [](TraversalLedgeSearchTest&) {}, VaultParams(), 1},
        {"a wall taller than the window: the room over its top is blocked", [](TraversalLedgeSearchTest& T) { T.AddObstacle(300, 400); }, ClimbParams(), 4},
        {"a vault at a wall too tall to jump", [](TraversalLedgeSearchTest& T) { T.AddObstacle(20, 200); }, VaultParams(), 4},
        {"ground rising steeply before the wall: a step just under the window",
         [](TraversalLedgeSearchTest& T) {
             T.AddObstacle(300, 120);
             T.AddBox(FVector(90, 0, 32.5), FVector(10, 200, 32.5));
         },
         VaultParams(), 2},
        {"a top that refuses step-up",
         [](TraversalLedgeSearchTest& T) { T.AddObstacle(300, 200)->CanCharacterStepUpOn = ECanBeCharacterBase::ECB_No; }, ClimbParams(), 5},
        {"a low lip before a higher top: nothing within 40 under the edge",
         [](TraversalLedgeSearchTest& T) {
             T.AddBox(FVector(101.5, 0, 75), FVector(1.5, 200, 75));
             T.AddBox(FVector(205, 0, 100), FVector(95, 200, 100));
         },
         ClimbParams(), 16},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ReloadMap();
        AddFloor();
        Case.Build(*this);
        FOstraGeomProcessor Geom = MakeProcessor();
        FQuillstoneLedgeTestResult Result;
        Result.LedgeDistance = 5.0f;
        Result.WallNormal = FVector(1, 2, 3);
        EXPECT_EQ(Search(Geom, Case.Params, Result), -1);
        EXPECT_EQ(Result.LedgeDistance, -1.0f);
        EXPECT_EQ(Result.LedgeHeight, -1.0f);
        EXPECT_EQ(Result.JumpOverDistance, -1.0f);
        EXPECT_EQ(Result.WallNormal, FVector());
        EXPECT_EQ(Result.LedgeEdge, FVector());
        EXPECT_EQ(Geom.Num(), Case.Records);
    }
}

TEST_F(TraversalLedgeSearchTest, RecordsAreEmptiedNotFreedAndTheChannelIsTheKindsForTheSearchOnly)
{
    AddFloor();
    AddObstacle(300, 200);
    FOstraGeomProcessor Geom = MakeProcessor();
    Geom.TraceChannel = ECollisionChannel::ECC_Pawn;
    FQuillstoneLedgeTestResult Result;
    ASSERT_GE(Search(Geom, ClimbParams(), Result), 0);
    EXPECT_EQ(Geom.TraceChannel, ECollisionChannel::ECC_Pawn);
    const size_t Capacity = Geom.Records.capacity();
    const FOstraGeomTraceRecord* Storage = Geom.Records.data();
    Geom.Reset(World(), 0.71f);
    EXPECT_EQ(Geom.Num(), 0);
    EXPECT_EQ(Geom.Records.capacity(), Capacity);
    EXPECT_EQ(Geom.Records.data(), Storage);
    EXPECT_EQ(Geom.DebugEntry, -1);
}

TEST_F(TraversalLedgeSearchTest, LedgeAnglesAreTakenInGravitySpace)
{
    FQuillstoneLedgeTestResult Result;
    Result.WallNormal = FVector(-1, 0, 0);
    Result.SetAngles(FVector(0, 1, 0), -90.0f, FQuat());
    EXPECT_FLOAT_EQ(Result.ActorLedgeAngle, 90.0f);
    EXPECT_FLOAT_EQ(Result.InputLedgeAngle, -90.0f);
    // Facing straight away from the wall is +180, never -180.
    Result.SetAngles(FVector(-1, 0, 0), 180.0f, FQuat());
    EXPECT_FLOAT_EQ(Result.ActorLedgeAngle, 180.0f);
    EXPECT_FLOAT_EQ(Result.InputLedgeAngle, 180.0f);
    // Under a gravity frame turned a quarter about Z, world +Y is gravity-space +X.
    const FQuat Turned = FQuat::FromAxisAngle(Up, std::numbers::pi / 2);
    Result.WallNormal = FVector(0, -1, 0);
    Result.SetAngles(FVector(0, 1, 0), 30.0f, Turned);
    EXPECT_NEAR(Result.ActorLedgeAngle, 0.0f, 1e-4);
    EXPECT_NEAR(Result.InputLedgeAngle, 30.0f, 1e-4);
}

TEST_F(TraversalLedgeSearchTest, TheSlopeWalkStopsAtTheLastFloorBeforeADropWithinItsReach)
{
    // A platform ending at x = 300 over nothing.
    AddBox(FVector(0, 0, -50), FVector(300, 300, 50));
    FOstraGeomProcessor Geom = MakeProcessor();
    // Steps of 2 (h - r) = 120: floor at 0, 120 and 240, nothing at 360.
    const int32 Edge = Geom.FindLedgeSlope(Capsule, Base, Up, Forward, 1000.0f, 350.0f, 65.0f);
    ASSERT_GE(Edge, 0);
    EXPECT_THAT(Geom.GetRecord(Edge).Location, VectorNear(FVector(240, 0, 30), Near));
    EXPECT_EQ(Geom.Num(), Edge + 2);
    EXPECT_EQ(Geom.FindLedgeSlope(Capsule, Base, Up, Forward, 200.0f, 350.0f, 65.0f), -1) << "the edge lies beyond the reach";
    EXPECT_EQ(Geom.FindLedgeSlope(Capsule, FVector(1000, 0, 30), Up, Forward, 1000.0f, 350.0f, 65.0f), -1) << "no floor at the start";

    EXPECT_TRUE(Geom.IsFlatAround(FVector(0, 0, 0), Up));
    EXPECT_FALSE(Geom.IsFlatAround(FVector(299.5, 0, 0), Up)) << "one probe passes the platform's end";
}
