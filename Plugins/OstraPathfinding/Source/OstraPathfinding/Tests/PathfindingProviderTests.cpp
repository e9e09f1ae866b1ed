// The routing of asynchronous path requests, on meshes that Recast builds from a small floor: a provider's requests
// and aborts go to the provider with the query's data filled in, the context name and mode 0; any other data's go
// to the navigation system, whose answer arrives on a later frame and whose abort delivers nothing.
#include "OstraPathfindingProvider.h"

#include "Core/Log.h"
#include "Core/Tasks.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Framework/BoxComponent.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/RecastNavMesh.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// A navigation mesh that takes over its requests and records them; it answers ids of its own and delivers nothing
// by itself.
class ARecordingProviderNavMesh : public ARecastNavMesh, public IOstraPathfindingProvider
{
    QS_CLASS(ARecordingProviderNavMesh, ARecastNavMesh)
public:
    // One recorded call. The members stand in the parameter order of FindPathAsync, because the
    // push there fills them by position; a new member in between would shift the values.
    struct FRequest
    {
        UNavigationSystemV1* NavSys = nullptr;
        FNavAgentProperties AgentProperties;
        FPathFindingQuery Query;
        FNavPathQueryDelegate ResultDelegate;
        // The caller's pointer, not a copy of the name, so that a test can compare addresses. It
        // may be read only while the caller's name still exists.
        const FName* ContextName = nullptr;
        // Differs from the 0 that the routing passes, so a record without a mode cannot look like
        // a correct one.
        int32 Mode = -1;
    };
    struct FAbort
    {
        UNavigationSystemV1* NavSys = nullptr;
        uint32 QueryId = 0;
    };
    static constexpr uint32 FirstId = 700;

    uint32 FindPathAsync(UNavigationSystemV1* NavSys, const FNavAgentProperties& AgentProperties, FPathFindingQuery Query,
                         const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName, int32 Mode) override
    {
        Requests.push_back({NavSys, AgentProperties, std::move(Query), ResultDelegate, ContextName, Mode});
        // The size is read after the push: the first request answers 700 + 1 - 1 = 700, the second
        // 701. No answer is 0, which would mean that the request did not start.
        return FirstId + uint32(Requests.size()) - 1;
    }
    void AbortAsyncFindPathRequest(UNavigationSystemV1* NavSys, uint32 QueryId) override { Aborts.push_back({NavSys, QueryId}); }

    // In order of the calls; the tests index it, so nothing is removed.
    std::vector<FRequest> Requests;
    std::vector<FAbort> Aborts;
};
// The interface is named in the class registration as well as among the C++ bases.
QS_IMPLEMENT_CLASS(ARecordingProviderNavMesh, "OstraPathfindingTests", [](auto& C) { C.template Interface<IOstraPathfindingProvider>(); })

namespace
{
// One call of the recording delegate, its members in the delegate's parameter order.
struct FPathDelivery
{
    uint32 Id = 0;
    ENavigationQueryResult Result = ENavigationQueryResult::Invalid;
    std::shared_ptr<FNavigationPath> Path;
};

// A floor X and Y -1000..1000 with its top at Z 0, and the world's navigation built on it.
class PathfindingProviderTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // Half sizes. With 50 in Z and the centre at -50 the top lies at -50 + 50 = 0, the height
        // at which the tests place their starts and ends.
        Floor->SetBoxExtent(FVector(1000, 1000, 50));
        Floor->SetWorldTransform(FTransform(FQuat(), FVector(0, 0, -50)));
        // Comes after the floor has its size and place, since the mesh is built from the floor.
        System->Build();
        ASSERT_NE(System->GetReadyNavData(), nullptr);
        Agent.AgentRadius = 34.0f;
        Agent.AgentHeight = 180.0f;
    }
    // Leaves NavData unset, so the routing fills it in unless the test names a data itself.
    static FPathFindingQuery Query(const FVector& Start, const FVector& End)
    {
        FPathFindingQuery Made;
        Made.StartLocation = Start;
        Made.EndLocation = End;
        return Made;
    }
    FNavPathQueryDelegate Recorder()
    {
        // The lambda holds the fixture's address and appends to Delivered, so the delegate may run
        // only while the fixture lives. The order of the entries is the order of arrival.
        return FNavPathQueryDelegate::CreateLambda([this](uint32 Id, ENavigationQueryResult Result, std::shared_ptr<FNavigationPath> Path) {
            Delivered.push_back({Id, Result, std::move(Path)});
        });
    }
    // What the navigation system still has to search. The tests read it before the next tick to
    // see whether a request went to the system or was withdrawn from it.
    std::vector<FAsyncPathFindingQuery> Pending() const
    {
        std::vector<FAsyncPathFindingQuery> Queries;
        System->GetPendingAsyncQueries(Queries);
        return Queries;
    }
    // The frame whose end starts the searches asked for, the workers' searches done, and the frame that delivers them.
    void Settle()
    {
        Loop.Tick();
        FTasks::WaitUntilIdle();
        Loop.Tick();
    }

    UNavigationSystemV1* System = nullptr;
    FNavAgentProperties Agent;
    std::vector<FPathDelivery> Delivered;
};

