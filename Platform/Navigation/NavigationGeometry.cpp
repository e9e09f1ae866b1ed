/*
 * Turns the collision shapes of a component into what the navigation build takes: world-space
 * triangles, or area modifiers that mark a volume. ExportComponentGeometry sends each shape to a
 * helper that appends vertices and then indices counted from where its own vertices began, so many
 * shapes can share one list. Boxes, capsules and hulls have their triangles turned away from a
 * centre, while triangle meshes keep their own winding. ExportComponentObstacles reads the same
 * shapes but makes at most one modifier of each.
 */
#include "Navigation/NavigationGeometry.h"
#include "Framework/ShapeComponent.h"
#include "Core/Log.h"
#include "Framework/PrimitiveComponent.h"
#include "Navigation/NavArea.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogNavigationGeometry);
QS_DEFINE_LOG_CATEGORY(LogNavigationGeometry, Log);

namespace
{
// A shape's point in the world: the shape's place in its body, then the body's (scale included), as the collision
// world places it.
struct FShapeToWorld
{
    // Local is applied first, then Body. They stay apart because a turned shape under an uneven
    // body scale is sheared, which a single transform of rotation, scale and location cannot hold.
    FTransform Local;
    FTransform Body;
    FVector TransformPosition(const FVector& Point) const { return Body.TransformPosition(Local.TransformPosition(Point)); }
    bool IsMirrored() const
    {
        const FVector A = Local.GetScale3D(), B = Body.GetScale3D();
        // An odd number of negative factors mirrors: scales (-1, 1, 1) and (1, 1, 1) give -1,
        // while one negative factor in each transform cancels out.
        return A.X * A.Y * A.Z * B.X * B.Y * B.Z < 0.0;
    }
};

// Around a convex shape, every triangle turned to face away from the shape's centre.
void AddOutwardTriangle(FNavMeshTriangles& Out, int32 A, int32 B, int32 C, const FVector& Centre)
{
    const FVector& PA = Out.Vertices[size_t(A)];
    const FVector Normal = (Out.Vertices[size_t(B)] - PA).Cross(Out.Vertices[size_t(C)] - PA);
    // Three points in a line or falling together have no facing. The capsule relies on this at its
    // poles, where a whole ring is one point.
    if (Normal.SizeSquared() <= 1e-12)
    {
        return;
    }
    const FVector Middle = (PA + Out.Vertices[size_t(B)] + Out.Vertices[size_t(C)]) / 3.0;
    // Holds for a convex shape with Centre inside it. The order in which the caller names B and C
    // does not matter, and a mirroring scale needs no extra care.
    const bool bOutward = Normal.Dot(Middle - Centre) >= 0.0;
    Out.Indices.insert(Out.Indices.end(), {A, bOutward ? B : C, bOutward ? C : B});
}

void AddBoxShape(FNavMeshTriangles& Out, const FVector& HalfExtent, const FShapeToWorld& ToWorld)
{
    const int32 First = int32(Out.Vertices.size());
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // Bit 1 of the corner picks the side in X, bit 2 in Y and bit 4 in Z, so corner 5 is (+X,
        // -Y, +Z).
        Out.Vertices.push_back(ToWorld.TransformPosition(
            FVector(Corner & 1 ? HalfExtent.X : -HalfExtent.X, Corner & 2 ? HalfExtent.Y : -HalfExtent.Y, Corner & 4 ? HalfExtent.Z : -HalfExtent.Z)));
    }
    const FVector Centre = ToWorld.TransformPosition(FVector());
    // Each face by its four corners around it (bit masks of the corner index).
    static constexpr int32 Faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& Face : Faces)
    {
        // The face is split along the diagonal from its first corner to its third: 0, 2, 6, 4
        // becomes 0, 2, 6 and 0, 6, 4.
        AddOutwardTriangle(Out, First + Face[0], First + Face[1], First + Face[2], Centre);
        AddOutwardTriangle(Out, First + Face[0], First + Face[2], First + Face[3], Centre);
    }
}

