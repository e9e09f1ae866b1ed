// Sweep tests, collision tests and the hand-IK and look-at targets placed in the ledge frame of a ledge result. The
// scene is one block from x = 100 to 300, 200 high; its ledge edge is (100, 0, 200) and its wall faces -X.
#include "Animation/QuillstoneIKTarget.h"
#include "Characters/Components/QSPlayerTraversalComponent.h"
#include "Framework/Character.h"
#include "Traversal/QuillstoneTraversalSweepTest.h"
#include "TraversalTestScene.h"

using namespace testing;
using ELogic = EQuillstoneTraversalCollisionTestLogicOperator;

namespace
{
// Fills in by hand what a ledge search would have found, so the target tests depend on no search.
// The wall normal is -X, and only the test direction can be varied by the caller.
FQuillstoneLedgeTestResult BlockLedge(const FVector& TestDirection = FVector(1, 0, 0))
{
    FQuillstoneLedgeTestResult Result;
    Result.LedgeDistance = 70.0f;
    Result.LedgeHeight = 200.0f;
    Result.LedgeEdge = FVector(100, 0, 200);
    Result.WallNormal = FVector(-1, 0, 0);
    Result.TestDirection = TestDirection;
    Result.UpDirection = FVector(0, 0, 1);
    return Result;
}

// In the frame of the wall normal, X points away from the wall and -X over the top.
FQuillstoneTraversalSweepTest_Sphere Sweep(const FVector& From, const FVector& To, bool bExpectHit, bool bAllowStartInside = false)
{
    FQuillstoneTraversalSweepTest_Sphere Test;
    // With a radius of 5, a sweep down onto the top at z = 200 is stopped with its centre near z =
    // 205.
    Test.SphereRadius = 5.0f;
    Test.Start.LedgeRelativeLocation = From;
    Test.End.LedgeRelativeLocation = To;
    Test.bExpectedBlockingHit = bExpectHit;
    Test.bAllowedStartPenetration = bAllowStartInside;
    return Test;
}
// Down onto the top 50 beyond the edge; down in front of the wall; down from inside the block.
const FVector OverTop(-50, 0, 50), UnderTop(-50, 0, -50), InFront(50, 0, 50), BelowFront(50, 0, -50), Inside(-50, 0, -20), Deeper(-50, 0, -60);
} // namespace

class TraversalLedgeTargetTest : public FTraversalSceneTest
{
protected:
    void SetUp() override
    {
        // The base has to set up first, because the box goes into the scene it prepares. AddBox
        // takes a centre and half extents: 200 ± 100 gives x from 100 to 300, and 100 ± 100 gives
        // z from 0 to 200.
        FTraversalSceneTest::SetUp();
        AddBox(FVector(200, 0, 100), FVector(100, 200, 100));
    }
};

