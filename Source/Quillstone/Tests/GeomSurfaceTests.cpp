// The surface and floor tests of the geometry processor and the anti-gravity component's surface, landing and
// edge tests, on hand-built scenes.
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Core/ConsoleManager.h"
#include "SharedTestConstants.h"
#include "Traversal/QuillstoneTraversalMetaData.h"
#include "TraversalTestScene.h"

#include <functional>

using namespace testing;

namespace
{
using SharedTestConstants::Up;

// A wall whose face is the plane x = 0, facing -X, from z = 0 to z = 400.
constexpr double WallHalf = 200.0;
} // namespace

// The builders add boxes to the fixture's current world, while sweeps go through whichever
// processor the test hands in. A newly made processor holds no records, so record counts and
// indices in a test refer only to that processor's own sweeps.
class GeomSurfaceTest : public FTraversalSceneTest
{
public:
    // The wall face at x = 0 facing -X; when Step is not 0, the part at y > 5 stands back by Step.
    void AddSteppedWall(double Step)
    {
        // This box spans y from -395 to 5. The seam lies at y = 5 and not at 0, so the sweep along
        // y = 0 is centred on this part and meets x = 0 first, whatever positive Step the other
        // part has.
        AddBox(FVector(WallHalf, -WallHalf + 5.0, WallHalf), FVector(WallHalf, WallHalf, WallHalf));
        // Spans y from 5 to 405. With Step 31 its face lies at x = 31 while the first box still
        // ends at x = 0; with Step 0 the two faces are flush and probes cross a seam without a
        // height difference.
        AddBox(FVector(WallHalf + Step, WallHalf + 5.0, WallHalf), FVector(WallHalf, WallHalf, WallHalf));
    }
    // A sphere swept at the wall along +X at height 200.
    int32 HitWall(FOstraGeomProcessor& Geom) const { return SweepSphere(Geom, FVector(-300, 0, 200), FVector(100, 0, 200)); }

    // Answers the class default object, so no character has to be spawned and the settings in
    // force are the class defaults. That object is shared by the whole process: a test that
    // changed it would change the results of later tests too.
    UQSCharacterAntiGravComponent* AntiGrav() const { return GetMutableDefault<UQSCharacterAntiGravComponent>(); }
};

