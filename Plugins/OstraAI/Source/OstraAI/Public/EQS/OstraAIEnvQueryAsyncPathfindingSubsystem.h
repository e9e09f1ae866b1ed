#pragma once
// A world's share of asynchronous query path searches: caps the requests in flight or reserved at
// "ov.ai.eqs.AsyncPathfinding.MaxGlobalRequests", receives their results for the tests that sent them, and drops the
// state of queries that stopped running (no run for "ov.ai.eqs.AsyncPathfinding.OrphanTimeout" seconds of world
// time, at least 1, and 30 frames), checked every 0.5 s while it tracks any. Game thread only.
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <unordered_set>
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
    // Turns a reserved slot into the request's (id 0 or no reserved slot changes nothing).
    void RegisterActiveRequest(uint32 RequestId);
    // Cancels the request at the path-finding provider of the data it went to and gives its slot back at once; its
    // late result is ignored.
    void CancelActiveRequest(UNavigationSystemV1* NavSys, ANavigationData* NavData, uint32 RequestId);
    // Notes a run of the query (starting the orphan check).
    void TrackQuery(const UOstraAIEnvQueryTest_AsyncPathfinding* Test, int32 QueryId);
    // The number of entries removed.
    int32 UntrackQuery(const UOstraAIEnvQueryTest_AsyncPathfinding* Test, int32 QueryId);
    void StopOrphanTimerIfIdle();
    // The provider's answer: frees the slot and passes the result to the test that asked, if it still exists.
    void OnQueryPathFound(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path, FOstraAIAsyncPathRequestPayload Payload);
    // The orphan check's step.
    void CheckOrphanedQueries();

    const std::vector<FOstraAIAsyncPathTrackedQuery>& GetTrackedQueries() const { return TrackedQueries; }
    const std::unordered_set<uint32>& GetActiveRequests() const { return ActiveRequests; }
    int32 GetReservedSlots() const { return ReservedSlots; }
    bool IsOrphanTimerSet() const { return OrphanTimer.IsValid(); }

private:
    void StartOrphanTimer();

    std::vector<FOstraAIAsyncPathTrackedQuery> TrackedQueries;
    std::unordered_set<uint32> ActiveRequests;
    int32 ReservedSlots = 0;
    FTimerHandle OrphanTimer;
};