// The same floor, but the system's default navigation data is the recording mesh, so requests for
// the agent meet a provider.
class PathfindingProviderRoutingTest : public PathfindingProviderTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The path is made of the module name given at the class registration and the class name
        // without its leading A; both must change together with that registration.
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/OstraPathfindingTests.RecordingProviderNavMesh\n"}};
    }
    // Null when the default data is of another class, which is why the tests assert on it before
    // use.
    ARecordingProviderNavMesh* Provider() const { return Cast<ARecordingProviderNavMesh>(System->GetDefaultNavDataInstance()); }
};

// Follows one request from the routing to the recorded call and back through the delegate, then
// sends a second one that names its data and gives no context.
TEST_F(PathfindingProviderRoutingTest, AQueryWithoutNavigationDataGoesToTheAgentsProviderWithItsCopyTheContextNameAndModeZero)
{
    ASSERT_NE(Provider(), nullptr);
    const FName Context("CrowdPath");
    FPathFindingQuery Made = Query(FVector(-500, 0, 0), FVector(500, 200, 0));
    // A mark besides start and end, to show that the provider's copy carries the other fields of
    // the query too.
    Made.NavDataFlags = 8;
    const uint32 Id = UOstraPathfindingProvider::FindPathWithProvider(System, Agent, Made, Recorder(), &Context);

    EXPECT_EQ(Id, ARecordingProviderNavMesh::FirstId) << "the provider's answer";
    EXPECT_EQ(Made.NavData.Get(), Provider()) << "the caller's query names the data the request went to";
    ASSERT_EQ(Provider()->Requests.size(), 1u);
    const ARecordingProviderNavMesh::FRequest& Request = Provider()->Requests[0];
    EXPECT_EQ(Request.NavSys, System);
    EXPECT_EQ(Request.AgentProperties.AgentRadius, 34.0f);
    EXPECT_EQ(Request.AgentProperties.AgentHeight, 180.0f);
    EXPECT_EQ(Request.Query.NavData.Get(), Provider());
    EXPECT_EQ(Request.Query.StartLocation, Made.StartLocation);
    EXPECT_EQ(Request.Query.EndLocation, Made.EndLocation);
    EXPECT_EQ(Request.Query.NavDataFlags, 8) << "passed through unchanged";
    EXPECT_EQ(Request.ContextName, &Context) << "the caller's pointer, unchanged";
    EXPECT_EQ(Request.Mode, 0);
    EXPECT_TRUE(Pending().empty()) << "the navigation system searches nothing";

    ASSERT_TRUE(Request.ResultDelegate.IsBound());
    // The recording mesh delivers nothing, so the test runs the recorded delegate by hand. An
    // entry in Delivered then proves that the caller's own delegate was handed on.
    Request.ResultDelegate.Execute(Id, ENavigationQueryResult::Fail, nullptr);
    ASSERT_EQ(Delivered.size(), 1u) << "the caller's delegate";
    EXPECT_EQ(Delivered[0].Id, Id);

    FPathFindingQuery Named = Query(FVector(0, -500, 0), FVector(0, 500, 0));
    // Here the data is live already and the routing has nothing to fill in; the request must still
    // reach the provider, with the next id, 701.
    Named.NavData = Provider();
    EXPECT_EQ(UOstraPathfindingProvider::FindPathWithProvider(System, Agent, Named, Recorder()), ARecordingProviderNavMesh::FirstId + 1);
    ASSERT_EQ(Provider()->Requests.size(), 2u);
    EXPECT_EQ(Provider()->Requests[1].ContextName, nullptr) << "no context name";
    EXPECT_EQ(Provider()->Requests[1].Mode, 0);
}

