#pragma once
// Our A* over Detour's polygon graph (internal to the navigation area). Detour's own search has one cost per area
// and no entering cost, and its virtual cost function needs a build flag the distribution's build lacks; this one
// keeps Detour's rules otherwise (nodes at the midpoints of the portals they are first reached through, a search
// node per polygon and tile side, the straight distance left times 0.999 as the heuristic), so that for travel
// costs alone it finds the path Detour finds. Costs: each segment's length times the travel cost of the polygon it
// crosses, plus the entering cost of each area entered from another one; equal totals are taken in the order of
// their polygon references.
//
// Any thread, with the mesh held shared by the caller; each thread searches in scratch buffers of its own.
#include "Core/CoreTypes.h"

#include <vector>

class dtNavMesh;
struct FNavigationQueryFilter;

struct FRecastSearchRequest
{
    const dtNavMesh* NavMesh = nullptr;
    uint64 StartRef = 0;
    // 0: the end lies on no polygon; the search heads for EndPos as near as it gets.
    uint64 EndRef = 0;
    // In Recast's axes (Y up).
    float StartPos[3] = {};
    float EndPos[3] = {};
    const FNavigationQueryFilter* Filter = nullptr;
    double CostLimit = 0.0;
    int32 MaxNodes = 2048;
};

struct FRecastSearchResult
{
    // From the start polygon to the end one, or to the explored polygon nearest the end by the heuristic.
    std::vector<uint64> Corridor;
    // From the start to the end (to the last polygon's node when partial).
    double Cost = 0.0;
    bool bPartial = false;
    // The cost limit or the node limit kept the search from going on.
    bool bSearchLimitReached = false;
};

// False only for a request it cannot start (no mesh, no filter, a start polygon not in the mesh).
bool SearchRecastGraph(const FRecastSearchRequest& Request, FRecastSearchResult& Out);
