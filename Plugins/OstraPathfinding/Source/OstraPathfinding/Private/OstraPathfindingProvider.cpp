/*
 * Sends each path request or abort either to the navigation data, when that implements the
 * provider interface, or to the navigation system. Both functions decide by a cast of the
 * navigation data alone, so a request and its abort meet the same receiver as long as the caller
 * passes the same data to both.
 */
#include "OstraPathfindingProvider.h"

#include "Core/Log.h"
#include "Navigation/NavigationData.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogOstraPathfinding);
QS_DEFINE_LOG_CATEGORY(LogOstraPathfinding, Log);

QS_IMPLEMENT_CLASS(UOstraPathfindingProvider, "OstraPathfinding")

uint32 UOstraPathfindingProvider::FindPathWithProvider(UNavigationSystemV1* NavSys, const FNavAgentProperties& AgentProperties, FPathFindingQuery& Query,
                                                       const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName)
{
    if (!NavSys)
    {
        QS_LOG(LogOstraPathfinding, Warning, "FindPathWithProvider: no navigation system; the request does not start");
        return 0;
    }
    // Filled in before the cast below: with no data the cast would find no provider, and the
    // request would go to the navigation system.
    if (!Query.NavData.IsValid())
    {
        Query.NavData = NavSys->GetNavDataForProps(AgentProperties, Query.StartLocation, FVector::ZeroVector());
    }
    // The query names its data read-only; a provider's own requests are its to change.
    if (auto* Provider = Cast<IOstraPathfindingProvider>(const_cast<ANavigationData*>(Query.NavData.Get())))
    {
        return Provider->FindPathAsync(NavSys, AgentProperties, Query, ResultDelegate, ContextName, 0);
    }
    return NavSys->FindPathAsync(AgentProperties, Query, ResultDelegate, EPathFindingMode::Regular);
}

void UOstraPathfindingProvider::CancelRequest(UNavigationSystemV1* NavSys, ANavigationData* NavData, uint32 QueryId)
{
    if (QueryId == 0)
    {
        return;
    }
    // Tried before NavSys is checked, so a provider's abort runs without a navigation system as
    // well.
    if (auto* Provider = Cast<IOstraPathfindingProvider>(NavData))
    {
        Provider->AbortAsyncFindPathRequest(NavSys, QueryId);
        return;
    }
    if (!NavSys)
    {
        QS_LOG(LogOstraPathfinding, Warning, "CancelRequest: no navigation system to abort request %u", QueryId);
        return;
    }
    NavSys->AbortAsyncFindPathRequest(QueryId);
}
