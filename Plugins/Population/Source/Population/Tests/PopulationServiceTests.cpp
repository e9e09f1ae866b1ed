// The population service's operations beside the registry: handlers added through binders and removed by handle,
// the reference location, the pending answer, tracked objects, forced-visibility rows, guard-area requests and the
// view tests.
#include "ActorStubDoubles.h"
#include "Actors/GuardArea.h"
#include "GuardAreaReceiver.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationSystemImpl.h"
#include "PopulationTags.h"

#include <gmock/gmock.h>

namespace
{
// A community definition that gives every stub 88 of height.
class UTallDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(UTallDefinition, UCommunityNPCDefinitionBase)
public:
    // The stub is ignored, so a height of 88 in a test can only come from this class having been
    // asked.
    bool GetCapsuleHalfHeightForStub(const UActorStub&, float& OutHalfHeight) const override
    {
        OutHalfHeight = 88.0f;
        return true;
    }
};

// A pawn that keeps the guard area it is handed.
class AGuardedPawn : public APawn, public IGuardAreaReceiver
{
    QS_CLASS(AGuardedPawn, APawn)
public:
    void SetGuardAreaFlag(bool bActive) override {}
    // Keeps only the last area. Tests set it back to null to tell a second handover from the
    // first.
    void SetGuardArea(UObject* Area) override { GuardArea = Area; }
    UObject* GuardArea = nullptr;
};

// The fixture holds one service under two pointers. Calls under test mostly go through the
// interface, while setup and checks reach into the implementation's fields. A frame passes only
// when a test calls Tick itself.
class FPopulationServiceTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Population = NewObject<UPopulationSystemImpl>(World());
        Service = Population;
    }
    void TearDown() override
    {
        Population->Deinitialize();
        FEngineTest::TearDown();
    }
    // Registers the stub at once, so registration handlers bound earlier hear it. The stub gets no
    // community row.
    UTestActorStub* Stub(uint32 Id, const FVector& Location = FVector())
    {
        auto* Made = NewObject<UTestActorStub>(World());
        Made->Id = Id;
        Made->Location = Location;
        Population->RegisterStub(Made);
        return Made;
    }
    UBoxComponent* Box(const FVector& Centre, const FVector& Extent)
    {
        auto* Owner = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(Centre));
        auto* Shape = NewObject<UBoxComponent>(Owner);
        // The shape becomes the root before it is placed, and it is registered last, so the world
        // first sees it with its final location and extent.
        Owner->SetRootComponent(Shape);
        Shape->SetWorldLocation(Centre);
        Shape->SetBoxExtent(Extent);
        Shape->RegisterComponent();
        return Shape;
    }
    // A frustum looking down +X: the half-space X >= 0 and within 1000 of the X axis sideways.
    static FConvexVolume AlongX()
    {
        FConvexVolume Volume;
        // The normals point outwards and a point is inside while its product with the normal is at
        // most the plane's distance. X = 2000 gives -2000 against 0 and is in, X = -2000 gives
        // 2000 and is out. Nothing limits height or depth.
        Volume.Planes = {FPlane(-1.0, 0.0, 0.0, 0.0), FPlane(0.0, 1.0, 0.0, 1000.0), FPlane(0.0, -1.0, 0.0, 1000.0)};
        return Volume;
    }
    UPopulationSystemImpl* Population = nullptr;
    // The operations as callers reach them.
    UPopulationSystemInterface* Service = nullptr;
};
} // namespace

// Makes the two classes known to the class system. The pawn also declares its receiver interface
// there, in addition to inheriting from it in C++.
QS_IMPLEMENT_CLASS(UTallDefinition, "PopulationTests")
QS_IMPLEMENT_CLASS(AGuardedPawn, "PopulationTests", [](auto& C) { C.template Interface<IGuardAreaReceiver>(); })

