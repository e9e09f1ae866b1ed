/*
 * Scores query items by path cost or length without blocking, by spreading the searches over
 * repeated runs of the test. The first RunTest for a world and query id builds a state with one
 * work item per valid item and context location. Later runs check timeouts, submit more requests
 * and report that the test is still running, while OnPathResult files the answers as they come in.
 * Once the work is complete or aborted, ApplyResults scores the items in one pass. The state lives
 * until DropState, reached from the wrapped finish delegate, the subsystem, a switch to
 * synchronous running or destruction.
 */
#include "EQS/OstraAIEnvQueryTest_AsyncPathfinding.h"
#include "EQS/OstraAIEnvQueryAsyncPathfindingSubsystem.h"
#include "EQS/OstraAIEnvQueryPathSearch.h"
#include "OstraAIConsoleVariables.h"
#include "OstraPathfindingProvider.h"

#include "AI/EnvironmentQuery/EnvQueryInstance.h"
#include "Core/Tasks.h"
#include "Framework/World.h"
#include "Navigation/NavigationData.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UOstraAIEnvQueryTest_AsyncPathfinding, "OstraAI", [](auto& C) {
    // The three count limits act as 1 when set lower, so a zero neither stops submission nor lifts
    // the limit.
    QS_PROPERTY(C, MaxConcurrentRequestsPerQuery);
    QS_PROPERTY(C, MaxRequestsSubmittedPerRun);
    QS_PROPERTY(C, MaxWorkItemsPerQuery);
    // Both timeouts are in seconds of world time and act as at least 0.1.
    QS_PROPERTY(C, InFlightRequestTimeout);
    QS_PROPERTY(C, NoProgressTimeout);
})

namespace
{
// Stands for "no path" as an ordinary finite number, so it passes the std::isfinite checks and can
// be scored as a very long path. Infinity would turn such an item into a failed one.
constexpr float Unreachable = 3.4e38f;

UOstraAIEnvQueryAsyncPathfindingSubsystem* SubsystemOf(const UWorld* World)
{
    return World ? World->GetSubsystem<UOstraAIEnvQueryAsyncPathfindingSubsystem>() : nullptr;
}

double WorldTime(const UWorld* World) { return World ? World->GetTimeSeconds() : 0.0; }

bool IsUnfinished(EOstraAIAsyncPathWorkState State)
{
    return State == EOstraAIAsyncPathWorkState::Pending || State == EOstraAIAsyncPathWorkState::InFlight;
}
} // namespace

// The pointer is null for an unknown key and goes stale as soon as DropState erases the entry, so
// it must not be kept across a drop.
FOstraAIAsyncPathQueryState* UOstraAIEnvQueryTest_AsyncPathfinding::FindState(const FOstraAIAsyncPathQueryKey& Key) const
{
    const auto Found = QueryStates.find(Key);
    return Found == QueryStates.end() ? nullptr : &Found->second;
}

const FOstraAIAsyncPathQueryState* UOstraAIEnvQueryTest_AsyncPathfinding::FindQueryState(UWorld* World, int32 QueryId) const
{
    return FindState({World, QueryId});
}

