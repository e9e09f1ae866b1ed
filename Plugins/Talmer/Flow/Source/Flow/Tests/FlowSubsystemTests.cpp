// The flow subsystem's root flows and registry, flow components, world settings and the flow settings.
#include "Core/ConfigCache.h"
#include "FlowOwnerFunctionParams.h"
#include "FlowOwnerInterface.h"
#include "FlowSaveGame.h"
#include "FlowTestFixture.h"
#include "FlowWorldSettings.h"
#include "Nodes/FlowNode_Start.h"
#include "Object/ClassRegistration.h"

namespace
{
// The project's own flow subsystem: it replaces the base in every test of this binary.
class UFlowTestSubsystem : public UFlowSubsystem
{
    // Registration alone puts this class in use. Tests fetch the subsystem as UFlowSubsystem and
    // get an instance of this subclass.
    QS_CLASS(UFlowTestSubsystem, UFlowSubsystem)
};

// An actor that offers owner functions through IFlowOwnerInterface. The plain AFlowTestActor and
// the flow component don't, which is the difference the owner function test relies on.
class AFlowOwnerTestActor : public AFlowTestActor, public IFlowOwnerInterface
{
    QS_CLASS(AFlowOwnerTestActor, AFlowTestActor)
};

// The name is looked up among the registered tags, which SetUp loads from the test project's
// configuration, so a new tag used here has to be added there too.
FGameplayTag FlowTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Start -> X (waits).
FFlowTestGraph FlowWaitingGraph(const char* Name)
{
    // X keeps the default action Wait, so an instance stays active after its input ran and ends
    // when a test finishes, aborts or destroys it.
    FFlowTestGraph Graph(Name);
    Graph.Add<UFlowNode_Start>("Start");
    Graph.Add("X");
    Graph.Connect("Start", "Out", "X");
    return Graph;
}
} // namespace

QS_IMPLEMENT_CLASS(UFlowTestSubsystem, "FlowTests")
QS_IMPLEMENT_CLASS(AFlowOwnerTestActor, "FlowTests", [](auto& C) { C.template Interface<IFlowOwnerInterface>(); })

TEST_F(FlowWorldTest, AProjectSubclassReplacesTheBaseSubsystem)
{
    EXPECT_EQ(Subsystem->GetClass(), UFlowTestSubsystem::StaticClass());
    // The base class default has to turn creation down while a subclass is registered, since the
    // subclass takes its place.
    EXPECT_FALSE(GetDefault<UFlowSubsystem>()->ShouldCreateSubsystem(nullptr));
}

TEST_F(FlowWorldTest, CreatingRootFlowsRefusesTheSameOwnerAndRunningTemplatesWhenMultiplesAreRefused)
{
    // The template starts with no active instance, and the refusals below are measured against the
    // one made first.
    FFlowTestGraph Graph = FlowWaitingGraph("FA_Root");
    UObject* First = SpawnFlowActor("First");
    UObject* Second = SpawnFlowActor("Second");
    struct FCase
    {
        const char* Name;
        UObject* Owner;
        bool bAllowMultiple;
        bool bMade;
    };
    // This first instance is the precondition of the table: First now owns a running copy, and the
    // template counts as running.
    ASSERT_NE(Subsystem->CreateRootFlow(First, Graph.Asset, true), nullptr);
    // The cases run in order on shared state. The one that succeeds stands last, because its
    // instance would change what the others are tested against.
    for (const FCase& Case : {FCase{"same owner, multiples allowed", First, true, false}, FCase{"same owner, multiples refused", First, false, false},
                              FCase{"another owner, multiples refused", Second, false, false},
                              FCase{"another owner, multiples allowed", Second, true, true}})
    {
        EXPECT_EQ(Subsystem->CreateRootFlow(Case.Owner, Graph.Asset, Case.bAllowMultiple) != nullptr, Case.bMade) << Case.Name;
    }
    // The template is listed once although two instances of it run; the instances themselves are
    // counted on the asset.
    EXPECT_EQ(Subsystem->GetInstancedTemplates(), std::vector<UFlowAsset*>{Graph.Asset});
    EXPECT_EQ(Graph.Asset->ActiveInstances.size(), 2u);
    EXPECT_EQ(Graph.Asset->ActiveInstances[0]->GetName(), "FA_Root_0") << "named uniquely after the template";
    EXPECT_EQ(Graph.Asset->ActiveInstances[1]->GetName(), "FA_Root_1");
}

