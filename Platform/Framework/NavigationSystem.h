#pragma once
// Projection of points onto a world's navigation data. There is no navigation mesh here: a world has navigation
// only where a test installs a projection, and every other projection fails.
#include "Core/Math.h"

#include <functional>
#include <optional>

class UWorld;

namespace FNavigationSystem
{
// The box half-extent of a projection that gives none.
inline constexpr FVector DefaultQueryExtent{50.0, 50.0, 250.0};
using FProjection = std::function<std::optional<FVector>(const UWorld* World, const FVector& Point, const FVector& Extent)>;

// The nearest navigable point within the extent of Point; false (OutLocation untouched) when there is none.
bool ProjectPointToNavigation(const UWorld* World, const FVector& Point, FVector& OutLocation, const FVector& Extent = DefaultQueryExtent);
// Tests: installs the projection (an empty one removes it).
void SetProjection(FProjection Projection);
} // namespace FNavigationSystem
