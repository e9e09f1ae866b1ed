// Community objects and the community system's registries: slots reserved and released by stub id, points
// registered under (tag, area key) waking the stubs that wait for them, and the selection of a point by the
// stub's policy.
#include "ActorStub.h"
#include "ActorStubSystemInterface.h"
#include "ActorStubDoubles.h"
#include "Actors/ActionPoint.h"
#include "Actors/ActionSlotComponent.h"
#include "Actors/CombatArena.h"
#include "Actors/DespawnPoint.h"
#include "Actors/SpawnPoint.h"
#include "Actors/WayPoint.h"
#include "Actors/WaypointSlotComponent.h"
#include "CommunitySystemImpl.h"
#include "Core/Random.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "PersistencySystemInterface.h"
#include "PopulationSystemInterface.h"
#include "PopulationTags.h"
#include "Tags/GameplayTagsManager.h"

#include <gtest/gtest.h>

namespace
{
// Adds the tag while the test runs, so these names need not be listed in a tag table beforehand.
FGameplayTag Tag(const char* Name) { return UGameplayTagsManager::Get().AddTag(Name, "", EGameplayTagSourceType::DataTable, FName("CommunityObjectTests")); }

class FCommunityObjectTest : public FEngineTest
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use Communities
    // without a null check.
    void SetUp() override
    {
        FEngineTest::SetUp();
        Communities = Cast<UCommunitySystemImpl>(World()->GetSubsystem<UCommunitySystemInterface>());
        ASSERT_NE(Communities, nullptr);
        Forge = Tag("Community.Forge");
        Road = Tag("Community.Road");
    }
    // A point of the class at the place with a slot of each category (way points: a slot per entry).
    template <typename T, typename TSlot = UActionSlotComponent>
    T* Spawn(const FVector& Location, std::vector<FName> Slots = {}, FGameplayTag With = FGameplayTag(), std::function<void(T&)> Setup = {})
    {
        // Tags, slots and settings must be in place before FinishSpawning, because the point
        // registers itself then under the tags it carries at that moment.
        T* Point = World()->SpawnActorDeferred<T>(T::StaticClass(), FTransform(Location));
        // An invalid tag means Forge, so a point made here always has a tag. Tests of untagged
        // objects have to spawn them by hand.
        Point->CommunityTags.AddTag(With.IsValid() ? With : Forge);
        for (size_t Index = 0; Index < Slots.size(); ++Index)
        {
            // Slots lie 10 units apart along X, measured from the point, with the first one on the
            // point itself.
            auto* Slot = Cast<TSlot>(Point->AddComponentByClass(TSlot::StaticClass(), false, FTransform(FVector(double(Index) * 10.0, 0.0, 0.0))));
            // Only action slots take the names as their work categories. For way points the names
            // are ignored and just their number counts.
            if constexpr (std::is_same_v<TSlot, UActionSlotComponent>)
            {
                Slot->WorkCategory = Slots[Index];
            }
        }
        // Runs after the tag and the slots are set and before the point registers, so it can add
        // to or change either of them.
        if (Setup)
        {
            Setup(*Point);
        }
        Point->FinishSpawning(FTransform(Location));
        return Point;
    }
    // A ready stub of the stub service at the place.
    UTestActorStub* MakeStub(uint32 Id, ECommunityObjectSelectionPolicy Policy, const FVector& Location = FVector())
    {
        FActorStubCreateParams Params;
        Params.StubClass = UTestActorStub::StaticClass();
        Params.BaseName = FName("Stub");
        Params.RequestedId = Id;
        // The stub is made through the service, not with NewObject, because the community system
        // keeps ids in its queue and must be able to find the stub again from its id.
        auto* Stub = Cast<UTestActorStub>(World()->GetSubsystem<UActorStubSystemInterface>()->CreateStub(Params));
        Stub->SetStubLocationAndYaw(Location, 0.0f);
        // Without this flag the nearest policies choose nothing, as the end of the way point test
        // shows.
        Stub->UActorStub::Flags |= EActorStubFlag::Ready;
        Stub->SelectionPolicy = Policy;
        return Stub;
    }
    // The area key is 0, meaning no population area. Tests that need an area write the request out
    // in full.
    FCommunityObjectRequest Request(UActorStub* Stub, FGameplayTag With = FGameplayTag(), FName Category = NAME_None)
    {
        return FCommunityObjectRequest{Stub, FCommunityObjectKey{With.IsValid() ? With : Forge, 0}, Category, false, 0};
    }

