/*
 * Holds the steps that the asynchronous and the synchronous path test share, so that both ask for
 * paths and judge them alike. MakeQuery builds the request, Measure turns the outcome into an
 * answer kind and a value, and PrepareSync gathers what a blocking run needs.
 */
#include "EQS/OstraAIEnvQueryPathSearch.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"

namespace OstraAIEnvQueryPathSearch
{
FPathFindingQuery MakeQuery(const UObject& Querier, const ANavigationData& NavData, std::shared_ptr<const FNavigationQueryFilter> Filter,
                            const FVector& Start, const FVector& End, int32 NavDataFlags)
{
    FPathFindingQuery Query;
    Query.Querier = &Querier;
    Query.NavData = &NavData;
    Query.QueryFilter = std::move(Filter);
    Query.StartLocation = Start;
    Query.EndLocation = End;
    Query.CostLimit = std::numeric_limits<double>::max();
    Query.bRequireNavigableEndLocation = true;
    Query.bAllowPartialPaths = false;
    Query.NavDataFlags = NavDataFlags;
    return Query;
}

// A search that fails, or succeeds with a partial path, means there is no way through. Other
// results, and a success without a path, mean the search itself gave no usable answer. Modes other
// than PathCost are measured by length.
FPathAnswer Measure(ENavigationQueryResult Result, const FNavigationPath* Path, EEnvTestPathfinding Mode)
{
    if (Result == ENavigationQueryResult::Fail || (Result == ENavigationQueryResult::Success && Path && Path->IsPartial()))
    {
        return {EPathAnswer::NoPath};
    }
    if (Result != ENavigationQueryResult::Success || !Path)
    {
        return {EPathAnswer::Failed};
    }
    return {EPathAnswer::Full, float(Mode == EEnvTestPathfinding::PathCost ? Path->GetCost() : Path->GetLength())};
}

// On false, Out may be partly filled, and Filter and Agent have not been set. An empty context
// counts as a failure, since there would be nothing to path to.
bool PrepareSync(const UEnvQueryTest_Pathfinding& Test, FEnvQueryInstance& QueryInstance, FSyncSetup& Out)
{
    Out.NavSys = UNavigationSystemV1::GetCurrent(QueryInstance.GetWorld());
    Out.Owner = QueryInstance.GetOwner();
    Out.NavData = UEnvQueryTest_Pathfinding::FindNavigationDataFor(QueryInstance);
    if (!Out.NavSys || !Out.Owner || !Out.NavData || !QueryInstance.PrepareContext(Test.Context, Out.ContextLocations) || Out.ContextLocations.empty())
    {
        return false;
    }
    Out.Filter = UNavigationQueryFilter::GetQueryFilter(*Out.NavData, Out.Owner, Test.FilterClass);
    Out.Agent = UNavigationSystemV1::GetAgentPropertiesOf(Out.Owner);
    return true;
}
} // namespace OstraAIEnvQueryPathSearch
