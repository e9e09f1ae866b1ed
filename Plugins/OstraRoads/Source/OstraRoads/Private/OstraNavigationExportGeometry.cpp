/*
 * Builds simple triangle meshes and measurements from point sets for navigation export. Points
 * become either a prism, from their flat hull and height range, or a box from eight given corners.
 * The other helpers measure oriented extents, average samples and notify an object that may be
 * gone. The mesh, extent and average functions reset their outputs first, so unusable input leaves
 * no old values behind.
 */
#include "OstraNavigationExportGeometry.h"
#include "Navigation/NavModifier.h"

#include <algorithm>
#include <limits>

std::vector<FVector> OstraNavigationExport::ConvexHull2D(const std::vector<FVector>& Points)
{
    std::vector<FVector> Flat;
    Flat.reserve(Points.size());
    for (const FVector& Point : Points)
    {
        Flat.emplace_back(Point.X, Point.Y, 0.0);
    }
    // The navigation build's own hull: the same monotone chain with strict left turns.
    return ::ConvexHull2D(std::move(Flat));
}

bool OstraNavigationExport::BuildExtrudedHullMesh(const std::vector<FVector>& Points, const FOstraNavigationPrismSettings& Settings,
                                                  FOstraNavigationExportMesh& Out)
{
    Out = FOstraNavigationExportMesh();
    if (Points.empty())
    {
        return false;
    }
    float MinZ = std::numeric_limits<float>::max();
    float MaxZ = std::numeric_limits<float>::lowest();
    for (const FVector& Point : Points)
    {
        MinZ = std::min(MinZ, float(Point.Z));
        MaxZ = std::max(MaxZ, float(Point.Z));
    }
    const bool bConvex = Settings.GeometrySource == EOstraNavigationGenerationExtensionGeometrySource::SimpleMeshConvex ||
                         Settings.GeometrySource == EOstraNavigationGenerationExtensionGeometrySource::ComplexMeshConvex;
    // Other geometry sources get an empty hull and so fail the size check below, as do points that
    // are all on one line.
    const std::vector<FVector> Hull = bConvex ? OstraNavigationExport::ConvexHull2D(Points) : std::vector<FVector>();
    const int32 M = int32(Hull.size());
    if (M < 3)
    {
        return false;
    }
    const double Bottom = double(MinZ - Settings.ExtrudeBottom);
    const double Top = double(MaxZ + Settings.ExtrudeTop);
    const int32 B = 0;
    const int32 T = M;
    // The bottom ring takes indices 0 to M - 1 and the top ring M to 2M - 1, so adding M to a
    // bottom index gives the vertex above it.
    for (const FVector& Point : Hull)
    {
        Out.Vertices.emplace_back(Point.X, Point.Y, Bottom);
    }
    for (const FVector& Point : Hull)
    {
        Out.Vertices.emplace_back(Point.X, Point.Y, Top);
    }
    for (int32 K = 0; K + 2 < M; ++K)
    {
        Out.Indices.insert(Out.Indices.end(), {B, B + 1 + K, B + 2 + K});
    }
    // The same fan as the bottom with its last two indices swapped, so that the two caps face
    // opposite ways.
    for (int32 K = 0; K + 2 < M; ++K)
    {
        Out.Indices.insert(Out.Indices.end(), {T, T + 2 + K, T + 1 + K});
    }
    for (int32 K = 0; K < M; ++K)
    {
        const int32 Next = (K + 1) % M;
        // The modulo closes the ring: with M = 4 and K = 3 the last side is 3, 0, 4 and 3, 4, 7.
        Out.Indices.insert(Out.Indices.end(), {B + K, B + Next, T + Next, B + K, T + Next, T + K});
    }
    return !Out.IsEmpty();
}

void OstraNavigationExport::BuildBoxMesh(const std::vector<FVector>& Corners, double LowerZ, double UpperZ, FOstraNavigationExportMesh& Out)
{
    Out = FOstraNavigationExportMesh();
    if (Corners.size() != 8)
    {
        return;
    }
    // Writes all eight corners at both heights, giving 16 vertices. The indices use 0 to 3 and 12
    // to 15, so corners 4 to 7 must lie over corners 0 to 3 in the same order.
    for (const double Z : {LowerZ, UpperZ})
    {
        for (const FVector& Corner : Corners)
        {
            Out.Vertices.emplace_back(Corner.X, Corner.Y, Z);
        }
    }
    // The lower face, the upper face wound the other way, then the four sides.
    Out.Indices = {0, 1, 2, 0, 2, 3, 12, 14, 13, 12, 15, 14, 0, 1, 13, 0, 13, 12, 2, 3, 15, 2, 15, 14, 0, 3, 15, 0, 15, 12, 1, 2, 14, 1, 14, 13};
}

void OstraNavigationExport::OrientedExtents(const std::vector<FVector>& Points, const FQuat& Rotation, FVector& OutCentre, FVector& OutHalfExtents)
{
    OutCentre = FVector();
    OutHalfExtents = FVector();
    if (Points.empty())
    {
        return;
    }
    FBox Bounds;
    for (const FVector& Point : Points)
    {
        AddToBox(Bounds, Point);
    }
    // The centre comes from the world-aligned box; the half extents are then measured in the
    // rotated frame around it.
    OutCentre = Bounds.GetCenter();
    FBox Local;
    for (const FVector& Point : Points)
    {
        AddToBox(Local, Rotation.UnrotateVector(Point - OutCentre));
    }
    OutHalfExtents = Local.GetExtent();
}

void OstraNavigationExport::AverageSamples(const std::vector<double>& Samples, FOstraNavigationAverage& Out)
{
    Out = FOstraNavigationAverage();
    if (Samples.empty())
    {
        return;
    }
    double Sum = 0.0;
    for (const double Sample : Samples)
    {
        Sum += Sample;
    }
    // bValid separates a true average of zero from having no samples.
    Out.Average = Sum / double(Samples.size());
    Out.bValid = true;
}

void OstraNavigationExport::OnWeakTargetNotified(const TWeakObjectPtr<UObject>& Target, const std::function<void(UObject&)>& Notify)
{
    if (UObject* Object = Target.Get(); Object && Notify)
    {
        Notify(*Object);
    }
}