TEST_F(GeomSurfaceTest, AFlatWallGivesItsNormalToBothEstimatorsAndClassesAsWall)
{
    AddSteppedWall(0.0);
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Hit = HitWall(Geom);
    // Asserted and not merely expected, because everything after it reads the record at Hit as a
    // contact with the wall.
    ASSERT_TRUE(Geom.GetRecord(Hit).IsGoodHit());

    FVector Location, Normal;
    EXPECT_TRUE(Geom.FindSurfaceNormalSimple(Capsule, Hit, Location, Normal, 70.0f));
    EXPECT_THAT(Normal, VectorNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_THAT(Location, VectorNear(Geom.GetRecord(Hit).Location, 1e-9));
    // Hit is the index of the newest record before the flat test, so Hit + 1 records existed then
    // and the eight ring probes follow. With Hit = 0 the count must be 9. This has to be checked
    // before the next query appends more.
    EXPECT_EQ(Geom.Num(), Hit + 1 + 8) << "every probe is appended";

    FVector Bent;
    EXPECT_TRUE(Geom.FindSurfaceNormal(Capsule, Hit, Location, Bent));
    EXPECT_THAT(Bent, VectorNear(FVector(-1, 0, 0), 1e-6));
    // Reads the last record, so no other query may run between the bending test and this line.
    EXPECT_EQ(Geom.GetTraceRecord(Geom.Num() - 1).Shape.Shape, FCollisionShape::EShape::Sphere) << "the newest record is the clearance sweep";

    // Starts as Ground, a kind this wall must not get, so that Wall below can only come from the
    // call having written it.
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Ground;
    FVector Raw;
    EXPECT_TRUE(AntiGrav()->GetSnappedSurfaceNormal(Geom, Capsule, Hit, Location, Normal, Type, &Raw));
    EXPECT_EQ(Type, EQuillstoneAntiGravSurfaceType::Wall);
    EXPECT_THAT(Normal, VectorNear(FVector(-1, 0, 0), 1e-6));
}

TEST_F(GeomSurfaceTest, EachPairOfProbesOnAFlatWallMeetsItAtTheFlatDistanceAndKeepsTheNormal)
{
    AddSteppedWall(0.0);
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Hit = HitWall(Geom);
    const FVector L = Geom.GetRecord(Hit).Location;
    // Twice the difference of half height and radius is the length of the capsule's straight part.
    // A half height of 90 and a radius of 30, for instance, would give 2 * (90 - 30) = 120.
    const float S = 2.0f * (Capsule.HalfHeight - Capsule.Radius);
    // Starts as a direction that differs from Normal. Finding (-1, 0, 0) in it afterwards
    // therefore shows that the pair overwrote it.
    FVector Fallback(0, 0, 1);
    FVector Normal(-1, 0, 0);
    // The last two arguments stand in the ratio 1 to the root of 3, the legs of a right triangle
    // whose longest side is 2S. For S = 120 that is 240, and the bounds below become 239 and 360.
    EXPECT_TRUE(Geom.ProbeSurfaceBend(Capsule, L, Fallback, Normal, FVector(0, 0, 1), S, S * 1.7320508f));
    // Both meet the wall beyond w = 2s - 1 and well before the probe's end.
    EXPECT_THAT(Geom.GetHitDistanceOr(Geom.Num() - 2, -5.0f), AllOf(Gt(2.0f * S - 1.0f), Lt(3.0f * S)));
    // The two newest records are the pair. A miss would answer the -5 passed here and a probe
    // starting inside geometry would answer -1; both lie below the lower bound, so the range also
    // proves that each probe really met the wall.
    EXPECT_THAT(Geom.GetHitDistanceOr(Geom.Num() - 1, -5.0f), AllOf(Gt(2.0f * S - 1.0f), Lt(3.0f * S)));
    // Compared exactly, without a tolerance: equal distances on both sides must leave the normal
    // as it was passed in.
    EXPECT_EQ(Normal, FVector(-1, 0, 0));
    EXPECT_EQ(Fallback, FVector(-1, 0, 0)) << "both probes had a distance: the fallback is the normal before the pair";
}

// One table of hand-built scenes. The surface cases sweep a sphere along +X at the height Z into a wall whose
// face is at x = 0 and check the flat test, the bending test and the anti-gravity surface; the floor cases land
// a sphere on a floor's top at the origin and check the standing room with the misses allowed.
struct FGeomSceneCase
{
    // Printed through SCOPED_TRACE with any failure, so it is what tells the rows of the table
    // apart.
    const char* Name;
    // Receives the running test because the boxes are added through the fixture. It is called
    // after the map is reloaded, not when the table is built.
    std::function<void(GeomSurfaceTest&)> Build;
    // Surface cases: the sweep's height, whether the flat test accepts, the kind and snapped normal.
    double Z = 200.0;
    // Holds three states in spite of its prefix: -1 selects the floor branch, 0 means the flat
    // test must refuse the surface, 1 means it must accept it.
    int32 bFlat = -1; // -1: a floor case
    // Checked for each surface case, also where the flat test refuses, since the anti-gravity
    // component must still answer there.
    EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Wall;
    FVector Normal;
    // Floor cases.
    int32 AllowedMisses = 0;
    // Whether TestStandingRoom must accept the landing point with AllowedMisses; the surface cases
    // leave it unread.
    bool bStands = false;
};

namespace
{
// The step is captured by value because the returned function runs long after this call has ended.
std::function<void(GeomSurfaceTest&)> SteppedWall(double Step)
{
    return [Step](GeomSurfaceTest& Test) { Test.AddSteppedWall(Step); };
}
// A slab 100 thick whose face passes through (0, 0, 200), tilted about Y: positive pitch turns its face downwards.
std::function<void(GeomSurfaceTest&)> TiltedWall(double Pitch)
{
    return [Pitch](GeomSurfaceTest& Test) {
        const FRotator Tilt(Pitch, 0, 0);
        // The centre is pushed 50 along the tilted local X axis, which equals the half thickness,
        // so the local -X face keeps passing through (0, 0, 200) at any pitch. Its normal is
        // (-cos, 0, -sin) of the pitch: 40 degrees gives a Z of about -0.64, 60 degrees about
        // -0.87, and -20 degrees about 0.34.
        Test.AddBox(FVector(0, 0, 200) + Tilt.RotateVector(FVector(50, 0, 0)), FVector(50, 400, 400), Tilt);
    };
}
std::function<void(GeomSurfaceTest&)> Floor(double MinX, double MaxX, double MinY, double MaxY)
{
    // Turns edges into a centre and half extents, with the top kept at z = 0 where the landing
    // point expects it. Floor(-500, 25, -500, 500) gives the centre (-237.5, 0, -10) and the half
    // extents (262.5, 500, 10).
    return [=](GeomSurfaceTest& Test) { Test.AddBox(FVector((MinX + MaxX) / 2, (MinY + MaxY) / 2, -10), FVector((MaxX - MinX) / 2, (MaxY - MinY) / 2, 10)); };
}
// Puts one more box into a wide floor's scene, so the floor itself can never be the reason for a
// miss and only the added box decides the result.
std::function<void(GeomSurfaceTest&)> FloorWith(FVector Center, FVector HalfExtent)
{
    return [=](GeomSurfaceTest& Test) {
        Test.AddBox(FVector(0, 0, -10), FVector(500, 500, 10));
        Test.AddBox(Center, HalfExtent);
    };
}
} // namespace

TEST_F(GeomSurfaceTest, TheSurfaceAndFloorTestsOnATableOfHandBuiltScenes)
{
    using T = EQuillstoneAntiGravSurfaceType;
    const FVector Wall(-1, 0, 0);
    // Many rows bracket a limit, so they should be changed in pairs. Steps of 29 and 31 enclose
    // the flat tolerance, and overhangs of 40 and 60 degrees the ceiling limit. The ledge at x =
    // 10 passes with three misses allowed and fails with one. The beam has two misses out of three
    // allowed and still fails, because they are not neighbours. With -1 the ring is skipped, but
    // the ceiling row shows that the room above is still tested.
    const FGeomSceneCase Cases[] = {
        {"a flat wall", SteppedWall(0.0), 200.0, 1, T::Wall, Wall},
        {"a step of 29 within the ring, under the tolerance", SteppedWall(29.0), 200.0, 1, T::Wall, Wall},
        {"a step of 31 within the ring, over the tolerance", SteppedWall(31.0), 200.0, 0, T::Wall, Wall},
        {"a bevelled edge: a 45 degree cut across the wall's top",
         [](GeomSurfaceTest& Test) {
             // The lower part of the wall, with its face at x = 0 up to z = 340.
             Test.AddBox(FVector(200, 0, 170), FVector(200, 400, 170));
             // The upper part, from z = 340 to 400, stands back to x = 60 and so leaves a notch
             // for the cut.
             Test.AddBox(FVector(230, 0, 370), FVector(170, 400, 30));
             // Turned by 45 degrees, a half extent of 42.426407 reaches 60 along X and Z. The
             // block's corners are then (0, 340) and (60, 400) in X and Z, and the side between
             // them is the cut. The sweep at 370 meets it in the middle, near x = 30.
             Test.AddBox(FVector(60, 0, 340), FVector(42.426407, 400, 42.426407), FRotator(45, 0, 0));
         },
         370.0, 1, T::Wall, Wall},
        {"a rounded top edge met by the sphere", SteppedWall(0.0), 410.0, 0, T::Wall, Wall},
        {"a wall leaning back by 20 degrees", TiltedWall(-20.0), 200.0, 1, T::Wall, Wall},
        {"an overhang of 40 degrees", TiltedWall(40.0), 200.0, 1, T::Wall, Wall},
        {"an overhang of 60 degrees: steeper than 45", TiltedWall(60.0), 200.0, 1, T::Ceiling, FVector(0, 0, -1)},
        {"a wide floor", Floor(-500, 500, -500, 500), 0, -1, T::Ground, {}, 0, true},
        {"a floor ending within the ring, no miss allowed", Floor(-500, 25, -500, 500), 0, -1, T::Ground, {}, 0, false},
        {"a floor ending within the ring, one miss allowed", Floor(-500, 25, -500, 500), 0, -1, T::Ground, {}, 1, true},
        {"a ledge corner: three misses wrapping from the last direction to the first", Floor(-500, 10, -500, 500), 0, -1, T::Ground, {}, 3, true},
        {"the same ledge with one miss allowed", Floor(-500, 10, -500, 500), 0, -1, T::Ground, {}, 1, false},
        {"a narrow beam: two misses on opposite sides", Floor(-500, 500, -25, 25), 0, -1, T::Ground, {}, 3, false},
        {"a step in the ring higher than the landing point", FloorWith(FVector(31, 0, 22.5), FVector(4, 500, 22.5)), 0, -1, T::Ground, {}, 0, false},
        {"a ceiling over the landing point", FloorWith(FVector(0, 0, 150), FVector(500, 500, 10)), 0, -1, T::Ground, {}, -1, false},
        {"no ring with -1 over a ledge", Floor(-500, 10, -500, 500), 0, -1, T::Ground, {}, -1, true},
    };
    for (const FGeomSceneCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The order matters: the reload removes the boxes of the case before, then the scene is
        // built, and the processor made last starts without records.
        ReloadMap();
        Case.Build(*this);
        FOstraGeomProcessor Geom = MakeProcessor();
        if (Case.bFlat < 0)
        {
            // Where a sphere lands on the floor's top, as the callers find it (a sweep stops short by its contact offset).
            const FVector Point(0, 0, Capsule.Radius + FPhysScene::ContactOffset);
            // The point is the centre of the resting sphere, not its foot, which is why it lies a
            // radius and the contact offset above the top at z = 0.
            EXPECT_EQ(Geom.TestStandingRoom(Capsule, Point, Up, 70.0f, Case.AllowedMisses), Case.bStands);
            // Floor cases have no wall, so the sweep and the asserts below would fail for them.
            continue;
        }
        // HitWall is fixed at height 200, whereas this sweep follows the case. At 410 the sphere's
        // centre passes 10 above the wall's top at 400, so its lower side meets the edge and not
        // the face.
        const int32 Hit = SweepSphere(Geom, FVector(-300, 0, Case.Z), FVector(300, 0, Case.Z));
        ASSERT_TRUE(Geom.GetRecord(Hit).IsGoodHit());
        // A value that no unit normal can have, so that an output left alone can be told from one
        // that was written.
        FVector Location(7, 7, 7), Normal(7, 7, 7);
        EXPECT_EQ(Geom.FindSurfaceNormalSimple(Capsule, Hit, Location, Normal, 70.0f), Case.bFlat == 1);
        if (Case.bFlat == 0)
        {
            EXPECT_EQ(Location, FVector(7, 7, 7)) << "a failed flat test leaves its outputs";
            EXPECT_EQ(Normal, FVector(7, 7, 7));
        }
        FVector Raw;
        EQuillstoneAntiGravSurfaceType Type = EQuillstoneAntiGravSurfaceType::Ground;
        // Must succeed in each surface case, including those the flat test has just refused. For
        // the step of 31 and the top edge it still has to answer Wall and (-1, 0, 0).
        ASSERT_TRUE(AntiGrav()->GetSnappedSurfaceNormal(Geom, Capsule, Hit, Location, Normal, Type, &Raw));
        EXPECT_EQ(Type, Case.Type) << "raw normal " << Raw.X << " " << Raw.Y << " " << Raw.Z;
        EXPECT_THAT(Normal, VectorNear(Case.Normal, 1e-9));
    }
}

TEST_F(GeomSurfaceTest, TheFlatToleranceIsReadAtEachCall)
{
    FScopedConsoleVariable Tolerance("ov.traversal.flatsurfacetolerance", "32");
    AddSteppedWall(31.0);
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Hit = HitWall(Geom);
    FVector Location, Normal;
    EXPECT_TRUE(Geom.FindSurfaceNormalSimple(Capsule, Hit, Location, Normal, 70.0f));
    // The processor and the hit record stay the same, so only the setting can change the answer: a
    // step of 31 passes under 32 and fails under 30. A tolerance remembered from the first call
    // would pass again here.
    Tolerance.Set("30");
    EXPECT_FALSE(Geom.FindSurfaceNormalSimple(Capsule, Hit, Location, Normal, 70.0f));
}

TEST_F(GeomSurfaceTest, AFlatTestProbeThatMissesWithinTheDepthFailsAtOnce)
{
    // A post only 20 wide: the side probes pass beside it.
    AddBox(FVector(100, 0, 200), FVector(100, 10, 200));
    FOstraGeomProcessor Geom = MakeProcessor();
    const int32 Hit = HitWall(Geom);
    FVector Location, Normal;
    EXPECT_FALSE(Geom.FindSurfaceNormalSimple(Capsule, Hit, Location, Normal, 70.0f));
    // A full ring would leave Hit + 9 records, as on the flat wall.
    EXPECT_LT(Geom.Num(), Hit + 1 + 8) << "the test stops at the first miss";
}

TEST_F(GeomSurfaceTest, TheBendingTestOnAMissAnswersTheHitLocationAndTheReversedSweep)
{
    FOstraGeomProcessor Geom = MakeProcessor();
    // Nothing is in the scene, so this sweep along +Y is sure to miss, and its reversed direction
    // is (0, -1, 0).
    const int32 Miss = SweepSphere(Geom, FVector(0, 0, 0), FVector(0, 100, 0));
    FVector Location, Normal;
    // Unlike the flat test, which leaves its outputs alone when it fails, this one returns false
    // and still writes both. Callers may read them after a failure.
    EXPECT_FALSE(Geom.FindSurfaceNormal(Capsule, Miss, Location, Normal));
    EXPECT_EQ(Location, Geom.GetRecord(Miss).Location);
    EXPECT_EQ(Normal, FVector(0, -1, 0));
}

TEST_F(GeomSurfaceTest, SurfaceKindsSplitAtTheWalkableFloorAndTheCeilingLimit)
{
    EXPECT_EQ(UQSCharacterAntiGravComponent::ClassifySurface(FVector(0, 0, 1), 0.71f), EQuillstoneAntiGravSurfaceType::Ground);
    // The Z of 0.70 is just under the 0.71 passed as the walkable limit, so this slope is already
    // a wall.
    EXPECT_EQ(UQSCharacterAntiGravComponent::ClassifySurface(FVector(0.7, 0, 0.70), 0.71f), EQuillstoneAntiGravSurfaceType::Wall);
    // This and the next line enclose the ceiling limit at 45 degrees: a Z of -0.70710677 counts as
    // ceiling, -0.7070 does not yet.
    EXPECT_EQ(UQSCharacterAntiGravComponent::ClassifySurface(FVector(0.70710677, 0, -0.70710677), 0.71f), EQuillstoneAntiGravSurfaceType::Ceiling);
    EXPECT_EQ(UQSCharacterAntiGravComponent::ClassifySurface(FVector(0.7071, 0, -0.7070), 0.71f), EQuillstoneAntiGravSurfaceType::Wall);
}

TEST_F(GeomSurfaceTest, StandingRoomRefusesAFloorAboveThePoint)
{
    AddBox(FVector(0, 0, -10), FVector(500, 500, 10));
    FOstraGeomProcessor Geom = MakeProcessor();
    // The point is a sphere centre over a top at z = 0. At Radius - 1 the sphere would sink 1 into
    // the floor and is refused; at Radius + 1 it hangs 1 above it and is accepted.
    EXPECT_FALSE(Geom.TestStandingRoom(Capsule, FVector(0, 0, Capsule.Radius - 1.0), Up, 70.0f, 0)) << "the sphere lands above the point";
    EXPECT_TRUE(Geom.TestStandingRoom(Capsule, FVector(0, 0, Capsule.Radius + 1.0), Up, 70.0f, 0)) << "the floor lies below the point";
}

TEST_F(GeomSurfaceTest, TheLandingRingCountsDropsAndStepsByItsSwitches)
{
    AddBox(FVector(0, 0, -10), FVector(500, 500, 10));
    FOstraGeomProcessor Geom = MakeProcessor();
    // The ring needs the record of the floor landed on, so a downward sweep makes it first; its
    // index is passed to each call below.
    const int32 Floor = SweepSphere(Geom, FVector(0, 0, 100), FVector(0, 0, -100));
    const FVector Point = Geom.GetRecord(Floor).Location;
    std::vector<int32> Blocked;

    const int32 Before = Geom.Num();
    // The inner pair holds the switches: the first lets a drop count as an edge, the second a
    // rise. With both off there is nothing to look for.
    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, Point, Up, Floor, {50.0f, 15.0f, 70.0f, {false, false}}, Up, Blocked), 0);
    EXPECT_EQ(Geom.Num(), Before) << "neither switch: no sweep";

    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, Point, Up, Floor, {50.0f, 15.0f, 70.0f, {true, true}}, Up, Blocked), 0) << "floor all around";
    EXPECT_THAT(Blocked, IsEmpty());
    EXPECT_NEAR(Geom.GetTraceRecord(Geom.Num() - 1).FloorHeight, 0.0f, 0.1f);

    // A point floating well above the floor: every probe meets nothing within its reach.
    const FVector High = Point + Up * 400.0;
    // The floor is 400 below the raised point, so with the drop switch on, each of the eight
    // directions counts as an edge.
    const int32 Count = Geom.ProbeFloorEdges(Capsule, High, Up, Floor, {50.0f, 15.0f, 70.0f, {true, false}}, Up, Blocked);
    EXPECT_EQ(Count, 8);
    EXPECT_THAT(Blocked, ElementsAre(-1, -1, -1, -1, -1, -1, -1, -1)) << "no step face anywhere in the air: edges without records";
    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, High, Up, Floor, {50.0f, 15.0f, 70.0f, {false, true}}, Up, Blocked), 0)
        << "only a rise counts with the slope-up switch alone";
}

