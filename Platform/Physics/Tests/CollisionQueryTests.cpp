/*
 * Runs line traces, sweeps, overlaps, penetration queries and asynchronous requests against a
 * small physics scene and compares the answers with values worked out by hand. The fixture
 * supplies the scene and finds its things by name, such as Floor, Wall, Trigger, Capsule, Ramp and
 * Slope, so the expected numbers depend on where it places them. Plain traces are table driven:
 * TraceCases builds the rows and one test feeds them to SweepQuery. Other tests add, move or
 * remove bodies first and query afterwards. Asynchronous requests need a world tick between asking
 * and reading.
 */
#include "Framework/PhysicalMaterial.h"
#include "PhysicsTestScene.h"

#include <optional>

namespace
{
using ECC = ECollisionChannel;
using EQueryMode = ECollisionQueryMode;

// One hit as a trace should report it. Thing is a fixture name that is resolved to both the
// component and the actor of the hit. FaceIndex is -1 where no triangle is named.
struct FExpectedHit
{
    const char* Thing;
    bool bBlockingHit;
    bool bStartPenetrating;
    double Time;
    double Distance;
    FVector Location;
    FVector ImpactPoint;
    FVector Normal;
    FVector ImpactNormal;
    double PenetrationDepth;
    int32 FaceIndex;
};

// One row of the trace table. Rows are filled by position, so a new field belongs at the end with
// a default; inserted earlier, it would shift the values of the existing rows.
struct FTraceCase
{
    const char* Name;
    FCollisionShape Shape;
    FQuat Rotation;
    FVector Start;
    FVector End;
    FCollisionFilter Filter;
    EQueryMode Mode;
    // The value the query returns, kept apart from the hits: a multi trace that meets touches
    // alone lists them and still returns false.
    bool bExpectedBlock;
    std::vector<FExpectedHit> Hits;
    bool bTraceComplex = false;
    bool bIgnoreTouches = false;
    std::vector<const char*> IgnoredActors;
    std::vector<const char*> IgnoredComponents;
};

// Ten times finer than the 0.02 contact offset, so a missing offset shows in Distance and
// Location. It would not show in Time: over a sweep of 200 the offset is a difference of just
// 0.0001.
constexpr double Tolerance = 2e-3;
const FVector Up(0, 0, 1);
const FVector TowardsMinusY(0, -1, 0);
const FVector TowardsMinusX(-1, 0, 0);
// The ramp climbs 1 for every 2 along X, which makes this about (-0.447, 0, 0.894).
const FVector RampNormal = FVector(-100, 0, 200).GetSafeNormal();
// Already of unit length, as 0.36 + 0.64 = 1. The surface climbs 0.75 for each unit of X and
// crosses Z 0 at X 1000.
const FVector SlopeNormal(-0.6, 0, 0.8);

// A visibility query that brings its own answer for pawns. The pawn channel is the one entry
// changed from the container's defaults, so the capsule drops out of the result through the
// query's side and not through its own settings.
FCollisionFilter VisibilityIgnoringPawns()
{
    FCollisionResponseContainer Responses;
    Responses.SetResponse(ECC::ECC_Pawn, ECollisionResponse::ECR_Ignore);
    return FCollisionFilter::ByChannel(ECC::ECC_Visibility, FCollisionResponseParams(Responses));
}

// Builds the rows for the table test. It is called from the test body, so filters that name a
// profile are made while the fixture's session is running.
std::vector<FTraceCase> TraceCases()
{
    // A default shape has no extent, which turns a sweep into a line trace.
    const FCollisionShape Line;
    const FCollisionFilter Visibility = FCollisionFilter::ByChannel(ECC::ECC_Visibility);
    const FCollisionFilter WorldStatic = FCollisionFilter::ByChannel(ECC::ECC_WorldStatic);
    // A quarter turn about Y lays the capsule's axis along X. Its half height of 50 then points at
    // the target, so it stops at 170 - 50 - 0.02 = 119.98.
    const FQuat Lying = FQuat::FromAxisAngle(FVector(0, 1, 0), FMath::Pi / 2);
    // The path is 600 long. The trigger's near face at Y 250 is met after 150, a time of 0.25, and
    // the wall's at Y 490 after 390, a time of 0.65.
    const FVector AlongY(0, 100, 50), AlongYEnd(0, 700, 50);
    const FExpectedHit TriggerTouch{"Trigger", false, false, 0.25, 150, FVector(0, 250, 50), FVector(0, 250, 50), TowardsMinusY, TowardsMinusY, 0, -1};
    const FExpectedHit WallBlock{"Wall", true, false, 0.65, 390, FVector(0, 490, 50), FVector(0, 490, 50), TowardsMinusY, TowardsMinusY, 0, -1};
    // The path is 400 long and the standing capsule, radius 30 about X 200, begins at X 170: 170 /
    // 400 = 0.425.
    const FVector AlongX(0, 0, 90), AlongXEnd(400, 0, 90);
    const FExpectedHit CapsuleAt170{"Capsule", false, false, 0.425, 170, FVector(170, 0, 90), FVector(170, 0, 90), TowardsMinusX, TowardsMinusX, 0, -1};
    // The geometry is that of the touch; the filter alone decides whether the same contact blocks.
    FExpectedHit CapsuleBlock = CapsuleAt170;
    CapsuleBlock.bBlockingHit = true;
    // A sphere of radius 10 centred at Z 5 reaches 5 below the floor's top. A hit that starts
    // inside has time and distance 0, keeps the start as its location and carries the way out in
    // its normal and depth.
    const FExpectedHit FloorFromInside{"Floor", true, true, 0, 0, FVector(0, 0, 5), FVector(0, 0, 0), Up, Up, 5, -1};
    FExpectedHit LineInsideFloor = FloorFromInside;
    // A line starting at Z -5 is also 5 deep, so only its location differs from the sphere's.
    LineInsideFloor.Location = FVector(0, 0, -5);
    // On the slope the contact offset is taken back along the sweep and not along the normal. The
    // sphere of radius 20 touches where 0.8 (Z - 375) = 20, at Z 400, and stops at 400.02; its
    // contact is 20 against the normal from the touching centre, at (1512, 0, 384). The lying
    // capsule's leading cap is centred 40 ahead of its middle and touches at X 1650, so the middle
    // stops at 1610 - 0.02. The line starting at Z 300 is 0.8 * 75 = 60 deep, and its impact point
    // lies that far along the normal.
    return {
        {"a line onto the box floor", Line, FQuat(), FVector(0, 0, 100), FVector(0, 0, -100), Visibility, EQueryMode::Single, true,
         {{"Floor", true, false, 0.5, 100, FVector(0, 0, 0), FVector(0, 0, 0), Up, Up, 0, -1}}},
        {"a sphere swept onto the floor stops short by the contact offset", FCollisionShape::MakeSphere(20), FQuat(), FVector(0, 0, 100), FVector(0, 0, -100),
         WorldStatic, EQueryMode::Single, true, {{"Floor", true, false, 79.98 / 200, 79.98, FVector(0, 0, 20.02), FVector(0, 0, 0), Up, Up, 0, -1}}},
        {"a lying capsule swept into the standing capsule", FCollisionShape::MakeCapsule(10, 50), Lying, AlongX, AlongXEnd,
         FCollisionFilter::ByChannel(ECC::ECC_Pawn), EQueryMode::Single, true,
         {{"Capsule", true, false, 119.98 / 400, 119.98, FVector(119.98, 0, 90), FVector(170, 0, 90), TowardsMinusX, TowardsMinusX, 0, -1}}},
        {"a complex line onto the triangle-mesh ramp gives the triangle", Line, FQuat(), FVector(-300, 50, 200), FVector(-300, 50, -100), WorldStatic,
         EQueryMode::Single, true, {{"Ramp", true, false, 0.5, 150, FVector(-300, 50, 50), FVector(-300, 50, 50), RampNormal, RampNormal, 0, 1}}, true},
        {"a simple line onto the ramp uses its triangles without naming one", Line, FQuat(), FVector(-300, 50, 200), FVector(-300, 50, -100), WorldStatic,
         EQueryMode::Single, true, {{"Ramp", true, false, 0.5, 150, FVector(-300, 50, 50), FVector(-300, 50, 50), RampNormal, RampNormal, 0, -1}}},
        {"a sweep starting inside the floor reports the way out", FCollisionShape::MakeSphere(10), FQuat(), FVector(0, 0, 5), FVector(100, 0, 5), WorldStatic,
         EQueryMode::Single, true, {FloorFromInside}},
        {"a zero-length sweep is an overlap test", FCollisionShape::MakeSphere(10), FQuat(), FVector(0, 0, 5), FVector(0, 0, 5), WorldStatic, EQueryMode::Multi, true,
         {FloorFromInside}},
        {"a line starting inside the floor", Line, FQuat(), FVector(0, 0, -5), FVector(0, 0, -50), WorldStatic, EQueryMode::Single, true, {LineInsideFloor}},
        {"a zero-length line hits nothing", Line, FQuat(), FVector(0, 0, -5), FVector(0, 0, -5), WorldStatic, EQueryMode::Multi, false, {}},
        {"a touch then a block, in order", Line, FQuat(), AlongY, AlongYEnd, Visibility, EQueryMode::Multi, true, {TriggerTouch, WallBlock}},
        {"a single trace gives the block only", Line, FQuat(), AlongY, AlongYEnd, Visibility, EQueryMode::Single, true, {WallBlock}},
        {"a test gives the block only", Line, FQuat(), AlongY, AlongYEnd, Visibility, EQueryMode::AnyTest, true, {WallBlock}},
        {"ignoring touches leaves the block", Line, FQuat(), AlongY, AlongYEnd, Visibility, EQueryMode::Multi, true, {WallBlock}, false, true},
        {"an ignored actor is passed through", Line, FQuat(), AlongY, AlongYEnd, Visibility, EQueryMode::Multi, true, {WallBlock}, false, false, {"Trigger"}},
        {"an ignored component is passed through", Line, FQuat(), AlongY, AlongYEnd, Visibility, EQueryMode::Multi, false, {TriggerTouch}, false, false, {}, {"Wall"}},
        {"two touches at one distance go by the order they were added", Line, FQuat(), FVector(600, 0, 50), FVector(800, 0, 50), Visibility, EQueryMode::Multi, false,
         {{"TieA", false, false, 0.4, 80, FVector(680, 0, 50), FVector(680, 0, 50), TowardsMinusX, TowardsMinusX, 0, -1},
          {"TieB", false, false, 0.4, 80, FVector(680, 0, 50), FVector(680, 0, 50), TowardsMinusX, TowardsMinusX, 0, -1}}},
        {"the lower response holds: the capsule only overlaps the camera", Line, FQuat(), AlongX, AlongXEnd, FCollisionFilter::ByChannel(ECC::ECC_Camera),
         EQueryMode::Multi, false, {CapsuleAt170}},
        {"the query's own response to pawns lets it pass the capsule", Line, FQuat(), AlongX, AlongXEnd, VisibilityIgnoringPawns(), EQueryMode::Multi, false, {}},
        {"object-type queries block on their types", Line, FQuat(), AlongX, AlongXEnd, FCollisionFilter::ByObjectType(FCollisionObjectQueryParams(ECC::ECC_Pawn)),
         EQueryMode::Multi, true, {CapsuleBlock}},
        {"profile queries take the profile's object type and responses", Line, FQuat(), AlongX, AlongXEnd, FCollisionFilter::ByProfile(FName("PawnTrigger")),
         EQueryMode::Multi, false, {CapsuleAt170}},
        {"an unknown profile meets nothing", Line, FQuat(), AlongX, AlongXEnd, FCollisionFilter::ByProfile(FName("NoSuchProfile")), EQueryMode::Multi, false, {}},
        // The plane slope: its surface at X 1500 is at Z 375.
        {"a line down onto the plane", Line, FQuat(), FVector(1500, 0, 1000), FVector(1500, 0, 0), WorldStatic, EQueryMode::Single, true,
         {{"Slope", true, false, 0.625, 625, FVector(1500, 0, 375), FVector(1500, 0, 375), SlopeNormal, SlopeNormal, 0, -1}}},
        {"a complex line onto the plane, which has only its simple shape", Line, FQuat(), FVector(1500, 0, 1000), FVector(1500, 0, 0), WorldStatic, EQueryMode::Single,
         true, {{"Slope", true, false, 0.625, 625, FVector(1500, 0, 375), FVector(1500, 0, 375), SlopeNormal, SlopeNormal, 0, -1}}, true},
        {"a sphere swept down onto the plane touches with its lowest point along the normal", FCollisionShape::MakeSphere(20), FQuat(), FVector(1500, 0, 1000),
         FVector(1500, 0, 0), WorldStatic, EQueryMode::Single, true,
         {{"Slope", true, false, 0.59998, 599.98, FVector(1500, 0, 400.02), FVector(1512, 0, 384), SlopeNormal, SlopeNormal, 0, -1}}},
        {"a lying capsule swept into the plane touches with its leading cap", FCollisionShape::MakeCapsule(10, 50), Lying, FVector(1000, 0, 500),
         FVector(2000, 0, 500), WorldStatic, EQueryMode::Single, true,
         {{"Slope", true, false, 0.60998, 609.98, FVector(1609.98, 0, 500), FVector(1656, 0, 492), SlopeNormal, SlopeNormal, 0, -1}}},
        {"a sphere starting through the plane's surface reports the way out", FCollisionShape::MakeSphere(10), FQuat(), FVector(1500, 0, 375),
         FVector(1500, 0, 1000), WorldStatic, EQueryMode::Single, true,
         {{"Slope", true, true, 0, 0, FVector(1500, 0, 375), FVector(1500, 0, 375), SlopeNormal, SlopeNormal, 10, -1}}},
        {"a line leaving the plane from behind starts inside it: the plane is solid below", Line, FQuat(), FVector(1500, 0, 300), FVector(1500, 0, 1000),
         WorldStatic, EQueryMode::Single, true, {{"Slope", true, true, 0, 0, FVector(1500, 0, 300), FVector(1464, 0, 348), SlopeNormal, SlopeNormal, 60, -1}}},
        {"a line moving away from the plane's front meets nothing", Line, FQuat(), FVector(1500, 0, 500), FVector(1400, 0, 1000), WorldStatic, EQueryMode::Multi, false,
         {}},
        {"a sphere swept along the plane's surface, clear of it, meets nothing", FCollisionShape::MakeSphere(20), FQuat(), FVector(1000, 0, 100),
         FVector(2000, 0, 850), WorldStatic, EQueryMode::Multi, false, {}},
    };
}
} // namespace

