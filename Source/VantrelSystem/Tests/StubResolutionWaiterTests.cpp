// The stub-resolution waiter: its pending and resolved lists, the call-back at once or on the last resolution,
// the marking of stubs, the start from an actor reference, and the wake-up from the game's stub service.
#include "ActorStubDoubles.h"
#include "ActorStubSystemInterface.h"
#include "Actors/ActorReference.h"
#include "Actors/StubResolutionWaiter.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "PopulationDoubles.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace
{
// Runs the waiter against doubles of its three services. AddRow decides which stubs a row has and
// which of them are already resolved, and a test raises stub events by broadcasting on Stubs, so
// the order of resolution is in its own hands.
class StubResolutionWaiterTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The doubles have to be in place before the base set-up, because the lookups below ask
        // the world for the double types.
        FServiceDoubles::Install({UTestCommunity::StaticClass(), UTestActorStubSystem::StaticClass(), UTestPopulation::StaticClass()});
        FEngineTest::SetUp();
        Communities = World()->GetSubsystem<UTestCommunity>();
        Stubs = World()->GetSubsystem<UTestActorStubSystem>();
        Population = World()->GetSubsystem<UTestPopulation>();
        Village = MakeTable("DT_Village");
        // Only a table listed here has a community. Rows of another table may exist in the double
        // and still yield no stubs.
        Communities->Communities[Village] = 7;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the engine goes down while the doubles it uses are still
        // installed.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    UDataTable* MakeTable(const char* Name) { return NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName(Name)); }
    // A row of the table with stubs of the identifiers; those in Resolved are resolved.
    void AddRow(UDataTable* Table, const char* Row, std::vector<uint32> Ids, std::vector<uint32> Resolved = {})
    {
        // Further calls for the same row append to its stubs. The trailing underscore keeps this
        // list apart from the member Stubs, which is used below.
        auto& Stubs_ = Communities->Rows[{Table, FName(Row)}].Stubs;
        for (uint32 Id : Ids)
        {
            auto* Stub = NewObject<UTestActorStub>(World());
            Stub->Id = Id;
            Stubs_.push_back(Stub);
        }
        // The resolved ids are shared by the whole service, not kept per row, so an id resolved
        // for one test row counts as resolved for every waiter of that test.
        Stubs->Resolved.insert(Resolved.begin(), Resolved.end());
    }
    // Copies the ids out, so that a recorded list does not depend on the storage behind the span
    // after the call-back has returned.
    static std::vector<uint32> Ids(std::span<const uint32> Span) { return {Span.begin(), Span.end()}; }

    UTestCommunity* Communities = nullptr;
    UTestActorStubSystem* Stubs = nullptr;
    UTestPopulation* Population = nullptr;
    UDataTable* Village = nullptr;
};
} // namespace

TEST_F(StubResolutionWaiterTest, WithEveryStubResolvedCallsBackAtOnceAndBindsNothing)
{
    AddRow(Village, "Baker", {1, 2}, {1, 2});
    FStubResolutionWaiter Waiter(World());
    Waiter.AddEntry(Village, FName("Baker"));
    std::vector<std::vector<uint32>> Calls;
    Waiter.CallOrBindOnResolved([&Calls](std::span<const uint32> Resolved) { Calls.push_back(Ids(Resolved)); }, true);
    EXPECT_THAT(Calls, ElementsAre(ElementsAre(1u, 2u)));
    EXPECT_FALSE(Waiter.IsBoundToStubEvent());
    // Marking was asked for by the true above, but with nothing left to wait for no mark is set.
    EXPECT_FALSE(Waiter.AreStubsMarked());
}