    UCommunitySystemImpl* Communities = nullptr;
    FGameplayTag Forge;
    FGameplayTag Road;
};
const FName Smithing("Smithing");
const FName Standing("Standing");
} // namespace

TEST_F(FCommunityObjectTest, AnActionPointReservesAFreeSlotOfTheCategoryThenItsSpotAndOnlyTheHolderFreesTheSpot)
{
    // The point has two places: one smithing slot, and its own spot, which is offered through
    // TempWorkCategories.
    AActionPoint* Point = Spawn<AActionPoint>(FVector(100.0, 0.0, 0.0), {Smithing}, FGameplayTag(), [](AActionPoint& P) {
        P.TempWorkCategories = {AnyCategoryName()};
        P.IndexOnRoute = 4;
        P.bUseTorch = true;
    });
    FCommunityObjectReservation First;
    // The any-category name in the spot's list does not match a request for Standing; it works as
    // a wildcard only when the stub asks for it.
    EXPECT_FALSE(Point->Reserve(7, Standing, NAME_None, First, false)) << "no slot of that category nor a spot for it";
    // A free slot is preferred to the spot, so the first stub gets slot 0. Route index and torch
    // are copied from the point into the reservation.
    ASSERT_TRUE(Point->Reserve(7, AnyCategoryName(), NAME_None, First, false));
    EXPECT_EQ(First.SlotIndex, 0);
    EXPECT_EQ(First.IndexOnRoute, 4);
    EXPECT_TRUE(First.bUseTorch);
    FCommunityObjectReservation Second;
    ASSERT_TRUE(Point->Reserve(9, AnyCategoryName(), NAME_None, Second, false));
    // -1 with a successful result means that the stub holds the spot and not a slot.
    EXPECT_EQ(Second.SlotIndex, -1);
    EXPECT_EQ(Point->GetAnyLocationOccupant(), 9u);
    FCommunityObjectReservation Third;
    // Slot and spot are both held now, so nothing is left even for a request that accepts any
    // category.
    EXPECT_FALSE(Point->Reserve(11, AnyCategoryName(), NAME_None, Third, false));

    // The slot's holder releases its slot, not the spot another stub holds.
    Point->Release(7);
    // An occupant of 0 means free, so 0 cannot serve as the id of a stub that holds something.
    EXPECT_EQ(Point->GetSlotOccupant(0), 0u);
    EXPECT_EQ(Point->GetAnyLocationOccupant(), 9u);
    Point->Release(9);
    EXPECT_EQ(Point->GetAnyLocationOccupant(), 0u);

    FCommunityObjectReservation Saved;
    // This form takes an exact slot index and no category. It refuses a slot that is held, and
    // also index 1, which lies past the point's only slot.
    EXPECT_TRUE(Point->ReserveSlot(5, 0, Saved));
    EXPECT_FALSE(Point->ReserveSlot(6, 0, Saved));
    EXPECT_FALSE(Point->ReserveSlot(6, 1, Saved));
}

TEST_F(FCommunityObjectTest, AnActionPointWithoutSlotsIsAvailableForItsSpotWhileTheSpotIsFree)
{
    // With no slots, the spot and its one category decide alone whether the point is available.
    AActionPoint* Point = Spawn<AActionPoint>(FVector(), {}, FGameplayTag(), [](AActionPoint& P) { P.TempWorkCategories = {Standing}; });
    EXPECT_TRUE(Point->IsAvailable(Standing, true, false));
    EXPECT_FALSE(Point->IsAvailable(Smithing, true, false));
    FCommunityObjectReservation Reservation;
    ASSERT_TRUE(Point->Reserve(3, Standing, NAME_None, Reservation, false));
    // The spot has room for one stub, so a matching category no longer helps once stub 3 holds it.
    EXPECT_FALSE(Point->IsAvailable(Standing, true, false));
}