// A capsule along its Z (HalfHeight with the caps), a sphere when HalfHeight is the radius: rings of a few
// latitudes on each cap.
void AddCapsuleShape(FNavMeshTriangles& Out, double Radius, double HalfHeight, const FShapeToWorld& ToWorld)
{
    constexpr int32 Segments = 12;
    constexpr int32 CapRings = 3;
    // Radius 30 and HalfHeight 90 leave a straight part of 60 either way from the middle. A
    // HalfHeight below the radius leaves none and gives a sphere.
    const double Straight = std::max(HalfHeight - Radius, 0.0);
    // (height, ring radius) from the top pole to the bottom pole.
    std::vector<std::pair<double, double>> Rings;
    // The angle runs from the pole to the edge of the cap. Radius 30 and HalfHeight 90 give the
    // rings (90, 0), (86, 15), (75, 26) and (60, 30), rounded.
    for (int32 Ring = 0; Ring <= CapRings; ++Ring)
    {
        const double Angle = (FMath::Pi / 2.0) * Ring / CapRings;
        Rings.emplace_back(Straight + Radius * std::cos(Angle), Radius * std::sin(Angle));
    }
    // Without a straight part both caps end in the same equator, so the lower one leaves it out: a
    // sphere has 7 rings, a capsule 8.
    for (int32 Ring = Straight > 0.0 ? CapRings : CapRings - 1; Ring >= 0; --Ring)
    {
        const double Angle = (FMath::Pi / 2.0) * Ring / CapRings;
        Rings.emplace_back(-Straight - Radius * std::cos(Angle), Radius * std::sin(Angle));
    }
    const int32 First = int32(Out.Vertices.size());
    for (const auto& [Height, RingRadius] : Rings)
    {
        for (int32 Segment = 0; Segment < Segments; ++Segment)
        {
            const double Angle = 2.0 * FMath::Pi * Segment / Segments;
            Out.Vertices.push_back(ToWorld.TransformPosition(FVector(RingRadius * std::cos(Angle), RingRadius * std::sin(Angle), Height)));
        }
    }
    const FVector Centre = ToWorld.TransformPosition(FVector());
    for (int32 Ring = 0; Ring + 1 < int32(Rings.size()); ++Ring)
    {
        for (int32 Segment = 0; Segment < Segments; ++Segment)
        {
            // A and B are neighbours on one ring, and adding Segments gives the points under them
            // on the next. The remainder joins segment 11 back to 0.
            const int32 A = First + Ring * Segments + Segment;
            const int32 B = First + Ring * Segments + (Segment + 1) % Segments;
            AddOutwardTriangle(Out, A, B, B + Segments, Centre);
            AddOutwardTriangle(Out, A, B + Segments, A + Segments, Centre);
        }
    }
}

// The faces of the hull of the points: every triangle of three of them with all others on its inner side (faces
// of more than three points give overlapping triangles, which rasterise alike). Hulls of more points than this
// are too dear to find this way and give their bounding box.
constexpr size_t MaxHullPoints = 48;