// Runs each row through the one entry point that serves lines, sweeps and zero-length queries. The
// hit array is shared by the rows, so the query has to replace what the previous row left in it.
TEST_F(FPhysicsSceneTest, TracesAndSweepsFollowTheQueryRulesFieldByField)
{
    std::vector<FHitResult> Hits;
    for (const FTraceCase& Case : TraceCases())
    {
        SCOPED_TRACE(Case.Name);
        FCollisionQueryParams Params;
        Params.bTraceComplex = Case.bTraceComplex;
        Params.bIgnoreTouches = Case.bIgnoreTouches;
        for (const char* Name : Case.IgnoredActors)
            Params.AddIgnoredActor(Actor(Name));
        for (const char* Name : Case.IgnoredComponents)
            Params.AddIgnoredComponent(Component(Name));
        EXPECT_EQ(Scene().SweepQuery(Hits, Case.Start, Case.End, Case.Rotation, Case.Shape, Case.Filter, Params, Case.Mode), Case.bExpectedBlock);
        // Stops the test on a wrong count, because the loop below indexes both arrays by the same
        // number. The remaining rows are then not run.
        ASSERT_EQ(Hits.size(), Case.Hits.size());
        for (size_t Index = 0; Index < Hits.size(); ++Index)
        {
            const FHitResult& Hit = Hits[Index];
            const FExpectedHit& Expected = Case.Hits[Index];
            SCOPED_TRACE(Expected.Thing);
            EXPECT_EQ(Hit.GetComponent(), Component(Expected.Thing));
            EXPECT_EQ(Hit.GetActor(), Actor(Expected.Thing));
            EXPECT_EQ(Hit.bBlockingHit, Expected.bBlockingHit);
            EXPECT_EQ(Hit.bStartPenetrating, Expected.bStartPenetrating);
            EXPECT_NEAR(Hit.Time, Expected.Time, Tolerance);
            EXPECT_NEAR(Hit.Distance, Expected.Distance, Tolerance);
            EXPECT_THAT(Hit.Location, IsNear(Expected.Location, Tolerance));
            EXPECT_THAT(Hit.ImpactPoint, IsNear(Expected.ImpactPoint, Tolerance));
            EXPECT_THAT(Hit.Normal, IsNear(Expected.Normal, Tolerance));
            EXPECT_THAT(Hit.ImpactNormal, IsNear(Expected.ImpactNormal, Tolerance));
            EXPECT_NEAR(Hit.PenetrationDepth, Expected.PenetrationDepth, Tolerance);
            EXPECT_EQ(Hit.FaceIndex, Expected.FaceIndex);
            // The ends are compared exactly: they are the caller's inputs handed back, not results
            // of a calculation.
            EXPECT_EQ(Hit.TraceStart, Case.Start);
            EXPECT_EQ(Hit.TraceEnd, Case.End);
        }
    }
}

