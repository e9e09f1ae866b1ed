// The floor-edge probes and landing searches of the geometry processor, and the anti-gravity component's corner,
// ground-corner and ledge tests built on them, on hand-built scenes. The capsule is the tests' (r 30, h 90), so
// L = 120 and a surface record's location lies 30 above the floor it hit.
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "SharedTestConstants.h"
#include "TraversalTestScene.h"

using namespace testing;

namespace
{
using SharedTestConstants::Up;
// The first switch asks a probe for drops, the second for rises: an 80 high rise counts as an edge
// with the second and not with the first alone.
const FOstraGeomFloorTestFlags Down{true, false};
const FOstraGeomFloorTestFlags Rise{false, true};
const FOstraGeomFloorTestFlags Both{true, true};

// The order is floor radius 50, probe radius, depth 70 and the switches. A probe's sphere stands
// off the point by floor radius plus probe radius, 50 + 15 = 65, so from a surface at x = -20 the
// +X probe comes down at x = 45. Many expected positions below rest on this.
FOstraGeomFloorTestParams Probe(FOstraGeomFloorTestFlags Flags, float ProbeRadius = 15.0f) { return {50.0f, ProbeRadius, 70.0f, Flags}; }
} // namespace

class AntiGravProbeTest : public FTraversalSceneTest
{
public:
    // A floor with its top at z = 0 for x < 0; beyond x = 0 it lies Drop lower (a rise for a negative Drop, no floor
    // for a drop of 1000 or more).
    void AddStep(double Drop)
    {
        AddBox(FVector(-500, 0, -10), FVector(500, 500, 10));
        if (Drop < 1000.0)
        {
            const double Top = -Drop;
            // The second box reaches down to z = -20 at least. A drop of -80 gives a top of 80 and
            // a bottom of -20, a solid block with no gap under its face; a drop of 200 gives a
            // slab from -220 to -200.
            const double Bottom = std::min(Top - 20.0, -20.0);
            AddBox(FVector(500, 0, (Top + Bottom) / 2), FVector(500, 500, (Top - Bottom) / 2));
        }
    }
    // The surface record on the upper floor at x = -20 and its location (z = 30).
    int32 Surface(FOstraGeomProcessor& Geom, double X = -20.0) const { return SweepSphere(Geom, FVector(X, 0, 100), FVector(X, 0, -100)); }

    // The class default object serves the tests that leave the component's settings alone. A test
    // that changes a setting needs a component of its own, or the change would stay in the shared
    // object.
    UQSCharacterAntiGravComponent* AntiGrav() const { return GetMutableDefault<UQSCharacterAntiGravComponent>(); }
};

