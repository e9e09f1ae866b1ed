/*
 * Draws a warning sign out of five lines in the plane of the view, so that it faces the camera
 * from any angle.
 */
#include "OstraRoadsDebugMarker.h"

#include "Framework/PrimitiveDrawInterface.h"
#include "Framework/SceneView.h"

namespace OstraRoadsDebug
{
void DrawNeedsRebuildMarker(FPrimitiveDrawInterface& PDI, const FSceneView& View, const FVector& Location)
{
    const FColor Red{255, 0, 0, 255};
    const FVector Right = View.GetViewRight() * 12.0;
    const FVector Up = View.GetViewUp() * 12.0;
    // A triangle with an exclamation mark: its bar and dot.
    const FVector Top = Location + Up;
    const FVector Left = Location - Up - Right;
    const FVector RightCorner = Location - Up + Right;
    PDI.DrawLine(Left, RightCorner, Red, 0, 1.0f);
    PDI.DrawLine(RightCorner, Top, Red, 0, 1.0f);
    PDI.DrawLine(Top, Left, Red, 0, 1.0f);
    // With view axes of length one, the bar runs from 6 units above the centre to 3 below it, and
    // the dot from 6 to 7.2 below, inside a triangle whose base lies at 12 below.
    PDI.DrawLine(Location + Up * 0.5, Location - Up * 0.25, Red, 0, 1.0f);
    PDI.DrawLine(Location - Up * 0.5, Location - Up * 0.6, Red, 0, 1.0f);
}
} // namespace OstraRoadsDebug