TEST_F(FlowWorldTest, FinishingARootFlowUnlistsItBeforeItsNodesEnd)
{
    FFlowTestGraph Graph = FlowWaitingGraph("FA_Unlist");
    UObject* Owner = SpawnFlowActor("Owner");
    Subsystem->StartRootFlow(Owner, Graph.Asset);
    std::vector<size_t> ListedAtCleanup;
    // The probe captures locals of this test by reference. TearDown clears it before the engine
    // exits, so a later cleanup can't call it with those locals gone.
    UFlowTestNode::CleanupProbe() = [&](UFlowTestNode&) { ListedAtCleanup.push_back(Subsystem->GetRootInstancesByOwner(Owner).size()); };
    Subsystem->FinishRootFlow(Owner, Graph.Asset, EFlowFinishPolicy::Keep);
    // One entry means Cleanup ran once, for X, as the start node doesn't report to the probe. Its
    // value 0 means the owner had no root instance left at that moment.
    EXPECT_EQ(ListedAtCleanup, std::vector<size_t>{0});
    EXPECT_EQ(Subsystem->GetRootFlow(Owner), nullptr);
}

TEST_F(FlowWorldTest, AbortingClearsTemplatesLastFirstAndKeepsTheSaveGameAndTheRegistry)
{
    FFlowTestGraph One = FlowWaitingGraph("FA_One");
    FFlowTestGraph Two = FlowWaitingGraph("FA_Two");
    // Both graphs would log as X, so the second node gets the label Y. This has to come before the
    // flow starts, because the instance is a copy of the template; the key in ByLabel stays X.
    static_cast<UFlowTestNode*>(Two.ByLabel.at("X"))->Label = "Y";
    AFlowTestActor* Actor = SpawnFlowActor("Tagged", {"C"});
    Subsystem->StartRootFlow(Actor, One.Asset);
    Subsystem->StartRootFlow(Actor, Two.Asset);
    auto* SaveGame = NewObject<UFlowSaveGame>();
    Subsystem->OnGameLoaded(SaveGame);
    // Drops the activation events of both starts, so that the comparison below sees the cleanups
    // alone.
    FlowTestEvents().clear();
    Subsystem->AbortActiveFlows();
    // Two was started last and is cleared first, hence Y before X.
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Y:Cleanup", "X:Cleanup"}));
    EXPECT_TRUE(Subsystem->GetInstancedTemplates().empty());
    EXPECT_TRUE(Subsystem->GetRootInstanceList().empty());
    // The loaded save game and the component registry don't belong to the running flows and have
    // to survive the abort.
    EXPECT_EQ(Subsystem->GetLoadedSaveGame(), SaveGame);
    EXPECT_EQ(Subsystem->GetFlowComponentsByTag(FlowTag("C"), nullptr).size(), 1u);
}

TEST_F(FlowWorldTest, RegistryQueriesMatchTagsExactlyOrThroughTheHierarchy)
{
    // Both carries A.B and C, OnlyB just A.B. So C tells the two actors apart, while A is a parent
    // tag that neither holds itself.
    AFlowTestActor* Both = SpawnFlowActor("Both", {"A.B", "C"});
    AFlowTestActor* OnlyB = SpawnFlowActor("OnlyB", {"A.B"});
    FGameplayTagContainer BAndC;
    BAndC.AddTag(FlowTag("A.B"));
    BAndC.AddTag(FlowTag("C"));
    struct FCase
    {
        const char* Name;
        std::set<UFlowComponent*> Found;
        std::set<UFlowComponent*> Expected;
    };
    // The queries run while this array is filled, with both actors alive. Asking for A finds the
    // holders of A.B through the hierarchy, but finds nothing when the match must be exact. The
    // class filter names a class that is no component, so the matching tag C still gives an empty
    // set.
    const FCase Cases[] = {
        {"non-exact parent", Subsystem->GetFlowComponentsByTag(FlowTag("A"), nullptr, false), {Both->Flow, OnlyB->Flow}},
        {"exact parent", Subsystem->GetFlowComponentsByTag(FlowTag("A"), nullptr, true), {}},
        {"exact tag", Subsystem->GetFlowComponentsByTag(FlowTag("A.B"), nullptr, true), {Both->Flow, OnlyB->Flow}},
        {"all of two", Subsystem->GetFlowComponentsByTags(BAndC, EGameplayContainerMatchType::All, nullptr), {Both->Flow}},
        {"any of two", Subsystem->GetFlowComponentsByTags(BAndC, EGameplayContainerMatchType::Any, nullptr), {Both->Flow, OnlyB->Flow}},
        {"class filter", Subsystem->GetFlowComponentsByTag(FlowTag("C"), UFlowSaveGame::StaticClass()), {}},
        {"invalid tag", Subsystem->GetFlowComponentsByTag(FGameplayTag(), nullptr, false), {}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Found, Case.Expected) << Case.Name;
    }
    EXPECT_EQ(Subsystem->GetFlowActorsByTag(FlowTag("C"), AFlowTestActor::StaticClass()), std::set<AActor*>{Both});
    // Two components held A.B; after this actor is destroyed the same query has to find one.
    OnlyB->Destroy();
    EXPECT_EQ(Subsystem->GetFlowComponentsByTag(FlowTag("A.B"), nullptr).size(), 1u) << "ended play: unregistered";
}

