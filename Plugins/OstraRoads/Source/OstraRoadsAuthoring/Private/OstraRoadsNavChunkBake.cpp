/*
 * Cuts the segment and crossing outlines of a road graph into square grid cells and gathers the
 * pieces into one bake per cell. BakeNavDataChunks collects the outlines, takes the hull of each,
 * clips it against the cells its box reaches and hashes each filled cell last. ClipConvexToRect
 * makes four half-plane cuts in a row, each working on the result of the one before.
 * ApplyChunkBake is a separate later step that copies one finished bake into a chunk actor.
 */
#include "OstraRoadsNavChunkBake.h"

#include "Core/Hash.h"
#include "Navigation/NavModifier.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// One side of a clip: keeps the points where Inside answers true, cutting edges where Distance changes sign.
template <typename FDistance>
std::vector<FVector> ClipByHalfPlane(const std::vector<FVector>& Points, FDistance&& Distance)
{
    std::vector<FVector> Out;
    for (size_t Index = 0; Index < Points.size(); ++Index)
    {
        const FVector& A = Points[Index];
        // The modulo pairs the last point with the first, so the closing edge is cut like the
        // others.
        const FVector& B = Points[(Index + 1) % Points.size()];
        const double DA = Distance(A), DB = Distance(B);
        if (DA >= 0.0)
        {
            Out.push_back(A);
        }
        // The signs differ here, so DA - DB cannot be zero. With DA = 3 and DB = -1 the cut lies
        // 3/4 of the way from A to B, height included. A point exactly on the line counts as
        // inside and may be pushed twice.
        if ((DA >= 0.0) != (DB >= 0.0))
        {
            Out.push_back(A + (B - A) * (DA / (DA - DB)));
        }
    }
    return Out;
}

// Points closer than a millimetre to the previous one add nothing to an outline.
std::vector<FVector> WithoutRepeats(const std::vector<FVector>& Points)
{
    std::vector<FVector> Out;
    for (const FVector& Point : Points)
    {
        if (Out.empty() || FVector::DistSquared2D(Out.back(), Point) > 0.01)
        {
            Out.push_back(Point);
        }
    }
    // The outline is closed, so the last point is also compared with the first.
    if (Out.size() > 1 && FVector::DistSquared2D(Out.front(), Out.back()) <= 0.01)
    {
        Out.pop_back();
    }
    return Out;
}

uint32 HashOf(const void* Data, size_t Size) { return uint32(XXH3Hash64(Data, Size)); }
} // namespace

std::vector<FVector> OstraRoadsAuthoring::ClipConvexToRect(const std::vector<FVector>& Outline, double MinX, double MinY, double MaxX, double MaxY)
{
    std::vector<FVector> Points = Outline;
    Points = ClipByHalfPlane(Points, [MinX](const FVector& P) { return P.X - MinX; });
    Points = ClipByHalfPlane(Points, [MaxX](const FVector& P) { return MaxX - P.X; });
    Points = ClipByHalfPlane(Points, [MinY](const FVector& P) { return P.Y - MinY; });
    Points = ClipByHalfPlane(Points, [MaxY](const FVector& P) { return MaxY - P.Y; });
    Points = WithoutRepeats(Points);
    // An outline that only touches the rectangle along a side collapses to two points once repeats
    // are gone, and so counts as no overlap.
    return Points.size() >= 3 ? Points : std::vector<FVector>();
}