TEST_F(FPhysicsSceneTest, OverlapsListWhatTheShapePenetratesInTheOrderBodiesWereAdded)
{
    // Begins with one stale entry, so a query that appended would give three results and not two.
    std::vector<FOverlapResult> Overlaps{FOverlapResult()};
    const FCollisionFilter Visibility = FCollisionFilter::ByChannel(ECC::ECC_Visibility);
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(40);
    // The sphere of radius 40 reaches down to Z -30 and across the capsule's near side at X 170,
    // so it penetrates both bodies.
    EXPECT_TRUE(Scene().OverlapQuery(Overlaps, FVector(180, 0, 10), FQuat(), Sphere, Visibility, FCollisionQueryParams(), EQueryMode::Multi));
    ASSERT_EQ(Overlaps.size(), 2u); // replaced, not appended
    EXPECT_EQ(Overlaps[0].GetComponent(), Component("Floor"));
    EXPECT_EQ(Overlaps[1].GetComponent(), Component("Capsule"));
    EXPECT_TRUE(Overlaps[1].bBlockingHit);

    // Resting exactly on a surface is no overlap; the inflated shape reaches into it.
    EXPECT_FALSE(Scene().OverlapQuery(Overlaps, FVector(0, 0, 40), FQuat(), Sphere, Visibility, FCollisionQueryParams(), EQueryMode::AnyTest));
    // Radius 41 at height 40 reaches 1 below the surface, which is enough to count.
    EXPECT_TRUE(Scene().OverlapQuery(Overlaps, FVector(0, 0, 40), FQuat(), Sphere.Inflated(1), Visibility, FCollisionQueryParams(), EQueryMode::AnyTest));

    // Inside the trigger alone: something overlaps, nothing blocks.
    const FVector InTrigger(0, 300, 50);
    // The return value depends on the mode. Multi and Single answer whether something blocks, so a
    // lone touch gives false even though Multi lists it; AnyTest answers whether anything overlaps
    // at all. With touches ignored, AnyTest has nothing left to find here.
    EXPECT_FALSE(Scene().OverlapQuery(Overlaps, InTrigger, FQuat(), Sphere, Visibility, FCollisionQueryParams(), EQueryMode::Multi));
    ASSERT_EQ(Overlaps.size(), 1u);
    EXPECT_FALSE(Overlaps[0].bBlockingHit);
    EXPECT_FALSE(Scene().OverlapQuery(Overlaps, InTrigger, FQuat(), Sphere, Visibility, FCollisionQueryParams(), EQueryMode::Single));
    EXPECT_TRUE(Scene().OverlapQuery(Overlaps, InTrigger, FQuat(), Sphere, Visibility, FCollisionQueryParams(), EQueryMode::AnyTest));
    FCollisionQueryParams IgnoreTouches;
    IgnoreTouches.bIgnoreTouches = true;
    EXPECT_FALSE(Scene().OverlapQuery(Overlaps, InTrigger, FQuat(), Sphere, Visibility, IgnoreTouches, EQueryMode::AnyTest));

    // The seam's old entry point answers the same.
    EXPECT_TRUE(Scene().OverlapMultiByChannel(Overlaps, FVector(180, 0, 10), FQuat(), ECC::ECC_Visibility, Sphere, FCollisionQueryParams()));
    EXPECT_EQ(Overlaps.size(), 2u);

    // A search sphere of two hundred metres finds the capsule lying wholly inside it, a few metres off its centre.
    for (const FVector& Centre : {FVector(-300, 0, 90), FVector(-3000, 500, 90)})
    {
        EXPECT_TRUE(Scene().OverlapQuery(Overlaps, Centre, FQuat(), FCollisionShape::MakeSphere(20000), Visibility, FCollisionQueryParams(), EQueryMode::Multi));
        // Looks for the capsule among the results without fixing their number, since a sphere of
        // this size takes in other bodies too.
        EXPECT_TRUE(std::ranges::any_of(Overlaps, [this](const FOverlapResult& Overlap) { return Overlap.GetComponent() == Component("Capsule"); })) << Centre;
    }
}

TEST_F(FPhysicsSceneTest, AHitFromInsideGivesItsWayOutOnlyWhenAskedAndIsChosenAsOtherwise)
{
    // Each query starts inside the standing capsule (and the capsule shape inside the floor as well, which was added
    // first): the hits a caller gets are the same with or without the way out; only the way out's fields differ.
    struct FInsideCase
    {
        const char* Name;
        FCollisionShape Shape;
        FVector Start;
        FVector End;
        EQueryMode Mode;
        // What each hit meets, in order; null where the query may answer either.
        std::vector<const char*> Things;
    };
    // The capsule blocks pawns and only overlaps the camera.
    const FCollisionFilter Pawn = FCollisionFilter::ByChannel(ECC::ECC_Pawn);
    const FCollisionFilter Camera = FCollisionFilter::ByChannel(ECC::ECC_Camera);
    const FCollisionShape Line;
    const FCollisionShape Standing = FCollisionShape::MakeCapsule(30, 90);
    // The standing shape at X 240 and Z 89 is 40 from the capsule's axis, where the radii add up
    // to 60, and its lower end is 1 below the floor. Both bodies are therefore met at time 0 and
    // something other than distance has to order them. Among blocks the body added earlier wins,
    // which is the floor; in a multi sweep a touch comes before a block at the same distance.
    const std::vector<FInsideCase> Cases = {
        {"a line from inside the capsule down past the floor", Line, FVector(210, 0, 90), FVector(210, 0, -50), EQueryMode::Single, {"Capsule"}},
        {"a sphere from inside the capsule", FCollisionShape::MakeSphere(10), FVector(220, 0, 90), FVector(400, 0, 90), EQueryMode::Single, {"Capsule"}},
        {"a capsule inside the capsule and the floor: the earlier body", Standing, FVector(240, 0, 89), FVector(240, 0, 0), EQueryMode::Single, {"Floor"}},
        {"the same as a test, whichever it meets first", Standing, FVector(240, 0, 89), FVector(240, 0, 0), EQueryMode::AnyTest, {nullptr}},
        {"every hit: the capsule a touch at the floor's distance, before it", Standing, FVector(240, 0, 89), FVector(240, 0, 0), EQueryMode::Multi,
         {"Capsule", "Floor"}},
    };
    std::vector<FHitResult> WithDepth, WithoutDepth;
    // The same query parameters except for the depth, so a difference between the two results can
    // come from nothing else.
    FCollisionQueryParams NoDepth;
    NoDepth.bFindPenetrationDepth = false;
    for (const FInsideCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Multi rows use the camera channel, which makes the capsule a touch and lets the floor be
        // reported after it. On the pawn channel the capsule would block as well.
        const FCollisionFilter& Filter = Case.Mode == EQueryMode::Multi ? Camera : Pawn;
        EXPECT_TRUE(Scene().SweepQuery(WithDepth, Case.Start, Case.End, FQuat(), Case.Shape, Filter, FCollisionQueryParams(), Case.Mode));
        EXPECT_TRUE(Scene().SweepQuery(WithoutDepth, Case.Start, Case.End, FQuat(), Case.Shape, Filter, NoDepth, Case.Mode));
        ASSERT_EQ(WithDepth.size(), Case.Things.size());
        ASSERT_EQ(WithoutDepth.size(), Case.Things.size());
        for (size_t Index = 0; Index < Case.Things.size(); ++Index)
        {
            const FHitResult& Deep = WithDepth[Index];
            const FHitResult& Plain = WithoutDepth[Index];
            SCOPED_TRACE(Case.Things[Index] ? Case.Things[Index] : "either");
            if (Case.Things[Index])
            {
                EXPECT_EQ(Deep.GetComponent(), Component(Case.Things[Index]));
            }
            // This holds for the test row too: it may answer either body, but both queries have to
            // choose the same one.
            EXPECT_EQ(Plain.GetComponent(), Deep.GetComponent());
            for (const FHitResult* Hit : {&Deep, &Plain})
            {
                // The capsule in a multi row is the one hit that does not block, following the
                // choice of filter above.
                EXPECT_EQ(Hit->bBlockingHit, Hit->GetComponent() != Component("Capsule") || Case.Mode != EQueryMode::Multi);
                EXPECT_TRUE(Hit->bStartPenetrating);
                EXPECT_EQ(Hit->Time, 0.0);
                EXPECT_EQ(Hit->Distance, 0.0);
                EXPECT_EQ(Hit->Location, Case.Start);
            }
            // The way out is the component's own penetration, as a resolving caller reads it.
            FVector Direction;
            double Depth = 0.0;
            // Asks the component directly with the same shape and start. The exact comparisons
            // below require the sweep to report that very direction and depth, not merely
            // something close.
            ASSERT_TRUE(Scene().ComputePenetration(Direction, Depth, Deep.GetComponent(), Case.Shape, Case.Start, FQuat()));
            EXPECT_EQ(Deep.Normal, Direction);
            EXPECT_EQ(Deep.PenetrationDepth, Depth);
            EXPECT_GT(Deep.PenetrationDepth, 0.0);
            EXPECT_EQ(Deep.ImpactNormal, Deep.Normal);
            EXPECT_NE(Deep.ImpactPoint, Case.Start);
            EXPECT_EQ(Plain.PenetrationDepth, 0.0);
            // Without the depth the hit still gets a usable direction, straight back against the
            // sweep. Its impact point is the start and its depth 0, so a caller must read
            // bStartPenetrating, not the depth, to learn that it began inside.
            EXPECT_THAT(Plain.Normal, IsNear((Case.Start - Case.End).GetSafeNormal(), 1e-12));
            EXPECT_EQ(Plain.ImpactNormal, Plain.Normal);
            EXPECT_EQ(Plain.ImpactPoint, Case.Start);
        }
    }
    // The line from inside the capsule comes out the side it is nearest.
    EXPECT_TRUE(Scene().SweepQuery(WithDepth, FVector(210, 0, 90), FVector(210, 0, -50), FQuat(), Line, Pawn, FCollisionQueryParams(), EQueryMode::Single));
    EXPECT_THAT(WithDepth.front().Normal, IsNear(FVector(1, 0, 0), 1e-6));
    // The start is 10 from the axis of a capsule of radius 30, which leaves 20 to the side.
    EXPECT_NEAR(WithDepth.front().PenetrationDepth, 20.0, 1e-6);

    FHitResult Hit;
    EXPECT_TRUE(Scene().LineTraceComponent(Hit, Component("Capsule"), FVector(210, 0, 90), FVector(210, 0, -50), FCollisionQueryParams()));
    EXPECT_NEAR(Hit.PenetrationDepth, 20.0, 1e-6);
    // The trace against one component obeys the same switch: still a hit and still penetrating,
    // but without a depth.
    EXPECT_TRUE(Scene().LineTraceComponent(Hit, Component("Capsule"), FVector(210, 0, 90), FVector(210, 0, -50), NoDepth));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.PenetrationDepth, 0.0);
}