TEST_F(FCommunityObjectTest, AFullWayPointSendsTheStubToItsOwnPlaceAndADespawnPointIsShared)
{
    // One slot only, so the second stub to come finds the way point full.
    AWayPoint* Point = Spawn<AWayPoint, UWaypointSlotComponent>(FVector(50.0, 60.0, 0.0), {Standing}, Road);
    FCommunityObjectReservation First;
    ASSERT_TRUE(Point->Reserve(3, NAME_None, NAME_None, First, false));
    EXPECT_EQ(First.SlotIndex, 0);
    EXPECT_EQ(Point->GetUserCount(), 1);
    FCommunityObjectReservation Second;
    // Filled with other values first, to show that the reservation is overwritten and not merely
    // left at its defaults.
    Second.Location = FVector(9.0, 9.0, 9.0);
    Second.SlotIndex = 5;
    // A full way point still accepts the stub but gives it slot -1 and the point's own location.
    // The result alone does not tell whether a slot was taken.
    ASSERT_TRUE(Point->Reserve(4, NAME_None, NAME_None, Second, false));
    EXPECT_EQ(Second.SlotIndex, -1);
    EXPECT_EQ(Second.Location, FVector(50.0, 60.0, 0.0));
    // Availability does report the point as full, so code that wants a free slot must ask this
    // before it reserves.
    EXPECT_FALSE(Point->IsAvailable(NAME_None, true, false));

    // A despawn point gives slot 0 to every stub and records none of them, so its user count stays
    // 0 and it does not fill up.
    ADespawnPoint* Exit = Spawn<ADespawnPoint, UWaypointSlotComponent>(FVector(), {Standing}, Road);
    for (uint32 Stub : {3u, 4u, 5u})
    {
        FCommunityObjectReservation Shared;
        EXPECT_TRUE(Exit->Reserve(Stub, NAME_None, NAME_None, Shared, false));
        EXPECT_EQ(Shared.SlotIndex, 0);
    }
    EXPECT_EQ(Exit->GetUserCount(), 0);
}

TEST_F(FCommunityObjectTest, APointRegistersUnderEachTagAndWakesTheStubsWaitingForIt)
{
    UTestActorStub* Waiting = MakeStub(21, ECommunityObjectSelectionPolicy::Random);
    // Kind and tag together say which new points wake the stub. The point spawned below matches
    // both.
    Waiting->Assignment.WantedType = ECommunityObjectType::ActionPoint;
    Waiting->Assignment.Tag = Forge;
    // Set above zero, so the reset made by joining the waiting list can be seen.
    Waiting->Assignment.FailedAttempts = 6;
    Communities->AddStubToWaitingList(*Waiting);
    EXPECT_EQ(Waiting->Assignment.FailedAttempts, 0);
    // Nothing is registered under the tag yet, so the stub has to wait and the queue stays empty.
    EXPECT_EQ(Communities->SelectActionPoint(Request(Waiting)), nullptr);
    EXPECT_TRUE(Communities->GetAssignmentQueue().empty());

    // Registering the point moves the waiting stub to the assignment queue within the spawn call,
    // before any tick.
    AActionPoint* Point = Spawn<AActionPoint>(FVector(), {Smithing});
    EXPECT_EQ(Communities->GetAssignmentQueue(), std::vector<uint32>{21}) << "queued in the frame the point registers";
    EXPECT_EQ(Communities->SelectActionPoint(Request(Waiting)), Point);

    // A point of a population area is also one of the area's dynamic points.
    AActionPoint* AreaPoint = Spawn<AActionPoint>(FVector(), {Smithing}, Road, [](AActionPoint& P) { P.PopulationAreaHash = 77; });
    // The area key is part of the lookup. The same point is then found under the internal tag with
    // key 77, which shows that it was registered twice.
    EXPECT_EQ(Communities->SelectActionPoint(FCommunityObjectRequest{Waiting, {Road, 77}}), AreaPoint);
    EXPECT_EQ(Communities->SelectActionPoint(FCommunityObjectRequest{Waiting, {TAG_Internal_DynamicActionPoint, 77}}), AreaPoint);
    EXPECT_TRUE(Communities->UnregisterActionPoint(AreaPoint));
    // A second removal finds nothing and reports false, so calling it twice does no harm to the
    // other registrations.
    EXPECT_FALSE(Communities->UnregisterActionPoint(AreaPoint));
    EXPECT_EQ(Communities->SelectActionPoint(FCommunityObjectRequest{Waiting, {TAG_Internal_DynamicActionPoint, 77}}), nullptr);

    // The woken stub takes the point on the next tick; ending play evicts it: it loses its object and is queued again.
    Waiting->Assignment.WorkCategory = Smithing;
    // Spawning only queued the stub; this tick works through the queue and makes the reservation.
    Communities->Tick(0.0f);
    ASSERT_EQ(Waiting->Assignment.Object.Get(), Point);
    EXPECT_EQ(Point->GetSlotOccupant(0), 21u);
    // Destroying the point clears the object of the stub that used it and queues that stub at
    // once, so it is not left pointing at something gone.
    Point->Destroy();
    EXPECT_FALSE(Waiting->Assignment.Object.IsValid());
    EXPECT_EQ(Communities->GetAssignmentQueue(), std::vector<uint32>{21});
}

