// The collision world's geometry and narrow phase on Bullet. The only file that includes Bullet's headers.
#include "Physics/BulletBackend.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>
#include <optional>

static_assert(sizeof(btScalar) == sizeof(double), "Bullet must be the double-precision build: world coordinates are doubles");

namespace
{
btVector3 ToBt(const FVector& V) { return btVector3(V.X, V.Y, V.Z); }
FVector FromBt(const btVector3& V) { return FVector(V.x(), V.y(), V.z()); }
btQuaternion ToBt(const FQuat& Q) { return btQuaternion(Q.X, Q.Y, Q.Z, Q.W); }
btTransform ToBt(const FQuat& Q, const FVector& V) { return btTransform(ToBt(Q.GetNormalized()), ToBt(V)); }

// Bullet's default margin rounds the corners of boxes; small boxes get a smaller one.
constexpr double DefaultMargin = 0.04;

// How many moves like the last one a moved body's tree bounds reach ahead, and at most how far (cm) on each axis.
constexpr double MoveLookAhead = 4.0;
constexpr double MaxReachAhead = 64.0;
// Room on every side of a moved body's tree bounds, so that settling by a hair does not change the tree.
constexpr double MovedBoundsSlack = 1.0;

void FitBoxMargin(btBoxShape& Box, const btVector3& HalfExtent)
{
    Box.setMargin(std::min(DefaultMargin, HalfExtent[HalfExtent.minAxis()] * 0.5));
}

struct FClosestRay : btCollisionWorld::RayResultCallback
{
    btVector3 Normal{0, 0, 0};
    int Face = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& Result, bool bNormalInWorldSpace) override
    {
        if (Result.m_hitFraction > m_closestHitFraction)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = Result.m_hitFraction;
        m_collisionObject = Result.m_collisionObject;
        Normal = bNormalInWorldSpace ? Result.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * Result.m_hitNormalLocal;
        Face = Result.m_localShapeInfo ? Result.m_localShapeInfo->m_triangleIndex : -1;
        return Result.m_hitFraction;
    }
};

struct FClosestConvex : btCollisionWorld::ConvexResultCallback
{
    btVector3 Normal{0, 0, 0};
    btVector3 Point{0, 0, 0};
    int Face = -1;
    bool bHit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& Result, bool bNormalInWorldSpace) override
    {
        if (Result.m_hitFraction > m_closestHitFraction)
        {
            return m_closestHitFraction;
        }
        m_closestHitFraction = Result.m_hitFraction;
        bHit = true;
        Normal = bNormalInWorldSpace ? Result.m_hitNormalLocal : Result.m_hitCollisionObject->getWorldTransform().getBasis() * Result.m_hitNormalLocal;
        Point = Result.m_hitPointLocal;
        Face = Result.m_localShapeInfo ? Result.m_localShapeInfo->m_triangleIndex : -1;
        return Result.m_hitFraction;
    }
};

// A plane in world space: Normal·X = Constant on its surface, below that solid. Planes are met in closed form
// rather than by Bullet's concave tests, which would cut the endless plane into triangles of the query's size.
struct FWorldPlane
{
    btVector3 Normal;
    btScalar Constant;

    FWorldPlane(const btStaticPlaneShape& Plane, const btTransform& Pose)
        : Normal(Pose.getBasis() * Plane.getPlaneNormal()), Constant(Plane.getPlaneConstant() + Normal.dot(Pose.getOrigin()))
    {
    }
    btScalar Height(const btVector3& Point) const { return Normal.dot(Point) - Constant; }
    btVector3 Project(const btVector3& Point) const { return Point - Normal * Height(Point); }
};

// The point of the convex at the pose that reaches furthest along Direction (a line's query shape: its centre).
btVector3 Support(const btConvexShape& Shape, const btTransform& Pose, const btVector3& Direction)
{
    return Pose(Shape.localGetSupportingVertex(Pose.getBasis().transpose() * Direction));
}

// When a point moving by Delta first reaches the plane's surface, if it does within the move; a point on or just
// behind the surface that keeps going in meets it at once. Never divides by zero: the move must go in.
bool MeetPlane(const FWorldPlane& Plane, const btVector3& Point, const btVector3& Delta, FRawHit& OutHit)
{
    const btScalar StartHeight = Plane.Height(Point);
    const btScalar EndHeight = StartHeight + Plane.Normal.dot(Delta);
    if (!(EndHeight < 0.0 && EndHeight < StartHeight))
    {
        return false;
    }
    OutHit.Time = std::max(StartHeight, btScalar(0.0)) / (StartHeight - EndHeight);
    OutHit.ImpactPoint = FromBt(Plane.Project(Point + Delta * OutHit.Time));
    OutHit.ImpactNormal = FromBt(Plane.Normal);
    OutHit.FaceIndex = -1;
    return true;
}

// Runs a function on each triangle of a mesh whose bounds meet a box (in the mesh's space).
template <typename F>
struct TTriangleVisitor : btTriangleCallback
{
    explicit TTriangleVisitor(F& InVisit) : Visit(InVisit) {}
    void processTriangle(btVector3* Triangle, int PartId, int TriangleIndex) override { Visit(Triangle, TriangleIndex); }
    F& Visit;
};

// Runs Visit on each triangle (of no margin) of a mesh at MeshPose whose bounds meet the query shape's at its pose.
template <typename F>
void ForEachTriangleNear(const btCollisionShape& Mesh, const btTransform& MeshPose, const btConvexShape& Query, const btTransform& Pose, F&& Visit)
{
    btVector3 Min, Max;
    Query.getAabb(MeshPose.inverse() * Pose, Min, Max);
    auto OnTriangle = [&](btVector3* Triangle, int) {
        btTriangleShape Face(Triangle[0], Triangle[1], Triangle[2]);
        Face.setMargin(0.0);
        Visit(Face);
    };
    TTriangleVisitor<decltype(OnTriangle)> Visitor(OnTriangle);
    static_cast<const btConcaveShape&>(Mesh).processAllTriangles(&Visitor, Min, Max);
}
} // namespace