// One +X probe per case, read back through its record. The 68.9 and 70 cases close in on the depth
// of 70, and the case without a floor shows that a miss is recorded as a height of -70 and not as
// an unbounded one.
TEST_F(AntiGravProbeTest, AProbeRecordsTheFloorHeightTheFlagBitsAndTheEdgeNormalThroughItsSource)
{
    struct FCase
    {
        const char* Name;
        double Drop;
        FOstraGeomFloorTestFlags Flags;
        bool bEdge;
        float FloorHeight;
        FVector EdgeNormal;
    };
    const FCase Cases[] = {
        {"68.9 below is no edge", 68.9, Down, false, -68.9f, FVector()},
        {"70 below is one", 70.0, Down, true, -70.0f, FVector(1, 0, 0)},
        {"no floor at all reads as the depth", 1000.0, Down, true, -70.0f, FVector(1, 0, 0)},
        {"a rise with the slope-up switch", -80.0, Rise, true, 80.0f, FVector(-1, 0, 0)},
        {"a rise without it", -80.0, Down, false, 80.0f, FVector()},
    };
    for (const FCase& Case : Cases)
    {
        ReloadMap();
        AddStep(Case.Drop);
        FOstraGeomProcessor Geom = MakeProcessor();
        // The surface sphere has a radius of 30, so from x = -20 it would reach x = 10 and catch
        // the raised block on its way down. At -40 it stays clear, and the probe still comes down
        // at -40 + 65 = 25, with its whole sphere over the block.
        const int32 Floor = Surface(Geom, Case.Drop < 0.0 ? -40.0 : -20.0);
        const FVector P = Geom.GetRecord(Floor).Location;
        // -5 is none of the results used here (an index from 0, -1 for an edge without a record,
        // -2 for no probe), so the check below also proves that the call wrote to it.
        int32 Record = -5;
        EXPECT_EQ(Geom.ProbeFloorEdge(Capsule, P, Up, Floor, Probe(Case.Flags), FVector(1, 0, 0), Record), Case.bEdge) << Case.Name;
        ASSERT_GE(Record, 0) << Case.Name;
        const FOstraGeomTraceRecord& Probed = Geom.GetTraceRecord(Record);
        EXPECT_NEAR(Probed.FloorHeight, Case.FloorHeight, 0.05f) << Case.Name;
        if (!Case.bEdge)
        {
            EXPECT_EQ(Probed.Flags.GetBits(), 0) << Case.Name << ": no edge, no flags";
            continue;
        }
        // Bits 1 and 4 make the 5, with bit 2, the tilted one, clear. A probe that hit nothing has
        // no floor to judge, so its record carries no bits even though it is an edge.
        EXPECT_EQ(Probed.Flags.GetBits(), Probed.Hit.bBlockingHit ? 5 : 0) << Case.Name << ": a flat, walkable floor parallel to the surface";
        EXPECT_THAT(Probed.SurfaceNormal, VectorNear(Case.EdgeNormal, 1e-6)) << Case.Name;
        // The face comes from a follow-up sweep that is recorded after the probe which needed it,
        // hence the higher index.
        ASSERT_GT(Probed.NormalSourceIndex, Record) << Case.Name << ": the face came from a later capsule sweep";
        const FOstraGeomTraceRecord& Face = Geom.GetTraceRecord(Probed.NormalSourceIndex);
        EXPECT_EQ(Face.Shape.Shape, FCollisionShape::EShape::Capsule) << Case.Name;
        EXPECT_TRUE(Face.Flags.Has(EOstraGeomRecordFlag::OwnSurfaceNormal)) << Case.Name;
        EXPECT_THAT(Geom.GetEdgeNormal(Record), VectorNear(Case.EdgeNormal, 1e-6)) << Case.Name;
    }
}

TEST_F(AntiGravProbeTest, AProbeOnTheCornerOfABlockKeepsItsOwnEdgeNormal)
{
    AddBox(FVector(-500, 0, -10), FVector(500, 500, 10));
    // A block 80 high whose face at x = 55 lies under the +X probe's sphere (centre x = 45, radius 15): the sphere
    // meets the block's top edge, not its top.
    AddBox(FVector(305, 0, 40), FVector(250, 500, 40));
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Floor = Surface(Geom);
    int32 Record = -5;
    ASSERT_TRUE(Geom.ProbeFloorEdge(Capsule, Geom.GetRecord(Floor).Location, Up, Floor, Probe(Rise), FVector(1, 0, 0), Record));
    const FOstraGeomTraceRecord& Probed = Geom.GetTraceRecord(Record);
    EXPECT_EQ(Probed.Flags.GetBits(), 2 | 4) << "not flat around the edge, tilted, walkable";
    EXPECT_EQ(Probed.NormalSourceIndex, -1);
    // The sphere's centre is 10 short of the face and touches the edge at a distance of 15, so it
    // sits sqrt(225 - 100) = 11.2 above the edge and its hit normal is about (-0.67, 0, 0.75).
    // Dropping the part along Up and normalising leaves (-1, 0, 0).
    EXPECT_THAT(Probed.SurfaceNormal, VectorNear(FVector(-1, 0, 0), 1e-4)) << "its hit normal across the surface's plane";
    EXPECT_THAT(Geom.GetEdgeNormal(Record), VectorNear(FVector(-1, 0, 0), 1e-4));
}

TEST_F(AntiGravProbeTest, WithNeitherSwitchNothingIsProbed)
{
    AddStep(200.0);
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Floor = Surface(Geom);
    const int32 Before = Geom.Num();
    int32 Record = 0;
    EXPECT_FALSE(Geom.ProbeFloorEdge(Capsule, Geom.GetRecord(Floor).Location, Up, Floor, Probe({}), FVector(1, 0, 0), Record));
    EXPECT_EQ(Record, -2);
    // The leftover entry shows that the ring empties the list even when it has nothing to probe.
    std::vector<int32> Edges{7};
    FVector Away;
    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, Geom.GetRecord(Floor).Location, Up, Floor, Probe({}), FVector(0, 1, 0), Edges, &Away), 0);
    EXPECT_THAT(Edges, IsEmpty());
    EXPECT_EQ(Away, FVector(0, 1, 0)) << "the away direction starts as the reference";
    EXPECT_EQ(Geom.Num(), Before);
}

