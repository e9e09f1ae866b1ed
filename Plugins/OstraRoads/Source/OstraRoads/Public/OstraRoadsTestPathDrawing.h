#pragma once
// The drawing of a test actor's path: its points, each stretch in the colour its two points' road flags give, a
// point at each point and an arrow head at each stretch's end. Scene proxies of the test actors' rendering
// components hold one; FOstraRoadsTestPathSceneProxy draws it for each view it is shown in.
#include "Core/Box.h"
#include "Core/Color.h"
#include "Core/Math.h"
#include "Framework/PrimitiveSceneProxy.h"

#include <vector>

struct FNavigationPath;

struct FOstraRoadsTestPathDrawing
{
    // Orange: both points on the road (0x01, 0x04 or 0x08) and neither from the mesh (0x10).
    static constexpr FColor RoadColor{255, 178, 48, 255};
    // Light blue: both from the mesh and neither on the road.
    static constexpr FColor NavMeshColor{64, 210, 255, 255};
    // Light green: any other pair.
    static constexpr FColor MixedColor{160, 255, 96, 255};
    // A path without road flags (not a road path).
    static constexpr FColor PlainColor{255, 164, 32, 255};
    // Drawn points stand this far above the path's.
    static constexpr double RaiseBy = 18.0;
    static constexpr float DefaultThickness = 5.0f;
    // Arrow heads are half their stretch long, at most this.
    static constexpr double MaxArrowHead = 54.0;

    std::vector<FVector> Points;
    // One per point: the colour the point is drawn in (the colour of the stretch into it; the first takes the
    // stretch out of it).
    std::vector<FColor> PointColors;
    // One per stretch (Points - 1).
    std::vector<FColor> StretchColors;
    float Thickness = DefaultThickness;
    bool bVisible = true;

    // The path's points raised, coloured from the road flags of a road path (PlainColor for any other); empty for
    // no path.
    static FOstraRoadsTestPathDrawing FromPath(const FNavigationPath* Path);
    static FColor StretchColor(uint8 FromFlags, uint8 ToFlags);
    // The box around the points grown by 40; invalid without points.
    FBox GetBounds() const;
    void Draw(FPrimitiveDrawInterface& PDI) const;
};

// Drawn under the show flag "Navigation" while the drawing is visible; dynamic, not static.
class FOstraRoadsTestPathSceneProxy : public FPrimitiveSceneProxy
{
public:
    FOstraRoadsTestPathSceneProxy(const UPrimitiveComponent& Component, FOstraRoadsTestPathDrawing InDrawing);
    void DrawDynamicElements(const FSceneView& View, FPrimitiveDrawInterface& PDI) const override;
    FPrimitiveViewRelevance GetViewRelevance(const FSceneView& View) const override;
    const FOstraRoadsTestPathDrawing& GetDrawing() const { return Drawing; }

private:
    FOstraRoadsTestPathDrawing Drawing;
};
