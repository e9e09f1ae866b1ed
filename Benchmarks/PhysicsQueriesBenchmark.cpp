// Collision queries through the physics scene (filters, ordering, hit fields, locks) against the same queries
// made straight on a Bullet collision world of the same geometry: line traces, capsule sweeps and sphere
// overlaps over a field of boxes, on one thread and on four at once; a standing character's capsule overlap, the
// overlaps of a crowd of touching capsules and their floor sweeps from inside one another. Four threads share the one scene; each
// baseline thread has a Bullet world of its own (a Bullet world's ray and sweep tests share one walk stack, so
// they may not run at once on one world), the most a lock-free reader could reach. Release build (the README's
// build/bench): build/bench/Benchmarks/PhysicsQueriesBenchmark prints the ratios last.
#include "BenchmarkRatio.h"
#include "Framework/BodySetup.h"
#include "Physics/PhysScene.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A floor under a grid of boxes, Grid × Grid, each Spacing apart.
constexpr int Grid = 20;
// Box centres run from -2000 to 1800 on both axes. The floor reaches 4000 each way, so the lines
// start and end well outside the boxes.
constexpr double Spacing = 200.0;
constexpr double BoxHalf = 50.0;
constexpr double FloorHalf = Grid * Spacing;

struct FBox
{
    FVector Centre;
    FVector Half;
};

// Both fixtures build from this one list, which keeps the two sides comparable: 400 boxes and the
// floor, whose top is at height 0.
std::vector<FBox> Geometry()
{
    std::vector<FBox> Boxes{{FVector(0, 0, -10), FVector(FloorHalf, FloorHalf, 10)}};
    // All boxes are centred at height 50 with half heights of 50, 100 or 150, so their tops stand
    // at 100, 150 or 200 and the taller ones reach down through the floor.
    for (int X = 0; X < Grid; ++X)
        for (int Y = 0; Y < Grid; ++Y)
            Boxes.push_back({FVector((X - Grid / 2) * Spacing, (Y - Grid / 2) * Spacing, BoxHalf), FVector(BoxHalf, BoxHalf, BoxHalf * (1 + (X + Y) % 3))});
    return Boxes;
}

// The query places: lines and sweeps across the grid at pawn height, and overlaps among the boxes.
struct FQueryPath
{
    FVector Start;
    FVector End;
};

// A fixed set of 64 lines, so every benchmark and thread asks the same questions. The remainders
// vary the row, the start height (60 to 120) and the slant.
std::vector<FQueryPath> Paths()
{
    std::vector<FQueryPath> Result;
    for (int I = 0; I < 64; ++I)
    {
        // For I = 8 the offset is -2 × 200 + 37 × 3 = -289, so the line runs from (-4000, -289,
        // 70) to (4000, 111, 60).
        const double Offset = (I % Grid - Grid / 2) * Spacing + 37.0 * (I % 5);
        Result.push_back({FVector(-FloorHalf, Offset, 60.0 + I % 7 * 10), FVector(FloorHalf, Offset + (I % 3 - 1) * 400.0, 60.0)});
    }
    return Result;
}

struct FSceneFixture
{
    FSceneFixture()
    {
        FBodyCollisionSettings Settings;
        for (const FBox& Box : Geometry())
        {
            FPhysShape Shape;
            Shape.Type = FPhysShape::EType::Box;
            Shape.HalfExtent = Box.Half;
            FString Error;
            Scene.AddBody(nullptr, nullptr, {Shape}, FTransform(Box.Centre), Settings, "PhysicsQueriesBenchmark", Error);
        }
    }
    FPhysScene Scene;
};

