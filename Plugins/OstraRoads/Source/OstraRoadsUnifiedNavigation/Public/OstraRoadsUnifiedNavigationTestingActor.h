#pragma once
// A designer's probe of unified paths: the path to its goal found through the unified hook with the request its
// fields make (it is its own query's querier and request provider), drawn by its rendering component. It takes no
// part in the game.
#include "Navigation/NavigationTestingActor.h"
#include "OstraRoadsUnifiedNavigationRequestProviderInterface.h"

QS_ENUM(EOstraRoadsUnifiedNavigationTestingActorProfile, uint8, Recast = 0, RoadOnly = 1, Unified = 2)

class AOstraRoadsUnifiedNavigationTestingActor : public ANavigationTestingActor,
                                                 public IOstraRoadsUnifiedNavigationRequestProviderInterface,
                                                 public IOstraRoadsUnifiedNavigationRequestSource
{
    QS_CLASS(AOstraRoadsUnifiedNavigationTestingActor, ANavigationTestingActor)
public:
    // Drawing switches (the path itself is all that is drawn here).
    bool bDrawPath = true;
    bool bDrawUnifiedBiasedNavPath = true;
    bool bDrawUnifiedHybridPath = true;
    bool bDrawUnifiedTransitions = true;

    EOstraRoadsUnifiedNavigationTestingActorProfile NavProfilePreset = EOstraRoadsUnifiedNavigationTestingActorProfile::Unified;
    // Which kinds of navigation data the request says exist.
    bool bHasRoadGraphData = true;
    bool bHasNavMeshData = true;
    bool bShouldAvoidUTurns = false;
    bool bUseNavigationZoneConstraint = false;
    FTransform NavigationZoneTransform;
    FVector NavigationZoneExtent{1000, 1000, 500};

    FPathFindingQuery BuildPathFindingQuery(const AActor& Goal) const override;

    UObject* _getUObject() const override { return const_cast<AOstraRoadsUnifiedNavigationTestingActor*>(this); }
    FOstraRoadsUnifiedNavigationRequest GetUnifiedNavigationRequest() const override { return OstraRoadsUnified::MakeRequestFromSource(*this); }
    UObject* GetUnifiedNavigationRequestOwner() const override { return _getUObject(); }

    FOstraRoadsUnifiedNavigationProfile GetNavigationProfile() const override;
    uint8 GetAvailabilityFlags() const override;
    FOstraRoadsUnifiedRoadOptions GetRoadOptions() const override;
};

namespace OstraRoadsUnified
{
// "Recast", "Roads" or "Unified" for the presets Recast, RoadOnly and Unified.
FName ProfileNameOfPreset(uint8 Preset);
} // namespace OstraRoadsUnified
