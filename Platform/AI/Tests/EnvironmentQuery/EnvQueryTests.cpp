// Environment queries run by the world's query manager: steps within the frame's budget, the same answer sliced or
// at once, run modes, scoring, bound values, contexts, and what a test can do to the running instance.
#include "AI/BlackboardComponent.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_ActorsOfClass.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_OnCircle.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_PointsAroundQuerier.h"
#include "AI/EnvironmentQuery/EnvQueryGenerator_SimpleGrid.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/EnvironmentQuery/EnvQueryTest_Pathfinding.h"
#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Paths.h"
#include "Core/PlatformTime.h"
#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "Object/Property.h"

#include <gmock/gmock.h>

#include <cmath>

// Scores an item by its X coordinate, optionally spending platform time on each, and counts its visits.
class UEnvQueryTest_AlongX : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_AlongX, UEnvQueryTest)
public:
    // Accepts items of any vector-based type. DefaultsAndTitle relies on this: points and actors
    // are supported, while the plain base item type is not.
    UEnvQueryTest_AlongX() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        // One count for each call, so Steps is the number of slices the test was given and not the
        // number of items it saw.
        ++Steps;
        QueryIds.push_back(QueryInstance.QueryID);
        // The iterator decides where the walk starts and when it stops. It picks up at the item
        // after the last one handled and ends early once the budget is spent, so the loop body
        // must not assume it sees the whole list in one call.
        for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
        {
            Visits.push_back(It.GetIndex());
            // The clock moves inside the loop, before the iterator advances. An item's cost
            // therefore counts when the iterator decides whether there is time for another one.
            FPlatformTime::AdvanceOverride(SecondsPerItem);
            It.SetScore(TestPurpose, FilterType, float(QueryInstance.GetItemAsLocation(It.GetIndex()).X), Min, Max);
        }
    }
    double SecondsPerItem = 0.0;
    // The defaults of -1000 and 1000 let all four points of the fixture through the range filter,
    // so a test that needs items dropped has to narrow them.
    float Min = -1000.0f;
    float Max = 1000.0f;
    // The counters are mutable because RunTest is const. One test object serves several queries at
    // a time, so the counts add up over all queries that use it.
    mutable int32 Steps = 0;
    mutable std::vector<int32> Visits;
    mutable std::vector<int32> QueryIds;
};
QS_IMPLEMENT_CLASS(UEnvQueryTest_AlongX, "PlatformAITests")

// A game context: two fixed locations.
class UEnvQueryContext_TwoPoints : public UEnvQueryContext
{
    QS_CLASS(UEnvQueryContext_TwoPoints, UEnvQueryContext)
public:
    void ProvideContext(FEnvQueryInstance&, FEnvQueryContextData& ContextData) const override
    {
        ++Asked;
        ContextData.Locations = {FVector(0, 0, 0), FVector(1000, 0, 0)};
    }
    // Static because tests name a context by its class and hold no instance to read from. The
    // count carries over from test to test, so a reader must set it to zero first.
    static inline int32 Asked = 0;
};
QS_IMPLEMENT_CLASS(UEnvQueryContext_TwoPoints, "PlatformAITests")

// Distance from each location of a context to the item, or the dot of the querier's facing with the direction to
// the item; spends SecondsPerItem of platform time on each item, so a tiny budget slices a step after one item.
class UEnvQueryTest_Measure : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_Measure, UEnvQueryTest)
public:
    UEnvQueryTest_Measure()
    {
        ValidItemType = UEnvQueryItemType_VectorBase::StaticClass();
        Context = UEnvQueryContext_Querier::StaticClass();
        // The bounds are wide enough that the default range filter drops nothing. A test that
        // wants filtering sets a bound or binds it to a parameter.
        FloatValueMin.DefaultValue = -1e9f;
        FloatValueMax.DefaultValue = 1e9f;
    }
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        ++Runs;
        std::vector<FVector> From;
        // Without locations to measure from, the step ends before an iterator is made, so no item
        // is walked or given a score.
        if (!QueryInstance.PrepareContext(Context, From))
        {
            return;
        }
        const auto* Querier = Cast<AActor>(QueryInstance.GetOwner());
        // When the owner is not an actor there is no facing to read, and the dot is taken against
        // the X axis instead.
        const FVector Facing = Querier ? Querier->GetActorForwardVector() : FVector(1, 0, 0);
        for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
        {
            FPlatformTime::AdvanceOverride(SecondsPerItem);
            const FVector Item = QueryInstance.GetItemAsLocation(It.GetIndex());
            // An item gets one SetScore call per origin. With two context points it reports two
            // values, and the test's MultipleContextFilterOp and MultipleContextScoreOp settle how
            // they combine.
            for (const FVector& Origin : From)
            {
                // Both vectors of the dot have unit length, so its value lies between -1 and 1,
                // with 0 for an item straight to the side. An item on top of the origin has a zero
                // direction and also gives 0.
                const float Value = bDot ? float(Facing.Dot((Item - Origin).GetSafeNormal())) : float(FVector::Dist(Origin, Item));
                // The bounds are read through GetValue, so a bound one must have been given its
                // request value before the step starts. DefaultValue would ignore the parameter.
                It.SetScore(TestPurpose, FilterType, Value, FloatValueMin.GetValue(), FloatValueMax.GetValue());
            }
        }
    }
    bool bDot = false;
    TSubclassOf<UEnvQueryContext> Context;
    double SecondsPerItem = 0.0;
    mutable int32 Runs = 0;
};
QS_IMPLEMENT_CLASS(UEnvQueryTest_Measure, "PlatformAITests")

