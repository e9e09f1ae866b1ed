/*
 * Runs environment queries, either sliced over frames or to the end within one call. CreateQuery
 * turns a request into a run; RunQuery queues it for Tick, which serves the queue in turn under a
 * shared time budget, while RunInstantQuery loops on it at once. Both advance through
 * ExecuteOneStep: first the items are generated, then the tests run in order of cost, then
 * FinalizeQuery picks the answer. Running and NextToServe belong together, so removing a run must
 * keep the cursor on the right query. Finish delegates are called only after Tick has stopped
 * stepping.
 */
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "Core/Log.h"
#include "Core/PlatformTime.h"
#include "Core/Random.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogEQS);
QS_DEFINE_LOG_CATEGORY(LogEQS, Log);

QS_IMPLEMENT_CLASS(UEnvQueryManager, "AIModule", [](auto& C) {
    C.Config("Engine");
    QS_PROPERTY(C, MaxAllowedTestingTime, EPropertyFlags::Config);
})

namespace
{
// The shortest step limit: a step always has one, so that a budget spent by earlier steps still slices the next.
constexpr double MinStepTimeLimit = 1e-9;

// True when a value of the generator or of a test is bound to a name that the request did not
// supply. It looks at all tests of the template, so a parameter used only by a test that
// CreateQuery drops for its item type still counts.
bool NeedsMissingParam(const UEnvQuery& Query, const std::map<FName, float>& Params)
{
    std::vector<const FAIDataProviderValue*> Providers;
    if (Query.Generator)
    {
        Query.Generator->CollectDataProviders(Providers);
    }
    for (const UEnvQueryTest* Test : Query.Tests)
    {
        if (Test)
        {
            Test->CollectDataProviders(Providers);
        }
    }
    return std::any_of(Providers.begin(), Providers.end(), [&Params](const FAIDataProviderValue* Provider) {
        return Provider->IsBound() && !Params.count(Provider->ParamName);
    });
}
} // namespace

UEnvQueryManager* UEnvQueryManager::GetCurrent(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UEnvQueryManager>() : nullptr;
}

int32 UEnvQueryManager::NextQueryID()
{
    do
    {
        // Wraps to 1 because signed overflow is undefined, and the loop then passes over ids that
        // a long-lived query still holds.
        LastQueryID = LastQueryID == std::numeric_limits<int32>::max() ? 1 : LastQueryID + 1;
    } while (FindQueryInstance(LastQueryID));
    return LastQueryID;
}

// Returns null only when the request lacks a query or a querier of this world. A missing parameter
// or generator still gives a run, with its status already set, so the caller learns of the failure
// through the result.
std::shared_ptr<UEnvQueryManager::FRunningQuery> UEnvQueryManager::CreateQuery(const FEnvQueryRequest& Request, EEnvQueryRunMode RunMode,
                                                                               double StepTimeLimit)
{
    UEnvQuery* Query = Request.GetQuery();
    UObject* Querier = Request.GetQuerier();
    if (!Query || !Querier || Querier->GetWorld() != GetWorld())
    {
        QS_LOG(LogEQS, Warning, "UEnvQueryManager::RunQuery: %s: a request needs a query and a querier of this world",
               Query ? Query->GetName().c_str() : "(no query)");
        return nullptr;
    }
    auto Run = std::make_shared<FRunningQuery>();
    Run->Instance = std::make_shared<FEnvQueryInstance>();
    FEnvQueryInstance& Instance = *Run->Instance;
    Instance.QueryID = NextQueryID();
    Instance.QueryName = Query->GetName();
    Instance.Query = Query;
    Instance.Owner = Querier;
    Instance.World = GetWorld();
    Instance.Mode = RunMode;
    Instance.NamedParams = Request.GetParameters();
    Instance.StepTimeLimit = StepTimeLimit;
    Instance.ItemType = Query->Generator && Query->Generator->ItemType ? Query->Generator->ItemType : UEnvQueryItemType_Point::StaticClass();
    // Decided once here, so a query keeps its way of running even if the runner is set or removed
    // before its first step.
    Run->bByRunner = bool(FEnvQueryRequest::GetRunner());
    for (const UEnvQueryTest* Test : Query->Tests)
    {
        if (Test && Test->IsSupportedItem(Instance.ItemType))
        {
            Run->Tests.push_back(Test);
        }
    }
    // Stable, so that tests of equal cost keep the template's order. CurrentTest indexes this
    // sorted and filtered list, not Query->Tests.
    std::stable_sort(Run->Tests.begin(), Run->Tests.end(), [](const UEnvQueryTest* A, const UEnvQueryTest* B) { return A->Cost < B->Cost; });
    if (!Run->bByRunner && NeedsMissingParam(*Query, Instance.NamedParams))
    {
        Instance.Status = EEnvQueryStatus::MissingParam;
    }
    else if (!Run->bByRunner && !Query->Generator)
    {
        // The generating step uses Generator without a null check, so this status has to end the
        // run before it gets there.
        Instance.Status = EEnvQueryStatus::Failed;
    }
    return Run;
}

