// The spawn pass: a queued stub loads its definition and prerequisites, waits out what holds it, then gets a pawn
// (spawned or from the pool) in a fixed order of set-up steps; failed spawns back off. The definitions' animated
// spawn delay, spawn montage and level.
#include "ActorStubDoubles.h"
#include "Actors/WayPoint.h"
#include "Content/StreamableManager.h"
#include "Definitions/CommunityNPCDefinitionBase.h"
#include "Definitions/DefinedNPCInterface.h"
#include "EngineTestFixture.h"
#include "Extensions/PopulationExtension.h"
#include "Framework/Character.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PopulationConsoleVariables.h"
#include "PopulationPoolInterface.h"
#include "PopulationSystemImpl.h"
#include "ScopedConsoleVariable.h"

#include <gmock/gmock.h>

#include "Core/StringUtils.h"
#include "NPCLevelServiceInterface.h"
#include "ServiceDoubles.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <optional>

namespace
{
// A pawn that may be pooled and can be given a definition. DefinitionClass starts null and is
// written only by SetDefinitionClass, so the tests read it as a sign of whether the definition's
// set-up has reached the pawn.
class ASpawnTestPawn : public APawn, public IPopulationPoolInterface, public IDefinedNPCInterface
{
    QS_CLASS(ASpawnTestPawn, APawn)
public:
    bool CanReturnToPool() const override { return true; }
    void SetDefinitionClass(UClass* Class) override { DefinitionClass = Class; }
    UClass* GetDefinitionClass() const override { return DefinitionClass; }
    UClass* DefinitionClass = nullptr;
};

// The ordinary definition of these tests. Its pawn class is already loaded and its body type is
// one the tests can recognize on a prepared stub.
class USpawnTestDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(USpawnTestDefinition, UCommunityNPCDefinitionBase)
public:
    USpawnTestDefinition()
    {
        PawnClass = TSoftClassPtr<APawn>(ASpawnTestPawn::StaticClass());
        BodyType = FName("Giant");
    }
};

// Differs from the ordinary definition by having a spawn montage. The tests compare its path and
// whether there is one, so the asset itself need not exist.
class USpawnTestMontageDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(USpawnTestMontageDefinition, UCommunityNPCDefinitionBase)
public:
    USpawnTestMontageDefinition() { SpawnMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Spawn.Spawn")); }
};

// Gives every stub 50 of half-height and traces 10 further down.
class USpawnTestShortDefinition : public UCommunityNPCDefinitionBase
{
    QS_CLASS(USpawnTestShortDefinition, UCommunityNPCDefinitionBase)
public:
    USpawnTestShortDefinition() { AdditionSpawnTraceHeight = 10.0f; }
    // Returning true means that the definition has an answer, which then wins over the capsule of
    // the loaded pawn class: 50 is used even where a character's capsule would give 88.
    bool GetCapsuleHalfHeightForStub(const UActorStub&, float& OutHalfHeight) const override
    {
        OutHalfHeight = 50.0f;
        return true;
    }
};

// Each event notes whether the stub already holds the pawn and whether the pawn finished spawning.
struct FHeardEvent
{
    FString Kind;
    bool bStubHoldsPawn = false;
    bool bFinished = false;
    // Whether SetDefinitionClass had been called with a class by the time of the event.
    bool bDefined = false;
};

// One list for the whole program, because the component is a class that cannot reach the fixture.
// The fixture's SetUp clears it, so each test sees only its own events.
std::vector<FHeardEvent>& Heard()
{
    static std::vector<FHeardEvent> Events;
    return Events;
}

class USpawnTestComponent : public UPopulationExtensionComponent
{
    QS_CLASS(USpawnTestComponent, UPopulationExtensionComponent)
public:
    // The flags name the two kinds of events this component wants to hear, matching the two
    // handlers it overrides.
    USpawnTestComponent() { Flags = {EPopulationExtensionEvent::Stub, EPopulationExtensionEvent::Pawn}; }
    void OnStubEvent(const FPopulationExtensionContext& Context) override { Note("stub", Context); }
    void OnPawnEvent(const FPopulationExtensionContext& Context) override { Note("pawn", Context); }
    // Both events carry the pawn as their subject. If it is not the test pawn, the fatal check
    // leaves this function before anything is noted, and the test then finds too few events.
    void Note(const char* Kind, const FPopulationExtensionContext& Context)
    {
        auto* Pawn = Cast<ASpawnTestPawn>(Context.Subject.Get());
        ASSERT_NE(Pawn, nullptr);
        Heard().push_back({Kind, Stub && Stub->GetPawn() == Pawn, Pawn->IsActorInitialized(), Pawn->DefinitionClass != nullptr});
    }
    // To be set by the test before the population ticks. While it is null, bStubHoldsPawn is noted
    // as false.
    UActorStub* Stub = nullptr;
};

// Needs no code of its own: the events are heard by the component that a test adds to it.
class USpawnTestExtension : public UPopulationExtension
{
    QS_CLASS(USpawnTestExtension, UPopulationExtension)
};