// Plays a test that waits for work of its own: it says it still runs for a number of steps, starting the items
// over each time; or it fails the query; or it wraps the finish delegate.
class UEnvQueryTest_Waiting : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_Waiting, UEnvQueryTest)
public:
    UEnvQueryTest_Waiting() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        // Cleared at the start of each step, so a step that fails or finishes the items does not
        // report the wait of an earlier one.
        bPending = false;
        ++Runs;
        if (bFail)
        {
            QueryInstance.MarkAsFailed();
            return;
        }
        // RunTest is called again on each waiting step. The flag keeps the delegate from being
        // wrapped twice, which would log "wrapper" more than once.
        if (bWrap && !bWrapped)
        {
            bWrapped = true;
            // The old delegate is copied into the capture before the new one is assigned over it,
            // so the wrapper can still pass the result on. The lambda also holds this, so the test
            // object has to live until the query finishes.
            QueryInstance.FinishDelegate = [this, Old = QueryInstance.FinishDelegate](std::shared_ptr<FEnvQueryResult> Result) {
                Log.push_back("wrapper");
                if (Old)
                {
                    Old(Result);
                }
            };
        }
        if (Runs <= WaitSteps)
        {
            // Read before an iterator exists, so it shows the start the manager handed to this
            // step: 0 on the first one, then the -1 that the step before left behind.
            FirstVisited.push_back(QueryInstance.CurrentTestStartingItem);
            // Looks at the items, then waits and asks to start again from the first.
            {
                // The inner scope ends the iterator before the line below sets the start item, so
                // nothing it does on its way out can overwrite the -1.
                FEnvQueryItemIterator It(this, QueryInstance);
            }
            // With -1 the next step begins again at the first item. The last step can thus score
            // all items, although earlier steps had already opened an iterator on them.
            QueryInstance.CurrentTestStartingItem = -1;
            bPending = true;
            return;
        }
        for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
        {
            // The score is the item's index, so the last item made by the generator is the winner:
            // index 3 of the four points.
            It.SetScore(TestPurpose, FilterType, float(It.GetIndex()), -1e9f, 1e9f);
        }
    }
    bool IsStillRunningAsync() const override
    {
        // Reading the flag also clears it, so one waiting step gives one answer of true. The next
        // RunTest has to raise it again if it still waits.
        const bool bWas = bPending;
        bPending = false;
        return bWas;
    }
    // The number of first steps that wait. With 2, runs 1 and 2 wait and run 3 scores the items.
    int32 WaitSteps = 0;
    bool bFail = false;
    bool bWrap = false;
    mutable bool bWrapped = false;
    mutable bool bPending = false;
    mutable int32 Runs = 0;
    mutable std::vector<int32> FirstVisited;
    mutable std::vector<FString> Log;
};
QS_IMPLEMENT_CLASS(UEnvQueryTest_Waiting, "PlatformAITests")

// Records the order in which tests run.
class UEnvQueryTest_Order : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_Order, UEnvQueryTest)
public:
    UEnvQueryTest_Order() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        // Written before the base class does its work, so the list shows the order in which tests
        // start. Order must point to a live list before the query runs, as it is not checked here.
        Order->push_back(Label);
        UEnvQueryTest::RunTest(QueryInstance);
    }
    FString Label;
    std::vector<FString>* Order = nullptr;
};
QS_IMPLEMENT_CLASS(UEnvQueryTest_Order, "PlatformAITests")

// What the actor generator looks for.
class AEnvQueryTarget : public AActor
{
    // Adds nothing to a plain actor. Its own class is what lets a search tell these actors from
    // the others in the world.
    QS_CLASS(AEnvQueryTarget, AActor)
};
QS_IMPLEMENT_CLASS(AEnvQueryTarget, "PlatformAITests")