TEST_F(FPopulationServiceTest, HandlersAddedThroughBindersHearTheirNotificationAndGoByTheirHandle)
{
    std::vector<FString> Heard;
    // The service passes its event to the binder, which binds whatever it likes and returns the
    // handle. The service hands that handle back for later removal.
    const FDelegateHandle Spawns = Service->AddSpawnEventHandler([&](UPopulationSystemInterface::FOnSpawnEvent& Event) {
        return Event.AddLambda([&](ESpawnEventType Type, uint32 Id) { Heard.push_back(QS::Printf("spawn event %u", Id)); });
    });
    const FDelegateHandle Notified = Service->AddStubNotifiedHandler(
        [&](UPopulationSystemInterface::FOnStubNotified& Event) { return Event.AddLambda([&](uint32 Id) { Heard.push_back(QS::Printf("notified %u", Id)); }); });
    const FDelegateHandle Gone = Service->AddStubsUnregisteredHandler([&](UPopulationSystemInterface::FOnStubsUnregistered& Event) {
        return Event.AddLambda([&](const std::vector<uint32>& Ids) { Heard.push_back(QS::Printf("unregistered %zu", Ids.size())); });
    });
    // Any object will do here: the test only checks that the binder is given the same pointer.
    UObject* Extra = NewObject<UTestActorStub>(World());
    UObject* ExtraSeen = nullptr;
    const FDelegateHandle Loaded = Service->AddPrerequisitesLoadedHandler(
        [&](UPopulationSystemInterface::FOnPrerequisitesLoaded& Event, UObject* Given) {
            ExtraSeen = Given;
            return Event.AddLambda([&](UActorStub* S, const std::vector<UObject*>&) { Heard.push_back("loaded"); });
        },
        Extra);
    EXPECT_EQ(ExtraSeen, Extra);

    Population->bActive = true;
    UTestActorStub* Made = Stub(3);
    // The frame lists are filled by hand, as if the stub had loaded, spawned and been notified in
    // the frame in which it is unregistered.
    Population->PrerequisitesLoaded.push_back(3);
    Population->SpawnedThisFrame.push_back(3);
    Population->StubNotifiedThisFrame.push_back(3);
    Service->UnregisterStub(Made);
    Population->Tick(0.0f);
    // The loaded event has to pass the stub, which can no longer be found, so it is dropped. The
    // other events carry ids and are still told, in the flush's usual order.
    EXPECT_THAT(Heard, testing::ElementsAre("spawn event 3", "notified 3", "unregistered 1"))
        << "the prerequisites of an unregistered stub are not told";

    EXPECT_TRUE(Service->RemoveSpawnEventHandler(Spawns));
    EXPECT_FALSE(Service->RemoveSpawnEventHandler(Spawns)) << "a handle removes once";
    EXPECT_FALSE(Service->RemoveStubNotifiedHandler(FDelegateHandle()));
    EXPECT_FALSE(Service->RemoveStubNotifiedHandler(Spawns)) << "a handle of another notification";
    EXPECT_TRUE(Service->RemoveStubNotifiedHandler(Notified));
    EXPECT_TRUE(Service->RemoveStubsUnregisteredHandler(Gone));
    EXPECT_TRUE(Service->RemovePrerequisitesLoadedHandler(Loaded));
    // Every handler was removed by its own handle, so no event may have a listener left.
    EXPECT_FALSE(Population->OnSpawnEvent.IsBound() || Population->OnStubNotified.IsBound() || Population->OnStubsUnregistered.IsBound() ||
                 Population->OnPrerequisitesLoaded.IsBound());
}

TEST_F(FPopulationServiceTest, RegistrationHandlersComeAndGoInPairs)
{
    std::vector<FString> Heard;
    FDelegateHandle Registered, Unregistered;
    // The binder receives both events and fills both handles. Its return value is passed on as the
    // answer of the call.
    const bool bBound = Service->AddStubRegistrationHandlers(
        [&](auto& OnRegistered, auto& OnUnregistered, FDelegateHandle& OutRegistered, FDelegateHandle& OutUnregistered) {
            OutRegistered = OnRegistered.AddLambda([&](UActorStub* S) { Heard.push_back(QS::Printf("in %u", S->GetStubId())); });
            OutUnregistered = OnUnregistered.AddLambda([&](UActorStub* S) { Heard.push_back(QS::Printf("out %u", S->GetStubId())); });
            return true;
        },
        Registered, Unregistered);
    EXPECT_TRUE(bBound);
    UTestActorStub* Made = Stub(5);
    // Tells the listeners again about a stub that is already registered; it does not register it a
    // second time.
    Service->BroadcastStubRegistered(Made);
    Service->UnregisterStub(Made);
    // The first "in 5" comes from the registration in Stub, the second from the explicit
    // broadcast. These events are sent at once, so no tick is needed, unlike the list of
    // unregistered ids.
    EXPECT_THAT(Heard, testing::ElementsAre("in 5", "in 5", "out 5"));

    EXPECT_FALSE(Service->UnbindStubListeners(Registered, FDelegateHandle())) << "only one of the pair was bound";
    EXPECT_FALSE(Population->OnStubRegistered.IsBound()) << "the half that was bound goes all the same";
    EXPECT_TRUE(Population->OnStubUnregistered.IsBound());
    // The answer is true only if both halves were removed by this call. The registered half went
    // in the call before, so this one answers false although it does remove the other.
    EXPECT_FALSE(Service->UnbindStubListeners(Registered, Unregistered));
    EXPECT_FALSE(Population->OnStubUnregistered.IsBound());
    EXPECT_FALSE(Service->AddStubRegistrationHandlers([](auto&, auto&, FDelegateHandle&, FDelegateHandle&) { return false; }, Registered, Unregistered))
        << "the binder's answer";
}