// Drives a population made for the test by hand: it ticks when a test calls Tick or Prepare, so
// what happens in one spawn pass can be checked between two calls.
class FPopulationSpawnTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Heard().clear();
        // All stubs of a test point at this one row, so changing it changes what each of them
        // reads from then on.
        Row.PawnDefinition = TSoftClassPtr<UObject>(USpawnTestDefinition::StaticClass());
        // Default priority: never skipped by the pawn limit unless a case says so.
        Row.NPCRole = ENPCRole::Encounter_PartialSave;
        Population = NewObject<UPopulationSystemImpl>(World());
        Population->SpawnVisibilityActor();
        // The viewer is at the origin, so a stub at its default location is 1000 units away.
        Population->SetViewFrustum(FConvexVolume());
        Population->SetViewLocation(FVector());
    }
    void TearDown() override
    {
        // The population is shut down while the world it was made in still exists.
        Population->Deinitialize();
        FEngineTest::TearDown();
    }
    // A ready stub that may spawn, 10 m ahead.
    UTestActorStub* Stub(uint32 Id, const FVector& Location = FVector(1000.0, 0.0, 0.0))
    {
        // The id is part of the name, which gives each stub a name of its own. A pawn takes its
        // stub's name, so equal names would disturb the naming tests.
        auto* Made = NewObject<UTestActorStub>(World(), nullptr, FName(std::string_view("Npc"), int32(Id) + 1));
        Made->Id = Id;
        Made->Location = Location;
        Made->Yaw = 90.0f;
        Made->Row = &Row;
        Made->PhaseIndex = 0;
        // The stub's own flags (the double's Flags are its record's).
        Made->UActorStub::Flags |= EActorStubFlag::Ready;
        // Both this flag and Ready are needed: without either, a prepared stub is held back. They
        // are set before registration so that the first tick already finds the stub able to spawn.
        Made->StateFlags |= EActorStubStateFlag::RegisteredWithPopulation;
        Population->RegisterStub(Made);
        return Made;
    }
    // The id must be registered. The record holds what a spawn pass looks at, the cold part holds
    // the load, the failures and the delay.
    FRegEntry& Record(uint32 Id) { return Population->Registry.at(Id); }
    FRegEntryCold& Cold(uint32 Id) { return Population->Registry.ColdAt(Id); }
    void Tick() { Population->Tick(1.0f / 60.0f); }
    // Ticks until the stub's prerequisites are loaded (the load completes with the next frame).
    void Prepare()
    {
        // The order matters: the population's tick starts the load, and the loop's frame completes
        // it. No pawn exists after this, so a test can still change the stub or its record before
        // its next Tick spawns the pawn.
        Tick();
        Loop.Tick();
    }
    FCommunityRow Row;
    UPopulationSystemImpl* Population = nullptr;
};
} // namespace

// Naming both interfaces in the registration lets the population find them on a pawn it knows only
// by its base class.
QS_IMPLEMENT_CLASS(ASpawnTestPawn, "PopulationTests", [](auto& C) {
    C.template Interface<IPopulationPoolInterface>();
    C.template Interface<IDefinedNPCInterface>();
})
QS_IMPLEMENT_CLASS(USpawnTestDefinition, "PopulationTests")
QS_IMPLEMENT_CLASS(USpawnTestMontageDefinition, "PopulationTests")
QS_IMPLEMENT_CLASS(USpawnTestShortDefinition, "PopulationTests")
QS_IMPLEMENT_CLASS(USpawnTestComponent, "PopulationTests")
QS_IMPLEMENT_CLASS(USpawnTestExtension, "PopulationTests")

TEST_F(FPopulationSpawnTest, AQueuedStubIsPreparedWaitsForItsPrerequisitesThenGetsItsPawnReportedOnce)
{
    UTestActorStub* Npc = Stub(3);
    std::vector<std::pair<ESpawnEventType, uint32>> Events;
    int32 Prerequisites = 0;
    // The handler is given the event and adds its own lambda to it, handing back the handle it
    // received.
    Population->AddSpawnEventHandler([&](auto& Event) { return Event.AddLambda([&](ESpawnEventType Type, uint32 Id) { Events.emplace_back(Type, Id); }); });
    Population->AddPrerequisitesLoadedHandler([&](auto& Event, UObject*) { return Event.AddLambda([&](UActorStub*, const std::vector<UObject*>&) { ++Prerequisites; }); },
                                              nullptr);

    // The spawn takes two population ticks with a frame of the loop in between. This first one
    // prepares the stub from its definition and starts loading the prerequisites, so bWorkLeft
    // stays true without a pawn.
    Tick();
    EXPECT_EQ(Npc->PawnClass.Get(), ASpawnTestPawn::StaticClass()) << "the definition prepared the stub";
    EXPECT_EQ(Npc->BodyType, FName("Giant"));
    EXPECT_EQ(Npc->GetPawn(), nullptr) << "the prerequisites are still loading";
    EXPECT_TRUE(Population->bWorkLeft);

    Loop.Tick();
    Tick();
    auto* Pawn = Cast<ASpawnTestPawn>(Npc->GetPawn());
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(Population->GetStubPawn(3), Pawn);
    EXPECT_TRUE(Pawn->IsActorInitialized());
    EXPECT_EQ(Pawn->GetActorLocation(), FVector(1000.0, 0.0, 0.0));
    EXPECT_FLOAT_EQ(float(Pawn->GetActorRotation().Yaw), 90.0f);
    EXPECT_EQ(Pawn->GetFName(), Npc->GetFName()) << "named after its stub";
    EXPECT_EQ(Pawn->DefinitionClass, USpawnTestDefinition::StaticClass());
    EXPECT_EQ(Population->NumSpawnedPawns, 1);
    EXPECT_THAT(Population->SpawnedIds, testing::ElementsAre(3u));
    // The record's flag and the list of ids say the same thing in two places, so they have to
    // change together.
    EXPECT_TRUE(Record(3).RecordFlags & ERegEntryRecordFlags::AssetsHeld);
    EXPECT_THAT(Population->LoadedAssets, testing::ElementsAre(3u));
    EXPECT_THAT(Events, testing::ElementsAre(std::pair{ESpawnEventType::Spawn, 3u}));
    EXPECT_EQ(Prerequisites, 1);
    EXPECT_FALSE(Population->bWorkLeft);

    // A further tick with nothing queued must neither report the spawn again nor replace the pawn.
    Tick();
    EXPECT_EQ(Events.size(), 1u) << "one event per spawn";
    EXPECT_EQ(Npc->GetPawn(), Pawn);
}