void AddConvexShape(FNavMeshTriangles& Out, const std::vector<FVector>& Points, const FShapeToWorld& ToWorld)
{
    // Fewer than four points enclose no volume.
    if (Points.size() < 4)
    {
        return;
    }
    // The search below grows with the fourth power of the count: 48 points make 17296 triples,
    // each tested against up to 48 points.
    if (Points.size() > MaxHullPoints)
    {
        FBox Box;
        for (const FVector& Point : Points)
        {
            AddToBox(Box, Point);
        }
        QS_LOG(LogNavigationGeometry, Verbose, "%s: a hull of %d points counts as its bounding box", __func__, int32(Points.size()));
        // AddBoxShape builds around the origin, so the box's centre is applied ahead of the local
        // transform: points from X 10 to 30 give an extent of 10 moved by 20.
        AddBoxShape(Out, Box.GetExtent(), FShapeToWorld{FTransform(Box.GetCenter()) * ToWorld.Local, ToWorld.Body});
        return;
    }
    const int32 First = int32(Out.Vertices.size());
    FVector Centre;
    for (const FVector& Point : Points)
    {
        Out.Vertices.push_back(ToWorld.TransformPosition(Point));
        Centre += Out.Vertices.back();
    }
    Centre = Centre / double(Points.size());
    const int32 Count = int32(Points.size());
    for (int32 A = 0; A < Count; ++A)
    {
        for (int32 B = A + 1; B < Count; ++B)
        {
            for (int32 C = B + 1; C < Count; ++C)
            {
                const FVector& PA = Out.Vertices[size_t(First + A)];
                const FVector Normal = (Out.Vertices[size_t(First + B)] - PA).Cross(Out.Vertices[size_t(First + C)] - PA);
                const double Length = Normal.Size();
                if (Length <= 1e-9)
                {
                    continue;
                }
                bool bAbove = false, bBelow = false;
                for (int32 Other = 0; Other < Count && !(bAbove && bBelow); ++Other)
                {
                    // Dividing by the length gives the distance from the plane, so the tolerance
                    // does not depend on the size of the triangle. Points on the plane, the three
                    // corners among them, count for neither side.
                    const double Side = Normal.Dot(Out.Vertices[size_t(First + Other)] - PA) / Length;
                    bAbove |= Side > 1e-6;
                    bBelow |= Side < -1e-6;
                }
                // The 8 corners of a cube keep 4 triangles for each face, 24 in all; a plane
                // through its inside has points on both sides and is dropped.
                if (!(bAbove && bBelow))
                {
                    AddOutwardTriangle(Out, First + A, First + B, First + C, Centre);
                }
            }
        }
    }
}

void AddTriangleMeshShape(FNavMeshTriangles& Out, const FPhysShape& Shape, const FShapeToWorld& ToWorld)
{
    const int32 First = int32(Out.Vertices.size());
    for (const FVector& Vertex : Shape.Vertices)
    {
        Out.Vertices.push_back(ToWorld.TransformPosition(Vertex));
    }
    // A mirroring scale turns the winding over: turn it back.
    const bool bMirrored = ToWorld.IsMirrored();
    // A tail of one or two indices is left out. Adding to Index, instead of subtracting from the
    // size, keeps an empty list from wrapping round.
    for (size_t Index = 0; Index + 2 < Shape.Indices.size(); Index += 3)
    {
        Out.Indices.insert(Out.Indices.end(), {First + Shape.Indices[Index], First + Shape.Indices[Index + (bMirrored ? 2 : 1)],
                                               First + Shape.Indices[Index + (bMirrored ? 1 : 2)]});
    }
}
} // namespace

bool MarksObstacleArea(const UPrimitiveComponent& Component)
{
    // Collision is not asked for here, and ShapesNavigation does not look at bDynamicObstacle, so
    // one component can pass both tests.
    return Component.IsRegistered() && Component.bCanEverAffectNavigation && Component.bDynamicObstacle && Component.IsA<UShapeComponent>();
}

bool ShapesNavigation(const UPrimitiveComponent& Component)
{
    return Component.IsRegistered() && Component.bCanEverAffectNavigation && CollisionEnabledHasQuery(Component.GetCollisionEnabled()) &&
           Component.GetCollisionResponseToChannel(ECollisionChannel::ECC_Pawn) == ECollisionResponse::ECR_Block;
}

