#pragma once
// One tile of a tiled picture (the world map's canvas): a lazily loaded image laid in its grid cell. The map screen
// adds the choice of how much of its texture stays resident: inside the streaming rectangle (the viewport with a
// margin) a tile keeps the mips down to its on-screen size, outside it only the base level's.
#include "Core/Math.h"
#include "UI/CommonUI/CommonLazyImage.h"

class IConsoleVariable;

namespace MapStreamingConsoleVariables
{
// "MapStreaming.BaseMipLevel", "MapStreaming.SpawnRangeFar", "MapStreaming.WantedMipBias".
IConsoleVariable* BaseMipLevel();
IConsoleVariable* SpawnRangeFar();
IConsoleVariable* WantedMipBias();
} // namespace MapStreamingConsoleVariables

// Where a tile grid stands in the viewport, in viewport pixels.
struct FMapTileGridView
{
    FVector2D ViewportSize;
    FVector2D GridCorner;
    FVector2D GridSize;
    int32 Columns = 0;
    int32 Rows = 0;
};

class UQSWorldMapTile : public UCommonLazyImage
{
    QS_CLASS(UQSWorldMapTile, UCommonLazyImage)
public:
    // Whether the tile of the cell (X column, Y row) is inside the viewport grown by Extent × the viewport's height
    // on every side; a tile inside at its last update keeps counting as inside up to 1.2 times that margin, so that
    // it does not stream in and out at the edge.
    static bool IsInStreamingRect(const FMapTileGridView& View, FIntPoint Cell, float Extent, bool bWasInside);
    // How many of the texture's mip levels to leave out: inside, the levels above the on-screen size of a cell (log2
    // of the texture's width over the cell's width times the scale, plus the bias, truncated); outside, the base level.
    // Held to 0 .. mips − 1, so a texture without mips keeps its first.
    static int32 GetWantedMipDrop(bool bInside, int32 TextureWidth, double CellWidth, float ScaleFactor, int32 Bias, int32 BaseMipLevel, int32 NumMips);

    // Once a frame while the map shows: streams the texture in or out to the mips the tile's place wants
    // ("MapStreaming.SpawnRangeFar", "MapStreaming.WantedMipBias", "MapStreaming.BaseMipLevel"). Nothing outside a
    // uniform grid, without a texture, while one streams, or while the grid has no measured size.
    void UpdateMipStreaming();
    bool WasInStreamingRect() const { return bWasInStreamingRect; }
    // The resident mip count seen at the last update; negative before the first.
    int32 GetLastResidentMips() const { return LastResidentMips; }

private:
    bool bWasInStreamingRect = false;
    int32 LastResidentMips = -1;
};
