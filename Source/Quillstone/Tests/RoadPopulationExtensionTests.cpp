// The road extensions of the population: their configurations and components, the spawn places they take from the
// road network, the road-use trait on spawned pawns and the random road walk asked of their controllers.
#include "AI/Behavior/QuillstoneNPCBehaviorComponent.h"
#include "AI/Behavior/QuillstoneNPCBehavior_RandomWalkingOnRoads.h"
#include "AI/BehaviorTree.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "Content/StreamableManager.h"
#include "EngineTestFixture.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/InstancedStruct.h"
#include "Population/QuillstonePopulationExtensionComponent_Behavior.h"
#include "Population/QuillstonePopulationExtensionComponent_Roads.h"
#include "Population/QuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads.h"
#include "Population/QuillstonePopulationExtensionComponent_Trait_AllowUsingRoads.h"
#include "Population/QuillstonePopulationExtension_AllowUsingRoads.h"
#include "Population/QuillstonePopulationExtension_RandomWalkingOnRoads.h"
#include "PopulationSystemInterface.h"
#include "RoadsDoubles.h"

#include <gmock/gmock.h>

namespace
{
// A configuration of no road extension.
struct FOtherExtensionConfig : FPopulationExtensionConfig
{
    // The scope here is Entry while the tests expect EntryGroup for this record, so an extension
    // that took the scope from a foreign record would give itself away.
    QS_DERIVED_STRUCT(FOtherExtensionConfig, FPopulationExtensionConfig)
    EPopulationSpawnDistributionScope SpawnDistributionScope = EPopulationSpawnDistributionScope::Entry;
};

// Each test gets a world with a road network double and one fresh instance of both extensions. The
// tests then call the extensions directly, without going through a population, except for the last
// one, which asks the world's own population.
class FRoadPopulationExtensionTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The double has to be registered before the base set-up and the subsystem lookup below.
        // Looked up by the interface class, the network must turn out to be a UTestRoads, or the
        // cast leaves Roads null and the tests that fill or read it fail.
        FServiceDoubles::Install({UTestRoads::StaticClass()}, {UOstraRoadsSubsystemInterface::StaticClass()});
        FEngineTest::SetUp();
        Roads = Cast<UTestRoads>(World()->GetSubsystem<UOstraRoadsSubsystemInterface>());
        AllowUsingRoads = NewObject<UQuillstonePopulationExtension_AllowUsingRoads>(World());
        RandomWalking = NewObject<UQuillstonePopulationExtension_RandomWalkingOnRoads>(World());
    }
    void TearDown() override
    {
        // The order mirrors SetUp: the engine fixture goes down first, while the double it may
        // still refer to is installed, and the double is removed last.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The trailing underscore keeps the function apart from the member Roads, as a class cannot
    // have a function and a data member of one name. The scope defaults to EntryGroup, so a test
    // that wants to see the scope being read has to pass Entry.
    static FInstancedStruct Roads_(EOstraRoadsUseMode Mode, EPopulationSpawnDistributionScope Scope = EPopulationSpawnDistributionScope::EntryGroup)
    {
        FPopulationExtensionConfig_AllowUsingRoads Config;
        Config.Mode = Mode;
        Config.SpawnDistributionScope = Scope;
        return FInstancedStruct::Make(Config);
    }
    // Without a second argument the zone is an invalid tag, which is also the default the
    // configuration itself starts with.
    static FInstancedStruct Walking(EPopulationSpawnDistributionScope Scope, const FGameplayTag& Zone = FGameplayTag())
    {
        FPopulationExtensionConfig_RandomWalkingOnRoads Config;
        Config.SpawnDistributionScope = Scope;
        Config.ZoneTag = Zone;
        return FInstancedStruct::Make(Config);
    }
    // A null Config stands for an event whose entry has no record for the extension. Callers pass
    // the address of a named local that lives until the end of the test, not of a temporary.
    static FPopulationExtensionContext EventOf(UObject* Subject, const FInstancedStruct* Config, UObject* Other = nullptr)
    {
        FPopulationExtensionContext Context;
        Context.Subject = Subject;
        Context.Other = Other;
        Context.Config = Config;
        return Context;
    }

    UTestRoads* Roads = nullptr;
    UQuillstonePopulationExtension_AllowUsingRoads* AllowUsingRoads = nullptr;
    UQuillstonePopulationExtension_RandomWalkingOnRoads* RandomWalking = nullptr;
};
} // namespace