// The order of the members matters. The world keeps pointers to the configuration, dispatcher and
// broadphase, so they are declared before it and outlive it. The objects come after the shapes
// they point to and are therefore destroyed first.
struct FBulletFixture
{
    FBulletFixture() : Dispatcher(&Configuration), World(&Dispatcher, &Broadphase, &Configuration)
    {
        for (const FBox& Box : Geometry())
        {
            // The objects take plain pointers to their shapes. Growth of the vector moves the
            // owning pointers, not the shapes, so those addresses stay good.
            Shapes.push_back(std::make_unique<btBoxShape>(btVector3(Box.Half.X, Box.Half.Y, Box.Half.Z)));
            auto Object = std::make_unique<btCollisionObject>();
            Object->setCollisionShape(Shapes.back().get());
            Object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(Box.Centre.X, Box.Centre.Y, Box.Centre.Z)));
            World.addCollisionObject(Object.get());
            Objects.push_back(std::move(Object));
        }
        World.updateAabbs();
    }
    ~FBulletFixture()
    {
        // The objects are destroyed before the world, and the world's own destructor goes through
        // the objects it still holds, so they are taken out while they are alive.
        for (auto& Object : Objects)
            World.removeCollisionObject(Object.get());
    }
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
    std::vector<std::unique_ptr<btBoxShape>> Shapes;
    std::vector<std::unique_ptr<btCollisionObject>> Objects;
};

FSceneFixture& Scene()
{
    static FSceneFixture Instance;
    return Instance;
}

// Sets both the number of Bullet worlds and the threads of the threaded runs. The names in main
// spell the number out as "/threads:4", so they have to change with it.
constexpr int QueryThreads = 4;

// The first call builds all four worlds, each a full copy of the geometry; Bullet picks one by
// thread index.
FBulletFixture* BulletWorlds()
{
    static FBulletFixture Instances[QueryThreads];
    return Instances;
}

// The calling benchmark thread's own world.
FBulletFixture& Bullet(const benchmark::State& State) { return BulletWorlds()[State.thread_index() % QueryThreads]; }

// Bullet's scalar is float unless it is built for double precision, so the coordinates may be
// narrowed here.
btVector3 Bt(const FVector& V) { return btVector3(V.X, V.Y, V.Z); }

// One filter for all the scene queries, made once so that building it is not part of each measured
// query. The Bullet side runs with Bullet's default groups and masks, which let every object
// through.
const FCollisionFilter& Filter()
{
    static const FCollisionFilter Instance = FCollisionFilter::ByChannel(ECollisionChannel::ECC_Pawn);
    return Instance;
}