void UOstraAIEnvQueryTest_AsyncPathfinding::RunTest(FEnvQueryInstance& QueryInstance) const
{
    bPendingAsync = false;
    UWorld* World = QueryInstance.GetWorld();
    if (!World)
    {
        QueryInstance.MarkAsFailed();
        return;
    }
    const FOstraAIAsyncPathQueryKey Key{World, QueryInstance.QueryID};
    // An instant query can't wait for later runs, and PathExist is left to the base class. Any
    // state from earlier runs is dropped first, because the console variable can be switched off
    // while requests are still in flight.
    if (CVarAsyncPathfindingEnabled.GetValueOnGameThread() == 0 || QueryInstance.IsInstantQuery() || TestMode == EEnvTestPathfinding::PathExist)
    {
        DropQueryState(World, QueryInstance.QueryID);
        if (TestMode == EEnvTestPathfinding::PathExist)
        {
            UEnvQueryTest_Pathfinding::RunTest(QueryInstance);
        }
        else
        {
            RunSyncCostOrLength(QueryInstance);
        }
        return;
    }
    FOstraAIAsyncPathQueryState* State = FindState(Key);
    if (!State)
    {
        // Creation also succeeds for a query that is over budget; that case is settled further
        // down, where its items are failed.
        if (!CreateQueryState(QueryInstance, Key))
        {
            QueryInstance.MarkAsFailed();
            return;
        }
        State = FindState(Key);
        if (!State)
        {
            return;
        }
        // Done just when a state is created. Wrapping on each run would add another layer to the
        // delegate every time.
        WrapFinishDelegate(QueryInstance, Key);
    }
    if (UOstraAIEnvQueryAsyncPathfindingSubsystem* Subsystem = SubsystemOf(World))
    {
        Subsystem->TrackQuery(this, QueryInstance.QueryID);
    }
    // Every item needs its paths: the engine may not stop at the first one that passes.
    QueryInstance.bPassOnSingleResult = false;
    if (!State->bOverBudget)
    {
        // The order matters: both checks may abort the state, and SubmitRequests then returns at
        // once. An abort also counts the open work as completed, so the same run goes on to
        // ApplyResults instead of waiting again.
        CheckInFlightTimeouts(*State);
        CheckNoProgress(*State);
        SubmitRequests(*State, Key);
        // With no valid items TotalWork is 0, so 0 < 0 is false and the test finishes in its first
        // run.
        if (!State->bOverBudget && State->NumCompleted < State->TotalWork)
        {
            QueryInstance.CurrentTestStartingItem = -1;
            bPendingAsync = true;
            return;
        }
    }
    ApplyResults(QueryInstance, *State);
}

bool UOstraAIEnvQueryTest_AsyncPathfinding::IsStillRunningAsync() const
{
    // Reading the flag also clears it, so it speaks for the latest RunTest alone; a second call
    // without a run in between returns false.
    return std::exchange(bPendingAsync, false);
}

FText UOstraAIEnvQueryTest_AsyncPathfinding::GetDescriptionTitle() const
{
    const FText Title = UEnvQueryTest_Pathfinding::GetDescriptionTitle();
    // PathExist gets no async mark because RunTest hands that mode to the base class.
    if (TestMode == EEnvTestPathfinding::PathExist)
    {
        return Title;
    }
    return FText::Format(FText::AsLocalizable("EnvQuery", "AsyncPathfindingTitle", "{0} [async]"), {Title});
}

bool UOstraAIEnvQueryTest_AsyncPathfinding::CreateQueryState(FEnvQueryInstance& QueryInstance, const FOstraAIAsyncPathQueryKey& Key) const
{
    UWorld* World = QueryInstance.GetWorld();
    UNavigationSystemV1* NavSys = UNavigationSystemV1::GetCurrent(World);
    UObject* Owner = QueryInstance.GetOwner();
    ANavigationData* NavData = FindNavigationDataFor(QueryInstance);
    std::vector<FVector> ContextLocations;
    if (!World || !NavSys || !Owner || !NavData || !QueryInstance.PrepareContext(Context, ContextLocations) || ContextLocations.empty())
    {
        return false;
    }
    int64 NumValid = 0;
    for (const FEnvQueryItem& Item : QueryInstance.Items)
    {
        NumValid += Item.IsValid() ? 1 : 0;
    }
    // Multiplied in 64 bits so that a huge query is caught by the limits below instead of wrapping
    // round. For example, 3 context locations and 500 valid items give 1500 work items.
    const int64 TotalWork = int64(ContextLocations.size()) * NumValid;

    FOstraAIAsyncPathQueryState& State = QueryStates[Key];
    State = FOstraAIAsyncPathQueryState();
    State.World = World;
    State.NavigationSystem = NavSys;
    State.NavigationData = NavData;
    State.Querier = Owner;
    State.LastProgressTime = WorldTime(World);
    // An oversized query keeps a state without any work items. With a limit of 1000, the 1500
    // above would end here, and returning true lets ApplyResults fail the items rather than
    // failing the whole query.
    if (TotalWork > int64(std::max(MaxWorkItemsPerQuery, 1)) || TotalWork > int64(std::numeric_limits<int32>::max()))
    {
        State.bAborted = true;
        State.bOverBudget = true;
        return true;
    }
    State.ContextCount = int32(ContextLocations.size());
    State.TotalWork = int32(TotalWork);
    // Range, mode and skip setting are captured once, so all answers of this query are judged by
    // the same values however many runs it takes.
    State.FilterMin = FloatValueMin.GetValue();
    State.FilterMax = FloatValueMax.GetValue();
    State.TestMode = TestMode;
    State.bSkipUnreachable = SkipUnreachable.GetValue();
    State.NavFilter = UNavigationQueryFilter::GetQueryFilter(*NavData, Owner, FilterClass);
    State.ItemWorkIndex.Reset(size_t(NumValid));
    State.WorkItems.reserve(size_t(TotalWork));
    const bool bFromContext = PathFromContext.GetValue();
    for (int32 Index = 0; Index < int32(QueryInstance.Items.size()); ++Index)
    {
        const FEnvQueryItem& Item = QueryInstance.Items[size_t(Index)];
        if (!Item.IsValid())
        {
            continue;
        }
        // Maps the item's data offset to its first work item; the others follow in context order.
        // With 3 context locations, the second valid item owns work items 3, 4 and 5. ApplyResults
        // relies on this layout.
        State.ItemWorkIndex.Add(Item.DataOffset, int32(State.WorkItems.size()));
        const FVector Location = QueryInstance.GetItemAsLocation(Index);
        for (const FVector& ContextLocation : ContextLocations)
        {
            FOstraAIAsyncPathWorkItem& Work = State.WorkItems.emplace_back();
            Work.Start = bFromContext ? ContextLocation : Location;
            Work.End = bFromContext ? Location : ContextLocation;
        }
    }
    return true;
}

