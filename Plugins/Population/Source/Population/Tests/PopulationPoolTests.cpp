// What the population holds between frames: the loading screen it keeps up, the extensions it waits for, its probe
// and pawn pools, the work waiting for a stub's pawn and the pawns it shows again.
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationConsoleVariables.h"
#include "PopulationPoolInterface.h"
#include "PopulationSystemImpl.h"
#include "ScopedConsoleVariable.h"

#include <gmock/gmock.h>

namespace
{
// A pawn that may always go back to the pool.
class APoolTestPawn : public APawn, public IPopulationPoolInterface
{
    QS_CLASS(APoolTestPawn, APawn)
public:
    // With the pawn itself agreeing every time, what decides between pooling and destroying is
    // left to the console variables and the stub's flag.
    bool CanReturnToPool() const override { return true; }
};

// Works on a population made by hand, not the world's own subsystem, so a test decides when it
// ticks and can write its counters and lists directly.
class FPopulationPoolTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Population = NewObject<UPopulationSystemImpl>(World());
        Population->SpawnVisibilityActor();
    }
    void TearDown() override
    {
        // The fixture made this object itself and so shuts it down itself, while the world it
        // refers to still exists.
        Population->Deinitialize();
        FEngineTest::TearDown();
    }
    // Makes a stub and registers it under the given id. Spawn relies on this, since it looks the
    // row up by that id.
    UTestActorStub* Stub(uint32 Id)
    {
        auto* Made = NewObject<UTestActorStub>(World());
        Made->Id = Id;
        Population->RegisterStub(Made);
        return Made;
    }
    template <typename T = APawn>
    T* Spawn(UActorStub* Spawned)
    {
        T* Made = World()->template SpawnActor<T>(T::StaticClass(), FTransform());
        // Enters by hand what a finished spawn leaves behind: the registry row, the stub's own
        // pointer, the list of spawned ids and the count. The four have to agree, because
        // releasing the pawn later brings the count back to 0. A stub that was not registered
        // makes at() throw.
        Population->Registry.at(Spawned->GetStubId()).Pawn = Made;
        Spawned->Pawn = Made;
        Population->SpawnedIds.push_back(Spawned->GetStubId());
        ++Population->NumSpawnedPawns;
        return Made;
    }
    void Advance(int32 Frames)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
            Engine()->Tick(1.0f / 60.0f);
    }
    UPopulationSystemImpl* Population = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(APoolTestPawn, "PopulationTests", [](auto& C) { C.template Interface<IPopulationPoolInterface>(); })

TEST_F(FPopulationPoolTest, TheLoadingScreenWaitsForTheFirstPopulationAroundAnActiveView)
{
    // One engine frame lets the level finish streaming. The ASSERT then makes sure that the
    // answers of IsLoading below come from the population and not from a level still on its way.
    Advance(1);
    ASSERT_TRUE(World()->IsStreamingCompleted());
    EXPECT_FALSE(Population->IsLoading()) << "inactive";
    Population->ActivatePopulation(nullptr);
    Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Population->IsLoading()) << "no view yet";
    // A default-built volume is enough here: what ends the wait is that a view has been set,
    // whatever it contains.
    Population->SetViewFrustum(FConvexVolume());
    Population->Tick(1.0f / 60.0f);
    EXPECT_FALSE(Population->IsLoading()) << "view known, nothing held, the level loaded";

    // An extension that has not reported ready holds the whole tick, and with it the flush.
    Population->NumExtensions = 1;
    // One extension is expected and none has reported, so the tick stops before id 5 is announced.
    // After NotifyExtensionReady the count is one of one, and the next tick sends the id that was
    // kept.
    std::vector<uint32> Despawns;
    Population->OnSpawnEvent.AddLambda([&](ESpawnEventType, uint32 Id) { Despawns.push_back(Id); });
    Population->DespawnedThisFrame = {5};
    Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Despawns.empty());
    Population->NotifyExtensionReady();
    Population->Tick(1.0f / 60.0f);
    EXPECT_THAT(Despawns, testing::ElementsAre(5u));
}