TEST_F(GeomSurfaceTest, TheLandingRingWritesMinusOneAloneWhenThereIsNoRoom)
{
    AddBox(FVector(0, 0, -10), FVector(500, 500, 10));
    AddBox(FVector(0, 0, 120), FVector(500, 500, 10));
    FOstraGeomProcessor Geom = MakeProcessor();
    // Starts at 60 because the slab above has its underside at 110. From 100, the start used in
    // the test before, a sphere with a radius over 10 would begin inside that slab.
    const int32 Floor = SweepSphere(Geom, FVector(0, 0, 60), FVector(0, 0, -100));
    std::vector<int32> Blocked;
    EXPECT_EQ(Geom.ProbeFloorEdges(Capsule, Geom.GetRecord(Floor).Location, Up, Floor, {50.0f, 15.0f, 70.0f, {true, true}}, Up, Blocked),
              1);
    // A single -1 means there is no room at the point, whereas edges without a record give one -1
    // for each direction. Callers have to tell the two apart by the count.
    EXPECT_THAT(Blocked, ElementsAre(-1));
}

TEST_F(GeomSurfaceTest, EdgeTestsRefuseDirectionsWithAVerticalPart)
{
    FOstraGeomProcessor Geom = MakeProcessor();
    FVector Location, Normal;
    FAntiGravTransitionCandidate Transition;
    EXPECT_FALSE(AntiGrav()->TestRoofEdge(Geom, Capsule, {100.0f, 0.0f, {}}, FVector(), FVector(1, 0, 1e-6), Location, Normal));
    EXPECT_FALSE(AntiGrav()->TestOutsideRoof(Geom, Capsule, {100.0f, 0.0f, {}}, FVector(), FVector(-1, 0, 1e-6), Transition));
    // In an empty scene a false result alone would say little. That no record exists shows the
    // direction was refused before the first sweep, even for a vertical part as small as 1e-6.
    EXPECT_EQ(Geom.Num(), 0);
}