TEST_F(FPopulationSpawnTest, ASpawnStartsWithItsPawnRegisteredAndFinishesOnceItIsSetUpOrFailed)
{
    UTestActorStub* Npc = Stub(3);
    UTestActorStub* Nowhere = Stub(5, FVector(DBL_MAX, 0.0, 0.0));
    // The stub has no usable place. With this priority it still gets as far as the placement
    // check, so it fails there instead of waiting.
    Record(5).SpawnPriority = ESpawnPriority::AlwaysSpawned;
    // This local list hides the function of the same name. It notes starts and finishes as texts,
    // where the last digit of a finish is 1 for a failure.
    std::vector<FString> Heard;
    const FDelegateHandle Started = Population->AddSpawnStartedHandler(UPopulationSystemInterface::FOnSpawnStarted::CreateLambda([&](const FPopulationSpawnRequest& Request) {
        const AActor* Registered = Population->FindRegisteredActor(Request.RegistryHandle);
        Heard.push_back(QS::Printf("started %u %s", Request.RegistryHandle, Registered ? "registered" : "none"));
    }));
    const FDelegateHandle Finished = Population->AddSpawnFinishedHandler(
        UPopulationSystemInterface::FOnSpawnFinished::CreateLambda([&](bool bFailed, uint32 Handle) { Heard.push_back(QS::Printf("finished %u %d", Handle, bFailed ? 1 : 0)); }));
    Prepare();
    Tick();
    ASSERT_NE(Npc->GetPawn(), nullptr);
    EXPECT_EQ(Population->FindRegisteredActor(3), Npc->GetPawn());
    EXPECT_EQ(Population->FindRegisteredActor(5), nullptr);
    EXPECT_EQ(Nowhere->GetPawn(), nullptr);
    // The order between the two stubs is left open, but within stub 3 the start must come before
    // the finish. Stub 5 has a finish without a start, as it failed before there was a pawn.
    EXPECT_THAT(Heard, testing::UnorderedElementsAre("started 3 registered", "finished 3 0", "finished 5 1"));
    EXPECT_LT(std::find(Heard.begin(), Heard.end(), "started 3 registered"), std::find(Heard.begin(), Heard.end(), "finished 3 0"));
    EXPECT_TRUE(Population->RemoveSpawnStartedHandler(Started));
    EXPECT_TRUE(Population->RemoveSpawnFinishedHandler(Finished));
    // The handle was used up by the removal before, so removing it again must report false.
    EXPECT_FALSE(Population->RemoveSpawnFinishedHandler(Finished));
}

TEST_F(FPopulationSpawnTest, APawnWhoseNameIsTakenSpawnsUnderAUniqueOne)
{
    UTestActorStub* Npc = Stub(3);
    FActorSpawnParameters Params;
    // A plain actor takes the stub's name first, so the pawn cannot have it. The spawn must still
    // succeed, under another name.
    Params.Name = Npc->GetFName();
    ASSERT_NE(World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params), nullptr);
    Prepare();
    Tick();
    ASSERT_NE(Npc->GetPawn(), nullptr);
    EXPECT_NE(Npc->GetPawn()->GetFName(), Npc->GetFName());
}

