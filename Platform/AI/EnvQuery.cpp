/*
 * Runs environment queries: a generator fills an instance with items, tests filter and score them,
 * and the location of the best valid item goes to the caller's callback. Execute generates the
 * items at once, and StepQuery then works through the tests over later ticks, keeping its progress
 * in the shared FEnvQueryInstance. FEnvQueryItemIterator picks up a test where the last step
 * stopped and writes the position back when destroyed. An installed runner replaces this whole
 * run. The set of running ids decides whether a request may still go on, so an abort only has to
 * take its id out.
 */
#include "AI/EnvQuery.h"
#include "Core/PlatformTime.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>
#include <memory>
#include <set>

QS_IMPLEMENT_CLASS(UEnvQuery, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Generator, EPropertyFlags::Instanced);
    QS_PROPERTY(C, Tests, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UEnvQueryItemType, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryItemType_VectorBase, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryItemType_Point, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryTest, "AIModule", [](auto& C) {
    QS_PROPERTY(C, TestPurpose);
    QS_PROPERTY(C, FilterType);
})
QS_IMPLEMENT_CLASS(UEnvQueryGenerator, "AIModule")
QS_IMPLEMENT_CLASS(UEnvQueryGenerator_PointsAroundQuerier, "AIModule", [](auto& C) {
    QS_PROPERTY(C, Radius);
    QS_PROPERTY(C, NumberOfPoints);
})

// --- items and tests ---------------------------------------------------------------------------------------------

FEnvQueryItemIterator::FEnvQueryItemIterator(const UEnvQueryTest*, FEnvQueryInstance& InInstance)
    : Instance(InInstance), Current(InInstance.CurrentTestStartingItem)
{
    // A limit of 0 or less sets no deadline here, so time does not cut the test's step short.
    if (Instance.StepTimeLimit > 0.0)
    {
        Deadline = FPlatformTime::Seconds() + Instance.StepTimeLimit;
    }
    // resize keeps the values an earlier step of the same test stored and gives NaN to new entries
    // only; NaN stands for an item the test has not scored.
    Instance.TestValues.resize(Instance.Items.size(), std::numeric_limits<float>::quiet_NaN());
    SkipInvalid();
}

FEnvQueryItemIterator::~FEnvQueryItemIterator()
{
    // StepQuery relies on this: an override of RunTest that walks no iterator would leave
    // bTestFinished unset and be run again on the next tick. With no items at all, 0 >= 0 finishes
    // the test at once.
    Instance.CurrentTestStartingItem = Current;
    Instance.bTestFinished = Current >= int32(Instance.Items.size());
}

void FEnvQueryItemIterator::SkipInvalid()
{
    while (Current < int32(Instance.Items.size()) && !Instance.Items[size_t(Current)].bIsValid)
    {
        ++Current;
    }
}

void FEnvQueryItemIterator::operator++()
{
    ++Current;
    SkipInvalid();
    // Checked only after an item is done, so a step gets past at least one item, however short the
    // limit.
    if (Deadline > 0.0 && FPlatformTime::Seconds() >= Deadline)
    {
        bReachedDeadline = true;
    }
}

void FEnvQueryItemIterator::SetScore(EEnvTestPurpose Purpose, EEnvTestFilterType FilterType, float Score, float Min, float Max)
{
    if (Current >= int32(Instance.Items.size()))
    {
        return;
    }
    // A purpose that is neither Score nor Filter goes through both halves. The value of an item
    // that fails is then stored too, but AddNormalisedScores passes over invalid items.
    if (Purpose != EEnvTestPurpose::Score)
    {
        bool bPasses = true;
        switch (FilterType)
        {
        case EEnvTestFilterType::Minimum: bPasses = Score >= Min; break;
        case EEnvTestFilterType::Maximum: bPasses = Score <= Max; break;
        case EEnvTestFilterType::Range: bPasses = Score >= Min && Score <= Max; break;
        case EEnvTestFilterType::Match: bPasses = Score == Min; break;
        }
        if (!bPasses)
        {
            Instance.Items[size_t(Current)].bIsValid = false;
        }
    }
    if (Purpose != EEnvTestPurpose::Filter)
    {
        Instance.TestValues[size_t(Current)] = Score;
    }
}

// The loop body is empty but the loop is needed: the iterator's destructor marks the test
// finished. The values stay NaN, so no scores are added.
void UEnvQueryTest::RunTest(FEnvQueryInstance& QueryInstance) const
{
    // A test without scoring of its own passes every item untouched.
    for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
    {
    }
}

