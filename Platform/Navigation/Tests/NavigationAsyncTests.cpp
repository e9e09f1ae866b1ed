// The asynchronous search: its ids, its start at the frame's end (or begin play's) and its delivery on a later frame
// through the game thread, one batch per frame, the same answers as the synchronous entry, cancellation before and
// after the worker ran, filters of their own, the caller's context object, a replaced search on a worker, the requests
// of a world that tears down or of navigation data destroyed mid-search, and searches while tiles are rebuilt.
#include "Core/Tasks.h"
#include "Navigation/NavModifierComponent.h"
#include "Navigation/NavigationPath.h"
#include "NavigationTestScene.h"
#include "NavigationTestTypes.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <thread>

// Asks for one search as its world begins play, while enabled.
class UNavBeginPlayRequester : public UWorldSubsystem
{
    QS_CLASS(UNavBeginPlayRequester, UWorldSubsystem)
public:
    // ShouldCreateSubsystem reads this, so worlds loaded while it is off get no requester and
    // their request ids stay untouched. It is static because it has to be set before the world,
    // and with it the subsystem, exists.
    static inline bool bEnabled = false;
    static inline uint32 AskedId = 0;
    // Static, so the delivery lambda captures nothing and does not depend on the subsystem still
    // being there when it runs.
    static inline std::vector<uint32> DeliveredIds;
    bool ShouldCreateSubsystem(UObject* Outer) const override { return bEnabled && UWorldSubsystem::ShouldCreateSubsystem(Outer); }
    void OnWorldBeginPlay(UWorld& InWorld) override
    {
        // Neither result nor path is looked at: the lambda records only the id, so the query needs
        // no ground under its ends.
        FPathFindingQuery Query;
        Query.EndLocation = FVector(100, 0, 0);
        AskedId = UNavigationSystemV1::GetCurrent(&InWorld)->FindPathAsync(
            FNavAgentProperties(), Query,
            FNavPathQueryDelegate::CreateLambda([](uint32 Id, ENavigationQueryResult, std::shared_ptr<FNavigationPath>) { DeliveredIds.push_back(Id); }));
    }
};
QS_IMPLEMENT_CLASS(UNavBeginPlayRequester, "NavigationTests")

namespace
{
// Two rooms joined by a door, as the search tests have them (a wall along X = 0 with a door across Y -100..100),
// with an area of its own in the door.
class NavAsyncTest : public FNavigationTest
{
protected:
    void SetUp() override
    {
        FNavigationTest::SetUp();
        // The rooms come before Build, so the first mesh already has the door's area. The
        // component is kept for the test that switches the door while searches run.
        Door = AddRoomsWithDoor();
        ASSERT_NE(Build(), nullptr);
    }
    FPathFindingQuery Query(const FVector& Start, const FVector& End) const
    {
        FPathFindingQuery Made;
        Made.StartLocation = Start;
        Made.EndLocation = End;
        return Made;
    }
    struct FDelivery
    {
        uint32 Id = 0;
        ENavigationQueryResult Result = ENavigationQueryResult::Invalid;
        std::shared_ptr<FNavigationPath> Path;
    };
    // Starts the query; its delivery lands in Delivered.
    uint32 Start(const FPathFindingQuery& Made, EPathFindingMode Mode = EPathFindingMode::Regular)
    {
        // The lambda holds the fixture's address, so a request must be delivered or dropped before
        // the test ends. Delivered has no lock: the lambda runs on the game thread, when a frame
        // drains the queue.
        return System->FindPathAsync(FNavAgentProperties(), Made, FNavPathQueryDelegate::CreateLambda([this](uint32 Id, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path) {
            Delivered.push_back({Id, Result, std::move(Path)});
        }), Mode);
    }
    // The frame whose end starts the searches asked for, the workers' searches done, and the frame that delivers them.
    void Settle()
    {
        // All three steps are needed. Without the wait between the frames, the second one could
        // drain the queue before a worker has posted its result, and the delivery would slip to a
        // later frame.
        Frame();
        FTasks::WaitUntilIdle();
        Frame();
    }
    static void ExpectSamePath(const FPathFindingResult& Expected, const FDelivery& Got, const char* Name)
    {
        EXPECT_EQ(Got.Result, Expected.Result) << Name;
        // Ends the helper before the dereferences below when only one side has a path. It returns
        // from this helper alone; the calling test goes on.
        ASSERT_EQ(Got.Path != nullptr, Expected.Path != nullptr) << Name;
        if (!Got.Path)
        {
            return;
        }
        EXPECT_EQ(Got.Path->IsPartial(), Expected.Path->IsPartial()) << Name;
        ASSERT_EQ(Got.Path->PathPoints.size(), Expected.Path->PathPoints.size()) << Name;
        for (size_t Index = 0; Index < Got.Path->PathPoints.size(); ++Index)
        {
            // Compared without a tolerance: the same search over the same mesh has to give the
            // same numbers on a worker as on the game thread.
            EXPECT_EQ(Got.Path->PathPoints[Index].Location, Expected.Path->PathPoints[Index].Location) << Name << " " << Index;
            EXPECT_EQ(Got.Path->PathPoints[Index].Flags, Expected.Path->PathPoints[Index].Flags) << Name << " " << Index;
        }
    }

