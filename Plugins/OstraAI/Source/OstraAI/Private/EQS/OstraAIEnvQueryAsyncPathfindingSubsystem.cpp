/*
 * Keeps one world's books for asynchronous path requests: how many are outstanding, which test,
 * query and work item an id belongs to, and when a query last ran. A submitter first reserves a
 * slot, then either registers the id it was given or releases the slot. Answers arrive in
 * OnQueryPathFound, which looks up the id and forwards the result to the test. A repeating timer
 * drops queries that have stopped being run.
 */
#include "EQS/OstraAIEnvQueryAsyncPathfindingSubsystem.h"
#include "EQS/OstraAIEnvQueryTest_AsyncPathfinding.h"
#include "OstraAIConsoleVariables.h"
#include "OstraPathfindingProvider.h"

#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraAIEnvQueryAsyncPathfindingSubsystem, "OstraAI")

namespace
{
constexpr float OrphanCheckInterval = 0.5f;
constexpr uint64 OrphanFrames = 30;
} // namespace

void UOstraAIEnvQueryAsyncPathfindingSubsystem::Deinitialize()
{
    UWorld* World = GetWorld();
    if (World && OrphanTimer.IsValid())
    {
        World->GetTimerManager().ClearTimer(OrphanTimer);
    }
    OrphanTimer.Invalidate();
    // The list is moved out first because DropQueryState calls back into UntrackQuery, which would
    // otherwise erase from the vector being looped over. ActiveRequests is cleared after the drops
    // so that CancelActiveRequest can still find the ids.
    const std::vector<FOstraAIAsyncPathTrackedQuery> Tracked = std::exchange(TrackedQueries, {});
    for (const FOstraAIAsyncPathTrackedQuery& Entry : Tracked)
    {
        if (const UOstraAIEnvQueryTest_AsyncPathfinding* Test = Entry.Test.Get())
        {
            Test->DropQueryState(World, Entry.QueryId);
        }
    }
    ActiveRequests.clear();
    ReservedSlots = 0;
    UWorldSubsystem::Deinitialize();
}

bool UOstraAIEnvQueryAsyncPathfindingSubsystem::TryReserveRequestSlot()
{
    // Reserved slots count like active ones, so a request still being submitted already takes up
    // room. With a limit of 8, 6 active and 2 reserved are refused, while 5 and 2 get one more. A
    // limit of zero or less acts as 1.
    if (int32(ActiveRequests.size()) + ReservedSlots >= std::max(CVarAsyncPathfindingMaxGlobalRequests.GetValueOnGameThread(), 1))
    {
        return false;
    }
    ++ReservedSlots;
    return true;
}

// Gives back a slot whose submission yielded no id. The floor at 0 keeps a surplus release from
// raising the limit.
void UOstraAIEnvQueryAsyncPathfindingSubsystem::ReleaseReservedSlot() { ReservedSlots = std::max(ReservedSlots - 1, 0); }

void UOstraAIEnvQueryAsyncPathfindingSubsystem::RegisterActiveRequest(uint32 RequestId, const FOstraAIAsyncPathRequestPayload& Payload)
{
    // Turns a reservation into an active entry, so the total stays the same. Without a
    // reservation, or with id 0, nothing is recorded.
    if (ReservedSlots > 0 && RequestId != 0)
    {
        --ReservedSlots;
        ActiveRequests.insert_or_assign(RequestId, Payload);
    }
}

void UOstraAIEnvQueryAsyncPathfindingSubsystem::CancelActiveRequest(UNavigationSystemV1* NavSys, ANavigationData* NavData, uint32 RequestId)
{
    // Erasing the id frees its slot even when NavSys is null, and makes a late answer unknown to
    // OnQueryPathFound.
    if (ActiveRequests.erase(RequestId) > 0 && NavSys)
    {
        UOstraPathfindingProvider::CancelRequest(NavSys, NavData, RequestId);
    }
}