TEST_F(TraversalLedgeTargetTest, ASweepTestPassesOnTheExpectedHitAndAStartInsideOnlyWhenAllowed)
{
    struct FCase
    {
        const char* Name;
        FQuillstoneTraversalSweepTest_Sphere Test;
        bool bPasses;
    };
    // With the edge at (100, 0, 200), OverTop becomes (150, 0, 250) in the world and UnderTop
    // (150, 0, 150), so that sweep crosses the top. InFront and BelowFront lie at x = 50, where
    // the sphere passes 45 clear of the wall. Inside is (150, 0, 180), already 20 under the top.
    const FCase Cases[] = {
        {"onto the top, a hit expected", Sweep(OverTop, UnderTop, true), true},
        {"onto the top, no hit expected", Sweep(OverTop, UnderTop, false), false},
        {"in front of the wall, no hit expected", Sweep(InFront, BelowFront, false), true},
        {"in front of the wall, no hit expected, start inside allowed", Sweep(InFront, BelowFront, false, true), true},
        {"from inside, a hit expected", Sweep(Inside, Deeper, true), false},
        {"from inside, a hit expected, start inside allowed", Sweep(Inside, Deeper, true, true), true},
    };
    const FQuillstoneLedgeTestResult Ledge = BlockLedge();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new processor for each case keeps the record count at one and makes record 0 the
        // case's own.
        FOstraGeomProcessor Geom = MakeProcessor();
        EXPECT_EQ(Case.Test.Evaluate(Geom, Ledge), Case.bPasses);
        // The sweep is recorded whether the test passes or fails, so the failing cases are held to
        // one record as well.
        ASSERT_EQ(Geom.Num(), 1);
        const FHitResult& Hit = Geom.GetTraceRecord(0).Hit;
        EXPECT_THAT(Hit.TraceStart, VectorNear(QuillstoneLedgeFrame::ToWorld(Ledge, Case.Test.Start), 1e-9));
        EXPECT_EQ(Geom.GetTraceRecord(0).Shape.Shape, FCollisionShape::EShape::Sphere);
    }
    // The base test is a line.
    FQuillstoneTraversalSweepTest Line;
    // The same two points as the first case, but the base type has no radius, so the record must
    // carry the line shape.
    Line.Start.LedgeRelativeLocation = OverTop;
    Line.End.LedgeRelativeLocation = UnderTop;
    Line.bExpectedBlockingHit = true;
    FOstraGeomProcessor Geom = MakeProcessor();
    EXPECT_TRUE(Line.Evaluate(Geom, Ledge));
    EXPECT_EQ(Geom.GetTraceRecord(0).Shape.Shape, FCollisionShape::EShape::Line);
}

TEST_F(TraversalLedgeTargetTest, CollisionTestsCombineTheirSweepsInOrderAndStopEarly)
{
    // Pass and Fail make the same sweep, which hits the top. They differ only in whether that hit
    // is expected, so a failing test still costs one sweep and shows up in the count.
    const FInstancedStruct Pass = FInstancedStruct::Make(Sweep(OverTop, UnderTop, true));
    const FInstancedStruct Fail = FInstancedStruct::Make(Sweep(OverTop, UnderTop, false));
    const FInstancedStruct Empty;
    struct FCase
    {
        ELogic Logic;
        std::vector<FInstancedStruct> Tests;
        bool bPasses;
        // Sweeps made before the answer.
        int32 Sweeps;
    };
    // An empty list passes under every operator without a sweep. Any stops at its first pass
    // (Fail, Pass, Fail makes 2 sweeps), All at its first failure (Fail, Pass makes 1) and None at
    // its first pass. An empty struct is skipped: it neither sweeps nor decides, so Pass, Empty,
    // Pass makes 2.
    const FCase Cases[] = {
        {ELogic::Any, {}, true, 0},
        {ELogic::All, {}, true, 0},
        {ELogic::None, {}, true, 0},
        {ELogic::Any, {Fail, Pass, Fail}, true, 2},
        {ELogic::Any, {Fail, Empty, Fail}, false, 2},
        {ELogic::All, {Pass, Empty, Pass}, true, 2},
        {ELogic::All, {Fail, Pass}, false, 1},
        {ELogic::None, {Fail, Fail}, true, 2},
        {ELogic::None, {Pass, Fail}, false, 1},
    };
    const FQuillstoneLedgeTestResult Ledge = BlockLedge();
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "logic " << int32(Case.Logic) << ", " << Case.Tests.size() << " tests");
        FQuillstoneTraversalExtraData_CollisionTest Test;
        Test.Logic = Case.Logic;
        Test.SweepTests = Case.Tests;
        FOstraGeomProcessor Geom = MakeProcessor();
        EXPECT_EQ(Test.Evaluate(Geom, Ledge), Case.bPasses);
        EXPECT_EQ(Geom.Num(), Case.Sweeps);
    }
}

