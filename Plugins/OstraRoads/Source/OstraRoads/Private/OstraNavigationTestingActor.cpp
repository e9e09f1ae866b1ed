/*
 * Turns the testing actor's switches into a path finding query. The constructor creates the query
 * owner, and BuildPathFindingQuery finds the navigation data, rewrites the owner's options and
 * makes the query from both. Console variables can add hybrid options on top of the actor's own
 * settings.
 */
#include "OstraNavigationTestingActor.h"

#include "Core/ConsoleManager.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationTestRenderingComponent.h"
#include "OstraRoadsNavMesh.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"


QS_IMPLEMENT_CLASS(AOstraNavigationTestingActor, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, bCanUseRoads);
    QS_PROPERTY(C, bCanUseNavMesh);
    QS_PROPERTY(C, bUseHybridPath);
    QS_PROPERTY(C, bUseHybridPathSmoothing);
    QS_PROPERTY(C, bUseNavigationZoneConstraint);
    QS_PROPERTY(C, NavigationZoneTransform);
    QS_PROPERTY(C, NavigationZoneExtent);
    QS_PROPERTY(C, PathFindingQueryOwnerWithContext);
})
// Spelled out: another file's name constants may not be made yet while static registrations run.
const bool bOstraNavigationTestRendering = AActor::SetDefaultSubobjectClass(AOstraNavigationTestingActor::StaticClass(), FName("RenderingComponent"),
                                                                            UOstraNavigationTestRenderingComponent::StaticClass());

namespace
{
// An unregistered variable reads as 0, which the callers below treat as switched off.
int32 ConsoleInt(const char* Name)
{
    const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    return Variable ? Variable->GetInt() : 0;
}
} // namespace

// Tries candidates from the most specific to the most general: the default data if its name is the
// preferred one, the data the actor reports, the default data if it is a road nav mesh, then a
// lookup by default agent properties at the actor's location. Returns null without a navigation
// system.
const ANavigationData* OstraRoads::FindTestingNavData(const ANavigationTestingActor& Actor)
{
    const UNavigationSystemV1* System = UNavigationSystemV1::GetCurrent(Actor.GetWorld());
    if (!System)
        return nullptr;
    const ANavigationData* Main = System->GetDefaultNavDataInstance();
    if (Main && !Actor.PreferredNavData.IsNone() && Main->GetFName() == Actor.PreferredNavData)
        return Main;
    if (const ANavigationData* Used = Actor.GetNavData())
        return Used;
    if (const auto* Roads = Cast<AOstraRoadsNavMesh>(Main))
        return Roads;
    return System->GetNavDataForProps(FNavAgentProperties(), Actor.GetActorLocation());
}

AOstraNavigationTestingActor::AOstraNavigationTestingActor()
{
    PathFindingQueryOwnerWithContext = CreateDefaultSubobject<UOstraRoadsPathFindingQueryOwnerWithContext>("QueryOwnerWithContext");
}

FPathFindingQuery AOstraNavigationTestingActor::BuildPathFindingQuery(const AActor& Goal) const
{
    FPathFindingQuery Query;
    const ANavigationData* NavData = OstraRoads::FindTestingNavData(*this);
    if (!NavData || !PathFindingQueryOwnerWithContext)
        return Query;

    using FOptions = FOstraRoadsPathFindingOptions;
    UOstraRoadsPathFindingQueryOwnerWithContext& Owner = *PathFindingQueryOwnerWithContext;
    // This const method writes to the shared query owner, so each call replaces the options that
    // the previous one set there.
    Owner.Owner = const_cast<AOstraNavigationTestingActor*>(this);
    Owner.Options = FOptions();
    Owner.Options.ContextName = FName("AOstraNavigationTestingActor");
    FOptions& Options = Owner.Options;
    // The nav mesh fallback is requested whatever the switches say; the flags below add to it.
    Options.Flags = FOptions::bNavMeshIfNoRoadPath;
    if (bCanUseRoads)
        Options.Flags |= FOptions::bRoadPath | FOptions::bNavMeshResultAsRoadPath | FOptions::bAlwaysRoadPathRecord;
    if (bCanUseNavMesh)
        Options.Flags |= FOptions::bHybridAllowed;
    if (bUseNavigationZoneConstraint)
    {
        Options.ZoneTransform = NavigationZoneTransform;
        Options.ZoneExtent = NavigationZoneExtent;
        Options.Flags |= FOptions::bUseZone;
    }
    const bool bHybrid = bCanUseRoads && bCanUseNavMesh && bUseHybridPath;
    // The console variable turns hybrid paths on even when the actor's switches do not. Smoothing
    // still needs all three switches, so with bUseHybridPath off both console variables together
    // give a hybrid path without smoothing.
    if (bHybrid || ConsoleInt("ov.Roads.EnableHybridPath") > 0)
        Options.Flags |= FOptions::bHybridPath;
    if (bHybrid && (bUseHybridPathSmoothing || ConsoleInt("ov.Roads.EnableHybridPathSmoothing") > 0))
        Options.Flags2 |= FOptions::bHybridSmoothing;

    return MakePathFindingQuery(*NavData, PathFindingQueryOwnerWithContext, Goal);
}