void UOstraAIEnvQueryTest_AsyncPathfinding::WrapFinishDelegate(FEnvQueryInstance& QueryInstance, const FOstraAIAsyncPathQueryKey& Key) const
{
    TWeakObjectPtr<const UOstraAIEnvQueryTest_AsyncPathfinding> WeakTest(this);
    // Frees the state when the query finishes, including when it ends with requests still in
    // flight, and then calls the delegate that was there before. Test and world are held weakly
    // because either may be gone by then; the earlier delegate is called regardless.
    QueryInstance.FinishDelegate = [WeakTest, World = Key.World, QueryId = Key.QueryId,
                                    Previous = std::move(QueryInstance.FinishDelegate)](std::shared_ptr<FEnvQueryResult> Result) {
        const UOstraAIEnvQueryTest_AsyncPathfinding* Test = WeakTest.Get();
        if (UWorld* Alive = World.Get(); Test && Alive)
        {
            Test->DropQueryState(Alive, QueryId);
        }
        if (Previous)
        {
            Previous(std::move(Result));
        }
    };
}

void UOstraAIEnvQueryTest_AsyncPathfinding::SubmitRequests(FOstraAIAsyncPathQueryState& State, const FOstraAIAsyncPathQueryKey& Key) const
{
    if (State.bAborted)
    {
        return;
    }
    UWorld* World = State.World.Get();
    UNavigationSystemV1* NavSys = State.NavigationSystem.Get();
    ANavigationData* NavData = State.NavigationData.Get();
    UObject* Querier = State.Querier.Get();
    UOstraAIEnvQueryAsyncPathfindingSubsystem* Subsystem = SubsystemOf(World);
    // The state holds these objects weakly between runs. If one has gone, the remaining work can't
    // be submitted, so it is failed instead of left pending.
    if (!World || !NavSys || !NavData || !Querier || !Subsystem)
    {
        AbortQueryState(State);
        return;
    }
    const size_t MaxConcurrent = size_t(std::max(MaxConcurrentRequestsPerQuery, 1));
    const int32 MaxRun = std::max(MaxRequestsSubmittedPerRun, 1);
    const FNavAgentProperties Agent = UNavigationSystemV1::GetAgentPropertiesOf(Querier);
    // Bound weakly to the subsystem, which knows each request's test, query and work item by its id.
    const FNavPathQueryDelegate OnFound = FNavPathQueryDelegate::CreateUObject(Subsystem, &UOstraAIEnvQueryAsyncPathfindingSubsystem::OnQueryPathFound);
    int32 Attempts = 0;
    // Three limits apply: requests in flight, attempts in this run, and the slots shared through
    // the subsystem. With 6 in flight, a concurrency limit of 8 and 4 attempts per run, two
    // accepted requests end the loop.
    while (State.InFlight.size() < MaxConcurrent && State.NextToSubmit < int32(State.WorkItems.size()) && Attempts < MaxRun)
    {
        const int32 WorkIndex = State.NextToSubmit;
        FOstraAIAsyncPathWorkItem& Work = State.WorkItems[size_t(WorkIndex)];
        if (Work.State != EOstraAIAsyncPathWorkState::Pending)
        {
            ++State.NextToSubmit;
            continue;
        }
        // NextToSubmit has not moved yet, so a refused work item is tried again in the next run.
        if (!Subsystem->TryReserveRequestSlot())
        {
            break;
        }
        ++State.NextToSubmit;
        FPathFindingQuery Query = OstraAIEnvQueryPathSearch::MakeQuery(*Querier, *NavData, State.NavFilter, Work.Start, Work.End,
                                                                        OstraAIEnvQueryPathSearch::AsyncNavDataFlags);
        const uint32 RequestId = UOstraPathfindingProvider::FindPathWithProvider(NavSys, Agent, Query, OnFound);
        ++Attempts;
        const double Now = WorldTime(World);
        // Id 0 means no request was started and no answer will come. The work item is counted as
        // completed here, or the query would wait for it until a timeout; the attempt still counts
        // towards this run's limit.
        if (RequestId == 0)
        {
            Subsystem->ReleaseReservedSlot();
            Work.State = EOstraAIAsyncPathWorkState::Failed;
            ++State.NumCompleted;
            State.LastProgressTime = Now;
            continue;
        }
        // Recorded in two places: the subsystem uses the id to route the answer, and InFlight lets
        // this query match, time and cancel it.
        Subsystem->RegisterActiveRequest(RequestId, {this, Key.QueryId, WorkIndex});
        Work.RequestId = RequestId;
        Work.SubmitTime = float(Now);
        Work.State = EOstraAIAsyncPathWorkState::InFlight;
        State.InFlight[RequestId] = WorkIndex;
        State.LastProgressTime = Work.SubmitTime;
    }
}

