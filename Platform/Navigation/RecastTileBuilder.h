#pragma once
// One tile of a Recast mesh built from the gathered navigation (internal to the navigation area): the geometry
// around the tile rasterised, the modifiers and obstacles marked on the walkable ground by our own pass, the
// links that start in the tile as off-mesh connections, all turned into Detour tile data. Pure: any thread.
#include "Core/Box.h"
#include "Core/Math.h"

#include <array>
#include <cmath>
#include <vector>

struct FAreaNavModifier;
struct FNavMeshTriangles;

// Settings every tile of one mesh shares.
struct FRecastTileSettings
{
    float CellSize = 10.0f;
    float CellHeight = 10.0f;
    float AgentRadius = 34.0f;
    float AgentHeight = 176.0f;
    float AgentMaxStepHeight = 45.0f;
    float AgentMaxSlope = 44.0f;
    // Cells along each side of a tile.
    int32 TileCells = 160;
    // Polygons (off-mesh connections included) one tile may hold.
    int32 MaxPolysPerTile = 1024;
    // The polygon flags each area id gives.
    std::array<uint16, 64> AreaFlags{};

    double GetTileSize() const { return double(TileCells) * double(CellSize); }
    // Tile (0, 0) is centred on the world's origin, its cells half a cell off the whole multiples of the cell size:
    // geometry laid out on whole cells then rasterises alike on each of its sides (an edge on a cell's boundary
    // falls into the cell on one side only). The corner of every tile's grid.
    double GetTileOrigin() const { return -0.5 * GetTileSize() + 0.5 * double(CellSize); }
    // The tile that holds a world coordinate (X or Y).
    int64 GetTileCoord(double World) const { return int64(std::floor((World - GetTileOrigin()) / GetTileSize())); }
    // Cells beyond each side of the tile that are rasterised too, so that the agent's radius is kept from walls
    // of the neighbouring tiles.
    int32 GetBorderCells() const;
    // The settings are usable (positive cells, an agent that fits, a slope below 90 degrees); false with why.
    bool Validate(FString& OutError) const;
};

struct FRecastModifierInput
{
    const FAreaNavModifier* Modifier = nullptr;
    uint8 AreaId = 0;
    // Only ground of this area is marked; -1 marks any walkable ground.
    int32 ReplaceAreaId = -1;
    bool bIncludeAgentHeight = false;
};

struct FRecastLinkInput
{
    FVector Start;
    FVector End;
    float Radius = 30.0f;
    bool bBidirectional = true;
    uint8 AreaId = 0;
    uint16 Flags = 1;
    uint32 UserId = 0;
};

struct FRecastTileInputs
{
    struct FGeometry
    {
        const FNavMeshTriangles* Triangles = nullptr;
        bool bFillUnderneath = false;
    };
    std::vector<FGeometry> Geometry;
    // Marked in this order.
    std::vector<FRecastModifierInput> Modifiers;
    std::vector<FRecastLinkInput> Links;
};

// A tile's Detour data; owns it until it is handed to the mesh.
struct FRecastTileResult
{
    int32 X = 0;
    int32 Y = 0;
    unsigned char* Data = nullptr;
    int32 DataSize = 0;
    int32 NumPolys = 0;
    FString Error;

    FRecastTileResult() = default;
    FRecastTileResult(FRecastTileResult&& Other) noexcept;
    FRecastTileResult& operator=(FRecastTileResult&& Other) noexcept;
    ~FRecastTileResult();
    // Gives the data away (the mesh frees it from then on).
    unsigned char* Release();
};

// The tile's area seen from above, in world space (Z spans everything); with its border when asked.
FBox GetRecastTileBounds(const FRecastTileSettings& Settings, int32 X, int32 Y, bool bWithBorder);
// Builds the tile at (X, Y) from the inputs around it. Nothing walkable gives no data and answers true; a Recast
// or Detour step that fails, or a tile with more polygons than it may hold, answers false with the reason.
bool BuildRecastTile(const FRecastTileSettings& Settings, int32 X, int32 Y, const FRecastTileInputs& Inputs, FRecastTileResult& Out);
