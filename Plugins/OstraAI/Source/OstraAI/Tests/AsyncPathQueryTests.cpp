// The asynchronous path-cost test on a mesh that Recast builds from the wall scene, with a navigation mesh that
// takes the requests over and answers them only when the test tells it to: budgets, the world's request cap,
// partial paths, time-outs, the switch to synchronous searches, orphaned queries and the slots given back.
#include "EQS/OstraAIEnvQueryAsyncPathfindingSubsystem.h"
#include "EQS/OstraAIEnvQueryTest_AsyncPathfinding.h"
#include "OstraPathfindingProvider.h"
#include "PathQueryScene.h"

#include "AI/EnvironmentQuery/EnvQuery.h"
#include "AI/EnvironmentQuery/EnvQueryManager.h"
#include "AI/Tests/AIWallSceneTest.h"
#include "Core/ConsoleManager.h"
#include "Core/PlatformTime.h"
#include "Framework/SceneComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Takes every request over; answers with its own synchronous search, or what the test gives, only when told.
class AAnsweringProviderNavMesh : public ARecastNavMesh, public IOstraPathfindingProvider
{
    QS_CLASS(AAnsweringProviderNavMesh, ARecastNavMesh)
public:
    struct FRequest
    {
        uint32 Id = 0;
        FNavAgentProperties Agent;
        // Held by value, so a request can still be searched frames after the call that made it has
        // returned.
        FPathFindingQuery Query;
        FNavPathQueryDelegate Delegate;
    };
    // Only queues the request: no search runs and no delegate is called before this returns. A
    // return of 0 means refused, and then Pending, MostPending and NextId stay as they were.
    uint32 FindPathAsync(UNavigationSystemV1*, const FNavAgentProperties& Agent, FPathFindingQuery Query, const FNavPathQueryDelegate& Delegate,
                         const FName*, int32) override
    {
        if (bRefuse)
        {
            return 0;
        }
        // NextId is read here and raised only in the return below, so the stored number is the one
        // the caller gets and can later abort by.
        Pending.push_back({NextId, Agent, std::move(Query), Delegate});
        MostPending = std::max(MostPending, Pending.size());
        return NextId++;
    }
    void AbortAsyncFindPathRequest(UNavigationSystemV1*, uint32 Id) override
    {
        // Noted even if the number is no longer pending, so tests can count the cancellations
        // asked for. Erasing the request keeps AnswerAll and AnswerAllWith from calling its
        // delegate later.
        Aborted.push_back(Id);
        std::erase_if(Pending, [Id](const FRequest& Request) { return Request.Id == Id; });
    }
    // Answers every pending request with the mesh's own search.
    void AnswerAll()
    {
        // Pending is emptied before the first delegate runs, so a delegate that submits or aborts
        // requests changes the new list and not the one being walked. New requests wait for the
        // next call.
        for (FRequest& Request : std::exchange(Pending, {}))
        {
            const FPathFindingResult Found = ARecastNavMesh::FindPath(Request.Agent, Request.Query);
            Request.Delegate.ExecuteIfBound(Request.Id, Found.Result, Found.Path);
        }
    }
    void AnswerAllWith(ENavigationQueryResult Result, const std::shared_ptr<FNavigationPath>& Path)
    {
        // All requests receive the same shared path object, which lets a test supply an outcome
        // that the mesh's own search would not give here.
        for (FRequest& Request : std::exchange(Pending, {}))
        {
            Request.Delegate.ExecuteIfBound(Request.Id, Result, Path);
        }
    }

    std::vector<FRequest> Pending;
    std::vector<uint32> Aborted;
    // High-water mark, never lowered by answers or aborts. The slot cap test reads it after
    // everything has been answered.
    size_t MostPending = 0;
    // Starts at 1 because 0 is the refusal value of FindPathAsync.
    uint32 NextId = 1;
    bool bRefuse = false;
};
QS_IMPLEMENT_CLASS(AAnsweringProviderNavMesh, "OstraAITests", [](auto& C) { C.template Interface<IOstraPathfindingProvider>(); })