void UOstraAIEnvQueryTest_AsyncPathfinding::OnPathResult(uint32 RequestId, ENavigationQueryResult Result, const std::shared_ptr<FNavigationPath>& Path,
                                                         UWorld* World, int32 QueryId, int32 WorkIndex) const
{
    // An answer is taken just when the state, the in-flight entry and the work item all agree on
    // the id. Anything else is ignored, so NumCompleted can't be raised twice for one work item.
    FOstraAIAsyncPathQueryState* State = FindState({World, QueryId});
    if (!State)
    {
        return;
    }
    const auto Found = State->InFlight.find(RequestId);
    if (Found == State->InFlight.end() || Found->second != WorkIndex || WorkIndex < 0 || WorkIndex >= int32(State->WorkItems.size()))
    {
        return;
    }
    FOstraAIAsyncPathWorkItem& Work = State->WorkItems[size_t(WorkIndex)];
    if (Work.State != EOstraAIAsyncPathWorkState::InFlight || Work.RequestId != RequestId)
    {
        return;
    }
    State->InFlight.erase(Found);
    const OstraAIEnvQueryPathSearch::FPathAnswer Answer = OstraAIEnvQueryPathSearch::Measure(Result, Path.get(), State->TestMode);
    Work.State = Answer.Kind == OstraAIEnvQueryPathSearch::EPathAnswer::Full     ? EOstraAIAsyncPathWorkState::Succeeded
                 : Answer.Kind == OstraAIEnvQueryPathSearch::EPathAnswer::NoPath ? EOstraAIAsyncPathWorkState::NoPath
                                                                                 : EOstraAIAsyncPathWorkState::Failed;
    // NoPath and Failed get the same number, but the state keeps them apart: ApplyResults may
    // score the first and always fails the second.
    Work.Result = Work.State == EOstraAIAsyncPathWorkState::Succeeded ? Answer.Value : Unreachable;
    // A path may report an infinite or NaN cost, or one that overflows to infinity as a float.
    // Such a value must not reach the scoring.
    if (!std::isfinite(Work.Result))
    {
        Work.State = EOstraAIAsyncPathWorkState::Failed;
        Work.Result = Unreachable;
    }
    ++State->NumCompleted;
    State->LastProgressTime = WorldTime(World);
}