TEST_F(FPopulationSpawnTest, EachWaitHoldsAPreparedStubAndSaysWhetherWorkIsLeft)
{
    // One reason to wait. Set changes the state of an already prepared stub and Variable, if not
    // null, names a console variable to hold at Value for the case. bWorkLeft is checked apart
    // from bSpawns because a stub can wait with or without work being left.
    struct FCase
    {
        const char* Name;
        std::function<void(UPopulationSystemImpl&, UTestActorStub&, FRegEntry&)> Set;
        const char* Variable;
        const char* Value;
        bool bSpawns;
        bool bWorkLeft;
    };
    const auto Nothing = [](UPopulationSystemImpl&, UTestActorStub&, FRegEntry&) {};
    // Being unready or not allowed, a teleport, a running delay and a failed streaming test leave
    // work for the next pass. A recent failure, the pawn limit and the pop range do not, though
    // the stub waits there as well.
    const FCase Cases[] = {
        {"nothing holds it", Nothing, nullptr, nullptr, true, false},
        {"not ready", [](auto&, UTestActorStub& S, FRegEntry&) { S.UActorStub::Flags.Remove(EActorStubFlag::Ready); }, nullptr, nullptr, false, true},
        {"failed a moment ago",
         [](UPopulationSystemImpl& P, UTestActorStub&, FRegEntry& R) {
             // One failure at the present time puts the stub inside its back-off, since no world
             // time passes before the tick below.
             P.Registry.ColdOf(R).FailedSpawns = 1;
             P.Registry.ColdOf(R).LastFailureTime = P.GetWorld()->GetTimeSeconds();
         },
         nullptr, nullptr, false, false},
        {"spawning not allowed", [](auto&, UTestActorStub& S, FRegEntry&) { S.StateFlags.Remove(EActorStubStateFlag::RegisteredWithPopulation); }, nullptr,
         nullptr, false, true},
        {"after a teleport",
         [](UPopulationSystemImpl& P, UTestActorStub&, FRegEntry&) {
             // The hold is one second and the tick is a sixtieth of one, so the hold cannot run
             // out within the case.
             P.TeleportHold = 1.0f;
             P.bTeleportWaitElapsed = false;
         },
         nullptr, nullptr, false, true},
        {"skippable at the pawn limit", [](auto&, UTestActorStub&, FRegEntry& R) { R.SkipOrder = 10; }, "pop.PawnLimit", "0", false, false},
        {"unskippable at the pawn limit", Nothing, "pop.PawnLimit", "0", true, false},
        {"skippable, seen, within the pop range",
         [](auto&, UTestActorStub&, FRegEntry& R) {
             // The stub stands 10 m from the viewer and is forced visible. A range of 20 covers
             // it, so its pawn would pop up in view and is held back; the next case sets the range
             // to 5 and the same stub spawns.
             R.SkipOrder = 10;
             R.SpawnFlags |= ERegEntrySpawnFlags::ForcedVisible;
         },
         "pop.PopRange", "20", false, false},
        {"skippable, seen, beyond the pop range",
         [](auto&, UTestActorStub&, FRegEntry& R) {
             R.SkipOrder = 10;
             R.SpawnFlags |= ERegEntrySpawnFlags::ForcedVisible;
         },
         "pop.PopRange", "5", true, false},
        {"an animated spawn's delay runs", [](UPopulationSystemImpl& P, UTestActorStub&, FRegEntry& R) { P.Registry.ColdOf(R).SpawnDelay = 1.0f; }, nullptr, nullptr, false, true},
        {"the streaming test fails", Nothing, "pop.Streaming.TestMethod", "0", false, true},
    };
    // A new id for each case, so that no failure count, delay or flag of an earlier record carries
    // over.
    uint32 Id = 3;
    for (const FCase& Case : Cases)
    {
        UTestActorStub* Npc = Stub(Id);
        // Preparation comes before the variable and the change, so that the load is done and the
        // tested condition is the one thing left that can hold the stub.
        Prepare();
        // Filled only for cases that name a variable. It goes away at the end of the loop's body,
        // which gives the variable its earlier value back for the next case.
        std::optional<FScopedConsoleVariable> Variable;
        if (Case.Variable)
            Variable.emplace(Case.Variable, Case.Value);
        Case.Set(*Population, *Npc, Record(Id));
        Tick();
        EXPECT_EQ(Npc->GetPawn() != nullptr, Case.bSpawns) << Case.Name;
        EXPECT_EQ(Population->bWorkLeft, Case.bWorkLeft) << Case.Name;
        Population->UnregisterStub(Npc);
        // The teleport hold belongs to the population and not to the record, so unregistering the
        // stub does not end it. Left set, it would hold every later case.
        Population->TeleportHold = 0.0f;
        Population->bTeleportWaitElapsed = true;
        Tick();
        Id += 2;
    }
}

TEST_F(FPopulationSpawnTest, AFailedSpawnIsToldAndBacksOffHalfASecondAtLeast)
{
    // An always-spawned stub without a place: the placement check refuses it.
    UTestActorStub* Npc = Stub(3, FVector(DBL_MAX, 0.0, 0.0));
    Record(3).SpawnPriority = ESpawnPriority::AlwaysSpawned;
    std::vector<uint32> Notified;
    Population->AddStubNotifiedHandler([&](auto& Event) { return Event.AddLambda([&](uint32 Id) { Notified.push_back(Id); }); });
    Prepare();
    Tick();
    EXPECT_EQ(Npc->GetPawn(), nullptr);
    EXPECT_EQ(Cold(3).FailedSpawns, 1);
    EXPECT_THAT(Notified, testing::ElementsAre(3u));

    // The world has moved on by 0.4 s, short of the half second, so the count must stay at 1. With
    // 3 s more a retry is due and fails again, the place being no better. The exact length of the
    // wait in between is not fixed by this test.
    Loop.TickSeconds(0.4);
    Tick();
    EXPECT_EQ(Cold(3).FailedSpawns, 1) << "within 0.5 s";
    Loop.TickSeconds(3.0);
    Tick();
    EXPECT_EQ(Cold(3).FailedSpawns, 2) << "after 3 s it is tried again";
}

