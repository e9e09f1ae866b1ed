/*
 * Checks how point sets become navigation export geometry: a flat convex hull, that hull extruded
 * into a prism, a box prism from eight corners, and the extents and averages measured from
 * samples. The point sets are small enough to work out by hand, and the tests compare exact
 * vertices and index lists, so a changed winding or triangle order fails even where the shape
 * stays the same. Results come back through reference parameters, and the box and extents tests
 * reuse one output to show that a later call replaces what an earlier one left.
 */
#include "OstraNavigationExportGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace OstraNavigationExport;

// The defaults extend a prism by 300 above the highest source point and by 50 below the lowest.
FOstraNavigationPrismSettings Prism(EOstraNavigationGenerationExtensionGeometrySource Source, float Top = 300.0f, float Bottom = 50.0f)
{
    return {Top, Bottom, Source};
}

TEST(NavigationExportGeometryTest, TheHullIsCounterClockwiseWithoutCollinearOrInnerPoints)
{
    const std::vector<FVector> Points = {{0, 0, 5}, {100, 0, 1}, {50, 0, 2}, {100, 100, 3}, {0, 100, 4}, {50, 50, 9}};
    // Heights are dropped to 0. (50, 0) lies on an edge and (50, 50) inside, so only the four
    // corners remain, starting at (0, 0).
    EXPECT_EQ(OstraNavigationExport::ConvexHull2D(Points), (std::vector<FVector>{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}));
    // Points on one line enclose no area and two points make no polygon, so both give an empty
    // hull instead of a degenerate one.
    EXPECT_TRUE(OstraNavigationExport::ConvexHull2D({{0, 0, 0}, {10, 10, 0}, {20, 20, 0}, {30, 30, 0}}).empty());
    EXPECT_TRUE(OstraNavigationExport::ConvexHull2D({{0, 0, 0}, {10, 0, 0}}).empty());
}

TEST(NavigationExportGeometryTest, ASquareMakesAPrismOfEightVerticesAndTwelveTrianglesFromItsLowestToItsHighestPoint)
{
    const std::vector<FVector> Square = {{0, 0, 10}, {100, 0, 20}, {100, 100, 10}, {0, 100, 40}};
    FOstraNavigationExportMesh Mesh;
    ASSERT_TRUE(BuildExtrudedHullMesh(Square, Prism(EOstraNavigationGenerationExtensionGeometrySource::SimpleMeshConvex), Mesh));
    ASSERT_EQ(Mesh.Vertices.size(), 8u);
    EXPECT_EQ(Mesh.Indices.size(), 36u);
    // The lowest point is 10 and the highest 40, so the caps lie at 10 - 50 = -40 and 40 + 300 =
    // 340, whatever the height of the single corner.
    EXPECT_EQ(Mesh.Vertices[0], FVector(0, 0, -40));
    // The bottom ring is 0 to 3 and the top ring 4 to 7 in the same order, so vertex 6 stands
    // above hull corner 2.
    EXPECT_EQ(Mesh.Vertices[6], FVector(100, 100, 340));
    // Caps as fans (the top wound the other way), then two triangles per side.
    EXPECT_EQ(std::vector<int32>(Mesh.Indices.begin(), Mesh.Indices.begin() + 18),
              (std::vector<int32>{0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 1, 5, 0, 5, 4}));
    // The last side closes the ring from corner 3 back to corner 0.
    EXPECT_EQ(std::vector<int32>(Mesh.Indices.end() - 6, Mesh.Indices.end()), (std::vector<int32>{3, 0, 4, 3, 4, 7}));
}

TEST(NavigationExportGeometryTest, OnlyTheConvexSourcesMakeAPrismAndACollinearSourceMakesNone)
{
    const std::vector<FVector> Square = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    struct FCase
    {
        EOstraNavigationGenerationExtensionGeometrySource Source;
        bool bBuilt;
    };
    for (const FCase& Case : {FCase{EOstraNavigationGenerationExtensionGeometrySource::Box, false},
                              FCase{EOstraNavigationGenerationExtensionGeometrySource::SimpleMesh, false},
                              FCase{EOstraNavigationGenerationExtensionGeometrySource::ComplexMeshConvex, true}})
    {
        FOstraNavigationExportMesh Mesh;
        EXPECT_EQ(BuildExtrudedHullMesh(Square, Prism(Case.Source), Mesh), Case.bBuilt) << int(Case.Source);
        EXPECT_EQ(Mesh.IsEmpty(), !Case.bBuilt);
    }
    FOstraNavigationExportMesh Mesh;
    // The third point is higher, but seen from above all four are on one line, so there is no hull
    // to extrude.
    EXPECT_FALSE(BuildExtrudedHullMesh({{0, 0, 0}, {1, 1, 0}, {2, 2, 5}, {3, 3, 0}},
                                       Prism(EOstraNavigationGenerationExtensionGeometrySource::SimpleMeshConvex), Mesh));
    EXPECT_FALSE(BuildExtrudedHullMesh({}, Prism(EOstraNavigationGenerationExtensionGeometrySource::SimpleMeshConvex), Mesh));
}