TEST_F(FPopulationServiceTest, TheReferenceLocationIsKnownOnceAViewArrivedAndAResetMakesTheNextTickTakeItAsNew)
{
    // The recognisable starting value shows that the output is left alone when there is no answer
    // to give.
    FVector Location(1.0, 2.0, 3.0);
    Service->SetViewLocation(FVector(500.0, 0.0, 0.0));
    EXPECT_FALSE(Service->GetReferenceLocation(Location)) << "no view yet";
    EXPECT_TRUE(Location.Equals(FVector(1.0, 2.0, 3.0)));
    // A location alone does not make a view; the frustum completes it. The location sent earlier
    // was kept and is now returned.
    Service->SetViewFrustum(FConvexVolume());
    EXPECT_TRUE(Service->GetReferenceLocation(Location));
    EXPECT_TRUE(Location.Equals(FVector(500.0, 0.0, 0.0)));

    // Stores 500 as the last view location, so the jump that follows has something to be measured
    // against.
    Population->Tick(0.0f);
    // Almost 9 km away, far enough for the longest hold of 5 seconds if the distance were tested.
    Service->SetViewLocation(FVector(900000.0, 0.0, 0.0));
    Service->ResetLastReferenceLocation();
    Population->Tick(0.0f);
    EXPECT_EQ(Population->TeleportHold, 0.0f) << "no teleport test after a reset";
    // The tick after the reset takes the new place as its starting point, so the following tick
    // measures from there and not from 500.
    EXPECT_TRUE(Population->LastViewLocation.Equals(FVector(900000.0, 0.0, 0.0)));
}

TEST_F(FPopulationServiceTest, ThePopulationIsPendingWhileActiveAndTheTeleportWaitOrAHeldQueueLasts)
{
    struct FCase
    {
        bool bActive, bWaitElapsed, bQueued, bHeld, bPending;
    };
    // Inactive is never pending, even with a held queue. When active, an unfinished teleport wait
    // is enough by itself. Once that is over, a queue counts only while spawning is held, and a
    // hold counts only if something is queued.
    const FCase Cases[] = {
        {false, false, true, true, false}, {true, false, false, false, true}, {true, true, false, true, false},
        {true, true, true, false, false},  {true, true, true, true, true},
    };
    for (const FCase& Case : Cases)
    {
        Population->bActive = Case.bActive;
        Population->bTeleportWaitElapsed = Case.bWaitElapsed;
        // One made-up id or none: only whether the queue is empty matters here.
        Population->SpawnQueue.assign(Case.bQueued ? 1 : 0, 3u);
        Population->bSpawningHeld = Case.bHeld;
        EXPECT_EQ(Service->IsPopulationPending(), Case.bPending) << Case.bActive << Case.bWaitElapsed << Case.bQueued << Case.bHeld;
    }
    Population->SpawnQueue.clear();
    // Activation accepts a null naming function and leaves the initial tick marked as still to be
    // done.
    Service->ActivatePopulation(nullptr);
    EXPECT_TRUE(Population->bActive);
    EXPECT_FALSE(Population->bInitialTickDone);
}

