#include "Framework/NavigationSystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavigationSystemBase, "Engine")

namespace
{
FNavigationSystem::FProjection& Installed()
{
    static auto* Projection = new FNavigationSystem::FProjection;
    return *Projection;
}
} // namespace

bool FNavigationSystem::ProjectPointToNavigation(const UWorld* World, const FVector& Point, FVector& OutLocation, const FVector& Extent)
{
    if (!World || !Installed())
    {
        return false;
    }
    const std::optional<FVector> Projected = Installed()(World, Point, Extent);
    if (Projected)
    {
        OutLocation = *Projected;
    }
    return Projected.has_value();
}

void FNavigationSystem::SetProjection(FProjection Projection) { Installed() = std::move(Projection); }