TEST(NavigationExportGeometryTest, ABoxPrismHasSixteenVerticesAndItsTwelveTrianglesInTheirOrder)
{
    std::vector<FVector> Corners;
    // The corners go round the lower face first and then round the upper face in the same order,
    // so corner 6 lies above corner 2.
    for (const FVector& Factor : {FVector(0, 0, 0), FVector(1, 0, 0), FVector(1, 1, 0), FVector(0, 1, 0), FVector(0, 0, 1), FVector(1, 0, 1),
                                  FVector(1, 1, 1), FVector(0, 1, 1)})
    {
        Corners.push_back(FVector(-10, -20, -30) + Factor * FVector(20, 40, 60));
    }
    FOstraNavigationExportMesh Mesh;
    BuildBoxMesh(Corners, -80.0, 330.0, Mesh);
    ASSERT_EQ(Mesh.Vertices.size(), 16u);
    EXPECT_EQ(Mesh.Vertices[2], FVector(10, 20, -80));
    EXPECT_EQ(Mesh.Vertices[14], FVector(10, 20, 330));
    // Only 0 to 3 and 12 to 15 are used as corners of triangles. After the caps, the sides follow
    // as 0-1, 2-3, 0-3 and 1-2, not round the ring as for a hull prism.
    EXPECT_EQ(Mesh.Indices, (std::vector<int32>{0, 1, 2, 0, 2, 3, 12, 14, 13, 12, 15, 14, 0, 1, 13, 0, 13, 12, 2, 3, 15, 2, 15, 14, 0, 3, 15, 0, 15, 12, 1, 2,
                                                14, 1, 14, 13}));
    // Seven corners are no box: the mesh is left empty, and the 16 vertices of the call before are
    // gone.
    Corners.pop_back();
    BuildBoxMesh(Corners, -80.0, 330.0, Mesh);
    EXPECT_TRUE(Mesh.Vertices.empty());
    EXPECT_TRUE(Mesh.Indices.empty());
}

TEST(NavigationExportGeometryTest, ExtentsAreMeasuredInTheRotatedFrameAndAveragesKnowWhetherTheyHadSamples)
{
    FVector Centre, HalfExtents;
    // A 200 × 20 bar along the diagonal, seen in a frame turned 45 degrees.
    const double S = std::sqrt(0.5);
    const std::vector<FVector> Bar = {FVector(S, S, 0) * 100.0 + FVector(-S, S, 0) * 10.0, FVector(S, S, 0) * 100.0 - FVector(-S, S, 0) * 10.0,
                                      FVector(S, S, 0) * -100.0 + FVector(-S, S, 0) * 10.0, FVector(S, S, 0) * -100.0 - FVector(-S, S, 0) * 10.0};
    // Along the world axes the same bar would measure 110 * sqrt(0.5), about 77.8, both ways. Only
    // the turned frame gives 100 by 10.
    OrientedExtents(Bar, FRotator(0, 45, 0).Quaternion(), Centre, HalfExtents);
    EXPECT_NEAR(Centre.X, 0.0, 1e-9);
    EXPECT_NEAR(HalfExtents.X, 100.0, 1e-6);
    EXPECT_NEAR(HalfExtents.Y, 10.0, 1e-6);
    // Without points the half extents are set to zero, so the 100 by 10 from above does not
    // linger.
    OrientedExtents({}, FQuat(), Centre, HalfExtents);
    EXPECT_EQ(HalfExtents, FVector());

    FOstraNavigationAverage Average;
    AverageSamples({1.0, 2.0, 6.0}, Average);
    EXPECT_TRUE(Average.bValid);
    EXPECT_DOUBLE_EQ(Average.Average, 3.0);
    // An average of 0 alone could be a real result, so bValid is what tells an empty set apart.
    AverageSamples({}, Average);
    EXPECT_FALSE(Average.bValid);
    EXPECT_EQ(Average.Average, 0.0);
}
} // namespace