TEST_F(FPopulationPoolTest, AReleasedPawnIsPooledOnlyWhenAllowedRoomyAndMarkedPoolable)
{
    struct FCase
    {
        const char* Allowed;
        const char* Capacity;
        bool bPoolableStub;
        bool bPooled;
    };
    // Each refusal has one cause: a capacity of 0, a stub without the flag, or pooling switched
    // off. A capacity of -1 does not refuse the pawn, and a capacity of 1 still takes the first
    // one.
    const FCase Cases[] = {
        {"1", "0", true, false}, {"1", "-1", true, true}, {"1", "20", false, false}, {"0", "20", true, false}, {"1", "1", true, true},
    };
    uint32 Id = 3;
    for (const FCase& Case : Cases)
    {
        FScopedConsoleVariable Allowed("pop.Pool.Allowed", Case.Allowed);
        FScopedConsoleVariable Capacity("pop.Pool.Capacity", Case.Capacity);
        // Emptied for each row. The pawn pooled by the "-1" row would otherwise still be there and
        // fill the single place of the last row, and the check for an empty pool would read the
        // leftovers of earlier rows.
        Population->PawnsPool.clear();
        UTestActorStub* Made = Stub(Id++);
        Made->StateFlags = Case.bPoolableStub ? FActorStubStateFlags(EActorStubStateFlag::Poolable) : FActorStubStateFlags();
        auto* Pawn = Spawn<APoolTestPawn>(Made);
        Population->UnregisterStub(Made);
        Population->Tick(1.0f / 60.0f);
        EXPECT_EQ(!Population->PawnsPool.empty(), Case.bPooled) << Case.Allowed << " " << Case.Capacity << " " << Case.bPoolableStub;
        // The raw pointer keeps its value after the pawn is destroyed, so comparing it with null
        // would tell nothing; IsValid asks about the object's state.
        EXPECT_EQ(IsValid(Pawn), Case.bPooled) << "a pawn that is not pooled is destroyed";
        EXPECT_EQ(Population->NumSpawnedPawns, 0);
    }
}

TEST_F(FPopulationPoolTest, ProbesComeFromThePoolOnlyMoreThanFiveFramesAfterTheirRelease)
{
    // Set before OnWorldBeginPlay, which reads it to fill the pool with two hidden probes.
    FScopedConsoleVariable Size("pop.VisibilityComponentsPoolMaxSize", "2");
    Population->OnWorldBeginPlay(*World());
    ASSERT_EQ(Population->ProbePool.size(), 2u);
    EXPECT_FALSE(Population->ProbePool[0].Probe->IsVisible());
    // Probes made in advance have to age like released ones. Six frames is the smallest number
    // above five, so both can be handed out now.
    Advance(6);

    UStaticMeshComponent* First = Population->AcquireVisibilityProbe(FVector(1.0, 1.0, 1.0), FVector(100.0, 0.0, 0.0));
    UStaticMeshComponent* Second = Population->AcquireVisibilityProbe(FVector(1.0, 1.0, 1.0), FVector(200.0, 0.0, 0.0));
    EXPECT_EQ(Population->NumProbesCreated, 2) << "both from the pool";
    EXPECT_TRUE(First->IsVisible());
    EXPECT_EQ(First->LastRenderTime, -1000.0f);
    EXPECT_EQ(First->LastRenderTimeOnScreen, -1000.0f);
    EXPECT_TRUE(First->GetComponentLocation().Equals(FVector(100.0, 0.0, 0.0)));

    // Gives the probe a recent render time. Were it kept on reuse, the next stub would seem to
    // have been on screen just now; the check for -1000 further down shows that it is reset.
    First->SetLastRenderTime(float(World()->GetTimeSeconds()));
    Population->ReleaseVisibilityProbe(First);
    Advance(5);
    UStaticMeshComponent* Fresh = Population->AcquireVisibilityProbe(FVector(1.0, 1.0, 1.0), FVector());
    EXPECT_NE(Fresh, First) << "released 5 frames ago: a new probe";
    EXPECT_EQ(Population->NumProbesCreated, 3);
    // The sixth frame after the release. Exactly five were not enough and led to a third probe;
    // with one more, the same First comes back.
    Advance(1);
    EXPECT_EQ(Population->AcquireVisibilityProbe(FVector(1.0, 1.0, 1.0), FVector()), First);
    EXPECT_EQ(First->LastRenderTimeOnScreen, -1000.0f) << "its last stub's render time is not carried over";
    // Probes in use went 2, 1 after the release of First, 2 with Fresh, and 3 when First returned.
    // The peak stays at 3, while the two releases that follow bring the current number down to 1.
    EXPECT_EQ(Population->MaxProbesInUse, 3);
    Population->ReleaseVisibilityProbe(Second);
    Population->ReleaseVisibilityProbe(Fresh);
    EXPECT_EQ(Population->NumProbesInUse, 1);
}