// Besides the straight probe at x = 45, the diagonal ones come down at -20 + 65 x 0.71 = 26, and
// their spheres reach back only to 11, still past the edge at 0. The sideways probes stay at x =
// -20 and find the upper floor.
TEST_F(AntiGravProbeTest, TheRingNamesEachEdgeAndPointsBackFromThem)
{
    AddStep(200.0);
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Floor = Surface(Geom);
    std::vector<int32> Edges;
    FVector Away;
    // Along +X and both diagonals towards it the probes land beyond the drop.
    ASSERT_EQ(Geom.ProbeFloorEdges(Capsule, Geom.GetRecord(Floor).Location, Up, Floor, Probe(Down), FVector(1, 0, 0), Edges, &Away), 3);
    ASSERT_THAT(Edges, SizeIs(3));
    for (const int32 Edge : Edges)
    {
        ASSERT_GE(Edge, 0);
        EXPECT_THAT(Geom.GetEdgeNormal(Edge), VectorNear(FVector(1, 0, 0), 1e-6));
    }
    EXPECT_THAT(Away, VectorNear(FVector(-1, 0, 0), 1e-6));
}

// The floor is level on both sides, so no height can make an edge. The single one has to come from
// the probe that starts in the small block: it has no usable hit, counts as an edge and enters the
// list as -1.
TEST_F(AntiGravProbeTest, AProbeStartingInsideGeometryIsAnEdgeWithoutRecord)
{
    AddStep(0.0);
    // A small block around the start of the +X probe only, clear of the room above the point.
    AddBox(FVector(45, 0, 196), FVector(10, 5, 10));
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Floor = Surface(Geom);
    std::vector<int32> Edges;
    FVector Away;
    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, Geom.GetRecord(Floor).Location, Up, Floor, Probe(Down), FVector(1, 0, 0), Edges, &Away), 1);
    EXPECT_THAT(Edges, ElementsAre(-1));
    // Without a record there is no edge normal to use, and the result is the reverse of the
    // probe's own direction.
    EXPECT_EQ(Away, FVector(-1, 0, 0));
}

TEST_F(AntiGravProbeTest, TheLandingSearchesRefuseAProbeOrCapsuleWithoutRadiusAtOnce)
{
    AddStep(200.0);
    struct FCase
    {
        const char* Name;
        float ProbeRadius;
        float CapsuleRadius;
    };
    // With a range of 1e9 a search that moved on by such a radius would hardly ever come to its
    // end, so the refusal has to come before the walk.
    const FCase Cases[] = {{"probe radius 0", 0.0f, 30.0f}, {"negative probe radius", -1.0f, 30.0f}, {"capsule radius 0", 15.0f, 0.0f}};
    for (const FCase& Case : Cases)
    {
        FOstraGeomProcessor Geom = MakeProcessor();
        const int32 Floor = Surface(Geom);
        const FCollisionShape Shape = FCollisionShape::MakeCapsule(Case.CapsuleRadius, 90.0f);
        const FVector P = Geom.GetRecord(Floor).Location;
        const int32 Before = Geom.Num();
        EXPECT_EQ(Geom.FindLandingPastEdges(Shape, P, Up, -1, Probe(Down, Case.ProbeRadius), 1e9f, FVector(-1, 0, 0)), -1) << Case.Name;
        EXPECT_EQ(Geom.FindLandingOverLedge(Shape, P, Up, Floor, Probe(Down, Case.ProbeRadius), 1e9f, FVector(1, 0, 0)), -1) << Case.Name;
        EXPECT_EQ(Geom.Num(), Before) << Case.Name;
    }
}

