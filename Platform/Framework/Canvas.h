#pragma once
// The HUD's debug canvas: nothing is drawn headless, so each line of text is recorded with its colour for tests
// and tools to read. FDebugDisplayInfo is the set of "showdebug" categories switched on for a frame.
#include "Core/Color.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <vector>

namespace FDebugColors
{
inline constexpr FColor White{255, 255, 255, 255};
inline constexpr FColor Yellow{255, 255, 0, 255};
inline constexpr FColor Green{0, 255, 0, 255};
inline constexpr FColor Red{255, 0, 0, 255};
} // namespace FDebugColors

// Writes lines of debug text one below the other in the colour last set.
class FDisplayDebugManager
{
public:
    struct FLine
    {
        FString Text;
        FColor Color;
        bool operator==(const FLine&) const = default;
    };
    void SetDrawColor(FColor InColor) { DrawColor = InColor; }
    void DrawString(const FString& Text) { Lines.push_back({Text, DrawColor}); }
    const std::vector<FLine>& GetLines() const { return Lines; }
    void Clear() { Lines.clear(); }

private:
    FColor DrawColor = FDebugColors::White;
    std::vector<FLine> Lines;
};

class UMaterialInterface;
class UTextureRenderTarget2D;
struct FSceneView;

// A text the canvas was asked to draw, as recorded: where (in pixels), in which font, colour (sRGB) and scale,
// centred horizontally on the position or starting there, and its shadow.
struct FCanvasTextItem
{
    FString Text;
    FVector2D Position;
    // The engine's fonts by name: "SmallFont", "MediumFont", "LargeFont".
    FName Font = FName("SmallFont");
    FColor Color{255, 255, 255, 255};
    FVector2D Scale = FVector2D(1.0, 1.0);
    bool bCentreX = false;
    bool bShadow = false;
    FVector2D ShadowOffset;
    FColor ShadowColor{0, 0, 0, 255};

    void EnableShadow(FColor InColor, FVector2D InOffset = FVector2D(1.0, 1.0))
    {
        bShadow = true;
        ShadowColor = InColor;
        ShadowOffset = InOffset;
    }
};

class UCanvas : public UObject
{
    QS_CLASS(UCanvas, UObject)
public:
    FDisplayDebugManager DisplayDebugManager;

    // The view the canvas draws over (none: no projection); not owned.
    const FSceneView* SceneView = nullptr;
    // The canvas size in pixels.
    int32 SizeX = 1280;
    int32 SizeY = 720;
    // The world point in pixels (X right, Y down) and its depth along the view (negative behind it); the zero vector
    // without a scene view.
    FVector Project(const FVector& WorldLocation) const;

    // Records the text (nothing is drawn headless).
    void DrawItem(const FCanvasTextItem& Item) { TextItems.push_back(Item); }
    std::vector<FCanvasTextItem> TextItems;

    // A line of the thickness (at least 1), in pixels of the render target the canvas is open on (none: nothing is
    // drawn). A texel is covered when its centre lies on the segment's span and within half the thickness across
    // it, the far edge excluded: a vertical line of thickness 1 at x covers column x - 1.
    void K2_DrawLine(FVector2D ScreenPositionA, FVector2D ScreenPositionB, float Thickness = 1.0f, FLinearColor RenderColor = FLinearColor::White());
    // A rectangle of the material at the pixel position and size, showing the part of the material between the two
    // texture coordinates, turned by Rotation degrees about the pivot (a share of the size). Materials are not
    // evaluated headless: the draw is recorded on the render target the canvas is open on (nothing without a
    // material or a target).
    void K2_DrawMaterial(UMaterialInterface* RenderMaterial, FVector2D ScreenPosition, FVector2D ScreenSize, FVector2D CoordinatePosition,
                         FVector2D CoordinateSize = FVector2D(1.0, 1.0), float Rotation = 0.0f, FVector2D PivotPoint = FVector2D(0.5, 0.5));
    UTextureRenderTarget2D* RenderTarget = nullptr;
};

struct FDebugDisplayInfo
{
    FDebugDisplayInfo() = default;
    explicit FDebugDisplayInfo(std::vector<FName> InCategories) : Categories(std::move(InCategories)) {}
    // Categories compare without regard to case, as the console command types them.
    bool IsDisplayOn(FName Category) const;

    std::vector<FName> Categories;
};