namespace
{
// A line against a box in closed form, exact where Bullet's casts stop within a tolerance: where it enters through a
// face, with that face's normal. A line that starts inside does not hit; one that starts on a face and goes in
// hits it at once.
bool RaycastBox(const btBoxShape& Box, const btTransform& Pose, const btVector3& From, const btVector3& To, FRawHit& OutHit)
{
    const btVector3 Half = Box.getHalfExtentsWithMargin();
    const btVector3 Start = Pose.invXform(From);
    const btVector3 Delta = Pose.getBasis().transpose() * (To - From);
    btScalar Enter = 0.0, Exit = 1.0;
    int EnterAxis = -1;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (std::abs(Delta[Axis]) < 1e-12)
        {
            if (Start[Axis] < -Half[Axis] || Start[Axis] > Half[Axis])
            {
                return false;
            }
            continue;
        }
        btScalar T0 = (-Half[Axis] - Start[Axis]) / Delta[Axis], T1 = (Half[Axis] - Start[Axis]) / Delta[Axis];
        if (T0 > T1)
        {
            std::swap(T0, T1);
        }
        if (T0 >= Enter)
        {
            Enter = T0;
            EnterAxis = Axis;
        }
        Exit = std::min(Exit, T1);
        if (Enter > Exit)
        {
            return false;
        }
    }
    if (EnterAxis < 0)
    {
        return false;
    }
    btVector3 Normal(0, 0, 0);
    Normal[EnterAxis] = Delta[EnterAxis] > 0.0 ? -1.0 : 1.0;
    OutHit.Time = Enter;
    OutHit.ImpactNormal = FromBt(Pose.getBasis() * Normal);
    OutHit.ImpactPoint = FromBt(From + (To - From) * Enter);
    OutHit.FaceIndex = -1;
    return true;
}

// How a sphere (a point: radius 0) at Centre gets out of a box, in closed form: away from the box's closest point, or
// from inside through the nearest face. False when they are apart.
bool SphereOutOfBox(const btBoxShape& Box, const btTransform& Pose, const btVector3& Centre, btScalar Radius, btVector3& OutDirection, btScalar& OutDepth,
                    btVector3& OutPoint)
{
    const btVector3 Half = Box.getHalfExtentsWithMargin();
    const btVector3 Local = Pose.invXform(Centre);
    btVector3 Closest = Local;
    Closest.setMax(-Half);
    Closest.setMin(Half);
    const btVector3 Outside = Local - Closest;
    if (Outside.length2() > 0.0)
    {
        const btScalar Distance = Outside.length();
        if (Distance >= Radius)
        {
            return false;
        }
        OutDirection = Pose.getBasis() * (Outside / Distance);
        OutDepth = Radius - Distance;
        OutPoint = Pose(Closest);
        return true;
    }
    int BestAxis = 0;
    btScalar BestSign = 1.0, BestDistance = BT_LARGE_FLOAT;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        for (const btScalar Sign : {btScalar(1.0), btScalar(-1.0)})
        {
            const btScalar Distance = Half[Axis] - Sign * Local[Axis];
            if (Distance < BestDistance)
            {
                BestDistance = Distance;
                BestAxis = Axis;
                BestSign = Sign;
            }
        }
    }
    btVector3 Normal(0, 0, 0);
    Normal[BestAxis] = BestSign;
    btVector3 OnFace = Local;
    OnFace[BestAxis] = BestSign * Half[BestAxis];
    OutDirection = Pose.getBasis() * Normal;
    OutDepth = Radius + BestDistance;
    OutPoint = Pose(OnFace);
    return true;
}

const btBoxShape* AsBox(const btCollisionShape& Shape)
{
    return Shape.getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(&Shape) : nullptr;
}

bool AabbsMeet(const btVector3& MinA, const btVector3& MaxA, const btVector3& MinB, const btVector3& MaxB)
{
    return MinA.x() <= MaxB.x() && MaxA.x() >= MinB.x() && MinA.y() <= MaxB.y() && MaxA.y() >= MinB.y() && MinA.z() <= MaxB.z() && MaxA.z() >= MinB.z();
}
} // namespace

static_assert(sizeof(btSphereShape) <= FBulletQueryShape::StorageSize && sizeof(btCapsuleShapeZ) <= FBulletQueryShape::StorageSize &&
                  sizeof(btBoxShape) <= FBulletQueryShape::StorageSize,
              "a query shape's storage holds each Bullet convex");

FBulletQueryShape::FBulletQueryShape(const FCollisionShape& InShape) : Shape(InShape)
{
    switch (Shape.Shape)
    {
    case FCollisionShape::EShape::Sphere:
        Convex = static_cast<btConvexShape*>(new (Storage) btSphereShape(std::max(double(Shape.Radius), 0.0)));
        break;
    case FCollisionShape::EShape::Capsule:
    {
        const double Radius = std::max(double(Shape.Radius), 0.0);
        Convex = static_cast<btConvexShape*>(new (Storage) btCapsuleShapeZ(Radius, 2.0 * std::max(double(Shape.HalfHeight) - Radius, 0.0)));
        break;
    }
    case FCollisionShape::EShape::Box:
    {
        const btVector3 Half = ToBt(FVector(std::max(Shape.HalfExtent.X, 0.0), std::max(Shape.HalfExtent.Y, 0.0), std::max(Shape.HalfExtent.Z, 0.0)));
        btBoxShape* Box = new (Storage) btBoxShape(Half);
        FitBoxMargin(*Box, Half);
        Convex = static_cast<btConvexShape*>(Box);
        break;
    }
    case FCollisionShape::EShape::Line:
        Convex = static_cast<btConvexShape*>(new (Storage) btSphereShape(0.0));
        break;
    }
}

FBulletQueryShape::~FBulletQueryShape() { static_cast<btConvexShape*>(Convex)->~btConvexShape(); }

struct FBulletBackend::FImpl
{
    struct FMesh
    {
        std::vector<btScalar> Vertices;
        std::vector<int> Indices;
        std::unique_ptr<btTriangleIndexVertexArray> Array;
    };
    struct FChild
    {
        std::unique_ptr<btCollisionShape> Shape;
        std::unique_ptr<FMesh> Mesh;
        btTransform Local;
        // Carries the shape and its world transform into Bullet's single-object tests; never in a Bullet world.
        std::unique_ptr<btCollisionObject> Object;
        // The child's world bounds (a plane's: its solid side within PlaneBoundsHalfExtent), kept with its pose.
        btVector3 AabbMin{0, 0, 0};
        btVector3 AabbMax{0, 0, 0};
        bool bComplex = false;
    };
    struct FBody
    {
        std::vector<FChild> Children;
        btDbvtNode* Leaf = nullptr;
        // The centre of the exact bounds at the last placement: the move since then is the body's motion.
        btVector3 PlacedCentre{0, 0, 0};
        bool bHasSimple = false;
        bool bHasComplex = false;
        bool bInUse = false;
    };

    btDbvt Tree;
    std::vector<FBody> Bodies;
    std::vector<int32> FreeSlots;

