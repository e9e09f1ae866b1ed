#pragma once
// The road navigation mesh: the level's navigation data, a recast mesh whose every path query knows the roads.
// Constructed as an instance (never as the class default object) it installs FindPathWithRoads as its search and
// FillRoadOptionsFromQuerier as its road-options provider. Asynchronous requests routed to it as a path-finding
// provider come through FindPathAsync.
//
// Threads: the synchronous search runs plain queries on the game thread only; a plain query reaching it on a
// worker is refused with Error. Asynchronous road requests carry their context (found by the query's
// asynchronous id) and run on workers. The unified navigation hook is a process-wide slot, read at each query.
#include "Navigation/RecastNavMesh.h"
#include "OstraPathfindingProvider.h"
#include "OstraRoadsSubsystemInterface.h"

#include <atomic>

// The query's navigation-data flags the road path finding reads.
namespace EOstraRoadsNavDataFlags
{
enum Type : int32
{
    // The query is an asynchronous road request: its options come from its context.
    AsyncRoadRequest = 0x04,
    // The query takes the default road options (hybrid allowed) and never goes to the unified hook.
    DefaultRoadOptions = 0x08,
};
}

// The unified navigation module's search, when it is linked; a plain mesh search without it.
using FOstraUnifiedPathFindingHook = FPathFindingResult (*)(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);

class AOstraRoadsNavMesh : public ARecastNavMesh, public IOstraPathfindingProvider
{
    QS_CLASS(AOstraRoadsNavMesh, ARecastNavMesh)
public:
    AOstraRoadsNavMesh();
    ~AOstraRoadsNavMesh() override;

    using FRoadOptionsProvider = bool (*)(const TWeakObjectPtr<const UObject>& Querier, FOstraRoadsPathFindingOptions& InOutOptions);
    // Asked for a query's road options; null on the class default object.
    FRoadOptionsProvider RoadOptionsProvider = nullptr;

    // The road options of a query: the defaults with hybrid paths allowed when its flags carry DefaultRoadOptions
    // (true); otherwise what the provider answers, from the defaults (false without a provider).
    bool GetRoadPathOptions(const FPathFindingQuery& Query, FOstraRoadsPathFindingOptions& OutOptions) const;

    // The road-aware search every path query on the mesh goes through.
    static FPathFindingResult FindPathWithRoads(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);
    // The unified navigation hook when one is installed, else the recast mesh's own search.
    static FPathFindingResult FindPathThroughHook(const FNavAgentProperties& AgentProperties, const FPathFindingQuery& Query);
    // The road path search alone from the query's start to its end projected onto the mesh, with the options given
    // (a one-point road record when they meet); Error without the mesh or a filter, or when a plain query's owner
    // has no world. Game thread.
    static FPathFindingResult FindRoadOnlyPath(const FPathFindingQuery& Query, const FOstraRoadsPathFindingOptions& Options);

    uint32 FindPathAsync(UNavigationSystemV1* NavSys, const FNavAgentProperties& AgentProperties, FPathFindingQuery Query,
                         const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName, int32 Mode) override;
    void AbortAsyncFindPathRequest(UNavigationSystemV1* NavSys, uint32 QueryId) override;
};

namespace OstraRoads
{
// The unified navigation module fills the slot when it starts and clears it at exit.
FOstraUnifiedPathFindingHook GetUnifiedPathFindingHook();
void SetUnifiedPathFindingHook(FOstraUnifiedPathFindingHook Hook);

// Swaps the hook for its scope (tests).
class FScopedUnifiedPathFindingHook
{
public:
    explicit FScopedUnifiedPathFindingHook(FOstraUnifiedPathFindingHook Hook) : Previous(GetUnifiedPathFindingHook()) { SetUnifiedPathFindingHook(Hook); }
    ~FScopedUnifiedPathFindingHook() { SetUnifiedPathFindingHook(Previous); }
    FScopedUnifiedPathFindingHook(const FScopedUnifiedPathFindingHook&) = delete;
    FScopedUnifiedPathFindingHook& operator=(const FScopedUnifiedPathFindingHook&) = delete;

private:
    FOstraUnifiedPathFindingHook Previous;
};
} // namespace OstraRoads
