// The anti-gravity movement's edge-plane query (the component's collision-detector move test) with 16 edge
// planes, against the same planes as thin boxes in a Bullet collision world swept with the same sphere, over the
// same moves. The plane query must take at most a tenth of the Bullet sweep's time. Release build (the README's
// build/bench): build/bench/Benchmarks/AntiGravEdgePlanes prints the ratio last.
#include "BenchmarkRatio.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr int NumPlanes = 16;
constexpr double Ring = 100.0;
constexpr float Radius = 30.0f;

// Sixteen edges round the character on a ceiling-sized surface, each facing the middle.
std::vector<FAntiGravEdgePlane> Planes()
{
    std::vector<FAntiGravEdgePlane> Result;
    for (int I = 0; I < NumPlanes; ++I)
    {
        const double Angle = 2.0 * std::numbers::pi * I / NumPlanes;
        const FVector Out(std::cos(Angle), std::sin(Angle), 0.0);
        Result.push_back({Out * Ring, Out, -Out});
    }
    return Result;
}

struct FMove
{
    FVector Start;
    FVector Delta;
};

// Moves of one to two frames from points inside the ring, in every direction.
std::vector<FMove> Moves()
{
    std::vector<FMove> Result;
    for (int I = 0; I < 64; ++I)
    {
        const double Angle = 0.37 * I;
        const FVector Start(20.0 * std::cos(1.3 * I), 20.0 * std::sin(0.7 * I), 0.0);
        Result.push_back({Start, FVector(std::cos(Angle), std::sin(Angle), 0.0) * (20.0 + 2.0 * (I % 40))});
    }
    return Result;
}

UQSCharacterAntiGravComponent& Component()
{
    static UQSCharacterAntiGravComponent* Instance = [] {
        auto* Object = GetMutableDefault<UQSCharacterAntiGravComponent>();
        Object->Status = EQSAntiGravModeStatus::Ready;
        Object->EdgePlanes = Planes();
        return Object;
    }();
    return *Instance;
}

btVector3 Bt(const FVector& V) { return btVector3(V.X, V.Y, V.Z); }

struct FBulletPlanes
{
    FBulletPlanes() : Dispatcher(&Configuration), World(&Dispatcher, &Broadphase, &Configuration), Box(btVector3(0.5, 200.0, 200.0))
    {
        for (const FAntiGravEdgePlane& Plane : Planes())
        {
            auto Object = std::make_unique<btCollisionObject>();
            Object->setCollisionShape(&Box);
            // The box's face lies in the plane, its body beyond it.
            const FVector Centre = Plane.Point - Plane.Normal * 0.5;
            const double Yaw = std::atan2(Plane.Normal.Y, Plane.Normal.X);
            Object->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), Yaw), Bt(Centre)));
            World.addCollisionObject(Object.get());
            Objects.push_back(std::move(Object));
        }
        World.updateAabbs();
    }
    ~FBulletPlanes()
    {
        for (auto& Object : Objects)
            World.removeCollisionObject(Object.get());
    }
    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
    btBoxShape Box;
    std::vector<std::unique_ptr<btCollisionObject>> Objects;
};

FBulletPlanes& Bullet()
{
    static FBulletPlanes Instance;
    return Instance;
}

void BM_EdgePlaneQuery(benchmark::State& State)
{
    const std::vector<FMove> Queries = Moves();
    UQSCharacterAntiGravComponent& AntiGrav = Component();
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(Radius);
    FHitResult Hit;
    for (auto _ : State)
        for (const FMove& Move : Queries)
            benchmark::DoNotOptimize(AntiGrav.SweepEdgePlanes(Sphere, Move.Start, Move.Delta, Hit));
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

void BM_BulletThinBoxes(benchmark::State& State)
{
    const std::vector<FMove> Queries = Moves();
    FBulletPlanes& Planes = Bullet();
    const btSphereShape Sphere(Radius);
    for (auto _ : State)
        for (const FMove& Move : Queries)
        {
            const btTransform From(btQuaternion::getIdentity(), Bt(Move.Start));
            const btTransform To(btQuaternion::getIdentity(), Bt(Move.Start + Move.Delta));
            btCollisionWorld::ClosestConvexResultCallback Result(From.getOrigin(), To.getOrigin());
            Planes.World.convexSweepTest(&Sphere, From, To, Result);
            benchmark::DoNotOptimize(Result.m_closestHitFraction);
        }
    State.SetItemsProcessed(State.iterations() * int64_t(Queries.size()));
}

BENCHMARK(BM_EdgePlaneQuery);
BENCHMARK(BM_BulletThinBoxes);
} // namespace

int main(int Argc, char** Argv)
{
    return QSBenchmark::RunWithRatios(Argc, Argv, {{"edge planes vs Bullet thin boxes", "BM_EdgePlaneQuery", "BM_BulletThinBoxes", 0.1}});
}
