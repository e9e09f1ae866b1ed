/*
 * Lets a placed testing actor act as a source of unified path requests. Its properties become the
 * navigation profile, the availability flags and the road options, while a query towards a goal is
 * built from the navigation data found for the actor. The preset mapping here also serves the test
 * AI controller, so both read a preset number the same way.
 */
#include "OstraRoadsUnifiedNavigationTestingActor.h"

#include "Navigation/NavigationData.h"
#include "Object/ClassRegistration.h"
#include "OstraNavigationTestingActor.h"
#include "OstraRoadsUnifiedNavigationTestRenderingComponent.h"


QS_IMPLEMENT_CLASS(AOstraRoadsUnifiedNavigationTestingActor, "OstraRoadsUnifiedNavigation", [](auto& C) {
    C.template Interface<IOstraRoadsUnifiedNavigationRequestProviderInterface>();
    QS_PROPERTY(C, bDrawPath);
    QS_PROPERTY(C, bDrawUnifiedBiasedNavPath);
    QS_PROPERTY(C, bDrawUnifiedHybridPath);
    QS_PROPERTY(C, bDrawUnifiedTransitions);
    QS_PROPERTY(C, NavProfilePreset);
    QS_PROPERTY(C, bHasRoadGraphData);
    QS_PROPERTY(C, bHasNavMeshData);
    QS_PROPERTY(C, bShouldAvoidUTurns);
    QS_PROPERTY(C, bUseNavigationZoneConstraint);
    QS_PROPERTY(C, NavigationZoneTransform);
    QS_PROPERTY(C, NavigationZoneExtent);
})
// Spelled out: another file's name constants may not be made yet while static registrations run.
const bool bUnifiedNavigationTestRendering =
    AActor::SetDefaultSubobjectClass(AOstraRoadsUnifiedNavigationTestingActor::StaticClass(), FName("RenderingComponent"),
                                     UOstraRoadsUnifiedNavigationTestRenderingComponent::StaticClass());

// Values other than 1 and 2, including 0, mean Recast. The numbers must stay in step with the
// preset enums, which callers cast to uint8.
FName OstraRoadsUnified::ProfileNameOfPreset(uint8 Preset)
{
    switch (Preset)
    {
    case 1:
        return FName("Roads");
    case 2:
        return FName("Unified");
    default:
        return FName("Recast");
    }
}

// Without navigation data the result is a default query, so callers must be ready for one that has
// no data set.
FPathFindingQuery AOstraRoadsUnifiedNavigationTestingActor::BuildPathFindingQuery(const AActor& Goal) const
{
    FPathFindingQuery Query;
    const ANavigationData* NavData = OstraRoads::FindTestingNavData(*this);
    if (!NavData)
        return Query;
    return MakePathFindingQuery(*NavData, this, Goal);
}

FOstraRoadsUnifiedNavigationProfile AOstraRoadsUnifiedNavigationTestingActor::GetNavigationProfile() const
{
    return OstraRoadsUnified::MakeNavigationProfile(OstraRoadsUnified::ProfileNameOfPreset(uint8(NavProfilePreset)));
}

// The two switches are independent bits: both on gives the combined flags, both off gives 0.
uint8 AOstraRoadsUnifiedNavigationTestingActor::GetAvailabilityFlags() const
{
    return uint8((bHasRoadGraphData ? EOstraUnifiedAvailability::RoadGraph : 0) | (bHasNavMeshData ? EOstraUnifiedAvailability::NavMesh : 0));
}

// Copies the settings at the time of the call; later edits to the actor do not reach options
// already handed out.
FOstraRoadsUnifiedRoadOptions AOstraRoadsUnifiedNavigationTestingActor::GetRoadOptions() const
{
    FOstraRoadsUnifiedRoadOptions Options;
    Options.bShouldAvoidUTurns = bShouldAvoidUTurns;
    Options.bUseNavigationZoneConstraint = bUseNavigationZoneConstraint;
    Options.NavigationZoneTransform = NavigationZoneTransform;
    Options.NavigationZoneExtent = NavigationZoneExtent;
    return Options;
}
