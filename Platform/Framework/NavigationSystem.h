#pragma once
// Projection of points onto a world's navigation data, and the world's navigation system object. There is no
// navigation mesh here: a world has navigation only where a test installs a projection, and every other
// projection fails.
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

// The standard navigation system: it tells listeners when a navigation data build has finished.
class UNavigationSystemV1 : public UNavigationSystemBase
{
    QS_CLASS(UNavigationSystemV1, UNavigationSystemBase)
public:
    // (the rebuilt navigation data; null when the build names none).
    TMulticastDelegate<void(UObject* NavData)> OnNavigationGenerationFinishedDelegate;
    // A component's navigation-relevant data (its links, its shape) changed: the navigation build reads it again.
    // Kept here until the build takes it.
    void UpdateComponentData(UObject* Component) { ChangedComponents.emplace_back(Component); }
    std::vector<TWeakObjectPtr<UObject>> ChangedComponents;
};
