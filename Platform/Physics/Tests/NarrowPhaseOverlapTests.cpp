// The overlap test without depths answers what the penetration depth answers, pair by pair.
#include "Physics/BulletBackend.h"
#include "Physics/PhysScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
FPhysShape NarrowSphere(double Radius)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Sphere;
    Shape.Radius = Radius;
    return Shape;
}

// HalfHeight reaches to the tip of the cap, as in FCollisionShape::MakeCapsule. With radius 30 and
// half height 90 the straight part extends 60 either way from the centre.
FPhysShape NarrowCapsule(double Radius, double HalfHeight)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Capsule;
    Shape.Radius = Radius;
    Shape.HalfHeight = HalfHeight;
    return Shape;
}

// Half runs from the centre to each face, so a box of 40 is 80 wide.
FPhysShape NarrowBox(const FVector& Half)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Box;
    Shape.HalfExtent = Half;
    return Shape;
}

// A cube given as a convex hull. It fills the same space as NarrowBox with equal halves but has
// the Convex type, so the solver's general path is tested with distances that are easy to work
// out.
FPhysShape NarrowHull(double Half)
{
    FPhysShape Shape;
    Shape.Type = FPhysShape::EType::Convex;
    // The three low bits of Corner choose the signs of X, Y and Z. Corner 5, binary 101, gives
    // (Half, -Half, Half).
    for (int32 Corner = 0; Corner < 8; ++Corner)
        Shape.Vertices.push_back(FVector((Corner & 1) ? Half : -Half, (Corner & 2) ? Half : -Half, (Corner & 4) ? Half : -Half));
    return Shape;
}

// One row of the table: the query shape at Rotation and Position against a single body shape at
// BodyAt. bOverlaps is the answer expected from both Penetration and Overlaps.
struct FNarrowCase
{
    const char* Name;
    FCollisionShape Query;
    FQuat Rotation;
    FVector Position;
    FPhysShape Body;
    FTransform BodyAt;
    bool bOverlaps;
};

// About 40 degrees around a horizontal diagonal, so an upright capsule leans and is aligned with
// no axis.
const FQuat Tilted = FQuat::FromAxisAngle(FVector(1, 1, 0).GetSafeNormal(), 0.7);
// A quarter turn around X, which lays a capsule's axis along Y.
const FQuat Lying = FQuat::FromAxisAngle(FVector(1, 0, 0), FMath::DegreesToRadians(90.0));
// An overlap no deeper than this counts as none. It is the scene's own constant, so the cases keep
// to its limit if the value changes.
constexpr double Tol = FPhysScene::PenetrationTolerance;