TEST_F(FPopulationSpawnTest, APoolableStubTakesThePooledPawnToTheSpawnPoint)
{
    // Placed at the origin, so that its later location shows it was moved to the stub.
    auto* Pooled = World()->SpawnActor<ASpawnTestPawn>(ASpawnTestPawn::StaticClass(), FTransform());
    Population->PawnsPool.push_back(Pooled);
    UTestActorStub* Npc = Stub(3);
    // Without this flag the stub would not be one to take a pooled pawn, so it is set before the
    // first tick.
    Npc->StateFlags |= EActorStubStateFlag::Poolable;
    Prepare();
    Tick();
    EXPECT_EQ(Npc->GetPawn(), Pooled);
    EXPECT_EQ(Pooled->GetActorLocation(), FVector(1000.0, 0.0, 0.0));
    EXPECT_TRUE(Population->PawnsPool.empty());
    EXPECT_EQ(Pooled->DefinitionClass, nullptr) << "a reused pawn keeps what its definition gave it";
}

TEST_F(FPopulationSpawnTest, TheRowsExtensionHearsTheBoundPawnThenTheSetUpOne)
{
    auto* Extension = NewObject<USpawnTestExtension>(Population);
    auto* Component = NewObject<USpawnTestComponent>(Extension);
    Extension->Components.push_back(Component);
    // The population looks instances up by class. Placing this one under its class makes the row's
    // configuration lead to the extension that carries the listening component.
    Population->ExtensionInstances[USpawnTestExtension::StaticClass()] = Extension;
    FPopulationExtensionConfig Config;
    Config.ExtensionClass = USpawnTestExtension::StaticClass();
    Row.PopulationExtensionConfig = FInstancedStruct::Make(Config);
    // The row is configured before the stub is made, and the component learns the stub before the
    // first tick. Otherwise the stub event could not tell whether the stub holds the pawn.
    Component->Stub = Stub(3);
    Prepare();
    Tick();
    ASSERT_EQ(Heard().size(), 2u);
    EXPECT_EQ(Heard()[0].Kind, "stub");
    EXPECT_TRUE(Heard()[0].bStubHoldsPawn);
    EXPECT_FALSE(Heard()[0].bFinished) << "the stub event comes before the pawn finishes spawning";
    EXPECT_FALSE(Heard()[0].bDefined);
    EXPECT_EQ(Heard()[1].Kind, "pawn");
    EXPECT_TRUE(Heard()[1].bFinished);
    EXPECT_TRUE(Heard()[1].bDefined);
}

TEST_F(FPopulationSpawnTest, ARecordGivesUpItsLoadWhenReplacedAndItsAssetsWithItsPawnWhenSavingMemory)
{
    UTestActorStub* Npc = Stub(3);
    // Just the population's tick and no frame of the loop, so the load has been started but is
    // still in progress.
    Tick();
    ASSERT_TRUE(Cold(3).Load);
    // A shared copy of the handle keeps it alive, so that it can be asked about its cancellation
    // after the record has let go of it.
    const std::shared_ptr<FStreamableHandle> Load = Cold(3).Load->LoadHandle;
    ASSERT_TRUE(Load && Load->IsLoadingInProgress());
    Population->RegisterStub(Npc);
    EXPECT_TRUE(Load->WasCanceled()) << "a second registration cancels the first one's load";

    // Memory saving is on from here to the end of the test. The stub first has to get its pawn, so
    // that there are assets to give up.
    FScopedConsoleVariable Saving("pop.Memory.SavingMode", "1");
    Prepare();
    Tick();
    ASSERT_NE(Npc->GetPawn(), nullptr);
    // Despawned far away: with memory saving on, its assets go with its pawn.
    Npc->Location = FVector(1.0e6, 0.0, 0.0);
    // The population keeps its own copy of a stub's location. Changing the stub alone would leave
    // it 10 m from the viewer in the population's eyes, and it would not be despawned.
    Population->PushStubLocation(3, Npc->Location);
    Tick();
    Tick();
    EXPECT_EQ(Npc->GetPawn(), nullptr);
    // The record's flag, the loaded class and the list of ids must all be cleared together. A
    // leftover in one of them would claim assets that are no longer held.
    EXPECT_FALSE(Record(3).RecordFlags & ERegEntryRecordFlags::AssetsHeld);
    EXPECT_EQ(Cold(3).LoadedDefinitionClass, nullptr);
    EXPECT_TRUE(Population->LoadedAssets.empty());
}

