// Collision queries through the physics scene (filters, ordering, hit fields, locks) against the same queries
// made straight on a Bullet collision world of the same geometry: line traces, capsule sweeps and sphere
// overlaps over a field of boxes, on one thread and on four at once. Four threads share the one scene; each
// baseline thread has a Bullet world of its own (a Bullet world's ray and sweep tests share one walk stack, so
// they may not run at once on one world), the most a lock-free reader could reach. Release build (the README's
// build/bench): build/bench/Benchmarks/PhysicsQueriesBenchmark prints the ratios last.
#include "BenchmarkRatio.h"
#include "Framework/BodySetup.h"
#include "Physics/PhysScene.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace
{
// A floor under a grid of boxes, Grid × Grid, each Spacing apart.
constexpr int Grid = 20;
constexpr double Spacing = 200.0;
constexpr double BoxHalf = 50.0;
constexpr double FloorHalf = Grid * Spacing;

struct FBox
{
    FVector Centre;
    FVector Half;
};

std::vector<FBox> Geometry()
{
    std::vector<FBox> Boxes{{FVector(0, 0, -10), FVector(FloorHalf, FloorHalf, 10)}};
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

std::vector<FQueryPath> Paths()
{
    std::vector<FQueryPath> Result;
    for (int I = 0; I < 64; ++I)
    {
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

struct FBulletFixture
{
    FBulletFixture() : Dispatcher(&Configuration), World(&Dispatcher, &Broadphase, &Configuration)
    {
        for (const FBox& Box : Geometry())
        {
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

constexpr int QueryThreads = 4;

FBulletFixture* BulletWorlds()
{
    static FBulletFixture Instances[QueryThreads];
    return Instances;
}

// The calling benchmark thread's own world.
FBulletFixture& Bullet(const benchmark::State& State) { return BulletWorlds()[State.thread_index() % QueryThreads]; }

btVector3 Bt(const FVector& V) { return btVector3(V.X, V.Y, V.Z); }

const FCollisionFilter& Filter()
{
    static const FCollisionFilter Instance = FCollisionFilter::ByChannel(ECollisionChannel::ECC_Pawn);
    return Instance;
}

void BM_SceneLineTrace(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    std::vector<FHitResult> Hits;
    const FCollisionQueryParams Params;
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
            benchmark::DoNotOptimize(Scene().Scene.SweepQuery(Hits, Q.Start, Q.End, FQuat(), FCollisionShape(), Filter(), Params, ECollisionQueryMode::Single));
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_BulletLineTrace(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
        {
            btCollisionWorld::ClosestRayResultCallback Result(Bt(Q.Start), Bt(Q.End));
            Bullet(State).World.rayTest(Bt(Q.Start), Bt(Q.End), Result);
            benchmark::DoNotOptimize(Result.hasHit());
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_SceneCapsuleSweep(benchmark::State& State)
{
    const std::vector<FQueryPath> Queries = Paths();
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
    btCollisionObject Probe;
    Probe.setCollisionShape(&Sphere);
    for (auto _ : State)
        for (const FQueryPath& Q : Queries)
        {
            Probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt((Q.Start + Q.End) * 0.5)));
            FCountContacts Result;
            Bullet(State).World.contactTest(&Probe, Result);
            benchmark::DoNotOptimize(Result.Count);
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

BENCHMARK(BM_SceneLineTrace);
BENCHMARK(BM_BulletLineTrace);
BENCHMARK(BM_SceneCapsuleSweep);
BENCHMARK(BM_BulletCapsuleSweep);
BENCHMARK(BM_SceneSphereOverlap);
BENCHMARK(BM_BulletSphereOverlap);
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
    BulletWorlds();
    return QSBenchmark::RunWithRatios(
        Argc, Argv,
        {{"line traces: scene vs Bullet", "BM_SceneLineTrace", "BM_BulletLineTrace", 1.2},
         {"capsule sweeps: scene vs Bullet", "BM_SceneCapsuleSweep", "BM_BulletCapsuleSweep", 1.2},
         {"sphere overlaps: scene vs Bullet", "BM_SceneSphereOverlap", "BM_BulletSphereOverlap", 1.2},
         {"line traces, four threads: scene vs Bullet", "BM_SceneLineTrace/threads:4", "BM_BulletLineTrace/threads:4", 1.2},
         {"capsule sweeps, four threads: scene vs Bullet", "BM_SceneCapsuleSweep/threads:4", "BM_BulletCapsuleSweep/threads:4", 1.2},
         {"sphere overlaps, four threads: scene vs Bullet", "BM_SceneSphereOverlap/threads:4", "BM_BulletSphereOverlap/threads:4", 1.2}});
}
