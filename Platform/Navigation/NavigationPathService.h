#pragma once
// Path search on a world's navigation data, as a world service: its implementation (NavigationPathServiceImpl.h)
// searches through the world's navigation system; tests may install a double that answers authored paths. Callers
// look it up with UNavigationPathService::Get.
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationTypes.h"
#include "Object/SubclassOf.h"

class AController;

class UNavigationPathService : public UWorldSubsystem
{
    QS_CLASS(UNavigationPathService, UWorldSubsystem)
public:
    // The navigation data that serves the controller's agent; null when the world has none for it.
    virtual const ANavigationData* GetNavDataForController(const AController* Controller) const = 0;
    // The path between the query's points, synchronously, on the game thread. A query without navigation data
    // (none given and none for the querier) answers Error; no path answers Fail.
    virtual FPathFindingResult FindPathSync(const FPathFindingQuery& Query) const = 0;

    // The world's service; null when none is running (the caller then has no path).
    static UNavigationPathService* Get(const UObject* WorldContext);
    // A query by the controller on its navigation data with the filter of the class there (see AController's filter
    // class; the data's default filter for none).
    static FPathFindingQuery MakeControllerQuery(const AController* Controller, const FVector& Start, const FVector& End,
                                                 TSubclassOf<UNavigationQueryFilter> Filter);
};