TEST_F(FPopulationPoolTest, PendingStubWorkRunsWhileThePawnLastsAndHiddenPawnsShowAgainAfterTheirFrames)
{
    UTestActorStub* Held = Stub(3);
    UTestActorStub* Lost = Stub(4);
    APawn* HeldPawn = Spawn(Held);
    Spawn(Lost);
    std::vector<FString> Calls;
    // The callback's return value decides whether it is called again: 0 keeps it waiting for the
    // next tick, 2 finishes it. The lambda captures this variable by reference, so the test can
    // change the answer between ticks.
    int32 Answer = 0;
    Population->AddPendingStubCallback(3, [&](UActorStub* S) {
        Calls.push_back(QS::Printf("held %u", S->GetStubId()));
        return Answer;
    });
    Population->AddPendingStubCallback(4, [&](UActorStub*) {
        Calls.push_back("lost");
        return 2;
    });
    Population->UnregisterStub(Lost);
    // The first tick calls the held stub's work and gets 0, the second calls it again and gets 2,
    // and the third finds nothing left. That makes two lines in Calls, and none from stub 4.
    Population->Tick(1.0f / 60.0f);
    Answer = 2;
    Population->Tick(1.0f / 60.0f);
    Population->Tick(1.0f / 60.0f);
    EXPECT_THAT(Calls, testing::ElementsAre("held 3", "held 3")) << "a stub that lost its pawn is dropped uncalled; 2 ends the work";
    EXPECT_TRUE(Population->PendingStubCallbacks.Ids.empty());

    HeldPawn->SetActorHiddenInGame(true);
    // A wait of 2 leaves the pawn hidden for two ticks and shows it in the third. Id 40 was never
    // registered; its row has to disappear without a pawn to show, or it would stay in the list
    // for good.
    Population->QueuePawnUnhide(3, 2);
    Population->QueuePawnUnhide(40, 0);
    Population->Tick(1.0f / 60.0f);
    Population->Tick(1.0f / 60.0f);
    EXPECT_TRUE(HeldPawn->IsHidden());
    EXPECT_EQ(Population->PawnUnhides.size(), 1u) << "an unregistered stub's row goes all the same";
    Population->Tick(1.0f / 60.0f);
    EXPECT_FALSE(HeldPawn->IsHidden());
    EXPECT_TRUE(Population->PawnUnhides.empty());
}

TEST_F(FPopulationPoolTest, ATeleportThatDestroysEnoughPawnsHasTheEngineCollectGarbageAtTheFramesEnd)
{
    // The threshold is reached by equality: during a teleport two destroyed pawns are enough and
    // one is not.
    FScopedConsoleVariable Threshold("pop.TeleportNumPawnsGCThreshold", "2");
    // Taken as a baseline, so that the final check counts just the collections forced by this
    // test.
    const int32 Before = Engine()->GetNumForcedGarbageCollections();
    struct FCase
    {
        const char* Name;
        bool bTeleport;
        int32 NumPawns;
        bool bRequested;
    };
    const FCase Cases[] = {{"no teleport", false, 2, false}, {"too few pawns", true, 1, false}, {"teleport", true, 2, true}};
    uint32 NextId = 3;
    for (const FCase& Case : Cases)
    {
        Population->SetTeleportInProgress(Case.bTeleport);
        for (int32 Index = 0; Index < Case.NumPawns; ++Index)
        {
            UTestActorStub* Made = Stub(NextId++);
            // These are plain APawns without the pool interface, so releasing them destroys them,
            // and that is what the threshold counts.
            Spawn(Made);
            Population->UnregisterStub(Made);
        }
        // The population's tick only leaves a request with the engine. The engine's own tick,
        // called next, carries it out and clears it, so every row starts with no request pending.
        Population->Tick(1.0f / 60.0f);
        EXPECT_EQ(Engine()->IsGarbageCollectionRequested(), Case.bRequested) << Case.Name;
        Engine()->Tick(1.0f / 60.0f);
        EXPECT_FALSE(Engine()->IsGarbageCollectionRequested()) << Case.Name;
    }
    // The last row leaves the teleport switched on, so it is ended here before the fixture shuts
    // the population down.
    Population->SetTeleportInProgress(false);
    EXPECT_EQ(Engine()->GetNumForcedGarbageCollections(), Before + 1) << "carried out once, at the end of the engine's frame";
}