    static const btStaticPlaneShape* AsPlane(const FChild& Child)
    {
        return Child.Shape->getShapeType() == STATIC_PLANE_PROXYTYPE ? static_cast<const btStaticPlaneShape*>(Child.Shape.get()) : nullptr;
    }

    static std::unique_ptr<btCollisionShape> MakeShape(const FPhysShape& Shape, const FVector& Scale, std::unique_ptr<FMesh>& OutMesh)
    {
        const FVector AbsScale(std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z));
        const double Uniform = std::max({AbsScale.X, AbsScale.Y, AbsScale.Z});
        switch (Shape.Type)
        {
        case FPhysShape::EType::Sphere:
            return std::make_unique<btSphereShape>(Shape.Radius * Uniform);
        case FPhysShape::EType::Capsule:
        {
            const double Radius = Shape.Radius * std::max(AbsScale.X, AbsScale.Y);
            const double HalfHeight = std::max(Shape.HalfHeight * AbsScale.Z, Radius);
            return std::make_unique<btCapsuleShapeZ>(Radius, 2.0 * (HalfHeight - Radius));
        }
        case FPhysShape::EType::Box:
        {
            const btVector3 Half = ToBt(Shape.HalfExtent * AbsScale);
            auto Box = std::make_unique<btBoxShape>(Half);
            FitBoxMargin(*Box, Half);
            return Box;
        }
        case FPhysShape::EType::Convex:
        {
            auto Hull = std::make_unique<btConvexHullShape>();
            for (const FVector& Vertex : Shape.Vertices)
            {
                Hull->addPoint(ToBt(Vertex * Scale), false);
            }
            Hull->recalcLocalAabb();
            Hull->setMargin(0.0);
            return Hull;
        }
        case FPhysShape::EType::TriangleMesh:
        {
            OutMesh = std::make_unique<FMesh>();
            OutMesh->Vertices.reserve(Shape.Vertices.size() * 3);
            for (const FVector& Vertex : Shape.Vertices)
            {
                const FVector Scaled = Vertex * Scale;
                OutMesh->Vertices.insert(OutMesh->Vertices.end(), {Scaled.X, Scaled.Y, Scaled.Z});
            }
            OutMesh->Indices.assign(Shape.Indices.begin(), Shape.Indices.end());
            OutMesh->Array = std::make_unique<btTriangleIndexVertexArray>(int(OutMesh->Indices.size() / 3), OutMesh->Indices.data(), int(3 * sizeof(int)),
                                                                          int(Shape.Vertices.size()), OutMesh->Vertices.data(), int(3 * sizeof(btScalar)));
            auto Mesh = std::make_unique<btBvhTriangleMeshShape>(OutMesh->Array.get(), true);
            Mesh->setMargin(0.0);
            return Mesh;
        }
        case FPhysShape::EType::Plane:
        {
            // Made in the body's space (its child pose is the body's own). A scale turns a plane's normal by its
            // cofactors, flipped when the scale mirrors; a scale that flattens the normal away keeps it unscaled.
            const FVector Turned = Shape.Local.GetRotation().RotateVector(Shape.PlaneNormal);
            FVector Normal(Turned.X * Scale.Y * Scale.Z, Turned.Y * Scale.X * Scale.Z, Turned.Z * Scale.X * Scale.Y);
            if (Scale.X * Scale.Y * Scale.Z < 0.0)
            {
                Normal = Normal * -1.0;
            }
            if (Normal.Size() <= FMath::SmallNumber)
            {
                Normal = Turned;
            }
            // Checked non-zero on load, however short: no tolerance here.
            const btVector3 Unit = ToBt(Normal / Normal.Size());
            return std::make_unique<btStaticPlaneShape>(Unit, Unit.dot(ToBt(Shape.Local.GetLocation() * Scale)));
        }
        }
        return nullptr;
    }

    // Places the children at the body's world pose; answers the body's bounds.
    static btDbvtVolume Place(FBody& Body, const btTransform& World)
    {
        btVector3 Min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 Max(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (FChild& Child : Body.Children)
        {
            Child.Object->setWorldTransform(World * Child.Local);
            if (const btStaticPlaneShape* Plane = AsPlane(Child))
            {
                PlaneBounds(FWorldPlane(*Plane, Child.Object->getWorldTransform()), Child.AabbMin, Child.AabbMax);
            }
            else
            {
                Child.Shape->getAabb(Child.Object->getWorldTransform(), Child.AabbMin, Child.AabbMax);
            }
            Min.setMin(Child.AabbMin);
            Max.setMax(Child.AabbMax);
        }
        return btDbvtVolume::FromMM(Min, Max);
    }

    // The plane's solid side within the box of PlaneBoundsHalfExtent: along each axis the normal leans on, the
    // furthest the solid side reaches anywhere in the box.
    static void PlaneBounds(const FWorldPlane& Plane, btVector3& OutMin, btVector3& OutMax)
    {
        const btScalar Half = PlaneBoundsHalfExtent;
        OutMin = btVector3(-Half, -Half, -Half);
        OutMax = btVector3(Half, Half, Half);
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            const btScalar Along = Plane.Normal[Axis];
            if (Along == 0.0)
            {
                continue;
            }
            const btScalar Others = Half * (std::abs(Plane.Normal[(Axis + 1) % 3]) + std::abs(Plane.Normal[(Axis + 2) % 3]));
            const btScalar Reach = (Plane.Constant + Others) / Along;
            if (Along > 0.0)
            {
                OutMax[Axis] = std::clamp(Reach, -Half, Half);
            }
            else
            {
                OutMin[Axis] = std::clamp(Reach, -Half, Half);
            }
        }
    }

    // The children a query looks at: complex queries take the triangles, simple ones the simple shapes; a body with
    // only one kind answers both with it.
    template <typename F>
    void ForEachChild(int32 Slot, bool bComplex, F&& Visit) const
    {
        const FBody& Body = Bodies[size_t(Slot)];
        const bool bWantComplex = bComplex ? Body.bHasComplex : !Body.bHasSimple;
        for (const FChild& Child : Body.Children)
        {
            if (Child.bComplex == bWantComplex)
            {
                Visit(Child);
            }
        }
    }
};

FBulletBackend::FBulletBackend() : Impl(std::make_unique<FImpl>()) {}

FBulletBackend::~FBulletBackend()
{
    for (FImpl::FBody& Body : Impl->Bodies)
    {
        if (Body.Leaf)
        {
            Impl->Tree.remove(Body.Leaf);
        }
    }
}

