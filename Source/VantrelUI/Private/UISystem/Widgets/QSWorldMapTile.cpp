#include "UISystem/Widgets/QSWorldMapTile.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQSWorldMapTile, "VantrelUI")

namespace
{
// Whether the grid index lies between the cells at the two viewport edges (each bound truncated towards zero).
bool IsMapTileIndexInside(int32 Index, double Corner, double Size, int32 Count, double Low, double High)
{
    if (Size <= 0.0)
    {
        return false;
    }
    const double First = std::trunc((Low - Corner) / Size * Count);
    const double Last = std::trunc((High - Corner) / Size * Count);
    return double(Index) >= First && double(Index) <= Last;
}
} // namespace

bool UQSWorldMapTile::IsInStreamingRect(const FMapTileGridView& View, FIntPoint Cell, float Extent, bool bWasInside)
{
    const double Margin = View.ViewportSize.Y * double(Extent) * (bWasInside ? 1.2 : 1.0);
    return IsMapTileIndexInside(Cell.X, View.GridCorner.X, View.GridSize.X, View.Columns, -Margin, View.ViewportSize.X + Margin) &&
           IsMapTileIndexInside(Cell.Y, View.GridCorner.Y, View.GridSize.Y, View.Rows, -Margin, View.ViewportSize.Y + Margin);
}

int32 UQSWorldMapTile::GetWantedMipDrop(bool bInside, int32 TextureWidth, double CellWidth, float ScaleFactor, int32 Bias, int32 BaseMipLevel, int32 NumMips)
{
    int32 Drop = BaseMipLevel;
    if (bInside)
    {
        const double Ratio = double(TextureWidth) / CellWidth * double(ScaleFactor);
        // A cell of no measured width or a texture of none: nothing to leave out.
        Drop = std::isfinite(Ratio) && Ratio > 0.0 ? int32(std::trunc(std::log2(Ratio))) + Bias : 0;
    }
    return std::clamp(Drop, 0, std::max(NumMips - 1, 0));
}
