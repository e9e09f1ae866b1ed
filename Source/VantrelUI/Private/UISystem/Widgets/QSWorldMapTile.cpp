/*
 * Picks how many mip levels a map tile's texture should hold and asks for them. UpdateMipStreaming
 * measures the parent grid against the viewport, lets IsInStreamingRect decide whether the tile is
 * near enough to be seen, and turns that into a count of dropped levels with GetWantedMipDrop. The
 * last inside or outside result is kept on the tile and feeds the next decision, so the update is
 * meant to be called repeatedly.
 */
#include "UISystem/Widgets/QSWorldMapTile.h"
#include "Content/Texture2D.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"
#include "UI/UniformGridPanel.h"
#include "UI/UniformGridSlot.h"
#include "UI/WidgetLayoutLibrary.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQSWorldMapTile, "VantrelUI")

namespace
{
TAutoConsoleVariable<float> MapStreamingBaseMipLevel("MapStreaming.BaseMipLevel", 5.0f, FConsoleVariableRange{0.0, 32.0},
                                                     "The mip level streamed in when the tile is outside Streaming Rect.");
TAutoConsoleVariable<float> MapStreamingSpawnRangeFar("MapStreaming.SpawnRangeFar", 0.2f, FConsoleVariableRange{0.0, 100.0},
                                                      "StreamingRect is viewport plus StreamingRectExtent * ViewportHeight margin. Map Tiles in "
                                                      "StreamingRect will be streamed in. You might want to increase this value when there's visible "
                                                      "mip streaming while moving.");
TAutoConsoleVariable<float> MapStreamingWantedMipBias("MapStreaming.WantedMipBias", 0.0f, FConsoleVariableRange{-32.0, 32.0},
                                                      "A bias value added to WantedMip in UpdateMipStreaming.");

// Whether the grid index lies between the cells at the two viewport edges (each bound truncated towards zero).
bool IsMapTileIndexInside(int32 Index, double Corner, double Size, int32 Count, double Low, double High)
{
    if (Size <= 0.0)
    {
        return false;
    }
    // Turns viewport edges into cell indices. A grid 4000 wide starting at -1000 with 4 columns,
    // seen through 0 to 1920, gives 1 and 2.92, so columns 1 and 2 are inside.
    const double First = std::trunc((Low - Corner) / Size * Count);
    const double Last = std::trunc((High - Corner) / Size * Count);
    return double(Index) >= First && double(Index) <= Last;
}
} // namespace

bool UQSWorldMapTile::IsInStreamingRect(const FMapTileGridView& View, FIntPoint Cell, float Extent, bool bWasInside)
{
    // The margin follows the viewport height on both axes: 1080 with an extent of 0.2 gives 216. A
    // tile that was inside gets 259.2, so one sitting on the border does not switch back and forth
    // with each small move.
    const double Margin = View.ViewportSize.Y * double(Extent) * (bWasInside ? 1.2 : 1.0);
    return IsMapTileIndexInside(Cell.X, View.GridCorner.X, View.GridSize.X, View.Columns, -Margin, View.ViewportSize.X + Margin) &&
           IsMapTileIndexInside(Cell.Y, View.GridCorner.Y, View.GridSize.Y, View.Rows, -Margin, View.ViewportSize.Y + Margin);
}

int32 UQSWorldMapTile::GetWantedMipDrop(bool bInside, int32 TextureWidth, double CellWidth, float ScaleFactor, int32 Bias, int32 BaseMipLevel, int32 NumMips)
{
    // Outside the rectangle the fixed base level applies, without bias or measurement.
    int32 Drop = BaseMipLevel;
    if (bInside)
    {
        // Each halving of the texture that still covers the cell drops one level: 2048 texels on a
        // cell of 512 at scale 1 give a ratio of 4, so 2 levels go. The ratio is checked before
        // the cast because an infinite value cannot be converted to an integer.
        const double Ratio = double(TextureWidth) / CellWidth * double(ScaleFactor);
        // A cell of no measured width or a texture of none: nothing to leave out.
        Drop = std::isfinite(Ratio) && Ratio > 0.0 ? int32(std::trunc(std::log2(Ratio))) + Bias : 0;
    }
    // A texture smaller than its cell gives a negative logarithm, which ends at 0 unless the bias
    // lifts it. The upper bound leaves at least one level, and the inner max keeps the range valid
    // for a texture with no mips.
    return std::clamp(Drop, 0, std::max(NumMips - 1, 0));
}