int32 FBulletBackend::AddBody(const std::vector<FPhysShape>& Shapes, const FTransform& Transform)
{
    int32 Slot;
    if (!Impl->FreeSlots.empty())
    {
        Slot = Impl->FreeSlots.back();
        Impl->FreeSlots.pop_back();
    }
    else
    {
        Slot = int32(Impl->Bodies.size());
        Impl->Bodies.emplace_back();
    }
    FImpl::FBody& Body = Impl->Bodies[size_t(Slot)];
    Body = FImpl::FBody();
    Body.bInUse = true;
    const btTransform World = ToBt(Transform.GetRotation(), Transform.GetLocation());
    for (const FPhysShape& Shape : Shapes)
    {
        FImpl::FChild Child;
        Child.Shape = FImpl::MakeShape(Shape, Transform.GetScale3D(), Child.Mesh);
        Child.Local = Shape.Type == FPhysShape::EType::Plane ? btTransform::getIdentity()
                                                             : ToBt(Shape.Local.GetRotation(), Shape.Local.GetLocation() * Transform.GetScale3D());
        Child.bComplex = !Shape.IsSimple();
        Child.Object = std::make_unique<btCollisionObject>();
        Child.Object->setCollisionShape(Child.Shape.get());
        (Child.bComplex ? Body.bHasComplex : Body.bHasSimple) = true;
        Body.Children.push_back(std::move(Child));
    }
    const btDbvtVolume Volume = FImpl::Place(Body, World);
    Body.PlacedCentre = Volume.Center();
    Body.Leaf = Impl->Tree.insert(Volume, reinterpret_cast<void*>(intptr_t(Slot)));
    return Slot;
}

void FBulletBackend::MoveBody(int32 Slot, const FTransform& Transform)
{
    FImpl::FBody& Body = Impl->Bodies[size_t(Slot)];
    btDbvtVolume Volume = FImpl::Place(Body, ToBt(Transform.GetRotation(), Transform.GetLocation()));
    // A moving body's bounds in the tree reach a few moves ahead along its motion, so the tree changes every few
    // moves rather than on each (each change rewrites the nodes every query walks). Queries test the exact shapes
    // after the bounds, so only which candidates they test changes, never what they find.
    const btVector3 Centre = Volume.Center();
    const btVector3 Ahead = (Centre - Body.PlacedCentre) * btScalar(MoveLookAhead);
    Body.PlacedCentre = Centre;
    const btVector3 Reach = Ahead.absolute();
    if (Reach[Reach.maxAxis()] <= MaxReachAhead)
    {
        Impl->Tree.update(Body.Leaf, Volume, Ahead, btScalar(MovedBoundsSlack));
    }
    else
    {
        Impl->Tree.update(Body.Leaf, Volume);
    }
}

void FBulletBackend::RemoveBody(int32 Slot)
{
    FImpl::FBody& Body = Impl->Bodies[size_t(Slot)];
    Impl->Tree.remove(Body.Leaf);
    Body = FImpl::FBody();
    Impl->FreeSlots.push_back(Slot);
}

void FBulletBackend::FindCandidates(const FVector& Start, const FVector& End, const FVector& HalfExtent, std::vector<FCandidate>& Out) const
{
    Out.clear();
    if (!Impl->Tree.m_root)
    {
        return;
    }
    // This thread's own walk stack: no query shares the tree's scratch state.
    thread_local std::vector<const btDbvtNode*> Stack = WithQueryRoom<const btDbvtNode*>();
    Stack.clear();
    Stack.push_back(Impl->Tree.m_root);
    const FVector Delta = End - Start;
    while (!Stack.empty())
    {
        const btDbvtNode* Node = Stack.back();
        Stack.pop_back();
        // The segment against the node's box grown by the query's extent (slabs).
        const FVector Min = FromBt(Node->volume.Mins()) - HalfExtent;
        const FVector Max = FromBt(Node->volume.Maxs()) + HalfExtent;
        double Enter = 0.0, Exit = 1.0;
        bool bMeets = true;
        for (int Axis = 0; Axis < 3 && bMeets; ++Axis)
        {
            const double S = (&Start.X)[Axis], D = (&Delta.X)[Axis], Lo = (&Min.X)[Axis], Hi = (&Max.X)[Axis];
            if (std::abs(D) < 1e-12)
            {
                bMeets = S >= Lo && S <= Hi;
                continue;
            }
            double T0 = (Lo - S) / D, T1 = (Hi - S) / D;
            if (T0 > T1)
            {
                std::swap(T0, T1);
            }
            Enter = std::max(Enter, T0);
            Exit = std::min(Exit, T1);
            bMeets = Enter <= Exit;
        }
        if (!bMeets)
        {
            continue;
        }
        if (Node->isleaf())
        {
            Out.push_back({int32(reinterpret_cast<intptr_t>(Node->data)), Enter});
        }
        else
        {
            Stack.push_back(Node->childs[0]);
            Stack.push_back(Node->childs[1]);
        }
    }
}

bool FBulletBackend::Raycast(int32 Slot, const FVector& Start, const FVector& End, bool bComplex, FRawHit& OutHit) const
{
    const btTransform From(btQuaternion::getIdentity(), ToBt(Start));
    const btTransform To(btQuaternion::getIdentity(), ToBt(End));
    bool bHit = false;
    Impl->ForEachChild(Slot, bComplex, [&](const FImpl::FChild& Child) {
        if (const btStaticPlaneShape* Plane = FImpl::AsPlane(Child))
        {
            FRawHit PlaneHit;
            if (MeetPlane(FWorldPlane(*Plane, Child.Object->getWorldTransform()), From.getOrigin(), To.getOrigin() - From.getOrigin(), PlaneHit) &&
                (!bHit || PlaneHit.Time < OutHit.Time))
            {
                bHit = true;
                OutHit = PlaneHit;
            }
            return;
        }
        if (const btBoxShape* Box = AsBox(*Child.Shape))
        {
            FRawHit BoxHit;
            if (RaycastBox(*Box, Child.Object->getWorldTransform(), From.getOrigin(), To.getOrigin(), BoxHit) && (!bHit || BoxHit.Time < OutHit.Time))
            {
                bHit = true;
                OutHit = BoxHit;
            }
            return;
        }
        FClosestRay Result;
        // The default ray-versus-convex test is off by a few hundredths of a millimetre on round shapes; the GJK cast is
        // exact there but misses hulls without a margin, which keep the default.
        Result.m_flags = Child.Shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE ? 0u : unsigned(btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest);
        btCollisionWorld::rayTestSingle(From, To, Child.Object.get(), Child.Shape.get(), Child.Object->getWorldTransform(), Result);
        if (Result.hasHit() && (!bHit || Result.m_closestHitFraction < OutHit.Time))
        {
            bHit = true;
            OutHit.Time = Result.m_closestHitFraction;
            OutHit.ImpactNormal = FromBt(Result.Normal.safeNormalize());
            OutHit.ImpactPoint = Start + (End - Start) * OutHit.Time;
            OutHit.FaceIndex = Result.Face;
        }
    });
    return bHit;
}

