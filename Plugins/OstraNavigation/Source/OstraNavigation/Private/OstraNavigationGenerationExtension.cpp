/*
 * Turns a static mesh component into input for navigation mesh generation, either as null-area
 * modifiers or as triangles. The mode and the context first decide the form and the receiver. The
 * geometry source then yields one shape in the mesh's own space, bent first where the component is
 * a spline mesh. That single shape is placed once for the component or once per instance.
 * Triangles go out placement by placement, while modifiers are collected and handed over together
 * at the end. Where there is nothing to export the answer is false and the context is left
 * untouched.
 */
#include "OstraNavigationGenerationExtension.h"
#include "Core/ConsoleManager.h"
#include "Framework/DebugDraw.h"
#include "Framework/InstancedStaticMeshComponent.h"
#include "Framework/SplineMeshComponent.h"
#include "Framework/StaticMesh.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavModifier.h"
#include "Navigation/NavRelevantInterface.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationExportGeometry.h"

extern TAutoConsoleVariable<int32> CVarNavMeshUtilsDrawDebug;

QS_IMPLEMENT_CLASS(UOstraNavigationGenerationExtension, "OstraNavigation", [](auto& C) {
    C.template Interface<IOstraNavMeshGenerationExtensionInterface>();
    QS_PROPERTY(C, bForceNavMeshHole);
    QS_PROPERTY(C, ExtrudeTop);
    QS_PROPERTY(C, ExtrudeBottom);
    QS_PROPERTY(C, ExtrudeX);
    QS_PROPERTY(C, ExtrudeY);
    QS_PROPERTY(C, GeometrySource);
    QS_PROPERTY(C, Mode);
    QS_PROPERTY(C, bDrawDebug);
})

using ESource = EOstraNavigationGenerationExtensionGeometrySource;

namespace
{
// Form and receiver in one value: ModifiersToData fills Context.Data, the other two go to
// Context.GeomExport, and None ends the export with false.
enum class EExportKind : uint8
{
    None,
    ModifiersToData,
    ModifiersToExporter,
    GeometryToExporter,
};

// The convex collision: the navigation hull when the mesh has one, else every convex element of its body.
void GatherSimpleCollision(const UStaticMesh& Mesh, FOstraNavigationExportMesh& Out)
{
    if (Mesh.NavCollision.HasConvexGeometry())
    {
        Out.Vertices = Mesh.NavCollision.ConvexVertices;
        Out.Indices = Mesh.NavCollision.ConvexIndices;
        return;
    }
    for (const FKConvexElem& Element : Mesh.AggGeom.ConvexElems)
    {
        // Each element numbers its vertices from 0, so its indices are shifted by what is already
        // gathered: after an element of 8 vertices, index 2 becomes 10. The count must be taken
        // before the insert.
        const int32 Offset = int32(Out.Vertices.size());
        Out.Vertices.insert(Out.Vertices.end(), Element.VertexData.begin(), Element.VertexData.end());
        for (const int32 Index : Element.IndexData)
            Out.Indices.push_back(Offset + Index);
    }
}

// Content's triangles as far as they are whole and name vertices that exist; the rest is left out.
void KeepValidTriangles(FOstraNavigationExportMesh& Mesh)
{
    std::vector<int32> Kept;
    const int32 NumVertices = int32(Mesh.Vertices.size());
    // Adding to At rather than subtracting from the unsigned size keeps an empty list from
    // wrapping round. Of 7 indices the triangles at 0 and 3 are read and the last index is
    // dropped.
    for (size_t At = 0; At + 2 < Mesh.Indices.size(); At += 3)
    {
        const int32 A = Mesh.Indices[At], B = Mesh.Indices[At + 1], C = Mesh.Indices[At + 2];
        if (A >= 0 && B >= 0 && C >= 0 && A < NumVertices && B < NumVertices && C < NumVertices)
            Kept.insert(Kept.end(), {A, B, C});
    }
    // Vertices that no triangle uses any more stay in place, so the kept indices need no
    // renumbering.
    Mesh.Indices = std::move(Kept);
}

// The navigation triangle mesh when it has vertices, else what is drawn at the lowest level of detail; false when
// that level does not exist.
bool GatherComplexCollision(const UStaticMesh& Mesh, FOstraNavigationExportMesh& Out)
{
    if (!Mesh.NavCollision.TriMesh.Vertices.empty())
    {
        Out.Vertices = Mesh.NavCollision.TriMesh.Vertices;
        Out.Indices = Mesh.NavCollision.TriMesh.Indices;
        return true;
    }
    const FStaticMeshLODRenderData* Render = Mesh.GetMinLODRenderData();
    if (!Render)
    {
        return false;
    }
    Out.Vertices = Render->Positions;
    // The level stores its indices in one of two widths; both are widened to the int32 the export
    // mesh uses.
    if (Render->Uses32BitIndices())
        Out.Indices.assign(Render->Indices32.begin(), Render->Indices32.end());
    else
        Out.Indices.assign(Render->Indices16.begin(), Render->Indices16.end());
    return true;
}

// As drawing bends the mesh: each point's forward coordinate picks the slice, and the slice places the rest.
void BendAlong(const USplineMeshComponent& SplineMesh, std::vector<FVector>& Points)
{
    for (FVector& Point : Points)
    {
        // A reference into Point, so clearing it changes the point. The distance has to be read
        // first, and the coordinate cleared because the slice already stands at that distance
        // along the spline. With X forward, (30, 2, 5) becomes (0, 2, 5) placed by the slice at
        // 30.
        double& Forward = SplineMesh.ForwardAxis == ESplineMeshAxis::X ? Point.X : SplineMesh.ForwardAxis == ESplineMeshAxis::Y ? Point.Y : Point.Z;
        const float Distance = float(Forward);
        Forward = 0.0;
        Point = SplineMesh.CalcSliceTransform(Distance).TransformPosition(Point);
    }
}
} // namespace

