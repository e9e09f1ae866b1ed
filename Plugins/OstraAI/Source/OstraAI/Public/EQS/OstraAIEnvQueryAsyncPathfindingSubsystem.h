#pragma once
// A world's share of asynchronous query path searches: caps the requests in flight or reserved at
// "ov.ai.eqs.AsyncPathfinding.MaxGlobalRequests", receives their results for the tests that sent them, and drops the
// state of queries that stopped running (no run for "ov.ai.eqs.AsyncPathfinding.OrphanTimeout" seconds of world
// time, at least 1, and 30 frames), checked every 0.5 s while it tracks any. Game thread only.
#include "Core/FreeListAllocator.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

class ANavigationData;
class UNavigationSystemV1;
class UOstraAIEnvQueryTest_AsyncPathfinding;
struct FNavigationPath;
enum class ENavigationQueryResult : uint8;

struct FOstraAIAsyncPathTrackedQuery
{
    TWeakObjectPtr<const UOstraAIEnvQueryTest_AsyncPathfinding> Test;
    int32 QueryId = 0;
    // World seconds and world frame of the query's last run.
    double LastRunTime = 0.0;
    uint64 LastRunFrame = 0;
};

// Where a result goes back to.
struct FOstraAIAsyncPathRequestPayload
{
    TWeakObjectPtr<const UOstraAIEnvQueryTest_AsyncPathfinding> Test;
    int32 QueryId = 0;
    int32 WorkIndex = 0;
};

class UOstraAIEnvQueryAsyncPathfindingSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraAIEnvQueryAsyncPathfindingSubsystem, UWorldSubsystem)
public:
    // Drops every tracked query's state and forgets every slot.
    void Deinitialize() override;

    // A slot for one request, unless the world's requests in flight and reserved reach the cap.
    bool TryReserveRequestSlot();
    // Gives a reserved slot back (a request that was refused).
    void ReleaseReservedSlot();
    // Turns a reserved slot into the request's, whose result goes back to the payload's test (id 0 or no reserved
    // slot changes nothing). The payload is kept here rather than in the result's binding, which it would outgrow.
    void RegisterActiveRequest(uint32 RequestId, const FOstraAIAsyncPathRequestPayload& Payload);
    // Cancels the request at the path-finding provider of the data it went to and gives its slot back at once; its
    // late result is ignored.
    void CancelActiveRequest(UNavigationSystemV1* NavSys, ANavigationData* NavData, uint32 RequestId);
    // Notes a run of the query (starting the orphan check).
    void TrackQuery(const UOstraAIEnvQueryTest_AsyncPathfinding* Test, int32 QueryId);
    // The number of entries removed.
    int32 UntrackQuery(const UOstraAIEnvQueryTest_AsyncPathfinding* Test, int32 QueryId);
    void StopOrphanTimerIfIdle();
    // The provider's answer: frees the slot and passes the result to the test that asked, if it still exists; an id
    // not in flight (cancelled, or from before a teardown) is ignored.
    void OnQueryPathFound(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path);
    // The orphan check's step.
    void CheckOrphanedQueries();

    const std::vector<FOstraAIAsyncPathTrackedQuery>& GetTrackedQueries() const { return TrackedQueries; }
    // The requests in flight by id, with where each result goes (their entries' storage kept).
    using FRequestMap = std::unordered_map<uint32, FOstraAIAsyncPathRequestPayload, std::hash<uint32>, std::equal_to<uint32>,
                                           TFreeListAllocator<std::pair<const uint32, FOstraAIAsyncPathRequestPayload>>>;
    const FRequestMap& GetActiveRequests() const { return ActiveRequests; }
    int32 GetReservedSlots() const { return ReservedSlots; }
    bool IsOrphanTimerSet() const { return OrphanTimer.IsValid(); }

private:
    void StartOrphanTimer();

    std::vector<FOstraAIAsyncPathTrackedQuery> TrackedQueries;
    FRequestMap ActiveRequests;
    int32 ReservedSlots = 0;
    FTimerHandle OrphanTimer;
};