QS_IMPLEMENT_STRUCT(FOtherExtensionConfig, "QuillstoneTests")

TEST_F(FRoadPopulationExtensionTest, EachExtensionMakesItsOwnComponentsAndItsConfigurationNamesIt)
{
    // Each component becomes one "name:class" string, in the order of the Components list. A
    // component whose outer is another object, such as one belonging to the class default object,
    // gets the suffix " (foreign)" and so fails the comparison.
    const auto Names = [](const UPopulationExtension& Extension) {
        std::vector<FString> Out;
        for (const UPopulationExtensionComponent* Component : Extension.Components)
            Out.push_back(Component->GetName() + ":" + Component->GetClass()->GetName() + (Component->GetOuter() == &Extension ? "" : " (foreign)"));
        return Out;
    };
    // ElementsAre checks the order and the number as well as the names, so adding or moving a
    // component in the extension means changing this list too.
    EXPECT_THAT(Names(*AllowUsingRoads), testing::ElementsAre("TraitAlowUsingRoads:QuillstonePopulationExtensionComponent_Trait_AllowUsingRoads",
                                                              "SpawnLocationProviderRoads:QuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads",
                                                              "Roads:QuillstonePopulationExtensionComponent_Roads"));
    EXPECT_THAT(Names(*RandomWalking), testing::ElementsAre("Behavior:QuillstonePopulationExtensionComponent_Behavior",
                                                            "TraitAlowUsingRoads:QuillstonePopulationExtensionComponent_Trait_AllowUsingRoads",
                                                            "SpawnLocationProviderRoads:QuillstonePopulationExtensionComponent_SpawnLocationProvider_Roads"));
    // The following lines dereference the behaviour, so a null one has to stop the test here.
    ASSERT_NE(RandomWalking->RuntimeBehavior, nullptr);
    EXPECT_EQ(RandomWalking->RuntimeBehavior->GetName(), "RuntimeBehavior");
    EXPECT_EQ(RandomWalking->RuntimeBehavior->GetOuter(), RandomWalking);
    // The component holds the very object the extension holds, not a second one. What is set on
    // the extension's behaviour is therefore what the component hands out.
    EXPECT_EQ(RandomWalking->Behavior->RuntimeBehavior, RandomWalking->RuntimeBehavior);
    // An instance must own its component. If it shared the one of the class default object, state
    // set on one extension would show up in the others.
    EXPECT_NE(AllowUsingRoads->Roads, GetDefault<UQuillstonePopulationExtension_AllowUsingRoads>()->Roads);

    const FPopulationExtensionConfig_AllowUsingRoads OnRoads;
    EXPECT_EQ(OnRoads.ExtensionClass.Get(), UQuillstonePopulationExtension_AllowUsingRoads::StaticClass());
    EXPECT_EQ(OnRoads.Mode, EOstraRoadsUseMode::Enable);
    EXPECT_EQ(OnRoads.SpawnDistributionScope, EPopulationSpawnDistributionScope::EntryGroup);
    const FPopulationExtensionConfig_RandomWalkingOnRoads Walks;
    EXPECT_EQ(Walks.ExtensionClass.Get(), UQuillstonePopulationExtension_RandomWalkingOnRoads::StaticClass());
    EXPECT_EQ(Walks.SpawnDistributionScope, EPopulationSpawnDistributionScope::EntryGroup);
    EXPECT_FALSE(Walks.ZoneTag.IsValid());
}