class EnvQueryRuns : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The clock starts from a fixed value and the tests move it by hand through
        // AdvanceOverride. The budget checks then depend on the numbers set here and not on the
        // speed of the machine.
        FPlatformTime::SetOverride(100.0);
        Manager = UEnvQueryManager::GetCurrent(World());
        ASSERT_NE(Manager, nullptr);
        // This location is the base of the coordinates expected below. With radius 100 and four
        // points, the items lie at X 110, 10, -90 and 10.
        Querier = SpawnAt(FVector(10, 20, 30));
        Query = NewObject<UEnvQuery>(World());
        auto* Points = NewObject<UEnvQueryGenerator_PointsAroundQuerier>(Query);
        Points->Radius = 100.0f;
        Points->NumberOfPoints = 4;
        Query->Generator = Points;
        Test = NewObject<UEnvQueryTest_AlongX>(Query);
        Query->Tests.push_back(Test);
    }
    void TearDown() override
    {
        // The clock override and the runner belong to no object of this fixture. They are reset
        // here so that a later test starts with real time and with queries that are really run.
        FPlatformTime::ClearOverride();
        FEnvQueryRequest::SetRunner({});
        FEngineTest::TearDown();
    }
    AActor* SpawnAt(const FVector& Location, UClass* Class = AActor::StaticClass())
    {
        AActor* Actor = World()->SpawnActor(Class, FTransform());
        // The location of an actor is held by its root component, so the root is set before the
        // location. A freshly spawned plain actor is given one here.
        Actor->SetRootComponent(Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass())));
        Actor->SetActorLocation(Location);
        return Actor;
    }
    // One call is one frame for the query manager, so a count of ticks is a count of budgets
    // handed out.
    void Tick() { World()->Tick(ELevelTick::LEVELTICK_All, 0.1f); }
    std::vector<std::shared_ptr<FEnvQueryResult>> Run(int32 Frames, EEnvQueryRunMode Mode = EEnvQueryRunMode::SingleResult)
    {
        std::vector<std::shared_ptr<FEnvQueryResult>> Results;
        // The id is kept in the fixture so that a test can compare it with the QueryID in the
        // result.
        RequestId = FEnvQueryRequest(Query, Querier).Execute(Mode, [&Results](std::shared_ptr<FEnvQueryResult> R) { Results.push_back(R); });
        EXPECT_GT(RequestId, 0);
        EXPECT_TRUE(Results.empty()) << "never inside the call";
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Tick();
        }
        return Results;
    }
    // A 10 x 10 grid, 100 apart, around the querier.
    void UseGrid(UEnvQuery* On)
    {
        auto* Grid = NewObject<UEnvQueryGenerator_SimpleGrid>(On);
        // GridSize is half the side: points from -450 to 450 in steps of 100 make 10 per axis and
        // 100 in all.
        Grid->GridSize.DefaultValue = 450.0f;
        Grid->SpaceBetween.DefaultValue = 100.0f;
        On->Generator = Grid;
    }
    UEnvQueryTest_Measure* AddMeasure(UEnvQuery* On, bool bDot)
    {
        auto* Measure = NewObject<UEnvQueryTest_Measure>(On);
        Measure->bDot = bDot;
        // Appended at the end, and the authored order decides between tests of equal cost, so the
        // order of the calls to AddMeasure matters.
        On->Tests.push_back(Measure);
        return Measure;
    }
    // Pairs each location with its score in result order. Comparing two of these lists checks
    // items, scores and order at once, and exactly, with no tolerance.
    static std::vector<std::pair<FVector, float>> Items(const FEnvQueryResult& Result)
    {
        std::vector<std::pair<FVector, float>> Out;
        for (int32 Index = 0; Index < int32(Result.Items.size()); ++Index)
        {
            Out.emplace_back(Result.GetItemAsLocation(Index), Result.GetItemScore(Index));
        }
        return Out;
    }

    UEnvQueryManager* Manager = nullptr;
    AActor* Querier = nullptr;
    UEnvQuery* Query = nullptr;
    UEnvQueryTest_AlongX* Test = nullptr;
    int32 RequestId = INDEX_NONE;
};

TEST_F(EnvQueryRuns, TheBestKeptPointAroundTheQuerierAnswersOnALaterFrame)
{
    struct FCase
    {
        EEnvTestPurpose Purpose;
        EEnvTestFilterType Filter;
        float Max;
        FVector Expected;
    };
    // Points: (110, 20), (10, 120), (-90, 20), (10, -80) at height 30.
    const FCase Cases[] = {
        {EEnvTestPurpose::Score, EEnvTestFilterType::Range, -1000.0f, FVector(110, 20, 30)},
        {EEnvTestPurpose::FilterAndScore, EEnvTestFilterType::Maximum, 50.0f, FVector(10, 120, 30)},
        {EEnvTestPurpose::Filter, EEnvTestFilterType::Maximum, -50.0f, FVector(-90, 20, 30)},
    };
    for (const FCase& Case : Cases)
    {
        // The first case only scores, so a Max of -1000 drops nothing and X 110 wins. The second
        // drops 110 and leaves a tie at X 10, which goes to the point made first, at Y 120. The
        // third leaves just the point at X -90.
        Test->TestPurpose = Case.Purpose;
        Test->FilterType = Case.Filter;
        Test->Max = Case.Max;
        const auto Results = Run(2);
        ASSERT_EQ(Results.size(), 1u);
        EXPECT_TRUE(Results[0]->IsSuccessful());
        EXPECT_EQ(Results[0]->QueryID, RequestId);
        EXPECT_TRUE(Results[0]->GetItemAsLocation(0).Equals(Case.Expected, 1e-3)) << Results[0]->GetItemAsLocation(0);
    }
}

TEST_F(EnvQueryRuns, AFilterThatDropsEveryItemFails)
{
    Test->FilterType = EEnvTestFilterType::Minimum;
    // The largest X is 110, so a minimum of 500 leaves no valid item.
    Test->Min = 500.0f;
    const auto Results = Run(3);
    // A failed query still answers, and does so once. The caller learns of the failure from the
    // status and not from silence.
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_FALSE(Results[0]->IsSuccessful());
    EXPECT_EQ(Results[0]->Status, EEnvQueryStatus::Failed);
}

TEST_F(EnvQueryRuns, ATestWithNothingToScoreWithLetsTheQueryGoOnSlicedOrAtOnce)
{
    // A path test without a context to measure from walks no item.
    auto* Paths = NewObject<UEnvQueryTest_Pathfinding>(Query);
    Paths->Context = nullptr;
    Query->Tests.insert(Query->Tests.begin(), Paths);
    // Scoring without filtering means that this test drops nothing either, so a count below four
    // could only come from the path test.
    Test->TestPurpose = EEnvTestPurpose::Score;
    const auto Results = Run(3, EEnvQueryRunMode::AllMatching);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_TRUE(Results[0]->IsSuccessful());
    EXPECT_EQ(Results[0]->Items.size(), 4u);
    // The instant run takes no slices, so it checks separately that a test which walked no item
    // does not hold up or fail the query.
    const auto Instant = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    ASSERT_TRUE(Instant && Instant->IsSuccessful());
    EXPECT_EQ(Instant->Items.size(), 4u);
}