// Runs each movement twice, with and without bPassBlocksLeaningOut, and compares the two hits. The
// block is reported in both; the option only affects the fields that describe the way out.
TEST_F(FPhysicsSceneTest, AMoversBlockLeaningOutOfWhatItStartsInsideSkipsItsDepthAndOnlyThat)
{
    // A standing capsule 40 from the standing capsule's axis, clear of the floor: its way out is +X. Passing blocks
    // that lean out changes only a multi sweep's block whose way out surely leans along the sweep.
    struct FPassCase
    {
        const char* Name;
        FCollisionShape Shape;
        FVector Delta;
        EQueryMode Mode;
        // Whether the option takes effect for the row. Where it is false the two hits must agree
        // in every way-out field.
        bool bPassed;
    };
    const FCollisionShape Standing = FCollisionShape::MakeCapsule(30, 90);
    // At Z 95 the lower end is 5 above the floor, so the capsule is the only body met at the
    // start. The axes are 40 apart and the radii add up to 60, hence the depth of 20 expected
    // below.
    const FVector Start(240, 0, 95);
    // The rows cover both sides of the rule. Movement of (20, 60, 10) leans out clearly enough to
    // be passed, whereas (0.5, 60, 0) has less than a hundredth of its length along +X and gets
    // the full calculation.
    const std::vector<FPassCase> Cases = {
        {"moving out", Standing, FVector(50, 0, 0), EQueryMode::Multi, true},
        {"moving out and along", Standing, FVector(20, 60, 10), EQueryMode::Multi, true},
        {"moving in", Standing, FVector(-50, 0, 0), EQueryMode::Multi, false},
        {"moving along its surface: told only by the depth", Standing, FVector(0.5, 60, 0), EQueryMode::Multi, false},
        {"a single sweep", Standing, FVector(50, 0, 0), EQueryMode::Single, false},
        {"a sphere: told only by the depth", FCollisionShape::MakeSphere(30), FVector(50, 0, 0), EQueryMode::Multi, false},
    };
    const FCollisionFilter Pawn = FCollisionFilter::ByChannel(ECC::ECC_Pawn);
    FCollisionQueryParams Passing;
    Passing.bPassBlocksLeaningOut = true;
    std::vector<FHitResult> Plain, Passed;
    for (const FPassCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_TRUE(Scene().SweepQuery(Plain, Start, Start + Case.Delta, FQuat(), Case.Shape, Pawn, FCollisionQueryParams(), Case.Mode));
        EXPECT_TRUE(Scene().SweepQuery(Passed, Start, Start + Case.Delta, FQuat(), Case.Shape, Pawn, Passing, Case.Mode));
        // Exactly one hit is required before front() is read, as front() on an empty vector is
        // undefined.
        ASSERT_EQ(Plain.size(), 1u);
        ASSERT_EQ(Passed.size(), 1u);
        const FHitResult& Deep = Plain.front();
        const FHitResult& Hit = Passed.front();
        EXPECT_EQ(Hit.GetComponent(), Component("Capsule"));
        EXPECT_EQ(Deep.GetComponent(), Component("Capsule"));
        EXPECT_TRUE(Hit.bBlockingHit && Hit.bStartPenetrating);
        EXPECT_EQ(Hit.Location, Deep.Location);
        EXPECT_EQ(Hit.Time, Deep.Time);
        EXPECT_NEAR(Deep.PenetrationDepth, 20.0, 0.01);
        if (Case.bPassed)
        {
            // A passed block gets the sweep's own direction as its normal, the opposite of the hit
            // made with bFindPenetrationDepth off. A mover that takes the dot product of its
            // movement and the normal thus reads a positive value, meaning that it is on its way
            // out.
            EXPECT_THAT(Hit.Normal, IsNear(Case.Delta.GetSafeNormal(), 1e-12));
            EXPECT_EQ(Hit.ImpactNormal, Hit.Normal);
            EXPECT_EQ(Hit.ImpactPoint, Start);
            EXPECT_EQ(Hit.PenetrationDepth, 0.0);
            // The mover's test reads the same sign either way.
            EXPECT_GT(Case.Delta.Dot(Deep.Normal), 0.0);
        }
        else
        {
            // A row that is not passed must match exactly, so turning the option on costs these
            // callers no information.
            EXPECT_EQ(Hit.Normal, Deep.Normal);
            EXPECT_EQ(Hit.ImpactNormal, Deep.ImpactNormal);
            EXPECT_EQ(Hit.ImpactPoint, Deep.ImpactPoint);
            EXPECT_EQ(Hit.PenetrationDepth, Deep.PenetrationDepth);
        }
    }
}