int32 UEnvQueryManager::RunQuery(const FEnvQueryRequest& Request, EEnvQueryRunMode RunMode, FQueryFinishedSignature FinishDelegate)
{
    // The lower bound matters when the configured time is 0: a limit of 0 would mark the query as
    // instant, and its tests would run without slicing.
    std::shared_ptr<FRunningQuery> Run = CreateQuery(Request, RunMode, std::max(double(MaxAllowedTestingTime), MinStepTimeLimit));
    if (!Run)
    {
        return INDEX_NONE;
    }
    Run->Instance->FinishDelegate = std::move(FinishDelegate);
    Run->StartFrame = GetWorld() ? GetWorld()->GetFrameCounter() : 0;
    Running.push_back(Run);
    return Run->Instance->QueryID;
}

std::shared_ptr<FEnvQueryResult> UEnvQueryManager::RunInstantQuery(const FEnvQueryRequest& Request, EEnvQueryRunMode RunMode)
{
    std::shared_ptr<FRunningQuery> Run = CreateQuery(Request, RunMode, 0.0);
    if (!Run)
    {
        return nullptr;
    }
    // InstantRun lets FindQueryInstance find a run that is not in Running. The previous value is
    // put back because a test or context may itself start an instant query during this one.
    FRunningQuery* Outer = InstantRun;
    InstantRun = Run.get();
    while (!ExecuteOneStep(*Run, 0.0))
    {
    }
    InstantRun = Outer;
    // Copies only the result part, without contexts or delegate. The pointer is also set for a
    // failed query, so callers have to look at the status.
    return std::make_shared<FEnvQueryResult>(static_cast<const FEnvQueryResult&>(*Run->Instance));
}

// Drops the run without calling its delegate. False means that the id is not queued, which
// includes queries that have already finished.
bool UEnvQueryManager::AbortQuery(int32 RequestID)
{
    const auto It = std::find_if(Running.begin(), Running.end(), [RequestID](const auto& Run) { return Run->Instance->QueryID == RequestID; });
    if (It == Running.end())
    {
        return false;
    }
    const size_t Index = size_t(It - Running.begin());
    Running.erase(It);
    // Later entries moved down by one. With A, B, C queued and C next at 2, aborting A puts C at
    // 1, and the cursor must follow or C would lose its turn.
    if (NextToServe > Index)
    {
        --NextToServe;
    }
    return true;
}

FEnvQueryInstance* UEnvQueryManager::FindQueryInstance(int32 QueryID) const
{
    if (InstantRun && InstantRun->Instance->QueryID == QueryID)
    {
        return InstantRun->Instance.get();
    }
    for (const auto& Run : Running)
    {
        if (Run->Instance->QueryID == QueryID)
        {
            return Run->Instance.get();
        }
    }
    return nullptr;
}

std::vector<UEnvQueryManager::FQueryDebugInfo> UEnvQueryManager::GetRunningQueries() const
{
    std::vector<FQueryDebugInfo> Out;
    for (const auto& Run : Running)
    {
        const UObject* Owner = Run->Instance->GetOwner();
        Out.push_back({Run->Instance->QueryID, Run->Instance->QueryName, Owner ? Owner->GetName() : FString("(gone)"), Run->CurrentTest});
    }
    return Out;
}

