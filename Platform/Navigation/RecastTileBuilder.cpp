/*
 * Turns world-space triangles, area modifiers and links into the Detour data of one navigation
 * tile. The build picks the triangles around the tile, rasterises and filters them, erodes by the
 * agent's radius, marks the modifiers, then makes regions, contours and polygons and adds the
 * links. Most stages rewrite the result of the one before in place, so their order decides the
 * mesh. The working lists are per thread and reused by the next build, while Recast's objects
 * belong to scope owners that free them on every early return. The finished bytes belong to the
 * result until they are released.
 */
#include "Navigation/RecastTileBuilder.h"
#include "Core/StringUtils.h"
#include "Navigation/NavModifier.h"
#include "Navigation/NavigationOctree.h"
#include "Navigation/RecastCoordinates.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

namespace
{
// Frees a Recast object at the end of its scope through the function given as Free. Copying is
// deleted because two owners would free the same pointer. A failed allocation leaves Ptr null, so
// test the owner before using it.
template <typename T, void (*Free)(T*)>
struct TRecastOwner
{
    T* Ptr;
    explicit TRecastOwner(T* In) : Ptr(In) {}
    ~TRecastOwner() { Free(Ptr); }
    TRecastOwner(const TRecastOwner&) = delete;
    TRecastOwner& operator=(const TRecastOwner&) = delete;
    T& operator*() const { return *Ptr; }
    T* operator->() const { return Ptr; }
    explicit operator bool() const { return Ptr != nullptr; }
};

// The triangles of the inputs that reach into the box seen from above, as Recast takes them.
struct FTileTriangles
{
    // Three floats a corner, in Recast's axes. Corners are not shared between triangles: two
    // triangles take 18 floats, 6 indices and 2 areas.
    std::vector<float> Vertices;
    std::vector<int> Indices;
    std::vector<unsigned char> Areas;
    // World heights over every corner gathered, even corners outside the box. They mean nothing
    // until bAny is set.
    double MinZ = 0.0;
    double MaxZ = 0.0;
    bool bAny = false;
    bool bAnyWalkable = false;

    // Keeps the room.
    void Reset()
    {
        Vertices.clear();
        Indices.clear();
        Areas.clear();
        MinZ = MaxZ = 0.0;
        bAny = bAnyWalkable = false;
    }

