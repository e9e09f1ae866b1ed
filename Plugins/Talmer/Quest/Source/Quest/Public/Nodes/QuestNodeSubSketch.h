#pragma once
// Runs another graph as a child instance of the graph that holds the node, keyed by the node's id (one child at a
// time). Inputs "In", "Stop", then one per entry pin of the child; outputs "Done", "Stopped", "Out", then one per
// exit pin. Entries that arrive while the node is active are recorded and forwarded to the child once it exists;
// the child's exits come back as wake-ups at the output of the same name.
#include "GraphContainerNodeInterface.h"
#include "QuestNode.h"
#include "Object/SoftObjectPtr.h"

#include <memory>

class FStreamableHandle;
class UParameterBlueprintGeneratedClass;
class UQuestSketchType;

class UQuestNodeSubSketch : public UQuestNodeWaitingBase, public IGraphContainerNodeInterface
{
    QS_CLASS(UQuestNodeSubSketch, UQuestNodeWaitingBase)
public:
    UQuestNodeSubSketch();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Forwards the recorded entries to the child, in the order they arrived.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    bool RecordsInputs() const override { return true; }
    UClass* GetControllerClass() const override;
    bool IsGraphEmbedded() const override;
    FGuid GetGraphGuid() const override;

    // How diagnostics name the node: its sketch class's path ending in one "_C"; empty when the type names no class.
    FString GetSketchDisplayName() const;

    UQuestSketchType* SketchType = nullptr;
};

// A pending "create the embedded child on the next game-thread update"; cancelled, it does nothing when it runs.
struct FQuestSubSketchCreateTask
{
    bool bCanceled = false;
};

class UQuestNodeSubSketch_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeSubSketch_Controller, UQuestNodeController)
public:
    // Called on every activation of the node: makes sure the child exists (loading its class, or creating an
    // embedded one on the next update) and then has the node forward its entries.
    void Start(FQuestRunContext& Context) override;
    // The node finished: stops a pending load or creation. The child itself is removed by whoever ended the node.
    void Stop(FQuestRunContext& Context) override;

    bool bChildReady = false;
    FSoftObjectPath SketchPath;
    std::shared_ptr<FStreamableHandle> LoadHandle;
    std::shared_ptr<FQuestSubSketchCreateTask> CreateTask;
    UParameterBlueprintGeneratedClass* GeneratedClassObject = nullptr;
    TWeakObjectPtr<UQuestSketch> RuntimeInstance;

private:
    void OnLoadCompleted();
    void CreateChild(UClass* SketchClass, const TSoftClassPtr<UQuestSketch>& SoftClass, const FGuid& GraphGuid);
};

// A pin of a sketch that runs as a sub-sketch, shown under PinName on the parent's sub-sketch node.
class UQuestNodeSubSketchPin : public UQuestNode
{
    QS_CLASS(UQuestNodeSubSketchPin, UQuestNode)
public:
    FName PinName;
};

// Where the parent's entry of the same name arrives: leaves through "Out".
class UQuestNodeSubSketchInput : public UQuestNodeSubSketchPin
{
    QS_CLASS(UQuestNodeSubSketchInput, UQuestNodeSubSketchPin)
public:
    UQuestNodeSubSketchInput();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
};

// An exit of the sub-sketch, reported to the parent's node under PinName; a terminating one ends the child.
class UQuestNodeSubSketchOutput : public UQuestNodeSubSketchPin
{
    QS_CLASS(UQuestNodeSubSketchOutput, UQuestNodeSubSketchPin)
public:
    UQuestNodeSubSketchOutput();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;

    bool bTerminatesSketch = true;
};