// Three places beside the querier.
class UEnvQueryContext_OstraThreeSpots : public UEnvQueryContext
{
    QS_CLASS(UEnvQueryContext_OstraThreeSpots, UEnvQueryContext)
public:
    void ProvideContext(FEnvQueryInstance&, FEnvQueryContextData& Data) const override
    {
        // A query using this context tests each item against three places, so 3000 items make 9000
        // pairs.
        Data.Locations = {FVector(-500, -500, 0), FVector(-400, -500, 0), FVector(-500, -400, 0)};
    }
};
QS_IMPLEMENT_CLASS(UEnvQueryContext_OstraThreeSpots, "OstraAITests")

namespace
{
// The name must be that of a registered variable, as the lookup result is used directly. The value
// outlasts the test that sets it, which is why TearDown writes both variables again.
void SetVariable(const char* Name, const char* Value) { FConsoleManager::Get().FindVariable(Name)->Set(Value, EConsoleSetBy::Console); }
} // namespace

// The wall scene on the answering mesh, the querier at (-500, -500), a frozen platform clock (so that a step never
// runs out of time) and one query whose only test is the asynchronous PathCost test, scoring only.
class AsyncPathQueryTest : public FPathQueryScene
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Makes the navigation system create its default data from the answering class. Without
        // this entry the cast in SetUp gives null.
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/OstraAITests.AnsweringProviderNavMesh\n"}};
    }
    void SetUp() override
    {
        FPathQueryScene::SetUp();
        Build();
        // The time-outs tested below advance through the Delta given to Tick, not through this
        // clock.
        FPlatformTime::SetOverride(100.0);
        Mesh = Cast<AAnsweringProviderNavMesh>(System->GetDefaultNavDataInstance());
        // A failure here leaves SetUp before Query and Test are set; the test body is then
        // skipped, but TearDown still runs.
        ASSERT_NE(Mesh, nullptr);
        SpawnQuerier();
        Query = MakeQuery({Behind, Near});
        // This is the test object inside Query, not a copy: changes to its fields must be made
        // before Start, and query states are looked up through it.
        Test = Cast<UOstraAIEnvQueryTest_AsyncPathfinding>(Query->Tests[0]);
    }
    void TearDown() override
    {
        // The clock override and the console variables are shared by the whole process, so they
        // are put back here for the tests that follow.
        FPlatformTime::ClearOverride();
        SetVariable("ov.ai.eqs.AsyncPathfinding.Enabled", "1");
        SetVariable("ov.ai.eqs.AsyncPathfinding.OrphanTimeout", "10");
        FPathQueryScene::TearDown();
    }
    UEnvQuery* MakeQuery(const std::vector<FVector>& Locations) const
    {
        UEnvQuery* Made = MakeFixedQuery(Locations);
        auto* Cost = NewObject<UOstraAIEnvQueryTest_AsyncPathfinding>(Made);
        Cost->TestMode = EEnvTestPathfinding::PathCost;
        Cost->TestPurpose = EEnvTestPurpose::Score;
        Made->Tests.push_back(Cost);
        return Made;
    }
    UOstraAIEnvQueryAsyncPathfindingSubsystem* Subsystem() const { return World()->GetSubsystem<UOstraAIEnvQueryAsyncPathfindingSubsystem>(); }
    void Tick(float Delta = 0.1f) const { World()->Tick(ELevelTick::LEVELTICK_All, Delta); }
    int32 Start(UEnvQuery* Which = nullptr)
    {
        // Null stands for the fixture's own query. AllMatching keeps every passing item in the
        // result, which the item counts below rely on. The returned number identifies the query
        // for AbortQuery and FindQueryState.
        return Manager->RunQuery(FEnvQueryRequest(Which ? Which : Query, Querier), EEnvQueryRunMode::AllMatching,
                                 [this](std::shared_ptr<FEnvQueryResult> Result) { Results.push_back(Result); });
    }
    // Ticks until the query answers (at most the frames given).
    std::shared_ptr<FEnvQueryResult> Finish(int32 Frames = 20, bool bAnswer = true)
    {
        // A result left over from an earlier query ends this loop at once, so a test that runs
        // several queries clears Results first. Null means that the frames ran out.
        for (int32 Frame = 0; Frame < Frames && Results.empty(); ++Frame)
        {
            Tick();
            if (bAnswer)
            {
                // Answers come after the frame's tick, so the query can use them in the next frame
                // at the earliest. With bAnswer false the requests stay open, as the time-out and
                // switch tests need.
                Mesh->AnswerAll();
            }
        }
        return Results.empty() ? nullptr : Results.back();
    }
    // The subsystem counts slots in two ways, as requests in flight and as reservations, and both
    // must be back at zero.
    bool SlotsFree() const { return Subsystem()->GetActiveRequests().empty() && Subsystem()->GetReservedSlots() == 0; }

    AAnsweringProviderNavMesh* Mesh = nullptr;
    UEnvQuery* Query = nullptr;
    UOstraAIEnvQueryTest_AsyncPathfinding* Test = nullptr;
    std::vector<std::shared_ptr<FEnvQueryResult>> Results;
};

