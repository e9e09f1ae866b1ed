#pragma once
// Projection of points onto a world's navigation data, the hooks through which components tell the world's
// navigation system of their changes, and the base of that system (the navigation area's UNavigationSystemV1,
// Navigation/NavigationSystem.h). Game thread.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <optional>
#include <vector>

class UActorComponent;
class UWorld;

namespace FNavigationSystem
{
// The box half-extent of a projection that gives none.
inline constexpr FVector DefaultQueryExtent{50.0, 50.0, 250.0};
using FProjection = std::function<std::optional<FVector>(const UWorld* World, const FVector& Point, const FVector& Extent)>;

// The nearest navigable point within the extent of Point; false (OutLocation untouched) when there is none. A
// projection a test installed answers first; otherwise the world's navigation data does (the navigation area
// registers that answer as it starts), and without either every projection fails.
bool ProjectPointToNavigation(const UWorld* World, const FVector& Point, FVector& OutLocation, const FVector& Extent = DefaultQueryExtent);
// Tests: installs the projection (an empty one removes it, and the world's navigation answers again).
void SetProjection(FProjection Projection);
// The navigation area's own answer, registered once at start-up.
void SetDefaultProjection(FProjection Projection);

// A component that may affect navigation registered, is unregistering, or changed what it gives the navigation
// (its place, its collision, its obstacle or fill flags, its modifiers or links): passed to its world's navigation
// system, which marks the places it covered and covers dirty. Nothing without a world or a system.
void OnComponentRegistered(UActorComponent& Component);
void OnComponentUnregistered(UActorComponent& Component);
void UpdateComponentData(UActorComponent& Component);
} // namespace FNavigationSystem

// The navigation system a world may own (UWorld::GetNavigationSystem); none by default. The base ignores the
// component hooks.
class UNavigationSystemBase : public UObject
{
    QS_CLASS(UNavigationSystemBase, UObject)
public:
    virtual void OnComponentRegistered(UActorComponent& Component) {}
    virtual void OnComponentUnregistered(UActorComponent& Component) {}
    virtual void UpdateComponentInNavOctree(UActorComponent& Component) {}
    // The world stands between frames (its begin play or a tick has ended): what it asked to run on workers may start
    // now, while nothing of the world changes.
    virtual void OnFrameBoundary() {}
};