// A wall 300 high with a deep roof behind it: from a point on the face near the top the player passes over onto
// the roof; a roof edge from the roof's far side finds the same kind of floor.
TEST_F(GeomSurfaceTest, FromAWallOverItsTopOntoTheRoof)
{
    AddBox(FVector(0, 0, -10), FVector(1000, 1000, 10));
    AddBox(FVector(300, 0, 150), FVector(300, 300, 150));
    FOstraGeomProcessor Geom = MakeProcessor();
    // The point lies 50 below the top at 300, which is within the roof distance of 100 passed
    // below.
    const FVector OnWall(-30, 0, 250);
    FAntiGravTransitionCandidate Transition;
    ASSERT_TRUE(AntiGrav()->TestOutsideRoof(Geom, Capsule, {100.0f, 0.0f, {}}, OnWall, FVector(-1, 0, 0), Transition));
    EXPECT_EQ(Transition.TargetNormal, Up);
    EXPECT_GT(Transition.TargetPoint.X, 0.0) << "the roof point lies beyond the wall's face";
    // The target is again a sphere centre, so it lies one radius above the roof and not on it.
    EXPECT_NEAR(Transition.TargetPoint.Z, 300.0 + Capsule.Radius, 0.5);
    // The player goes on over the edge, so the facing is the reverse of the wall's normal.
    EXPECT_EQ(Transition.TargetFacing, FVector(1, 0, 0));

    // Too high a wall for the roof distance: no room to reach over.
    FOstraGeomProcessor Low = MakeProcessor();
    // From z = 50 the top is 250 away, more than the 100 allowed. A processor of its own keeps the
    // records of the first attempt out of this one.
    EXPECT_FALSE(AntiGrav()->TestOutsideRoof(Low, Capsule, {100.0f, 0.0f, {}}, FVector(-30, 0, 50), FVector(-1, 0, 0), Transition));
}