TEST_F(EnvQueryRuns, ASpentBudgetResumesAtTheNextItemOnTheNextFrame)
{
    // After item 0 the frame has spent 1.0 of 1.5, so item 1 is still started. After it 2.0 is
    // spent and the step ends, which gives two items a frame.
    Manager->MaxAllowedTestingTime = 1.5f;
    Test->SecondsPerItem = 1.0;
    Test->TestPurpose = EEnvTestPurpose::Score;
    auto Results = Run(1);
    EXPECT_THAT(Test->Visits, testing::ElementsAre(0, 1));
    EXPECT_TRUE(Results.empty());
    Tick();
    Tick();
    // Items 2 and 3 follow without a repeat of 0 or 1. The last tick adds no step, as the query
    // had finished by then.
    EXPECT_THAT(Test->Visits, testing::ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(Test->Steps, 2);
}

TEST_F(EnvQueryRuns, AnAbortedQueryOrOneWhoseQuerierIsGoneCallsNothing)
{
    Manager->MaxAllowedTestingTime = 1.5f;
    Test->SecondsPerItem = 1.0;
    int32 Calls = 0;
    const auto Count = [&Calls](std::shared_ptr<FEnvQueryResult>) { ++Calls; };
    int32 Id = FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, Count);
    // One frame handles two of the four items, so the abort hits a query in the middle of a test.
    Tick();
    EXPECT_TRUE(Manager->AbortQuery(Id));
    EXPECT_FALSE(Manager->AbortQuery(Id)) << "no longer running";
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Tick();
    }
    EXPECT_EQ(Calls, 0);
    // The four frames after the abort made no further step: the query was dropped, not just
    // silenced.
    EXPECT_EQ(Test->Steps, 1);

    FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, Count);
    Tick();
    // Again in the middle of a test. The query ends without calling back and must also leave the
    // list of running queries.
    Querier->Destroy();
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Tick();
    }
    EXPECT_EQ(Calls, 0);
    EXPECT_TRUE(Manager->GetRunningQueries().empty());

    // The same for a request answered by a runner.
    Querier = SpawnAt(FVector(0, 0, 0));
    FEnvQueryRequest::SetRunner([](const UEnvQuery&, const UObject&, const std::map<FName, float>&) { return std::optional<FVector>(FVector(1, 2, 3)); });
    Id = FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, Count);
    // A runner's answer is also held back until a later tick, so there is time between Execute and
    // that tick to abort it by id.
    Manager->AbortQuery(Id);
    Tick();
    EXPECT_EQ(Calls, 0);
}

TEST_F(EnvQueryRuns, IdsRiseFromOneAndARequestWithoutTemplateGetsNone)
{
    const auto Ignore = [](std::shared_ptr<FEnvQueryResult>) {};
    // The exact ids hold because the fixture's manager has taken no request before these.
    EXPECT_EQ(FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, Ignore), 1);
    EXPECT_EQ(FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::AllMatching, Ignore), 2);
    EXPECT_EQ(FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::RandomBest25Pct, Ignore), 3);
    // A missing template or a missing querier is refused at once. Neither uses up a place among
    // the running queries, which stay at three because no tick has run yet.
    EXPECT_EQ(FEnvQueryRequest(nullptr, Querier).Execute(EEnvQueryRunMode::SingleResult, Ignore), INDEX_NONE);
    EXPECT_EQ(FEnvQueryRequest(Query, nullptr).Execute(EEnvQueryRunMode::SingleResult, Ignore), INDEX_NONE);
    EXPECT_EQ(Manager->GetRunningQueries().size(), 3u);
}

TEST_F(EnvQueryRuns, SlicedAndInstantRunsGiveTheSameItemsScoresAndOrder)
{
    UseGrid(Query);
    Query->Tests.clear();
    // Scoring alone keeps all 100 items valid, so the dot test after it has the full grid to walk
    // too.
    AddMeasure(Query, false)->TestPurpose = EEnvTestPurpose::Score;
    UEnvQueryTest_Measure* Dot = AddMeasure(Query, true);
    Dot->FloatValueMin.DefaultValue = 0.0f;
    Dot->FilterType = EEnvTestFilterType::Minimum;
    // The items lie at odd multiples of 50 from the querier on each axis. With the facing turned
    // by 30 degrees none of them is exactly to the side, so rounding cannot move an item across
    // the filter's edge at 0.
    Querier->SetActorRotation(FRotator(0, 30, 0));
    for (const EEnvQueryRunMode Mode : {EEnvQueryRunMode::AllMatching, EEnvQueryRunMode::SingleResult})
    {
        // Taken first, while items cost no time, as the reference for the sliced run.
        const std::shared_ptr<FEnvQueryResult> Instant = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), Mode);
        ASSERT_TRUE(Instant && Instant->IsSuccessful());
        if (Mode == EEnvQueryRunMode::AllMatching)
        {
            EXPECT_GT(Instant->Items.size(), 30u) << "about the half in front";
            EXPECT_LT(Instant->Items.size(), 70u);
        }

        for (UEnvQueryTest* Each : Query->Tests)
        {
            Cast<UEnvQueryTest_Measure>(Each)->SecondsPerItem = 1e-3;
        }
        // An item costs 1 ms against a budget of 0.1 ms, so a step ends after one item. Two tests
        // over 100 items need about 200 frames, well above the 150 asked for below.
        Manager->MaxAllowedTestingTime = 1e-4f;
        std::vector<std::shared_ptr<FEnvQueryResult>> Sliced;
        FEnvQueryRequest(Query, Querier).Execute(Mode, [&Sliced](std::shared_ptr<FEnvQueryResult> R) { Sliced.push_back(R); });
        int32 Frames = 0;
        // The limit of 1000 frames turns a query that never finishes into a failed check instead
        // of an endless loop.
        for (; Sliced.empty() && Frames < 1000; ++Frames)
        {
            Tick();
        }
        EXPECT_GT(Frames, 150) << "one item per step";
        ASSERT_EQ(Sliced.size(), 1u);
        EXPECT_EQ(Items(*Sliced[0]), Items(*Instant));
        // Items cost nothing again, so the instant run of the next mode starts under the same
        // terms as the first.
        for (UEnvQueryTest* Each : Query->Tests)
        {
            Cast<UEnvQueryTest_Measure>(Each)->SecondsPerItem = 0.0;
        }
        Manager->MaxAllowedTestingTime = 0.01f;
    }
}