TEST_F(FCommunityObjectTest, ACombatArenaIsTheCommunityOfItsTagsWhileItPlaysAndTheLatestOfATagWins)
{
    EXPECT_EQ(Communities->FindCommunityByTag(Forge), nullptr);
    // Finishing the spawn is enough to register the arena under its tags; the test makes no call
    // for it.
    ACombatArena* First = Spawn<ACombatArena>(FVector());
    EXPECT_EQ(Communities->FindCommunityByTag(Forge), First);
    EXPECT_EQ(Communities->FindCommunityByTag(Road), nullptr);
    // The second arena carries Forge and Road. The tag is captured by an initialiser because a
    // lambda cannot capture a member by its plain name.
    ACombatArena* Second = Spawn<ACombatArena>(FVector(), {}, Forge, [Road = Road](ACombatArena& Arena) { Arena.CommunityTags.AddTag(Road); });
    EXPECT_EQ(Communities->FindCommunityByTag(Forge), Second);
    // The first one leaving keeps the second one's entries.
    First->Destroy();
    // An arena that leaves takes out only entries that still point to it. Forge already belonged
    // to the second arena and so stays.
    EXPECT_EQ(Communities->FindCommunityByTag(Forge), Second);
    Second->Destroy();
    // There is no return to an earlier holder of the tag: the first arena has left too, so both
    // lookups give null.
    EXPECT_EQ(Communities->FindCommunityByTag(Forge), nullptr);
    EXPECT_EQ(Communities->FindCommunityByTag(Road), nullptr);
    // Without tags nothing registers.
    auto* Population = World()->GetSubsystem<UPopulationSystemInterface>();
    ASSERT_NE(Population, nullptr);
    // Spawned directly, because the Spawn helper would have given it the Forge tag.
    auto* Untagged = World()->SpawnActor<ACombatArena>(ACombatArena::StaticClass(), FTransform());
    EXPECT_FALSE(Population->RegisterCommunityObject(Untagged));
    EXPECT_FALSE(Population->UnregisterCommunityObject(Untagged));
}

TEST_F(FCommunityObjectTest, ACombatArenaHoldsTheHorizontalCircleOfItsRadiusAndANegativeOneOnlyItsCentre)
{
    ACombatArena* Arena = Spawn<ACombatArena>(FVector(100.0, 0.0, 0.0));
    // Only X and Y count, and the edge is inside: 1100 - 100 = 1000 passes at any height. A place
    // outside is drawn back along the line to the centre and keeps its own z: 2100 becomes 100 +
    // 1000 = 1100. A negative radius acts as 0.
    const struct
    {
        float Radius;
        FVector Location;
        bool bInside;
        FVector Closest;
    } Cases[] = {
        {1000.0f, FVector(1100.0, 0.0, 500.0), true, FVector(1100.0, 0.0, 500.0)},
        {1000.0f, FVector(2100.0, 0.0, 50.0), false, FVector(1100.0, 0.0, 50.0)},
        {1000.0f, FVector(100.0, -3000.0, 0.0), false, FVector(100.0, -1000.0, 0.0)},
        {-5.0f, FVector(100.0, 0.0, 30.0), true, FVector(100.0, 0.0, 30.0)},
        {-5.0f, FVector(101.0, 0.0, 0.0), false, FVector(100.0, 0.0, 0.0)},
    };
    for (const auto& Case : Cases)
    {
        Arena->Radius = Case.Radius;
        EXPECT_EQ(Arena->IsLocationInside(Case.Location), Case.bInside) << Case.Radius << " " << Case.Location.X << " " << Case.Location.Y;
        // Compared with a small tolerance, since moving a place onto the circle involves
        // floating-point scaling.
        EXPECT_TRUE(Arena->GetClosestPointInside(Case.Location).Equals(Case.Closest, 1e-6)) << Case.Radius << " " << Case.Location.X;
    }
    EXPECT_FALSE(Arena->IsActorInside(nullptr));
    // The radius is still -5 from the last row, so the arena counts as inside itself only because
    // it stands exactly on its own centre.
    EXPECT_TRUE(Arena->IsActorInside(Arena));
}

