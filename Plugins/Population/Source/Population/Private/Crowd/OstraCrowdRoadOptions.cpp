/*
 * Turns the querier of a road path request into path finding options. The general road code gets
 * the first try, and crowd query owners are handled only if it declines; false means that neither
 * recognised the querier.
 */
#include "Crowd/OstraCrowdRoadOptions.h"

#include "Actors/PopulationArea.h"
#include "Crowd/OstraCrowdPathFindingQueryOwnerWithContext.h"
#include "Framework/BoxComponent.h"
#include "OstraRoadsQuerierOptions.h"
#include "OstraRoadsSubsystemInterface.h"

bool OstraCrowd::FillCrowdRoadOptions(const TWeakObjectPtr<const UObject>& Querier, FOstraRoadsPathFindingOptions& InOutOptions)
{
    if (OstraRoads::FillRoadOptionsFromQuerier(Querier, InOutOptions))
        return true;
    const auto* Owner = Cast<const UOstraCrowdPathFindingQueryOwnerWithContext>(Querier.Get());
    if (!Owner)
        return false;
    if (Owner->RequestType != EOstraCrowdPathFindingRequestType::CrowdPath)
        return true;
    using EFlags = FOstraRoadsPathFindingOptions::EFlags;
    InOutOptions.Flags = uint8((InOutOptions.Flags | EFlags::bRoadPath | EFlags::bNavMeshResultAsRoadPath | EFlags::bDirectionPenalties) &
                               ~EFlags::bHybridAllowed);
    if (const auto* Area = Cast<APopulationArea>(Owner->ContextObject.Get()); Area && Area->InnerCollisionComponent)
    {
        FTransform Zone = Area->InnerCollisionComponent->GetComponentTransform();
        InOutOptions.ZoneExtent = Area->InnerCollisionComponent->GetScaledBoxExtent();
        // The extent is already scaled, so the transform must not scale it again: a half size of
        // 100 at scale 2 arrives as 200 and would otherwise act as 400.
        Zone.SetScale3D(FVector(1, 1, 1));
        InOutOptions.ZoneTransform = Zone;
        InOutOptions.Flags |= EFlags::bUseZone;
    }
    InOutOptions.ContextName = FName("CrowdPath");
    return true;
}