    // Appends to what is already held, so several geometries can be gathered into one list after a
    // single Reset. MinUp is the cosine of the steepest walkable slope.
    void Gather(const FNavMeshTriangles& Triangles, const FBox& Box, double MinUp)
    {
        // Comparing Tri + 2 with the size skips an incomplete last triple and is well behaved on
        // an empty list, where size() - 2 would wrap around.
        for (size_t Tri = 0; Tri + 2 < Triangles.Indices.size(); Tri += 3)
        {
            const FVector& A = Triangles.Vertices[size_t(Triangles.Indices[Tri])];
            const FVector& B = Triangles.Vertices[size_t(Triangles.Indices[Tri + 1])];
            const FVector& C = Triangles.Vertices[size_t(Triangles.Indices[Tri + 2])];
            // Compares bounding rectangles only, so a triangle that merely touches the box is
            // kept, and so is one whose rectangle overlaps while the triangle itself passes by a
            // corner. Height is not tested.
            if (std::max({A.X, B.X, C.X}) < Box.Min.X || std::min({A.X, B.X, C.X}) > Box.Max.X || std::max({A.Y, B.Y, C.Y}) < Box.Min.Y ||
                std::min({A.Y, B.Y, C.Y}) > Box.Max.Y)
            {
                continue;
            }
            // Taken before the corners are added: with 18 floats held, First is 6 and the new
            // triangle gets indices 6, 7 and 8.
            const int First = int(Vertices.size() / 3);
            for (const FVector* Corner : {&A, &B, &C})
            {
                Vertices.resize(Vertices.size() + 3);
                // The address is taken after the resize, which may have moved the storage.
                QS::ToRecast(*Corner, &Vertices[Vertices.size() - 3]);
                // The first corner sets both limits; starting from 0 would stretch a range of 500
                // to 600 down to the world's zero height.
                MinZ = bAny ? std::min(MinZ, Corner->Z) : Corner->Z;
                MaxZ = bAny ? std::max(MaxZ, Corner->Z) : Corner->Z;
                bAny = true;
            }
            Indices.insert(Indices.end(), {First, First + 1, First + 2});
            // Walkable: facing up no steeper than the slope, judged in the world's frame (the swap of axes into
            // Recast's turns every winding over).
            const FVector Normal = (B - A).Cross(C - A);
            const double Length = Normal.Size();
            // Compares without dividing, so a triangle of no area needs only the Length test and
            // counts as unwalkable. At a slope limit of 44 degrees MinUp is about 0.719; a 45
            // degree face has Z / Length of about 0.707 and fails.
            const bool bWalkable = Length > 0.0 && Normal.Z >= Length * MinUp;
            // Unwalkable triangles are still rasterised: they are the walls and ceilings that
            // block the ground around them.
            Areas.push_back(bWalkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
            bAnyWalkable |= bWalkable;
        }
    }
};

// A thread's lists for building tiles, kept with their room: a thread builds one tile at a time, and once its lists
// have grown a build allocates nothing of ours (Recast's and Detour's own buffers come from their allocators).
struct FTileScratch
{
    FTileTriangles Solid;
    FTileTriangles Fill;
    // Six floats a link, start then end. The other link lists hold one entry a link at the same
    // index, so all must grow together.
    std::vector<float> LinkVertices;
    std::vector<float> LinkRadii;
    std::vector<unsigned short> LinkFlags;
    std::vector<unsigned char> LinkAreas;
    std::vector<unsigned char> LinkDirections;
    std::vector<unsigned int> LinkIds;
};
thread_local FTileScratch TileScratch;

// Our marking pass: Recast's own helpers overwrite every area, where a modifier may replace only one and reach
// the agent's height below its shape.
void MarkModifiers(const FRecastTileSettings& Settings, const std::vector<FRecastModifierInput>& Modifiers, rcCompactHeightfield& Compact)
{
    // Later modifiers see the areas earlier ones wrote: if the first marks ground as 5, a second
    // with ReplaceAreaId 5 changes that same ground again.
    for (const FRecastModifierInput& Input : Modifiers)
    {
        const FAreaNavModifier& Modifier = *Input.Modifier;
        const FBox& Bounds = Modifier.GetBounds();
        if (!Bounds.bIsValid)
        {
            continue;
        }
        // Floors are compared with this range, so lowering it by the agent's height also marks
        // ground under a shape that hangs at body level. A shape whose bottom is at 200 with an
        // agent of 176 reaches floors from 24 up.
        const double Low = Bounds.Min.Z - (Input.bIncludeAgentHeight ? double(Settings.AgentHeight) : 0.0);
        const double High = Bounds.Max.Z;
        const double Cell = Compact.cs;
        // Recast keeps height at index 1, so world Y is measured from bmin[2]. The cell range is
        // clamped to the grid; a shape wholly outside gives a minimum above the maximum and the
        // loops do not run. With 10 unit cells, offsets 25 to 47 give cells 2 to 4.
        const int MinX = std::max(0, int(std::floor((Bounds.Min.X - Compact.bmin[0]) / Cell)));
        const int MaxX = std::min(Compact.width - 1, int(std::floor((Bounds.Max.X - Compact.bmin[0]) / Cell)));
        const int MinY = std::max(0, int(std::floor((Bounds.Min.Y - Compact.bmin[2]) / Cell)));
        const int MaxY = std::min(Compact.height - 1, int(std::floor((Bounds.Max.Y - Compact.bmin[2]) / Cell)));
        for (int Y = MinY; Y <= MaxY; ++Y)
        {
            for (int X = MinX; X <= MaxX; ++X)
            {
                // The cell's centre decides, so a shape too thin to cover a centre marks nothing
                // there.
                if (!Modifier.ContainsHorizontally(Compact.bmin[0] + (X + 0.5) * Cell, Compact.bmin[2] + (Y + 0.5) * Cell))
                {
                    continue;
                }
                // A column lists its stacked floors one after another, and each is tested on its
                // own, so a bridge can be marked without the ground below it.
                const rcCompactCell& Column = Compact.cells[X + Y * Compact.width];
                for (unsigned Index = Column.index, End = Column.index + Column.count; Index < End; ++Index)
                {
                    const unsigned char Area = Compact.areas[Index];
                    const double Floor = Compact.bmin[1] + double(Compact.spans[Index].y) * Compact.ch;
                    // Ground that is already unwalkable stays so: a modifier cannot bring back
                    // what the slope test, the filters or the erosion removed.
                    if (Area == RC_NULL_AREA || Floor < Low || Floor > High || (Input.ReplaceAreaId >= 0 && Area != Input.ReplaceAreaId))
                    {
                        continue;
                    }
                    // An AreaId equal to RC_NULL_AREA cuts the ground out of the mesh, and later
                    // modifiers then skip it.
                    Compact.areas[Index] = Input.AreaId;
                }
            }
        }
    }
}
} // namespace

// With a radius of 34 and cells of 10, the radius takes 4 cells and the border is 7.
int32 FRecastTileSettings::GetBorderCells() const { return int32(std::ceil(AgentRadius / CellSize)) + 3; }

bool FRecastTileSettings::Validate(FString& OutError) const
{
    // The comparisons are written as negations so that a NaN, which fails every comparison, is
    // rejected too.
    if (!(CellSize > 0.0f) || !(CellHeight > 0.0f) || !(AgentHeight > 0.0f) || !(AgentRadius >= 0.0f) || !(AgentMaxStepHeight >= 0.0f) ||
        !(AgentMaxSlope >= 0.0f && AgentMaxSlope < 90.0f) || TileCells < 16)
    {
        OutError = QS::Printf("agent or cell settings out of range (radius %g, height %g, step %g, slope %g, cell %g x %g, tile %d cells)", AgentRadius,
                              AgentHeight, AgentMaxStepHeight, AgentMaxSlope, CellSize, CellHeight, TileCells);
        return false;
    }
    return true;
}

// The member defaults have already set Data to null, so the assignment has nothing to free.
FRecastTileResult::FRecastTileResult(FRecastTileResult&& Other) noexcept { *this = std::move(Other); }

FRecastTileResult& FRecastTileResult::operator=(FRecastTileResult&& Other) noexcept
{
    // Moving onto itself would otherwise free the data and then lose the pointer.
    if (this != &Other)
    {
        dtFree(Data);
        X = Other.X;
        Y = Other.Y;
        Data = Other.Data;
        DataSize = Other.DataSize;
        NumPolys = Other.NumPolys;
        Error = std::move(Other.Error);
        Other.Data = nullptr;
        Other.DataSize = 0;
    }
    return *this;
}

// Must be dtFree, since Detour's own allocator made the data. Null, as after a move or Release, is
// ignored.
FRecastTileResult::~FRecastTileResult() { dtFree(Data); }

// The destructor no longer frees what this returns, and a second call returns null. The
// coordinates and NumPolys stay readable.
unsigned char* FRecastTileResult::Release()
{
    unsigned char* Released = Data;
    Data = nullptr;
    DataSize = 0;
    return Released;
}

// With the default settings a tile is 1600 wide and the origin is -795, so tile (0, 0) runs from
// -795 to 805, or from -865 to 875 with its border of 7 cells.
FBox GetRecastTileBounds(const FRecastTileSettings& Settings, int32 X, int32 Y, bool bWithBorder)
{
    const double Size = Settings.GetTileSize();
    const double Origin = Settings.GetTileOrigin();
    const double Border = bWithBorder ? double(Settings.GetBorderCells()) * Settings.CellSize : 0.0;
    constexpr double Far = 1e12;
    return FBox(FVector(Origin + X * Size - Border, Origin + Y * Size - Border, -Far),
                FVector(Origin + (X + 1) * Size + Border, Origin + (Y + 1) * Size + Border, Far));
}

bool BuildRecastTile(const FRecastTileSettings& Settings, int32 TileX, int32 TileY, const FRecastTileInputs& Inputs, FRecastTileResult& Out)
{
    // Frees any data Out still held. From here Data stays null until the last step succeeds, so
    // failures and empty tiles both leave it null.
    Out = FRecastTileResult();
    Out.X = TileX;
    Out.Y = TileY;
    if (!Settings.Validate(Out.Error))
    {
        return false;
    }
    const FBox Around = GetRecastTileBounds(Settings, TileX, TileY, true);
    const double MinUp = std::cos(FMath::DegreesToRadians(double(Settings.AgentMaxSlope)));
    FTileScratch& Scratch = TileScratch;
    FTileTriangles& Solid = Scratch.Solid;
    Solid.Reset();
    for (const FRecastTileInputs::FGeometry& Geometry : Inputs.Geometry)
    {
        Solid.Gather(*Geometry.Triangles, Around, MinUp);
    }
    // Past this point at least one triangle was gathered, so MinZ and MaxZ are real heights.
    if (!Solid.bAnyWalkable)
    {
        return true;
    }

    rcConfig Config{};
    Config.cs = Settings.CellSize;
    Config.ch = Settings.CellHeight;
    Config.walkableSlopeAngle = Settings.AgentMaxSlope;
    // Rounded against the agent, so that nothing too low, too high or too narrow passes. By
    // default a height of 176 becomes 18 cells, a step of 45 becomes 4 and a radius of 34 becomes
    // 4.
    Config.walkableHeight = int(std::ceil(Settings.AgentHeight / Settings.CellHeight));
    Config.walkableClimb = int(std::floor(Settings.AgentMaxStepHeight / Settings.CellHeight));
    Config.walkableRadius = int(std::ceil(Settings.AgentRadius / Settings.CellSize));
    // Counted in cells, so an edge is split at about 1200 world units whatever the cell size.
    Config.maxEdgeLen = int(1200.0f / Settings.CellSize);
    Config.maxSimplificationError = 1.3f;
    // Both areas are in cells: isolated regions under 64 are dropped, and regions under 400 are
    // merged into a neighbour where possible.
    Config.minRegionArea = 8 * 8;
    Config.mergeRegionArea = 20 * 20;
    Config.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Unlike the limits above, the two detail settings are in world units.
    Config.detailSampleDist = 6.0f * Settings.CellSize;
    Config.detailSampleMaxError = Settings.CellHeight;
    Config.tileSize = Settings.TileCells;
    Config.borderSize = Settings.GetBorderCells();
    // The border lies on both sides: 160 + 2 * 7 = 174 cells by default.
    Config.width = Config.tileSize + Config.borderSize * 2;
    Config.height = Config.width;
    // A hair above a whole cell below the lowest point: a surface on a whole multiple of the cell height above it
    // rasterises onto its own height, not a cell higher by the rounding of the division.
    QS::ToRecast(FVector(Around.Min.X, Around.Min.Y, Solid.MinZ - 0.99 * Settings.CellHeight), Config.bmin);
    QS::ToRecast(FVector(Around.Max.X, Around.Max.Y, Solid.MaxZ + Settings.AgentHeight), Config.bmax);
    // Recast clamps span heights to this limit, so taller geometry would be flattened without an
    // error.
    if ((Config.bmax[1] - Config.bmin[1]) / Config.ch >= float(RC_SPAN_MAX_HEIGHT))
    {
        Out.Error = QS::Printf("the geometry of tile (%d, %d) spans %g cm of height; a tile holds at most %g", TileX, TileY,
                               double(Config.bmax[1] - Config.bmin[1]), double(RC_SPAN_MAX_HEIGHT) * Config.ch);
        return false;
    }

    // False turns Recast's logging and timers off.
    rcContext Context(false);
    using FHeightfield = TRecastOwner<rcHeightfield, rcFreeHeightField>;
    // A heightfield of the tile's grid with the triangles rasterised into it.
    const auto Rasterise = [&](const FTileTriangles& Triangles, FHeightfield& Into) {
        // Both heightfields are made with this one grid and base height, so a cell index and a
        // span height mean the same in each. A null Into stops the chain before it is
        // dereferenced.
        return Into && rcCreateHeightfield(&Context, *Into, Config.width, Config.height, Config.bmin, Config.bmax, Config.cs, Config.ch) &&
               rcRasterizeTriangles(&Context, Triangles.Vertices.data(), int(Triangles.Vertices.size() / 3), Triangles.Indices.data(),
                                    Triangles.Areas.data(), int(Triangles.Areas.size()), *Into, Config.walkableClimb);
    };
    FHeightfield Heightfield(rcAllocHeightfield());
    if (!Rasterise(Solid, Heightfield))
    {
        Out.Error = "Recast could not rasterise the geometry";
        return false;
    }
    // Geometry that fills what is under it: its spans reach down to the bottom of the heightfield, unwalkable
    // below its surface (a merge keeps the surface's own area on top).
    for (const FRecastTileInputs::FGeometry& Geometry : Inputs.Geometry)
    {
        if (!Geometry.bFillUnderneath)
        {
            continue;
        }
        // These triangles are already in Solid as a surface; they are rasterised again on their
        // own so that only their columns are filled.
        FTileTriangles& Fill = Scratch.Fill;
        Fill.Reset();
        Fill.Gather(*Geometry.Triangles, Around, MinUp);
        if (!Fill.bAny)
        {
            continue;
        }
        FHeightfield Filled(rcAllocHeightfield());
        if (!Rasterise(Fill, Filled))
        {
            Out.Error = "Recast could not rasterise the filled geometry";
            return false;
        }
        for (int Index = 0; Index < Config.width * Config.height; ++Index)
        {
            for (const rcSpan* Span = Filled->spans[Index]; Span; Span = Span->next)
            {
                // Index 200 in a grid 174 wide is column 26 of row 1. Starting at 0 makes the span
                // swallow whatever lies lower in the column, so no floor is left inside the solid.
                rcAddSpan(&Context, *Heightfield, Index % Config.width, Index / Config.width, 0, Span->smax, RC_NULL_AREA, Config.walkableClimb);
            }
        }
    }
    // This filter makes low obstacles within a step walkable, so it runs first and lets the next
    // two still reject those on a ledge or without headroom.
    rcFilterLowHangingWalkableObstacles(&Context, Config.walkableClimb, *Heightfield);
    rcFilterLedgeSpans(&Context, Config.walkableHeight, Config.walkableClimb, *Heightfield);
    rcFilterWalkableLowHeightSpans(&Context, Config.walkableHeight, *Heightfield);

    const TRecastOwner<rcCompactHeightfield, rcFreeCompactHeightfield> Compact(rcAllocCompactHeightfield());
    if (!Compact || !rcBuildCompactHeightfield(&Context, Config.walkableHeight, Config.walkableClimb, *Heightfield, *Compact) ||
        !rcErodeWalkableArea(&Context, Config.walkableRadius, *Compact))
    {
        Out.Error = "Recast could not build the walkable spans";
        return false;
    }
    // After the erosion, so that the agent's radius is not added around a modifier, and before the
    // regions, which are split where the area changes.
    MarkModifiers(Settings, Inputs.Modifiers, *Compact);
    if (!rcBuildDistanceField(&Context, *Compact) || !rcBuildRegions(&Context, *Compact, Config.borderSize, Config.minRegionArea, Config.mergeRegionArea))
    {
        Out.Error = "Recast could not divide the walkable area into regions";
        return false;
    }
    const TRecastOwner<rcContourSet, rcFreeContourSet> Contours(rcAllocContourSet());
    const TRecastOwner<rcPolyMesh, rcFreePolyMesh> Polys(rcAllocPolyMesh());
    const TRecastOwner<rcPolyMeshDetail, rcFreePolyMeshDetail> Detail(rcAllocPolyMeshDetail());
    if (!Contours || !Polys || !Detail || !rcBuildContours(&Context, *Compact, Config.maxSimplificationError, Config.maxEdgeLen, *Contours) ||
        !rcBuildPolyMesh(&Context, *Contours, Config.maxVertsPerPoly, *Polys) ||
        !rcBuildPolyMeshDetail(&Context, *Polys, *Compact, Config.detailSampleDist, Config.detailSampleMaxError, *Detail))
    {
        Out.Error = "Recast could not build the polygons";
        return false;
    }
    // The walkable ground may all have been eroded or lie in the border. This is an empty tile,
    // not a failure, and its links are left out as well.
    if (Polys->npolys == 0)
    {
        return true;
    }
    // Recast lifts the detail vertices a cell above the ground they sample: back onto it.
    for (int Index = 0; Index < Detail->nverts; ++Index)
    {
        Detail->verts[Index * 3 + 1] -= Config.ch;
    }
    for (int Index = 0; Index < Polys->npolys; ++Index)
    {
        // The mask keeps the index inside the 64 entries. Ground no modifier touched has
        // RC_WALKABLE_AREA, which is 63, so the last entry gives its flags.
        Polys->flags[Index] = Settings.AreaFlags[Polys->areas[Index] & 63];
    }

    // The links that start in this tile (Detour keeps a connection in its start's tile and lands its end in any).
    const FBox Own = GetRecastTileBounds(Settings, TileX, TileY, false);
    std::vector<float>& LinkVertices = Scratch.LinkVertices;
    std::vector<float>& LinkRadii = Scratch.LinkRadii;
    std::vector<unsigned short>& LinkFlags = Scratch.LinkFlags;
    std::vector<unsigned char>& LinkAreas = Scratch.LinkAreas;
    std::vector<unsigned char>& LinkDirections = Scratch.LinkDirections;
    std::vector<unsigned int>& LinkIds = Scratch.LinkIds;
    LinkVertices.clear();
    LinkRadii.clear();
    LinkFlags.clear();
    LinkAreas.clear();
    LinkDirections.clear();
    LinkIds.clear();
    for (const FRecastLinkInput& Link : Inputs.Links)
    {
        // The lower edge is included and the upper is not, so a start on a shared edge belongs to
        // one tile: with the defaults X = 805 goes to tile 1, not tile 0.
        if (Link.Start.X < Own.Min.X || Link.Start.X >= Own.Max.X || Link.Start.Y < Own.Min.Y || Link.Start.Y >= Own.Max.Y)
        {
            continue;
        }
        LinkVertices.resize(LinkVertices.size() + 6);
        QS::ToRecast(Link.Start, &LinkVertices[LinkVertices.size() - 6]);
        QS::ToRecast(Link.End, &LinkVertices[LinkVertices.size() - 3]);
        LinkRadii.push_back(Link.Radius);
        LinkFlags.push_back(Link.Flags);
        LinkAreas.push_back(Link.AreaId);
        // Zero lets the link be taken from start to end only.
        LinkDirections.push_back(Link.bBidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        LinkIds.push_back(Link.UserId);
    }
    // Detour stores each link as a polygon of its own, so both count: 1000 polygons and 30 links
    // exceed a limit of 1024.
    if (Polys->npolys + int(LinkRadii.size()) > Settings.MaxPolysPerTile)
    {
        Out.Error = QS::Printf("tile (%d, %d) has %d polygons and %d links; a tile holds at most %d", TileX, TileY, Polys->npolys, int(LinkRadii.size()),
                               Settings.MaxPolysPerTile);
        return false;
    }

    // Holds pointers into Polys, Detail and the scratch lists, which must stay unchanged until
    // dtCreateNavMeshData has copied them.
    dtNavMeshCreateParams Params{};
    Params.verts = Polys->verts;
    Params.vertCount = Polys->nverts;
    Params.polys = Polys->polys;
    Params.polyAreas = Polys->areas;
    Params.polyFlags = Polys->flags;
    Params.polyCount = Polys->npolys;
    Params.nvp = Polys->nvp;
    Params.detailMeshes = Detail->meshes;
    Params.detailVerts = Detail->verts;
    Params.detailVertsCount = Detail->nverts;
    Params.detailTris = Detail->tris;
    Params.detailTriCount = Detail->ntris;
    Params.offMeshConVerts = LinkVertices.data();
    Params.offMeshConRad = LinkRadii.data();
    Params.offMeshConFlags = LinkFlags.data();
    Params.offMeshConAreas = LinkAreas.data();
    Params.offMeshConDir = LinkDirections.data();
    Params.offMeshConUserID = LinkIds.data();
    Params.offMeshConCount = int(LinkRadii.size());
    // The agent's sizes go to Detour in world units, not in the cells used by Config.
    Params.walkableHeight = Settings.AgentHeight;
    Params.walkableRadius = Settings.AgentRadius;
    Params.walkableClimb = Settings.AgentMaxStepHeight;
    Params.tileX = TileX;
    Params.tileY = TileY;
    Params.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own area and
    // not that of Config.
    rcVcopy(Params.bmin, Polys->bmin);
    rcVcopy(Params.bmax, Polys->bmax);
    Params.cs = Config.cs;
    Params.ch = Config.ch;
    Params.buildBvTree = true;
    unsigned char* Data = nullptr;
    int DataSize = 0;
    if (!dtCreateNavMeshData(&Params, &Data, &DataSize))
    {
        Out.Error = QS::Printf("Detour refused the data of tile (%d, %d) (%d polygons, %d vertices)", TileX, TileY, Polys->npolys, Polys->nverts);
        return false;
    }
    // Ownership passes to Out here; nothing after this may fail.
    Out.Data = Data;
    Out.DataSize = DataSize;
    Out.NumPolys = Polys->npolys;
    return true;
}
