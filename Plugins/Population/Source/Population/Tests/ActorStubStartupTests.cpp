// The actor-stub service's start-up and the population service's visibility actor, against doubles of the
// world services they depend on.
#include "ActorIdSystemImpl.h"
#include "ActorStubDoubles.h"
#include "ActorStubSystemImpl.h"
#include "Core/ConfigCache.h"
#include "Core/ConsoleManager.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdDebugSubsystem.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "EngineTestFixture.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "OstraVisibilitySubsystem.h"
#include "PersistencySystemInterface.h"
#include "PopulationSystemImpl.h"
#include "ServiceDoubles.h"

#include <gmock/gmock.h>

namespace
{
// How often each double initialised, and what the crowd controller was given.
struct FRecord
{
    // Keyed by the short name each double uses. A count comes into being at the first increment,
    // and the map's sorted keys fix the order in which a test must list the pairs.
    std::map<FString, int32> Initialized;
    int32 CrowdSetUps = 0;
    UActorStubSystemImpl* CrowdStubs = nullptr;
    UPopulationSystemImpl* CrowdPopulation = nullptr;
    UOstraVisibilitySubsystem* CrowdVisibility = nullptr;
    // True only if the other doubles had each started exactly once and the crowd subsystem was
    // initialised at the moment the controller was set up.
    bool bAllReadyAtCrowdSetUp = false;
    bool bPersistencyReadyForPopulation = false;
};
FRecord& Record()
{
    // One shared instance, because the doubles are created from their classes and not by the test,
    // which therefore cannot hand them a record. StartWorld overwrites it for each world.
    static FRecord Instance;
    return Instance;
}
} // namespace

class UTestActorIdSystem : public UActorIdSystemImpl
{
    QS_CLASS(UTestActorIdSystem, UActorIdSystemImpl)
    QS_SERVICE_DOUBLE()
public:
    // Only counts: the base Initialize is not called, so none of the real start-up runs for this
    // service.
    void Initialize(FSubsystemCollectionBase&) override { ++Record().Initialized["Ids"]; }
};

class UTestPopulationSystem : public UPopulationSystemImpl
{
    QS_CLASS(UTestPopulationSystem, UPopulationSystemImpl)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase& Collection) override
    {
        // Unlike the other service doubles, this one runs the real start-up, since the tests check
        // the population service's own behaviour. Persistency is looked up after it, so the flag
        // tells whether the service was initialised by then.
        Super::Initialize(Collection);
        const auto* Persistency = Collection.GetSubsystem<UPersistencySystemInterface>();
        Record().bPersistencyReadyForPopulation = Persistency && Persistency->IsInitialized();
        ++Record().Initialized["Population"];
    }
};

class UTestVisibilitySubsystem : public UOstraVisibilitySubsystem
{
    QS_CLASS(UTestVisibilitySubsystem, UOstraVisibilitySubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase&) override { ++Record().Initialized["Visibility"]; }
    // Box proxies are kept out of these tests: acquiring one yields null, which leaves nothing to
    // update or release.
    UMeshComponent* AcquireBoxProxy(const FBox&) override { return nullptr; }
    void UpdateBoxProxy(UMeshComponent&, const FBox&) override {}
    void ReleaseBoxProxy(UMeshComponent&) override {}
};

class UTestCrowdController : public UOstraCrowdController
{
    QS_CLASS(UTestCrowdController, UOstraCrowdController)
public:
    // Replaces the set-up alone. The records of crowd stubs are still kept by the inherited code,
    // which the tests ask through FindRecord.
    void Initialize(UActorStubSystemImpl* Stubs, UPopulationSystemImpl* Population, UOstraVisibilitySubsystem* Visibility) override
    {
        FRecord& R = Record();
        ++R.CrowdSetUps;
        R.CrowdStubs = Stubs;
        R.CrowdPopulation = Population;
        R.CrowdVisibility = Visibility;
        // Searches the controller's outers, so the readiness flag stays false unless the
        // controller was made inside the crowd subsystem.
        const auto* Crowd = GetTypedOuter<UOstraCrowdSubsystem>();
        // Comparing with 1, and not just testing for non-zero, also catches a service that was
        // started twice.
        R.bAllReadyAtCrowdSetUp = R.Initialized["Ids"] == 1 && R.Initialized["Population"] == 1 && R.Initialized["Visibility"] == 1 &&
                                  Crowd && Crowd->IsInitialized() && R.Initialized["CrowdDebug"] == 1;
    }
};