TEST(PopulationAnimatedSpawnDelay, TheFirstMontageSpawnGoesAndRestartsTheStaggerTheOthersWaitTheirOwnTime)
{
    // Stagger is the time shared by all montage spawns and Delay the stub's own, where FLT_MAX
    // means not decided yet. The result is checked as a range, because an undecided stub with the
    // stagger running gets some time between 0.5 and 2.
    struct FCase
    {
        const char* Name;
        float Stagger;
        float Delay;
        const UClass* Definition;
        bool bWaits;
        float DelayAfterMin;
        float DelayAfterMax;
        float StaggerAfter;
    };
    const UClass* Montage = USpawnTestMontageDefinition::StaticClass();
    const UClass* Plain = USpawnTestDefinition::StaticClass();
    // The step is 0.25 s. A delay of 1.5 becomes 1.25 and still waits, while 0.2 becomes -0.05 and
    // goes. With the stagger spent, an undecided montage spawn goes at once and sets the stagger
    // to 2, which makes the next ones wait. The call does not run the stagger down itself: 0.5
    // stays 0.5.
    const FCase Cases[] = {
        {"decided: spawn now", 1.0f, 0.0f, Montage, false, 0.0f, 0.0f, 1.0f},
        {"counting down", 1.0f, 1.5f, Montage, true, 1.24f, 1.26f, 1.0f},
        {"counted out", 1.0f, 0.2f, Montage, false, -0.06f, -0.04f, 1.0f},
        {"undecided, stagger spent", 0.0f, FLT_MAX, Montage, false, 0.0f, 0.0f, 2.0f},
        {"undecided, stagger running", 0.5f, FLT_MAX, Montage, true, 0.5f, 2.0f, 0.5f},
        {"undecided, no montage", 0.5f, FLT_MAX, Plain, false, 0.0f, 0.0f, 0.5f},
        {"undecided, no definition", 0.5f, FLT_MAX, nullptr, false, 0.0f, 0.0f, 0.5f},
    };
    for (const FCase& Case : Cases)
    {
        // The call writes to both values, so it works on copies of the constant case.
        float Stagger = Case.Stagger;
        float Delay = Case.Delay;
        EXPECT_EQ(UCommunityNPCDefinitionBase::UpdateAnimatedSpawnDelay(Stagger, Delay, Case.Definition, nullptr, 0.25f), Case.bWaits) << Case.Name;
        EXPECT_GE(Delay, Case.DelayAfterMin) << Case.Name;
        EXPECT_LE(Delay, Case.DelayAfterMax) << Case.Name;
        EXPECT_FLOAT_EQ(Stagger, Case.StaggerAfter) << Case.Name;
    }
}

TEST_F(FPopulationSpawnTest, TheStreamingTestTracesAroundTheHalfHeightOfTheDefinitionElseOfThePawnsCapsule)
{
    // Up factor 0.2 and down length 57.6 by default; the place at height 0.
    struct FCase
    {
        const char* Name;
        UClass* Definition;
        UClass* PawnClass;
        bool bPlaced;
        double StartZ;
        double EndZ;
    };
    // Without a capsule the half-height is 96, and a fifth of it is added on top: 96 + 19.2 =
    // 115.2. A character has 88 + 17.6 = 105.6. The short definition has 50 + 10 = 60, and its
    // extra 10 also lowers the end from -57.6 to -67.6. For a placed stub the whole segment sits
    // 96 lower, from 19.2 to -153.6, with its length unchanged.
    const FCase Cases[] = {
        {"nothing loaded", nullptr, nullptr, false, 96.0 + 19.2, -57.6},
        {"a pawn without a capsule", USpawnTestDefinition::StaticClass(), ASpawnTestPawn::StaticClass(), false, 96.0 + 19.2, -57.6},
        {"the character's capsule", USpawnTestDefinition::StaticClass(), ACharacter::StaticClass(), false, 88.0 + 17.6, -57.6},
        {"the definition's answer", USpawnTestShortDefinition::StaticClass(), ACharacter::StaticClass(), false, 50.0 + 10.0, -67.6},
        {"placed on the ground", nullptr, nullptr, true, 19.2, -(57.6 + 96.0)},
    };
    UTestActorStub* Npc = Stub(3, FVector(1000.0, 0.0, 0.0));
    for (const FCase& Case : Cases)
    {
        Npc->Flags = Case.bPlaced ? FActorStubRecordFlags(EActorStubRecordFlag::PlacedBySpawnCheck) : FActorStubRecordFlags();
        // The loaded classes are written straight into the record. Nothing is loaded or ticked
        // here, so they stay as the case sets them.
        Cold(3).LoadedDefinitionClass = Case.Definition;
        Cold(3).LoadedPawnClass = Case.PawnClass;
        FVector Start;
        FVector End;
        Population->GetStreamingTestSegment(Record(3), Start, End);
        EXPECT_NEAR(Start.Z, Case.StartZ, 1e-4) << Case.Name;
        EXPECT_NEAR(End.Z, Case.EndZ, 1e-4) << Case.Name;
        // The trace is vertical, so both ends keep the stub's X.
        EXPECT_EQ(Start.X, 1000.0) << Case.Name;
        EXPECT_EQ(End.X, 1000.0) << Case.Name;
    }
}