    UNavModifierComponent* Door = nullptr;
    std::vector<FDelivery> Delivered;
};

TEST_F(NavAsyncTest, TheAsynchronousEntryAnswersWhatTheSynchronousOneDoesOnALaterFrame)
{
    // The wall is 500 away from the start and the door lies at Y -100..100, so a full route is
    // longer than 1000. A cost limit of 300 on plain ground of cost 1 runs out before the wall,
    // which makes the answer partial.
    FPathFindingQuery Limited = Query(FVector(-500, 300, 0), FVector(500, 300, 0));
    Limited.CostLimit = 300.0;
    struct FCase
    {
        const char* Name;
        FPathFindingQuery Made;
        EPathFindingMode Mode;
    };
    const FCase Cases[] = {
        {"through the door", Query(FVector(-500, 300, 0), FVector(500, -300, 0)), EPathFindingMode::Regular},
        {"hierarchical, served by the regular search", Query(FVector(-500, 300, 0), FVector(500, -300, 0)), EPathFindingMode::Hierarchical},
        {"partial at its cost limit", Limited, EPathFindingMode::Regular},
        {"an end off the mesh", Query(FVector(-500, 300, 0), FVector(3000, 0, 0)), EPathFindingMode::Regular},
    };
    // Ids start above 0, since 0 is the answer of a request that could not start.
    uint32 LastId = 0;
    for (const FCase& Case : Cases)
    {
        // Searched first, with no change to the mesh before the asynchronous search, so both run
        // over the same tiles.
        const FPathFindingResult Expected = System->FindPathSync(FNavAgentProperties(), Case.Made, Case.Mode);
        Delivered.clear();
        const uint32 Id = Start(Case.Made, Case.Mode);
        EXPECT_GT(Id, LastId) << Case.Name;
        LastId = Id;
        Frame();
        FTasks::WaitUntilIdle();
        EXPECT_TRUE(Delivered.empty()) << Case.Name << ": never inside the call, nor before the game thread's queue is drained";
        // The worker is done by now, yet the request still counts as pending: it leaves the list
        // with its delivery, not with the end of its search.
        std::vector<FAsyncPathFindingQuery> Pending;
        System->GetPendingAsyncQueries(Pending);
        ASSERT_EQ(Pending.size(), 1u) << Case.Name;
        EXPECT_EQ(Pending[0].QueryID, Id) << Case.Name;
        EXPECT_EQ(Pending[0].Query.AsyncQueryId, Id) << Case.Name;
        Frame();
        ASSERT_EQ(Delivered.size(), 1u) << Case.Name;
        EXPECT_EQ(Delivered[0].Id, Id) << Case.Name;
        ExpectSamePath(Expected, Delivered[0], Case.Name);
        Pending.clear();
        System->GetPendingAsyncQueries(Pending);
        EXPECT_TRUE(Pending.empty()) << Case.Name;
    }
    // Four cases took the ids 1 to 4, so the synchronous searches in between used none.
    EXPECT_EQ(LastId, 4u) << "ids rise from 1";
}

TEST_F(NavAsyncTest, AnAbortedRequestDeliversNothingWhetherItsWorkerRanOrNot)
{
    // Aborted before a frame has ended, so no worker has been given this search.
    const uint32 Early = Start(Query(FVector(-500, 300, 0), FVector(500, -300, 0)));
    System->AbortAsyncFindPathRequest(Early);
    const uint32 Late = Start(Query(FVector(-500, 300, 0), FVector(500, -300, 0)));
    // Late gets its frame and its worker, so at the abort its answer is already waiting in the
    // game thread's queue and has to be held back there.
    Frame();
    FTasks::WaitUntilIdle();
    System->AbortAsyncFindPathRequest(Late);
    // Asked after Late's batch came back. The first frame of Settle drains that batch and starts
    // this search; the second delivers it. One delivery in all therefore shows that Late's was
    // dropped.
    const uint32 Kept = Start(Query(FVector(-500, 300, 0), FVector(500, 300, 0)));
    Settle();
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Id, Kept);
    // Unknown, already delivered or aborted ids change nothing.
    System->AbortAsyncFindPathRequest(12345);
    System->AbortAsyncFindPathRequest(Kept);
    System->AbortAsyncFindPathRequest(Early);
    Settle();
    EXPECT_EQ(Delivered.size(), 1u);
    // Requests that cannot start answer 0.
    EXPECT_EQ(System->FindPathAsync(FNavAgentProperties(), Query(FVector(), FVector(100, 0, 0)), FNavPathQueryDelegate()), 0u);
    // A querier that was set but is already destroyed refuses the request, unlike the other
    // queries here, which never had one.
    FPathFindingQuery Gone = Query(FVector(-500, 300, 0), FVector(500, 300, 0));
    auto* Querier = World()->SpawnActor<AActor>();
    Gone.Querier = Querier;
    Querier->Destroy();
    EXPECT_EQ(Start(Gone), 0u);
}