// Covers the queries that name one component: penetration, nearest point, a line against it and an
// overlap with the component's own shape. Several of them reuse their output variables, so the
// later checks also show what a call does to an old value.
TEST_F(FPhysicsSceneTest, ComponentQueriesMeasureAgainstOneComponent)
{
    FVector Direction;
    double Depth = 0.0;
    // The sphere's lowest point is at Z -5, so it is 5 deep and leaves straight up. Centred at Z
    // 50 it is clear, and the answer is false.
    EXPECT_TRUE(Scene().ComputePenetration(Direction, Depth, Component("Floor"), FCollisionShape::MakeSphere(10), FVector(0, 0, 5), FQuat()));
    EXPECT_THAT(Direction, IsNear(FVector(0, 0, 1), 1e-6));
    EXPECT_NEAR(Depth, 5.0, 1e-6);
    EXPECT_FALSE(Scene().ComputePenetration(Direction, Depth, Component("Floor"), FCollisionShape::MakeSphere(10), FVector(0, 0, 50), FQuat()));

    FVector Closest;
    // The point is 30 above the floor, and the result is squared: 900. The nearest point keeps X
    // and Y and drops to Z 0.
    EXPECT_NEAR(Scene().GetSquaredDistanceToCollision(Component("Floor"), FVector(30, 40, 30), Closest), 900.0, 1e-6);
    EXPECT_THAT(Closest, IsNear(FVector(30, 40, 0), 1e-6));
    // A point inside the body is at distance 0 and is its own nearest point; it is not moved to
    // the surface.
    EXPECT_EQ(Scene().GetSquaredDistanceToCollision(Component("Floor"), FVector(0, 0, -5), Closest), 0.0);
    EXPECT_EQ(Closest, FVector(0, 0, -5));
    // The point is 100 straight above the ramp, whose surface is at Z 50 there. The perpendicular
    // distance is shorter by the normal's Z: about 89.44, or 8000 squared.
    EXPECT_NEAR(Scene().GetSquaredDistanceToCollision(Component("Ramp"), FVector(-300, 50, 150), Closest), FMath::Square(100 * RampNormal.Z), 1e-6);
    // No component gives -1, which no squared distance can be, so callers can tell it from a point
    // inside.
    EXPECT_EQ(Scene().GetSquaredDistanceToCollision(nullptr, FVector(), Closest), -1.0);

    // A line against the capsule alone, though the floor is nearer and its responses would let the line pass.
    FHitResult Hit;
    EXPECT_TRUE(Scene().LineTraceComponent(Hit, Component("Capsule"), FVector(200, -100, 90), FVector(200, 100, 90), FCollisionQueryParams()));
    EXPECT_EQ(Hit.GetComponent(), Component("Capsule"));
    // The line crosses the axis at X 200 and meets the side at the radius, 30 before the middle.
    EXPECT_THAT(Hit.ImpactPoint, IsNear(FVector(200, -30, 90), Tolerance));
    // Two hundred units from the axis the same line misses the one component asked about.
    EXPECT_FALSE(Scene().LineTraceComponent(Hit, Component("Capsule"), FVector(0, -100, 90), FVector(0, 100, 90), FCollisionQueryParams()));

    // The capsule's own shape placed at the trigger: it meets the trigger and the floor, never itself.
    std::vector<FOverlapResult> Overlaps;
    // At Z 89 the capsule's lower end is 1 below the floor's top, which brings the floor into the
    // result beside the trigger.
    EXPECT_TRUE(World()->ComponentOverlapMulti(Overlaps, Component("Capsule"), FVector(0, 300, 89), FQuat()));
    ASSERT_EQ(Overlaps.size(), 2u);
    EXPECT_EQ(Overlaps[0].GetComponent(), Component("Floor"));
    EXPECT_EQ(Overlaps[1].GetComponent(), Component("Trigger"));
    // One unit higher, at its own place, the shape is clear of the floor. The one body it would
    // still penetrate is its own, and that is left out.
    EXPECT_FALSE(World()->ComponentOverlapMulti(Overlaps, Component("Capsule"), FVector(200, 0, 91), FQuat()));
    EXPECT_TRUE(Overlaps.empty());
    // By object type: only the trigger's kind.
    EXPECT_TRUE(World()->ComponentOverlapMulti(Overlaps, Component("Capsule"), FVector(0, 300, 89), FQuat(), FCollisionQueryParams(),
                                               FCollisionObjectQueryParams(ECC::ECC_WorldDynamic)));
    ASSERT_EQ(Overlaps.size(), 1u);
    EXPECT_EQ(Overlaps[0].GetComponent(), Component("Trigger"));
    // A null component is answered with false and an emptied array, so the trigger found by the
    // call before does not linger in it.
    EXPECT_FALSE(World()->ComponentOverlapMulti(Overlaps, nullptr, FVector(), FQuat()));
    EXPECT_TRUE(Overlaps.empty());
}

TEST_F(FPhysicsSceneTest, APlaneIsSolidBehindItsSurfaceOutToItsBoundsInTheTree)
{
    // The slope's surface at X 1500 is at Z 375; a point's height above it is 0.8 (Z - 375) there.
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(10);
    const FCollisionFilter WorldStatic = FCollisionFilter::ByChannel(ECC::ECC_WorldStatic);
    std::vector<FOverlapResult> Overlaps;
    // At Z 380 the centre is 0.8 * 5 = 4 above the surface, less than the radius of 10. At Z 400
    // it is 20 above and clear.
    EXPECT_TRUE(Scene().OverlapQuery(Overlaps, FVector(1500, 0, 380), FQuat(), Sphere, WorldStatic, FCollisionQueryParams(), EQueryMode::AnyTest));
    EXPECT_FALSE(Scene().OverlapQuery(Overlaps, FVector(1500, 0, 400), FQuat(), Sphere, WorldStatic, FCollisionQueryParams(), EQueryMode::AnyTest));
    // Deep below, a hundred kilometres off, still inside; beyond the tree's bounds for planes nothing is met.
    EXPECT_TRUE(Scene().OverlapQuery(Overlaps, FVector(1e7, 0, 0), FQuat(), Sphere, WorldStatic, FCollisionQueryParams(), EQueryMode::AnyTest));
    // The plane has no end in its shape, but its bounds in the tree do. Twice their half extent is
    // outside them, so the plane is not considered, although the point is far below the surface.
    EXPECT_FALSE(Scene().OverlapQuery(Overlaps, FVector(2 * FBulletBackend::PlaneBoundsHalfExtent, 0, 0), FQuat(), Sphere, WorldStatic, FCollisionQueryParams(),
                                      EQueryMode::AnyTest));

    // A box's deepest corner comes out along the normal.
    FVector Direction;
    double Depth = 0.0;
    // An upright box with half extents of 10 reaches 10 * 0.6 + 10 * 0.8 = 14 towards the plane.
    // Its centre is 4 above the surface, which leaves a depth of 10. At Z 400 the height of 20
    // exceeds 14, so it is clear.
    EXPECT_TRUE(Scene().ComputePenetration(Direction, Depth, Component("Slope"), FCollisionShape::MakeBox(FVector(10)), FVector(1500, 0, 380), FQuat()));
    EXPECT_THAT(Direction, IsNear(SlopeNormal, 1e-9));
    EXPECT_NEAR(Depth, 10.0, 1e-9);
    EXPECT_FALSE(Scene().ComputePenetration(Direction, Depth, Component("Slope"), FCollisionShape::MakeBox(FVector(10)), FVector(1500, 0, 400), FQuat()));

    FVector Closest;
    // A hundred above the surface is 0.8 * 100 = 80 along the normal, 6400 when squared. The
    // nearest point is 80 back along the normal, at (1500 + 48, 0, 475 - 64).
    EXPECT_NEAR(Scene().GetSquaredDistanceToCollision(Component("Slope"), FVector(1500, 0, 475), Closest), 6400.0, 1e-6);
    EXPECT_THAT(Closest, IsNear(FVector(1548, 0, 411), 1e-9));
    EXPECT_EQ(Scene().GetSquaredDistanceToCollision(Component("Slope"), FVector(1500, 0, 0), Closest), 0.0);
    EXPECT_EQ(Closest, FVector(1500, 0, 0));

    // The pawn's capsule placed through the surface is pushed out along the normal, once: its lower cap reaches 78 deep.
    FVector Spot(1500, 0, 375);
    // The capsule's axis ends are 60 from its middle, so the lower one is 60 * 0.8 = 48 under the
    // surface and the radius of 30 adds to it. The spot moves by those 78 plus the contact offset,
    // leaving a small gap and not an exact contact.
    EXPECT_TRUE(Scene().FindTeleportSpot(Actor("Capsule"), Spot, FRotator()));
    EXPECT_THAT(Spot, IsNear(FVector(1500, 0, 375) + SlopeNormal * (78 + FPhysScene::ContactOffset), 1e-6));

    // A mirroring scale mirrors the solid side: a floor flipped upside down is met from below, facing
    // down (and fills the world above it, so it comes last).
    FString Error;
    // A body may be added without a component or an owner. AddBody returns 0 when it refuses, so
    // the test stops here if the mirrored floor did not get in.
    ASSERT_NE(Scene().AddBody(nullptr, nullptr, {Plane(FVector(0, 0, 1))}, FTransform(FQuat(), FVector(-1e5, 0, 0), FVector(1, 1, -1)),
                              Settings(ECC::ECC_WorldStatic, ECollisionResponse::ECR_Block), "Mirrored", Error),
              0u);
    std::vector<FHitResult> Hits;
    ASSERT_TRUE(Scene().SweepQuery(Hits, FVector(-1e5, 0, -100), FVector(-1e5, 0, 100), FQuat(), FCollisionShape(), WorldStatic, FCollisionQueryParams(),
                                   EQueryMode::Single));
    // The line begins below the flipped floor, which is now the open side, so it is an ordinary
    // hit on the way up and not a start inside.
    EXPECT_FALSE(Hits[0].bStartPenetrating);
    EXPECT_THAT(Hits[0].ImpactPoint, IsNear(FVector(-1e5, 0, 0), 1e-9));
    EXPECT_THAT(Hits[0].ImpactNormal, IsNear(FVector(0, 0, -1), 1e-9));
    // Caught between the two, the capsule has nowhere to go: the search gives up rather than pushing on.
    Spot = FVector(1500, 0, 375);
    // The slope pushes the capsule up, and the mirrored floor, solid above Z 0, pushes it down, so
    // no push clears both. This has to run after the mirrored floor was added, since the same spot
    // was resolved before that.
    EXPECT_FALSE(Scene().FindTeleportSpot(Actor("Capsule"), Spot, FRotator()));
}