TEST_F(AntiGravProbeTest, PastTheEdgesTheSearchLandsWhereNoProbeFindsOne)
{
    AddStep(200.0);
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Floor = Surface(Geom);
    const FVector P = Geom.GetRecord(Floor).Location;
    int32 Edge = -1;
    ASSERT_TRUE(Geom.ProbeFloorEdge(Capsule, P, Up, Floor, Probe(Down), FVector(1, 0, 0), Edge));
    // From x = -20 the search goes back along -X by the floor radius of 50 and one unit more, to
    // -71. From there the +X probe comes down at -71 + 65 = -6, back on the upper floor.
    const int32 Landing = Geom.FindLandingPastEdges(Capsule, P, Up, Edge, Probe(Down), 300.0f, FVector(-1, 0, 0));
    ASSERT_GE(Landing, 0);
    // One floor radius back from the edge, and one more for the edge normal's length.
    EXPECT_THAT(Geom.GetRecord(Landing).Location, VectorNear(FVector(-71, 0, 30), 0.05));
    // The landing needs a move of 51, which a range of 300 allows and one of 40 does not.
    EXPECT_EQ(Geom.FindLandingPastEdges(Capsule, P, Up, Edge, Probe(Down), 40.0f, FVector(-1, 0, 0)), -1) << "beyond the range";
}

TEST_F(AntiGravProbeTest, OverALedgeTheSearchStopsOnTheFirstFlatWalkableLanding)
{
    struct FCase
    {
        const char* Name;
        double Drop;
        FOstraGeomFloorTestFlags Flags;
        FVector Landing;
    };
    // Down a 100 step (the probe finds no floor: the walk starts at the step's face) and up onto a 100 high block
    // (from the probe's impact point), each one radius on.
    const FCase Cases[] = {{"down a step", 100.0, Down, FVector(31, 0, -70)}, {"up onto a block", -100.0, Rise, FVector(56, 0, 130)}};
    for (const FCase& Case : Cases)
    {
        ReloadMap();
        AddStep(Case.Drop);
        FOstraGeomProcessor Geom = MakeProcessor();
        const int32 Floor = Surface(Geom, Case.Drop < 0.0 ? -40.0 : -20.0);
        const FVector P = Geom.GetRecord(Floor).Location;
        int32 Edge = -1;
        ASSERT_TRUE(Geom.ProbeFloorEdge(Capsule, P, Up, Floor, Probe(Case.Flags), FVector(1, 0, 0), Edge)) << Case.Name;
        const int32 Landing = Geom.FindLandingOverLedge(Capsule, P, Up, Edge, Probe(Case.Flags), 300.0f, FVector(1, 0, 0));
        ASSERT_GE(Landing, 0) << Case.Name;
        // Down the step the face at x = 0 plus the capsule radius 30 plus 1 gives 31, and the
        // height is -100 + 30 = -70. Up the block the probe's impact at -40 + 65 = 25 plus the
        // same 31 gives 56, and the height is 100 + 30 = 130.
        EXPECT_THAT(Geom.GetRecord(Landing).Location, VectorNear(Case.Landing, 0.05)) << Case.Name;
        EXPECT_EQ(Geom.GetTraceRecord(Landing).Flags.GetBits(), 5) << Case.Name << ": aligned and walkable";
    }
}

// A wall whose face is the plane x = 0 (facing -X) for y < 0, its side face at y = 0 facing +Y, its top at z = 300
// with a deep roof, standing on the ground.
class AntiGravCornerTest : public AntiGravProbeTest
{
protected:
    void SetUp() override
    {
        AntiGravProbeTest::SetUp();
        AddBox(FVector(0, 0, -10), FVector(2000, 2000, 10));
        AddBox(FVector(300, -400, 150), FVector(300, 400, 150));
    }
    const FVector Wall{-1, 0, 0};
};

