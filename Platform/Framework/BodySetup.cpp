/*
 * Turns collision geometry from mesh documents into the flat shape list that physics bodies are
 * built from, and checks such lists. The registrations name the properties of each element struct.
 * GetShapes converts sizes to the conventions of FPhysShape without judging them, and records
 * where each shape came from. ValidatePhysShapes then uses those names to say which element is
 * broken, so bad values surface there and not during conversion.
 */
#include "Framework/BodySetup.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FKSphereElem, "Engine", [](auto& S) {
    QS_PROPERTY(S, Center);
    QS_PROPERTY(S, Radius);
})
QS_IMPLEMENT_STRUCT(FKBoxElem, "Engine", [](auto& S) {
    QS_PROPERTY(S, Center);
    QS_PROPERTY(S, Rotation);
    QS_PROPERTY(S, X);
    QS_PROPERTY(S, Y);
    QS_PROPERTY(S, Z);
})
QS_IMPLEMENT_STRUCT(FKSphylElem, "Engine", [](auto& S) {
    QS_PROPERTY(S, Center);
    QS_PROPERTY(S, Rotation);
    QS_PROPERTY(S, Radius);
    QS_PROPERTY(S, Length);
})
QS_IMPLEMENT_STRUCT(FKConvexElem, "Engine", [](auto& S) {
    QS_PROPERTY(S, VertexData).WithinWorld();
    QS_PROPERTY(S, IndexData);
})
QS_IMPLEMENT_STRUCT(FKPlaneElem, "Engine", [](auto& S) {
    QS_PROPERTY(S, Center);
    QS_PROPERTY(S, Normal);
})
QS_IMPLEMENT_STRUCT(FKAggregateGeom, "Engine", [](auto& S) {
    QS_PROPERTY(S, SphereElems);
    QS_PROPERTY(S, BoxElems);
    QS_PROPERTY(S, SphylElems);
    QS_PROPERTY(S, ConvexElems);
    QS_PROPERTY(S, PlaneElems);
})
QS_IMPLEMENT_STRUCT(FCollisionTriangles, "Engine", [](auto& S) {
    QS_PROPERTY(S, Vertices).WithinWorld();
    QS_PROPERTY(S, Indices);
})

namespace
{
using FMath::IsFinite;

// Fills what the shape types share; the caller adds the sizes, normal or vertices that its type
// reads.
FPhysShape MakeShape(FPhysShape::EType Type, const FString& Field, const FVector& Center, const FRotator& Rotation)
{
    FPhysShape Shape;
    Shape.Type = Type;
    Shape.Field = Field;
    Shape.Local = FTransform(Rotation, Center);
    return Shape;
}
} // namespace

// Appends in a fixed order: spheres, boxes, capsules, convex hulls, planes. Shapes already in
// OutShapes stay in front, so a caller can gather several sources in one list.
void FKAggregateGeom::GetShapes(std::vector<FPhysShape>& OutShapes, const FString& Prefix) const
{
    const auto Name = [&Prefix](const char* Elements, size_t Index) {
        // With the prefix "AggGeom" the first sphere is named "AggGeom.SphereElems[0]". The index
        // counts within its own element array, not within OutShapes.
        return Prefix.empty() ? FString() : QS::Printf("%s.%s[%d]", Prefix.c_str(), Elements, int(Index));
    };
    for (size_t Index = 0; Index < SphereElems.size(); ++Index)
    {
        FPhysShape Shape = MakeShape(FPhysShape::EType::Sphere, Name("SphereElems", Index), SphereElems[Index].Center, FRotator());
        Shape.Radius = SphereElems[Index].Radius;
        OutShapes.push_back(std::move(Shape));
    }
    for (size_t Index = 0; Index < BoxElems.size(); ++Index)
    {
        const FKBoxElem& Box = BoxElems[Index];
        FPhysShape Shape = MakeShape(FPhysShape::EType::Box, Name("BoxElems", Index), Box.Center, Box.Rotation);
        // Elements hold full sizes and shapes hold half sizes: 100 x 60 x 20 becomes 50, 30, 10.
        Shape.HalfExtent = FVector(Box.X, Box.Y, Box.Z) * 0.5;
        OutShapes.push_back(std::move(Shape));
    }
    for (size_t Index = 0; Index < SphylElems.size(); ++Index)
    {
        const FKSphylElem& Sphyl = SphylElems[Index];
        FPhysShape Shape = MakeShape(FPhysShape::EType::Capsule, Name("SphylElems", Index), Sphyl.Center, Sphyl.Rotation);
        Shape.Radius = Sphyl.Radius;
        // Length leaves out the caps while HalfHeight includes them: Length 60 with Radius 20
        // gives 30 + 20 = 50.
        Shape.HalfHeight = Sphyl.Length * 0.5 + Sphyl.Radius;
        OutShapes.push_back(std::move(Shape));
    }
    for (size_t Index = 0; Index < ConvexElems.size(); ++Index)
    {
        // Convex vertices are already relative to the body, so the local transform stays at the
        // origin. IndexData is not passed on, since the shape is defined as the hull of its
        // vertices.
        FPhysShape Shape = MakeShape(FPhysShape::EType::Convex, Name("ConvexElems", Index), FVector(), FRotator());
        Shape.Vertices = ConvexElems[Index].VertexData;
        OutShapes.push_back(std::move(Shape));
    }
    for (size_t Index = 0; Index < PlaneElems.size(); ++Index)
    {
        FPhysShape Shape = MakeShape(FPhysShape::EType::Plane, Name("PlaneElems", Index), PlaneElems[Index].Center, FRotator());
        // The normal is copied at its given length, not normalized; validation only asks that it
        // is not close to zero.
        Shape.PlaneNormal = PlaneElems[Index].Normal;
        OutShapes.push_back(std::move(Shape));
    }
}