namespace
{
// At a box's edge or corner the sweep's contact normal leans between the faces that meet there; what the hit reports
// as the surface is the face the swept shape moves into: of the faces the contact lies on, the one that most
// opposes the direction of travel. Away from edges this is the contact's own face.
bool BoxFaceNormal(const btCollisionShape& Shape, const btTransform& Pose, const btVector3& Point, const btVector3& Direction, btVector3& OutNormal)
{
    if (Shape.getShapeType() != BOX_SHAPE_PROXYTYPE)
    {
        return false;
    }
    const btBoxShape& Box = static_cast<const btBoxShape&>(Shape);
    const btVector3 Half = Box.getHalfExtentsWithMargin();
    const btVector3 Local = Pose.invXform(Point);
    // Within the rounding of the box's margin of a face's plane counts as on that face.
    const btScalar OnFace = Box.getMargin() * 2.0 + 1e-3;
    bool bFound = false;
    btScalar BestDot = 0.0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        for (const btScalar Sign : {btScalar(-1.0), btScalar(1.0)})
        {
            if (std::abs(Local[Axis] * Sign - Half[Axis]) > OnFace)
            {
                continue;
            }
            btVector3 LocalNormal(0, 0, 0);
            LocalNormal[Axis] = Sign;
            const btVector3 WorldNormal = Pose.getBasis() * LocalNormal;
            const btScalar Dot = WorldNormal.dot(Direction);
            if (Dot < 0.0 && (!bFound || Dot < BestDot))
            {
                bFound = true;
                BestDot = Dot;
                OutNormal = WorldNormal;
            }
        }
    }
    return bFound;
}
} // namespace

bool FBulletBackend::Sweep(int32 Slot, const FBulletQueryShape& Shape, const FQuat& Rotation, const FVector& Start, const FVector& End, bool bComplex,
                           FRawHit& OutHit) const
{
    const btConvexShape& Query = *static_cast<const btConvexShape*>(Shape.Convex);
    const btTransform From = ToBt(Rotation, Start);
    const btTransform To = ToBt(Rotation, End);
    const btVector3 Direction = ToBt(End - Start);
    bool bHit = false;
    Impl->ForEachChild(Slot, bComplex, [&](const FImpl::FChild& Child) {
        if (const btStaticPlaneShape* Plane = FImpl::AsPlane(Child))
        {
            const FWorldPlane World(*Plane, Child.Object->getWorldTransform());
            FRawHit PlaneHit;
            if (MeetPlane(World, Support(Query, From, -World.Normal), Direction, PlaneHit) && (!bHit || PlaneHit.Time < OutHit.Time))
            {
                bHit = true;
                OutHit = PlaneHit;
            }
            return;
        }
        FClosestConvex Result;
        btCollisionWorld::objectQuerySingle(&Query, From, To, Child.Object.get(), Child.Shape.get(), Child.Object->getWorldTransform(), Result, 0.0);
        if (Result.bHit && (!bHit || Result.m_closestHitFraction < OutHit.Time))
        {
            bHit = true;
            btVector3 Normal = Result.Normal.safeNormalize();
            // The surface's normal faces the swept shape, against the direction of travel.
            if (Normal.dot(Direction) > 0.0)
            {
                Normal = -Normal;
            }
            btVector3 FaceNormal(0, 0, 0);
            if (BoxFaceNormal(*Child.Shape, Child.Object->getWorldTransform(), Result.Point, Direction, FaceNormal))
            {
                Normal = FaceNormal;
            }
            OutHit.Time = Result.m_closestHitFraction;
            OutHit.ImpactNormal = FromBt(Normal);
            OutHit.ImpactPoint = FromBt(Result.Point);
            OutHit.FaceIndex = Result.Face;
        }
    });
    return bHit;
}