TEST_F(NavAsyncTest, ManyRequestsInFlightWithTheirFiltersChangedAfterTheCallGiveTheSamePathsAsOneByOneInTheOrderAsked)
{
    // The default filter is shared and read-only, so the test changes a copy. With the obstacle
    // area at cost 1 instead of 1000000 the door is as cheap to cross as plain ground.
    const auto Filter = NavMesh()->GetDefaultQueryFilter()->GetCopy();
    Filter->SetAreaCost(uint8(AreaID<UNavArea_Obstacle>()), 1.0f);
    std::vector<FPathFindingQuery> Queries;
    std::vector<FPathFindingResult> Expected;
    for (int32 Index = 0; Index < 24; ++Index)
    {
        // Starts stay left of the wall and ends right of it, so each query has to use the door:
        // index 0 goes from (-800, -700) to (700, 600), index 23 from (-225, 680) to (10, -550).
        FPathFindingQuery Made = Query(FVector(-800 + 25 * Index, -700 + 60 * Index, 0), FVector(700 - 30 * Index, 600 - 50 * Index, 0));
        Made.QueryFilter = Filter;
        Queries.push_back(Made);
        // Answered before the filter changes below, so these are the paths the earlier requests
        // must still give.
        Expected.push_back(System->FindPathSync(FNavAgentProperties(), Made));
    }
    std::vector<uint32> Ids;
    for (const FPathFindingQuery& Made : Queries)
    {
        Ids.push_back(Start(Made));
    }
    // The caller's filter changes under the requests: theirs are their own, and a request asked with it now
    // searches with the change.
    Filter->SetExcludedArea(uint8(AreaID<UNavArea_Obstacle>()));
    // The copied query points to the same filter object, which now excludes the door's area.
    Queries.push_back(Queries[0]);
    Expected.push_back(System->FindPathSync(FNavAgentProperties(), Queries.back()));
    // Makes sure the change matters: if both filters gave the same path, a request that read the
    // caller's filter too late would go unnoticed.
    ASSERT_TRUE(Expected[0].IsSuccessful() && !Expected[0].IsPartial());
    ASSERT_TRUE(!Expected.back().IsSuccessful() || Expected.back().IsPartial()) << "the door is closed to it";
    Ids.push_back(Start(Queries.back()));
    Frame();
    FTasks::WaitUntilIdle();
    // 25 searches, the 24 and the one asked after the change, make a single entry in the queue.
    EXPECT_EQ(FGameThreadQueue::NumPending(), 1) << "the frame's searches come back in one delivery";
    Frame();
    ASSERT_EQ(Delivered.size(), Queries.size());
    // Several workers finish them in any order; the deliveries keep the order of the requests.
    for (size_t Index = 0; Index < Delivered.size(); ++Index)
    {
        ASSERT_EQ(Delivered[Index].Id, Ids[Index]) << Index;
        ExpectSamePath(Expected[Index], Delivered[Index], Index + 1 < Delivered.size() ? "one of many" : "asked after the change");
    }
}

