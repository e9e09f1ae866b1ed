#pragma once
// The flow tests' world (the engine booted on Tests/Project with an empty map), a node kind that plays the designer,
// and hand-built graphs.
#include "FlowAsset.h"
#include "FlowComponent.h"
#include "FlowSettings.h"
#include "FlowSubsystem.h"
#include "Framework/World.h"
#include "Framework/Actor.h"
#include "Framework/EngineLoop.h"
#include "Nodes/FlowNode.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>

// What a test node does when a signal reaches one of its inputs.
QS_ENUM(EFlowTestAction, uint8, Wait, PassOn, FinishOnly, OutWithoutFinish)

// Records its hooks in FlowTestEvents() as "Label:Hook[:Pin]".
class UFlowTestNode : public UFlowNode
{
    QS_CLASS(UFlowTestNode, UFlowNode)
public:
    FString Label;
    EFlowTestAction Action = EFlowTestAction::Wait;
    // OnActivate switches the node to this mode (Enabled: no switch).
    EFlowSignalMode ModeAfterActivate = EFlowSignalMode::Enabled;
    // A saved value of the kind, beside the base's state.
    int32 Counter = 0;

    void OnActivate() override;
    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    void OnLoad() override;

    // Runs inside Cleanup, for tests that look at the runtime's state at that moment.
    static std::function<void(UFlowTestNode&)>& CleanupProbe();
};

std::vector<FString>& FlowTestEvents();

class AFlowTestActor : public AActor
{
    QS_CLASS(AFlowTestActor, AActor)
public:
    AFlowTestActor();
    UFlowComponent* Flow = nullptr;
};

// A template asset in its own package ("/Game/Flow/<Name>.<Name>"), with nodes keyed by small GUIDs so that map
// order is the order they were added in.
struct FFlowTestGraph
{
    explicit FFlowTestGraph(const char* Name);
    template <typename T = UFlowTestNode>
    T* Add(const FString& Label, EFlowTestAction Action = EFlowTestAction::Wait)
    {
        T* Node = NewObject<T>(Asset);
        Node->NodeGuid = FGuid(0, 0, 0, ++LastGuid);
        if constexpr (std::is_same_v<T, UFlowTestNode>)
        {
            Node->Label = Label;
            Node->Action = Action;
        }
        Asset->Nodes[Node->NodeGuid] = Node;
        ByLabel[Label] = Node;
        return Node;
    }
    void Connect(const FString& From, const char* OutPin, const FString& To, const char* InPin = "In");
    // The instance's copy of a template node.
    static UFlowNode* CopyIn(const UFlowAsset* Instance, const UFlowNode* TemplateNode) { return Instance->GetNode(TemplateNode->NodeGuid); }
    UFlowNode* In(const UFlowAsset* Instance, const FString& Label) const { return CopyIn(Instance, ByLabel.at(Label)); }

    UFlowAsset* Asset = nullptr;
    std::map<FString, UFlowNode*> ByLabel;
    uint32 LastGuid = 0;
};

// Labels of the instance's nodes in a list (ActiveNodes, RecordedNodes).
std::vector<FString> FlowLabels(const std::vector<UFlowNode*>& Nodes);

class UTestSaveSystem;

class FlowWorldTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    UWorld* World() const;
    AFlowTestActor* SpawnFlowActor(const char* Name, std::initializer_list<const char*> Tags = {}, UFlowAsset* RootFlow = nullptr);

    FEngineLoop Loop;
    FString SavedProjectDir;
    FString SavedSavedDir;
    UFlowSubsystem* Subsystem = nullptr;
    UTestSaveSystem* Saves = nullptr;
};

// One node kind under test: the node "N" of Graph, each of whose outputs leads to a test node named after the pin.
class FlowNodeTest : public FlowWorldTest
{
protected:
    // Adds the recorders and makes the running instance (for Owner, the world by default); answers its node N.
    UFlowNode* Run(UObject* Owner = nullptr);
    // What the action reached: the recorders in the order they ran, joined by ",", then " finished" when N no
    // longer runs.
    FString Reached(const std::function<void()>& Action);
    // A signal to an input of N.
    FString Input(const char* Pin);
    // Seconds of world time in frames of 0.1 s.
    FString Wait(float Seconds);
    // N after it was saved and the instance replaced by a new one into which N's record is loaded.
    FString SaveAndLoad();

    FFlowTestGraph Graph{"FA_NodeUnderTest"};
    UFlowAsset* Instance = nullptr;
    UFlowNode* Node = nullptr;
};