TEST_F(StubResolutionWaiterTest, WaitsForThePendingStubsMarkingResolvedThenPendingOnes)
{
    // Stub 2 is resolved and stub 1 is not, so the order of resolution will differ from the order
    // in the row.
    AddRow(Village, "Baker", {1, 2}, {2});
    AddRow(Village, "Smith", {3});
    // A table without a community contributes nothing.
    UDataTable* Nowhere = MakeTable("DT_Nowhere");
    AddRow(Nowhere, "Ghost", {9});
    Population->StubRecords = {1, 2, 3};
    FStubResolutionWaiter Waiter(World());
    Waiter.AddEntry(Village, FName("Baker"));
    Waiter.AddEntry(Nowhere, FName("Ghost"));
    Waiter.AddEntry(Village, FName("Smith"));
    std::vector<std::vector<uint32>> Calls;
    Waiter.CallOrBindOnResolved([&Calls](std::span<const uint32> Resolved) { Calls.push_back(Ids(Resolved)); }, true);

    EXPECT_TRUE(Calls.empty());
    // Pending ids keep the order of the entries: 1 from Baker, then 3 from Smith. Stub 9 is
    // missing because its table has no community.
    EXPECT_THAT(Ids(Waiter.GetPendingStubIds()), ElementsAre(1u, 3u));
    // The resolved stub 2 is marked first, then the pending 1 and 3, all with the value 2.
    EXPECT_THAT(Population->Marked, ElementsAre(std::pair<uint32, uint8>(2, 2), std::pair<uint32, uint8>(1, 2), std::pair<uint32, uint8>(3, 2)));
    EXPECT_TRUE(Waiter.AreStubsMarked());

    // Stub 9 is not awaited, so its event changes nothing. Stub 3 still leaves 1 pending, and only
    // the event for 1 empties the list and makes the call.
    Stubs->OnStubEvent.Broadcast(9, EActorStubEvent::Resolved);
    Stubs->OnStubEvent.Broadcast(3, EActorStubEvent::Resolved);
    EXPECT_TRUE(Calls.empty());
    Stubs->OnStubEvent.Broadcast(1, EActorStubEvent::Resolved);
    // Newly resolved ids are appended as they arrive: 2 was there from the start, then came 3,
    // then 1.
    EXPECT_THAT(Calls, ElementsAre(ElementsAre(2u, 3u, 1u)));
    // The call-back fires once. Losing stub 1 and resolving it again afterwards must not bring a
    // second call.
    Stubs->OnStubEvent.Broadcast(1, EActorStubEvent::Lost);
    Stubs->OnStubEvent.Broadcast(1, EActorStubEvent::Resolved);
    EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(StubResolutionWaiterTest, PerStubCallbacksFollowResolutionAndLossAndStopWithTheWaiter)
{
    AddRow(Village, "Baker", {1, 2}, {2});
    std::vector<std::pair<char, uint32>> Events;
    {
        FStubResolutionWaiter Waiter(World());
        Waiter.AddEntry(Village, FName("Baker"));
        // Binding does not report stubs that are resolved already: stub 2 gets no '+' in the
        // expected events.
        Waiter.BindResolveCallbacks([&Events](uint32 Id) { Events.emplace_back('+', Id); }, [&Events](uint32 Id) { Events.emplace_back('-', Id); });
        Stubs->OnStubEvent.Broadcast(1, EActorStubEvent::Resolved);
        Stubs->OnStubEvent.Broadcast(2, EActorStubEvent::Lost);
        // Stub 2 is already lost, so a repeated loss is not reported again.
        Stubs->OnStubEvent.Broadcast(2, EActorStubEvent::Lost);
    }
    // The waiter went out of scope above, so this event must reach neither call-back.
    Stubs->OnStubEvent.Broadcast(2, EActorStubEvent::Resolved);
    EXPECT_THAT(Events, ElementsAre(std::pair<char, uint32>('+', 1), std::pair<char, uint32>('-', 2)));
}

TEST_F(StubResolutionWaiterTest, InlineRoomIsACapacityNotALimit)
{
    std::vector<uint32> Expected;
    for (int32 Row = 0; Row < 10; ++Row)
    {
        // Row 0 holds 1 and 2, row 9 holds 19 and 20, so the ids expected are 1 to 20 in entry
        // order.
        std::vector<uint32> RowIds = {uint32(Row * 2 + 1), uint32(Row * 2 + 2)};
        AddRow(Village, QS::Printf("Row%d", Row).c_str(), RowIds, RowIds);
        Expected.insert(Expected.end(), RowIds.begin(), RowIds.end());
    }
    FStubResolutionWaiter Waiter(World());
    for (int32 Row = 0; Row < 10; ++Row)
    {
        Waiter.AddEntry(Village, FName(QS::Printf("Row%d", Row)));
    }
    std::vector<uint32> Got;
    Waiter.CallOrBindOnResolved([&Got](std::span<const uint32> Resolved) { Got = Ids(Resolved); }, false);
    EXPECT_EQ(Waiter.GetEntries().size(), 10u);
    EXPECT_THAT(Got, ElementsAreArray(Expected));

    // Nineteen values leave 17 pending: the second 101 is a duplicate, and 5 was resolved with the
    // rows above.
    const std::vector<uint32> Many = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 101, 5};
    FStubResolutionWaiter Loose(World());
    Loose.AddPendingStubs(Many);
    Loose.RefreshPending(); // no entries: the added stubs stay
    EXPECT_EQ(Loose.GetPendingStubIds().size(), 17u);
}