TEST_F(AsyncPathQueryTest, AQueryWaitsOverFramesForItsSearchesAndScoresLikeTheSynchronousRun)
{
    ASSERT_NE(Subsystem(), nullptr);
    Start();
    Tick(); // the generator
    Tick(); // the first run: two requests out
    ASSERT_EQ(Mesh->Pending.size(), 2u);
    EXPECT_EQ(Mesh->Pending[0].Query.NavDataFlags, 8) << "the asynchronous searches' flag is passed to the data";
    EXPECT_FALSE(Mesh->Pending[0].Query.bAllowPartialPaths);
    EXPECT_TRUE(Results.empty());
    const std::shared_ptr<FEnvQueryResult> Async = Finish();
    ASSERT_NE(Async, nullptr);
    ASSERT_EQ(Async->Status, EEnvQueryStatus::Success);
    EXPECT_TRUE(SlotsFree());
    EXPECT_EQ(Test->FindQueryState(World(), Async->QueryID), nullptr) << "the finish delegate drops the state";

    // The instant query is always synchronous, whatever the switch says.
    const std::shared_ptr<FEnvQueryResult> Instant = Manager->RunInstantQuery(FEnvQueryRequest(Query, Querier), EEnvQueryRunMode::AllMatching);
    ASSERT_NE(Instant, nullptr);
    // Nothing new was sent to the provider, so the instant run got its scores from synchronous
    // searches.
    EXPECT_TRUE(Mesh->Pending.empty());
    EXPECT_EQ(ScoresByPlace(*Instant), ScoresByPlace(*Async));
    EXPECT_EQ(Async->Items.size(), 2u);
}

TEST_F(AsyncPathQueryTest, TurningTheSwitchOffMidQueryFinishesItSynchronouslyInTheNextRun)
{
    const int32 Id = Start();
    Tick();
    Tick();
    ASSERT_EQ(Mesh->Pending.size(), 2u);
    ASSERT_NE(Test->FindQueryState(World(), Id), nullptr);
    SetVariable("ov.ai.eqs.AsyncPathfinding.Enabled", "0");
    // No answers are given in these frames, so a successful result can only come from synchronous
    // searches.
    const std::shared_ptr<FEnvQueryResult> Result = Finish(3, false);
    ASSERT_NE(Result, nullptr) << "finished in the next run without an answer";
    EXPECT_EQ(Result->Status, EEnvQueryStatus::Success);
    EXPECT_EQ(Result->Items.size(), 2u);
    // AnswerAll has not run in this test, so the list can only have been emptied through
    // AbortAsyncFindPathRequest.
    EXPECT_TRUE(Mesh->Pending.empty()) << "the dropped state cancels what it had in flight";
    EXPECT_TRUE(SlotsFree());
}