// Each point stands one capsule radius, 30, in front of the face. At y = -40 the wall's end is 40
// away and at z = 250 its top is 50 away, both within the outside distance of 100; from y = -300
// the end is 300 away and the test fails. In both successes the new facing is the reverse of the
// wall's normal, so the character goes on round the corner.
TEST_F(AntiGravCornerTest, OutsideCornersLeadRoundTheSideOrOverTheTop)
{
    struct FCase
    {
        const char* Name;
        FVector Point;
        FVector Direction;
        float OutsideDistance;
        EQuillstoneAntiGravTransitionType Type;
        FVector TargetNormal;
        FVector TargetFacing;
        EQuillstoneAntiGravSurfaceType To;
    };
    const FCase Cases[] = {
        {"round the side", FVector(-30, -40, 150), FVector(0, 1, 0), 100.0f, EQuillstoneAntiGravTransitionType::OutsideCorner, FVector(0, 1, 0),
         FVector(1, 0, 0), EQuillstoneAntiGravSurfaceType::Wall},
        {"over the top", FVector(-30, -400, 250), Up, 100.0f, EQuillstoneAntiGravTransitionType::OutsideRoof, Up, FVector(1, 0, 0),
         EQuillstoneAntiGravSurfaceType::Ground},
        {"no outside reach", FVector(-30, -40, 150), FVector(0, 1, 0), 0.0f, EQuillstoneAntiGravTransitionType::Failure, FVector(), FVector(),
         EQuillstoneAntiGravSurfaceType::Wall},
        {"too far from the end", FVector(-30, -300, 150), FVector(0, 1, 0), 100.0f, EQuillstoneAntiGravTransitionType::Failure, FVector(), FVector(),
         EQuillstoneAntiGravSurfaceType::Wall},
    };
    for (const FCase& Case : Cases)
    {
        FOstraGeomProcessor Geom = MakeProcessor();
        FAntiGravTransitionCandidate Transition;
        EXPECT_EQ(AntiGrav()->TestCorner(Geom, Capsule, Case.Point, Wall, Case.Direction, {Case.OutsideDistance, 150.0f, Both}, Transition), Case.Type)
            << Case.Name;
        if (Case.Type == EQuillstoneAntiGravTransitionType::Failure)
        {
            continue;
        }
        EXPECT_EQ(Transition.Type, Case.Type) << Case.Name;
        EXPECT_THAT(Transition.TargetNormal, VectorNear(Case.TargetNormal, 1e-6)) << Case.Name;
        EXPECT_THAT(Transition.TargetFacing, VectorNear(Case.TargetFacing, 1e-6)) << Case.Name;
        EXPECT_EQ(Transition.FromSurface, EQuillstoneAntiGravSurfaceType::Wall) << Case.Name;
        EXPECT_EQ(Transition.ToSurface, Case.To) << Case.Name;
        ASSERT_GE(Transition.TargetRecordIndex, 0) << Case.Name;
        EXPECT_EQ(Transition.TargetHit.Location, Geom.GetRecord(Transition.TargetRecordIndex).Location) << Case.Name;
        // The landing lies on the new face, beyond the corner.
        EXPECT_NEAR((Transition.TargetPoint - Transition.TargetHit.ImpactPoint).Dot(Case.TargetNormal), Capsule.Radius, 0.5) << Case.Name;
        EXPECT_GT(Transition.TargetPoint.X, 0.0) << Case.Name;
    }
}

TEST_F(AntiGravCornerTest, TheGroundCornerNeedsGroundWithinItsDistanceBelow)
{
    struct FCase
    {
        const char* Name;
        double Z;
        bool bFound;
    };
    // Both points are 30 in front of the wall, and only the height differs. With a distance of 250
    // the ground 150 below is found and the ground 370 below is not. The call passes empty
    // switches, which keeps floor-edge probing out of the result.
    const FCase Cases[] = {{"ground 150 below", 150.0, true}, {"ground 370 below", 370.0, false}};
    for (const FCase& Case : Cases)
    {
        FOstraGeomProcessor Geom = MakeProcessor();
        FAntiGravTransitionCandidate Transition;
        EXPECT_EQ(AntiGrav()->TestGroundCorner(Geom, Capsule, FVector(-30, -200, Case.Z), Wall, 250.0f, {}, Transition), Case.bFound) << Case.Name;
        if (!Case.bFound)
        {
            continue;
        }
        EXPECT_EQ(Transition.Type, EQuillstoneAntiGravTransitionType::InsideGround);
        EXPECT_EQ(Transition.ToSurface, EQuillstoneAntiGravSurfaceType::Ground);
        EXPECT_EQ(Transition.TargetNormal, Up);
        EXPECT_THAT(Transition.TargetFacing, VectorNear(FVector(-1, 0, 0), 1e-6)) << "away from the wall";
        EXPECT_NEAR(Geom.GetRecord(Transition.TargetRecordIndex).Location.Z, Capsule.Radius, 0.05);
    }
}

