#pragma once
// The path-cost and path-length query test whose searches run asynchronously on the path-finding provider: a query
// waits on this test over as many steps as its searches take, and its items are scored once every result is in.
// PathExist, an instant query or "ov.ai.eqs.AsyncPathfinding.Enabled" at 0 run the searches synchronously instead.
//
// One test node serves every running instance of its query; each gets a state, keyed by its world and id, from its
// first asynchronous run until its finish delegate fires, the orphan check of the world's
// UOstraAIEnvQueryAsyncPathfindingSubsystem drops it, it turns synchronous, the test is destroyed or the world tears
// down. Per query: at most MaxRequestsSubmittedPerRun submissions a step, MaxConcurrentRequestsPerQuery in flight and
// MaxWorkItemsPerQuery start/end pairs (more fails every item, sending nothing); per world the subsystem's cap. A
// request unanswered for InFlightRequestTimeout, or a query without submission or result for NoProgressTimeout, fails
// the query's unfinished pairs. Whatever a state forgets in flight is cancelled at the provider at once, so that its
// world slots come back.
//
// Game thread only; no locks.
//
//   Pending --submit--> InFlight --result--> Succeeded | NoPath | Failed
//   Pending --refused / abort--> Failed          InFlight --time-out / abort--> Failed
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "Core/FreeListAllocator.h"
#include "Core/Hash.h"
#include "Core/Math.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

class ANavigationData;
struct FNavigationQueryFilter;
class UNavigationSystemV1;
class UWorld;
struct FNavigationPath;
enum class ENavigationQueryResult : uint8;

enum class EOstraAIAsyncPathWorkState : uint8
{
    Pending = 0,
    InFlight = 1,
    // Result holds the cost or the length.
    Succeeded = 2,
    // The search failed or found only a partial path; Result stays the largest float.
    NoPath = 3,
    // Error, refused submission, time-out or abort.
    Failed = 4,
};

// One start/end pair of a query.
struct FOstraAIAsyncPathWorkItem
{
    FVector Start;
    FVector End;
    float Result = 3.4e38f;
    // World seconds of the submission.
    float SubmitTime = 0.0f;
    // The provider's request id; 0 for none.
    uint32 RequestId = 0;
    EOstraAIAsyncPathWorkState State = EOstraAIAsyncPathWorkState::Pending;
};

struct FOstraAIAsyncPathQueryKey
{
    TWeakObjectPtr<UWorld> World;
    int32 QueryId = 0;
    bool operator==(const FOstraAIAsyncPathQueryKey& Other) const { return World == Other.World && QueryId == Other.QueryId; }
};

template <>
struct std::hash<FOstraAIAsyncPathQueryKey>
{
    size_t operator()(const FOstraAIAsyncPathQueryKey& Key) const noexcept
    {
        return size_t(HashCombine(uint32(std::hash<TWeakObjectPtr<UWorld>>()(Key.World)), uint32(Key.QueryId)));
    }
};

// Request id to work-item index; the entries' storage is kept, as requests come and go by the hundred.
using FOstraAIAsyncPathInFlight = std::unordered_map<uint32, int32, std::hash<uint32>, std::equal_to<uint32>, TFreeListAllocator<std::pair<const uint32, int32>>>;

// An item's identity (its data offset, never negative) to its first work item, in one array made once per query.
class FOstraAIAsyncPathItemIndex
{
public:
    // Empties it, with room for Count items.
    void Reset(size_t Count)
    {
        size_t Size = 16;
        while (Size < Count * 2)
            Size *= 2;
        Slots.assign(Size, {-1, 0});
    }
    void Add(int32 Identity, int32 WorkIndex)
    {
        size_t Slot = SlotOf(Identity);
        while (Slots[Slot].first >= 0 && Slots[Slot].first != Identity)
            Slot = (Slot + 1) & (Slots.size() - 1);
        Slots[Slot] = {Identity, WorkIndex};
    }
    // The item's first work index; -1 when it has none.
    int32 Find(int32 Identity) const
    {
        if (Slots.empty() || Identity < 0)
            return -1;
        for (size_t Slot = SlotOf(Identity); Slots[Slot].first >= 0; Slot = (Slot + 1) & (Slots.size() - 1))
        {
            if (Slots[Slot].first == Identity)
                return Slots[Slot].second;
        }
        return -1;
    }

private:
    size_t SlotOf(int32 Identity) const { return size_t(uint32(Identity) * 0x9E3779B1u) & (Slots.size() - 1); }
    // (identity, work index); identity -1 marks a free slot.
    std::vector<std::pair<int32, int32>> Slots;
};