TEST_F(FCommunityObjectTest, SelectionFollowsThePolicyAndResetsTheUsedListWhenEveryCandidateWasUsed)
{
    // The route indices run against the distances: the near point has 1 and the far one 0, so a
    // nearest choice cannot pass for a route choice.
    AActionPoint* Near = Spawn<AActionPoint>(FVector(100.0, 0.0, 0.0), {Smithing}, FGameplayTag(), [](AActionPoint& P) { P.IndexOnRoute = 1; });
    AActionPoint* Far = Spawn<AActionPoint>(FVector(900.0, 0.0, 0.0), {Smithing}, FGameplayTag(), [](AActionPoint& P) { P.IndexOnRoute = 0; });
    AActionPoint* Busy = Spawn<AActionPoint>(FVector(10.0, 0.0, 0.0), {Smithing});
    FCommunityObjectReservation Taken;
    // Busy is the closest of the three, but its only slot is held by stub 99, so it must stay out
    // of every choice below.
    ASSERT_TRUE(Busy->Reserve(99, Smithing, NAME_None, Taken, false));

    UTestActorStub* Stub = MakeStub(5, ECommunityObjectSelectionPolicy::NearestUnused);
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Near) << "a point without a free slot is no candidate";
    // With Near used, the nearest policy passes over it and takes the farther point, which is
    // still unused.
    Stub->UsedObjects = {Near};
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Far);
    Stub->UsedObjects = {Near, Far};
    // The current object keeps its place in the used list when the list is reset. Without that,
    // the stub could be sent straight back to where it is.
    Stub->Assignment.Object = Far;
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Near) << "all used: the list is reset but for the current object";
    // The next line reads an element, so the test stops here if the list has another length.
    ASSERT_EQ(Stub->UsedObjects.size(), 1u);
    EXPECT_EQ(Stub->UsedObjects[0].Get(), Far);

    // The used list mixes kinds (the spawn point a member came from): the reset forgets only used action points.
    ASpawnPoint* Came = Spawn<ASpawnPoint>(FVector(0.0, 500.0, 0.0));
    Stub->UsedObjects = {Came, Near, Far};
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Near);
    // The spawn point stays although it is not the current object, since this choice was about
    // action points. Only Near is forgotten.
    ASSERT_EQ(Stub->UsedObjects.size(), 2u);
    EXPECT_EQ(Stub->UsedObjects[0].Get(), Came);
    EXPECT_EQ(Stub->UsedObjects[1].Get(), Far);

    Stub->UsedObjects.clear();
    Stub->SelectionPolicy = ECommunityObjectSelectionPolicy::Route;
    // The policy looks for the index after this one: 0 leads to 1, which is Near, and 5 leads to
    // 6, which no point has, so nothing is chosen. With the route ended it starts again at index
    // 0, which is Far.
    Stub->RouteIndex = 1;
    Stub->bRouteEnded = true;
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Far) << "after the last point of its route: index 0";
    Stub->bRouteEnded = false;
    Stub->RouteIndex = 0;
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Near);
    Stub->RouteIndex = 5;
    EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), nullptr);

    // Random: index min(trunc(r / 32767 * n), n - 1) with r from the shared generator.
    Stub->SelectionPolicy = ECommunityObjectSelectionPolicy::Random;
    for (uint32 Seed : {1u, 2u, 3u, 4u})
    {
        // The generator is seeded twice with the same number: once to read the value that will be
        // drawn, and once so that the selection draws that same value.
        FMath::SRand(Seed);
        const int32 R = FMath::Rand();
        FMath::SRand(Seed);
        // There are two candidates, Near and then Far, so r below half of 32767 gives index 0. The
        // limit of 1 is needed for r = 32767, which would otherwise give index 2.
        AActionPoint* Expected = std::min(size_t(double(R) / 32767.0 * 2.0), size_t(1)) == 0 ? Near : Far;
        EXPECT_EQ(Communities->SelectActionPoint(Request(Stub)), Expected) << Seed;
    }

    // The preferred object wins over the policy once it is a candidate.
    auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
    ASSERT_NE(Persistency, nullptr);
    // The guid is set before RegisterActor, which gives the id that the request then names as
    // preferred.
    Far->PersistentActorGuid = FGuid(1, 2, 3, 4);
    FCommunityObjectRequest Preferred = Request(Stub);
    Preferred.PreferredObjectId = Persistency->RegisterActor(Far);
    ASSERT_NE(Preferred.PreferredObjectId, 0);
    // With the policy set to None, the choice of Far can come only from the preferred id.
    Stub->SelectionPolicy = ECommunityObjectSelectionPolicy::None;
    EXPECT_EQ(Communities->SelectActionPoint(Preferred), Far);
}

