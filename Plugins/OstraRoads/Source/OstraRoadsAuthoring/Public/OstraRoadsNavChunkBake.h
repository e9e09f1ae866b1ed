#pragma once
// The authoring step that bakes a road graph's navigation data chunks: every segment and crossing outline cut by
// the cells of the chunk grid (cells of ChunkSize from Origin) into convex outlines, one chunk per cell that any
// outline reaches, with the build fields filled. Cells in row order (Y, then X); outlines in graph order.
#include "Core/Math.h"
#include "OstraRoadsGraphData.h"
#include "OstraRoadsNavDataChunk.h"

#include <vector>

struct FOstraRoadsNavChunkBake
{
    FIntPoint CellCoord;
    std::vector<FOstraRoadsNavVolumeData> Volumes;
    FBox Bounds;
    // Of the cell size, the origin and every vertex of the chunk's outlines.
    uint32 BuildHash = 0;
};

namespace OstraRoadsAuthoring
{
void BakeNavDataChunks(const FOstraRoadsGraphData& Data, float ChunkSize, const FVector& Origin, std::vector<FOstraRoadsNavChunkBake>& OutChunks);
// The convex outline's part inside the axis-aligned rectangle seen from above (heights interpolated); empty when
// they do not overlap.
std::vector<FVector> ClipConvexToRect(const std::vector<FVector>& Outline, double MinX, double MinY, double MaxX, double MaxY);
// Fills a chunk actor from its bake.
void ApplyChunkBake(const FOstraRoadsNavChunkBake& Bake, float ChunkSize, uint32 SourceGraphId, AOstraRoadsNavDataChunk& Chunk);
} // namespace OstraRoadsAuthoring