// Stops at the first broken shape. OutProblem is written only on failure, so it keeps its old text
// when the list passes, as an empty list does.
bool ValidatePhysShapes(const std::vector<FPhysShape>& Shapes, FString& OutProblem)
{
    for (size_t Index = 0; Index < Shapes.size(); ++Index)
    {
        const FPhysShape& Shape = Shapes[Index];
        // Unnamed shapes are told apart by their place in the whole list.
        const FString Field = Shape.Field.empty() ? QS::Printf("Shapes[%d]", int(Index)) : Shape.Field;
        // Returns false so that each check can report and leave in one statement. A zero radius
        // reads "AggGeom.SphereElems[0].Radius: must be above zero (is 0)".
        auto Refuse = [&](const char* Member, const FString& Problem) {
            OutProblem = Field + "." + Member + ": " + Problem;
            return false;
        };
        if (!IsFinite(Shape.Local.GetLocation()) || !std::isfinite(Shape.Local.GetRotation().W))
        {
            return Refuse("Center", "is not finite");
        }
        switch (Shape.Type)
        {
        case FPhysShape::EType::Sphere:
        case FPhysShape::EType::Capsule:
            // The finite test is needed beside the comparison: NaN <= 0.0 is false, so NaN would
            // pass the comparison alone. Capsules share this radius check with spheres and then
            // have their height checked too.
            if (!std::isfinite(Shape.Radius) || Shape.Radius <= 0.0)
            {
                return Refuse("Radius", QS::Printf("must be above zero (is %g)", Shape.Radius));
            }
            if (Shape.Type == FPhysShape::EType::Capsule && (!std::isfinite(Shape.HalfHeight) || Shape.HalfHeight < 0.0))
            {
                return Refuse("HalfHeight", QS::Printf("must not be negative (is %g)", Shape.HalfHeight));
            }
            break;
        case FPhysShape::EType::Box:
            // Zero is allowed here, so a box may be flat along an axis, unlike a radius, which
            // must be above zero.
            if (!IsFinite(Shape.HalfExtent) || Shape.HalfExtent.X < 0.0 || Shape.HalfExtent.Y < 0.0 || Shape.HalfExtent.Z < 0.0)
            {
                return Refuse("HalfExtent", QS::Printf("must not be negative (is %g, %g, %g)", Shape.HalfExtent.X, Shape.HalfExtent.Y, Shape.HalfExtent.Z));
            }
            break;
        case FPhysShape::EType::Plane:
            if (!IsFinite(Shape.PlaneNormal))
            {
                return Refuse("Normal", "is not finite");
            }
            // A normal this short gives no usable direction for the solid side.
            if (Shape.PlaneNormal.Size() <= FMath::SmallNumber)
            {
                return Refuse("Normal", QS::Printf("must be a direction, not zero (is %g, %g, %g)", Shape.PlaneNormal.X, Shape.PlaneNormal.Y, Shape.PlaneNormal.Z));
            }
            break;
        case FPhysShape::EType::Convex:
        case FPhysShape::EType::TriangleMesh:
            if (Shape.Vertices.empty())
            {
                return Refuse("Vertices", "is empty");
            }
            // Runs for hulls and triangle meshes alike, before the indices are looked at.
            for (size_t Vertex = 0; Vertex < Shape.Vertices.size(); ++Vertex)
            {
                if (!IsFinite(Shape.Vertices[Vertex]))
                {
                    return Refuse("Vertices", QS::Printf("vertex %d is not finite", int(Vertex)));
                }
            }
            if (Shape.Type == FPhysShape::EType::TriangleMesh)
            {
                // The count must be a multiple of three: 7 indices would leave a third triangle
                // with one corner.
                if (Shape.Indices.empty() || Shape.Indices.size() % 3 != 0)
                {
                    return Refuse("Indices", QS::Printf("must hold three per triangle (holds %d)", int(Shape.Indices.size())));
                }
                for (size_t At = 0; At < Shape.Indices.size(); ++At)
                {
                    // Valid indices run from 0 to the vertex count minus one: with 4 vertices, 3
                    // passes and 4 is refused.
                    if (Shape.Indices[At] < 0 || size_t(Shape.Indices[At]) >= Shape.Vertices.size())
                    {
                        return Refuse("Indices", QS::Printf("index %d is %d, out of range for %d vertices", int(At), Shape.Indices[At], int(Shape.Vertices.size())));
                    }
                }
            }
            break;
        }
    }
    return true;
}
