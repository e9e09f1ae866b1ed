#pragma once
// What ties an asynchronous road query to its worker's search: made by AOstraRoadsNavMesh::FindPathAsync, held by
// the engine's asynchronous query (shared) and by the registry of contexts (weakly, by the query's id). The
// canceller writes bCancelled; the search reads it. The search sets GraphData and FallbackFlags while it runs, under
// the graph lock it holds shared; the game thread reads them only once the worker is done.
#include "Core/Math.h"
#include "OstraRoadsSubsystemInterface.h"

#include <atomic>
#include <memory>

struct FNavigationQueryFilter;
struct FOstraRoadsGraphData;
struct FOstraRoadsGraphLock;

namespace EOstraRoadsFallbackFlags
{
enum Type : uint8
{
    // The worker's search failed: the completion runs the query again on the game thread, with its retry.
    RetryOnGameThread = 0x01,
};
}

struct FOstraRoadsAsyncQueryContext
{
    FOstraRoadsAsyncQueryContext() = default;
    // Leaves the registry.
    ~FOstraRoadsAsyncQueryContext();
    FOstraRoadsAsyncQueryContext(const FOstraRoadsAsyncQueryContext&) = delete;
    FOstraRoadsAsyncQueryContext& operator=(const FOstraRoadsAsyncQueryContext&) = delete;

    FOstraRoadsPathFindingOptions Options;
    // The roads service's published graphs with their lock; null for a request that wants no road path.
    std::shared_ptr<FOstraRoadsGraphLock> GraphList;
    // The first graph of the list while the search holds the lock; null for none.
    const FOstraRoadsGraphData* GraphData = nullptr;
    uint8 FallbackFlags = 0;
    // The road-preferring filter of a hybrid request; null otherwise.
    std::shared_ptr<const FNavigationQueryFilter> RoadFilter;
    int32 RoadAreaId = -1;
    uint32 QueryId = 0;
    std::atomic<int32> bCancelled{0};
    // The querier's road-following directions (current and last segment); zero without one.
    FVector AgentDirection;
    FVector AgentLastDirection;
};

namespace OstraRoads
{
// The registry of contexts: registration writes the id into the context; removal of an id not registered does
// nothing. Any thread.
void RegisterRoadQueryContext(uint32 QueryId, const std::shared_ptr<FOstraRoadsAsyncQueryContext>& Context);
void UnregisterRoadQueryContext(uint32 QueryId);
} // namespace OstraRoads