bool FBulletBackend::Penetration(int32 Slot, const FBulletQueryShape& QueryShape, const FQuat& Rotation, const FVector& Position, bool bComplex,
                                 double Tolerance, FRawPenetration& OutPenetration) const
{
    const FCollisionShape& Shape = QueryShape.Shape;
    const btConvexShape& Query = *static_cast<const btConvexShape*>(QueryShape.Convex);
    const btTransform Pose = ToBt(Rotation, Position);
    // Only children whose bounds the shape's meet can hold it.
    btVector3 QueryMin, QueryMax;
    Query.getAabb(Pose, QueryMin, QueryMax);
    bool bFound = false;
    auto Consider = [&](const btVector3& Direction, double Depth, const btVector3& Point) {
        if (Depth > Tolerance && (!bFound || Depth > OutPenetration.Depth))
        {
            bFound = true;
            OutPenetration.Direction = FromBt(Direction);
            OutPenetration.Depth = Depth;
            OutPenetration.ImpactPoint = FromBt(Point);
        }
    };
    auto TestConvex = [&](const btConvexShape* Other, const btTransform& OtherPose) {
        btGjkEpaSolver2::sResults Result;
        if (Shape.IsLine())
        {
            const btScalar Distance = btGjkEpaSolver2::SignedDistance(Pose.getOrigin(), 0.0, Other, OtherPose, Result);
            if (Distance < 0.0 && Distance < BT_LARGE_FLOAT)
            {
                const btVector3 Out = (Result.witnesses[0] - Pose.getOrigin());
                Consider(Out.length2() > 0.0 ? Out.normalized() : btVector3(0, 0, 1), -Distance, Result.witnesses[0]);
            }
            return;
        }
        if (Shape.Shape == FCollisionShape::EShape::Sphere)
        {
            // By the centre's distance to the shape: the solver's penetration of two shapes of very different size
            // (a search sphere of many metres around a character's capsule) misses shapes lying wholly inside.
            const double Radius = std::max(double(Shape.Radius), 0.0);
            const btScalar Distance = btGjkEpaSolver2::SignedDistance(Pose.getOrigin(), 0.0, Other, OtherPose, Result);
            if (Distance < Radius && Distance < BT_LARGE_FLOAT)
            {
                // Out of the shape: away from its nearest point, or towards it from a centre inside.
                const btVector3 Out = Distance > 0.0 ? Pose.getOrigin() - Result.witnesses[0] : Result.witnesses[0] - Pose.getOrigin();
                Consider(Out.length2() > 0.0 ? Out.normalized() : btVector3(0, 0, 1), Radius - Distance, Result.witnesses[0]);
            }
            return;
        }
        if (btGjkEpaSolver2::Penetration(&Query, Pose, Other, OtherPose, btVector3(0, 0, 1), Result))
        {
            const btVector3 Out = Result.witnesses[1] - Result.witnesses[0];
            const double Depth = -Result.distance;
            Consider(Out.length2() > 0.0 ? Out.normalized() : Result.normal.normalized(), Depth, Result.witnesses[1]);
        }
    };
    Impl->ForEachChild(Slot, bComplex, [&](const FImpl::FChild& Child) {
        const btTransform& ChildPose = Child.Object->getWorldTransform();
        if (const btStaticPlaneShape* Plane = FImpl::AsPlane(Child))
        {
            // The deepest point of the shape behind the surface comes out along the normal.
            const FWorldPlane World(*Plane, ChildPose);
            const btVector3 Deepest = Support(Query, Pose, -World.Normal);
            const btScalar Depth = -World.Height(Deepest);
            Consider(World.Normal, Depth, Deepest + World.Normal * Depth);
            return;
        }
        if (!AabbsMeet(QueryMin, QueryMax, Child.AabbMin, Child.AabbMax))
        {
            return;
        }
        if (const btBoxShape* Box = AsBox(*Child.Shape); Box && (Shape.IsLine() || Shape.Shape == FCollisionShape::EShape::Sphere))
        {
            btVector3 Direction, Point;
            btScalar Depth = 0.0;
            if (SphereOutOfBox(*Box, ChildPose, Pose.getOrigin(), Shape.IsLine() ? 0.0 : std::max(double(Shape.Radius), 0.0), Direction, Depth, Point))
            {
                Consider(Direction, Depth, Point);
            }
            return;
        }
        if (!Child.bComplex)
        {
            TestConvex(static_cast<const btConvexShape*>(Child.Shape.get()), ChildPose);
            return;
        }
        if (Shape.IsLine())
        {
            return; // a triangle mesh is a surface: a point is never inside it
        }
        ForEachTriangleNear(*Child.Shape, ChildPose, Query, Pose, [&](btTriangleShape& Face) { TestConvex(&Face, ChildPose); });
    });
    return bFound;
}

namespace
{
// A convex as the narrow phase's overlap test sees it: a core (a point, a segment, a box, or a general convex for
// GJK) with a rounding of Radius around it.
struct FOverlapCore
{
    enum class EKind
    {
        Point,
        Segment,
        Box,
        General
    };
    EKind Kind = EKind::General;
    btVector3 A{0, 0, 0};
    btVector3 B{0, 0, 0};
    btScalar Radius = 0.0;
    const btBoxShape* Box = nullptr;
    // A box's full extent with its pose; the core of a rounded box is this less Radius on each side.
    btVector3 Half{0, 0, 0};
    btTransform Pose;
};

FOverlapCore OverlapCoreOf(const btConvexShape& Shape, const btTransform& Pose)
{
    FOverlapCore Core;
    Core.Pose = Pose;
    switch (Shape.getShapeType())
    {
    case SPHERE_SHAPE_PROXYTYPE:
        Core.Kind = FOverlapCore::EKind::Point;
        Core.A = Core.B = Pose.getOrigin();
        Core.Radius = static_cast<const btSphereShape&>(Shape).getRadius();
        break;
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& Capsule = static_cast<const btCapsuleShape&>(Shape);
        const btVector3 Half = Pose.getBasis().getColumn(Capsule.getUpAxis()) * Capsule.getHalfHeight();
        Core.Kind = FOverlapCore::EKind::Segment;
        Core.A = Pose.getOrigin() - Half;
        Core.B = Pose.getOrigin() + Half;
        Core.Radius = Capsule.getRadius();
        break;
    }
    case BOX_SHAPE_PROXYTYPE:
        Core.Kind = FOverlapCore::EKind::Box;
        Core.Box = static_cast<const btBoxShape*>(&Shape);
        Core.Half = Core.Box->getHalfExtentsWithMargin();
        Core.Radius = Core.Box->getMargin();
        break;
    default:
        break;
    }
    return Core;
}

// Squared distance between the segments P0–P1 and Q0–Q1 (either may be a point), from their closest points.
btScalar SegmentsDistance2(const btVector3& P0, const btVector3& P1, const btVector3& Q0, const btVector3& Q1)
{
    constexpr btScalar Degenerate = 1e-18;
    const btVector3 D1 = P1 - P0;
    const btVector3 D2 = Q1 - Q0;
    const btVector3 R = P0 - Q0;
    const btScalar A = D1.length2();
    const btScalar E = D2.length2();
    const btScalar F = D2.dot(R);
    btScalar S = 0.0;
    btScalar T = 0.0;
    if (A <= Degenerate && E <= Degenerate)
    {
        return R.length2();
    }
    if (A <= Degenerate)
    {
        T = std::clamp(F / E, btScalar(0.0), btScalar(1.0));
    }
    else
    {
        const btScalar C = D1.dot(R);
        if (E <= Degenerate)
        {
            S = std::clamp(-C / A, btScalar(0.0), btScalar(1.0));
        }
        else
        {
            const btScalar B = D1.dot(D2);
            const btScalar Denominator = A * E - B * B;
            // Parallel segments: any point of the first does; the second's then picks it back.
            S = Denominator > Degenerate * A * E ? std::clamp((B * F - C * E) / Denominator, btScalar(0.0), btScalar(1.0)) : btScalar(0.0);
            T = (B * S + F) / E;
            if (T < 0.0)
            {
                T = 0.0;
                S = std::clamp(-C / A, btScalar(0.0), btScalar(1.0));
            }
            else if (T > 1.0)
            {
                T = 1.0;
                S = std::clamp((B - C) / A, btScalar(0.0), btScalar(1.0));
            }
        }
    }
    return ((P0 + D1 * S) - (Q0 + D2 * T)).length2();
}

// Squared distance from the point From + T·Delta to the box of half extent Half about the origin.
btScalar PointBoxDistance2(const btVector3& From, const btVector3& Delta, btScalar T, const btVector3& Half)
{
    btScalar Sum = 0.0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        const btScalar Out = std::abs(From[Axis] + T * Delta[Axis]) - Half[Axis];
        Sum += Out > 0.0 ? Out * Out : 0.0;
    }
    return Sum;
}

