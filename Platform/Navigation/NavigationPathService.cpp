/*
 * Finds the path service of an object's world and prepares path queries for controllers. The
 * static query maker goes through Get, so it uses whichever service that world runs.
 */
#include "Navigation/NavigationPathService.h"
#include "Framework/Controller.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UNavigationPathService, "NavigationSystem")

UNavigationPathService* UNavigationPathService::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UNavigationPathService>() : nullptr;
}

FPathFindingQuery UNavigationPathService::MakeControllerQuery(const AController* Controller, const FVector& Start, const FVector& End,
                                                              TSubclassOf<UNavigationQueryFilter> Filter)
{
    FPathFindingQuery Query;
    Query.Querier = Controller;
    const UNavigationPathService* Service = Get(Controller);
    const ANavigationData* NavData = Service ? Service->GetNavDataForController(Controller) : nullptr;
    Query.NavData = NavData;
    // The filter lookup needs the data by reference, so without data the filter stays null too.
    // The query is still returned with its querier and points, and FindPathSync answers it with
    // Error.
    Query.QueryFilter = NavData ? UNavigationQueryFilter::GetQueryFilter(*NavData, Controller, Filter) : nullptr;
    Query.StartLocation = Start;
    Query.EndLocation = End;
    return Query;
}