TEST_F(GeomSurfaceTest, AWallStandingOnTheGroundIsAnInsideGroundCornerBelow)
{
    AddBox(FVector(0, 0, -10), FVector(1000, 1000, 10));
    AddBox(FVector(200, 0, 400), FVector(200, 400, 400));
    FOstraGeomProcessor Geom = MakeProcessor();
    FAntiGravTransitionCandidate Transition;
    const FVector OnWall(-30, 0, 150);
    // The direction points down the wall. The ground is 150 below the point and so within the
    // corner distance of 251; the second check starts at 500, which is beyond it.
    EXPECT_EQ(AntiGrav()->TestCorner(Geom, Capsule, OnWall, FVector(-1, 0, 0), FVector(0, 0, -1), {0.0f, 251.0f, {}}, Transition),
              EQuillstoneAntiGravTransitionType::InsideGround);
    EXPECT_EQ(Transition.TargetNormal, Up);
    FOstraGeomProcessor High = MakeProcessor();
    EXPECT_EQ(AntiGrav()->TestCorner(High, Capsule, FVector(-30, 0, 500), FVector(-1, 0, 0), FVector(0, 0, -1), {0.0f, 251.0f, {}}, Transition),
              EQuillstoneAntiGravTransitionType::Failure)
        << "ground farther than the corner distance";
}