TEST_F(FPopulationSpawnTest, TheSpawnMontageIsTheRowsThenTheEntrysThenTheDefinitions)
{
    const auto* Definition = GetDefault<USpawnTestMontageDefinition>();
    UTestActorStub* Npc = Stub(3);
    // Without a stub there is neither a row nor an entry to ask, so the definition's montage is
    // the answer. The sources are then added from the weakest to the strongest and never removed,
    // so each step shows the new one winning over those before it.
    EXPECT_EQ(Definition->GetSpawnMontage(nullptr).ToString(), "/Game/Spawn.Spawn");
    EXPECT_EQ(Definition->GetSpawnMontage(Npc).ToString(), "/Game/Spawn.Spawn");
    Npc->SpawnMontageOverride = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Entry.Entry"));
    EXPECT_EQ(Definition->GetSpawnMontage(Npc).ToString(), "/Game/Entry.Entry");
    Row.SpawnMontage = TSoftObjectPtr<UAnimMontage>(FSoftObjectPath("/Game/Row.Row"));
    EXPECT_EQ(Definition->GetSpawnMontage(Npc).ToString(), "/Game/Row.Row");
}

TEST_F(FPopulationSpawnTest, TheLevelTakesTheDifficultyModifierAndTheBoundsAndIsAtLeastOne)
{
    struct FCase
    {
        ESpawnLevelModifier Modifier;
        std::optional<float> Min;
        std::optional<float> Max;
        uint8 Level;
    };
    using enum ESpawnLevelModifier;
    // With no level service the base is 0, and the settings' default modifiers apply. Easy gives
    // -1 and is raised to 1, Hard gives 2, and Overpowered gives 4 but is cut to its maximum of 3.
    // A minimum of 7.9 loses its fraction and gives 7, 300 stops at 255, and a maximum of 0 still
    // ends at 1.
    const FCase Cases[] = {
        {Normal, {}, {}, 1},  {Easy, {}, {}, 1},       {Hard, {}, {}, 2},     {Overpowered, {}, 3.0f, 3},
        {Hard, 7.9f, {}, 7},  {Normal, 300.0f, {}, 255}, {Hard, {}, 0.0f, 1}, {Normal, -4.0f, {}, 1},
    };
    UTestActorStub* Npc = Stub(3);
    for (const FCase& Case : Cases)
    {
        FSpawnLevelSettings Settings;
        Settings.LevelModifier = Case.Modifier;
        Settings.MinLevel = Case.Min;
        Settings.MaxLevel = Case.Max;
        EXPECT_EQ(GetDefault<USpawnTestDefinition>()->ComputeNPCLevelForStub(*Npc, FVector(), Settings), Case.Level) << int32(Case.Modifier);
    }
}


TEST(SpawnLevelSettings, ContentSetsTheBoundsOrLeavesThemUnsetAndTheirTextComesBack)
{
    FSpawnLevelSettings Settings;
    FPropertyImportContext Context;
    // A JSON null leaves an optional bound unset, which is different from a bound of 0. Text where
    // a number belongs must make the import fail, as the call with "high" checks.
    ASSERT_TRUE(ImportPropertiesFromJsonText(FSpawnLevelSettings::StaticStruct(), &Settings, R"({"LevelModifier": "Hard", "MinLevel": 4.5, "MaxLevel": null})", Context))
        << Context.Error;
    EXPECT_EQ(Settings.LevelModifier, ESpawnLevelModifier::Hard);
    EXPECT_EQ(Settings.MinLevel, std::optional<float>(4.5f));
    EXPECT_FALSE(Settings.MaxLevel.has_value());
    EXPECT_FALSE(ImportPropertiesFromJsonText(FSpawnLevelSettings::StaticStruct(), &Settings, R"({"MaxLevel": "high"})", Context));

    for (const FProperty* Property : FSpawnLevelSettings::StaticStruct()->GetAllProperties())
    {
        FSpawnLevelSettings Copy;
        // Starts from a wrong value, so that an import which does nothing is noticed: the copy
        // would keep 9 where the settings hold 4.5.
        Copy.MinLevel = 9.0f;
        ASSERT_TRUE(Property->ImportText(Property->ExportText(&Settings), &Copy, Context)) << Property->GetName() << ": " << Context.Error;
        EXPECT_TRUE(Property->GetType().Identical(Property->ContainerPtrToValuePtr(&Settings), Property->ContainerPtrToValuePtr(&Copy))) << Property->GetName();
    }
}
// The regions' level as the game's level service would give it: 12 at any place, the kind asked recorded, a cap of 14,
// and New Game+ as the test sets it.
class UNPCLevelTestService : public UNPCLevelServiceInterface
{
    QS_CLASS(UNPCLevelTestService, UNPCLevelServiceInterface)
    QS_SERVICE_DOUBLE()
public:
    uint8 GetLevelForPosition(int32 Kind, const FVector&) const override
    {
        Kinds.push_back(Kind);
        return 12;
    }
    uint8 GetMaxCharacterLevel() const override { return 14; }
    bool IsNewGamePlusActive() const override { return bNewGamePlus; }
    // Mutable because the interface asks for the level through a const method, which still has to
    // record the kind.
    mutable std::vector<int32> Kinds;
    bool bNewGamePlus = false;
};
QS_IMPLEMENT_CLASS(UNPCLevelTestService, "PopulationTests", [](auto& C) { C.TestDouble(); })