TEST_F(AsyncPathQueryTest, TheWorkBudgetFailsEveryItemOfATooLargeQueryWithoutARequest)
{
    struct FCase
    {
        const char* Name;
        int32 Items;
        bool bThreeContexts;
        bool bRequests;
    };
    // The first case makes 3 x 3000 = 9000 pairs and is turned down; the second makes 8192 x 1 =
    // 8192 and is taken. The limit is therefore at least 8192 and below 9000.
    for (const FCase& Case : {FCase{"3 contexts x 3000 items", 3000, true, false}, FCase{"8192 pairs", 8192, false, true}})
    {
        SCOPED_TRACE(Case.Name);
        Results.clear();
        // The counts checked below must cover this case alone.
        Mesh->Pending.clear();
        // All items stand at one place, yet they are not merged: each still counts as a pair of
        // its own.
        UEnvQuery* Large = MakeQuery(std::vector<FVector>(size_t(Case.Items), Near));
        if (Case.bThreeContexts)
        {
            Cast<UEnvQueryTest_Pathfinding>(Large->Tests[0])->Context = UEnvQueryContext_OstraThreeSpots::StaticClass();
        }
        const int32 Id = Start(Large);
        Tick();
        Tick();
        if (!Case.bRequests)
        {
            ASSERT_FALSE(Results.empty());
            EXPECT_EQ(Results.back()->Status, EEnvQueryStatus::Failed) << "no item passes";
            EXPECT_TRUE(Mesh->Pending.empty());
            continue;
        }
        // Fewer than the world's 24 slots, although they are all free: a single run has its own,
        // lower limit.
        EXPECT_EQ(Mesh->Pending.size(), 18u) << "one run's submissions";
        EXPECT_TRUE(Results.empty());
        Manager->AbortQuery(Id);
    }
}

TEST_F(AsyncPathQueryTest, ThirtyQueriesShareTheWorldsTwentyFourSlotsAndNoneFailsForTheCap)
{
    std::vector<FVector> Ten;
    for (int32 Index = 0; Index < 10; ++Index)
    {
        // Ten places 60 units apart, from x = -800 to x = -260.
        Ten.push_back(FVector(-800 + 60.0 * Index, 600, 0));
    }
    std::vector<UEnvQuery*> Queries;
    for (int32 Index = 0; Index < 30; ++Index)
    {
        Queries.push_back(MakeQuery(Ten));
        Start(Queries.back());
    }
    // 30 queries of 10 items need 300 searches. At 24 a frame that takes at least 13 frames, so
    // 200 is only a stop for a run that hangs.
    for (int32 Frame = 0; Frame < 200 && Results.size() < 30; ++Frame)
    {
        Tick();
        // Checked between the tick and the answers, when the frame's requests are all still open.
        EXPECT_LE(Mesh->Pending.size(), 24u);
        EXPECT_LE(int32(Subsystem()->GetActiveRequests().size()) + Subsystem()->GetReservedSlots(), 24);
        Mesh->AnswerAll();
    }
    // The checks in the loop would also pass with few requests. Reaching exactly 24 shows that the
    // cap is used up, which takes at least three of these ten-item queries at once.
    EXPECT_EQ(Mesh->MostPending, 24u);
    ASSERT_EQ(Results.size(), 30u);
    for (const auto& Result : Results)
    {
        EXPECT_EQ(Result->Status, EEnvQueryStatus::Success);
        EXPECT_EQ(Result->Items.size(), 10u) << "every item reached";
    }
    EXPECT_TRUE(SlotsFree());
}