// Every row of the table is put to both extensions and to the provider component. The two
// extensions must each read their own record type and fall back to EntryGroup, with roads refused,
// for a foreign or absent one.
TEST_F(FRoadPopulationExtensionTest, TheScopeAndTheRoadPermissionComeFromTheExtensionsOwnRecordOnly)
{
    // An empty record is not valid, and the loop below turns it into a null Config pointer.
    const FInstancedStruct None;
    const FInstancedStruct Other = FInstancedStruct::Make(FOtherExtensionConfig());
    struct FCase
    {
        const char* What;
        FInstancedStruct Config;
        // AllowScope is the answer expected of AllowUsingRoads and WalkingScope that of
        // RandomWalking, both for the same request.
        EPopulationSpawnDistributionScope AllowScope;
        EPopulationSpawnDistributionScope WalkingScope;
        bool bRoadsAllowed;
    };
    using enum EPopulationSpawnDistributionScope;
    // Entry differs from the fallback, so a row with Entry proves that the record was read. The
    // disabled row still yields the Entry scope while refusing roads, which shows that scope and
    // permission are decided apart. An unset mode counts as permission, and of the road modes
    // listed here Disable alone refuses it.
    const FCase Cases[] = {
        {"no record", None, EntryGroup, EntryGroup, false},
        {"another extension's record", Other, EntryGroup, EntryGroup, false},
        {"roads, entry", Roads_(EOstraRoadsUseMode::Enable, Entry), Entry, EntryGroup, true},
        {"roads, follower only", Roads_(EOstraRoadsUseMode::EnableRoadFollowerOnly), EntryGroup, EntryGroup, true},
        {"roads, unset", Roads_(EOstraRoadsUseMode::Unset), EntryGroup, EntryGroup, true},
        {"roads, disabled", Roads_(EOstraRoadsUseMode::Disable, Entry), Entry, EntryGroup, false},
        {"walking, entry", Walking(Entry), EntryGroup, Entry, false},
    };
    for (const FCase& Case : Cases)
    {
        FPopulationSpawnLocationRequest Request;
        Request.Config = Case.Config.IsValid() ? &Case.Config : nullptr;
        EXPECT_EQ(AllowUsingRoads->GetSpawnDistributionMethod(Request), Case.AllowScope) << Case.What;
        EXPECT_EQ(RandomWalking->GetSpawnDistributionMethod(Request), Case.WalkingScope) << Case.What;
        // The walking row expects false: a walking record carries no road mode, so it grants
        // nothing through this extension.
        EXPECT_EQ(AllowUsingRoads->IsUsingRoadsAllowed(Request.Config), Case.bRoadsAllowed) << Case.What;
        // The shared provider component reads either road record.
        EXPECT_EQ(AllowUsingRoads->SpawnLocationProvider_Roads->GetSpawnDistributionMethod(Request),
                  Case.AllowScope == Entry || Case.WalkingScope == Entry ? Entry : EntryGroup)
            << Case.What;
    }
}