TEST_F(TraversalLedgeTargetTest, TheTestDirectionAsForwardAxisMovesALocationWithTheApproach)
{
    FQuillstoneTraversalSweepTestLocation Location;
    Location.LedgeRelativeLocation = FVector(10, 0, 5);
    const FQuillstoneLedgeTestResult Straight = BlockLedge();
    // The direction has unit length (0.36 + 0.64 = 1), so 10 along it moves the point by (6, 8, 0)
    // from the edge.
    const FQuillstoneLedgeTestResult Slanted = BlockLedge(FVector(0.6, 0.8, 0));
    // X runs along the wall normal here: 100 - 10 = 90, and 5 up from the edge gives 205.
    EXPECT_THAT(QuillstoneLedgeFrame::ToWorld(Straight, Location), VectorNear(FVector(90, 0, 205), 1e-9));
    EXPECT_THAT(QuillstoneLedgeFrame::ToWorld(Slanted, Location), VectorNear(FVector(90, 0, 205), 1e-9)) << "only the wall's facing counts";
    Location.bUseTestDirectionAsForwardAxis = true;
    EXPECT_THAT(QuillstoneLedgeFrame::ToWorld(Straight, Location), VectorNear(FVector(110, 0, 205), 1e-9));
    EXPECT_THAT(QuillstoneLedgeFrame::ToWorld(Slanted, Location), VectorNear(FVector(106, 8, 205), 1e-9));
}

TEST_F(TraversalLedgeTargetTest, TheLedgeTargetsFollowTheCurrentLedgeResultAndFallBackToTheAvatar)
{
    // A yaw of 90 turns the avatar to face +Y, which is why the fallback look-at point is 1000
    // along Y at the avatar's own height.
    ACharacter* Avatar = World()->SpawnActor<ACharacter>(nullptr, FTransform(FRotator(0, 90, 0), FVector(0, 0, 90)));
    FQuillstoneIKTarget_Ledge Hand;
    Hand.RelativeTransform = FTransform(FVector(0, 20, 10));
    FQuillstoneLedgeLookAtTarget Look;
    Look.LedgeRelativeTransform = FTransform(FVector(-30, 0, 0));

    // No traversal component: the avatar's root, and 10 m along its facing.
    EXPECT_TRUE(Hand.GetTargetTransform(Avatar).Equals(Avatar->GetRootComponent()->GetComponentTransform(), 1e-9));
    Look.UpdateLocation(Avatar);
    EXPECT_THAT(Look.Location, VectorNear(FVector(0, 1000, 90), 1e-6));

    auto* Traversal = Cast<UQSPlayerTraversalComponent>(Avatar->AddComponentByClass(UQSPlayerTraversalComponent::StaticClass()));
    FQuillstoneLedgeTestResult Current;
    // A traversal component that has found no ledge yet counts like having none, so the look-at
    // target keeps its fallback.
    EXPECT_FALSE(Traversal->GetCurrentLedgeResult(Current));
    Look.UpdateLocation(Avatar);
    EXPECT_THAT(Look.Location, VectorNear(FVector(0, 1000, 90), 1e-6));

    // A valid climbing result is current; the hand sits 20 along the frame's Y (world -Y) and 10 up from the edge.
    *Traversal->GetKindResult(EOstraGeomProcessorType::Climbing) = BlockLedge();
    ASSERT_TRUE(Traversal->GetCurrentLedgeResult(Current));
    EXPECT_THAT(Hand.GetTargetTransform(Avatar).GetLocation(), VectorNear(FVector(100, -20, 210), 1e-9));
    Look.UpdateLocation(Avatar);
    // -30 along the wall normal leads over the top, from x = 100 to 130.
    EXPECT_THAT(Look.Location, VectorNear(FVector(130, 0, 200), 1e-9));

    // Reset, it is no longer current: the valid vaulting result is taken.
    Traversal->GetKindResult(EOstraGeomProcessorType::Climbing)->Reset();
    FQuillstoneLedgeTestResult Vault = BlockLedge();
    // An edge 100 lower than the climbing one tells the two results apart: the hand must now come
    // out at z = 110 instead of 210.
    Vault.LedgeEdge = FVector(100, 0, 100);
    *Traversal->GetKindResult(EOstraGeomProcessorType::Vaulting) = Vault;
    ASSERT_TRUE(Traversal->GetCurrentLedgeResult(Current));
    EXPECT_EQ(Current.LedgeEdge, FVector(100, 0, 100));
    EXPECT_THAT(Hand.GetTargetTransform(Avatar).GetLocation(), VectorNear(FVector(100, -20, 110), 1e-9));
}