TEST_F(EnvQueryRuns, AllMatchingAnswersEveryValidItemBestFirst)
{
    Test->FilterType = EEnvTestFilterType::Minimum;
    Test->Min = 0.0f;
    const auto Results = Run(2, EEnvQueryRunMode::AllMatching);
    ASSERT_EQ(Results.size(), 1u);
    ASSERT_EQ(Results[0]->Items.size(), 3u) << "the point at X -90 is dropped";
    EXPECT_TRUE(Results[0]->GetItemAsLocation(0).Equals(FVector(110, 20, 30), 1e-3));
    EXPECT_GE(Results[0]->GetItemScore(0), Results[0]->GetItemScore(1));
    EXPECT_GE(Results[0]->GetItemScore(1), Results[0]->GetItemScore(2));
    EXPECT_FLOAT_EQ(Results[0]->GetItemScore(0), 1.0f);
    // The range is taken from the items that were kept, 10 to 110, so X 10 scores 0. If the
    // dropped -90 still counted, it would score 0.5.
    EXPECT_FLOAT_EQ(Results[0]->GetItemScore(2), 0.0f);
}

TEST_F(EnvQueryRuns, RandomBestFivePercentDrawsAmongTheBestTwoOfFortyAndRepeatsWithTheSeed)
{
    auto* Points = Cast<UEnvQueryGenerator_PointsAroundQuerier>(Query->Generator);
    // Five percent of 40 items is 2, the smallest pool in which a random draw can be told from
    // taking the best.
    Points->NumberOfPoints = 40;
    Points->Radius = 1000.0f;
    // The first point lies at X 10 + 1000 = 1010. The default maximum of 1000 would filter it out
    // and leave 39 items.
    Test->Max = 2000.0f;
    const auto Draws = [&] {
        // Seeding inside the lambda makes each series of draws start from the same state, whatever
        // random numbers were used in between.
        FMath::SRand(7);
        std::vector<FVector> Picked;
        for (int32 Draw = 0; Draw < 20; ++Draw)
        {
            Picked.push_back(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::RandomBest5Pct)->GetItemAsLocation(0));
        }
        return Picked;
    };
    const std::vector<FVector> First = Draws();
    const auto Best = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    ASSERT_EQ(Best->Items.size(), 40u);
    bool bSawSecond = false;
    for (const FVector& Picked : First)
    {
        EXPECT_TRUE(Picked == Best->GetItemAsLocation(0) || Picked == Best->GetItemAsLocation(1)) << Picked;
        // Without this, a run mode that just returned the best item each time would pass the check
        // above.
        bSawSecond = bSawSecond || Picked == Best->GetItemAsLocation(1);
    }
    EXPECT_TRUE(bSawSecond);
    EXPECT_EQ(Draws(), First);
}

TEST_F(EnvQueryRuns, TestsRunCheapestFirstInAuthoredOrderWithinACost)
{
    std::vector<FString> Order;
    Query->Tests.clear();
    // Authored neither by cost nor by name: "low2" comes last here but must run second, right
    // behind the other cheap test.
    for (const auto& [Label, Cost] : {std::pair{"high", EEnvTestCost::High}, {"low", EEnvTestCost::Low}, {"medium", EEnvTestCost::Medium}, {"low2", EEnvTestCost::Low}})
    {
        auto* Each = NewObject<UEnvQueryTest_Order>(Query);
        Each->Label = Label;
        Each->Cost = Cost;
        Each->Order = &Order;
        Query->Tests.push_back(Each);
    }
    // An instant run is over when the call returns, so the tests may hold a pointer to the local
    // list.
    Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::SingleResult);
    EXPECT_THAT(Order, testing::ElementsAre("low", "low2", "medium", "high"));
}

TEST_F(EnvQueryRuns, ABoundValueTakesTheRequestsParameterAndAMissingOneFinishesMissingParam)
{
    Query->Tests.clear();
    UEnvQueryTest_Measure* Distance = AddMeasure(Query, false);
    Distance->Context = UEnvQueryContext_TwoPoints::StaticClass();
    Distance->FilterType = EEnvTestFilterType::Minimum;
    // Naming a parameter binds the bound: its value now has to come from the request, and the
    // default of -1e9 does not step in for it.
    Distance->FloatValueMin.ParamName = "MinDistance";
    Distance->MultipleContextScoreOp = EEnvTestScoreOperator::MinScore;
    auto* Points = Cast<UEnvQueryGenerator_PointsAroundQuerier>(Query->Generator);
    // With radius 0 the single point falls on the querier, so moving the querier sets the
    // distances exactly.
    Points->Radius = 0.0f;
    Points->NumberOfPoints = 1;
    Querier->SetActorLocation(FVector(300, 0, 0));
    // The one item at (300, 0, 0) lies 300 and 700 from the two context points.
    EXPECT_TRUE(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier).SetFloatParam("MinDistance", 250.0f), EEnvQueryRunMode::SingleResult)->IsSuccessful());
    // 300 falls short of 350. By default an item has to pass for each context location, so the 700
    // does not save it.
    EXPECT_FALSE(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier).SetFloatParam("MinDistance", 350.0f), EEnvQueryRunMode::SingleResult)->IsSuccessful());
    Distance->MultipleContextFilterOp = EEnvTestFilterOperator::AnyPass;
    EXPECT_TRUE(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier).SetFloatParam("MinDistance", 350.0f), EEnvQueryRunMode::SingleResult)->IsSuccessful())
        << "passes for the far context point";

    // A missing parameter has a status of its own, so a caller can tell a badly filled request
    // from a query that found nothing.
    EXPECT_EQ(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::SingleResult)->Status, EEnvQueryStatus::MissingParam);
    std::vector<std::shared_ptr<FEnvQueryResult>> Results;
    FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [&Results](std::shared_ptr<FEnvQueryResult> R) { Results.push_back(R); });
    // One frame is enough: the sliced run reports the missing parameter as soon as it is first
    // advanced.
    Tick();
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0]->Status, EEnvQueryStatus::MissingParam);
}