TEST(NarrowPhaseOverlap, AnswersAsThePenetrationDepthDoesForEachPair)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(30.0f, 90.0f);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(25.0f);
    const FCollisionShape Box = FCollisionShape::MakeBox(FVector(20, 30, 40));
    // A default shape has no size and stands for a point in the rows named so.
    const FCollisionShape Line;
    const FPhysShape Floor = NarrowBox(FVector(500, 500, 10));
    // The floor box is 10 half high and centred at Z -10, so its top is at 0. A standing capsule
    // of half height 90 then just touches it at Z 90: 89 is sunk by 1 and 91 is 1 apart.
    const FTransform FloorAt(FVector(0, 0, -10));
    // Most rows lie 1 either side of contact. Two capsules touch at 30 + 30 = 60, the box and the
    // capsule at 20 + 30 = 50, the capsule and the hull at 30 + 40 = 70. At the box's corner the
    // sphere is 15 away on each axis, 25.98 in all, just beyond its radius of 25. The grazing rows
    // are Tol / 2 deep and must count as apart.
    const std::vector<FNarrowCase> Cases = {
        // A standing capsule over a floor box: touching, apart, grazing within the tolerance, sunk in.
        {"capsule on floor, sunk 1", Capsule, FQuat(), FVector(0, 0, 89), NarrowBox(FVector(500, 500, 10)), FloorAt, true},
        {"capsule over floor, 1 apart", Capsule, FQuat(), FVector(0, 0, 91), Floor, FloorAt, false},
        {"capsule on floor, grazing", Capsule, FQuat(), FVector(0, 0, 90 - Tol / 2), Floor, FloorAt, false},
        {"capsule on floor, just past the tolerance", Capsule, FQuat(), FVector(0, 0, 90 - 4 * Tol), Floor, FloorAt, true},
        {"capsule inside a box", Capsule, FQuat(), FVector(0, 0, 0), NarrowBox(FVector(200)), FTransform(), true},
        {"tilted capsule by a box's edge, apart", Capsule, Tilted, FVector(0, 95, 95), NarrowBox(FVector(40)), FTransform(), false},
        {"tilted capsule by a box's edge, touching", Capsule, Tilted, FVector(0, 60, 60), NarrowBox(FVector(40)), FTransform(), true},
        {"capsule by a turned box's corner", Capsule, FQuat(), FVector(57, 57, 0), NarrowBox(FVector(40)), FTransform(FQuat::FromAxisAngle(FVector(0, 0, 1), 0.1), FVector()), true},
        {"capsule beside a turned box", Capsule, FQuat(), FVector(90, 0, 0), NarrowBox(FVector(40)), FTransform(FQuat::FromAxisAngle(FVector(0, 0, 1), 0.3), FVector()), false},
        // Capsules side by side (a crowd), crossed, end to end and one inside another.
        {"capsules side by side, touching", Capsule, FQuat(), FVector(59, 0, 0), NarrowCapsule(30, 90), FTransform(), true},
        {"capsules side by side, apart", Capsule, FQuat(), FVector(61, 0, 0), NarrowCapsule(30, 90), FTransform(), false},
        {"capsules side by side, grazing", Capsule, FQuat(), FVector(60 - Tol / 2, 0, 0), NarrowCapsule(30, 90), FTransform(), false},
        {"capsules crossed", Capsule, Lying, FVector(0, 0, 50), NarrowCapsule(30, 90), FTransform(), true},
        {"capsules end to end, apart", Capsule, FQuat(), FVector(0, 0, 181), NarrowCapsule(30, 90), FTransform(), false},
        {"capsules end to end, touching", Capsule, FQuat(), FVector(0, 0, 179), NarrowCapsule(30, 90), FTransform(), true},
        {"capsule inside a capsule", FCollisionShape::MakeCapsule(5.0f, 10.0f), FQuat(), FVector(0, 0, 5), NarrowCapsule(30, 90), FTransform(), true},
        {"capsule by a sphere, touching", Capsule, FQuat(), FVector(0, 54, 0), NarrowSphere(25), FTransform(), true},
        {"capsule by a sphere, apart", Capsule, FQuat(), FVector(0, 56, 0), NarrowSphere(25), FTransform(), false},
        // Spheres and points.
        {"sphere by a sphere, touching", Sphere, FQuat(), FVector(49, 0, 0), NarrowSphere(25), FTransform(), true},
        {"sphere by a sphere, apart", Sphere, FQuat(), FVector(51, 0, 0), NarrowSphere(25), FTransform(), false},
        {"sphere by a capsule's cap", Sphere, FQuat(), FVector(0, 0, 114), NarrowCapsule(30, 90), FTransform(), true},
        {"sphere by a box's corner, apart", Sphere, FQuat(), FVector(55, 55, 55), NarrowBox(FVector(40)), FTransform(), false},
        {"sphere by a box's face", Sphere, FQuat(), FVector(64, 0, 0), NarrowBox(FVector(40)), FTransform(), true},
        {"point inside a capsule", Line, FQuat(), FVector(10, 0, 50), NarrowCapsule(30, 90), FTransform(), true},
        {"point outside a capsule", Line, FQuat(), FVector(31, 0, 0), NarrowCapsule(30, 90), FTransform(), false},
        {"point inside a box", Line, FQuat(), FVector(10, 0, 0), NarrowBox(FVector(40)), FTransform(), true},
        // Boxes against round shapes and against each other, and hulls: GJK's distance.
        {"box by a capsule, touching", Box, FQuat(), FVector(49, 0, 0), NarrowCapsule(30, 90), FTransform(), true},
        {"box by a capsule, apart", Box, FQuat(), FVector(51, 0, 0), NarrowCapsule(30, 90), FTransform(), false},
        {"turned box by a sphere", Box, Tilted, FVector(0, 0, 60), NarrowSphere(25), FTransform(), true},
        {"box by a box, touching", Box, FQuat(), FVector(59, 0, 0), NarrowBox(FVector(40)), FTransform(), true},
        {"box by a box, apart", Box, FQuat(), FVector(61, 0, 0), NarrowBox(FVector(40)), FTransform(), false},
        {"box inside a box", Box, FQuat(), FVector(0, 0, 0), NarrowBox(FVector(100)), FTransform(), true},
        {"capsule by a hull, touching", Capsule, FQuat(), FVector(69, 0, 0), NarrowHull(40), FTransform(), true},
        {"capsule by a hull, apart", Capsule, FQuat(), FVector(71, 0, 0), NarrowHull(40), FTransform(), false},
        {"capsule inside a hull", FCollisionShape::MakeCapsule(5.0f, 10.0f), FQuat(), FVector(0, 0, 0), NarrowHull(40), FTransform(), true},
        {"box by a hull, touching", Box, FQuat(), FVector(59, 0, 0), NarrowHull(40), FTransform(), true},
    };
    for (const FNarrowCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new backend for each row, so that no body from an earlier row is present.
        FBulletBackend Backend;
        const int32 Slot = Backend.AddBody({Case.Body}, Case.BodyAt);
        const FBulletQueryShape Query(Case.Query);
        FRawPenetration Penetration;
        // Returns true only when the shapes overlap by more than the tolerance. Overlaps below
        // gets the same arguments, so the two answers can be compared directly.
        const bool bDeep = Backend.Penetration(Slot, Query, Case.Rotation, Case.Position, false, Tol, Penetration);
        EXPECT_EQ(bDeep, Case.bOverlaps) << "depth " << Penetration.Depth;
        EXPECT_EQ(Backend.Overlaps(Slot, Query, Case.Rotation, Case.Position, false, Tol), Case.bOverlaps);
    }
}