void ExportComponentGeometry(const UPrimitiveComponent& Component, FNavMeshTriangles& Out)
{
    std::vector<FPhysShape> Shapes;
    Component.GetBodyShapes(Shapes);
    // Characters collide with the simple shapes, and with the triangles only where there are none.
    const bool bSimple = std::any_of(Shapes.begin(), Shapes.end(), [](const FPhysShape& Shape) { return Shape.IsSimple(); });
    const FTransform Body = Component.GetComponentTransform();
    for (const FPhysShape& Shape : Shapes)
    {
        const FShapeToWorld ToWorld{Shape.Local, Body};
        switch (Shape.Type)
        {
        case FPhysShape::EType::Box:
            AddBoxShape(Out, Shape.HalfExtent, ToWorld);
            break;
        case FPhysShape::EType::Capsule:
            AddCapsuleShape(Out, Shape.Radius, Shape.HalfHeight, ToWorld);
            break;
        case FPhysShape::EType::Sphere:
            // The radius given as the half height leaves no straight part.
            AddCapsuleShape(Out, Shape.Radius, Shape.Radius, ToWorld);
            break;
        case FPhysShape::EType::Convex:
            AddConvexShape(Out, Shape.Vertices, ToWorld);
            break;
        case FPhysShape::EType::TriangleMesh:
            // Of a body with a box and a triangle mesh, only the box is exported.
            if (!bSimple)
            {
                AddTriangleMeshShape(Out, Shape, ToWorld);
            }
            break;
        case FPhysShape::EType::Plane:
            // Endless: no part of a tiled mesh.
            break;
        }
    }
}

void ExportComponentObstacles(const UPrimitiveComponent& Component, const UClass* AreaClass, std::vector<FAreaNavModifier>& Out)
{
    // Obstacles are gathered again each time they switch: the thread's list keeps its room.
    thread_local std::vector<FPhysShape> Shapes;
    Shapes.clear();
    Component.GetBodyShapes(Shapes);
    const FTransform Body = Component.GetComponentTransform();
    for (const FPhysShape& Shape : Shapes)
    {
        const FTransform ToWorld = Shape.Local * Body;
        FVector Extent;
        switch (Shape.Type)
        {
        case FPhysShape::EType::Box:
            Extent = Shape.HalfExtent;
            break;
        case FPhysShape::EType::Capsule:
            // The box encloses the whole capsule: radius 30 and half height 90 mark 60 by 60 by
            // 180 before scale.
            Extent = FVector(Shape.Radius, Shape.Radius, Shape.HalfHeight);
            break;
        case FPhysShape::EType::Sphere:
            Extent = FVector(Shape.Radius);
            break;
        case FPhysShape::EType::Convex:
        case FPhysShape::EType::TriangleMesh:
        {
            FAreaNavModifier Hull(Shape.Vertices, ToWorld, TSubclassOf<UNavArea>(const_cast<UClass*>(AreaClass)));
            Hull.SetIncludeAgentHeight(true);
            if (Hull.GetBounds().bIsValid)
            {
                Out.push_back(std::move(Hull));
            }
            // Goes on to the next shape; a break would reach the box code below with an extent
            // that no case has set.
            continue;
        }
        case FPhysShape::EType::Plane:
            continue;
        }
        FAreaNavModifier Box(FBox(Extent * -1.0, Extent), ToWorld, TSubclassOf<UNavArea>(const_cast<UClass*>(AreaClass)));
        // On by default for those who call this directly; UNavModifierComponent writes its own
        // switch over it afterwards.
        Box.SetIncludeAgentHeight(true);
        Out.push_back(std::move(Box));
    }
    // A mesh's points are not held past the call.
    Shapes.clear();
}

// The mesh goes straight into the element's geometry, with none of the shape handling above, so
// its triangles keep the winding the caller gives them.
void FNavElementGeometryExport::ExportCustomMesh(const FVector* Vertices, int32 NumVertices, const int32* Indices, int32 NumIndices,
                                                 const FTransform& LocalToWorld)
{
    Element.Geometry.Append(Vertices, NumVertices, Indices, NumIndices, LocalToWorld);
}

void FNavElementGeometryExport::AddNavModifiers(const FCompositeNavModifier& Modifiers) { Element.Modifiers.Add(Modifiers); }