void OstraRoadsAuthoring::BakeNavDataChunks(const FOstraRoadsGraphData& Data, float ChunkSize, const FVector& Origin, std::vector<FOstraRoadsNavChunkBake>& OutChunks)
{
    OutChunks.clear();
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(ChunkSize > 0.0f))
    {
        return;
    }
    struct FOutline
    {
        std::vector<FVector> Points;
        bool bIsCrossing = false;
    };
    std::vector<FOutline> Outlines;
    for (const FOstraRoadsSegmentData& Segment : Data.Segments)
    {
        // A segment outline is four consecutive points; one that would run past the array is left
        // out.
        if (Segment.SegmentConvexStartIdx != OstraRoads::IndexNone && size_t(Segment.SegmentConvexStartIdx) + 4 <= Data.SegmentConvexPoints.size())
        {
            const auto First = Data.SegmentConvexPoints.begin() + Segment.SegmentConvexStartIdx;
            Outlines.push_back({std::vector<FVector>(First, First + 4), false});
        }
    }
    for (const FOstraRoadsCrossingData& Crossing : Data.Crossings)
    {
        // The end index is inclusive, hence the strict bound here and the + 1 when the range is
        // copied.
        if (Crossing.ConvexVerticesStartIdx != OstraRoads::IndexNone && Crossing.ConvexVerticesEndIdx < Data.LanePoints.size() &&
            Crossing.ConvexVerticesStartIdx <= Crossing.ConvexVerticesEndIdx)
        {
            const auto First = Data.LanePoints.begin() + Crossing.ConvexVerticesStartIdx;
            Outlines.push_back({std::vector<FVector>(First, Data.LanePoints.begin() + Crossing.ConvexVerticesEndIdx + 1), true});
        }
    }
    const double Size = ChunkSize;
    // Floor, not truncation, keeps cells left of the origin apart: with size 100, an offset of -50
    // gives cell -1, where a plain cast would give 0.
    const auto CellOf = [&](double Value, double From) { return int32(std::floor((Value - From) / Size)); };
    // Keyed (Y, X) so that the chunks come in row order.
    std::map<std::pair<int32, int32>, FOstraRoadsNavChunkBake> Cells;
    for (const FOutline& Outline : Outlines)
    {
        // Each outline's own convex hull, counter-clockwise, so that clipping keeps it convex.
        const std::vector<FVector> Hull = ConvexHull2D(Outline.Points);
        if (Hull.size() < 3)
        {
            continue;
        }
        FBox Box;
        for (const FVector& Point : Hull)
            AddToBox(Box, Point);
        for (int32 Y = CellOf(Box.Min.Y, Origin.Y); Y <= CellOf(Box.Max.Y, Origin.Y); ++Y)
        {
            for (int32 X = CellOf(Box.Min.X, Origin.X); X <= CellOf(Box.Max.X, Origin.X); ++X)
            {
                const double MinX = Origin.X + X * Size, MinY = Origin.Y + Y * Size;
                std::vector<FVector> Part = ClipConvexToRect(Hull, MinX, MinY, MinX + Size, MinY + Size);
                // Tested before Cells is indexed, because operator[] would create an empty chunk
                // for a cell the box reaches but the hull does not.
                if (Part.empty())
                {
                    continue;
                }
                FOstraRoadsNavChunkBake& Chunk = Cells[{Y, X}];
                Chunk.CellCoord = FIntPoint{X, Y};
                for (const FVector& Point : Part)
                    AddToBox(Chunk.Bounds, Point);
                FOstraRoadsNavVolumeData Volume;
                Volume.Vertices = std::move(Part);
                Volume.bIsCrossing = Outline.bIsCrossing;
                Chunk.Volumes.push_back(std::move(Volume));
            }
        }
    }
    for (auto& [Key, Chunk] : Cells)
    {
        // The hash depends on the order of the volumes and on the raw bytes of their vertices, so
        // reordering outlines changes it even when the shapes stay the same.
        uint32 Hash = HashCombine(HashOf(&ChunkSize, sizeof(ChunkSize)), HashOf(&Origin, sizeof(Origin)));
        for (const FOstraRoadsNavVolumeData& Volume : Chunk.Volumes)
        {
            Hash = HashCombine(Hash, HashOf(Volume.Vertices.data(), Volume.Vertices.size() * sizeof(FVector)));
            Hash = HashCombine(Hash, Volume.bIsCrossing ? 1u : 0u);
        }
        Chunk.BuildHash = Hash;
        OutChunks.push_back(std::move(Chunk));
    }
}

// The bake does not hold its cell size, so ChunkSize must be the value that was given to
// BakeNavDataChunks.
void OstraRoadsAuthoring::ApplyChunkBake(const FOstraRoadsNavChunkBake& Bake, float ChunkSize, uint32 SourceGraphId, AOstraRoadsNavDataChunk& Chunk)
{
    Chunk.SerializedVolumes = Bake.Volumes;
    Chunk.Bounds = Bake.Bounds;
    Chunk.CellCoord = Bake.CellCoord;
    Chunk.BuildHash = Bake.BuildHash;
    Chunk.SourceChunkSize = ChunkSize;
    Chunk.SourceGraphId = SourceGraphId;
    Chunk.bHasBuildMetadata = true;
}
