/*
 * Paints the brush's resource as one tinted rectangle that fills the widget's geometry. Each paint
 * builds four vertices and two triangles and hands them to the element list as custom geometry; a
 * brush without a resource paints nothing.
 */
#include "UISystem/Widgets/OverlayBlendImage.h"
#include "Object/ClassRegistration.h"
#include "UI/SlateWindowElementList.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UOverlayBlendImage, "VantrelUI")

namespace
{
// Turns a colour channel into a byte. NaN and infinities become 0, the rest is clamped to 0..1 and
// rounded: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
uint8 OverlayBlendChannel(float Value) { return uint8(std::lround(std::clamp(std::isfinite(Value) ? Value : 0.0f, 0.0f, 1.0f) * 255.0f)); }
} // namespace

void UOverlayBlendImage::OnPaint(FSlateWindowElementList& OutElements, const FGeometry& Geometry, int32 LayerId) const
{
    const UObject* Resource = GetBrush().ResourceObject;
    if (!Resource)
    {
        return;
    }
    const FVector2D Origin = Geometry.GetAbsolutePosition();
    const FVector2D Size = Geometry.GetAbsoluteSize();
    const FLinearColor& Tint = GetColorAndOpacity();
    const FColor Color{OverlayBlendChannel(Tint.R), OverlayBlendChannel(Tint.G), OverlayBlendChannel(Tint.B), OverlayBlendChannel(Tint.A)};
    // Clamped before the cast, because converting a double outside the uint16 range is undefined.
    // The fraction is cut, so 99.7 becomes 99.
    const uint16 PixelWidth = uint16(std::clamp(Size.X, 0.0, 65535.0));
    const uint16 PixelHeight = uint16(std::clamp(Size.Y, 0.0, 65535.0));
    // Corners clockwise from the top left, each with its place on the texture.
    const FVector2D Corners[4] = {FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), FVector2D(0.0, 1.0)};
    std::vector<FSlateVertex> Vertices;
    Vertices.reserve(4);
    for (const FVector2D& Corner : Corners)
    {
        FSlateVertex& Vertex = Vertices.emplace_back();
        Vertex.Position = Origin + FVector2D(Corner.X * Size.X, Corner.Y * Size.Y);
        Vertex.TexCoords[0] = float(Corner.X);
        Vertex.TexCoords[1] = float(Corner.Y);
        Vertex.TexCoords[2] = 1.0f;
        Vertex.TexCoords[3] = 1.0f;
        Vertex.MaterialTexCoords = Corner;
        Vertex.Color = Color;
        Vertex.PixelSize[0] = PixelWidth;
        Vertex.PixelSize[1] = PixelHeight;
    }
    // The two triangles share the diagonal from the top left (0) to the bottom right (2), and both
    // run clockwise.
    FSlateDrawElement::MakeCustomVerts(OutElements, LayerId, this, Resource, std::move(Vertices), {0, 1, 2, 0, 2, 3});
}