// Squared distance between the segment From–To and the box of half extent Half about the origin (both in the box's
// space). Along the segment the distance is a quadratic between the places where it crosses a face's plane: the
// least of each piece's minimum.
btScalar SegmentBoxDistance2(const btVector3& From, const btVector3& To, const btVector3& Half)
{
    const btVector3 Delta = To - From;
    btScalar Breaks[8];
    int Count = 0;
    Breaks[Count++] = 0.0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        if (Delta[Axis] == 0.0)
        {
            continue;
        }
        for (const btScalar Face : {-Half[Axis], Half[Axis]})
        {
            const btScalar T = (Face - From[Axis]) / Delta[Axis];
            if (T > 0.0 && T < 1.0)
            {
                Breaks[Count++] = T;
            }
        }
    }
    Breaks[Count++] = 1.0;
    std::sort(Breaks, Breaks + Count);
    btScalar Best = PointBoxDistance2(From, Delta, 0.0, Half);
    for (int Piece = 0; Piece + 1 < Count && Best > 0.0; ++Piece)
    {
        const btScalar T0 = Breaks[Piece];
        const btScalar T1 = Breaks[Piece + 1];
        const btScalar Middle = 0.5 * (T0 + T1);
        // The piece's quadratic: each axis outside a face adds its square of the distance to that face.
        btScalar Square = 0.0;
        btScalar Linear = 0.0;
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            const btScalar At = From[Axis] + Middle * Delta[Axis];
            const btScalar Face = At > Half[Axis] ? Half[Axis] : (At < -Half[Axis] ? -Half[Axis] : At);
            if (Face == At)
            {
                continue;
            }
            Square += Delta[Axis] * Delta[Axis];
            Linear += 2.0 * Delta[Axis] * (From[Axis] - Face);
        }
        const btScalar T = Square > 0.0 ? std::clamp(-Linear / (2.0 * Square), T0, T1) : T1;
        Best = std::min({Best, PointBoxDistance2(From, Delta, T, Half), PointBoxDistance2(From, Delta, T1, Half)});
    }
    return Best;
}
} // namespace

bool FBulletBackend::Overlaps(int32 Slot, const FBulletQueryShape& QueryShape, const FQuat& Rotation, const FVector& Position, bool bComplex,
                              double Tolerance) const
{
    const FCollisionShape& Shape = QueryShape.Shape;
    const btConvexShape& Query = *static_cast<const btConvexShape*>(QueryShape.Convex);
    const btTransform Pose = ToBt(Rotation, Position);
    btVector3 QueryMin, QueryMax;
    Query.getAabb(Pose, QueryMin, QueryMax);
    const FOverlapCore QueryCore = OverlapCoreOf(Query, Pose);
    // What the depth would say, for the pairs the closed forms and GJK's distance leave open.
    auto DeeperThanTolerance = [&](const btConvexShape* Other, const btTransform& OtherPose) {
        btGjkEpaSolver2::sResults Result;
        return btGjkEpaSolver2::Penetration(&Query, Pose, Other, OtherPose, btVector3(0, 0, 1), Result) && -Result.distance > Tolerance;
    };
    // Apart by the distance of the cores less both roundings; cores that meet overlap by at least the roundings.
    auto RoundedMeet = [&](btScalar CoreDistance2, btScalar Rounding, const btConvexShape* Other, const btTransform& OtherPose) {
        if (CoreDistance2 <= 0.0 && Rounding <= Tolerance)
        {
            return DeeperThanTolerance(Other, OtherPose);
        }
        const btScalar Reach = Rounding - Tolerance;
        return Reach > 0.0 && CoreDistance2 < Reach * Reach;
    };
    auto TestConvex = [&](const btConvexShape* Other, const btTransform& OtherPose) {
        const FOverlapCore OtherCore = OverlapCoreOf(*Other, OtherPose);
        using EKind = FOverlapCore::EKind;
        const bool bQueryRound = QueryCore.Kind == EKind::Point || QueryCore.Kind == EKind::Segment;
        const bool bOtherRound = OtherCore.Kind == EKind::Point || OtherCore.Kind == EKind::Segment;
        if (bQueryRound && bOtherRound)
        {
            return RoundedMeet(SegmentsDistance2(QueryCore.A, QueryCore.B, OtherCore.A, OtherCore.B), QueryCore.Radius + OtherCore.Radius, Other, OtherPose);
        }
        if (QueryCore.Kind == EKind::Point && OtherCore.Kind == EKind::Box)
        {
            // A sphere or a point meets the box's sharp corners, as its depth out of the box does.
            btVector3 Direction, Point;
            btScalar Depth = 0.0;
            return SphereOutOfBox(*OtherCore.Box, OtherPose, QueryCore.A, QueryCore.Radius, Direction, Depth, Point) && Depth > Tolerance;
        }
        if (QueryCore.Kind == EKind::Segment && OtherCore.Kind == EKind::Box)
        {
            const btVector3 Core = OtherCore.Half - btVector3(OtherCore.Radius, OtherCore.Radius, OtherCore.Radius);
            return RoundedMeet(SegmentBoxDistance2(OtherPose.invXform(QueryCore.A), OtherPose.invXform(QueryCore.B), Core), QueryCore.Radius + OtherCore.Radius,
                               Other, OtherPose);
        }
        if (QueryCore.Kind == EKind::Box && bOtherRound)
        {
            const btVector3 Core = QueryCore.Half - btVector3(QueryCore.Radius, QueryCore.Radius, QueryCore.Radius);
            return RoundedMeet(SegmentBoxDistance2(Pose.invXform(OtherCore.A), Pose.invXform(OtherCore.B), Core), QueryCore.Radius + OtherCore.Radius, Other,
                               OtherPose);
        }
        if (Shape.Shape == FCollisionShape::EShape::Sphere || Shape.IsLine())
        {
            // A point (a sphere's centre) against a general convex: its signed distance.
            btGjkEpaSolver2::sResults Result;
            const btScalar Distance = btGjkEpaSolver2::SignedDistance(Pose.getOrigin(), 0.0, Other, OtherPose, Result);
            return Distance < BT_LARGE_FLOAT && QueryCore.Radius - Distance > Tolerance;
        }
        // GJK's distance between the cores, the roundings taken off after.
        btGjkEpaSolver2::sResults Result;
        const btScalar Rounding = Query.getMargin() + Other->getMargin();
        if (btGjkEpaSolver2::Distance(&Query, Pose, Other, OtherPose, btVector3(0, 0, 1), Result))
        {
            return Result.distance < Rounding - Tolerance;
        }
        return Result.status == btGjkEpaSolver2::sResults::Penetrating && Rounding > Tolerance ? true : DeeperThanTolerance(Other, OtherPose);
    };
    bool bFound = false;
    Impl->ForEachChild(Slot, bComplex, [&](const FImpl::FChild& Child) {
        if (bFound)
        {
            return;
        }
        const btTransform& ChildPose = Child.Object->getWorldTransform();
        if (const btStaticPlaneShape* Plane = FImpl::AsPlane(Child))
        {
            const FWorldPlane World(*Plane, ChildPose);
            bFound = -World.Height(Support(Query, Pose, -World.Normal)) > Tolerance;
            return;
        }
        if (!AabbsMeet(QueryMin, QueryMax, Child.AabbMin, Child.AabbMax))
        {
            return;
        }
        if (!Child.bComplex)
        {
            bFound = TestConvex(static_cast<const btConvexShape*>(Child.Shape.get()), ChildPose);
            return;
        }
        if (Shape.IsLine())
        {
            return; // a triangle mesh is a surface: a point is never inside it
        }
        ForEachTriangleNear(*Child.Shape, ChildPose, Query, Pose, [&](btTriangleShape& Face) { bFound = bFound || TestConvex(&Face, ChildPose); });
    });
    return bFound;
}