TEST_F(EnvQueryRuns, ContextsAreAskedOncePerQuery)
{
    Query->Tests.clear();
    for (int32 Index = 0; Index < 2; ++Index)
    {
        AddMeasure(Query, false)->Context = UEnvQueryContext_TwoPoints::StaticClass();
    }
    // The count is shared by the whole process and other tests add to it, so it is reset right
    // before the run.
    UEnvQueryContext_TwoPoints::Asked = 0;
    Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::SingleResult);
    // Two tests use the context, yet it is asked once: the second is served with the locations
    // fetched for the first.
    EXPECT_EQ(UEnvQueryContext_TwoPoints::Asked, 1);
}

TEST_F(EnvQueryRuns, TheScoringEquationsOrderTheItemsAsTheySay)
{
    // Points along X at -90, 10, 10 and 110: normalised 0, 0.5, 0.5 and 1.
    struct FCase
    {
        EEnvTestScoreEquation Equation;
        float Factor;
        std::vector<float> Scores; // of the items at X 110, 10, -90
    };
    // For the item at X 10, normalised to 0.5, Square with factor -1 gives 0.25 * -1 = -0.25, and
    // InverseLinear gives (1 - 0.5) * -1 = -0.5. Constant gives the factor to each item, whatever
    // its value.
    const FCase Cases[] = {
        {EEnvTestScoreEquation::Linear, 1.0f, {1.0f, 0.5f, 0.0f}},
        {EEnvTestScoreEquation::Linear, -1.0f, {-1.0f, -0.5f, 0.0f}},
        {EEnvTestScoreEquation::InverseLinear, -1.0f, {0.0f, -0.5f, -1.0f}},
        {EEnvTestScoreEquation::Square, -1.0f, {-1.0f, -0.25f, 0.0f}},
        {EEnvTestScoreEquation::SquareRoot, 1.0f, {1.0f, std::sqrt(0.5f), 0.0f}},
        {EEnvTestScoreEquation::Constant, 2.0f, {2.0f, 2.0f, 2.0f}},
    };
    Test->TestPurpose = EEnvTestPurpose::Score;
    for (const FCase& Case : Cases)
    {
        Test->ScoringEquation = Case.Equation;
        Test->ScoringFactor.DefaultValue = Case.Factor;
        const auto Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
        std::map<long, float> ByX;
        for (int32 Index = 0; Index < int32(Result->Items.size()); ++Index)
        {
            // Rounding gives a whole number as key, since the points are computed and may be off
            // by a fraction. The two items at X 10 share a key, which loses nothing because their
            // scores are equal.
            ByX[std::lround(Result->GetItemAsLocation(Index).X)] = Result->GetItemScore(Index);
        }
        EXPECT_NEAR(ByX[110], Case.Scores[0], 1e-5) << int(Case.Equation) << " " << Case.Factor;
        EXPECT_NEAR(ByX[10], Case.Scores[1], 1e-5) << int(Case.Equation) << " " << Case.Factor;
        EXPECT_NEAR(ByX[-90], Case.Scores[2], 1e-5) << int(Case.Equation) << " " << Case.Factor;
        for (int32 Index = 1; Index < int32(Result->Items.size()); ++Index)
        {
            // With a negative factor the order turns round: the item at X -90 scores 0 and comes
            // before the one at X 110 with -1.
            EXPECT_GE(Result->GetItemScore(Index - 1), Result->GetItemScore(Index)) << "best first";
        }
    }
}

TEST_F(EnvQueryRuns, ClampsBoundTheNormalisation)
{
    Test->TestPurpose = EEnvTestPurpose::Score;
    Test->ClampMinType = EEnvQueryTestClamping::SpecifiedValue;
    // Values are cut to 10..60 before they are normalised: 110 becomes 60 and scores 1, while 10
    // and -90 both end at 10 and score 0. Without clamps X 10 would score 0.5.
    Test->ScoreClampMin.DefaultValue = 10.0f;
    Test->ClampMaxType = EEnvQueryTestClamping::SpecifiedValue;
    Test->ScoreClampMax.DefaultValue = 60.0f;
    const auto Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    std::map<long, float> ByX;
    for (int32 Index = 0; Index < int32(Result->Items.size()); ++Index)
    {
        ByX[std::lround(Result->GetItemAsLocation(Index).X)] = Result->GetItemScore(Index);
    }
    EXPECT_FLOAT_EQ(ByX[110], 1.0f);
    EXPECT_FLOAT_EQ(ByX[10], 0.0f);
    EXPECT_FLOAT_EQ(ByX[-90], 0.0f);
}