// FindTeleportSpot changes the spot it is given and reports whether the result is free. These
// cases cover a spot left alone, one corrected and an actor with nothing to collide.
TEST_F(FPhysicsSceneTest, TeleportSpotsArePushedOutOfWhatBlocksThem)
{
    AActor* Pawn = Actor("Capsule");
    FVector Spot(200, 0, 91);
    EXPECT_TRUE(Scene().FindTeleportSpot(Pawn, Spot, FRotator()));
    // The capsule stands 1 above the floor here and overlaps just its own body, so the spot has to
    // come back exactly as it went in.
    EXPECT_EQ(Spot, FVector(200, 0, 91));
    Spot = FVector(0, 470, 100); // half inside the wall
    EXPECT_TRUE(Scene().FindTeleportSpot(Pawn, Spot, FRotator()));
    // The wall's near face is at Y 490 and the radius is 30, so the centre is moved back to 460
    // less the contact offset.
    EXPECT_NEAR(Spot.Y, 460 - FPhysScene::ContactOffset, 1e-3);
    // Through the library seam too, for an actor without a body: every spot is free.
    Spot = FVector(0, 0, -5);
    // This spot lies inside the floor, yet it is accepted, because the actor brings no shape that
    // could be blocked.
    EXPECT_TRUE(World()->FindTeleportSpot(Actor("Spacer"), Spot, FRotator()));
}

// Feeds AddBody one faulty shape list after another and compares the whole message. It is built
// from the document name passed in, the shape's place in the list, the field and the offending
// value.
TEST_F(FPhysicsSceneTest, BrokenShapesAreRefusedNamingTheDocumentAndTheField)
{
    FPhysShape Mesh;
    Mesh.Type = FPhysShape::EType::TriangleMesh;
    Mesh.Vertices = {FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0)};
    // With three vertices the highest valid index is 2, so the third entry points one past the
    // end.
    Mesh.Indices = {0, 1, 3};
    FPhysShape NotFinite = Mesh;
    // The indices are put right first, so that the vertex that is not a number is the only thing
    // wrong with this copy.
    NotFinite.Indices = {0, 1, 2};
    NotFinite.Vertices[1].X = std::numeric_limits<double>::quiet_NaN();
    FPhysShape Flat = Box(FVector(10, -1, 10));
    // The second row puts a good box before the bad capsule, so its message must say Shapes[1]:
    // the number is that of the faulty shape and not of the first one.
    const struct
    {
        std::vector<FPhysShape> Shapes;
        const char* Error;
    } Cases[] = {
        {{Sphere(0)}, "/Game/Geo/SM_Rock: Shapes[0].Radius: must be above zero (is 0)"},
        {{Box(FVector(1)), Capsule(10, -5)}, "/Game/Geo/SM_Rock: Shapes[1].HalfHeight: must not be negative (is -5)"},
        {{Flat}, "/Game/Geo/SM_Rock: Shapes[0].HalfExtent: must not be negative (is 10, -1, 10)"},
        {{Mesh}, "/Game/Geo/SM_Rock: Shapes[0].Indices: index 2 is 3, out of range for 3 vertices"},
        {{NotFinite}, "/Game/Geo/SM_Rock: Shapes[0].Vertices: vertex 1 is not finite"},
        {{Plane(FVector())}, "/Game/Geo/SM_Rock: Shapes[0].Normal: must be a direction, not zero (is 0, 0, 0)"},
        {{Plane(FVector(0, std::numeric_limits<double>::infinity(), 1))}, "/Game/Geo/SM_Rock: Shapes[0].Normal: is not finite"},
    };
    // Compared again after the loop: a refused body must leave nothing behind, not even in the row
    // whose first shape was valid.
    const int32 Before = Scene().NumBodies();
    for (const auto& Case : Cases)
    {
        FString Error;
        EXPECT_EQ(Scene().AddBody(nullptr, nullptr, Case.Shapes, FTransform(), FBodyCollisionSettings(), "/Game/Geo/SM_Rock", Error), 0u);
        EXPECT_EQ(Error, Case.Error);
    }
    EXPECT_EQ(Scene().NumBodies(), Before);
}

// Goes through the world's functions instead of the scene and checks that channel, object type,
// profile, shape and mode arrive there. The last part edits the scene, so it has to follow the
// queries that expect the floor and the wall in place.
TEST_F(FPhysicsSceneTest, TheWorldsQueriesByNameReachTheScene)
{
    FHitResult Hit;
    EXPECT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility));
    EXPECT_EQ(Hit.GetComponent(), Component("Floor"));
    std::vector<FHitResult> Hits;
    EXPECT_TRUE(World()->SweepMultiByChannel(Hits, FVector(0, 100, 50), FVector(0, 700, 50), FQuat(), ECC::ECC_Visibility, FCollisionShape::MakeBox(FVector(5))));
    ASSERT_EQ(Hits.size(), 2u);
    EXPECT_EQ(Hits[0].GetComponent(), Component("Trigger"));
    // The box reaches 5 ahead of its centre, so it stops at 490 - 5 = 485 less the contact offset.
    EXPECT_NEAR(Hits[1].Location.Y, 485 - FPhysScene::ContactOffset, Tolerance);
    EXPECT_TRUE(World()->SweepTestByObjectType(FVector(0, 0, 90), FVector(400, 0, 90), FQuat(), FCollisionObjectQueryParams(ECC::ECC_Pawn), FCollisionShape::MakeSphere(5)));
    // The profile and the capsule merely overlap each other. The trace therefore finds no block,
    // the any-overlap test answers true and the blocking test false.
    EXPECT_FALSE(World()->LineTraceTestByProfile(FVector(0, 0, 90), FVector(400, 0, 90), FName("PawnTrigger")));
    EXPECT_TRUE(World()->OverlapAnyTestByProfile(FVector(200, 0, 90), FQuat(), FName("PawnTrigger"), FCollisionShape::MakeSphere(5)));
    EXPECT_FALSE(World()->OverlapBlockingTestByProfile(FVector(200, 0, 90), FQuat(), FName("PawnTrigger"), FCollisionShape::MakeSphere(5)));
    std::vector<FOverlapResult> Overlaps;
    EXPECT_TRUE(World()->OverlapMultiByObjectType(Overlaps, FVector(180, 0, 10), FQuat(), FCollisionObjectQueryParams::AllStaticObjects(), FCollisionShape::MakeSphere(40)));
    // The sphere penetrates the capsule here too, but the capsule's object type is not a static
    // one, so the floor remains alone.
    ASSERT_EQ(Overlaps.size(), 1u);
    EXPECT_EQ(Overlaps[0].GetComponent(), Component("Floor"));
    // Moving and removing bodies changes the answers.
    Scene().MoveBody(Scene().FindBody(Component("Floor")), FTransform(FVector(0, 0, -1000)));
    EXPECT_FALSE(World()->LineTraceTestByChannel(FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility));
    Scene().RemoveBody(Scene().FindBody(Component("Wall")));
    // The trigger is still on this line, but a touch does not make a test true once the wall is
    // gone.
    EXPECT_FALSE(World()->LineTraceTestByChannel(FVector(0, 100, 50), FVector(0, 700, 50), ECC::ECC_Visibility));
    // A component whose body was removed is answered with 0, the same number AddBody gives for a
    // refusal.
    EXPECT_EQ(Scene().FindBody(Component("Wall")), 0u);
}