// Lying, turned and offset capsules against boxes on a grid of places: the closed form and GJK agree wherever the
// depth is clear of the tolerance.
TEST(NarrowPhaseOverlap, TheClosedFormsAgreeWithTheDepthOverAGridOfPlaces)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(20.0f, 60.0f);
    FBulletBackend Backend;
    // Both bodies sit at the origin in one backend. They may overlap each other, since each query
    // names the slot it is asked about.
    const int32 BoxSlot = Backend.AddBody({NarrowBox(FVector(30, 50, 20))}, FTransform(FQuat::FromAxisAngle(FVector(0, 0, 1), 0.4), FVector()));
    const int32 CapsuleSlot = Backend.AddBody({NarrowCapsule(25, 50)}, FTransform(Tilted, FVector()));
    const FBulletQueryShape Query(Capsule);
    // Steps of 17 from -102 to 102 on both axes give 169 places. With three rotations and two
    // bodies that makes 1014 queries, from deep overlaps to clear misses.
    for (int32 X = -6; X <= 6; ++X)
        for (int32 Y = -6; Y <= 6; ++Y)
            for (const FQuat& Rotation : {FQuat(), Lying, Tilted})
            {
                const FVector At(X * 17.0, Y * 17.0, 31.0);
                for (const int32 Slot : {BoxSlot, CapsuleSlot})
                {
                    FRawPenetration Penetration;
                    // Asked with a tolerance of zero, so that even the shallowest overlap is
                    // reported and the next lines can decide whether it is clear enough to
                    // compare.
                    const bool bDeep = Backend.Penetration(Slot, Query, Rotation, At, false, 0.0, Penetration);
                    // Only reported overlaps are skipped; where the solver finds none, Overlaps
                    // must find none either. The limit of 0.05 has to stay above Tol, or overlaps
                    // that Overlaps rightly ignores would be compared.
                    if (bDeep && std::abs(Penetration.Depth) < 0.05)
                        continue; // too close to call for the solver
                    EXPECT_EQ(Backend.Overlaps(Slot, Query, Rotation, At, false, Tol), bDeep) << At.X << "," << At.Y << "," << At.Z << " rotation " << Rotation.X << "," << Rotation.Y << " slot " << Slot;
                }
            }
}