// Does one unit of work: a runner call, the whole generation, or one slice of one test. Returns
// true once the run is over and its status is set.
bool UEnvQueryManager::ExecuteOneStep(FRunningQuery& Run, double TimeLimit)
{
    FEnvQueryInstance& Instance = *Run.Instance;
    if (Instance.IsFinished())
    {
        return true;
    }
    UEnvQuery* Query = Instance.Query.Get();
    UObject* Owner = Instance.GetOwner();
    if (!Owner)
    {
        // Unlike a lost query, which is reported as Failed, a lost owner makes Tick skip the
        // delegate.
        Instance.Status = EEnvQueryStatus::OwnerLost;
        return true;
    }
    if (!Query)
    {
        Instance.Status = EEnvQueryStatus::Failed;
        return true;
    }
    if (Run.bByRunner)
    {
        const FEnvQueryRequest::FRunner& Runner = FEnvQueryRequest::GetRunner();
        const std::optional<FVector> Found = Runner ? Runner(*Query, *Owner, Instance.NamedParams) : std::nullopt;
        Instance.ItemType = UEnvQueryItemType_Point::StaticClass();
        if (Found)
        {
            Instance.AddItemLocation(*Found);
        }
        // Skips the tests, so the query is finalized in this same step; a runner that found
        // nothing leaves no items and the query fails.
        Run.CurrentTest = int32(Run.Tests.size());
    }
    else if (Run.CurrentTest < 0)
    {
        Query->Generator->BindDataProviders(Owner, Instance.QueryID);
        Query->Generator->GenerateItems(Instance);
        Run.CurrentTest = 0;
    }
    else if (Run.CurrentTest < int32(Run.Tests.size()))
    {
        const UEnvQueryTest* Test = Run.Tests[size_t(Run.CurrentTest)];
        const bool bLastTest = Run.CurrentTest + 1 == int32(Run.Tests.size());
        // Both conditions hold only before the test has scored anything. Sorting in a later slice
        // would break the match between TestValues and Items, which share their indices.
        if (Instance.CurrentTestStartingItem == 0 && Instance.TestValues.empty())
        {
            // A filter that scores nothing as the last test of a single-result query: the best item that passes it is
            // the answer, so it looks at the items best first and stops at the first that passes.
            Instance.bPassOnSingleResult = bLastTest && Instance.Mode == EEnvQueryRunMode::SingleResult && Test->TestPurpose == EEnvTestPurpose::Filter;
            if (Instance.bPassOnSingleResult)
            {
                std::stable_sort(Instance.Items.begin(), Instance.Items.end(), [](const FEnvQueryItem& A, const FEnvQueryItem& B) { return A.Score > B.Score; });
            }
        }
        // Repeated at every step because runs of the same query share its test objects but may
        // carry different parameters.
        Test->BindDataProviders(Owner, Instance.QueryID);
        Instance.StepTimeLimit = TimeLimit;
        // Asked before as well: a test may take the question as the end of its last wait.
        Test->IsStillRunningAsync();
        Instance.bItemsVisited = false;
        Test->RunTest(Instance);
        // An instant run cannot wait: what the test has by then is its answer.
        if (Test->IsStillRunningAsync() && !Instance.IsInstantQuery())
        {
            Run.AsyncWaitFrame = Instance.GetWorld() ? Instance.GetWorld()->GetFrameCounter() : 0;
            // Keeps this test current, so that RunTest is called again after the wait.
            Instance.bTestFinished = false;
        }
        else if (!Instance.bItemsVisited)
        {
            // It had nothing to score them with (no context, no navigation...): the query goes on without it, where
            // it would otherwise run that test again at every step.
            Instance.bTestFinished = true;
        }
        if (Instance.bTestFinished && !Instance.bFailed)
        {
            // Has to come before the clearing, since TestValues holds what the test measured. The
            // resets then let the next test begin at the first item.
            Test->NormalizeItemScores(Instance);
            Instance.TestValues.clear();
            Instance.CurrentTestStartingItem = 0;
            Instance.bTestFinished = false;
            Instance.bPassOnSingleResult = false;
            ++Run.CurrentTest;
        }
    }
    if (Instance.bFailed)
    {
        Instance.Status = EEnvQueryStatus::Failed;
        return true;
    }
    if (Run.CurrentTest >= int32(Run.Tests.size()))
    {
        FinalizeQuery(Run);
        return true;
    }
    return false;
}