TEST_F(GeomSurfaceTest, ASurfaceIsForbiddenOnlyByMetadataRefusingAntiGravityOnAnActorWithoutTheTag)
{
    struct FCase
    {
        const char* Name;
        int32 Metadata; // -1 none, 0 refusing, 1 allowing
        bool bTagged;
        bool bForbidden;
    };
    const FCase Cases[] = {
        {"no metadata", -1, false, false},
        {"metadata refusing", 0, false, true},
        {"metadata refusing on an actor tagged AntiGrav", 0, true, false},
        {"metadata allowing", 1, false, false},
    };
    for (const FCase& Case : Cases)
    {
        ReloadMap();
        UPrimitiveComponent* Wall = AddBox(FVector(100, 0, 200), FVector(100, 200, 200));
        if (Case.Metadata >= 0)
        {
            // The data is created under the wall component and hung on it before the sweep,
            // because the question is later asked about the surface behind the hit record.
            auto* Data = NewObject<UQuillstoneTraversalMetaData>(Wall);
            Data->SetAntiGravable(Case.Metadata == 1);
            Wall->AssetUserData.push_back(Data);
        }
        if (Case.bTagged)
        {
            // The tag goes on the owning actor, not on the component that carries the metadata.
            // The third row shows that it outweighs a refusal.
            Wall->GetOwner()->Tags.push_back(FName("AntiGrav"));
        }
        FOstraGeomProcessor Geom = MakeProcessor();
        const int32 Hit = HitWall(Geom);
        EXPECT_EQ(Geom.IsForbiddenAntiGravSurface(Hit), Case.bForbidden) << Case.Name;
        // At height 1000 the sweep passes far above the wall, which ends at 400.
        EXPECT_FALSE(Geom.IsForbiddenAntiGravSurface(SweepSphere(Geom, FVector(0, 0, 1000), FVector(0, 100, 1000)))) << "a miss is never forbidden";
    }
}