TEST_F(FPhysicsSceneTest, ABodyMovedStepByStepIsMetWhereItIsAndNowhereAhead)
{
    // The standing capsule (radius 30 at X 200) walks +X in steps of 5, turns back by one, then jumps far.
    const FCollisionFilter Pawn = FCollisionFilter::ByChannel(ECC::ECC_Pawn);
    // Tells whether the capsule is met by a line that crosses its path along Y at the given X. It
    // searches the hits for the capsule, so other bodies on the line do not matter.
    const auto MeetsAcrossAt = [&](double X) {
        std::vector<FHitResult> Hits;
        Scene().SweepQuery(Hits, FVector(X, -100, 90), FVector(X, 100, 90), FQuat(), FCollisionShape(), Pawn, FCollisionQueryParams(), EQueryMode::Multi);
        return std::ranges::any_of(Hits, [this](const FHitResult& Hit) { return Hit.GetComponent() == Component("Capsule"); });
    };
    const uint32 Body = Scene().FindBody(Component("Capsule"));
    struct FStep
    {
        double CentreX;
        double InsideX;
        double AheadX;
    };
    // InsideX is 29 and AheadX 31 from the centre, one unit to either side of the radius of 30. A
    // result taken from a place the body has left, or has yet to reach, would fail on one of them.
    for (const FStep& Step : std::initializer_list<FStep>{{205, 234, 236}, {210, 239, 241}, {215, 244, 246}, {220, 249, 251}, {215, 244, 246}, {1000, 1029, 1031}})
    {
        SCOPED_TRACE(Step.CentreX);
        Scene().MoveBody(Body, FTransform(FVector(Step.CentreX, 0, 90)));
        EXPECT_TRUE(MeetsAcrossAt(Step.InsideX));
        EXPECT_FALSE(MeetsAcrossAt(Step.AheadX));
        // The same margin on the trailing side, so nothing is met where the body has just been.
        EXPECT_FALSE(MeetsAcrossAt(Step.CentreX - 31));
        std::vector<FHitResult> Hits;
        EXPECT_TRUE(Scene().SweepQuery(Hits, FVector(Step.CentreX - 300, 0, 90), FVector(Step.CentreX + 300, 0, 90), FQuat(), FCollisionShape(), Pawn,
                                       FCollisionQueryParams(), EQueryMode::Single));
        ASSERT_EQ(Hits.size(), 1u);
        // The line starts 300 before the centre and meets the side 30 short of it, at 270 for
        // every step, the long jump included.
        EXPECT_NEAR(Hits[0].Distance, 270, Tolerance);
    }
    // X 236 was inside the capsule at its last small step, centred at 215. After the jump to 1000
    // nothing may be left there.
    EXPECT_FALSE(MeetsAcrossAt(236));
}

// Follows one component that has bodies in two scenes at different times. Each move is passed to a
// chosen scene, and a line through the first scene shows where the wall's body is there.
TEST_F(FPhysicsSceneTest, AComponentsMoveReachesItsBodyInTheSceneThatHoldsItWhateverOtherScenesDid)
{
    UPrimitiveComponent* Wall = Component("Wall");
    // Gives the Y at which the line is blocked, or -1 for no block, a value the path from Y 100 to
    // 900 cannot produce.
    const auto BlockAlongY = [&]() {
        FHitResult Hit;
        return World()->LineTraceSingleByChannel(Hit, FVector(0, 100, 50), FVector(0, 900, 50), ECC::ECC_Visibility) ? Hit.Location.Y : -1.0;
    };
    // Moves the component first and then tells the given scene, which has the new place to read.
    // The wall is 10 thick to each side, so its face is 10 before Y.
    const auto MoveWallTo = [&](double Y, FPhysScene& In) {
        Wall->SetWorldLocation(FVector(0, Y, 100));
        In.UpdateComponent(Wall);
    };
    MoveWallTo(600, Scene());
    EXPECT_NEAR(BlockAlongY(), 590, Tolerance);
    // A second scene takes a body of the same component; moving it in the first still moves the first's.
    std::optional<FPhysScene> Other;
    Other.emplace();
    FString Error;
    ASSERT_NE(Other->AddBody(Wall, Wall->GetOwner(), {Box(FVector(100, 10, 100))}, FTransform(FVector(0, 600, 100)),
                             Settings(ECC::ECC_WorldStatic, ECollisionResponse::ECR_Block), "Other", Error),
              0u);
    MoveWallTo(650, Scene());
    EXPECT_NEAR(BlockAlongY(), 640, Tolerance);
    // Ends the second scene with its body of the wall still in it. The move after this checks that
    // the first scene's body is still found and follows.
    Other.reset();
    MoveWallTo(700, Scene());
    EXPECT_NEAR(BlockAlongY(), 690, Tolerance);
    // A scene made where the gone one was has no body of the component: the move changes nothing there.
    Other.emplace();
    MoveWallTo(720, *Other);
    EXPECT_EQ(Other->NumBodies(), 0);
    // Removed after the failed move in the other scene, to check that a later update does not
    // bring the body back: the line is free and no body is found.
    Scene().RemoveBody(Scene().FindBody(Wall));
    MoveWallTo(600, Scene());
    EXPECT_EQ(BlockAlongY(), -1.0);
    EXPECT_EQ(Scene().FindBody(Wall), 0u);
}

// A request returns a handle at once and its data can be read after the next world tick, until the
// tick after that. Four kinds of request are made in one frame and then followed through both
// ticks.
TEST_F(FPhysicsSceneTest, AsynchronousTracesAreReadThroughTheFrameAfterTheirOwn)
{
    const FTraceHandle Single = World()->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility);
    const FTraceHandle Multi = World()->AsyncLineTraceByChannel(EAsyncTraceType::Multi, FVector(0, 100, 50), FVector(0, 700, 50), ECC::ECC_Visibility);
    const FTraceHandle Test = World()->AsyncLineTraceByChannel(EAsyncTraceType::Test, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility);
    // This line ends at Z 200, well above the floor, to produce a finished trace without hits.
    const FTraceHandle Miss = World()->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 300), FVector(0, 0, 200), ECC::ECC_Visibility);
    ASSERT_TRUE(Single.IsValid());
    EXPECT_NE(Single, Multi);
    FTraceDatum Datum;
    EXPECT_FALSE(World()->QueryTraceData(Single, Datum)) << "not in the frame that asked";
    // The handle is good although there is no data yet, so a caller can tell waiting from a lost
    // request.
    EXPECT_TRUE(World()->IsTraceHandleValid(Single));

    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    ASSERT_TRUE(World()->QueryTraceData(Single, Datum));
    ASSERT_EQ(Datum.OutHits.size(), 1u);
    EXPECT_TRUE(Datum.OutHits[0].bBlockingHit);
    EXPECT_EQ(Datum.OutHits[0].GetComponent(), Component("Floor"));
    EXPECT_EQ(Datum.TraceChannel, ECC::ECC_Visibility);
    ASSERT_TRUE(World()->QueryTraceData(Multi, Datum));
    ASSERT_EQ(Datum.OutHits.size(), 2u);
    EXPECT_EQ(Datum.OutHits[0].GetComponent(), Component("Trigger"));
    EXPECT_EQ(Datum.OutHits[1].GetComponent(), Component("Wall"));
    ASSERT_TRUE(World()->QueryTraceData(Test, Datum));
    EXPECT_EQ(Datum.OutHits.size(), 1u);
    // A miss is answered with true and an empty list. False is kept for data that cannot be read.
    ASSERT_TRUE(World()->QueryTraceData(Miss, Datum));
    EXPECT_TRUE(Datum.OutHits.empty());

    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    EXPECT_FALSE(World()->QueryTraceData(Single, Datum)) << "forgotten after its frame of reading";
    EXPECT_FALSE(World()->IsTraceHandleValid(Single));
    // A default handle and a number that was not handed out are both refused, just like an expired
    // one.
    EXPECT_FALSE(World()->QueryTraceData(FTraceHandle(), Datum));
    EXPECT_FALSE(World()->QueryTraceData(FTraceHandle{12345}, Datum));
}