TEST_F(NavAsyncTest, RequestsPendingWhileTensOfThousandsOfLaterOnesComeAndGoAreStillFoundAbortedOrDeliveredById)
{
    const FPathFindingQuery Made = Query(FVector(-500, 300, 0), FVector(500, -300, 0));
    // Few pending at once but ids far apart: later ids meet earlier ones' places in the id table again and again,
    // the last few past the table's largest size.
    constexpr int32 Count = 65536 + 300;
    // The first request of all stays pending through the whole loop, with the widest distance to
    // the ids that come later.
    std::vector<uint32> Kept = {Start(Made)};
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const uint32 Id = Start(Made);
        // Keeps 60 requests from the first 300 rounds and 60 from the last 300, so with the first
        // one 121 stay pending. No frame runs in the loop, so none of them has started yet.
        if ((Index < 300 && Index % 5 == 0) || (Index >= Count - 300 && Index % 5 == 1))
        {
            Kept.push_back(Id);
            continue;
        }
        EXPECT_TRUE(System->RemovePendingAsyncQuery(Id)) << Id;
        EXPECT_FALSE(System->RemovePendingAsyncQuery(Id)) << Id << ": not pending any more";
    }
    // Aborted in an order unlike the one they came in, the first among them.
    for (size_t Index = Kept.size(); Index-- > 0;)
    {
        if (Index % 3 == 0)
        {
            EXPECT_TRUE(System->RemovePendingAsyncQuery(Kept[Index])) << Kept[Index];
        }
    }
    std::vector<uint32> Expected;
    for (size_t Index = 0; Index < Kept.size(); ++Index)
    {
        if (Index % 3 != 0)
        {
            Expected.push_back(Kept[Index]);
        }
    }
    EXPECT_FALSE(System->RemovePendingAsyncQuery(0));
    // The id after the last kept one went to the loop's next round and was removed there.
    EXPECT_FALSE(System->RemovePendingAsyncQuery(Kept.back() + 1));
    std::vector<FAsyncPathFindingQuery> Pending;
    System->GetPendingAsyncQueries(Pending);
    std::vector<uint32> PendingIds;
    for (const FAsyncPathFindingQuery& Each : Pending)
    {
        PendingIds.push_back(Each.QueryID);
    }
    // Compares the order too: removals from the back and from the middle must leave the rest in
    // the order they were asked.
    EXPECT_EQ(PendingIds, Expected);
    Settle();
    std::vector<uint32> DeliveredIds;
    for (const FDelivery& Got : Delivered)
    {
        DeliveredIds.push_back(Got.Id);
        EXPECT_EQ(Got.Result, ENavigationQueryResult::Success) << Got.Id;
    }
    EXPECT_EQ(DeliveredIds, Expected);
    Pending.clear();
    System->GetPendingAsyncQueries(Pending);
    EXPECT_TRUE(Pending.empty());
}