TEST_F(GeomSurfaceTest, APairWhoseProbesStartInsideGeometryFallsBackToTheKeptNormal)
{
    // Reaches 1000 to each side of the origin, so probes of this length cannot begin outside it.
    AddBox(FVector(0, 0, 0), FVector(1000, 1000, 1000));
    FOstraGeomProcessor Geom = MakeProcessor();
    FVector Fallback(0, 0, 1);
    FVector Normal(1, 0, 0);
    Geom.ProbeSurfaceBend(Capsule, FVector(), Fallback, Normal, FVector(0, 1, 0), 120.0f, 120.0f * 1.7320508f);
    // Not the 5 that a miss would answer: a probe that starts inside geometry reports -1, which
    // counts as no usable distance.
    EXPECT_EQ(Geom.GetHitDistanceOr(Geom.Num() - 1, 5.0f), -1.0f);
    // Normal began as (1, 0, 0) and now holds the fallback, since neither side gave a distance to
    // bend it by.
    EXPECT_EQ(Normal, FVector(0, 0, 1));
    EXPECT_EQ(Fallback, FVector(0, 0, 1)) << "no distance on either side: the fallback stays";
}

TEST_F(GeomSurfaceTest, TraceDirectionsAreUnitOrZero)
{
    FOstraGeomProcessor Geom = MakeProcessor();
    Geom.Trace(FVector(1, 2, 3), FVector(1, 2, 3), FCollisionShape());
    Geom.Trace(FVector(), FVector(0, 0, 10), FCollisionShape());
    // Start and end coincide, so there is no direction to normalise and the answer must be the
    // zero vector, not a division by zero.
    EXPECT_EQ(Geom.GetTraceDirection(0), FVector());
    EXPECT_EQ(Geom.GetTraceDirection(1), FVector(0, 0, 1));
    EXPECT_EQ(Geom.GetTraceDirection(7), FVector()) << "an index past the records reads as an empty record";
    EXPECT_EQ(Geom.GetHitDistanceOr(1, 12.5f), 12.5f) << "a miss answers the fallback";
}
