#pragma once
// Projection of points onto a world's navigation data, and the base of the world's navigation system (the
// navigation area's UNavigationSystemV1, Navigation/NavigationSystem.h). The projection answers only where a test
// installs one; every other projection fails.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <optional>
#include <vector>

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

// The navigation system a world may own (UWorld::GetNavigationSystem); none by default.
class UNavigationSystemBase : public UObject
{
    QS_CLASS(UNavigationSystemBase, UObject)
};
