#pragma once
// The geometry helpers of the authored navigation data: horizontal convex hulls, the closed meshes (extruded hull
// prisms and box prisms) handed to navigation generation, oriented extents and sample averages. Plain arrays in,
// plain arrays out; pure functions, any thread.
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <vector>

// Which shape a generation extension derives from its mesh.
QS_ENUM(EOstraNavigationGenerationExtensionGeometrySource, uint8, Box = 0, SimpleMeshConvex = 1, ComplexMeshConvex = 2, SimpleMesh = 3)

// A closed mesh for navigation export: three 32-bit vertex indices per triangle.
struct FOstraNavigationExportMesh
{
    std::vector<FVector> Vertices;
    std::vector<int32> Indices;
    bool IsEmpty() const { return Vertices.empty() || Indices.empty(); }
};

// What BuildExtrudedHullMesh reads of an extension: world units above the highest and below the lowest point.
struct FOstraNavigationPrismSettings
{
    float ExtrudeTop = 0.0f;
    float ExtrudeBottom = 0.0f;
    EOstraNavigationGenerationExtensionGeometrySource GeometrySource = EOstraNavigationGenerationExtensionGeometrySource::Box;
};

// The mean of some samples, and whether there were any.
struct FOstraNavigationAverage
{
    double Average = 0.0;
    bool bValid = false;
};

namespace OstraNavigationExport
{
// The hull of the points seen from above (monotone chain), counter-clockwise, collinear points left out; empty
// below three hull points. Heights are dropped.
std::vector<FVector> ConvexHull2D(const std::vector<FVector>& Points);
// The upright prism over the points' hull, from the lowest point less ExtrudeBottom to the highest plus ExtrudeTop.
// False (and an empty mesh) for no points, fewer than three hull points, or a source other than the convex ones.
bool BuildExtrudedHullMesh(const std::vector<FVector>& Points, const FOstraNavigationPrismSettings& Settings, FOstraNavigationExportMesh& Out);
// The prism of a box's 8 corners (corner i at Min + factor × (Max − Min), factors 0 (0,0,0), 1 (1,0,0), 2 (1,1,0),
// 3 (0,1,0), 4 (0,0,1), 5 (1,0,1), 6 (1,1,1), 7 (0,1,1)) between the two heights: 16 vertices, 12 triangles.
// Any other number of corners gives an empty mesh.
void BuildBoxMesh(const std::vector<FVector>& Corners, double LowerZ, double UpperZ, FOstraNavigationExportMesh& Out);
// The centre of the points' bounds, and the half ranges of their offsets from it in the rotation's frame.
void OrientedExtents(const std::vector<FVector>& Points, const FQuat& Rotation, FVector& OutCentre, FVector& OutHalfExtents);
void AverageSamples(const std::vector<double>& Samples, FOstraNavigationAverage& Out);
// Calls Notify with the object while it lives.
void OnWeakTargetNotified(const TWeakObjectPtr<UObject>& Target, const std::function<void(UObject&)>& Notify);
} // namespace OstraNavigationExport