TEST_F(AsyncPathQueryTest, APartialPathScoresTheLargestFloatAndFailsItsItemUnderSkipUnreachable)
{
    auto Partial = MakeNavPath<FNavMeshPath>();
    // The two points lie 400 units apart, which matches the cost set on the next line.
    Partial->PathPoints = {FNavPathPoint(FVector(-500, -500, 0)), FNavPathPoint(FVector(-100, -500, 0))};
    Partial->SetSearchResult(400.0, true, false);
    Partial->MarkReady();
    for (const bool bSkip : {true, false})
    {
        SCOPED_TRACE(bSkip ? "SkipUnreachable" : "kept");
        Results.clear();
        Test->SkipUnreachable.DefaultValue = bSkip;
        // A minimum of 0 lets the largest float through, so only SkipUnreachable can make the
        // items fail. Both passes reuse the same test object and therefore set all fields again
        // before Start.
        Test->TestPurpose = EEnvTestPurpose::Filter;
        Test->FilterType = EEnvTestFilterType::Minimum;
        Test->FloatValueMin.DefaultValue = 0.0f;
        Start();
        Tick();
        Tick();
        // The search result itself says Success; that the path is only partial has to be read from
        // the path.
        Mesh->AnswerAllWith(ENavigationQueryResult::Success, Partial);
        const std::shared_ptr<FEnvQueryResult> Result = Finish(5, false);
        ASSERT_NE(Result, nullptr);
        EXPECT_EQ(Result->Status, bSkip ? EEnvQueryStatus::Failed : EEnvQueryStatus::Success);
        EXPECT_EQ(Result->Items.size(), bSkip ? 0u : 2u) << "a filter on at least 0 passes 3.4e38";
    }
}

TEST_F(AsyncPathQueryTest, ARequestThatNeverAnswersFailsTheQuerysUnfinishedPairsAfterFiveSecondsAndIsCancelled)
{
    Start();
    Tick();
    Tick();
    ASSERT_EQ(Mesh->Pending.size(), 2u);
    const uint32 First = Mesh->Pending[0].Id;
    // One answer arrives; the other never does.
    FPathFindingQuery Answered = Mesh->Pending[0].Query;
    // Query and delegate are copied out first, because the erase below destroys the stored
    // request. Once erased, this request cannot be answered a second time.
    FNavPathQueryDelegate Delegate = Mesh->Pending[0].Delegate;
    Mesh->Pending.erase(Mesh->Pending.begin());
    const FPathFindingResult Found = ARecastNavMesh::FindPath(FNavAgentProperties(), Answered);
    Delegate.ExecuteIfBound(First, Found.Result, Found.Path);
    // 48 frames of 0.1 s make 4.8 s, just under the limit. The next five bring it to 5.3 s.
    EXPECT_FALSE(Finish(48, false)) << "4.8 s: still waiting";
    const std::shared_ptr<FEnvQueryResult> Result = Finish(5, false);
    ASSERT_NE(Result, nullptr);
    EXPECT_EQ(Result->Status, EEnvQueryStatus::Success);
    ASSERT_EQ(Result->Items.size(), 1u) << "the answered item keeps its score";
    // Requests go out in item order, so the one answered first belongs to Behind.
    EXPECT_EQ(Result->GetItemAsLocation(0), Behind);
    EXPECT_THAT(Mesh->Aborted, testing::SizeIs(1)) << "the stale request is cancelled at the provider";
    EXPECT_TRUE(SlotsFree());
}

TEST_F(AsyncPathQueryTest, ARefusedRequestFailsItsItemAndGivesItsSlotBack)
{
    // A refused request never reaches Pending and its delegate never runs, so the slot has to be
    // given back on the returned 0 alone.
    Mesh->bRefuse = true;
    Start();
    const std::shared_ptr<FEnvQueryResult> Done = Finish(5, false);
    ASSERT_NE(Done, nullptr);
    EXPECT_EQ(Done->Status, EEnvQueryStatus::Failed);
    EXPECT_TRUE(SlotsFree());
}