TEST_F(EnvQueryRuns, ThreeQueriesShareTheFramesBudgetInTurn)
{
    // Every item spends the whole budget: after the generators, each frame makes one test step, and the queries take
    // their turns, each advancing every third frame.
    Manager->MaxAllowedTestingTime = 0.5f;
    Test->SecondsPerItem = 1.0;
    std::vector<int32> Finished;
    for (int32 Index = 1; Index <= 3; ++Index)
    {
        FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [&Finished, Index](std::shared_ptr<FEnvQueryResult>) { Finished.push_back(Index); });
    }
    for (int32 Frame = 1; Frame <= 12; ++Frame)
    {
        Tick();
        // Three queries of four items need 12 steps, and a frame may make one. A manager that gave
        // each query a budget of its own would make three.
        EXPECT_EQ(Test->Steps, Frame);
    }
    EXPECT_THAT(Test->QueryIds, testing::ElementsAre(1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3));
    // The first query takes its fourth and last step in frame 10, the second in frame 11 and the
    // third in frame 12.
    EXPECT_THAT(Finished, testing::ElementsAre(1, 2, 3));
}

TEST_F(EnvQueryRuns, ATestThatStillRunsAsyncKeepsTheQueryOnItAndMinusOneStartsAgainAtTheFirstItem)
{
    Query->Tests.clear();
    auto* Waiting = NewObject<UEnvQueryTest_Waiting>(Query);
    // Two waiting steps are needed to see the -1 arrive: the first step sets it and the second
    // finds it as its starting item.
    Waiting->WaitSteps = 2;
    Waiting->bWrap = true;
    Query->Tests.push_back(Waiting);
    std::vector<std::shared_ptr<FEnvQueryResult>> Results;
    FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [&](std::shared_ptr<FEnvQueryResult> R) {
        Waiting->Log.push_back("caller");
        Results.push_back(R);
    });
    Tick();
    // A test that still waits is run once per frame, although the budget is far from spent.
    // Running it again within the frame would only spin.
    EXPECT_EQ(Waiting->Runs, 1) << "asked again next frame";
    Tick();
    EXPECT_EQ(Waiting->Runs, 2);
    EXPECT_THAT(Waiting->FirstVisited, testing::ElementsAre(0, -1));
    EXPECT_TRUE(Results.empty());
    Tick();
    EXPECT_EQ(Waiting->Runs, 3);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_TRUE(Results[0]->IsSuccessful());
    EXPECT_TRUE(Results[0]->GetItemAsLocation(0).Equals(FVector(10, -80, 30), 1e-3)) << "the last item scored highest";
    // The delegate set by the test replaces the caller's for this query and passes the result on,
    // so the wrapper logs first.
    EXPECT_THAT(Waiting->Log, testing::ElementsAre("wrapper", "caller"));
}

TEST_F(EnvQueryRuns, MarkAsFailedFinishesTheQueryFailed)
{
    Query->Tests.clear();
    auto* Waiting = NewObject<UEnvQueryTest_Waiting>(Query);
    Waiting->bFail = true;
    Query->Tests.push_back(Waiting);
    EXPECT_EQ(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::SingleResult)->Status, EEnvQueryStatus::Failed);
    std::vector<std::shared_ptr<FEnvQueryResult>> Results;
    FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::AllMatching, [&](std::shared_ptr<FEnvQueryResult> R) { Results.push_back(R); });
    // A failure set inside a test ends the query in that same frame, and the caller's delegate
    // still gets the result with its status.
    Tick();
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0]->Status, EEnvQueryStatus::Failed);
}

TEST_F(EnvQueryRuns, GeneratorsMakeTheirItems)
{
    Query->Tests.clear();
    auto* Circle = NewObject<UEnvQueryGenerator_OnCircle>(Query);
    Circle->CircleRadius.DefaultValue = 100.0f;
    Circle->SpaceBetween.DefaultValue = 100.0f;
    Query->Generator = Circle;
    auto Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    EXPECT_EQ(Result->Items.size(), 7u) << "ceil(2 pi 100 / 100)";
    Circle->PointOnCircleSpacingMethod = EPointOnCircleSpacingMethod::ByNumberOfPoints;
    // The number of points is bound as well, so it comes from the request's integer parameter and
    // not from the default.
    Circle->NumberOfPoints.ParamName = "Count";
    Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier).SetIntParam("Count", 3), EEnvQueryRunMode::AllMatching);
    ASSERT_EQ(Result->Items.size(), 3u);
    // The first point of the circle lies along X from the querier, 10 + 100 = 110, at the
    // querier's own height.
    EXPECT_TRUE(Result->GetItemAsLocation(0).Equals(FVector(110, 20, 30), 1e-3));

    UseGrid(Query);
    EXPECT_EQ(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching)->Items.size(), 100u);

    // About 97 from the querier, so inside the search radius of 500. The second target is too far
    // away, and the plain actor after it is near enough but of the wrong class.
    AActor* Near = SpawnAt(FVector(100, 0, 0), AEnvQueryTarget::StaticClass());
    SpawnAt(FVector(5000, 0, 0), AEnvQueryTarget::StaticClass());
    SpawnAt(FVector(0, 0, 0));
    auto* Actors = NewObject<UEnvQueryGenerator_ActorsOfClass>(Query);
    Actors->SearchedActorClass = AEnvQueryTarget::StaticClass();
    Actors->SearchRadius.DefaultValue = 500.0f;
    Query->Generator = Actors;
    Result = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    std::vector<AActor*> Found;
    for (int32 Index = 0; Index < int32(Result->Items.size()); ++Index)
    {
        Found.push_back(Result->GetItemAsActor(Index));
    }
    EXPECT_THAT(Found, testing::ElementsAre(Near));
    EXPECT_EQ(Result->ItemType, UEnvQueryItemType_Actor::StaticClass());
    // The items are actors here, so a location is read from the actor an item refers to.
    EXPECT_EQ(Result->GetItemAsLocation(0), Found[0]->GetActorLocation());
}