FText UEnvQueryTest::GetDescriptionTitle() const
{
    FString Name = GetClass()->GetName();
    static const FString Prefix = "EnvQueryTest_";
    if (Name.rfind(Prefix, 0) == 0)
    {
        Name = Name.substr(Prefix.size());
    }
    return FText::FromString(Name);
}

bool UEnvQueryTest::IsSupportedItem(const UClass* ItemType) const { return ItemType && ValidItemType && ItemType->IsChildOf(ValidItemType); }

void UEnvQueryGenerator::GenerateItems(FEnvQueryInstance&) const {}

void UEnvQueryGenerator_PointsAroundQuerier::GenerateItems(FEnvQueryInstance& QueryInstance) const
{
    const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
    if (!Querier || NumberOfPoints <= 0)
    {
        return;
    }
    const FVector Centre = Querier->GetActorLocation();
    for (int32 Index = 0; Index < NumberOfPoints; ++Index)
    {
        // With 4 points the angles are 0, 90, 180 and 270 degrees; dividing by the number of
        // points keeps the last from falling on the first.
        const double Angle = 2.0 * 3.14159265358979323846 * Index / NumberOfPoints;
        QueryInstance.AddItemLocation(Centre + FVector(std::cos(Angle) * Radius, std::sin(Angle) * Radius, 0.0));
    }
}

// --- requests ----------------------------------------------------------------------------------------------------

namespace
{
FEnvQueryRequest::FRunner& Installed()
{
    static auto* Runner = new FEnvQueryRequest::FRunner;
    return *Runner;
}

double& StepTimeLimit()
{
    static double Limit = 0.01;
    return Limit;
}

// Ids of the requests still running; an abort takes its id out.
std::set<int32>& Running()
{
    static auto* Ids = new std::set<int32>;
    return *Ids;
}

int32 NextRequestId()
{
    static int32 Last = 0;
    // Ids run from 1 to the largest int32 and then start at 1 again, so an id is never 0 or
    // negative.
    Last = Last == std::numeric_limits<int32>::max() ? 1 : Last + 1;
    return Last;
}

// Adds the running test's values to the item scores, each scaled into 0..1 over the kept items (1 when they all
// gave the same value).
void AddNormalisedScores(FEnvQueryInstance& Instance)
{
    float Min = std::numeric_limits<float>::max();
    float Max = std::numeric_limits<float>::lowest();
    for (size_t Index = 0; Index < Instance.Items.size(); ++Index)
    {
        const float Value = Index < Instance.TestValues.size() ? Instance.TestValues[Index] : std::nanf("");
        if (Instance.Items[Index].bIsValid && !std::isnan(Value))
        {
            Min = std::min(Min, Value);
            Max = std::max(Max, Value);
        }
    }
    for (size_t Index = 0; Index < Instance.Items.size() && Index < Instance.TestValues.size(); ++Index)
    {
        const float Value = Instance.TestValues[Index];
        if (Instance.Items[Index].bIsValid && !std::isnan(Value))
        {
            // Values 2, 5 and 10 add 0, 0.375 and 1. A test adds at most 1 to an item, so tests
            // weigh the same whatever their units.
            Instance.Items[Index].Score += Max > Min ? (Value - Min) / (Max - Min) : 1.0f;
        }
    }
}

std::optional<FVector> BestItem(const FEnvQueryInstance& Instance)
{
    const FEnvQueryItem* Best = nullptr;
    for (const FEnvQueryItem& Item : Instance.Items)
    {
        // Strictly greater, so of equal scores the first item wins; a query without scores gives
        // its first valid item.
        if (Item.bIsValid && (!Best || Item.Score > Best->Score))
        {
            Best = &Item;
        }
    }
    return Best ? std::optional<FVector>(Best->Location) : std::nullopt;
}

// A query run by its own generator and tests, one test step per frame.
struct FQueryRun
{
    int32 Id = 0;
    TWeakObjectPtr<UEnvQuery> Query;
    FEnvQueryInstance Instance;
    size_t TestIndex = 0;
    FEnvQueryRequest::FFinished Finished;
};

void Finish(const std::shared_ptr<FQueryRun>& Run, const FEnvQueryResult& Result)
{
    Running().erase(Run->Id);
    if (Run->Finished)
    {
        Run->Finished(Result);
    }
}

void StepQuery(const std::shared_ptr<FQueryRun>& Run)
{
    UObject* Owner = Run->Instance.GetOwner();
    const UEnvQuery* Query = Run->Query.Get();
    // An aborted request, or one whose querier is gone, ends without the callback; a query that is
    // gone is reported below as a failure.
    if (!Running().count(Run->Id) || !Owner)
    {
        Running().erase(Run->Id);
        return;
    }
    if (!Query)
    {
        Finish(Run, FEnvQueryResult());
        return;
    }
    while (Run->TestIndex < Query->Tests.size() && (!Query->Tests[Run->TestIndex] || !Query->Tests[Run->TestIndex]->IsSupportedItem(Run->Instance.ItemType)))
    {
        ++Run->TestIndex;
    }
    if (Run->TestIndex < Query->Tests.size())
    {
        const UEnvQueryTest* Test = Query->Tests[Run->TestIndex];
        Run->Instance.StepTimeLimit = StepTimeLimit();
        Test->RunTest(Run->Instance);
        if (Run->Instance.bTestFinished)
        {
            // Scores are added only when the whole test is done, since the scaling needs the
            // lowest and highest value over the kept items. Until then TestValues and the starting
            // item are kept for the next tick.
            AddNormalisedScores(Run->Instance);
            Run->Instance.TestValues.clear();
            Run->Instance.CurrentTestStartingItem = 0;
            Run->Instance.bTestFinished = false;
            ++Run->TestIndex;
        }
        UWorld* World = Owner->GetWorld();
        if (Run->TestIndex < Query->Tests.size() && World)
        {
            // The captured Run keeps the request's state alive between ticks. Without a world the
            // remaining tests are skipped and the best item so far is the answer.
            World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(Owner, [Run] { StepQuery(Run); }));
            return;
        }
    }
    FEnvQueryResult Result;
    if (const std::optional<FVector> Found = BestItem(Run->Instance))
    {
        Result.bSuccess = true;
        Result.Location = *Found;
    }
    Finish(Run, Result);
}
} // namespace