void UOstraAIEnvQueryAsyncPathfindingSubsystem::TrackQuery(const UOstraAIEnvQueryTest_AsyncPathfinding* Test, int32 QueryId)
{
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    const uint64 Frame = World ? World->GetFrameCounter() : 0;
    const TWeakObjectPtr<const UOstraAIEnvQueryTest_AsyncPathfinding> Weak(Test);
    const auto Found = std::find_if(TrackedQueries.begin(), TrackedQueries.end(),
                                    [&](const FOstraAIAsyncPathTrackedQuery& Entry) { return Entry.Test == Weak && Entry.QueryId == QueryId; });
    if (Found != TrackedQueries.end())
    {
        // A repeated run just refreshes both stamps, which is what keeps a live query from being
        // taken for an orphan.
        Found->LastRunTime = Now;
        Found->LastRunFrame = Frame;
        return;
    }
    TrackedQueries.push_back({Weak, QueryId, Now, Frame});
    StartOrphanTimer();
}

int32 UOstraAIEnvQueryAsyncPathfindingSubsystem::UntrackQuery(const UOstraAIEnvQueryTest_AsyncPathfinding* Test, int32 QueryId)
{
    const TWeakObjectPtr<const UOstraAIEnvQueryTest_AsyncPathfinding> Weak(Test);
    return int32(std::erase_if(TrackedQueries, [&](const FOstraAIAsyncPathTrackedQuery& Entry) { return Entry.Test == Weak && Entry.QueryId == QueryId; }));
}

void UOstraAIEnvQueryAsyncPathfindingSubsystem::StartOrphanTimer()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    if (Timers.IsTimerActive(OrphanTimer) && !Timers.IsTimerPaused(OrphanTimer))
    {
        return;
    }
    Timers.SetTimer(OrphanTimer, this, &UOstraAIEnvQueryAsyncPathfindingSubsystem::CheckOrphanedQueries, OrphanCheckInterval, true);
}

void UOstraAIEnvQueryAsyncPathfindingSubsystem::StopOrphanTimerIfIdle()
{
    if (!TrackedQueries.empty())
    {
        return;
    }
    if (UWorld* World = GetWorld(); World && OrphanTimer.IsValid())
    {
        World->GetTimerManager().ClearTimer(OrphanTimer);
    }
    OrphanTimer.Invalidate();
}

void UOstraAIEnvQueryAsyncPathfindingSubsystem::CheckOrphanedQueries()
{
    UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    const uint64 Frame = World ? World->GetFrameCounter() : 0;
    const double Timeout = std::max(double(CVarAsyncPathfindingOrphanTimeout.GetValueOnGameThread()), 1.0);
    // Going backwards means the entry swapped in from the end has been visited already. The index
    // is checked again because DropQueryState can shrink the list through UntrackQuery.
    for (size_t Index = TrackedQueries.size(); Index-- > 0;)
    {
        if (Index >= TrackedQueries.size())
        {
            continue;
        }
        const FOstraAIAsyncPathTrackedQuery Entry = TrackedQueries[Index];
        const UOstraAIEnvQueryTest_AsyncPathfinding* Test = Entry.Test.Get();
        // Both clocks must run out: a single long hitch can add seconds of world time but few
        // frames.
        const bool bOrphaned = Test && Now - Entry.LastRunTime >= Timeout && Frame - Entry.LastRunFrame >= OrphanFrames;
        if (!Test || bOrphaned)
        {
            std::swap(TrackedQueries[Index], TrackedQueries.back());
            TrackedQueries.pop_back();
        }
        if (bOrphaned)
        {
            // Untracks nothing more: the entry is gone already.
            Test->DropQueryState(World, Entry.QueryId);
        }
    }
    StopOrphanTimerIfIdle();
}

void UOstraAIEnvQueryAsyncPathfindingSubsystem::OnQueryPathFound(uint32 RequestId, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path)
{
    // A cancelled request's late answer (or one from before a teardown) belongs to nobody.
    const auto Found = ActiveRequests.find(RequestId);
    if (Found == ActiveRequests.end())
    {
        return;
    }
    // Copied and erased before the test is called, so the slot is free and no iterator is held
    // while the test runs.
    const FOstraAIAsyncPathRequestPayload Payload = Found->second;
    ActiveRequests.erase(Found);
    if (const UOstraAIEnvQueryTest_AsyncPathfinding* Test = Payload.Test.Get())
    {
        Test->OnPathResult(RequestId, Result, Path, GetWorld(), Payload.QueryId, Payload.WorkIndex);
    }
}