TEST_F(FCommunityObjectTest, WayPointsSortIntoNearFarAndDroppedByDistanceForTheCrowd)
{
    struct FCase
    {
        double Distance;
        ECommunityObjectSelectionPolicy Policy;
        bool bChosen;
    };
    // The stub stands at the origin, so each X is also the distance. Only the crowd policy drops
    // the point at 9000; the random policy takes it at the same distance.
    const FCase Cases[] = {
        {1499.0, ECommunityObjectSelectionPolicy::Crowd, true},  // the near list, taken when nothing else is there
        {6000.0, ECommunityObjectSelectionPolicy::Crowd, true},  // the far list
        {9000.0, ECommunityObjectSelectionPolicy::Crowd, false}, // dropped
        {9000.0, ECommunityObjectSelectionPolicy::Random, true},
        {1499.0, ECommunityObjectSelectionPolicy::NearestUnused, true},
    };
    for (const FCase& Case : Cases)
    {
        AWayPoint* Point = Spawn<AWayPoint, UWaypointSlotComponent>(FVector(Case.Distance, 0.0, 0.0), {Standing}, Road);
        UTestActorStub* Stub = MakeStub(8, Case.Policy);
        EXPECT_EQ(Communities->SelectWayPoint(Request(Stub, Road)), Case.bChosen ? Point : nullptr) << Case.Distance << " " << int(Case.Policy);
        // Each case needs a registry with only its own point, so the old one has to go before the
        // next is spawned.
        Point->Destroy();
    }
    // A near point loses to one on the main list; the stub's own point is never chosen again.
    AWayPoint* Close = Spawn<AWayPoint, UWaypointSlotComponent>(FVector(1000.0, 0.0, 0.0), {Standing}, Road);
    // At 3000 this point is on the main list, while the one at 1000 is on the near list, which is
    // used only when the main list has nothing to offer.
    AWayPoint* Middle = Spawn<AWayPoint, UWaypointSlotComponent>(FVector(3000.0, 0.0, 0.0), {Standing}, Road);
    UTestActorStub* Walker = MakeStub(9, ECommunityObjectSelectionPolicy::NearestUnused);
    EXPECT_EQ(Communities->SelectWayPoint(Request(Walker, Road)), Middle);
    // The walker's own point is left out, which empties the main list, and the choice falls back
    // to the near one.
    Walker->Assignment.Object = Middle;
    EXPECT_EQ(Communities->SelectWayPoint(Request(Walker, Road)), Close);
    // Clears every flag and so also Ready, which MakeStub had set.
    Walker->UActorStub::Flags = {};
    EXPECT_EQ(Communities->SelectWayPoint(Request(Walker, Road)), nullptr) << "the nearest policies wait for a ready stub";
}

