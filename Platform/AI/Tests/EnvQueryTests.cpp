/*
 * Sends environment queries from request to callback under a clock that the tests move themselves,
 * so the slicing of work over frames comes out the same on every run. The fixture builds one
 * query, four points around an actor and a single test that scores them by X, and the cases change
 * that test's fields before they send a request. The call itself only hands out an id; ticking the
 * world does the scoring and delivers the answer. Clock override, step limit and runner are static
 * settings, so they have to be put back after use.
 */
#include "AI/EnvQuery.h"
#include "Core/PlatformTime.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Scores an item by its X coordinate, optionally spending platform time on each, and counts its visits.
class UEnvQueryTest_AlongX : public UEnvQueryTest
{
    QS_CLASS(UEnvQueryTest_AlongX, UEnvQueryTest)
public:
    // Accepts item types derived from the vector base, so points are supported and the plain item
    // base is not.
    UEnvQueryTest_AlongX() { ValidItemType = UEnvQueryItemType_VectorBase::StaticClass(); }
    void RunTest(FEnvQueryInstance& QueryInstance) const override
    {
        ++Steps;
        // The iterator ends the loop when the items run out or the step's time is spent. A later
        // call goes on with the next item, so one query may take several calls of RunTest.
        for (FEnvQueryItemIterator It(this, QueryInstance); It; ++It)
        {
            Visits.push_back(It.GetIndex());
            // Makes the item cost time on the overridden clock. With the default of 0.0 the clock
            // stands still and one step handles every item.
            FPlatformTime::AdvanceOverride(SecondsPerItem);
            It.SetScore(TestPurpose, FilterType, float(QueryInstance.GetItemAsLocation(It.GetIndex()).X), Min, Max);
        }
    }
    double SecondsPerItem = 0.0;
    float Min = -1000.0f;
    float Max = 1000.0f;
    // Mutable because RunTest is const; both records grow over the whole life of the test object.
    mutable int32 Steps = 0;
    mutable std::vector<int32> Visits;
};
QS_IMPLEMENT_CLASS(UEnvQueryTest_AlongX, "PlatformAITests")

class EnvQueryRuns : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        FPlatformTime::SetOverride(100.0);
        Querier = World()->SpawnActor<AActor>();
        // A bare actor has no root component, and without one it has no location to set.
        Querier->SetRootComponent(Cast<USceneComponent>(Querier->AddComponentByClass(USceneComponent::StaticClass())));
        Querier->SetActorLocation(FVector(10, 20, 30));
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
        // Some cases raise the limit to 1.5 seconds, which would otherwise carry over into later
        // tests.
        FEnvQueryRequest::SetStepTimeLimit(0.01);
        FPlatformTime::ClearOverride();
        FEngineTest::TearDown();
    }
    void Tick() { World()->Tick(ELevelTick::LEVELTICK_All, 0.1f); }
    // Sends one request, checks that it did not answer within the call, then ticks the given
    // number of frames and returns the answers so far.
    std::vector<FEnvQueryResult> Run(int32 Frames)
    {
        std::vector<FEnvQueryResult> Results;
        EXPECT_TRUE(FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [&Results](const FEnvQueryResult& R) { Results.push_back(R); }, RequestId));
        EXPECT_TRUE(Results.empty()) << "never inside the call";
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Tick();
        }
        return Results;
    }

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
    // The first case only scores, so its Max of -1000 drops nothing and X 110 wins. A maximum of
    // 50 drops that point and leaves two tied at X 10, of which the earlier one is expected. A
    // maximum of -50 leaves only X -90.
    for (const FCase& Case : Cases)
    {
        Test->TestPurpose = Case.Purpose;
        Test->FilterType = Case.Filter;
        Test->Max = Case.Max;
        const std::vector<FEnvQueryResult> Results = Run(2);
        ASSERT_EQ(Results.size(), 1u);
        EXPECT_TRUE(Results[0].IsSuccessful());
        EXPECT_NEAR(Results[0].Location.X, Case.Expected.X, 1e-3);
        EXPECT_NEAR(Results[0].Location.Y, Case.Expected.Y, 1e-3);
        EXPECT_NEAR(Results[0].Location.Z, Case.Expected.Z, 1e-3);
    }
}

TEST_F(EnvQueryRuns, AFilterThatDropsEveryItemFails)
{
    Test->FilterType = EEnvTestFilterType::Minimum;
    // Above the highest X of 110, so no item remains; the callback still comes once, with a failed
    // result.
    Test->Min = 500.0f;
    const std::vector<FEnvQueryResult> Results = Run(3);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_FALSE(Results[0].IsSuccessful());
}

TEST_F(EnvQueryRuns, ASpentStepResumesAtTheNextItemOnTheNextFrame)
{
    // Item 0 brings the step to 1.0 second, below the limit, and item 1 to 2.0, which ends it. The
    // next step takes items 2 and 3.
    FEnvQueryRequest::SetStepTimeLimit(1.5);
    Test->SecondsPerItem = 1.0;
    Test->TestPurpose = EEnvTestPurpose::Score;
    std::vector<FEnvQueryResult> Results = Run(1);
    EXPECT_THAT(Test->Visits, testing::ElementsAre(0, 1));
    EXPECT_TRUE(Results.empty());
    Tick();
    Tick();
    EXPECT_THAT(Test->Visits, testing::ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(Test->Steps, 2);
}

TEST_F(EnvQueryRuns, AnAbortedRequestCallsNothing)
{
    FEnvQueryRequest::SetStepTimeLimit(1.5);
    Test->SecondsPerItem = 1.0;
    int32 Calls = 0;
    int32 Id = INDEX_NONE;
    ASSERT_TRUE(FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [&Calls](const FEnvQueryResult&) { ++Calls; }, Id));
    EXPECT_GT(Id, 0);
    // One step handles two of the four items, so the abort meets a query that is half done; Steps
    // must then stay at 1.
    Tick();
    FEnvQueryRequest::Abort(Id);
    for (int32 Frame = 0; Frame < 4; ++Frame)
    {
        Tick();
    }
    EXPECT_EQ(Calls, 0);
    EXPECT_EQ(Test->Steps, 1);

    // The same for a request answered by a runner.
    FEnvQueryRequest::SetRunner([](const UEnvQuery&, const UObject&, const std::map<FName, float>&) { return std::optional<FVector>(FVector(1, 2, 3)); });
    ASSERT_TRUE(FEnvQueryRequest(Query, Querier).Execute(EEnvQueryRunMode::SingleResult, [&Calls](const FEnvQueryResult&) { ++Calls; }, Id));
    FEnvQueryRequest::Abort(Id);
    Tick();
    // Removes the static runner, so later requests are worked out by the query again.
    FEnvQueryRequest::SetRunner({});
    EXPECT_EQ(Calls, 0);
}

TEST(EnvQueryTestBase, DefaultsAndTitle)
{
    const UEnvQueryTest_AlongX* Test = GetDefault<UEnvQueryTest_AlongX>();
    EXPECT_EQ(Test->TestPurpose, EEnvTestPurpose::FilterAndScore);
    EXPECT_EQ(Test->FilterType, EEnvTestFilterType::Range);
    EXPECT_EQ(Test->Cost, EEnvTestCost::Low);
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "AlongX");
    EXPECT_TRUE(Test->IsSupportedItem(UEnvQueryItemType_Point::StaticClass()));
    EXPECT_FALSE(Test->IsSupportedItem(UEnvQueryItemType::StaticClass()));
}