TEST_F(FlowWorldTest, IdentityTagChangesRaiseTheRegistryEvents)
{
    // Recorded where the teardown's unregistering can still write.
    std::vector<FString>& Events = FlowTestEvents();
    Subsystem->OnComponentRegistered.AddLambda([&](UFlowComponent*) { Events.push_back("Registered"); });
    Subsystem->OnComponentTagAdded.AddLambda([&](UFlowComponent*, const FGameplayTagContainer& Tags) { Events.push_back("Added " + Tags.ToStringSimple()); });
    Subsystem->OnComponentTagRemoved.AddLambda([&](UFlowComponent*, const FGameplayTagContainer& Tags) { Events.push_back("Removed " + Tags.ToStringSimple()); });
    Subsystem->OnComponentUnregistered.AddLambda([&](UFlowComponent*) { Events.push_back("Unregistered"); });
    // A component without tags raises Registered too when it is spawned, which accounts for the
    // first entry of the expected list.
    AFlowTestActor* Actor = SpawnFlowActor("Untagged");
    UFlowComponent* Flow = Actor->Flow;
    Flow->AddIdentityTag(FlowTag("C"));
    // Adding a tag the component already has must raise no event.
    Flow->AddIdentityTag(FlowTag("C"));
    Flow->AddIdentityTag(FlowTag("A.B"));
    Flow->RemoveIdentityTag(FlowTag("C"));
    Flow->RemoveIdentityTag(FlowTag("A.B"));
    FGameplayTagContainer Two;
    Two.AddTag(FlowTag("C"));
    Two.AddTag(FlowTag("A.B"));
    // A whole container added to an untagged component counts as one registration, not as one
    // event per tag.
    Flow->AddIdentityTags(Two);
    Flow->RemoveIdentityTags(Two);
    // After the spawn, the first C raises Registered again and the second C nothing. A.B is an
    // addition, taking C away a removal, and losing the last tag raises Unregistered. The
    // container then gives one Registered and one Unregistered.
    EXPECT_EQ(Events, (std::vector<FString>{"Registered", "Registered", "Added A.B", "Removed C", "Unregistered", "Registered", "Unregistered"}));
    EXPECT_TRUE(Subsystem->GetFlowComponentsByTag(FlowTag("C"), nullptr).empty());
}

TEST_F(FlowWorldTest, AComponentRegistersThenStartsItsRootFlowAndEndsItBeforeUnregistering)
{
    FFlowTestGraph Graph = FlowWaitingGraph("FA_Own");
    Subsystem->OnComponentRegistered.AddLambda([&](UFlowComponent*) { FlowTestEvents().push_back("Registered"); });
    Subsystem->OnComponentUnregistered.AddLambda([&](UFlowComponent*) { FlowTestEvents().push_back("Unregistered"); });
    // The tag and the root flow are set before the spawn is finished, so beginning play both
    // registers the component and starts the flow.
    AFlowTestActor* Actor = SpawnFlowActor("Runner", {"C"}, Graph.Asset);
    // The pointer is kept because the node's final state is read from this instance after the
    // actor is gone.
    UFlowAsset* Instance = Actor->Flow->GetRootFlowInstance();
    ASSERT_NE(Instance, nullptr);
    Actor->Flow->StartRootFlow();
    EXPECT_EQ(Graph.Asset->ActiveInstances.size(), 1u) << "a second start of the same template makes nothing";
    Actor->Destroy();
    // X is cleaned up before Unregistered, so while a flow is ending its owner can still be found
    // in the registry.
    EXPECT_EQ(FlowTestEvents(), (std::vector<FString>{"Registered", "X:Activate", "X:Execute:In", "X:Cleanup", "Unregistered"}));
    // Destroying the owner finishes the flow as Completed, not as Aborted.
    EXPECT_EQ(Graph.In(Instance, "X")->ActivationState, EFlowNodeState::Completed);
}