TEST_F(AsyncPathQueryTest, AnAbandonedQueryIsDroppedAfterTheOrphanTimeoutOfAtLeastOneSecondAndThirtyFrames)
{
    // Below the floor of one second, so the test shows that the floor applies and not this value.
    SetVariable("ov.ai.eqs.AsyncPathfinding.OrphanTimeout", "0.2");
    const int32 Id = Start();
    Tick();
    Tick();
    ASSERT_NE(Test->FindQueryState(World(), Id), nullptr);
    EXPECT_TRUE(Subsystem()->IsOrphanTimerSet());
    // Aborting at the manager does not drop the test's own state; that is left to the orphan
    // check.
    Manager->AbortQuery(Id);
    // Long frames: 1 s passes in two, but 30 frames must pass too.
    for (int32 Frame = 0; Frame < 29; ++Frame)
    {
        // 29 x 0.6 s is 17.4 s, far beyond the time limit, so only the frame count still keeps the
        // state.
        Tick(0.6f);
    }
    EXPECT_NE(Test->FindQueryState(World(), Id), nullptr) << "29 frames";
    Tick(0.6f);
    Tick(0.6f);
    EXPECT_EQ(Test->FindQueryState(World(), Id), nullptr);
    EXPECT_TRUE(SlotsFree()) << "its requests are cancelled at once";
    EXPECT_EQ(Mesh->Aborted.size(), 2u);
    // With no query left to watch, the timer is stopped too.
    EXPECT_FALSE(Subsystem()->IsOrphanTimerSet());

    // Short frames: 30 frames pass in 0.3 s, but the timeout is 1 s, not 0.2.
    const int32 Second = Start();
    Tick();
    Tick();
    Manager->AbortQuery(Second);
    for (int32 Frame = 0; Frame < 35; ++Frame)
    {
        // 35 x 0.02 s is 0.7 s: the 30 frames have passed, but not the second.
        Tick(0.02f);
    }
    EXPECT_NE(Test->FindQueryState(World(), Second), nullptr) << "0.7 s";
    // The check runs every 0.5 s: the one after 1 s comes at 1.5 s.
    for (int32 Frame = 0; Frame < 45; ++Frame)
    {
        // 45 more frames add 0.9 s, 1.6 s in all, which is past the check at 1.5 s.
        Tick(0.02f);
    }
    EXPECT_EQ(Test->FindQueryState(World(), Second), nullptr);
}

TEST_F(AsyncPathQueryTest, ALateAnswerOfACancelledRequestIsIgnored)
{
    const int32 Id = Start();
    Tick();
    Tick();
    ASSERT_EQ(Mesh->Pending.size(), 2u);
    // A copy, because dropping the state aborts the request and so erases it from Pending.
    const AAnsweringProviderNavMesh::FRequest Kept = Mesh->Pending[0];
    Test->DropQueryState(World(), Id);
    EXPECT_TRUE(SlotsFree());
    EXPECT_EQ(Mesh->Aborted.size(), 2u);
    // The null path would matter if the answer were still used, and a second release of the slot
    // would upset the count checked next.
    Kept.Delegate.ExecuteIfBound(Kept.Id, ENavigationQueryResult::Success, nullptr);
    EXPECT_TRUE(SlotsFree());
}

TEST_F(AsyncPathQueryTest, ADestroyedWorldLeavesTheNextOneWithoutActiveOrReservedSlots)
{
    Start();
    Tick();
    Tick();
    ASSERT_EQ(Subsystem()->GetActiveRequests().size(), 2u);
    // World() returns the new world after the reload, so the old one is watched through a weak
    // pointer that does not keep it alive.
    const TWeakObjectPtr<UWorld> Old = World();
    // Mesh belongs to the old world and must not be used from here on; the subsystem is looked up
    // anew on each call.
    ReloadMap();
    EXPECT_FALSE(Old.IsValid());
    ASSERT_NE(Subsystem(), nullptr);
    EXPECT_TRUE(SlotsFree());
    EXPECT_TRUE(Subsystem()->GetTrackedQueries().empty());
}

TEST_F(AsyncPathQueryTest, TheTitleMarksTheAsynchronousModes)
{
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "PathCost: from Querier [async]");
    Test->TestMode = EEnvTestPathfinding::PathLength;
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "PathLength: from Querier [async]");
    Test->TestMode = EEnvTestPathfinding::PathExist;
    EXPECT_EQ(Test->GetDescriptionTitle().ToString(), "PathExist: from Querier");
    Start();
    Tick();
    Tick();
    // After the same two ticks the other modes have requests out, so an empty list shows that this
    // one sent none.
    EXPECT_TRUE(Mesh->Pending.empty()) << "PathExist always searches synchronously";
    EXPECT_TRUE(Subsystem()->GetTrackedQueries().empty());
}