TEST_F(PathfindingProviderRoutingTest, TheDataTheQueryNamesDecidesWhereTheRequestGoes)
{
    ASSERT_NE(Provider(), nullptr);
    // A plain Recast mesh without the provider interface. The agent's default data is still the
    // provider, so only the data named in the query can send this request to the system.
    const ARecastNavMesh* Other = World()->SpawnActor<ARecastNavMesh>();
    ASSERT_NE(Other, nullptr);
    FPathFindingQuery Made = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    Made.NavData = Other;
    const FName Context("Ignored");
    const uint32 Id = UOstraPathfindingProvider::FindPathWithProvider(System, Agent, Made, Recorder(), &Context);
    EXPECT_TRUE(Provider()->Requests.empty());
    EXPECT_EQ(Made.NavData.Get(), Other) << "a live data stays";
    const std::vector<FAsyncPathFindingQuery> Queries = Pending();
    ASSERT_EQ(Queries.size(), 1u);
    EXPECT_EQ(Queries[0].QueryID, Id);
    EXPECT_EQ(Queries[0].Query.NavData.Get(), Other);
    EXPECT_EQ(Queries[0].Mode, EPathFindingMode::Regular);

    ARecastNavMesh* Gone = World()->SpawnActor<ARecastNavMesh>();
    FPathFindingQuery Stale = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    Stale.NavData = Gone;
    // Destroyed after the query has named it: the query then holds a reference that was set once
    // but is no longer valid, which must count like no data at all.
    Gone->Destroy();
    UOstraPathfindingProvider::FindPathWithProvider(System, Agent, Stale, Recorder());
    EXPECT_EQ(Stale.NavData.Get(), Provider()) << "data that is gone is replaced by the agent's";
    EXPECT_EQ(Provider()->Requests.size(), 1u);
}

TEST_F(PathfindingProviderRoutingTest, CancellingGoesToTheDataGivenAndIdZeroCallsNothing)
{
    ASSERT_NE(Provider(), nullptr);
    // Asked of the system directly, so that one request is pending that the provider has not seen.
    const uint32 SystemId = System->FindPathAsync(Agent, Query(FVector(-500, 0, 0), FVector(500, 0, 0)), Recorder());
    ASSERT_NE(SystemId, 0u);

    UOstraPathfindingProvider::CancelRequest(System, Provider(), 0);
    UOstraPathfindingProvider::CancelRequest(System, nullptr, 0);
    EXPECT_TRUE(Provider()->Aborts.empty());
    EXPECT_EQ(Pending().size(), 1u);

    // The system's id is given together with the provider's data. The data decides: the provider
    // records the abort and the system's request stays pending, so it is still delivered below.
    UOstraPathfindingProvider::CancelRequest(System, Provider(), SystemId);
    ASSERT_EQ(Provider()->Aborts.size(), 1u);
    EXPECT_EQ(Provider()->Aborts[0].NavSys, System);
    EXPECT_EQ(Provider()->Aborts[0].QueryId, SystemId);
    UOstraPathfindingProvider::CancelRequest(nullptr, Provider(), SystemId);
    ASSERT_EQ(Provider()->Aborts.size(), 2u);
    EXPECT_EQ(Provider()->Aborts[1].NavSys, nullptr) << "a provider's abort needs no navigation system";
    Settle();
    EXPECT_EQ(Delivered.size(), 1u) << "the navigation system's request was not the provider's to abort";
}

