/*
 * Checks the cutting of road outlines along a grid: first one convex outline against a rectangle,
 * then a whole graph baked into chunks of one cell each. Both tests compare areas through
 * DoubleArea, so ground that is lost or covered twice at a cut shows as a wrong sum, wherever the
 * cut put its vertices.
 */
#include "OstraRoadsNavChunkBake.h"
#include "RoadsTestGraphs.h"

#include <gtest/gtest.h>

namespace
{
// Twice the area of the outline seen from above.
double DoubleArea(const std::vector<FVector>& Outline)
{
    double Sum = 0.0;
    for (size_t Index = 0; Index < Outline.size(); ++Index)
    {
        const FVector& A = Outline[Index];
        const FVector& B = Outline[(Index + 1) % Outline.size()];
        // The shoelace sum leaves Z out, so the sloping square below counts by its flat footprint.
        // Its sign depends on the winding, which the absolute value at the end removes.
        Sum += A.X * B.Y - B.X * A.Y;
    }
    return std::abs(Sum);
}

TEST(RoadNavChunkBake, ClippingAConvexOutlineByACellKeepsItsPartInside)
{
    const std::vector<FVector> Square{FVector(-100, -100, 0), FVector(100, -100, 0), FVector(100, 100, 20), FVector(-100, 100, 20)};
    const std::vector<FVector> Left = OstraRoadsAuthoring::ClipConvexToRect(Square, -1000, -1000, 0, 1000);
    ASSERT_EQ(Left.size(), 4u);
    EXPECT_DOUBLE_EQ(DoubleArea(Left), 2.0 * 100 * 200);
    for (const FVector& Point : Left)
        EXPECT_LE(Point.X, 0.0);
    const std::vector<FVector> Corner = OstraRoadsAuthoring::ClipConvexToRect(Square, 0, 0, 1000, 1000);
    EXPECT_DOUBLE_EQ(DoubleArea(Corner), 2.0 * 100 * 100);
    EXPECT_TRUE(OstraRoadsAuthoring::ClipConvexToRect(Square, 100, 100, 1000, 1000).empty()) << "touching at a corner only";
    EXPECT_TRUE(OstraRoadsAuthoring::ClipConvexToRect(Square, 500, 500, 1000, 1000).empty());
}

TEST(RoadNavChunkBake, ARoadAcrossACellBorderIsCutIntoOneChunkPerCellWithTheWholeArea)
{
    // A road from X -500 to 1500, 200 wide; cells of 1000 from the origin: it reaches cells (-1, -1), (0, -1) and
    // (1, -1) of the row Y -1000..0 and the same of the row above.
    const FOstraRoadsGraphData Road = [] {
        FOstraRoadsGraphBuilder Builder;
        Builder.AddSegment(Builder.AddWayPoint(FVector(-500, 0, 10)), Builder.AddWayPoint(FVector(1500, 0, 10)));
        return BakeRoads(Builder);
    }();
    std::vector<FOstraRoadsNavChunkBake> Chunks;
    OstraRoadsAuthoring::BakeNavDataChunks(Road, 1000.0f, FVector(0, 0, 0), Chunks);
    ASSERT_EQ(Chunks.size(), 6u);
    std::vector<std::pair<int32, int32>> Cells;
    double Area = 0.0;
    for (const FOstraRoadsNavChunkBake& Chunk : Chunks)
    {
        Cells.push_back({Chunk.CellCoord.X, Chunk.CellCoord.Y});
        ASSERT_EQ(Chunk.Volumes.size(), 1u);
        EXPECT_FALSE(Chunk.Volumes[0].bIsCrossing);
        EXPECT_GE(Chunk.Volumes[0].Vertices.size(), 3u);
        Area += DoubleArea(Chunk.Volumes[0].Vertices);
        EXPECT_TRUE(Chunk.Bounds.bIsValid);
    }
    EXPECT_EQ(Cells, (std::vector<std::pair<int32, int32>>{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}})) << "in row order";
    const double Width = 2.0 * (Road.SegmentConvexPoints[3] - Road.SegmentConvexPoints[0]).Size2D() / 2.0;
    // The sum holds doubled areas, hence the factor 2. At a width of 200, each row has cells of
    // 500, 1000 and 500 by 100, doubled to 100000, 200000 and 100000; both rows together give
    // 800000, which is 2 * 2000 * 200.
    EXPECT_NEAR(Area, 2.0 * 2000.0 * Width, 1.0);
    EXPECT_NE(Chunks[0].BuildHash, Chunks[1].BuildHash);
}
} // namespace