void UOstraAIEnvQueryTest_AsyncPathfinding::CheckInFlightTimeouts(FOstraAIAsyncPathQueryState& State) const
{
    const UWorld* World = State.World.Get();
    if (!World)
    {
        AbortQueryState(State);
        return;
    }
    const double Now = WorldTime(World);
    const double Limit = std::max(InFlightRequestTimeout, 0.1f);
    // One overdue request aborts the whole query, not just its own work item. With a limit of 2
    // seconds, a request sent at 10.0 is overdue in a run at 12.0. AbortQueryState clears the map
    // being looped over, so the function must return right after it.
    for (const auto& [RequestId, WorkIndex] : State.InFlight)
    {
        const bool bStale = WorkIndex < 0 || WorkIndex >= int32(State.WorkItems.size()) ||
                            State.WorkItems[size_t(WorkIndex)].State != EOstraAIAsyncPathWorkState::InFlight ||
                            State.WorkItems[size_t(WorkIndex)].RequestId != RequestId || Now - State.WorkItems[size_t(WorkIndex)].SubmitTime >= Limit;
        if (bStale)
        {
            AbortQueryState(State);
            State.LastProgressTime = Now;
            return;
        }
    }
}

// Covers the stall that CheckInFlightTimeouts can't see: nothing in flight because the subsystem
// keeps refusing slots. Each submission and each accepted answer restarts the clock. Completed
// work returns early, so finished results are not aborted.
void UOstraAIEnvQueryTest_AsyncPathfinding::CheckNoProgress(FOstraAIAsyncPathQueryState& State) const
{
    if (State.bAborted || State.NumCompleted >= State.TotalWork)
    {
        return;
    }
    const UWorld* World = State.World.Get();
    if (!World)
    {
        AbortQueryState(State);
        return;
    }
    const double Now = WorldTime(World);
    if (Now - State.LastProgressTime >= std::max(NoProgressTimeout, 0.1f))
    {
        AbortQueryState(State);
        State.LastProgressTime = Now;
    }
}

// Goes through the subsystem where possible, because that also frees the shared slots. Work items
// keep their InFlight state here, so a caller must either fail them, as AbortQueryState does, or
// erase the whole state, as DropState does.
void UOstraAIEnvQueryTest_AsyncPathfinding::CancelInFlight(FOstraAIAsyncPathQueryState& State) const
{
    UOstraAIEnvQueryAsyncPathfindingSubsystem* Subsystem = SubsystemOf(State.World.Get());
    for (const auto& [RequestId, WorkIndex] : State.InFlight)
    {
        if (Subsystem)
        {
            Subsystem->CancelActiveRequest(State.NavigationSystem.Get(), State.NavigationData.Get(), RequestId);
        }
        else if (UNavigationSystemV1* NavSys = State.NavigationSystem.Get())
        {
            UOstraPathfindingProvider::CancelRequest(NavSys, State.NavigationData.Get(), RequestId);
        }
    }
    State.InFlight.clear();
}

// Fails the open work and keeps the answers already in. With 7 of 10 done, 3 are marked failed and
// NumCompleted becomes 10, which lets RunTest finish. A second call finds nothing unfinished and
// so doesn't count anything twice.
void UOstraAIEnvQueryTest_AsyncPathfinding::AbortQueryState(FOstraAIAsyncPathQueryState& State) const
{
    CancelInFlight(State);
    for (FOstraAIAsyncPathWorkItem& Work : State.WorkItems)
    {
        if (IsUnfinished(Work.State))
        {
            Work.State = EOstraAIAsyncPathWorkState::Failed;
            Work.Result = Unreachable;
            ++State.NumCompleted;
        }
    }
    State.bAborted = true;
    State.NextToSubmit = int32(State.WorkItems.size());
}