TEST_F(StubResolutionWaiterTest, StartsFromAReference)
{
    AddRow(Village, "Baker", {4}, {4});
    auto* Community = NewObject<UCommunityStubReferenceType>(World());
    Community->CommunityStubDefinition.DataTable = Village;
    Community->CommunityStubDefinition.RowName = FName("Baker");
    std::vector<uint32> Got;
    auto Record = [&Got](std::span<const uint32> Resolved) { Got = Ids(Resolved); };
    // The waiter is a temporary that dies at the end of this statement. Stub 4 is resolved
    // already, so the call comes before that.
    FReferenceStubResolutionWaiter(World(), Community).StartFromReference(Record);
    EXPECT_THAT(Got, ElementsAre(4u));

    // A static reference: the stub of its live actor, at once; an actor without a stub calls nothing.
    APawn* WithStub = World()->SpawnActor<APawn>();
    auto* Stub = NewObject<UTestActorStub>(WithStub);
    // Stub 12 is never added to the service's resolved ids. The call below comes from the live
    // actor alone.
    Stub->Id = 12;
    UTestStubComponent::AddTo(*WithStub, Stub);
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = WithStub;
    Got.clear();
    FReferenceStubResolutionWaiter(World(), Static).StartFromReference(Record);
    EXPECT_THAT(Got, ElementsAre(12u));

    Static->Actor = World()->SpawnActor<APawn>();
    // A marker value: a call with an empty list would overwrite it, so finding 99 afterwards
    // proves that no call was made at all.
    Got = {99};
    FReferenceStubResolutionWaiter(World(), Static).StartFromReference(Record);
    EXPECT_THAT(Got, ElementsAre(99u));
    FReferenceStubResolutionWaiter(World(), nullptr).StartFromReference(Record);
    EXPECT_THAT(Got, ElementsAre(99u));
}

namespace
{
// The waiter over the game's own stub service: only the community and the population, which tell it the entry's stubs
// and take its marks, are doubles.
class StubResolutionWaiterOnTheStubServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The stub service is left out of the list on purpose, so the lookup by interface below
        // finds the game's own.
        FServiceDoubles::Install({UTestCommunity::StaticClass(), UTestPopulation::StaticClass()});
        FEngineTest::SetUp();
        Communities = World()->GetSubsystem<UTestCommunity>();
        Stubs = World()->GetSubsystem<UActorStubSystemInterface>();
        Village = NewObject<UDataTable>(World(), UDataTable::StaticClass(), FName("DT_Village"));
        Communities->Communities[Village] = 7;
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Creates the stub through the service under a fixed id and lists it in Baker's row, where the
    // waiter will find it. The test asserts the result before going on.
    UActorStub* AddStub(uint32 Id)
    {
        FActorStubCreateParams Params;
        Params.StubClass = UTestActorStub::StaticClass();
        Params.BaseName = FName("Baker");
        Params.RequestedId = Id;
        UActorStub* Stub = Stubs->CreateStub(Params);
        Communities->Rows[{Village, FName("Baker")}].Stubs.push_back(Stub);
        return Stub;
    }
    UTestCommunity* Communities = nullptr;
    UActorStubSystemInterface* Stubs = nullptr;
    UDataTable* Village = nullptr;
};
} // namespace

TEST_F(StubResolutionWaiterOnTheStubServiceTest, WakesWhenTheServiceResolvesTheLastStubsPawn)
{
    ASSERT_NE(Stubs, nullptr);
    // With the double installed the test would still run but say nothing about the real service,
    // so it stops here.
    ASSERT_EQ(Cast<UTestActorStubSystem>(Stubs), nullptr) << "the game's stub service";
    UActorStub* First = AddStub(5);
    UActorStub* Second = AddStub(7);
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Second, nullptr);
    // This pawn is assigned before the waiter exists, so stub 5 counts as resolved when the entry
    // is added and only 7 stays pending.
    First->OnPawnAssigned(World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform()));
    FStubResolutionWaiter Waiter(World());
    Waiter.AddEntry(Village, FName("Baker"));
    std::vector<std::vector<uint32>> Calls;
    Waiter.CallOrBindOnResolved([&Calls](std::span<const uint32> Resolved) { Calls.emplace_back(Resolved.begin(), Resolved.end()); }, false);
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(Waiter.IsBoundToStubEvent());
    EXPECT_THAT(std::vector<uint32>(Waiter.GetPendingStubIds().begin(), Waiter.GetPendingStubIds().end()), ElementsAre(7u));

    // Nothing is broadcast by hand here: assigning the pawn has to make the service raise the
    // event that wakes the waiter.
    Second->OnPawnAssigned(World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform()));
    EXPECT_THAT(Calls, ElementsAre(ElementsAre(5u, 7u)));
}
