#pragma once
// Path search on a world's navigation data, as an abstract world service: the navigation-mesh build implements it;
// tests install a double that answers authored paths. Callers look it up with UNavigationPathService::Get.
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Object/SubclassOf.h"

#include <vector>

class AController;

QS_ENUM(ENavigationQueryResult, uint8, Invalid, Error, Fail, Success)

struct FPathFindingQuery
{
    // Who searches: its agent picks the navigation data when none is given. May be null.
    const AController* Querier = nullptr;
    // The data searched; null takes the querier's agent's.
    const UObject* NavData = nullptr;
    // Null takes the navigation data's default filter.
    TSubclassOf<UNavigationQueryFilter> QueryFilter;
    FVector StartLocation;
    FVector EndLocation;
};

struct FPathFindingResult
{
    ENavigationQueryResult Result = ENavigationQueryResult::Invalid;
    // From the start to the end, both included, when the search succeeded; empty otherwise.
    std::vector<FVector> PathPoints;

    bool IsSuccessful() const { return Result == ENavigationQueryResult::Success; }
};

class UNavigationPathService : public UWorldSubsystem
{
    QS_CLASS(UNavigationPathService, UWorldSubsystem)
public:
    // The navigation data that serves the controller's agent; null when the world has none for it.
    virtual const UObject* GetNavDataForController(const AController* Controller) const = 0;
    // The path between the query's points, synchronously, on the game thread. A query without navigation data
    // (none given and none for the querier) answers Error; no path answers Fail.
    virtual FPathFindingResult FindPathSync(const FPathFindingQuery& Query) const = 0;

    // The world's service; null when none is running (the caller then has no path).
    static UNavigationPathService* Get(const UObject* WorldContext);
    // A query with the controller's navigation data and query filter (see AController's filter class).
    static FPathFindingQuery MakeControllerQuery(const AController* Controller, const FVector& Start, const FVector& End,
                                                 TSubclassOf<UNavigationQueryFilter> Filter);
};