// What one query instance waits for.
struct FOstraAIAsyncPathQueryState
{
    TWeakObjectPtr<UWorld> World;
    TWeakObjectPtr<UNavigationSystemV1> NavigationSystem;
    TWeakObjectPtr<ANavigationData> NavigationData;
    TWeakObjectPtr<UObject> Querier;
    std::shared_ptr<const FNavigationQueryFilter> NavFilter;
    std::vector<FOstraAIAsyncPathWorkItem> WorkItems;
    // An item's identity (its data offset in the query's raw item data) to its first work item; its ContextCount
    // work items follow in context order.
    FOstraAIAsyncPathItemIndex ItemWorkIndex;
    // Request id to work-item index.
    FOstraAIAsyncPathInFlight InFlight;
    int32 ContextCount = 0;
    int32 TotalWork = 0;
    int32 NumCompleted = 0;
    int32 NextToSubmit = 0;
    // World seconds of the last submission or result.
    double LastProgressTime = 0.0;
    float FilterMin = 0.0f;
    float FilterMax = 0.0f;
    EEnvTestPathfinding TestMode = EEnvTestPathfinding::PathCost;
    bool bSkipUnreachable = true;
    bool bAborted = false;
    // More pairs than the query may ask for: every item fails.
    bool bOverBudget = false;
};

class UOstraAIEnvQueryTest_AsyncPathfinding : public UEnvQueryTest_Pathfinding
{
    QS_CLASS(UOstraAIEnvQueryTest_AsyncPathfinding, UEnvQueryTest_Pathfinding)
public:
    void RunTest(FEnvQueryInstance& QueryInstance) const override;
    // True once right after a run that left searches outstanding (asking clears it).
    bool IsStillRunningAsync() const override;
    // The engine test's title, with " [async]" for PathCost and PathLength.
    FText GetDescriptionTitle() const override;
    void BeginDestroy() override;

    // Forgets the query's state (cancelling what it has in flight) and stops tracking it.
    void DropQueryState(UWorld* World, int32 QueryId) const;
    // A result of the provider for the query's work item; one that matches nothing is ignored.
    void OnPathResult(uint32 RequestId, ENavigationQueryResult Result, const std::shared_ptr<FNavigationPath>& Path, UWorld* World, int32 QueryId,
                      int32 WorkIndex) const;
    // The state of a running query; null when it has none (for tests and the debug view).
    const FOstraAIAsyncPathQueryState* FindQueryState(UWorld* World, int32 QueryId) const;

    // Requests of one query in flight at once (at least 1).
    int32 MaxConcurrentRequestsPerQuery = 18;
    // Submissions tried in one query step (at least 1).
    int32 MaxRequestsSubmittedPerRun = 18;
    // The most start/end pairs (valid items x context locations) a query may ask for (at least 1).
    int32 MaxWorkItemsPerQuery = 8192;
    // World seconds one request may stay unanswered (at least 0.1).
    float InFlightRequestTimeout = 5.0f;
    // World seconds a query may go without a submission or a result (at least 0.1).
    float NoProgressTimeout = 10.0f;

private:
    FOstraAIAsyncPathQueryState* FindState(const FOstraAIAsyncPathQueryKey& Key) const;
    // By the key, so that the state of a world already gone is dropped too.
    void DropState(const FOstraAIAsyncPathQueryKey& Key) const;
    bool CreateQueryState(FEnvQueryInstance& QueryInstance, const FOstraAIAsyncPathQueryKey& Key) const;
    void WrapFinishDelegate(FEnvQueryInstance& QueryInstance, const FOstraAIAsyncPathQueryKey& Key) const;
    void SubmitRequests(FOstraAIAsyncPathQueryState& State, const FOstraAIAsyncPathQueryKey& Key) const;
    void CheckInFlightTimeouts(FOstraAIAsyncPathQueryState& State) const;
    void CheckNoProgress(FOstraAIAsyncPathQueryState& State) const;
    void AbortQueryState(FOstraAIAsyncPathQueryState& State) const;
    void ApplyResults(FEnvQueryInstance& QueryInstance, const FOstraAIAsyncPathQueryState& State) const;
    void RunSyncCostOrLength(FEnvQueryInstance& QueryInstance) const;
    // Cancels every request of the state in flight at the provider and gives its world slot back.
    void CancelInFlight(FOstraAIAsyncPathQueryState& State) const;

    mutable std::unordered_map<FOstraAIAsyncPathQueryKey, FOstraAIAsyncPathQueryState> QueryStates;
    mutable bool bPendingAsync = false;
};
