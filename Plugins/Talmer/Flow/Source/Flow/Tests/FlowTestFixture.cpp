/*
 * Boots an engine with an empty map for each flow test and supplies the nodes, actors and graphs
 * the tests run on. SetUp points the paths at a test project and a temporary save folder, installs
 * the service doubles and then starts the engine; TearDown undoes this. Test nodes write their
 * hooks to one shared event list, which FlowNodeTest clears before an action and reads afterwards
 * to tell which outputs fired. Templates have to be fully wired before an instance is created,
 * because the instance works on copies.
 */
#include "FlowTestFixture.h"
#include "FlowSaveGame.h"
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "SaveSystemDouble.h"
#include "ServiceDoubles.h"
#include "Tags/GameplayTagsManager.h"

#include <filesystem>

QS_IMPLEMENT_CLASS(UFlowTestNode, "FlowTests", [](auto& C) {
    QS_PROPERTY(C, Label);
    QS_PROPERTY(C, Action);
    QS_PROPERTY(C, ModeAfterActivate);
    // Counter alone carries the SaveGame flag, which makes it part of a node's saved record.
    QS_PROPERTY(C, Counter, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(AFlowTestActor, "FlowTests")

std::vector<FString>& FlowTestEvents()
{
    // The list lives as long as the process, so delegates that still fire during teardown have a
    // valid place to write to.
    static std::vector<FString> Events;
    return Events;
}

void UFlowTestNode::OnActivate()
{
    FlowTestEvents().push_back(Label + ":Activate");
    if (ModeAfterActivate != EFlowSignalMode::Enabled)
    {
        SignalMode = ModeAfterActivate;
    }
}

void UFlowTestNode::ExecuteInput(const FName& PinName)
{
    FlowTestEvents().push_back(Label + ":Execute:" + PinName.ToString());
    switch (Action)
    {
    case EFlowTestAction::Wait:
        break;
    case EFlowTestAction::PassOn:
        // True also finishes the node after the output fires; the false further down leaves it
        // active.
        TriggerFirstOutput(true);
        break;
    case EFlowTestAction::FinishOnly:
        Finish();
        break;
    case EFlowTestAction::OutWithoutFinish:
        TriggerFirstOutput(false);
        break;
    }
}

void UFlowTestNode::Cleanup()
{
    FlowTestEvents().push_back(Label + ":Cleanup");
    // The check is needed because calling an empty std::function throws.
    if (CleanupProbe())
    {
        CleanupProbe()(*this);
    }
}

std::function<void(UFlowTestNode&)>& UFlowTestNode::CleanupProbe()
{
    static std::function<void(UFlowTestNode&)> Probe;
    return Probe;
}

void UFlowTestNode::OnLoad() { FlowTestEvents().push_back(Label + ":Load"); }

AFlowTestActor::AFlowTestActor() { Flow = CreateDefaultSubobject<UFlowComponent>("Flow"); }

FFlowTestGraph::FFlowTestGraph(const char* Name)
{
    auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName(FString("/Game/Flow/") + Name));
    Asset = NewObject<UFlowAsset>(Package, nullptr, FName(Name));
}

void FFlowTestGraph::Connect(const FString& From, const char* OutPin, const FString& To, const char* InPin)
{
    // An unknown label throws from at(). An output pin holds one connection, so connecting the
    // same pin again replaces the first target.
    ByLabel.at(From)->Connections[FName(OutPin)] = FConnectedPin{ByLabel.at(To)->NodeGuid, FName(InPin)};
}

std::vector<FString> FlowLabels(const std::vector<UFlowNode*>& Nodes)
{
    std::vector<FString> Labels;
    for (const UFlowNode* Node : Nodes)
    {
        const auto* Test = Cast<UFlowTestNode>(Node);
        // Nodes of other kinds have no label and appear under their class name.
        Labels.push_back(Test ? Test->Label : Node->GetClass()->GetName());
    }
    return Labels;
}

void FlowWorldTest::SetUp()
{
    SavedProjectDir = FPaths::ProjectDir();
    SavedSavedDir = FPaths::ProjectSavedDir();
    FPaths::SetProjectDir(FPaths::Combine(FPaths::SourceRoot(), "Plugins/Talmer/Flow/Source/Flow/Tests/Project"));
    // The process id keeps test runs in parallel apart, and leftovers of an earlier process with
    // the same id are removed first.
    const std::filesystem::path Saved = std::filesystem::temp_directory_path() / ("FlowTests-" + std::to_string(::getpid()));
    std::filesystem::remove_all(Saved);
    FPaths::SetProjectSavedDir(Saved.string());
    // The cache is emptied after the project folder changed, so that settings and tags are read
    // from the test project.
    FConfigCache::Get().Reset();
    GetMutableDefault<UFlowSettings>()->ReloadConfig();
    UGameplayTagsManager::Get().AddTagsFromConfig();
    FlowTestEvents().clear();
    UFlowTestNode::CleanupProbe() = nullptr;
    // The doubles go in before the engine starts, so the save system fetched below is the test
    // one; the cast to UTestSaveSystem checks that.
    FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
    FString Error;
    ASSERT_TRUE(Loop.Init("", Error)) << Error;
    ASSERT_TRUE(Loop.LoadMap("", Error)) << Error;
    Subsystem = Loop.GetEngine()->GameInstance->GetSubsystem<UFlowSubsystem>();
    ASSERT_NE(Subsystem, nullptr);
    Saves = Cast<UTestSaveSystem>(GetSaveSystem());
    ASSERT_NE(Saves, nullptr);
}

void FlowWorldTest::TearDown()
{
    // Leaving the engine can still clean up nodes, and a probe may refer to locals of a test that
    // has ended.
    UFlowTestNode::CleanupProbe() = nullptr;
    Loop.Exit();
    FServiceDoubles::Uninstall();
    // This has to run before the saved path is restored, while ProjectSavedDir still names the
    // temporary folder.
    std::filesystem::remove_all(FPaths::ProjectSavedDir());
    FPaths::SetProjectDir(SavedProjectDir);
    FPaths::SetProjectSavedDir(SavedSavedDir);
    FConfigCache::Get().Reset();
    GetMutableDefault<UFlowSettings>()->ReloadConfig();
}

UWorld* FlowWorldTest::World() const { return Loop.GetEngine()->GetGameWorld(); }

AFlowTestActor* FlowWorldTest::SpawnFlowActor(const char* Name, std::initializer_list<const char*> Tags, UFlowAsset* RootFlow)
{
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    // Tags and root flow must be in place before play begins, because the component registers and
    // starts its flow then.
    Params.bDeferConstruction = true;
    auto* Actor = World()->SpawnActor<AFlowTestActor>(nullptr, FTransform(), Params);
    for (const char* Tag : Tags)
    {
        Actor->Flow->IdentityTags.AddTag(FGameplayTag::RequestGameplayTag(FName(Tag)));
    }
    Actor->Flow->RootFlow = RootFlow;
    Actor->FinishSpawning(FTransform());
    return Actor;
}

UFlowNode* FlowNodeTest::Run(UObject* Owner)
{
    UFlowNode* Template = Graph.ByLabel.at("N");
    // The test must have added N beforehand. A recorder is attached to each output before the
    // instance is created, as nodes added later would be missing from the copy.
    for (const FFlowPin& Pin : Template->OutputPins)
    {
        const FString Label = Pin.PinName.ToString();
        Graph.Add(Label);
        Graph.Connect("N", Label.c_str(), Label);
    }
    Instance = Subsystem->CreateRootFlow(Owner ? Owner : World(), Graph.Asset);
    EXPECT_NE(Instance, nullptr);
    Node = Instance ? FFlowTestGraph::CopyIn(Instance, Template) : nullptr;
    return Node;
}

FString FlowNodeTest::Reached(const std::function<void()>& Action)
{
    FlowTestEvents().clear();
    Action();
    FString Text;
    for (const FString& Event : FlowTestEvents())
    {
        // An event such as "Out:Execute:In" adds "Out"; activation and cleanup events are passed
        // over. A node that finishes without firing gives " finished" with its leading space.
        if (const size_t At = Event.find(":Execute:"); At != FString::npos)
        {
            Text += (Text.empty() ? "" : ",") + Event.substr(0, At);
        }
    }
    const bool bFinished = Node && (Node->ActivationState == EFlowNodeState::Completed || Node->ActivationState == EFlowNodeState::Aborted);
    return Text + (bFinished ? " finished" : "");
}

FString FlowNodeTest::Input(const char* Pin)
{
    return Reached([&] { Instance->TriggerInput(Node->NodeGuid, Pin); });
}

FString FlowNodeTest::Wait(float Seconds)
{
    return Reached([&] {
        Loop.FixedDeltaSeconds = 0.1f;
        // The half rounds to the nearest frame: 0.25 seconds is 2.5 + 0.5, so 3 frames.
        Loop.TickFrames(int32(Seconds * 10.0f + 0.5f));
    });
}

FString FlowNodeTest::SaveAndLoad()
{
    FFlowNodeSaveData Record;
    // The record is taken while N still runs, as finishing the flow changes its state.
    Node->SaveInstance(Record);
    // The same owner can't run the template twice, so the old instance has to end before its
    // replacement is created.
    Subsystem->FinishRootFlow(Instance->GetOwner(), Graph.Asset, EFlowFinishPolicy::Abort);
    UObject* Owner = Instance->GetOwner();
    Instance = Subsystem->CreateRootFlow(Owner, Graph.Asset);
    EXPECT_NE(Instance, nullptr);
    Node = Instance ? FFlowTestGraph::CopyIn(Instance, Graph.ByLabel.at("N")) : nullptr;
    return Node ? Reached([&] { Node->LoadInstance(Record); }) : FString("<no instance>");
}