void FEnvQueryRequest::SetRunner(FRunner Runner) { Installed() = std::move(Runner); }

void FEnvQueryRequest::SetStepTimeLimit(double Seconds) { StepTimeLimit() = Seconds; }

void FEnvQueryRequest::Abort(int32 RequestId) { Running().erase(RequestId); }

bool FEnvQueryRequest::Execute(EEnvQueryRunMode Mode, FFinished OnFinished) const
{
    int32 Ignored = INDEX_NONE;
    return Execute(Mode, std::move(OnFinished), Ignored);
}

bool FEnvQueryRequest::Execute(EEnvQueryRunMode, FFinished OnFinished, int32& OutRequestId) const
{
    OutRequestId = INDEX_NONE;
    UObject* Owner = Querier.Get();
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    UEnvQuery* RunQuery = Query.Get();
    if (!RunQuery || !World)
    {
        return false;
    }
    OutRequestId = NextRequestId();
    Running().insert(OutRequestId);
    // With a runner installed, or without a generator, there are no steps to run. The answer still
    // waits for the next tick, so the caller has OutRequestId before the callback comes.
    if (Installed() || !RunQuery->Generator)
    {
        World->GetTimerManager().SetTimerForNextTick(
            FTimerDelegate::CreateWeakLambda(Owner, [Request = *this, Id = OutRequestId, Finished = std::move(OnFinished)] {
                if (!Running().erase(Id))
                {
                    return;
                }
                const UEnvQuery* Asked = Request.Query.Get();
                const UObject* RunQuerier = Request.Querier.Get();
                FEnvQueryResult Result;
                // The runner is looked up again, as it may have been taken away since the request;
                // the callback then gets a failure.
                if (Asked && RunQuerier && Installed())
                {
                    if (const std::optional<FVector> Found = Installed()(*Asked, *RunQuerier, Request.Parameters))
                    {
                        Result.bSuccess = true;
                        Result.Location = *Found;
                    }
                }
                if (Finished)
                {
                    Finished(Result);
                }
            }));
        return true;
    }
    auto Run = std::make_shared<FQueryRun>();
    Run->Id = OutRequestId;
    Run->Query = RunQuery;
    Run->Instance.Owner = Owner;
    Run->Instance.ItemType = UEnvQueryItemType_Point::StaticClass();
    Run->Finished = std::move(OnFinished);
    // The generator runs inside this call, so the points lie round the querier's place at the time
    // of the request, not at the time of the tests.
    RunQuery->Generator->GenerateItems(Run->Instance);
    World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(Owner, [Run] { StepQuery(Run); }));
    return true;
}