TEST_F(NavAsyncTest, RequestsOfAWorldThatTearsDownAreDroppedWithTheirContexts)
{
    auto Context = std::make_shared<int>(7);
    const std::weak_ptr<int> Watch = Context;
    FPathFindingQuery Made = Query(FVector(-500, 300, 0), FVector(500, -300, 0));
    // Moved rather than copied. Once the query's own reference is reset below, the request holds
    // the only one, so Watch expires exactly when the request lets go.
    Made.AsyncContext = std::move(Context);
    EXPECT_NE(Start(Made), 0u);
    Made.AsyncContext.reset();
    // Reloaded before a frame could start the search; the frame after it shows that the new world
    // does not deliver the old one's request.
    ReloadMap();
    Frame();
    EXPECT_TRUE(Delivered.empty());
    EXPECT_TRUE(Watch.expired());
}

TEST_F(NavAsyncTest, SearchesOnWorkersWhileTilesAreRebuiltAnswerOnTheMeshBeforeOrAfter)
{
    std::vector<uint32> Ids;
    for (int32 Round = 0; Round < 8; ++Round)
    {
        for (int32 Index = 0; Index < 6; ++Index)
        {
            // Six lines that cross at the door, starts at Y -600 to 400 and ends at 600 to -400;
            // with eight rounds that makes 48 requests.
            Ids.push_back(Start(Query(FVector(-700, -600 + 200 * Index, 0), FVector(700, 600 - 200 * Index, 0))));
        }
        Door->SetNavigationRelevancy(Round % 2 == 0);
        // No wait for the workers here: the searches started at this frame's end are meant to
        // overlap the rebuild that the next round's switch causes.
        Frame();
    }
    Settle();
    ASSERT_EQ(Delivered.size(), Ids.size());
    EXPECT_TRUE(std::is_sorted(Delivered.begin(), Delivered.end(), [](const FDelivery& A, const FDelivery& B) { return A.Id < B.Id; }))
        << "the frames' batches are delivered in the order asked";
    for (const FDelivery& Got : Delivered)
    {
        // A full path is right whichever mesh a search met: with its area the door is dear to
        // cross but not closed.
        EXPECT_EQ(Got.Result, ENavigationQueryResult::Success) << Got.Id;
        ASSERT_NE(Got.Path, nullptr) << Got.Id;
        EXPECT_FALSE(Got.Path->IsPartial()) << Got.Id;
        EXPECT_GE(Got.Path->PathPoints.size(), 2u) << Got.Id;
    }
}

TEST_F(NavAsyncTest, ASearchAskedForWhileTheWorldBeginsPlayStartsWhenBeginPlayEndsAndIsDeliveredByTheFirstFrame)
{
    // Switched on only around the reload, since the requester is created and asks while the map's
    // world is set up.
    UNavBeginPlayRequester::bEnabled = true;
    UNavBeginPlayRequester::DeliveredIds.clear();
    ReloadMap();
    UNavBeginPlayRequester::bEnabled = false;
    ASSERT_NE(UNavBeginPlayRequester::AskedId, 0u);
    // No frame has run since the reload, so an answer already in the queue means the search was
    // started by the end of begin play.
    FTasks::WaitUntilIdle();
    EXPECT_EQ(FGameThreadQueue::NumPending(), 1) << "searched before the first frame, not at its end";
    EXPECT_TRUE(UNavBeginPlayRequester::DeliveredIds.empty());
    Frame();
    EXPECT_EQ(UNavBeginPlayRequester::DeliveredIds, std::vector<uint32>{UNavBeginPlayRequester::AskedId});
}

