#pragma once
// Collision geometry as components and mesh documents give it: simple shapes (spheres, boxes, capsules, convex
// hulls, planes) and triangles for complex queries. The physics layer builds its bodies from FPhysShape lists.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"

#include <vector>

// One shape of a body, relative to the body. Sizes in centimetres, unscaled (the body's scale applies).
struct FPhysShape
{
    enum class EType : uint8
    {
        Sphere,
        Capsule,      // along Z; HalfHeight includes the caps
        Box,
        Convex,       // the hull of Vertices
        TriangleMesh, // Vertices and Indices (three per triangle), for complex queries
        Plane,        // through Local's location, facing PlaneNormal; everything behind it is solid
    };
    EType Type = EType::Sphere;
    FTransform Local;
    double Radius = 0.0;
    double HalfHeight = 0.0;
    FVector HalfExtent;
    // Any length but zero; the body's scale turns it as it turns the plane.
    FVector PlaneNormal;
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;
    // Where the shape comes from in its document, for errors ("AggGeom.SphereElems[0]"); "Shapes[index]" when empty.
    FString Field;

    bool IsSimple() const { return Type != EType::TriangleMesh; }
};

// Checks shapes as a document gives them: false with "Field.Member: problem" for the first broken one (a zero
// radius, a negative extent, a triangle index out of range, a vertex that is not finite, a plane's zero normal).
bool ValidatePhysShapes(const std::vector<FPhysShape>& Shapes, FString& OutProblem);

// --- as mesh documents write them ---
struct FKSphereElem
{
    QS_STRUCT(FKSphereElem)
    FVector Center;
    double Radius = 0.0;
};

struct FKBoxElem
{
    QS_STRUCT(FKBoxElem)
    FVector Center;
    FRotator Rotation;
    // Full sizes along the box's axes.
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// A capsule along its Z: Length is the straight part between the caps' centres.
struct FKSphylElem
{
    QS_STRUCT(FKSphylElem)
    FVector Center;
    FRotator Rotation;
    double Radius = 0.0;
    double Length = 0.0;
};

struct FKConvexElem
{
    QS_STRUCT(FKConvexElem)
    std::vector<FVector> VertexData;
    // Its hull's triangles (three indices into VertexData each), when content gives them.
    std::vector<int32> IndexData;
};

// An endless flat floor or wall: the plane through Center whose solid side lies behind Normal (any length but zero).
struct FKPlaneElem
{
    QS_STRUCT(FKPlaneElem)
    FVector Center;
    FVector Normal;
};

struct FKAggregateGeom
{
    QS_STRUCT(FKAggregateGeom)
    std::vector<FKSphereElem> SphereElems;
    std::vector<FKBoxElem> BoxElems;
    std::vector<FKSphylElem> SphylElems;
    std::vector<FKConvexElem> ConvexElems;
    std::vector<FKPlaneElem> PlaneElems;

    // Appends the shapes, each naming its field under Prefix (an empty one leaves them unnamed).
    void GetShapes(std::vector<FPhysShape>& OutShapes, const FString& Prefix) const;
};

// Triangles for complex queries: Indices hold three vertex indices per triangle.
struct FCollisionTriangles
{
    QS_STRUCT(FCollisionTriangles)
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;

    bool IsEmpty() const { return Indices.empty(); }
};