IConsoleVariable* MapStreamingConsoleVariables::BaseMipLevel() { return MapStreamingBaseMipLevel.AsVariable(); }
IConsoleVariable* MapStreamingConsoleVariables::SpawnRangeFar() { return MapStreamingSpawnRangeFar.AsVariable(); }
IConsoleVariable* MapStreamingConsoleVariables::WantedMipBias() { return MapStreamingWantedMipBias.AsVariable(); }

void UQSWorldMapTile::UpdateMipStreaming()
{
    const auto* Grid = Cast<UUniformGridPanel>(GetParent());
    auto* Texture = Cast<UTexture2D>(GetBrush().ResourceObject);
    // While an earlier request is still running the resident count is in flux, so nothing is
    // decided and the stored state stays as it is.
    if (!Grid || !Texture || Texture->HasPendingInitOrStreaming())
    {
        return;
    }
    const FGeometry GridGeometry = Grid->GetCachedGeometry();
    FMapTileGridView View;
    View.ViewportSize = UWidgetLayoutLibrary::GetViewportSize(this);
    View.GridCorner = GridGeometry.GetAbsolutePosition();
    View.GridSize = GridGeometry.GetAbsoluteSize();
    for (const UPanelSlot* Slot : Grid->GetSlots())
    {
        if (const auto* Cell = Cast<UUniformGridSlot>(Slot))
        {
            // The grid's extent is taken from its occupied slots: a highest column of 3 means 4
            // columns.
            View.Columns = std::max(View.Columns, Cell->GetColumn() + 1);
            View.Rows = std::max(View.Rows, Cell->GetRow() + 1);
        }
    }
    // A grid without any size has not been laid out yet, and no cell could be located in it.
    if (View.GridSize.X == 0.0 && View.GridSize.Y == 0.0)
    {
        return;
    }
    // Slot is this tile's own slot again, since the loop variable of the same name ended with the
    // loop.
    const auto* OwnSlot = Cast<UUniformGridSlot>(Slot);
    const FIntPoint Cell{OwnSlot ? OwnSlot->GetColumn() : 0, OwnSlot ? OwnSlot->GetRow() : 0};
    const bool bInside = IsInStreamingRect(View, Cell, MapStreamingSpawnRangeFar.GetValueOnGameThread(), bWasInStreamingRect);
    const int32 NumMips = Texture->GetNumMips();
    const double CellWidth = View.Columns > 0 ? View.GridSize.X / View.Columns : 0.0;
    const int32 Wanted = GetWantedMipDrop(bInside, Texture->GetSizeX(), CellWidth, UWidgetLayoutLibrary::GetViewportScale(this),
                                          int32(MapStreamingWantedMipBias.GetValueOnGameThread()), int32(MapStreamingBaseMipLevel.GetValueOnGameThread()), NumMips);
    // A negative count marks a tile that has not reached this point before.
    const bool bFirstUpdate = LastResidentMips < 0;
    // Mip 0 is the largest, so with 11 mips and the first resident one at 5, the texture holds 6.
    // A wanted drop of 2 means 9 levels, and 3 more are streamed in.
    const int32 Resident = NumMips - Texture->GetFirstResidentMipIndex();
    LastResidentMips = Resident;
    if (bFirstUpdate)
    {
        // The streamer keeps its hands off the tile's texture: only the map asks for its levels.
        Texture->bNeverStream = true;
    }
    // The wanted drop counts levels left out and the resident count levels kept: compared as level counts, so that
    // a tile never "streams in" to fewer levels than it holds.
    const int32 WantedMips = NumMips - Wanted;
    if (WantedMips != Resident)
    {
        // The flag is lifted just for the request and set again right after it.
        Texture->bNeverStream = false;
        WantedMips > Resident ? Texture->StreamIn(WantedMips, true) : Texture->StreamOut(WantedMips);
        Texture->bNeverStream = true;
    }
    // The early returns above skip this, so the wider margin keeps following the last completed
    // decision.
    bWasInStreamingRect = bInside;
}