TEST_F(EnvQueryRuns, ARunnerAnswersInPlaceOfTheQuery)
{
    FEnvQueryRequest::SetRunner([](const UEnvQuery&, const UObject&, const std::map<FName, float>& Params) {
        // An empty optional means that the runner has no answer, which makes the query fail. The
        // check looks at whether "Go" was set at all and not at its value.
        return Params.count("Go") ? std::optional<FVector>(FVector(1, 2, 3)) : std::nullopt;
    });
    EXPECT_EQ(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier).SetBoolParam("Go", true), EEnvQueryRunMode::SingleResult)->GetItemAsLocation(0), FVector(1, 2, 3));
    EXPECT_FALSE(Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::SingleResult)->IsSuccessful());
}

TEST(EnvQueryTestBase, DefaultsAndTitle)
{
    // The class default object is enough here. No world or query is needed to read defaults and
    // the title.
    const UEnvQueryTest_AlongX* Test = GetDefault<UEnvQueryTest_AlongX>();
    EXPECT_EQ(Test->TestPurpose, EEnvTestPurpose::FilterAndScore);
    EXPECT_EQ(Test->FilterType, EEnvTestFilterType::Range);
    EXPECT_EQ(Test->Cost, EEnvTestCost::Low);
    EXPECT_EQ(Test->ScoringEquation, EEnvTestScoreEquation::Linear);
    EXPECT_EQ(Test->ScoringFactor.GetValue(), 1.0f);
    // The title is the class name without the prefix that all test classes share.
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "AlongX");
    EXPECT_TRUE(Test->IsSupportedItem(UEnvQueryItemType_Point::StaticClass()));
    EXPECT_TRUE(Test->IsSupportedItem(UEnvQueryItemType_Actor::StaticClass()));
    EXPECT_FALSE(Test->IsSupportedItem(UEnvQueryItemType::StaticClass()));
}

TEST(EnvQueryContent, BoundValuesLoadFromContent)
{
    // Points the registry at the content kept beside these tests, so it has to come before the
    // load below.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Platform/AI/Tests/Content");
    const UEnvQuery* Query = FContentLoader::LoadObject<UEnvQuery>(FSoftObjectPath(FString("/Game/EnvQuery/EQ_Bound")));
    ASSERT_NE(Query, nullptr);
    const auto* Grid = Cast<UEnvQueryGenerator_SimpleGrid>(Query->Generator);
    ASSERT_NE(Grid, nullptr);
    EXPECT_EQ(Grid->GridSize.ParamName, FName("Size"));
    // The size is bound to a parameter and no request has supplied one, so the test reads the
    // stored default directly. The unbound values further down go through GetValue.
    EXPECT_EQ(Grid->GridSize.DefaultValue, 150.0f);
    EXPECT_EQ(Grid->SpaceBetween.GetValue(), 100.0f);
    ASSERT_EQ(Query->Tests.size(), 1u);
    const auto* Path = Cast<UEnvQueryTest_Pathfinding>(Query->Tests[0]);
    ASSERT_NE(Path, nullptr);
    EXPECT_EQ(Path->TestMode, EEnvTestPathfinding::PathLength);
    EXPECT_EQ(Path->FloatValueMin.GetValue(), 10.0f);
    EXPECT_EQ(Path->FloatValueMax.GetValue(), 1000.0f) << "the test's own default stays";
    EXPECT_FALSE(Path->SkipUnreachable.GetValue());
    EXPECT_TRUE(Path->PathFromContext.GetValue());
    // The registry is shared by the whole process, so its root is cleared once the checks are
    // through.
    FAssetRegistry::Get().ClearContentRoot();
}

TEST(EnvQueryContent, ADynamicParamFromContentTakesTheValueOfTheBlackboardKeyItNamesWhenTheRequestIsMade)
{
    auto* Board = NewObject<UBlackboardComponent>();
    Board->SetValueAsFloat("Range", 640.0f);
    Board->SetValueAsBool("Loud", true);
    struct FCase
    {
        const char* Json;
        bool bWithBoard;
        const char* Param;
        // Parameters of all types end up as floats in the request: a bool of true is 1, and the
        // int given as 3.4 is 3.
        float Expected;
    };
    const FCase Cases[] = {
        {R"({"ParamName": "MinDistance", "Value": 5, "BBKey": {"SelectedKeyName": "Range"}})", true, "MinDistance", 640.0f},
        {R"({"ParamName": "MinDistance", "Value": 5, "BBKey": {"SelectedKeyName": "Range"}})", false, "MinDistance", 5.0f},
        {R"({"ParamName": "Shout", "ParamType": "Bool", "BBKey": {"SelectedKeyName": "Loud"}})", true, "Shout", 1.0f},
        {R"({"ParamName": "Count", "ParamType": "Int", "Value": 3.4})", true, "Count", 3.0f},
    };
    for (const FCase& Case : Cases)
    {
        FAIDynamicParam Param;
        FPropertyImportContext Context;
        ASSERT_TRUE(ImportPropertiesFromJsonText(FAIDynamicParam::StaticStruct(), &Param, Case.Json, Context)) << Case.Json << ": " << Context.Error;
        FEnvQueryRequest Request;
        // The blackboard is read during this call. With a board the key's 640 replaces the
        // authored 5. Without one the 5 is used, and a parameter that names no key keeps its own
        // value even when a board is given.
        Request.SetDynamicParam(Param, Case.bWithBoard ? Board : nullptr);
        const auto Found = Request.GetParameters().find(FName(Case.Param));
        ASSERT_NE(Found, Request.GetParameters().end()) << Case.Json;
        EXPECT_EQ(Found->second, Case.Expected) << Case.Json;
    }
}