TEST_F(FRoadPopulationExtensionTest, SpawnPlacesAreEveryRandomRoadLocationInTheAreasBoxesAppendedToTheCallers)
{
    FPopulationSpawnLocationRequest Request;
    Request.World = World();
    // Volumes and VolumeExtents go together by index: the box at (100, 0, 0) has the extent (500,
    // 400, 200).
    Request.Volumes = {FTransform(FVector(100.0, 0.0, 0.0))};
    Request.VolumeExtents = {FVector(500.0, 400.0, 200.0)};
    Request.Count = 120;
    // One place is there from the start, standing for what an earlier provider found. It makes the
    // difference between appending and overwriting visible: a failed call must leave the size at
    // 1.
    std::vector<FPopulationSpawnLocation> Places(1);
    EXPECT_FALSE(AllowUsingRoads->ProvideLocations(Request, Places)) << "no roads in the boxes";
    EXPECT_EQ(Places.size(), 1u);

    // X equals the index, so the last place can be told from the others by its location.
    for (int32 Index = 0; Index < 120; ++Index)
        Roads->RandomLocations.push_back({FVector(Index, 0.0, 0.0), FVector(0.0, 90.0, 0.0)});
    EXPECT_TRUE(RandomWalking->ProvideLocations(Request, Places));
    // One place was there and 120 are added, giving 121. The last one sits at index 120 and has X
    // = 119.
    ASSERT_EQ(Places.size(), 121u) << "more than the first hundred";
    EXPECT_EQ(Places[120].Location, FVector(119.0, 0.0, 0.0));
    EXPECT_EQ(Places[120].Orientation, FVector(0.0, 90.0, 0.0));
    // The call that found nothing was recorded too, so there are two queries and the last belongs
    // to the successful call.
    ASSERT_EQ(Roads->RandomQueries.size(), 2u);
    const UTestRoads::FRandomQuery& Asked = Roads->RandomQueries.back();
    EXPECT_EQ(Asked.Count, 120);
    // The search is bounded by the boxes alone; no centre point is passed.
    EXPECT_FALSE(Asked.bHasCenter);
    ASSERT_EQ(Asked.Boxes.size(), 1u);
    EXPECT_EQ(Asked.Boxes[0].GetLocation(), FVector(100.0, 0.0, 0.0));
    EXPECT_EQ(Asked.BoxExtents, Request.VolumeExtents);

    // The road segments near a place come from the same network.
    Roads->Segments[UTestRoads::MakeKey(1, 4)] = {FVector(0.0, 0.0, 0.0), FVector(200.0, 0.0, 0.0), 300.0f};
    std::vector<int64> Segments;
    // The point (50, 0, 0) lies on the segment from X = 0 to X = 200, so a radius of 100 reaches
    // it and its key is returned.
    EXPECT_TRUE(AllowUsingRoads->QueryRoadsInRadius({World(), FVector(50.0, 0.0, 0.0), 100.0f}, Segments));
    EXPECT_THAT(Segments, testing::ElementsAre(UTestRoads::MakeKey(1, 4)));
    EXPECT_FALSE(AllowUsingRoads->QueryRoadsInRadius({nullptr, FVector(), 100.0f}, Segments)) << "no world, no network";
}

// Four events are sent and one vote is expected, so the exact match on the recorded list also
// proves that the other three cast none.
TEST_F(FRoadPopulationExtensionTest, TheTraitVotesTheEntrysRoadModeOnTheTraitChannelOfARoadAgentOnly)
{
    auto* Agent = World()->SpawnActor<ATestRoadsCharacter>();
    auto* Plain = World()->SpawnActor<ACharacter>();
    const FInstancedStruct FollowerOnly = Roads_(EOstraRoadsUseMode::EnableRoadFollowerOnly);
    const FInstancedStruct Walks = Walking(EPopulationSpawnDistributionScope::EntryGroup);
    AllowUsingRoads->DispatchStubEvent(EventOf(Agent, &FollowerOnly));
    // A plain character offers no road interface to vote on; the event must pass it by without
    // failing.
    AllowUsingRoads->DispatchStubEvent(EventOf(Plain, &FollowerOnly));
    AllowUsingRoads->DispatchStubEvent(EventOf(Agent, nullptr));
    // The walking extension has the same trait component, but its record holds no road mode, so no
    // vote follows.
    RandomWalking->DispatchStubEvent(EventOf(Agent, &Walks));
    EXPECT_THAT(Agent->RoadsModes, testing::ElementsAre(std::make_pair(EOstraRoadsUseMode::EnableRoadFollowerOnly, EOstraRoadsUseRoadsChannel::Trait)));
    // The trait is a stub-event component only.
    EXPECT_TRUE(AllowUsingRoads->Trait_AllowUsingRoads->HandlesStubEvent());
    EXPECT_FALSE(AllowUsingRoads->Trait_AllowUsingRoads->HandlesPawnEvent());
}

