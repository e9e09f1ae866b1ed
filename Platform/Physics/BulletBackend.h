#pragma once
// The collision geometry of a scene on Bullet's structures: bodies of simple shapes and triangle meshes in
// Bullet's dynamic tree of bounds, and the narrow-phase tests between one query shape and one body.
//
// No Bullet header is seen outside BulletBackend.cpp. Reads are const and thread-safe against each other: each
// walks the tree with a stack of its thread's own and runs its own narrow-phase solvers; changes must not run
// at the same time as reads (FPhysScene's lock sees to it).
#include "Framework/BodySetup.h"
#include "Framework/CollisionQueries.h"

#include <memory>
#include <vector>

// A query's scratch list for a thread, made with room for a crowded query: a query a thread makes for the first time
// late in a game (a periodic search) allocates nothing unless its answer outgrows that room.
template <typename T>
std::vector<T> WithQueryRoom()
{
    std::vector<T> List;
    List.reserve(64);
    return List;
}

// A narrow-phase hit in world space.
struct FRawHit
{
    double Time = 1.0;
    FVector ImpactPoint;
    FVector ImpactNormal;
    int32 FaceIndex = -1;
};

// How a query shape that overlaps a body gets out: move it by Direction times Depth.
struct FRawPenetration
{
    FVector Direction;
    double Depth = 0.0;
    FVector ImpactPoint;
};

// A query's shape as the narrow phase tests it, made once per query on the caller's stack (no allocation) and
// shared by the tests against every body the query meets. Keeps a reference to the shape it was made of.
class FBulletQueryShape
{
public:
    explicit FBulletQueryShape(const FCollisionShape& InShape);
    ~FBulletQueryShape();
    FBulletQueryShape(const FBulletQueryShape&) = delete;
    FBulletQueryShape& operator=(const FBulletQueryShape&) = delete;
    const FCollisionShape& GetShape() const { return Shape; }
    // Room for the largest Bullet convex a query takes (checked where they are built).
    static constexpr size_t StorageSize = 512;

private:
    friend class FBulletBackend;
    const FCollisionShape& Shape;
    // The Bullet convex, built in place, and the convex's own address in it.
    alignas(16) unsigned char Storage[StorageSize];
    void* Convex = nullptr;
};

class FBulletBackend
{
public:
    // A plane is endless and solid behind its surface. In the tree of bounds it fills only the part of the box of
    // this half extent around the world's origin that lies on its solid side (a thousand kilometres each way, in
    // centimetres), so that bounds stay finite; a query wholly outside that box does not meet planes.
    static constexpr double PlaneBoundsHalfExtent = 1e8;

    FBulletBackend();
    ~FBulletBackend();
    FBulletBackend(const FBulletBackend&) = delete;
    FBulletBackend& operator=(const FBulletBackend&) = delete;

    // The body's shapes (checked already, see FPhysScene) at the transform, its scale applied to them; answers its slot.
    int32 AddBody(const std::vector<FPhysShape>& Shapes, const FTransform& Transform);
    // Location and rotation; the scale stays the one the body was added with.
    void MoveBody(int32 Slot, const FTransform& Transform);
    void RemoveBody(int32 Slot);

    // A body whose bounds a query's box meets, and the fraction of the sweep at which the box first meets them.
    struct FCandidate
    {
        int32 Slot = -1;
        double Enter = 0.0;
    };
    // Bodies whose bounds a box of the half extent swept from Start to End meets (Out replaced).
    void FindCandidates(const FVector& Start, const FVector& End, const FVector& HalfExtent, std::vector<FCandidate>& Out) const;

    // A line from Start to End against the body; a line that starts inside a solid shape does not hit it, but one that
    // starts on or just behind a plane's surface and goes in hits it at Time 0.
    bool Raycast(int32 Slot, const FVector& Start, const FVector& End, bool bComplex, FRawHit& OutHit) const;
    // The convex shape with the rotation swept from Start to End against the body, where it first touches.
    bool Sweep(int32 Slot, const FBulletQueryShape& Shape, const FQuat& Rotation, const FVector& Start, const FVector& End, bool bComplex,
               FRawHit& OutHit) const;
    // Whether the shape (a line: the point) at the pose penetrates the body by more than Tolerance; the deepest way out.
    bool Penetration(int32 Slot, const FBulletQueryShape& Shape, const FQuat& Rotation, const FVector& Position, bool bComplex, double Tolerance,
                     FRawPenetration& OutPenetration) const;
    // Whether the shape at the pose penetrates the body by more than Tolerance, as Penetration answers, without
    // working out the depth: closed forms between spheres, capsules and boxes, GJK's distance otherwise.
    bool Overlaps(int32 Slot, const FBulletQueryShape& Shape, const FQuat& Rotation, const FVector& Position, bool bComplex, double Tolerance) const;
    // Which way the way out Penetration finds for the shape at the pose leans along Direction: 1 along it, -1 against
    // it, 0 when only the depth search can tell. Told without it for a capsule beside a body of one capsule standing
    // parallel to it, square to both axes, where the solver's error cannot turn the sign: axes within the sine
    // WayOutLeanMaxAxisSine, side by side over WayOutLeanMinSideOverlap, cores apart by WayOutLeanMinCoreDistance, a
    // depth past Tolerance by WayOutLeanMinDepth and a lean whose cosine is past WayOutLeanMinCosine.
    int32 WayOutLean(int32 Slot, const FBulletQueryShape& Shape, const FQuat& Rotation, const FVector& Position, bool bComplex, double Tolerance,
                     const FVector& Direction) const;
    static constexpr double WayOutLeanMaxAxisSine = 1e-6;
    static constexpr double WayOutLeanMinSideOverlap = 1.0;
    static constexpr double WayOutLeanMinCoreDistance = 5.0;
    static constexpr double WayOutLeanMinDepth = 0.01;
    static constexpr double WayOutLeanMinCosine = 0.02;
    // The point of the body's collision closest to Point (Point itself inside a solid shape); false for a body without shapes.
    bool ClosestPoint(int32 Slot, const FVector& Point, FVector& OutClosest) const;

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