TEST_F(FPopulationServiceTest, ATrackedObjectIsListedOnceAndItsRemovalCountsWhatWent)
{
    UObject* First = NewObject<UTestActorStub>(World());
    UObject* Second = NewObject<UTestActorStub>(World());
    // The answer is the object's position in the list. Adding it a second time returns the
    // position it already has and does not list it twice.
    EXPECT_EQ(Service->AddTrackedObject(First), 0);
    EXPECT_EQ(Service->AddTrackedObject(Second), 1);
    EXPECT_EQ(Service->AddTrackedObject(First), 0);
    // Removal answers with the number of entries removed, so an object that is not listed gives 0
    // and is no error.
    EXPECT_EQ(Service->RemoveTrackedObject(First), 1);
    EXPECT_EQ(Service->RemoveTrackedObject(First), 0);
    EXPECT_THAT(Population->TrackedObjects, testing::ElementsAre(Second));
}

TEST_F(FPopulationServiceTest, AForcedVisibilityRowHoldsTheEnlargedPlanarBoxAndAFreedRowIsReused)
{
    // No reference location yet: the player counts as standing at the origin.
    const int16 Around = Service->RegisterForcedVisibilityVolume(Box(FVector(0.0, 0.0, 500.0), FVector(50.0, 20.0, 10.0)), EVisibilityType::Visible,
                                                                 EVisibilityType::NotVisibleAndNotSeenRecently);
    UBoxComponent* FarShape = Box(FVector(5000.0, 0.0, 0.0), FVector(100.0, 100.0, 100.0));
    const int16 Far = Service->RegisterForcedVisibilityVolume(FarShape, EVisibilityType::Unknown, EVisibilityType::Visible);
    ASSERT_EQ(Around, 0);
    ASSERT_EQ(Far, 1);
    EXPECT_TRUE(Population->bForcedVisibilityDirty);
    const FForcedVisibilityVolume& Row = Population->ForcedVisibilityVolumes[0];
    // Each half-extent grows by 100 units: 50 becomes 150 and 20 becomes 120. Height is dropped,
    // so the origin counts as inside although the box is centred 500 above it.
    EXPECT_EQ(Row.Box, FBox2D(FVector2D(-150.0, -120.0), FVector2D(150.0, 120.0)));
    EXPECT_TRUE(Row.bPlayerInside);
    // The first of the two visibility arguments is the one used outside the volume. Swapping them
    // in a call would still compile.
    EXPECT_EQ(Row.WhenOutside, EVisibilityType::Visible);
    EXPECT_FALSE(Population->ForcedVisibilityVolumes[1].bPlayerInside);

    Service->UnregisterForcedVisibilityVolume(Around);
    // The row is emptied but stays in place. Erasing it would shift the far volume from index 1
    // and break the indices callers hold.
    EXPECT_EQ(Population->ForcedVisibilityVolumes[0].Component, nullptr);
    EXPECT_FALSE(Population->ForcedVisibilityVolumes[0].bPlayerInside);
    // The new volume takes row 0 and not a third row, so an index may stand for another volume
    // once it has been given back.
    EXPECT_EQ(Service->RegisterForcedVisibilityVolume(FarShape, EVisibilityType::Unknown, EVisibilityType::Visible), 0) << "the freed row";

    // Activators have a table and indices of their own. Each row names the volume it belongs to,
    // here row 1.
    const int16 Activator = Service->RegisterForcedVisibilityActivator(FarShape, Far);
    EXPECT_EQ(Population->ForcedVisibilityActivators[size_t(Activator)].VolumeIndex, Far);
    Service->UnregisterForcedVisibilityActivator(Activator);
    // An index of -1 marks the activator row as free, and the next registration takes it again.
    EXPECT_EQ(Population->ForcedVisibilityActivators[size_t(Activator)].VolumeIndex, -1);
    EXPECT_EQ(Service->RegisterForcedVisibilityActivator(FarShape, 0), Activator);
}