void UOstraAIEnvQueryTest_AsyncPathfinding::ApplyResults(FEnvQueryInstance& QueryInstance, const FOstraAIAsyncPathQueryState& State) const
{
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        // An offset that was not in the list when the state was created has no work items, so that
        // item fails.
        const int32 FirstWork = State.ItemWorkIndex.Find(QueryInstance.Items[size_t(It.GetIndex())].DataOffset);
        if (State.bOverBudget || FirstWork < 0)
        {
            It.ForceItemState(EEnvItemStatus::Failed);
            continue;
        }
        for (int32 Context = 0; Context < State.ContextCount; ++Context)
        {
            const FOstraAIAsyncPathWorkItem& Work = State.WorkItems[size_t(FirstWork + Context)];
            // One failed search fails the item, whatever its other context locations gave, since
            // its score would rest on incomplete data.
            if (IsUnfinished(Work.State) || Work.State == EOstraAIAsyncPathWorkState::Failed)
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
            It.SetScore(TestPurpose, FilterType, Work.Result, State.FilterMin, State.FilterMax);
            // An item without a path is scored with Unreachable, and discarded as well if the
            // query asks to skip such items.
            if (State.bSkipUnreachable && Work.State != EOstraAIAsyncPathWorkState::Succeeded)
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
        }
    }
}

// Does all searches within this call and needs no state, request ids or slots. It uses the same
// query builder, flags and Measure as the asynchronous route, so the two rate a path alike.
void UOstraAIEnvQueryTest_AsyncPathfinding::RunSyncCostOrLength(FEnvQueryInstance& QueryInstance) const
{
    using namespace OstraAIEnvQueryPathSearch;
    FSyncSetup Setup;
    if (!PrepareSync(*this, QueryInstance, Setup))
    {
        QueryInstance.MarkAsFailed();
        return;
    }
    const bool bFromContext = PathFromContext.GetValue();
    const bool bSkipUnreachable = SkipUnreachable.GetValue();
    const float Min = FloatValueMin.GetValue();
    const float Max = FloatValueMax.GetValue();
    const FNavigationBatchQueryScope Batch(*Setup.NavData);
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
        const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
        for (const FVector& Other : Setup.ContextLocations)
        {
            const FPathFindingQuery Query =
                MakeQuery(*Setup.Owner, *Setup.NavData, Setup.Filter, bFromContext ? Other : Item, bFromContext ? Item : Other, AsyncNavDataFlags);
            const FPathFindingResult Found = Setup.NavSys->FindPathSync(Setup.Agent, Query);
            const FPathAnswer Answer = Measure(Found.Result, Found.Path.get(), TestMode);
            if (Answer.Kind == EPathAnswer::Failed || !std::isfinite(Answer.Value))
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
            It.SetScore(TestPurpose, FilterType, Answer.Value, Min, Max);
            if (bSkipUnreachable && Answer.Value >= Unreachable)
            {
                It.ForceItemState(EEnvItemStatus::Failed);
                break;
            }
        }
    }
}

void UOstraAIEnvQueryTest_AsyncPathfinding::DropQueryState(UWorld* World, int32 QueryId) const { DropState({World, QueryId}); }

// Cancelling comes before erasing because it reads the in-flight list from the state. Untracking
// then lets the orphan timer stop if this was the last query. A repeated drop finds no entry and
// returns, as when the finish delegate fires after an orphan check has already dropped the query.
void UOstraAIEnvQueryTest_AsyncPathfinding::DropState(const FOstraAIAsyncPathQueryKey& Key) const
{
    const auto Found = QueryStates.find(Key);
    if (Found == QueryStates.end())
    {
        return;
    }
    CancelInFlight(Found->second);
    QueryStates.erase(Found);
    if (UOstraAIEnvQueryAsyncPathfindingSubsystem* Subsystem = SubsystemOf(Key.World.Get()))
    {
        Subsystem->UntrackQuery(this, Key.QueryId);
        Subsystem->StopOrphanTimerIfIdle();
    }
}

void UOstraAIEnvQueryTest_AsyncPathfinding::BeginDestroy()
{
    // Cancelling reaches into the subsystem and the navigation system, so it is done on the game
    // thread alone.
    if (FGameThreadQueue::IsInGameThread())
    {
        // The keys are copied first because DropState erases from QueryStates, which would
        // invalidate the iterator of a loop running over the map itself.
        std::vector<FOstraAIAsyncPathQueryKey> Keys;
        for (const auto& Entry : QueryStates)
        {
            Keys.push_back(Entry.first);
        }
        for (const FOstraAIAsyncPathQueryKey& Key : Keys)
        {
            DropState(Key);
        }
    }
    QueryStates.clear();
    UEnvQueryTest_Pathfinding::BeginDestroy();
}