TEST_F(FCommunityObjectTest, ASpawnPointIsPickedFreeFirstAndObjectsAreFoundOnlyByIdsOfTheirForm)
{
    const FGameplayTag Gate = Tag("Community.Gate");
    std::vector<ASpawnPoint*> Points;
    for (int32 Index = 0; Index < 5; ++Index)
    {
        Points.push_back(Spawn<ASpawnPoint>(FVector(double(Index), 0.0, 0.0), {}, Gate));
    }
    // Preparing a spawn point makes it busy, which leaves only indices 3 and 4 free.
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Points[size_t(Index)]->PrepareSpawnPoint();
    }
    // Many seeds are tried because the pick is random; one seed alone could hit a free point by
    // luck.
    for (uint32 Seed = 1; Seed < 20; ++Seed)
    {
        FMath::SRand(Seed);
        const ASpawnPoint* Picked = Communities->PickSpawnPoint(Gate, 0);
        EXPECT_TRUE(Picked == Points[3] || Picked == Points[4]) << Seed;
    }
    // Now all five are busy. The pick must still return one of them, so a spawn is not held up for
    // want of a free point.
    for (int32 Index = 3; Index < 5; ++Index)
    {
        Points[size_t(Index)]->PrepareSpawnPoint();
    }
    EXPECT_NE(Communities->PickSpawnPoint(Gate, 0), nullptr) << "all busy: any of them";
    // No point is registered for area key 5, and the pick does not fall back on those of area 0.
    EXPECT_EQ(Communities->PickSpawnPoint(Gate, 5), nullptr);

    AActionPoint* Point = Spawn<AActionPoint>(FVector(), {Smithing});
    auto* Persistency = World()->GetSubsystem<UPersistencySystemInterface>();
    ASSERT_NE(Persistency, nullptr);
    // The id is given by hand, so the test can look up the point by a known number.
    Persistency->RegisterObjectWithId(Point, 1000000001);
    UTestActorStub* Stub = MakeStub(3, ECommunityObjectSelectionPolicy::Random);
    FCommunityObjectReservation Reservation;
    EXPECT_EQ(Communities->ReserveCommunityObjectSlotById(*Stub, 1000000001, 0, Reservation), Point);
    EXPECT_EQ(Point->GetSlotOccupant(0), 3u);
    // The slot is refused even to the stub that already holds it, so a caller must not repeat a
    // reservation to confirm it.
    EXPECT_EQ(Communities->ReserveCommunityObjectSlotById(*Stub, 1000000001, 0, Reservation), nullptr) << "the slot is taken";
    // None of these ids belongs to an object. The first lies just below the registered one, and
    // the third is the largest 32-bit value.
    for (uint32 Id : {1000000000u, 999999999u, 4294967295u, 0u})
    {
        EXPECT_EQ(Communities->FindCommunityObjectById(Id), nullptr) << Id;
    }
}

TEST_F(FCommunityObjectTest, ActionPointsAreVisitedAllByKeyOrUntaggedUntilTheCallbackStops)
{
    AActionPoint* Anvil = Spawn<AActionPoint>(FVector(), {Smithing});
    AActionPoint* Stall = Spawn<AActionPoint>(FVector(), {Smithing}, FGameplayTag(), [this](AActionPoint& P) { P.CommunityTags.AddTag(Road); });
    // Spawned by hand, because the helper adds a tag and this point has to carry none. It belongs
    // to area 5 instead.
    AActionPoint* Dynamic = World()->SpawnActorDeferred<AActionPoint>(AActionPoint::StaticClass(), FTransform());
    Dynamic->PopulationAreaHash = 5;
    Dynamic->FinishSpawning(FTransform());
    // Collects the visited points in order. The callback ends the visit by returning true, and the
    // default limit of 100 is far more than the points here.
    const auto Visit = [&](FGameplayTag With, bool bAll, int32 StopAfter = 100) {
        std::vector<AActionPoint*> Seen;
        Communities->ForEachActionPoint(With, 0, [&](AActionPoint* Point) {
            Seen.push_back(Point);
            return int32(Seen.size()) >= StopAfter;
        }, bAll);
        return Seen;
    };
    EXPECT_EQ(Visit(Forge, false), (std::vector<AActionPoint*>{Anvil, Stall}));
    // The point is found although its area hash is 5 and the visit passes key 0.
    EXPECT_EQ(Visit(FGameplayTag(), false), std::vector<AActionPoint*>{Dynamic}) << "no tag: the points that carry none";
    // Registrations are counted, not points: one for the anvil, two for the stall and one for the
    // dynamic point make 4. A caller visiting all must expect repeats.
    EXPECT_EQ(Visit(FGameplayTag(), true).size(), 4u) << "every registration: the stall under both its tags";
    // The stall is under the same tag, so seeing only the anvil shows that the visit ended after
    // the first callback.
    EXPECT_EQ(Visit(Forge, false, 1), std::vector<AActionPoint*>{Anvil});

    // An area's record outlives its release.
    const std::array<uint32, 4> Guid{1, 2, 3, 4};
    Communities->FindOrAddAreaRecord(Guid)->DeadStubIds = {7};
    // Release only marks the record as unused. The dead ids stay in it, so an area that comes back
    // can still know them.
    Communities->ReleaseAreaRecord(Guid);
    // The record is dereferenced below, so the test must stop here if the release removed it.
    ASSERT_NE(Communities->FindAreaRecord(Guid), nullptr);
    EXPECT_FALSE(Communities->FindAreaRecord(Guid)->bInUse);
    EXPECT_EQ(Communities->FindAreaRecord(Guid)->DeadStubIds, std::vector<uint32>{7});
}