class FPopulationLevelTest : public FPopulationSpawnTest
{
protected:
    void SetUp() override
    {
        // The double has to be installed before the base set-up, as the world is there once that
        // returns and the test fetches the service from it. TearDown goes the other way round.
        FServiceDoubles::Install({UNPCLevelTestService::StaticClass()}, {UNPCLevelServiceInterface::StaticClass()});
        FPopulationSpawnTest::SetUp();
    }
    void TearDown() override
    {
        FPopulationSpawnTest::TearDown();
        FServiceDoubles::Uninstall();
    }
};

TEST_F(FPopulationLevelTest, TheLevelServicesLevelOfThePlaceIsTheBaseAndItsCapTheTop)
{
    struct FCase
    {
        ESpawnLevelModifier Modifier;
        std::optional<float> Max;
        uint8 Level;
        // Left out in most cases, where it is false. It is handed to the service double before
        // each computation.
        bool bNewGamePlus = false;
    };
    using enum ESpawnLevelModifier;
    // New Game+ lifts the authored maximum, never the cap.
    const FCase Cases[] = {{Normal, {}, 12},        {Easy, {}, 11},          {Hard, {}, 14},
                           {VeryHard, {}, 14},      {Overpowered, 13.0f, 13}, {Normal, 10.0f, 10},
                           {Normal, 10.0f, 12, true}, {Overpowered, 10.0f, 14, true}};
    UTestActorStub* Npc = Stub(3);
    auto* Levels = Cast<UNPCLevelTestService>(World()->GetSubsystem<UNPCLevelServiceInterface>());
    ASSERT_NE(Levels, nullptr);
    for (const FCase& Case : Cases)
    {
        FSpawnLevelSettings Settings;
        Settings.LevelModifier = Case.Modifier;
        Settings.MaxLevel = Case.Max;
        Levels->bNewGamePlus = Case.bNewGamePlus;
        EXPECT_EQ(GetDefault<USpawnTestDefinition>()->ComputeNPCLevelForStub(*Npc, FVector(), Settings), Case.Level)
            << int32(Case.Modifier) << (Case.bNewGamePlus ? " in New Game+" : "");
    }
    Levels->bNewGamePlus = false;
    // An object of its own, because setting bIsBoss on the default object would turn it into a
    // boss for the other tests too.
    auto* Boss = NewObject<USpawnTestDefinition>(World());
    Boss->bIsBoss = true;
    // The cases above have already recorded their kinds. Cleared here, the list holds just the two
    // calls that follow.
    Levels->Kinds.clear();
    Boss->ComputeNPCLevelForStub(*Npc, FVector(), FSpawnLevelSettings());
    GetDefault<USpawnTestDefinition>()->ComputeNPCLevelForStub(*Npc, FVector(), FSpawnLevelSettings());
    EXPECT_EQ(Levels->Kinds, (std::vector<int32>{1, 0})) << "a boss asks for the bosses' level";
}

TEST_F(FPopulationSpawnTest, TheStreamingTestOfAStubAtItsSavedObjectTakesThatObjectsLastGroundAndAnyOtherTracesItsOwn)
{
    // Nothing below the stub: every trace of this world misses.
    auto* Point = World()->SpawnActor<AWayPoint>(AWayPoint::StaticClass(), FTransform());
    UTestActorStub* Npc = Stub(3);
    FActorStubPS Saved;
    Npc->PersistentRecord = &Saved;
    // Three situations are tried before any trace is needed. Without an assigned object, or with
    // community updates suspended, the stub passes at once; otherwise it has to be shown that
    // there is ground.
    EXPECT_TRUE(Population->PassesStreamingTest(Record(3))) << "no object: nothing to stand on";
    Npc->Assignment.Object = Point;
    Npc->bCommunityUpdatesSuspended = true;
    EXPECT_TRUE(Population->PassesStreamingTest(Record(3))) << "held where it is";
    Npc->bCommunityUpdatesSuspended = false;

    // A good result for object 7 is there already, but the saved record does not name that object
    // yet. The stub must not borrow the result, and fails until its own trace has answered.
    Population->StreamingResultsByObject[7] = true;
    EXPECT_FALSE(Population->PassesStreamingTest(Record(3))) << "state 1: its own trace starts";
    Saved.CommunityObjectId = 7;
    ASSERT_EQ(Npc->GetCommunityAssignmentState(), 2);
    EXPECT_TRUE(Population->PassesStreamingTest(Record(3))) << "state 2: the object's ground";

    Population->StreamingResultsByObject[7] = false;
    // Starts as true, so that the check after the loop depends on what the frames really returned.
    // The trace does not answer in the frame that starts it, which is why several frames are run.
    bool bPassed = true;
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Loop.Tick();
        bPassed = Population->PassesStreamingTest(Record(3));
    }
    EXPECT_FALSE(bPassed);
    // The entry must still exist after the new traces have missed. A good result is taken as it
    // stands, while a failed one leads to another trace.
    EXPECT_FALSE(Population->StreamingResultsByObject.at(7)) << "a failed result is traced again and kept";
}
