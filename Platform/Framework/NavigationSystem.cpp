/*
 * Answers point projections through two replaceable functions and forwards component changes to
 * the navigation system of the component's world. The functions are shared by the whole process,
 * and each query hands them its world. The component hooks keep no state here: they look the
 * system up on each call.
 */
#include "Framework/NavigationSystem.h"
#include "Framework/ActorComponent.h"
#include "Framework/NavAreaBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UNavigationSystemBase, "Engine")
QS_IMPLEMENT_CLASS(UNavAreaBase, "Engine")

namespace
{
FNavigationSystem::FProjection& InstalledProjection()
{
    // Created on first use and never deleted, so a projection can be set during static
    // initialisation, whatever the order.
    static auto* Projection = new FNavigationSystem::FProjection;
    return *Projection;
}
FNavigationSystem::FProjection& DefaultProjection()
{
    static auto* Projection = new FNavigationSystem::FProjection;
    return *Projection;
}
UNavigationSystemBase* SystemOf(const UActorComponent& Component)
{
    const UWorld* World = Component.GetWorld();
    // Null covers both a component outside a world and a world without a system; the hooks then do
    // nothing.
    return World ? World->GetNavigationSystem() : nullptr;
}
} // namespace

bool FNavigationSystem::ProjectPointToNavigation(const UWorld* World, const FVector& Point, FVector& OutLocation, const FVector& Extent)
{
    // Chosen anew for each query. It is held by reference, so a projection must not replace itself
    // while it runs.
    const FProjection& Projection = InstalledProjection() ? InstalledProjection() : DefaultProjection();
    if (!World || !Projection)
    {
        return false;
    }
    // An installed projection that finds nothing settles the answer; the default is not asked as
    // well.
    const std::optional<FVector> Projected = Projection(World, Point, Extent);
    if (Projected)
    {
        OutLocation = *Projected;
    }
    return Projected.has_value();
}

void FNavigationSystem::SetProjection(FProjection Projection) { InstalledProjection() = std::move(Projection); }
void FNavigationSystem::SetDefaultProjection(FProjection Projection) { DefaultProjection() = std::move(Projection); }

void FNavigationSystem::OnComponentRegistered(UActorComponent& Component)
{
    if (UNavigationSystemBase* System = SystemOf(Component))
    {
        System->OnComponentRegistered(Component);
    }
}

void FNavigationSystem::OnComponentUnregistered(UActorComponent& Component)
{
    if (UNavigationSystemBase* System = SystemOf(Component))
    {
        System->OnComponentUnregistered(Component);
    }
}

void FNavigationSystem::UpdateComponentData(UActorComponent& Component)
{
    if (UNavigationSystemBase* System = SystemOf(Component))
    {
        System->UpdateComponentInNavOctree(Component);
    }
}