TEST_F(FRoadPopulationExtensionTest, AWalkingExtensionIsReadyOnceItsTreeLoadedAndAsksThePawnsControllerForTheWalk)
{
    // The tree already exists in memory, so the soft path can be resolved without an asset on
    // disk.
    auto* Tree = NewObject<UBehaviorTree>(GetTransientPackage(), UBehaviorTree::StaticClass(), FName("BT_TestRoadWalk"));
    RandomWalking->BehaviorTree = TSoftObjectPtr<UBehaviorTree>(FSoftObjectPath(Tree));
    int32 Ready = 0;
    // The comma operator counts the call and then returns true, the result the delegate's
    // signature asks for.
    RandomWalking->OnReady = TDelegate<bool()>::CreateLambda([&] { return ++Ready, true; });
    FStreamableManager Streams;
    RandomWalking->Initialize(Streams);
    // Initialize must not report readiness from within itself, even for a tree already in memory.
    // The load completes on the next frame, and both the callback and LoadedBehaviorTree wait for
    // it.
    EXPECT_EQ(Ready, 0);
    EXPECT_EQ(RandomWalking->LoadedBehaviorTree, nullptr);
    Loop.TickFrames(1);
    EXPECT_EQ(Ready, 1);
    EXPECT_EQ(RandomWalking->LoadedBehaviorTree, Tree);

    auto* Pawn = World()->SpawnActor<ATestRoadsCharacter>();
    auto* Controller = World()->SpawnActor<AQuillstoneAIControllerBase>();
    Controller->Possess(Pawn);
    UVantrelNPCBehaviorComponent* Runner = Controller->NPCBehaviorComponent;
    auto* Uncontrolled = World()->SpawnActor<ATestRoadsCharacter>();
    auto* Area = NewObject<UObject>(World());
    const FGameplayTag Zone = FGameplayTag::RequestGameplayTag("Time.IsDay");
    const FInstancedStruct Walks = Walking(EPopulationSpawnDistributionScope::EntryGroup, Zone);

    // Nobody possesses this pawn, so there is no controller to ask. The event has to end quietly
    // before the same one is sent for the possessed pawn.
    RandomWalking->DispatchPawnEvent(EventOf(Uncontrolled, &Walks, Area));
    RandomWalking->DispatchPawnEvent(EventOf(Pawn, &Walks, Area));
    auto* Walk = Cast<UQuillstoneNPCBehavior_RandomWalkingOnRoads>(Runner->GetCurrentBehavior());
    ASSERT_NE(Walk, nullptr);
    // The extension's behaviour is a template. A shared object would let one NPC's walk change the
    // state of another's.
    EXPECT_NE(Walk, RandomWalking->RuntimeBehavior) << "each NPC walks its own copy";
    // The event's Other object arrives as the source of the behaviour.
    EXPECT_EQ(Runner->GetBehaviorContext().Source.Get(), Area);
    EXPECT_EQ(Runner->GetBehaviorContext().AIController.Get(), Controller);
    EXPECT_EQ(Runner->GetCurrentPriority(), -1);
    // The tree and the zone must have been written before the copy was taken, or the copy would
    // lack them.
    EXPECT_EQ(Walk->BehaviorTree, Tree);
    EXPECT_EQ(Walk->ZoneTag, Zone);

    // Another extension's record leaves the behaviour as it was configured last.
    const FInstancedStruct Other = Roads_(EOstraRoadsUseMode::Enable);
    RandomWalking->DispatchPawnEvent(EventOf(Pawn, &Other, Area));
    EXPECT_EQ(RandomWalking->RuntimeBehavior->BehaviorTree, Tree);
    // The zone came in through the earlier event's record alone, so its presence here shows that
    // an event writes to the shared template. A foreign record must not clear it.
    EXPECT_EQ(RandomWalking->RuntimeBehavior->ZoneTag, Zone);
}

TEST_F(FRoadPopulationExtensionTest, EveryWorldsPopulationMakesBothRoadExtensionsOnceTheEngineStarted)
{
    // This test leaves aside the instances made in SetUp. It looks up the world's population and
    // expects it to have made both extensions unaided.
    const auto* Population = World()->GetSubsystem<UPopulationSystemInterface>();
    ASSERT_NE(Population, nullptr);
    EXPECT_NE(Population->GetExtension(UQuillstonePopulationExtension_AllowUsingRoads::StaticClass()), nullptr);
    EXPECT_NE(Population->GetExtension(UQuillstonePopulationExtension_RandomWalkingOnRoads::StaticClass()), nullptr);
}