TEST_F(FPopulationServiceTest, AGuardAreaRequestWaitsUnderTheTagItAskedForUntilAnAreaOfThatTagRegisters)
{
    // Any registered tag serves as a phase's guard-area tag here.
    const FGameplayTag Asked = TAG_Character_State_ActionPoint;
    UTestActorStub* Made = Stub(9);
    // False means not served yet: the request is kept for later. The null stub below also gets
    // false but leaves nothing behind.
    EXPECT_FALSE(Service->RequestGuardArea(Made, Asked));
    EXPECT_FALSE(Service->RequestGuardArea(nullptr, Asked));
    // The key is the tag together with the number that FindGuardArea also takes, and the value is
    // the stub's id and not a pointer. A single entry shows that the null request was not stored.
    EXPECT_THAT(Population->DeferredGuardAreaRequests, testing::ElementsAre(std::make_pair(std::make_pair(Asked, 0), 9u)));
    EXPECT_EQ(Service->FindGuardArea(Asked, 0), nullptr);

    // The area that registers under the tag reaches the waiting stub's pawn; later requests are served at once.
    auto* Pawn = World()->SpawnActor<AGuardedPawn>(AGuardedPawn::StaticClass(), FTransform());
    // The pawn is set on the stub alone and not in its record, which is enough for the handover.
    Made->Pawn = Pawn;
    auto* Untagged = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    // An area without a community tag has no key to be found under, so it is refused.
    EXPECT_FALSE(Service->RegisterGuardArea(Untagged));
    auto* Area = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    // The tag has to be there before registration, which is when the key is taken and the waiting
    // requests are served.
    Area->CommunityTags.AddTag(Asked);
    EXPECT_TRUE(Service->RegisterGuardArea(Area));
    EXPECT_EQ(Pawn->GuardArea, Area);
    EXPECT_TRUE(Population->DeferredGuardAreaRequests.empty());
    // Cleared so that the next check proves a new handover and not the one made at registration.
    Pawn->GuardArea = nullptr;
    EXPECT_TRUE(Service->RequestGuardArea(Made, Asked));
    EXPECT_EQ(Pawn->GuardArea, Area);
    Made->Pawn = nullptr;
    EXPECT_FALSE(Service->RequestGuardArea(Made, Asked)) << "no pawn to hand it to";

    // A later area under the tag takes the key; the first one's removal leaves it.
    auto* Later = World()->SpawnActor<AGuardArea>(AGuardArea::StaticClass(), FTransform());
    Later->CommunityTags.AddTag(Asked);
    Service->RegisterGuardArea(Later);
    // False because the key now belongs to the later area. Clearing it here would leave the tag
    // without an area while one is still registered.
    EXPECT_FALSE(Service->UnregisterGuardArea(Area));
    EXPECT_EQ(Service->FindGuardArea(Asked, 0), Later);
    EXPECT_TRUE(Service->UnregisterGuardArea(Later));
    EXPECT_EQ(Service->FindGuardArea(Asked, 0), nullptr);
}