int32 FBulletBackend::WayOutLean(int32 Slot, const FBulletQueryShape& QueryShape, const FQuat& Rotation, const FVector& Position, bool bComplex,
                                 double Tolerance, const FVector& Direction) const
{
    const btConvexShape& Query = *static_cast<const btConvexShape*>(QueryShape.Convex);
    const btTransform Pose = ToBt(Rotation, Position);
    const FOverlapCore QueryCore = OverlapCoreOf(Query, Pose);
    const btVector3 Along = ToBt(Direction.GetSafeNormal());
    if (QueryCore.Kind != FOverlapCore::EKind::Segment || Along.length2() == 0.0)
    {
        return 0;
    }
    btVector3 QueryMin, QueryMax;
    Query.getAabb(Pose, QueryMin, QueryMax);
    int32 Lean = 0;
    int32 Children = 0;
    Impl->ForEachChild(Slot, bComplex, [&](const FImpl::FChild& Child) {
        if (++Children > 1 || Child.bComplex || FImpl::AsPlane(Child) || !AabbsMeet(QueryMin, QueryMax, Child.AabbMin, Child.AabbMax))
        {
            return;
        }
        const FOverlapCore Other = OverlapCoreOf(*static_cast<const btConvexShape*>(Child.Shape.get()), Child.Object->getWorldTransform());
        if (Other.Kind != FOverlapCore::EKind::Segment)
        {
            return;
        }
        // Parallel capsules side by side (standing characters): the way out is square to both axes. Elsewhere (caps,
        // crossed or tilted capsules) the solver's answer can stray far from the exact one, so only it can tell.
        const btScalar QueryLength = (QueryCore.B - QueryCore.A).length();
        const btScalar OtherLength = (Other.B - Other.A).length();
        if (QueryLength <= 0.0 || OtherLength <= 0.0)
        {
            return;
        }
        const btVector3 Axis = (QueryCore.B - QueryCore.A) / QueryLength;
        if (Axis.cross((Other.B - Other.A) / OtherLength).length2() > WayOutLeanMaxAxisSine * WayOutLeanMaxAxisSine)
        {
            return;
        }
        const btScalar OtherFrom = Axis.dot(Other.A - QueryCore.A);
        const btScalar OtherTo = Axis.dot(Other.B - QueryCore.A);
        const btScalar Overlap = std::min(QueryLength, std::max(OtherFrom, OtherTo)) - std::max(btScalar(0.0), std::min(OtherFrom, OtherTo));
        const btVector3 Apart = (QueryCore.A - Other.A) - Axis * Axis.dot(QueryCore.A - Other.A);
        const btScalar Distance = Apart.length();
        const btScalar Rounding = QueryCore.Radius + Other.Radius;
        // Only where the solver surely finds a depth, and a lean its error cannot turn.
        if (Overlap < WayOutLeanMinSideOverlap || Distance < WayOutLeanMinCoreDistance || Rounding - Distance < Tolerance + WayOutLeanMinDepth)
        {
            return;
        }
        const btScalar Cosine = Apart.dot(Along) / Distance;
        Lean = Cosine > WayOutLeanMinCosine ? 1 : (Cosine < -WayOutLeanMinCosine ? -1 : 0);
    });
    return Children == 1 ? Lean : 0;
}

bool FBulletBackend::ClosestPoint(int32 Slot, const FVector& Point, FVector& OutClosest) const
{
    const btVector3 At = ToBt(Point);
    double Best = std::numeric_limits<double>::max();
    auto TestConvex = [&](const btConvexShape* Shape, const btTransform& Pose) {
        btGjkEpaSolver2::sResults Result;
        const btScalar Distance = btGjkEpaSolver2::SignedDistance(At, 0.0, Shape, Pose, Result);
        if (Distance <= 0.0)
        {
            Best = 0.0;
            OutClosest = Point;
        }
        else if (Distance < Best)
        {
            Best = Distance;
            OutClosest = FromBt(Result.witnesses[0]);
        }
    };
    Impl->ForEachChild(Slot, false, [&](const FImpl::FChild& Child) {
        const btTransform& Pose = Child.Object->getWorldTransform();
        if (const btStaticPlaneShape* Plane = FImpl::AsPlane(Child))
        {
            const FWorldPlane World(*Plane, Pose);
            const btScalar Height = World.Height(At);
            if (Height <= 0.0)
            {
                Best = 0.0;
                OutClosest = Point;
            }
            else if (Height < Best)
            {
                Best = Height;
                OutClosest = FromBt(World.Project(At));
            }
            return;
        }
        if (!Child.bComplex)
        {
            TestConvex(static_cast<const btConvexShape*>(Child.Shape.get()), Pose);
            return;
        }
        auto Visit = [&](btVector3* Triangle, int) {
            btTriangleShape Face(Triangle[0], Triangle[1], Triangle[2]);
            Face.setMargin(0.0);
            TestConvex(&Face, Pose);
        };
        TTriangleVisitor<decltype(Visit)> Visitor(Visit);
        const btVector3 Huge(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        static_cast<const btConcaveShape*>(Child.Shape.get())->processAllTriangles(&Visitor, -Huge, Huge);
    });
    return Best < std::numeric_limits<double>::max();
}