TEST_F(PathfindingProviderTest, WithoutAProviderTheNavigationSystemSearchesInRegularModeAndAnswersOnALaterFrame)
{
    const FPathFindingQuery Expected = Query(FVector(-500, -300, 0), FVector(500, 300, 0));
    // The synchronous answer to the same query is the measure for the asynchronous path's point
    // count and end.
    const FPathFindingResult Sync = System->FindPathSync(Agent, Expected);
    ASSERT_TRUE(Sync.IsSuccessful());
    // A copy, because the routing writes the navigation data into the query it is given.
    FPathFindingQuery Made = Expected;
    const FName Context("Unused");
    const uint32 Id = UOstraPathfindingProvider::FindPathWithProvider(System, Agent, Made, Recorder(), &Context);
    ASSERT_NE(Id, 0u);
    EXPECT_EQ(Made.NavData.Get(), System->GetDefaultNavDataInstance());
    const std::vector<FAsyncPathFindingQuery> Queries = Pending();
    ASSERT_EQ(Queries.size(), 1u);
    EXPECT_EQ(Queries[0].QueryID, Id);
    EXPECT_EQ(Queries[0].Mode, EPathFindingMode::Regular);
    // The steps of Settle taken singly: after this tick and the wait the search is done, but its
    // result is held until the second tick. The check in between shows this.
    Loop.Tick();
    FTasks::WaitUntilIdle();
    EXPECT_TRUE(Delivered.empty()) << "never inside the call, nor before the game thread's next frame";

    Loop.Tick();
    ASSERT_EQ(Delivered.size(), 1u);
    EXPECT_EQ(Delivered[0].Id, Id);
    EXPECT_EQ(Delivered[0].Result, ENavigationQueryResult::Success);
    ASSERT_NE(Delivered[0].Path, nullptr);
    ASSERT_EQ(Delivered[0].Path->PathPoints.size(), Sync.Path->PathPoints.size());
    EXPECT_EQ(Delivered[0].Path->PathPoints.back().Location, Sync.Path->PathPoints.back().Location);
}

TEST_F(PathfindingProviderTest, WithoutAProviderCancellingAbortsTheNavigationSystemsRequestWhichThenDeliversNothing)
{
    FPathFindingQuery First = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    // Copied before First is sent, so it has no data yet and goes through the filling itself.
    FPathFindingQuery Second = First;
    const uint32 FirstId = UOstraPathfindingProvider::FindPathWithProvider(System, Agent, First, Recorder());
    const uint32 SecondId = UOstraPathfindingProvider::FindPathWithProvider(System, Agent, Second, Recorder());
    ASSERT_NE(FirstId, 0u);
    ASSERT_NE(SecondId, 0u);

    UOstraPathfindingProvider::CancelRequest(System, nullptr, 0);
    EXPECT_EQ(Pending().size(), 2u) << "id 0 calls nothing";
    // Two ways to the same abort: no data here, and in the next call a live data that is no
    // provider. Both must end at the navigation system.
    UOstraPathfindingProvider::CancelRequest(System, nullptr, FirstId);
    UOstraPathfindingProvider::CancelRequest(System, System->GetDefaultNavDataInstance(), SecondId);
    EXPECT_TRUE(Pending().empty());
    Settle();
    // A second round, so that a delivery arriving later than the usual frame would be noticed too.
    Settle();
    EXPECT_TRUE(Delivered.empty());
}

TEST_F(PathfindingProviderTest, WithoutANavigationSystemNothingStartsAndNothingIsAborted)
{
    // Made before the first call, since both warnings are looked for in it.
    FLogCapture Capture;
    FPathFindingQuery Made = Query(FVector(-500, 0, 0), FVector(500, 0, 0));
    EXPECT_EQ(UOstraPathfindingProvider::FindPathWithProvider(nullptr, Agent, Made, Recorder()), 0u);
    EXPECT_FALSE(Made.NavData.IsValid());
    EXPECT_TRUE(Capture.Contains("FindPathWithProvider: no navigation system"));
    // Started by the system itself, as the routing starts nothing without one. It gives the abort
    // below a real request to leave alone.
    const uint32 Id = System->FindPathAsync(Agent, Query(FVector(-500, 0, 0), FVector(500, 0, 0)), Recorder());
    // The default data is a plain mesh in this fixture, so the cast finds no provider and the
    // branch for a missing system is reached.
    UOstraPathfindingProvider::CancelRequest(nullptr, System->GetDefaultNavDataInstance(), Id);
    EXPECT_TRUE(Capture.Contains("CancelRequest: no navigation system to abort request"));
    Settle();
    // The request is delivered as usual, which shows that the abort without a system changed
    // nothing.
    EXPECT_EQ(Delivered.size(), 1u);
}
} // namespace