TEST_F(FlowWorldTest, OnlyTheFirstOfTwoComponentsRefusingMultiplesRunsTheTemplate)
{
    FFlowTestGraph Graph = FlowWaitingGraph("FA_Shared");
    for (const bool bAllowMultiple : {false, true})
    {
        std::vector<AFlowTestActor*> Actors;
        for (int32 Index = 0; Index < 2; ++Index)
        {
            // SpawnFlowActor has no parameter for bAllowMultipleInstances. The flag must be set
            // before FinishSpawning, which starts the root flow, so the actor is spawned by hand.
            FActorSpawnParameters Params;
            Params.bDeferConstruction = true;
            auto* Actor = World()->SpawnActor<AFlowTestActor>(nullptr, FTransform(), Params);
            Actor->Flow->IdentityTags.AddTag(FlowTag("C"));
            Actor->Flow->RootFlow = Graph.Asset;
            Actor->Flow->bAllowMultipleInstances = bAllowMultiple;
            Actor->FinishSpawning(FTransform());
            Actors.push_back(Actor);
        }
        EXPECT_NE(Actors[0]->Flow->GetRootFlowInstance(), nullptr);
        // The second actor shares the template with the first, which is still running, so it gets
        // an instance exactly when multiples are allowed.
        EXPECT_EQ(Actors[1]->Flow->GetRootFlowInstance() != nullptr, bAllowMultiple);
        for (AFlowTestActor* Actor : Actors)
        {
            // Ends both flows, so that the next round begins without a running instance of the
            // shared template.
            Actor->Destroy();
        }
    }
}

TEST_F(FlowWorldTest, AWorldSettingsActorOfAStreamedLevelDoesNotAutoStart)
{
    FFlowTestGraph Graph = FlowWaitingGraph("FA_World");
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    // This actor comes in addition to the world's own settings actor, as one from a streamed level
    // would.
    auto* Streamed = World()->SpawnActor<AFlowWorldSettings>(nullptr, FTransform(), Params);
    // With a root flow and an identity tag in place, nothing but the switched-off auto start keeps
    // the flow from running.
    Streamed->FlowComponent->RootFlow = Graph.Asset;
    Streamed->FlowComponent->IdentityTags.AddTag(FlowTag("C"));
    Streamed->FinishSpawning(FTransform());
    // Both flags are read after spawning has finished, when the actor has had its chance to change
    // them.
    EXPECT_FALSE(Streamed->FlowComponent->bAutoStartRootFlow);
    EXPECT_FALSE(Streamed->FlowComponent->bAllowMultipleInstances);
    EXPECT_EQ(Streamed->FlowComponent->GetRootFlowInstance(), nullptr);
}

TEST_F(FlowWorldTest, AComponentWithoutIdentityTagsWarnsPermanentlyWhenItStartsARootFlow)
{
    FFlowTestGraph Graph = FlowWaitingGraph("FA_Untagged");
    SpawnFlowActor("NoTags", {}, Graph.Asset);
    // The messages are taken as a copy, so the second spawn below doesn't alter what was checked
    // here.
    const auto Messages = World()->GetPermanentMessages();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Missing Identity Tags on the Flow Component creating Flow Asset instance! This gonna break loading SaveGame for this "
                                "component!\r\nIf you're not using SaveSystem, you can silence this warning by unchecking "
                                "bWarnAboutMissingIdentityTags flag in Flow Settings. --- Flow Component in actor NoTags");
    EXPECT_EQ(Messages[0].Color, (FColor{255, 0, 0, 255}));

    // This changes the shared settings object; the fixture reloads it from the configuration
    // around each test.
    GetMutableDefault<UFlowSettings>()->bWarnAboutMissingIdentityTags = false;
    // The graph helper is a temporary, but the asset it made is an engine object that the helper
    // merely points to, so the pointer outlives it.
    SpawnFlowActor("NoTagsQuiet", {}, FlowWaitingGraph("FA_Quiet").Asset);
    // The count stays at the one message of the first actor: the second start was just as untagged
    // but silent.
    EXPECT_EQ(World()->GetPermanentMessages().size(), 1u);
}