TEST_F(FPopulationServiceTest, TheViewTestsAnswerForBoxesAndStubsAgainstTheStoredFrustum)
{
    Stub(3, FVector(2000.0, 0.0, 0.0));
    Stub(4, FVector(-2000.0, 0.0, 0.0));
    // Without a view the test answers no, even for a box that will be inside the frustum set
    // below.
    EXPECT_FALSE(Service->IsBoxInViewFrustum(FVector(2000.0, 0.0, 0.0), FVector(1.0, 1.0, 1.0))) << "no view yet";
    Service->SetViewFrustum(AlongX());
    struct FCase
    {
        FVector Origin;
        FVector Extent;
        bool bIn;
    };
    // A box is in as soon as it touches. At X = -10 an extent of 5 ends at -5 and stays out, while
    // 10 reaches 0 and is in. At Y = 1200 an extent of 150 ends at 1050, outside the limit, while
    // 200 reaches 1000 exactly.
    const FCase Cases[] = {
        {{500.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, true},       {{-10.0, 0.0, 0.0}, {5.0, 5.0, 5.0}, false},
        {{-10.0, 0.0, 0.0}, {10.0, 5.0, 5.0}, true},      {{500.0, 1200.0, 0.0}, {50.0, 150.0, 0.0}, false},
        {{500.0, 1200.0, 0.0}, {50.0, 200.0, 0.0}, true},
    };
    for (const FCase& Case : Cases)
        EXPECT_EQ(Service->IsBoxInViewFrustum(Case.Origin, Case.Extent), Case.bIn) << Case.Origin.X << " " << Case.Origin.Y << " " << Case.Extent.X;
    EXPECT_TRUE(Service->IsStubInView(3));
    EXPECT_FALSE(Service->IsStubInView(4));
    // Unknown ids count as not in view and, further down, as not visible.
    EXPECT_FALSE(Service->IsStubInView(77));

    // The visibility query reads the value stored in the record and not the frustum. A stub
    // becoming visible counts as visible, one merely seen recently does not.
    Population->Registry.at(3).Visibility = EVisibilityType::BecomesVisible;
    Population->Registry.at(4).Visibility = EVisibilityType::NotVisibleButSeenRecently;
    EXPECT_TRUE(Service->IsStubVisibleById(3));
    EXPECT_FALSE(Service->IsStubVisibleById(4));
    EXPECT_FALSE(Service->IsStubVisibleById(77));
}

TEST_F(FPopulationServiceTest, SpawnedStubsAreVisitedInSpawnOrderAndAProbeGivesTheLastRenderTime)
{
    UTestActorStub* First = Stub(3);
    UTestActorStub* Second = Stub(4);
    // Registered but never given a pawn, so the visit has to leave it out.
    Stub(5);
    // The higher id is spawned first, so a visit in order of id or of registration would give 3
    // before 4 and fail.
    for (UTestActorStub* Spawned : {Second, First})
    {
        APawn* Made = World()->SpawnActor<APawn>(APawn::StaticClass(), FTransform());
        Population->Registry.at(Spawned->GetStubId()).Pawn = Made;
        Population->SpawnedIds.push_back(Spawned->GetStubId());
    }
    std::vector<uint32> Visited;
    Service->ForEachSpawnedStub([&](APawn* Pawn, UActorStub* S) {
        // The pawn handed to the visitor must be the one the service returns for the same id.
        EXPECT_EQ(Pawn, Service->GetStubPawn(S->GetStubId()));
        Visited.push_back(S->GetStubId());
    });
    EXPECT_THAT(Visited, testing::ElementsAre(4u, 3u));

    EXPECT_EQ(Service->GetStubLastRenderTime(*First), -1.0f) << "no probe";
    auto* Probe = NewObject<UStaticMeshComponent>(World());
    Probe->SetLastRenderTime(12.5f);
    Population->Registry.at(3).VisibilityComponent = Probe;
    EXPECT_EQ(Service->GetStubLastRenderTime(*First), 12.5f);
    auto* Unregistered = NewObject<UTestActorStub>(World());
    // This stub is not registered, so it has no record to hold a probe. It gets the same -1 as a
    // stub without one.
    Unregistered->Id = 40;
    EXPECT_EQ(Service->GetStubLastRenderTime(*Unregistered), -1.0f);
}

TEST_F(FPopulationServiceTest, ThePawnFlagLandsOnTheRecordAndTheDefinitionGivesTheHeight)
{
    Stub(3);
    FRegEntry& Record = Population->Registry.at(3);
    Population->SetRecordPawnFlag(3, true);
    // The whole mask is compared, so every bit in PawnFlag has to be set, not just one of them.
    EXPECT_EQ(Record.RecordFlags & ERegEntryRecordFlags::PawnFlag, ERegEntryRecordFlags::PawnFlag);
    // One call writes to both flag words: the pawn flag goes to the record flags and forced
    // visibility to the spawn flags. Clearing it lifts the forced visibility too.
    EXPECT_TRUE(Record.SpawnFlags & ERegEntrySpawnFlags::ForcedVisible);
    Population->SetRecordPawnFlag(3, false);
    EXPECT_FALSE(Record.SpawnFlags & ERegEntrySpawnFlags::ForcedVisible);
    // An id without a record is ignored; the test passes if the call simply returns.
    Population->SetRecordPawnFlag(77, true);

    EXPECT_EQ(Population->GetStubDefinitionHeight(3), 0.0f) << "nothing loaded";
    // The class is set on the cold half by hand, as if it had been loaded. A plain pawn definition
    // cannot answer the height question, so the result stays 0.
    Population->Registry.ColdAt(3).LoadedDefinitionClass = UPawnDefinitionBase::StaticClass();
    EXPECT_EQ(Population->GetStubDefinitionHeight(3), 0.0f) << "not a community definition";
    Population->Registry.ColdAt(3).LoadedDefinitionClass = UTallDefinition::StaticClass();
    EXPECT_EQ(Population->GetStubDefinitionHeight(3), 88.0f);
    // An unknown id also gives 0, so callers cannot tell it from a stub whose definition is not
    // loaded.
    EXPECT_EQ(Population->GetStubDefinitionHeight(77), 0.0f);
}
