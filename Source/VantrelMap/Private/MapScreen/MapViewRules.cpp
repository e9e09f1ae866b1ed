/*
 * Does the arithmetic of panning, zooming and pointing on the map, with geometry passed in and new
 * positions returned. Cursor and map positions are offsets from the centre of the view, while
 * LocalToMapPosition measures from the map's corner. GetGamepadPanStep ties the parts together,
 * sharing one stick motion between map and cursor under both clamps. The caller stores the results
 * and passes them back in with the next step.
 */
#include "MapScreen/MapViewRules.h"

#include <algorithm>
#include <cmath>

namespace
{
// With a negative Limit the outer max wins, so the result is -Limit whatever Value is.
double ClampToSymmetricLimit(double Value, double Limit) { return std::max(std::min(Value, Limit), -Limit); }

// The part of a stick motion on one axis that first brings an off-centre cursor back towards the centre.
double RecentringShare(double Cursor, double Motion)
{
    if (Cursor > 0.0 && Motion < 0.0)
    {
        // Stops at the centre: a cursor at 30 takes -30 of a motion of -50, but all of a motion of
        // -10.
        return std::max(-Cursor, Motion);
    }
    if (Cursor < 0.0 && Motion > 0.0)
    {
        return std::min(-Cursor, Motion);
    }
    return 0.0;
}
} // namespace

FVector2D MapViewRules::LocalToMapPosition(const FMapViewGeometry& View, const FVector2D& LocalPosition)
{
    // The bracket is the map's corner in local space. With HalfSize 500, MapPosition 100 and
    // MapSize 2000 it lies at -400, so local 500 is map position 900.
    return LocalPosition - ((View.HalfSize + View.MapPosition) - View.MapSize * 0.5);
}

FVector2D MapViewRules::GetCursorMapPosition(const FMapViewGeometry& View) { return LocalToMapPosition(View, View.HalfSize + View.CursorPosition); }

FVector2D MapViewRules::ClampToPanLimit(const FMapViewGeometry& View, const FVector2D& Position)
{
    const FVector2D Limit = View.MapSize * 0.5 - View.VisibleSize * 0.5;
    return {ClampToSymmetricLimit(Position.X, Limit.X), ClampToSymmetricLimit(Position.Y, Limit.Y)};
}

FVector2D MapViewRules::ClampToCursorLimit(const FMapViewGeometry& View, const FVector2D& Position)
{
    const FVector2D Limit = View.VisibleSize * 0.5;
    return {ClampToSymmetricLimit(Position.X, Limit.X), ClampToSymmetricLimit(Position.Y, Limit.Y)};
}

FVector2D MapViewRules::GetZoomedMapPosition(const FVector2D& MapPosition, const FVector2D& ZoomPoint, const FVector2D& MapOffset, float OldZoom,
                                             float NewZoom)
{
    // An old zoom of 0 would divide by zero below.
    if (OldZoom == NewZoom || OldZoom == 0.0f)
    {
        return MapPosition;
    }
    // Cancels the growth of the distance to the zoom point: 200 at zoom 1 becomes 400 at zoom 2,
    // so the map shifts by -200.
    return MapPosition + (ZoomPoint - MapOffset) * (1.0 / double(OldZoom)) * (double(OldZoom) - double(NewZoom));
}

bool MapViewRules::IsAnalogValueHandled(float Value, float DeadZone) { return std::abs(Value) > DeadZone; }

FMapPanStep MapViewRules::GetGamepadPanStep(const FMapViewGeometry& View, const FVector2D& StickMotion)
{
    const FVector2D Requested = View.MapPosition - StickMotion;
    const FVector2D Clamped = ClampToPanLimit(View, Requested);
    const FVector2D Recentring(RecentringShare(View.CursorPosition.X, StickMotion.X), RecentringShare(View.CursorPosition.Y, StickMotion.Y));
    FMapPanStep Step;
    // What the map cannot take at its edge goes to the cursor. With a pan limit of 100, map at
    // -90, cursor at 0 and stick 30, the map stops at -100 and the cursor moves to 20. A motion of
    // -30 then first returns the cursor to 0 and moves the map by the remaining 10, to -90.
    Step.CursorPosition = ClampToCursorLimit(View, View.CursorPosition - (Requested - Clamped) + Recentring);
    Step.MapPosition = ClampToPanLimit(View, Requested + Recentring);
    return Step;
}

float MapViewRules::GetGamepadZoomStep(float StickFactor, float Value, bool bLeftTrigger, float GamepadZoomSpeed)
{
    return StickFactor * (bLeftTrigger ? -Value : Value) * GamepadZoomSpeed;
}

// The floor of 0 lets a negative acceleration brake to a stop without reversing.
float MapViewRules::GetNextStickSpeed(float Current, float Acceleration, float MaxSpeed) { return std::max(std::min(Current + Acceleration, MaxSpeed), 0.0f); }