// The way out's lean told without the depth: for round shapes in random poses (standing, turned, lying, tilted, a sphere) and
// directions leaning just past the closed form's margin or nearly along the surface either side of the solver's way out,
// every lean told is the sign the solver's way out gives; the cases a crowd meets are told; shapes without a closed form are left to the solver.
TEST(NarrowPhaseOverlap, TheWayOutsLeanToldWithoutTheDepthIsTheSolversSign)
{
    // The fixed seed repeats the same cases on each run with a given standard library. Adding or
    // removing a draw shifts all later cases, and with them the number of leans told.
    std::mt19937 Random(155);
    std::uniform_real_distribution<double> Unit(0.0, 1.0);
    // A fifth of the draws gives no rotation, two fifths a turn about the vertical, a fifth a
    // slight tilt of up to 0.3 radians and the rest a free rotation. Unit stays below 1, so the
    // switch value runs from 0 to 4.
    const auto RandomQuat = [&]() {
        switch (int32(Unit(Random) * 5.0))
        {
        case 0:
            return FQuat();
        case 1:
        case 2:
            return FQuat::FromAxisAngle(FVector(0, 0, 1), Unit(Random) * 6.2);
        case 3:
            return FQuat::FromAxisAngle(FVector(Unit(Random) - 0.5, Unit(Random) - 0.5, 0).GetSafeNormal(), Unit(Random) * 0.3);
        default:
            return FQuat::FromAxisAngle(FVector(Unit(Random) - 0.5, Unit(Random) - 0.5, Unit(Random) - 0.5).GetSafeNormal(), Unit(Random) * 3.1);
        }
    };
    // Five percent past the margin below which the closed form may decline to answer, so the
    // directions at plus and minus Lean test it close to its limit.
    const double Lean = FBulletBackend::WayOutLeanMinCosine * 1.05;
    int32 Told = 0;
    for (int32 Case = 0; Case < 400; ++Case)
    {
        // Each seventh body is a sphere and each eleventh query too, so cases 0, 77, 154 and so on
        // pair two spheres. Elsewhere at least one of the two is a capsule, with a half height
        // never below its radius.
        const bool bSphereBody = Case % 7 == 0;
        const double Radius = 10.0 + Unit(Random) * 40.0;
        const FCollisionShape Query = Case % 11 == 0 ? FCollisionShape::MakeSphere(float(Radius))
                                                     : FCollisionShape::MakeCapsule(float(Radius), float(Radius + Unit(Random) * 80.0));
        const double BodyRadius = 10.0 + Unit(Random) * 40.0;
        const FQuat Rotation = RandomQuat();
        const FTransform BodyAt(RandomQuat(), FVector());
        FBulletBackend Backend;
        const int32 Slot = Backend.AddBody({bSphereBody ? NarrowSphere(BodyRadius) : NarrowCapsule(BodyRadius, BodyRadius + Unit(Random) * 80.0)}, BodyAt);
        const FBulletQueryShape Shape(Query);
        // Near the body, anywhere from grazing to deep.
        const FVector Offset = FVector(Unit(Random) - 0.5, Unit(Random) - 0.5, (Unit(Random) - 0.5) * 2.0).GetSafeNormal() * (Unit(Random) * (Radius + BodyRadius + 60.0));
        FRawPenetration Penetration;
        if (!Backend.Penetration(Slot, Shape, Rotation, Offset, false, Tol, Penetration))
        {
            // Apart (or too close to call): never told.
            EXPECT_EQ(Backend.WayOutLean(Slot, Shape, Rotation, Offset, false, Tol, -Offset), 0) << "case " << Case;
            // The body is at the origin, so Offset leads straight away from it and its negative
            // straight towards it. Even such clear directions get 0 when there is no overlap to
            // leave.
            EXPECT_EQ(Backend.WayOutLean(Slot, Shape, Rotation, Offset, false, Tol, Offset), 0) << "case " << Case;
            continue;
        }
        const FVector Out = Penetration.Direction.GetSafeNormal();
        // A unit vector at right angles to Out. When Out is close to the Z axis the cross product
        // is taken with X instead, as a product with a nearly parallel vector would be too short
        // to normalize well.
        const FVector Side = Out.Cross(std::abs(Out.Z) < 0.9 ? FVector(0, 0, 1) : FVector(1, 0, 0)).GetSafeNormal();
        // Nearly along the surface, the closed form tells only when its error exceeds the margin: then its sign must still hold.
        for (const double Cosine : {Lean, -Lean, 0.001, -0.001, 0.5, -0.9})
        {
            // Combines the two unit vectors into a direction with exactly the wanted cosine to
            // Out. For 0.5 that is half of Out and 0.866 of Side.
            const FVector Direction = Out * Cosine + Side * std::sqrt(1.0 - Cosine * Cosine);
            // The factor of 37 checks that the length of the direction does not affect the sign.
            const int32 Sign = Backend.WayOutLean(Slot, Shape, Rotation, Offset, false, Tol, Direction * 37.0);
            Told += Sign != 0;
            // An answer of 0 leaves the decision to the solver and is accepted; only a sign that
            // was given can be wrong.
            if (Sign != 0)
                EXPECT_EQ(Sign, Cosine > 0.0 ? 1 : -1) << "case " << Case << " cosine " << Cosine << " depth " << Penetration.Depth;
        }
    }
    // Without a least count, a WayOutLean that returned 0 throughout would pass the sign checks
    // above. At most 400 * 6 = 2400 leans could be told.
    EXPECT_GT(Told, 150);

    // Ten members to a spawn point: standing pawn capsules turned about their axes, at floor heights a little apart,
    // every distance from deep inside to grazing and moves in every direction: each lean told is the solver's sign.
    const FCollisionShape Pawn = FCollisionShape::MakeCapsule(34.0f, 88.0f);
    const FBulletQueryShape PawnShape(Pawn);
    FBulletBackend Crowd;
    const int32 Standing = Crowd.AddBody({NarrowCapsule(34, 88)}, FTransform(FQuat::FromAxisAngle(FVector(0, 0, 1), 0.7), FVector()));
    int32 CrowdTold = 0;
    // The distance between the axes runs from 2 to 68. The last equals the two radii of 34
    // together, where the capsules at most graze.
    for (int32 Step = 1; Step <= 34; ++Step)
        for (const double Height : {-3.0, 0.0, 2.15, 12.0})
            for (int32 Bearing = 0; Bearing < 7; ++Bearing)
            {
                const double Across = Step * 2.0;
                const FVector At(Across * std::cos(Bearing * 0.9), Across * std::sin(Bearing * 0.9), Height);
                // A turn about a capsule's own axis does not change its shape, so it must not
                // change the sign either.
                const FQuat Turned = FQuat::FromAxisAngle(FVector(0, 0, 1), Step * 0.37);
                FRawPenetration Penetration;
                if (!Crowd.Penetration(Standing, PawnShape, Turned, At, false, Tol, Penetration))
                    continue;
                // Steps of 0.2618 radians are 15 degrees, so 24 headings make a full circle. Each
                // third one also dips, as a move down a slope would.
                for (int32 Heading = 0; Heading < 24; ++Heading)
                {
                    const FVector Move(std::cos(Heading * 0.2618), std::sin(Heading * 0.2618), Heading % 3 == 0 ? -0.3 : 0.0);
                    const int32 Sign = Crowd.WayOutLean(Standing, PawnShape, Turned, At, false, Tol, Move * 5.0);
                    CrowdTold += Sign != 0;
                    if (Sign != 0)
                        EXPECT_EQ(Sign, Move.Dot(Penetration.Direction) > 0.0 ? 1 : -1) << At.X << "," << At.Y << "," << At.Z << " heading " << Heading;
                }
            }
    // At most 34 * 4 * 7 * 24 = 22848 leans could be told. The count guards against the closed
    // form leaving too many of these common cases to the solver.
    EXPECT_GT(CrowdTold, 5000);

    // Crowd members side by side and one behind another's shoulder: told, along and against.
    const FCollisionShape Member = FCollisionShape::MakeCapsule(34.0f, 88.0f);
    const FBulletQueryShape Shape(Member);
    FBulletBackend Backend;
    const int32 Neighbour = Backend.AddBody({NarrowCapsule(34, 88)}, FTransform());
    // The query stands 50 along X from the neighbour at the origin, so its way out is +X. The
    // sideways 3 does not change the sign: 10 leans out and gives 1, -10 leans in and gives -1.
    EXPECT_EQ(Backend.WayOutLean(Neighbour, Shape, FQuat(), FVector(50, 0, 0), false, Tol, FVector(10, 3, 0)), 1);
    EXPECT_EQ(Backend.WayOutLean(Neighbour, Shape, FQuat(), FVector(50, 0, 0), false, Tol, FVector(-10, 3, 0)), -1);
    // The axes are about 56.6 apart, less than 68, so the two overlap and the way out is along the
    // diagonal. The move leans along it despite going down a little.
    EXPECT_EQ(Backend.WayOutLean(Neighbour, Shape, FQuat(), FVector(40, 40, 5), false, Tol, FVector(1, 0, -0.2)), 1);
    // Along the surface, cores on one line, grazing within the tolerance, a box, a body of two shapes: the solver decides.
    EXPECT_EQ(Backend.WayOutLean(Neighbour, Shape, FQuat(), FVector(50, 0, 0), false, Tol, FVector(0, 10, 0)), 0);
    // Both axes lie on one vertical line, so no sideways way out is preferred over another.
    EXPECT_EQ(Backend.WayOutLean(Neighbour, Shape, FQuat(), FVector(0, 0, 20), false, Tol, FVector(10, 0, 0)), 0);
    // The overlap is Tol deep, which does not exceed the tolerance.
    EXPECT_EQ(Backend.WayOutLean(Neighbour, Shape, FQuat(), FVector(68 - Tol, 0, 0), false, Tol, FVector(10, 0, 0)), 0);
    const int32 Box = Backend.AddBody({NarrowBox(FVector(40))}, FTransform(FVector(500, 0, 0)));
    // The box's face is at 540 and the capsule reaches 526, so they overlap by 14 and the move
    // leads out. The 0 comes from the kind of shape, not from a miss.
    EXPECT_EQ(Backend.WayOutLean(Box, Shape, FQuat(), FVector(560, 0, 0), false, Tol, FVector(10, 0, 0)), 0);
    const int32 Pair = Backend.AddBody({NarrowCapsule(34, 88), NarrowSphere(20)}, FTransform(FVector(-500, 0, 0)));
    // The capsule of the pair alone would give 1 here, as it is again 50 away with the move
    // leading out. The second shape in the body is what leaves the answer to the solver.
    EXPECT_EQ(Backend.WayOutLean(Pair, Shape, FQuat(), FVector(-450, 0, 0), false, Tol, FVector(10, 0, 0)), 0);
}
} // namespace