// A line is a sweep with a default, empty shape. Hits lives outside the loop, so its storage can
// serve query after query, and each thread has its own.
void BM_SceneLineTrace(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    std::vector<FHitResult> Hits;
    const FCollisionQueryParams Params;
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
            benchmark::DoNotOptimize(Scene().Scene.SweepQuery(Hits, Q.Start, Q.End, FQuat(), FCollisionShape(), Filter(), Params, ECollisionQueryMode::Single));
    // One iteration is the whole set of 64 paths, so the rate is reported per query and not per
    // pass.
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_BulletLineTrace(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
        {
            // A new result for each ray: the callback keeps the closest hit fraction so far, and
            // one left over from an earlier ray would cut the next one short.
            btCollisionWorld::ClosestRayResultCallback Result(Bt(Q.Start), Bt(Q.End));
            Bullet(State).World.rayTest(Bt(Q.Start), Bt(Q.End), Result);
            benchmark::DoNotOptimize(Result.hasHit());
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_SceneCapsuleSweep(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    // Half height 88, caps included. The paths are raised by 40, so the lowest centre is at 100
    // and the capsule's bottom at 12, clear of the floor along the whole sweep.
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(34.0f, 88.0f);
    std::vector<FHitResult> Hits;
    const FCollisionQueryParams Params;
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
            benchmark::DoNotOptimize(Scene().Scene.SweepQuery(Hits, Q.Start + FVector(0, 0, 40), Q.End + FVector(0, 0, 40), FQuat(), Capsule, Filter(), Params,
                                                              ECollisionQueryMode::Single));
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_BulletCapsuleSweep(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    // Bullet's capsule height is the cylinder's, without the caps.
    const btCapsuleShapeZ Capsule(34.0, 2.0 * (88.0 - 34.0));
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
        {
            // Both ends carry the identity rotation, as the scene's sweep does, so the capsule
            // stays upright and only moves.
            const btTransform From(btQuaternion::getIdentity(), Bt(Q.Start + FVector(0, 0, 40)));
            const btTransform To(btQuaternion::getIdentity(), Bt(Q.End + FVector(0, 0, 40)));
            btCollisionWorld::ClosestConvexResultCallback Result(From.getOrigin(), To.getOrigin());
            Bullet(State).World.convexSweepTest(&Capsule, From, To, Result);
            benchmark::DoNotOptimize(Result.hasHit());
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_SceneSphereOverlap(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    // The spheres sit at the paths' midpoints, at heights from 60 to 90, so with a radius of 120
    // each one reaches the floor, and many reach boxes as well.
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(120.0f);
    std::vector<FOverlapResult> Overlaps;
    const FCollisionQueryParams Params;
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
            benchmark::DoNotOptimize(Scene().Scene.OverlapQuery(Overlaps, (Q.Start + Q.End) * 0.5, FQuat(), Sphere, Filter(), Params, ECollisionQueryMode::Multi));
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

// Counts what the sphere touches.
struct FCountContacts : btCollisionWorld::ContactResultCallback
{
    // Bullet calls this once for each contact point, so one touching pair may count more than
    // once. It does not use the returned value, and returning 0 does not end the test.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
    {
        ++Count;
        return 0;
    }
    int Count = 0;
};

void BM_BulletSphereOverlap(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    btSphereShape Sphere(120.0);
    // The probe is never added to the world; contactTest only compares it with the objects that
    // are there. It is local, so threads do not share it, and its shape is declared first so as to
    // outlive it.
    btCollisionObject Probe;
    Probe.setCollisionShape(&Sphere);
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
        {
            Probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt((Q.Start + Q.End) * 0.5)));
            // The count starts at zero with each new callback, so it covers this one place.
            FCountContacts Result;
            Bullet(State).World.contactTest(&Probe, Result);
            benchmark::DoNotOptimize(Result.Count);
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

// A character's capsule standing on the floor (two centimetres above it, as walking keeps it) among the boxes: the
// overlap query a standing character's overlap update makes.
constexpr float StandRadius = 34.0f;
// Measured from the centre to the tip of a cap. Bullet wants the cylinder alone, so the Bullet
// shapes pass 2 × (88 - 34) = 108.
constexpr float StandHalfHeight = 88.0f;

// Keeps each path's midpoint but replaces its height with 90, which puts the capsule's bottom at
// 2. Path 7 gives Y = -526, 24 from the face of the box at -600 and so inside the radius of 34;
// path 8 gives Y = -89, 39 from the nearest box and clear of it.
std::vector<FVector> StandingPlaces()
{
    std::vector<FVector> Places;
    for (const FQueryPath& Q : Paths())
    {
        const FVector Middle = (Q.Start + Q.End) * 0.5;
        Places.push_back(FVector(Middle.X, Middle.Y, StandHalfHeight + 2.0));
    }
    return Places;
}

// A standing capsule's overlap query at each place, through the scene and straight on a Bullet world; "met" counts
// what each query found (Bullet: its contact points).
void RunSceneCapsuleOverlaps(benchmark::State& State, const FPhysScene& Where, const std::vector<FVector>& Places)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(StandRadius, StandHalfHeight);
    std::vector<FOverlapResult> Overlaps;
    const FCollisionQueryParams Params;
    size_t Met = 0;
    for (auto _ : State)
        for (const FVector& At : Places)
        {
            Where.OverlapQuery(Overlaps, At, FQuat(), Capsule, Filter(), Params, ECollisionQueryMode::Multi);
            // Adding up the sizes gives the "met" counter and also uses the queries' results, so
            // they need no DoNotOptimize.
            Met += Overlaps.size();
        }
    // A mean per query. The lower bound of 1 keeps the division from being by zero when no
    // iteration ran.
    State.counters["met"] = double(Met) / double(std::max<int64_t>(State.iterations(), 1) * int64_t(Places.size()));
    State.SetItemsProcessed(State.iterations() * int64_t(Places.size()));
}

// The twin of RunSceneCapsuleOverlaps. Its "met" is a mean of contact points and not of bodies, so
// the two counters need not agree.
void RunBulletCapsuleOverlaps(benchmark::State& State, btCollisionWorld& Where, const std::vector<FVector>& Places)
{
    btCapsuleShapeZ Capsule(StandRadius, 2.0 * (StandHalfHeight - StandRadius));
    btCollisionObject Probe;
    Probe.setCollisionShape(&Capsule);
    size_t Met = 0;
    for (auto _ : State)
        for (const FVector& At : Places)
        {
            Probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(At)));
            FCountContacts Result;
            Where.contactTest(&Probe, Result);
            Met += size_t(Result.Count);
        }
    State.counters["met"] = double(Met) / double(std::max<int64_t>(State.iterations(), 1) * int64_t(Places.size()));
    State.SetItemsProcessed(State.iterations() * int64_t(Places.size()));
}

// The places are worked out as an argument, before the timed loop starts.
void BM_SceneStandingCapsuleOverlap(benchmark::State& State) { RunSceneCapsuleOverlaps(State, Scene().Scene, StandingPlaces()); }
void BM_BulletStandingCapsuleOverlap(benchmark::State& State) { RunBulletCapsuleOverlaps(State, Bullet(State).World, StandingPlaces()); }

// A crowd of 100 standing capsules ten by ten, each a centimetre into its neighbours (a gate, a market, a post every
// guard shares), on the floor: each member's overlap query, which meets itself, its neighbours and the floor.
constexpr int CrowdSide = 10;

// The pitch is 2 × 34 - 1 = 67, so the rows run from 2200 to 2803, well within the floor. Side
// neighbours overlap by 1, while diagonal ones are about 94.8 apart and do not touch. An inner
// member thus touches four others and a corner member two, 3.6 on average.
std::vector<FVector> CrowdPlaces()
{
    std::vector<FVector> Places;
    for (int X = 0; X < CrowdSide; ++X)
        for (int Y = 0; Y < CrowdSide; ++Y)
            Places.push_back(FVector(2200.0 + X * (2.0 * StandRadius - 1.0), 2200.0 + Y * (2.0 * StandRadius - 1.0), StandHalfHeight + 2.0));
    return Places;
}

// The crowd has a scene of its own with a bare floor, so no box of the field takes part in its
// queries.
struct FCrowdSceneFixture
{
    FCrowdSceneFixture()
    {
        FBodyCollisionSettings Settings;
        FString Error;
        FPhysShape Floor;
        Floor.Type = FPhysShape::EType::Box;
        Floor.HalfExtent = FVector(FloorHalf, FloorHalf, 10);
        Scene.AddBody(nullptr, nullptr, {Floor}, FTransform(FVector(0, 0, -10)), Settings, "PhysicsQueriesBenchmark", Error);
        // Set only after the floor is added, so the floor keeps the default object type and just
        // the capsules are pawns.
        Settings.ObjectType = ECollisionChannel::ECC_Pawn;
        for (const FVector& At : CrowdPlaces())
        {
            FPhysShape Capsule;
            Capsule.Type = FPhysShape::EType::Capsule;
            Capsule.Radius = StandRadius;
            Capsule.HalfHeight = StandHalfHeight;
            Scene.AddBody(nullptr, nullptr, {Capsule}, FTransform(At), Settings, "PhysicsQueriesBenchmark", Error);
        }
    }
    FPhysScene Scene;
};

// As in FBulletFixture, the order of the members carries the lifetimes: the floor and the capsule
// shape stand before the objects, which point to them. All 100 members share the one capsule
// shape.
struct FBulletCrowdFixture
{
    FBulletCrowdFixture() : Dispatcher(&Configuration), World(&Dispatcher, &Broadphase, &Configuration), Floor(btVector3(FloorHalf, FloorHalf, 10))
    {
        Add(&Floor, FVector(0, 0, -10));
        for (const FVector& At : CrowdPlaces())
            Add(&Capsule, At);
        World.updateAabbs();
    }
    // The objects go before the world does, so they must leave it first.
    ~FBulletCrowdFixture()
    {
        for (auto& Object : Objects)
            World.removeCollisionObject(Object.get());
    }
    // Takes no ownership of the shape, which has to outlive the object; the object itself is kept
    // in Objects because the world holds only a plain pointer.
    void Add(btCollisionShape* Shape, const FVector& At)
    {
        auto Object = std::make_unique<btCollisionObject>();
        Object->setCollisionShape(Shape);
        Object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(At)));
        World.addCollisionObject(Object.get());
        Objects.push_back(std::move(Object));
    }
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
    btBoxShape Floor;
    btCapsuleShapeZ Capsule{StandRadius, 2.0 * (StandHalfHeight - StandRadius)};
    std::vector<std::unique_ptr<btCollisionObject>> Objects;
};

FCrowdSceneFixture& CrowdScene()
{
    static FCrowdSceneFixture Instance;
    return Instance;
}

// One world is enough because the crowd benchmarks run on a single thread. Running them on several
// would need a world for each thread, as BulletWorlds provides.
FBulletCrowdFixture& BulletCrowd()
{
    static FBulletCrowdFixture Instance;
    return Instance;
}

// The queries use the very places the bodies were built from, so each one lies exactly on a member
// of the crowd, and nothing is ignored.
void BM_SceneCrowdCapsuleOverlaps(benchmark::State& State) { RunSceneCapsuleOverlaps(State, CrowdScene().Scene, CrowdPlaces()); }
void BM_BulletCrowdCapsuleOverlaps(benchmark::State& State) { RunBulletCapsuleOverlaps(State, BulletCrowd().World, CrowdPlaces()); }

// The crowd's floor search: each member's first capsule sweep down (a tenth shorter, as the movement makes it), which
// starts inside its neighbours, asking only whether and where it is blocked, and the same asking for the way out.
constexpr double FloorSweepHalfHeight = StandHalfHeight - (StandHalfHeight - StandRadius) * 0.1;
// The half height is 88 - 5.4 = 82.6, and the 5.4 taken off is added to the way down: 2.4 + 5.4 +
// 20 = 27.8. The capsule's bottom starts at 7.4 and would end at -20.4, so the sweep crosses the
// floor's top.
constexpr double FloorSweepDown = 2.4 + (StandHalfHeight - StandRadius) * 0.1 + 20.0;

// Both scene variants run through here and differ only in the depth flag, so the gap between their
// times is the cost of asking for the way out.
void RunSceneCrowdFloorSweeps(benchmark::State& State, bool bFindPenetrationDepth)
{
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(StandRadius, float(FloorSweepHalfHeight));
    std::vector<FHitResult> Hits;
    FCollisionQueryParams Params;
    Params.bFindPenetrationDepth = bFindPenetrationDepth;
    const std::vector<FVector> Places = CrowdPlaces();
    size_t Inside = 0;
    for (auto _ : State)
        for (const FVector& At : Places)
        {
            CrowdScene().Scene.SweepQuery(Hits, At, At - FVector(0, 0, FloorSweepDown), FQuat(), Capsule, Filter(), Params, ECollisionQueryMode::Single);
            // Counts the sweeps whose first hit says they began inside something. The empty check
            // comes first because front() on an empty vector is undefined.
            Inside += !Hits.empty() && Hits.front().bStartPenetrating;
        }
    // A share between 0 and 1: it is 1 when every sweep reports that it started inside a body.
    State.counters["inside"] = double(Inside) / double(std::max<int64_t>(State.iterations(), 1) * int64_t(Places.size()));
    State.SetItemsProcessed(State.iterations() * int64_t(Places.size()));
}

void BM_SceneCrowdFloorSweeps(benchmark::State& State) { RunSceneCrowdFloorSweeps(State, false); }
void BM_SceneCrowdFloorSweepsWithDepth(benchmark::State& State) { RunSceneCrowdFloorSweeps(State, true); }

// There is just one Bullet version, without any depth of its own, and main sets both scene
// variants against it. Its cylinder height is 2 × (82.6 - 34) = 97.2.
void BM_BulletCrowdFloorSweeps(benchmark::State& State)
{
    const btCapsuleShapeZ Capsule(StandRadius, 2.0 * (FloorSweepHalfHeight - StandRadius));
    const std::vector<FVector> Places = CrowdPlaces();
    for (auto _ : State)
        for (const FVector& At : Places)
        {
            const btTransform From(btQuaternion::getIdentity(), Bt(At));
            const btTransform To(btQuaternion::getIdentity(), Bt(At - FVector(0, 0, FloorSweepDown)));
            // Made anew for each sweep, since the closest fraction it holds would limit the next
            // one.
            btCollisionWorld::ClosestConvexResultCallback Result(From.getOrigin(), To.getOrigin());
            BulletCrowd().World.convexSweepTest(&Capsule, From, To, Result);
            benchmark::DoNotOptimize(Result.hasHit());
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Places.size()));
}

BENCHMARK(BM_SceneLineTrace);
BENCHMARK(BM_BulletLineTrace);
BENCHMARK(BM_SceneCapsuleSweep);
BENCHMARK(BM_BulletCapsuleSweep);
BENCHMARK(BM_SceneSphereOverlap);
BENCHMARK(BM_BulletSphereOverlap);
BENCHMARK(BM_SceneStandingCapsuleOverlap);
BENCHMARK(BM_BulletStandingCapsuleOverlap);
BENCHMARK(BM_SceneCrowdCapsuleOverlaps);
BENCHMARK(BM_BulletCrowdCapsuleOverlaps);
BENCHMARK(BM_SceneCrowdFloorSweeps);
BENCHMARK(BM_SceneCrowdFloorSweepsWithDepth);
BENCHMARK(BM_BulletCrowdFloorSweeps);
// The same functions registered a second time; the library adds "/threads:4" to these names, which
// keeps them apart from the single-thread runs. The scene side shares one scene among the threads,
// while the Bullet side takes a world for each.
BENCHMARK(BM_SceneLineTrace)->Threads(QueryThreads);
BENCHMARK(BM_BulletLineTrace)->Threads(QueryThreads);
BENCHMARK(BM_SceneCapsuleSweep)->Threads(QueryThreads);
BENCHMARK(BM_BulletCapsuleSweep)->Threads(QueryThreads);
BENCHMARK(BM_SceneSphereOverlap)->Threads(QueryThreads);
BENCHMARK(BM_BulletSphereOverlap)->Threads(QueryThreads);
} // namespace