TEST_F(AntiGravProbeTest, ACornerLandingNearEdgesMovesPastThemOrFails)
{
    // A beam 40 wide (top z = 300) from x = 0 to 100 leads onto a wide platform: a landing on the beam has edges on
    // both sides and no standing room, and the search walks along the facing onto the platform.
    AddBox(FVector(50, 0, 290), FVector(50, 20, 10));
    AddBox(FVector(400, 0, 290), FVector(300, 500, 10));
    FOstraGeomProcessor Geom = MakeProcessor();
    // The sphere's lowest point meets the beam at (20, 0, 300) although the sphere is wider than
    // the beam, so the hit itself is good. What rules the landing out are the probes 65 to either
    // side, far beyond the beam's half width of 20.
    const int32 Beam = SweepSphere(Geom, FVector(20, 0, 500), FVector(20, 0, 200));
    ASSERT_TRUE(Geom.GetRecord(Beam).IsGoodHit());
    const FVector Point = Geom.GetRecord(Beam).Location;
    FAntiGravTransitionCandidate Transition;
    EXPECT_EQ(AntiGrav()->ValidateTransitionLanding(Geom, Capsule, Beam, 300.0f, Down, Point, Up, FVector(1, 0, 0), Transition),
              EQuillstoneAntiGravTransitionType::ClosestValid);
    EXPECT_GT(Transition.TargetPoint.X, Point.X);
    EXPECT_EQ(Transition.TargetHit.Location, Transition.TargetPoint);
    std::vector<int32> Edges;
    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, Transition.TargetPoint, Up, Transition.TargetRecordIndex, Probe(Down), FVector(1, 0, 0), Edges), 0)
        << "the landing is clear";

    EXPECT_EQ(AntiGrav()->ValidateTransitionLanding(Geom, Capsule, Beam, 300.0f, Down, Point, Up, FVector(-1, 0, 0), Transition),
              EQuillstoneAntiGravTransitionType::Failure)
        << "facing off the beam's end there is nothing to land on";
    // NoTransition is not a failure here: with no switches there are no edges to avoid, so the
    // landing handed in is kept, even with the facing for which the search above failed.
    EXPECT_EQ(AntiGrav()->ValidateTransitionLanding(Geom, Capsule, Beam, 300.0f, {}, Point, Up, FVector(-1, 0, 0), Transition),
              EQuillstoneAntiGravTransitionType::NoTransition)
        << "no switch: every landing stays";
    EXPECT_EQ(Transition.TargetRecordIndex, Beam);
}

TEST_F(AntiGravProbeTest, ALedgeTransitionClimbsOntoTheBlockWithinTheLedgeDistance)
{
    AddStep(-100.0);
    UQSCharacterAntiGravComponent* Component = Cast<UQSCharacterAntiGravComponent>(
        World()->SpawnActor<AActor>()->AddComponentByClass(UQSCharacterAntiGravComponent::StaticClass()));
    struct FCase
    {
        const char* Name;
        float LedgeDistance;
        EQuillstoneAntiGravTransitionType Type;
    };
    // A ledge distance of 0 lifts the limit, unlike the corner test's outside distance, where 0
    // means no reach. The surface lies at x = -40 and the block's face at 0, so 90 lets the 40
    // through and 30 does not.
    const FCase Cases[] = {{"within 90", 90.0f, EQuillstoneAntiGravTransitionType::ClosestValid},
                           {"no limit", 0.0f, EQuillstoneAntiGravTransitionType::ClosestValid},
                           {"the face lies 40 away, beyond 30", 30.0f, EQuillstoneAntiGravTransitionType::Failure}};
    for (const FCase& Case : Cases)
    {
        Component->LedgeTransitionDistance = Case.LedgeDistance;
        FOstraGeomProcessor Geom = MakeProcessor();
        const int32 Floor = Surface(Geom, -40.0);
        FAntiGravTransitionCandidate Transition;
        EXPECT_EQ(Component->TestLedgeTransition(Geom, Capsule, Geom.GetRecord(Floor).Location, Up, Floor, 300.0f, Rise, FVector(1, 0, 0), Transition),
                  Case.Type)
            << Case.Name;
        if (Case.Type == EQuillstoneAntiGravTransitionType::ClosestValid)
        {
            EXPECT_THAT(Transition.TargetPoint, VectorNear(FVector(56, 0, 130), 0.05)) << Case.Name;
            EXPECT_EQ(Transition.TargetNormal, Up);
            EXPECT_EQ(Transition.TargetFacing, FVector(1, 0, 0));
            EXPECT_EQ(Transition.FromSurface, EQuillstoneAntiGravSurfaceType::Ground);
        }
    }
}
