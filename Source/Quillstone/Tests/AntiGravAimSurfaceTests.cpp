// The anti-gravity component's tests of shadowstep targets, and the ground snapping they end in, on the bundled
// traversal test scene.
#include "Core/ConsoleManager.h"
#include "TraversalMapTest.h"

using namespace testing;

// Checks what the anti-gravity component makes of an aimed shadowstep, on the shared traversal map
// with a player at the origin and a reach of 500 forwards, up and down. One test changes a floor
// that a sweep found and aims at it again. The others call TestAimTransition directly: a sphere
// sweep fills a fresh geometry processor, the record's location becomes the point, and hand-made
// normals and flags go in with it, so that a single input differs between calls.
class AntiGravAimSurfaceTest : public FTraversalMapTest
{
protected:
    void SetUp() override
    {
        FTraversalMapTest::SetUp();
        SpawnPlayer(FVector(0, 0, 90.02));
        Shadowstep->Horizontal = 500.0f;
        Shadowstep->Up = Shadowstep->Down = 500.0f;
    }
    FOstraGeomProcessor Processor() const
    {
        FOstraGeomProcessor Geom;
        Geom.Reset(World(), 0.71f);
        return Geom;
    }
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(30.0f, 90.0f);
};

TEST_F(AntiGravAimSurfaceTest, GroundSnappingNeedsAFloorTheCharacterMayStepOnto)
{
    FOstraGeomProcessor Geom = Processor();
    Geom.Trace(FVector(0, 500, 100), FVector(0, 500, -100), FCollisionShape::MakeSphere(30.0f));
    // The processor is fresh, so record 0 is the first hit of the downward sweep. The assertion
    // below ends the test before a missing component could be dereferenced.
    UPrimitiveComponent* Floor = Geom.GetRecordComponent(0).Get();
    ASSERT_NE(Floor, nullptr);
    Floor->CanCharacterStepUpOn = ECanBeCharacterBase::ECB_No;
    Aim(FVector(0, -300, 120), FVector(0, 500, 120));
    EXPECT_EQ(Shadowstep->GetCurrentTarget().TargetState, EQuillstoneShadowstepTargetState::OutOfReach) << "walkable, but not standable";
}

TEST_F(AntiGravAimSurfaceTest, ACeilingOrAnyWallNotHorizontalNeverLeadsOverARoofEdge)
{
    FOstraGeomProcessor Geom = Processor();
    // The count before the sweep is the index its first record will get, so this stays right even
    // if the processor already holds records.
    const int32 Face = Geom.Num();
    Geom.Trace(FVector(600, 0, 350), FVector(900, 0, 350), FCollisionShape::MakeSphere(30.0f));
    FAntiGravTransitionCandidate Transition;
    const FAntiGravAimTransitionParams Params{100.0f, 250.0f, {true, true}, {true, true}, {}};
    const FVector Point = Geom.GetRecord(Face).Location;
    EXPECT_EQ(AntiGrav->TestAimTransition(Geom, Capsule, Face, Params, Point, FVector(-1, 0, 0), Transition), EQuillstoneAntiGravTransitionType::OutsideRoof)
        << "near the building's top";
    // Same point, flags and record as above; only the normal changes. The second normal leans
    // downwards and has unit length, since 0.9² + 0.43588989² = 0.81 + 0.19 = 1.
    for (const FVector& Normal : {FVector(0, 0, -1), FVector(-0.9, 0, -0.43588989)})
    {
        EXPECT_NE(AntiGrav->TestAimTransition(Geom, Capsule, Face, Params, Point, Normal, Transition), EQuillstoneAntiGravTransitionType::OutsideRoof);
    }
}

TEST_F(AntiGravAimSurfaceTest, WithTheAimFlagsClearedTheEdgeProbeReportsNothingAndOnlyTheRoofAndGroundTestsJudge)
{
    // High on the cliff's face, 2 m from its side: the edge probes would find the side.
    FOstraGeomProcessor Geom = Processor();
    Geom.Trace(FVector(2000, 370, 1500), FVector(2400, 370, 1500), FCollisionShape::MakeSphere(30.0f));
    const FVector Point = Geom.GetRecord(0).Location;
    FAntiGravTransitionCandidate Transition;
    EXPECT_EQ(AntiGrav->TestAimTransition(Geom, Capsule, 0, {100.0f, 250.0f, {true, true}, {true, true}, {}}, Point, FVector(-1, 0, 0), Transition),
              EQuillstoneAntiGravTransitionType::Failure);
    // Only the third member differs from the call above, so the change from Failure to
    // NoTransition comes from those flags alone.
    EXPECT_EQ(AntiGrav->TestAimTransition(Geom, Capsule, 0, {100.0f, 250.0f, {}, {true, true}, {}}, Point, FVector(-1, 0, 0), Transition),
              EQuillstoneAntiGravTransitionType::NoTransition);
}