// The delegate runs during the tick and may ask for another trace, which is answered one tick
// later. The second half of the test covers the physical material of a hit.
TEST_F(FPhysicsSceneTest, ATraceWithADelegateHandsOverItsDataAndNumberAtTheEndOfTheWorldTick)
{
    std::vector<std::pair<uint32, size_t>> Done;
    FTraceHandle Asked;
    // Asked is captured by reference because the handle is known only once the call has returned;
    // the delegate runs later, in the tick, and sees it filled in. OnDone can refer to itself for
    // the same reason, and both must outlive the two ticks.
    const FTraceDelegate OnDone = FTraceDelegate::CreateLambda([&](const FTraceHandle& Handle, FTraceDatum& Data) {
        EXPECT_EQ(Handle, Asked);
        Done.emplace_back(Data.UserData, Data.OutHits.size());
        // The next frame's trace, asked from inside.
        if (Done.size() == 1)
        {
            // The new trace carries the number 8 and misses. Asking only while one result is
            // recorded ends the chain after the second call.
            Asked = World()->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 300), FVector(0, 0, 200), ECC::ECC_Visibility,
                                                     FCollisionQueryParams(), FCollisionResponseParams(), &OnDone, 8);
        }
    });
    Asked = World()->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility,
                                             FCollisionQueryParams(), FCollisionResponseParams(), &OnDone, 7);
    EXPECT_TRUE(Done.empty()) << "never inside the call";
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    // A single entry after the first tick shows that the trace asked from inside was not run in
    // the same round.
    EXPECT_EQ(Done, (std::vector<std::pair<uint32, size_t>>{{7u, 1u}}));
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    // A miss is delivered too, with its number and no hits.
    EXPECT_EQ(Done, (std::vector<std::pair<uint32, size_t>>{{7u, 1u}, {8u, 0u}}));

    // A hit that asks for it carries the material of what it hit.
    auto* Stone = NewObject<UPhysicalMaterial>();
    Component("Floor")->PhysMaterialOverride = Stone;
    FCollisionQueryParams WithMaterial;
    WithMaterial.bReturnPhysicalMaterial = true;
    FHitResult Hit;
    ASSERT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility, WithMaterial));
    EXPECT_EQ(Hit.PhysMaterial.Get(), Stone);
    // Uses the same hit variable, which held the stone a moment ago, so this also shows that the
    // query clears the old material.
    ASSERT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility));
    EXPECT_EQ(Hit.PhysMaterial.Get(), nullptr) << "not asked";
}

// Asks for a trace while the floor is in the way and moves the floor before the tick. The trace is
// run from the tick and not at the call, so it finds nothing; code that depends on the scene as it
// was when asking needs a direct query.
TEST_F(FPhysicsSceneTest, AnAsynchronousTraceSeesTheWorldAsItsFrameLeavesIt)
{
    const FTraceHandle Down = World()->AsyncLineTraceByChannel(EAsyncTraceType::Single, FVector(0, 0, 100), FVector(0, 0, -100), ECC::ECC_Visibility);
    // Later in the same frame the game thread moves the floor away.
    Scene().MoveBody(Scene().FindBody(Component("Floor")), FTransform(FVector(0, 0, -1000)));
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    FTraceDatum Datum;
    ASSERT_TRUE(World()->QueryTraceData(Down, Datum));
    EXPECT_TRUE(Datum.OutHits.empty());
}

TEST_F(FPhysicsSceneTest, AnAsynchronousOverlapReachesItsDelegateOnceAtTheEndOfALaterFrameUnlessAborted)
{
    std::vector<std::vector<const UPrimitiveComponent*>> Delivered;
    // Copies the components out during the call and keeps one list per delivery, so both the
    // number of calls and their contents can be checked afterwards.
    const auto Record = [&Delivered](const FTraceHandle&, const std::vector<FOverlapResult>& Overlaps) {
        std::vector<const UPrimitiveComponent*> Components;
        for (const FOverlapResult& Overlap : Overlaps)
        {
            Components.push_back(Overlap.Component.Get());
        }
        Delivered.push_back(Components);
    };
    const FTraceHandle Kept = World()->AsyncOverlapByChannel(FVector(0, 0, 0), FQuat::Identity(), ECC::ECC_Visibility, FCollisionShape::MakeSphere(20.0f),
                                                             FCollisionQueryParams(), Record);
    // An exact twin of the first request. It still gets its own handle, so aborting one must leave
    // the other alone.
    const FTraceHandle Dropped = World()->AsyncOverlapByChannel(FVector(0, 0, 0), FQuat::Identity(), ECC::ECC_Visibility, FCollisionShape::MakeSphere(20.0f),
                                                                FCollisionQueryParams(), Record);
    EXPECT_TRUE(Kept.IsValid());
    EXPECT_NE(Kept, Dropped);
    EXPECT_TRUE(Delivered.empty()) << "never inside the call";
    // The abort comes before the tick that would deliver, so exactly one of the two lists arrives.
    World()->AbortAsyncOverlap(Dropped);
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_NE(std::ranges::find(Delivered.front(), Component("Floor")), Delivered.front().end());
    World()->Tick(ELevelTick::LEVELTICK_All, 1.0f / 60.0f);
    // A second tick adds nothing: a delivered request is not repeated.
    EXPECT_EQ(Delivered.size(), 1u) << "once";
}

// Places a pyramid given by its corner points alone and checks a line, a sweep and two overlaps
// against its slanted sides.
TEST_F(FPhysicsSceneTest, ConvexHullsAnswerLinesSweepsAndOverlaps)
{
    FPhysShape Hull;
    Hull.Type = FPhysShape::EType::Convex;
    // A pyramid on a 100 by 100 base, 50 high, standing on the floor far from the rest.
    Hull.Vertices = {FVector(-50, -50, 0), FVector(50, -50, 0), FVector(50, 50, 0), FVector(-50, 50, 0), FVector(0, 0, 50)};
    AddThing("Pyramid", {Hull}, FVector(0, -300, 0), Settings(ECC::ECC_WorldStatic, ECollisionResponse::ECR_Block));
    FHitResult Hit;
    EXPECT_TRUE(World()->LineTraceSingleByChannel(Hit, FVector(10, -300, 100), FVector(10, -300, 10), ECC::ECC_Visibility));
    EXPECT_EQ(Hit.GetComponent(), Component("Pyramid"));
    // The sides fall by 1 for each unit from the axis, so 10 off the axis the surface is at 50 -
    // 10 = 40.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 40.0, Tolerance);
    // The sphere travels at height 10 with a radius of 5, which keeps it clear of the floor and
    // leaves the pyramid as the first thing met.
    EXPECT_TRUE(World()->SweepSingleByChannel(Hit, FVector(-200, -300, 10), FVector(0, -300, 10), FQuat(), ECC::ECC_Visibility, FCollisionShape::MakeSphere(5)));
    EXPECT_EQ(Hit.GetComponent(), Component("Pyramid"));
    // The slanted face at height 10 is 40 from the apex axis; the sphere touches it along its normal.
    const FVector FaceNormal = FVector(-50, 0, 50).GetSafeNormal();
    EXPECT_THAT(Hit.ImpactNormal, IsNear(FaceNormal, Tolerance));
    EXPECT_TRUE(World()->OverlapBlockingTestByChannel(FVector(0, -300, 20), FQuat(), ECC::ECC_Visibility, FCollisionShape::MakeSphere(5)));
    // This point lies within the pyramid's bounding box but outside its sides, so an answer based
    // on the bounds would wrongly report a block.
    EXPECT_FALSE(World()->OverlapBlockingTestByChannel(FVector(45, -255, 45), FQuat(), ECC::ECC_Visibility, FCollisionShape::MakeSphere(5)));
}

// Checks the difference between Normal, which belongs to the moving shape's contact, and
// ImpactNormal, which belongs to the surface that was hit. Both cases are set up so that the two
// differ.
TEST_F(FPhysicsSceneTest, SweptBoxesReportTheirOwnFaceAndBoxesHitAtAnEdgeTheFaceMovedInto)
{
    AddThing("Ball", {Sphere(20)}, FVector(0, -300, 300), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block));
    AddThing("Block", {Box(FVector(50, 50, 50))}, FVector(0, -600, 300), Settings(ECollisionChannel::ECC_WorldStatic, ECollisionResponse::ECR_Block));
    FHitResult Hit;
    // The edge of a box's leading face meets the ball off its centre: the ball's surface leans, the box's face does not.
    ASSERT_TRUE(World()->SweepSingleByChannel(Hit, FVector(-100, -275, 300), FVector(100, -275, 300), FQuat(), ECC::ECC_Visibility, FCollisionShape::MakeBox(FVector(10))));
    EXPECT_EQ(Hit.GetComponent(), Component("Ball"));
    // The box spans Y -285 to -265 and the ball's centre is at -300, so the contact is 15 off
    // centre on a radius of 20. The ball's surface there leans to about (-0.66, 0.75, 0), while
    // the box reports its flat leading face.
    EXPECT_THAT(Hit.Normal, IsNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_LT(Hit.ImpactNormal.X, -0.5);
    EXPECT_GT(Hit.ImpactNormal.Y, 0.2);
    // A sphere coming down onto the block's top edge: the hit surface is the top face it moves into.
    ASSERT_TRUE(World()->SweepSingleByChannel(Hit, FVector(0, -550 + 10, 500), FVector(0, -550 + 10, 300), FQuat(), ECC::ECC_Visibility, FCollisionShape::MakeSphere(20)));
    EXPECT_EQ(Hit.GetComponent(), Component("Block"));
    EXPECT_THAT(Hit.ImpactNormal, IsNear(FVector(0, 0, 1), 1e-6));
    EXPECT_GT(Hit.Normal.Y, 0.4) << "the sphere's own normal still points from the edge to its centre";
}
