#pragma once
// Routing of asynchronous path requests. A navigation data that implements IOstraPathfindingProvider answers the
// requests addressed to it in its own way; every other request goes to the navigation system's asynchronous search.
// Callers that want this routing request and abort paths through UOstraPathfindingProvider::FindPathWithProvider and
// UOstraPathfindingProvider::CancelRequest instead of the navigation system's own entries.
//
// The routing keeps no state: the id and the navigation data a request went to are the caller's to keep, and the
// caller aborts with that same data. Game thread only; results come back through the delegate as the navigation
// system or the provider delivers them.
#include "Navigation/NavigationSystem.h"
#include "Object/Object.h"

class ANavigationData;
class FName;

class UOstraPathfindingProvider : public UInterface
{
    QS_CLASS(UOstraPathfindingProvider, UInterface)
public:
    // Starts the query's search and answers its id; 0 when it cannot start (no navigation system, or what the
    // provider or the navigation system answers). A query that names no live navigation data gets the data of the
    // agent at its start, written into the caller's query, so that the caller knows which data to abort with. That
    // data's provider gets a copy of the query, the context name and mode 0; without a provider the navigation system
    // searches a copy in regular mode. ContextName: the requester's name (null for none), passed on unchanged; only a
    // provider reads it.
    static uint32 FindPathWithProvider(UNavigationSystemV1* NavSys, const FNavAgentProperties& AgentProperties, FPathFindingQuery& Query,
                                       const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName = nullptr);
    // Aborts the request: through the provider when NavData (the data the request went to; null for none) is one,
    // else through the navigation system. Id 0 is no request and calls nothing.
    static void CancelRequest(UNavigationSystemV1* NavSys, ANavigationData* NavData, uint32 QueryId);
};

class IOstraPathfindingProvider
{
    QS_INTERFACE(UOstraPathfindingProvider)
public:
    virtual ~IOstraPathfindingProvider() = default;
    // Starts the search of the query, which names this data, and answers its id (0 when it does not start); (id,
    // result, path) reaches the delegate later on the game thread, never inside this call. ContextName: the
    // requester's name, null for none. Mode: the provider's own; 0 from FindPathWithProvider.
    virtual uint32 FindPathAsync(UNavigationSystemV1* NavSys, const FNavAgentProperties& AgentProperties, FPathFindingQuery Query,
                                 const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName, int32 Mode) = 0;
    // Nothing is delivered for the request from now on; an id the provider does not know changes nothing.
    virtual void AbortAsyncFindPathRequest(UNavigationSystemV1* NavSys, uint32 QueryId) = 0;
};