int main(int Argc, char** Argv)
{
    // Both sides build their worlds before any thread queries, so that none is made during a measurement.
    Scene();
    // The threaded benchmarks use all four worlds, and this one call builds them together.
    BulletWorlds();
    CrowdScene();
    BulletCrowd();
    // Each entry pairs two benchmarks by their registered names, so renaming a function or
    // changing its thread count means changing the strings here as well.
    return QSBenchmark::RunWithRatios(
        Argc, Argv,
        {{"line traces: scene vs Bullet", "BM_SceneLineTrace", "BM_BulletLineTrace", 1.2},
         {"capsule sweeps: scene vs Bullet", "BM_SceneCapsuleSweep", "BM_BulletCapsuleSweep", 1.2},
         {"sphere overlaps: scene vs Bullet", "BM_SceneSphereOverlap", "BM_BulletSphereOverlap", 1.2},
         {"a standing capsule's overlap: scene vs Bullet", "BM_SceneStandingCapsuleOverlap", "BM_BulletStandingCapsuleOverlap", 1.2},
         {"a crowd of 100 touching capsules' overlaps: scene vs Bullet", "BM_SceneCrowdCapsuleOverlaps", "BM_BulletCrowdCapsuleOverlaps", 1.2},
         {"a crowd's floor sweeps from inside their neighbours, no depth: scene vs Bullet", "BM_SceneCrowdFloorSweeps", "BM_BulletCrowdFloorSweeps", 1.2},
         {"the same asking for the way out: scene vs Bullet", "BM_SceneCrowdFloorSweepsWithDepth", "BM_BulletCrowdFloorSweeps"},
         {"line traces, four threads: scene vs Bullet", "BM_SceneLineTrace/threads:4", "BM_BulletLineTrace/threads:4", 1.2},
         {"capsule sweeps, four threads: scene vs Bullet", "BM_SceneCapsuleSweep/threads:4", "BM_BulletCapsuleSweep/threads:4", 1.2},
         {"sphere overlaps, four threads: scene vs Bullet", "BM_SceneSphereOverlap/threads:4", "BM_BulletSphereOverlap/threads:4", 1.2}});
}