bool UOstraNavigationGenerationExtension::ExportGenerationData(const UStaticMeshComponent* Component, FNavGenerationExportContext& Context) const
{
    EExportKind Kind = EExportKind::None;
    // Modifier mode with Data goes to Data even if an exporter is present. Geometry mode with Data
    // needs both an exporter and bAllowGeometryExport, else nothing is exported. Without Data the
    // exporter takes either form.
    if (Context.Data && Mode == EOstraNavigationGenerationExtensionMode::Modifier)
        Kind = EExportKind::ModifiersToData;
    else if (Context.GeomExport && (!Context.Data || Context.bAllowGeometryExport))
        Kind = Mode == EOstraNavigationGenerationExtensionMode::Geometry ? EExportKind::GeometryToExporter : EExportKind::ModifiersToExporter;
    const UStaticMesh* Mesh = Component ? Component->GetStaticMesh() : nullptr;
    if (Kind == EExportKind::None || !Mesh)
    {
        return false;
    }
    const auto* SplineMesh = Cast<USplineMeshComponent>(Component);
    const auto* Instanced = Cast<UInstancedStaticMeshComponent>(Component);

    FOstraNavigationExportMesh Shape;
    FOstraNavigationPrismSettings Prism{ExtrudeTop, ExtrudeBottom, GeometrySource};
    switch (GeometrySource)
    {
    case ESource::Box:
    {
        const FBox& Bounds = Mesh->GetBoundingBox();
        if (!Bounds.bIsValid)
        {
            return false;
        }
        const FVector Min = Bounds.Min - FVector(ExtrudeX, ExtrudeY, 0.0);
        const FVector Max = Bounds.Max + FVector(ExtrudeX, ExtrudeY, 0.0);
        // Round the bottom, then round the top in the same order; {1, 1, 0} is Max.X, Max.Y,
        // Min.Z. This is not the numbering of OstraNavigation::BoxCorner, whose corner 2 is Min.X,
        // Max.Y, Min.Z.
        static constexpr int32 Factors[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        std::vector<FVector> Corners;
        for (const auto& Factor : Factors)
            Corners.push_back(FVector(Factor[0] ? Max.X : Min.X, Factor[1] ? Max.Y : Min.Y, Factor[2] ? Max.Z : Min.Z));
        if (SplineMesh)
            BendAlong(*SplineMesh, Corners);
        // The X and Y margins are already in the corners, so only the vertical range is widened
        // here: bounds from 0 to 100 with 10 below and 20 above give -10 to 120.
        OstraNavigationExport::BuildBoxMesh(Corners, Bounds.Min.Z - ExtrudeBottom, Bounds.Max.Z + ExtrudeTop, Shape);
        break;
    }
    case ESource::SimpleMeshConvex:
    case ESource::ComplexMeshConvex:
    {
        FOstraNavigationExportMesh Source;
        if (GeometrySource == ESource::SimpleMeshConvex)
            GatherSimpleCollision(*Mesh, Source);
        else if (!GatherComplexCollision(*Mesh, Source))
            return false;
        if (Source.Vertices.empty())
            return false;
        if (SplineMesh)
            BendAlong(*SplineMesh, Source.Vertices);
        // Bending comes before this so that the hull encloses the bent points. Only the vertices
        // go in, which is why the source's indices are not checked on this path.
        OstraNavigationExport::BuildExtrudedHullMesh(Source.Vertices, Prism, Shape);
        break;
    }
    case ESource::SimpleMesh:
        GatherSimpleCollision(*Mesh, Shape);
        // These indices are exported as they are and used by the debug drawing to address
        // Shape.Vertices, so bad ones must be gone by now. This source takes no extrusion.
        KeepValidTriangles(Shape);
        if (SplineMesh)
            BendAlong(*SplineMesh, Shape.Vertices);
        break;
    }
    if (Shape.IsEmpty())
    {
        return false;
    }

    std::vector<FTransform> Placements;
    if (Instanced && Instanced->GetInstanceCount() > 0)
    {
        for (int32 Index = 0; Index < Instanced->GetInstanceCount(); ++Index)
        {
            FTransform Placement;
            // The call fills Placement in world space before the conditional reads it; an instance
            // that gives no transform falls back to the component's. bUseComponentWorldTransform
            // has no say over instances.
            Placements.push_back(Instanced->GetInstanceTransform(Index, Placement, true) ? Placement : Component->GetComponentTransform());
        }
    }
    else
    {
        // Also the way for an instanced component with no instances. The identity leaves the shape
        // in the component's own space.
        Placements.push_back(Context.bUseComponentWorldTransform ? Component->GetComponentTransform() : FTransform());
    }
    FCompositeNavModifier Modifiers;
    Modifiers.bIsPerInstanceModifier = Instanced && Instanced->GetInstanceCount() > 0 && Kind != EExportKind::GeometryToExporter;
    for (const FTransform& Placement : Placements)
    {
        if (Kind == EExportKind::GeometryToExporter)
        {
            Context.GeomExport->ExportCustomMesh(Shape.Vertices.data(), int32(Shape.Vertices.size()), Shape.Indices.data(), int32(Shape.Indices.size()), Placement);
        }
        else
        {
            // A modifier is built from the vertices alone; the triangles matter only for the
            // geometry export and the debug lines.
            FAreaNavModifier Modifier(Shape.Vertices, Placement, UNavArea_Null::StaticClass());
            Modifier.SetIncludeAgentHeight(true);
            Modifiers.Add(Modifier);
        }
        if (CVarNavMeshUtilsDrawDebug.GetValueOnAnyThread() > 0)
        {
            // The exported triangles' edges, placed.
            for (size_t Index = 0; Index + 2 < Shape.Indices.size(); Index += 3)
            {
                const FVector Corners[3] = {Placement.TransformPosition(Shape.Vertices[size_t(Shape.Indices[Index])]),
                                            Placement.TransformPosition(Shape.Vertices[size_t(Shape.Indices[Index + 1])]),
                                            Placement.TransformPosition(Shape.Vertices[size_t(Shape.Indices[Index + 2])])};
                for (int32 Edge = 0; Edge < 3; ++Edge)
                {
                    DrawDebugLine(Component->GetWorld(), Corners[Edge], Corners[(Edge + 1) % 3], FColor{0, 255, 0, 255});
                }
            }
        }
    }
    // After the loop, so that all placements arrive as one composite. Geometry needs nothing here,
    // having gone out inside the loop.
    if (Kind == EExportKind::ModifiersToData)
        Context.Data->Modifiers.Add(Modifiers);
    else if (Kind == EExportKind::ModifiersToExporter)
        Context.GeomExport->AddNavModifiers(Modifiers);
    return true;
}