class NavAsyncSearchReplacedTest : public NavAsyncTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The configured class takes the place of the standard navigation data, so requests on
        // this fixture are answered by the test mesh's own search, which records its calls.
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/NavigationTests.TestSearchNavMesh\n"}};
    }
};
TEST_F(NavAsyncSearchReplacedTest, AnInstalledSearchServesAsynchronousQueriesOnAWorkerThatKnowsTheQuerysIdAndContext)
{
    auto Context = std::make_shared<int>(11);
    const std::weak_ptr<int> Watch = Context;
    FPathFindingQuery Made = Query(FVector(-500, 300, 0), FVector(500, -300, 0));
    Made.AsyncContext = Context;
    // A copy taken beforehand, so the test measures only the calls it adds itself.
    const std::vector<ATestSearchNavMesh::FCall> Before = ATestSearchNavMesh::Calls();
    const uint32 Id = Start(Made);
    // Both of the test's references go, which leaves the pending request as the context's only
    // owner.
    Made.AsyncContext.reset();
    Context.reset();
    FTasks::WaitUntilIdle();
    EXPECT_EQ(ATestSearchNavMesh::Calls().size(), Before.size()) << "not searched before the frame ends";
    Frame();
    FTasks::WaitUntilIdle();
    EXPECT_FALSE(Watch.expired()) << "kept while the request waits";
    const std::vector<ATestSearchNavMesh::FCall> After = ATestSearchNavMesh::Calls();
    ASSERT_EQ(After.size(), Before.size() + 1);
    EXPECT_NE(After.back().Thread, std::this_thread::get_id());
    EXPECT_EQ(After.back().AsyncQueryId, Id);
    // Only addresses are compared; the reference taken by lock is gone again at the end of the
    // statement and does not keep the context alive for the check below.
    EXPECT_EQ(After.back().Context, Watch.lock().get());
    Frame();
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Path->UserFlags, 0x5u);
    // The delivered path is still held by Delivered, so this also shows that a path does not keep
    // its request's context.
    EXPECT_TRUE(Watch.expired()) << "dropped with the request";
}

TEST_F(NavAsyncSearchReplacedTest, NavigationDataDestroyedWhileAWorkerSearchesItWaitsForTheSearchAndItsRequestsAnswerError)
{
    // Set before the request is made, so the hold is in place when a worker reaches the search.
    // The counters are static and start again from 0.
    ATestSearchNavMesh::HoldUntilDestroyed() = true;
    ATestSearchNavMesh::DestructionBegun() = false;
    ATestSearchNavMesh::HeldSearchesStarted() = 0;
    ATestSearchNavMesh::HeldSearchesFinished() = 0;
    const uint32 Running = Start(Query(FVector(-500, 300, 0), FVector(500, -300, 0)));
    // Its search starts with the frame's batch and waits on a worker while the game thread goes on; a worker may
    // take the batch a moment after the frame, and a search not yet begun would only be cancelled.
    Frame();
    // Blocks until the counter leaves 0, so the destruction below is certain to meet a search that
    // is already running.
    ATestSearchNavMesh::HeldSearchesStarted().wait(0);
    EXPECT_EQ(ATestSearchNavMesh::HeldSearchesStarted().load(), 1) << "a worker took the frame's search";
    // Asked after the frame that started Running, so this one is still unstarted when its
    // navigation data goes. The two requests cover both states.
    const uint32 Waiting = Start(Query(FVector(-500, 300, 0), FVector(500, 300, 0)));
    NavMesh()->Destroy();
    EXPECT_EQ(ATestSearchNavMesh::HeldSearchesFinishedWhenDestroyed(), 1) << "the destruction waits for the search reading the data";
    Frame();
    // Released only after the destruction has been checked, so that later searches are not held.
    ATestSearchNavMesh::HoldUntilDestroyed() = false;
    FTasks::WaitUntilIdle();
    Frame();
    ASSERT_EQ(Delivered.size(), 2u);
    for (const auto& [Got, Id] : {std::pair{Delivered[0], Running}, std::pair{Delivered[1], Waiting}})
    {
        EXPECT_EQ(Got.Id, Id);
        // Running's search did come to its end, yet its answer is an error as well, since the data
        // it searched is gone by the time of delivery.
        EXPECT_EQ(Got.Result, ENavigationQueryResult::Error) << Id;
        EXPECT_EQ(Got.Path, nullptr) << Id;
    }
}
} // namespace
