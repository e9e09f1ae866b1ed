#pragma once
// How the world map screen's view moves: its coordinate model, the panning and cursor limits, zooming about a point
// and the gamepad's pan and zoom steps. Pure functions over the screen's measured sizes, so that the screen only
// measures, asks and applies. All sizes and positions are in the screen's local layout units.
//
// The map's centre stands at HalfSize + MapPosition on the screen (the map offset); map coordinates have their origin
// at the map's top-left corner, in units of the current map size. The gamepad cursor's position is relative to the
// screen's centre.
#include "Core/Math.h"

struct FMapViewGeometry
{
    // The map's size at the current zoom (the size box's overrides).
    FVector2D MapSize;
    // The map's offset from the screen's centre (the size box's canvas slot).
    FVector2D MapPosition;
    // Half of the screen's own size.
    FVector2D HalfSize;
    // The size of the area the map shows in (the canvas holding the size box); zero when it cannot be measured.
    FVector2D VisibleSize;
    // The gamepad cursor, from the screen's centre.
    FVector2D CursorPosition;
};

// Where a gamepad pan step leaves the map and the cursor.
struct FMapPanStep
{
    FVector2D MapPosition;
    FVector2D CursorPosition;
};

namespace MapViewRules
{
// A screen-local point in map coordinates.
FVector2D LocalToMapPosition(const FMapViewGeometry& View, const FVector2D& LocalPosition);
// The gamepad cursor in map coordinates.
FVector2D GetCursorMapPosition(const FMapViewGeometry& View);
// Each axis held to ±(MapSize − VisibleSize) / 2, the smaller bound first: a map smaller than the area it shows in
// ends at the negative of that half on both axes.
FVector2D ClampToPanLimit(const FMapViewGeometry& View, const FVector2D& Position);
// Each axis of a cursor position held to ±VisibleSize / 2.
FVector2D ClampToCursorLimit(const FMapViewGeometry& View, const FVector2D& Position);
// The map position after a zoom from OldZoom to NewZoom about the screen-local point: the map point under it stays
// under it. MapOffset is HalfSize + MapPosition measured at the new size. Unchanged when the zoom did not change.
FVector2D GetZoomedMapPosition(const FVector2D& MapPosition, const FVector2D& ZoomPoint, const FVector2D& MapOffset, float OldZoom, float NewZoom);
// Whether a stick or trigger value moves the map: its magnitude is above the dead zone (a value at it does not).
bool IsAnalogValueHandled(float Value, float DeadZone);
// A pan step by the stick motion (the map moves against it): what the map cannot scroll moves the cursor, and a
// cursor off the centre returns towards it before the map scrolls the other way. The map position is clamped to the
// pan limit, the cursor to the cursor limit.
FMapPanStep GetGamepadPanStep(const FMapViewGeometry& View, const FVector2D& StickMotion);
// The relative zoom step of a gamepad zoom input: the left trigger zooms out as fast as the others zoom in.
float GetGamepadZoomStep(float StickFactor, float Value, bool bLeftTrigger, float GamepadZoomSpeed);
// The stick speed after a pan step: raised by the acceleration up to the maximum, never below 0.
float GetNextStickSpeed(float Current, float Acceleration, float MaxSpeed);
} // namespace MapViewRules