class UTestCrowdDebugSubsystem : public UOstraCrowdDebugSubsystem
{
    QS_CLASS(UTestCrowdDebugSubsystem, UOstraCrowdDebugSubsystem)
    QS_SERVICE_DOUBLE()
public:
    void Initialize(FSubsystemCollectionBase&) override { ++Record().Initialized["CrowdDebug"]; }
};

// A stub that answers the row it was made with.
class UStartupRowStub : public UTestActorStub
{
    QS_CLASS(UStartupRowStub, UTestActorStub)
public:
    const FCommunityRow* GetCommunityRow() const override { return Row; }
};
QS_IMPLEMENT_CLASS(UStartupRowStub, "PopulationTests")

QS_IMPLEMENT_CLASS(UTestActorIdSystem, "PopulationTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestPopulationSystem, "PopulationTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestVisibilitySubsystem, "PopulationTests", [](auto& C) { C.TestDouble(); })
QS_IMPLEMENT_CLASS(UTestCrowdController, "PopulationTests")
QS_IMPLEMENT_CLASS(UTestCrowdDebugSubsystem, "PopulationTests", [](auto& C) { C.TestDouble(); })

namespace
{
class FActorStubStartupTest : public FEngineTest
{
protected:
    // No map is named here because StartWorld loads one itself, once the switch and the controller
    // class are set.
    FString GetMapUrl() const override { return FString(); }
    void SetUp() override
    {
        // The two lists run in step, each double beside the class it stands for. The actor-stub
        // service and the crowd subsystem are not listed, so the tests run the real ones.
        FServiceDoubles::Install({UTestActorIdSystem::StaticClass(), UTestPopulationSystem::StaticClass(), UTestVisibilitySubsystem::StaticClass(),
                                  UTestCrowdDebugSubsystem::StaticClass()},
                                 {UActorIdSystemImpl::StaticClass(), UPopulationSystemImpl::StaticClass(), UOstraVisibilitySubsystem::StaticClass(),
                                  UOstraCrowdDebugSubsystem::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        // The console variable, the config and the class default belong to the process and not to
        // the fixture. Without these three resets a later test would start with this one's crowd
        // settings.
        FConsoleManager::Get().FindVariable("ov.ai.Crowd.Enable")->Set("0", EConsoleSetBy::Console);
        FConfigCache::Get().GetFile("Game").FindOrAddSection("/Script/Population.OstraCrowdSubsystem").RemoveKey("CrowdControllerClass");
        GetMutableDefault<UOstraCrowdSubsystem>()->CrowdControllerClass = nullptr;
    }
    // The order is fixed because the services start during the load: config key, class default
    // reloaded from it, switch, fresh record, and only then the map. A test may call this again
    // for a new world, but must then fetch its subsystem pointers anew. It returns void, as the
    // ASSERT macros need.
    void StartWorld(const char* CrowdSwitch)
    {
        // The real crowd, making the test's controller as configured.
        FConfigCache::Get().SetString("/Script/Population.OstraCrowdSubsystem", "CrowdControllerClass", UTestCrowdController::StaticClass()->GetPathName(),
                                      "Game");
        GetMutableDefault<UOstraCrowdSubsystem>()->ReloadConfig();
        ASSERT_TRUE(FConsoleManager::Get().FindVariable("ov.ai.Crowd.Enable")->Set(CrowdSwitch, EConsoleSetBy::Console));
        // Cleared before the load, so the counts cover this world alone; otherwise a second
        // StartWorld in the same test would add to the first one's.
        Record() = FRecord();
        FString Error;
        ASSERT_TRUE(Loop.LoadMap("/Game/Maps/Empty", Error)) << Error;
    }
    UActorStubSystemImpl* Stubs() const { return World()->GetSubsystem<UActorStubSystemImpl>(); }
    UActorStub* CreateStub(const FCommunityRow& Row) const
    {
        FActorStubCreateParams Params;
        // Stubs of this class answer GetCommunityRow with their row, so whoever asks the new stub
        // can tell a crowd row from another.
        Params.StubClass = UStartupRowStub::StaticClass();
        Params.BaseName = FName("Crowd");
        Params.Row = &Row;
        return Stubs()->CreateStub(Params);
    }
    // Not the same as being known to the population service, whatever the flag's name suggests:
    // after PrepareCrowdPawn the service finds the stub while this flag is still clear.
    static bool HasLeaveToSpawn(const UActorStub* Stub) { return Stub->StateFlags.Has(EActorStubStateFlag::RegisteredWithPopulation); }
};
} // namespace

TEST_F(FActorStubStartupTest, StartsItsDependenciesOnceEachAndKeepsFourOfThem)
{
    StartWorld("0");
    UActorStubSystemImpl* Service = Stubs();
    ASSERT_NE(Service, nullptr);
    // Looked up by the test classes, so a match shows that the service holds the double itself.
    EXPECT_EQ(Service->IdSystem, World()->GetSubsystem<UTestActorIdSystem>());
    EXPECT_EQ(Service->PopulationSystem, World()->GetSubsystem<UTestPopulationSystem>());
    EXPECT_EQ(Service->VisibilitySubsystem, World()->GetSubsystem<UTestVisibilitySubsystem>());
    EXPECT_EQ(Service->CrowdSubsystem, World()->GetSubsystem<UOstraCrowdSubsystem>());
    // Two nulls would also compare equal, so the equality checks alone do not show that a service
    // is there.
    EXPECT_NE(Service->IdSystem, nullptr);
    EXPECT_NE(Service->CrowdSubsystem, nullptr);
    // An exact match in key order: a missing service, a fifth name or a count of 2 fails. The
    // crowd debug subsystem is started as well, though it is not among the four fields compared
    // above.
    EXPECT_THAT(Record().Initialized, testing::ElementsAre(testing::Pair("CrowdDebug", 1), testing::Pair("Ids", 1),
                                                           testing::Pair("Population", 1), testing::Pair("Visibility", 1)));
    EXPECT_TRUE(Record().bPersistencyReadyForPopulation) << "the population service starts the persistency service first";
    EXPECT_TRUE(Service->CrowdSubsystem->IsInitialized());
    EXPECT_FALSE(Service->bCrowdEnabled);
    EXPECT_EQ(Record().CrowdSetUps, 0);
}

TEST_F(FActorStubStartupTest, OnlyTheSwitchAtOneHandsTheServiceToTheCrowd)
{
    // The values -1 and 2 show that the switch is compared with 1, and not merely tested for being
    // non-zero or positive.
    for (const char* Switch : {"0", "-1", "2"})
    {
        StartWorld(Switch);
        EXPECT_FALSE(Stubs()->bCrowdEnabled) << Switch;
        EXPECT_EQ(Record().CrowdSetUps, 0) << Switch;
    }
    StartWorld("1");
    EXPECT_TRUE(Stubs()->bCrowdEnabled);
    EXPECT_EQ(Record().CrowdSetUps, 1);
    // The controller must be given the very objects the world holds, so the pointers are compared
    // and not just checked for null.
    EXPECT_EQ(Record().CrowdStubs, Stubs());
    EXPECT_EQ(Record().CrowdPopulation, World()->GetSubsystem<UTestPopulationSystem>());
    EXPECT_EQ(Record().CrowdVisibility, World()->GetSubsystem<UTestVisibilitySubsystem>());
    EXPECT_TRUE(Record().bAllReadyAtCrowdSetUp);

    // Read at start-up only: a change applies to the next world.
    FConsoleManager::Get().FindVariable("ov.ai.Crowd.Enable")->Set("0", EConsoleSetBy::Console);
    EXPECT_TRUE(Stubs()->bCrowdEnabled);
}

TEST_F(FActorStubStartupTest, ThePopulationServiceKeepsATransientVisibilityActorAtTheOrigin)
{
    StartWorld("0");
    auto* Population = World()->GetSubsystem<UTestPopulationSystem>();
    ASSERT_NE(Population, nullptr);
    AActor* Actor = Population->VisibilityActor;
    ASSERT_NE(Actor, nullptr);
    EXPECT_EQ(Actor, World()->FindActorByName("PopulationVisibility"));
    // Compares the exact class, so an actor of a derived class would fail.
    EXPECT_EQ(Actor->GetClass(), AActor::StaticClass());
    EXPECT_TRUE(Actor->HasAnyFlags(EObjectFlags::Transient));
    EXPECT_TRUE(Actor->GetComponents().empty());
    EXPECT_TRUE(Actor->GetActorLocation().Equals(FVector()));
    EXPECT_EQ(Actor->GetOwner(), nullptr);

    // Each world spawns its own.
    StartWorld("0");
    EXPECT_NE(World()->FindActorByName("PopulationVisibility"), nullptr);
    // The old pointer belongs to the world that StartWorld has just replaced, so the service is
    // fetched again before it is used.
    Population = World()->GetSubsystem<UTestPopulationSystem>();
    // Called directly while the world lives on, so the actor's disappearance is the service's
    // doing and not a result of the world ending.
    Population->Deinitialize();
    EXPECT_EQ(Population->VisibilityActor, nullptr);
    EXPECT_EQ(World()->FindActorByName("PopulationVisibility"), nullptr);
}

TEST_F(FActorStubStartupTest, ACrowdRowsStubGoesToTheCrowdOnlyWhenTheSwitchWasOneAtStartUp)
{
    FCommunityRow CrowdRow;
    SetUpOnePhaseRow(CrowdRow, ECommunityBehavior::Crowd);
    FCommunityRow OtherRow;
    SetUpOnePhaseRow(OtherRow, ECommunityBehavior::Default);
    struct FCase
    {
        const char* Switch;
        // Set after the start-up, before the stub is made.
        const char* SwitchLater;
        const FCommunityRow* Row;
        bool bToCrowd;
    };
    // The second and fourth cases flip the switch after the start-up and must end like the first
    // and third. The last shows that even with the switch at one, only crowd rows go to the crowd.
    const FCase Cases[] = {
        {"0", "0", &CrowdRow, false},
        {"0", "1", &CrowdRow, false},
        {"1", "1", &CrowdRow, true},
        {"1", "0", &CrowdRow, true},
        {"1", "1", &OtherRow, false},
    };
    for (const FCase& Case : Cases)
    {
        StartWorld(Case.Switch);
        ASSERT_TRUE(FConsoleManager::Get().FindVariable("ov.ai.Crowd.Enable")->Set(Case.SwitchLater, EConsoleSetBy::Console));
        const FString Name = FString(Case.Switch) + " then " + Case.SwitchLater + (Case.Row == &CrowdRow ? ", crowd row" : ", other row");
        UActorStub* Stub = CreateStub(*Case.Row);
        ASSERT_NE(Stub, nullptr);
        auto* Population = World()->GetSubsystem<UTestPopulationSystem>();
        // May be null when the switch was off at start-up, so the checks below test it before
        // asking for a record.
        const UOstraCrowdController* Controller = World()->GetSubsystem<UOstraCrowdSubsystem>()->CrowdController;
        // The stub belongs to exactly one side. For "1" then "0" with the crowd row, the
        // population service does not find it, the controller has a record and the spawn flag is
        // clear; for "0" then "1" all three are the other way round.
        EXPECT_EQ(Population->FindStub(Stub->GetStubId()) == Stub, !Case.bToCrowd) << Name;
        EXPECT_EQ(Controller && Controller->FindRecord(Stub), Case.bToCrowd) << Name;
        EXPECT_EQ(HasLeaveToSpawn(Stub), !Case.bToCrowd) << Name;
        Stubs()->DestroyStub(Stub);
        EXPECT_TRUE(!Controller || !Controller->FindRecord(Stub)) << "released when destroyed: " << Name;
    }
}

TEST_F(FActorStubStartupTest, TheCrowdsPawnRequestsRegisterTheStubGiveLeaveToSpawnAndTakeItBack)
{
    FCommunityRow Row;
    SetUpOnePhaseRow(Row, ECommunityBehavior::Crowd);
    StartWorld("1");
    UActorStub* Stub = CreateStub(Row);
    auto* Population = World()->GetSubsystem<UTestPopulationSystem>();
    // The starting point: the crowd has taken the stub, so the population service does not know it
    // yet.
    ASSERT_EQ(Population->FindStub(Stub->GetStubId()), nullptr);

    // Registration and leave to spawn are two steps: preparing makes the stub findable, and the
    // flag is set only by SpawnCrowdPawn.
    Population->PrepareCrowdPawn(*Stub);
    EXPECT_EQ(Population->FindStub(Stub->GetStubId()), Stub);
    EXPECT_FALSE(HasLeaveToSpawn(Stub)) << "nothing spawns yet";
    Population->SpawnCrowdPawn(*Stub);
    EXPECT_TRUE(HasLeaveToSpawn(Stub));
    EXPECT_FALSE(Population->IsCrowdPawnSeen(*Stub)) << "its visibility is not known yet";
    // Unknown visibility counts as not seen, and the pawn may be released in that state.
    EXPECT_TRUE(Population->CanReleaseCrowdPawn(*Stub));

    // Undoes both steps at once, registration and leave. The stub itself lives on and is used
    // again by the calls below.
    Population->ReleaseCrowdPawn(*Stub);
    EXPECT_EQ(Population->FindStub(Stub->GetStubId()), nullptr);
    EXPECT_FALSE(HasLeaveToSpawn(Stub));
    EXPECT_TRUE(Population->CanReleaseCrowdPawn(*Stub));
    Population->ReleaseCrowdPawn(*Stub);
    EXPECT_EQ(Population->FindStub(Stub->GetStubId()), nullptr) << "a second release changes nothing";
}
