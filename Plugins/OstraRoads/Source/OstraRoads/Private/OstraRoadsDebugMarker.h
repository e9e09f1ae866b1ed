#pragma once
// The needs-rebuild marker of the roads' authoring actors: a small red warning sign from lines, facing the view.
#include "Core/Math.h"

class FPrimitiveDrawInterface;
struct FSceneView;

namespace OstraRoadsDebug
{
// The marker stands this far above what needs a rebuild.
inline constexpr double NeedsRebuildMarkerHeight = 120.0;
void DrawNeedsRebuildMarker(FPrimitiveDrawInterface& PDI, const FSceneView& View, const FVector& Location);
} // namespace OstraRoadsDebug