void UEnvQueryManager::FinalizeQuery(FRunningQuery& Run)
{
    FEnvQueryInstance& Instance = *Run.Instance;
    std::vector<FEnvQueryItem> Valid;
    for (const FEnvQueryItem& Item : Instance.Items)
    {
        if (Item.IsValid())
        {
            Valid.push_back(Item);
        }
    }
    // Best first; equal scores keep the order the items already had.
    std::stable_sort(Valid.begin(), Valid.end(), [](const FEnvQueryItem& A, const FEnvQueryItem& B) { return A.Score > B.Score; });
    const size_t Count = Valid.size();
    if (Count == 0)
    {
        // No item is an answer nobody can use: the query fails, as its callers expect.
        Instance.Items.clear();
        Instance.Status = EEnvQueryStatus::Failed;
        return;
    }
    switch (Instance.Mode)
    {
    case EEnvQueryRunMode::SingleResult: Valid.resize(1); break;
    case EEnvQueryRunMode::RandomBest5Pct:
    case EEnvQueryRunMode::RandomBest25Pct:
    {
        const double Share = Instance.Mode == EEnvQueryRunMode::RandomBest5Pct ? 0.05 : 0.25;
        // Rounds up, so small sets still have a candidate: 30 items at 5 percent give 1.5, so one
        // of the best 2 is picked, and 10 items give 1.
        const int32 Best = std::max(1, int32(std::ceil(double(Count) * Share)));
        // A copy, because the next line replaces the vector it comes from.
        const FEnvQueryItem Picked = Valid[size_t(FMath::RandHelper(Best))];
        Valid = {Picked};
        break;
    }
    case EEnvQueryRunMode::AllMatching: break;
    }
    Instance.Items = std::move(Valid);
    Instance.Status = EEnvQueryStatus::Success;
}

void UEnvQueryManager::Tick(float)
{
    if (Running.empty())
    {
        return;
    }
    const double Budget = MaxAllowedTestingTime;
    const double Start = FPlatformTime::Seconds();
    std::vector<std::shared_ptr<FRunningQuery>> Finished;
    bool bFirst = true;
    const uint64 Frame = GetWorld() ? GetWorld()->GetFrameCounter() : 0;
    // Queries started in this frame wait for the next one, so that no delegate runs in the frame of its request; a
    // test waiting for work of its own is asked again next frame.
    const auto Waiting = [Frame](const FRunningQuery& Run) { return Run.StartFrame == Frame || Run.AsyncWaitFrame == Frame; };
    while (!Running.empty())
    {
        const double Spent = FPlatformTime::Seconds() - Start;
        // The first pass ignores the budget, so queries progress even when it is 0.
        if (!bFirst && Spent >= Budget)
        {
            break;
        }
        bFirst = false;
        if (NextToServe >= Running.size())
        {
            NextToServe = 0;
        }
        std::shared_ptr<FRunningQuery> Run = Running[NextToServe];
        if (Waiting(*Run))
        {
            // Without this check the loop would circle over waiting queries until the budget was
            // spent.
            if (std::all_of(Running.begin(), Running.end(), [&Waiting](const auto& Each) { return Waiting(*Each); }))
            {
                break;
            }
            ++NextToServe;
            continue;
        }
        if (ExecuteOneStep(*Run, std::max(Budget - Spent, MinStepTimeLimit)))
        {
            // The cursor stays where it is, as the next query has moved into this place.
            Running.erase(Running.begin() + std::ptrdiff_t(NextToServe));
            Finished.push_back(Run);
        }
        else
        {
            ++NextToServe;
        }
    }
    // Delegates may start or abort queries and so change Running, which is why they run after the
    // loop.
    for (const std::shared_ptr<FRunningQuery>& Run : Finished)
    {
        FEnvQueryInstance& Instance = *Run->Instance;
        // The owner is checked again because an earlier delegate in this loop may have destroyed
        // it.
        if (Instance.Status == EEnvQueryStatus::OwnerLost || !Instance.GetOwner() || !Instance.FinishDelegate)
        {
            continue;
        }
        Instance.FinishDelegate(std::make_shared<FEnvQueryResult>(static_cast<const FEnvQueryResult&>(Instance)));
    }
}