TEST_F(FlowWorldTest, NotificationsReachGraphsAndTaggedActors)
{
    AFlowTestActor* Sender = SpawnFlowActor("Sender", {"C"});
    AFlowTestActor* Receiver = SpawnFlowActor("Receiver", {"A.B"});
    std::vector<FString>& Seen = FlowTestEvents();
    Sender->Flow->OnNotifyTagSent.AddLambda([&](UFlowComponent*, const FGameplayTag& Tag) { Seen.push_back("sent " + Tag.GetTagName().ToString()); });
    // From is null when the notification came from a graph, so the text tells the two sources
    // apart.
    Receiver->Flow->ReceiveNotify.AddLambda([&](UFlowComponent* From, const FGameplayTag& Tag) {
        Seen.push_back(FString(From ? From->GetOwner()->GetName() : "graph") + " " + Tag.GetTagName().ToString());
    });
    Sender->Flow->NotifyGraph(FlowTag("Notify.Ping"));
    Sender->Flow->NotifyActor(FlowTag("A.B"), FlowTag("Notify.Ping"));
    // The receiver's tag is A.B. Actor tags are matched exactly here, so the parent A reaches
    // nobody.
    Sender->Flow->NotifyActor(FlowTag("A"), FlowTag("Notify.Ping"));
    Receiver->Flow->NotifyFromGraph(FGameplayTagContainer(FlowTag("Notify.Ping")));
    Sender->Flow->NotifyGraph(FGameplayTag());
    // Five calls leave three entries: the parent tag and the invalid tag add nothing.
    EXPECT_EQ(Seen, (std::vector<FString>{"sent Notify.Ping", "Sender Notify.Ping", "graph Notify.Ping"}));
}

TEST_F(FlowWorldTest, OwnerFunctionsGoToTheOwnerOrItsActorOfTheExpectedClass)
{
    FFlowTestGraph Graph = FlowWaitingGraph("FA_OwnerCalls");
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    // Spawned by hand because SpawnFlowActor makes a plain AFlowTestActor, which lacks the owner
    // interface.
    auto* Actor = World()->SpawnActor<AFlowOwnerTestActor>(nullptr, FTransform(), Params);
    Actor->Flow->IdentityTags.AddTag(FlowTag("C"));
    Actor->FinishSpawning(FTransform());
    // Set on the template before the instance is made, since the instance takes the value over
    // when it is created.
    Graph.Asset->ExpectedOwnerClass = AFlowOwnerTestActor::StaticClass();
    // The owner is the component, not the actor, so resolving has to step from the component to
    // its actor to meet the expected class.
    UFlowAsset* Instance = Subsystem->CreateRootFlow(Actor->Flow, Graph.Asset);
    EXPECT_EQ(UFlowOwnerFunctionParams::ResolveFlowOwner(Graph.In(Instance, "X")), Actor) << "the instance keeps its template's expected class";
    // Now the owner itself has the expected class, but it doesn't implement the owner interface,
    // so nothing is resolved.
    Instance->ExpectedOwnerClass = UFlowComponent::StaticClass();
    EXPECT_EQ(UFlowOwnerFunctionParams::ResolveFlowOwner(Graph.In(Instance, "X")), nullptr) << "the component offers no owner functions";
    EXPECT_TRUE(NewObject<UFlowOwnerFunctionParams>()->BP_GetOutputNames().empty());
}

TEST_F(FlowWorldTest, FlowSettingsComeFromTheGameConfigurationWithTheirDefaults)
{
    // This points at the shared default object, so the checks after ReloadConfig see the new
    // values through the same pointer.
    const UFlowSettings* Settings = GetDefault<UFlowSettings>();
    EXPECT_TRUE(Settings->bCreateFlowSubsystemOnClients);
    EXPECT_TRUE(Settings->bWarnAboutMissingIdentityTags);
    EXPECT_TRUE(Settings->bLogOnSignalDisabled);
    EXPECT_TRUE(Settings->bLogOnSignalPassthrough);
    EXPECT_FALSE(Settings->bUseAdaptiveNodeTitles);
    EXPECT_EQ(Settings->DefaultExpectedOwnerClass.Get(), UFlowComponent::StaticClass());
    EXPECT_EQ(FlowWaitingGraph("FA_Expects").Asset->ExpectedOwnerClass.Get(), UFlowComponent::StaticClass());

    // Writing to the configuration cache doesn't touch the settings object; the values arrive with
    // ReloadConfig.
    FConfigCache::Get().SetString("/Script/Flow.FlowSettings", "bLogOnSignalDisabled", "False", "Game");
    FConfigCache::Get().SetString("/Script/Flow.FlowSettings", "DefaultExpectedOwnerClass", "/Script/FlowTests.FlowTestActor", "Game");
    GetMutableDefault<UFlowSettings>()->ReloadConfig();
    EXPECT_FALSE(Settings->bLogOnSignalDisabled);
    // An asset takes the default owner class when it is created, so a new asset is needed to see
    // the changed setting.
    EXPECT_EQ(FlowWaitingGraph("FA_ExpectsActor").Asset->ExpectedOwnerClass.Get(), AFlowTestActor::StaticClass()) << "assets made afterwards";
}
