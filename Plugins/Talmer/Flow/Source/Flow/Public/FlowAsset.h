#pragma once
// A flow graph. One class, two roles: the template is an authored, loaded asset that never runs and lists its
// running instances; an instance is a transient copy made by the flow subsystem for one owner, with its own node
// copies, which receives signals, keeps its active and recorded nodes, finishes, and is saved and loaded.
//
// Instance stages: created (InitializeInstance) -> started (StartFlow) or restored (LoadInstance) -> running
// (signals through TriggerInput, custom inputs, the nodes' own timers) -> finished (FinishAllNodes, from a finish
// node with Keep or from outside with the caller's policy) -> torn down (DeinitializeInstance when asked to).
#include "FlowTypes.h"
#include "Object/Object.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class AActor;
class UFlowNode;
class UFlowNode_CustomInput;
class UFlowNode_SubGraph;
class UFlowSubsystem;
struct FFlowAssetSaveData;

class UFlowAsset : public UObject
{
    QS_CLASS(UFlowAsset, UObject)
public:
    UFlowAsset();
    void PostInitProperties() override;

    // --- authored ---
    FGuid AssetGuid;
    // The graph belongs to one world: its save records carry the world's name and match only there.
    bool bWorldBound = true;
    // Every node of the graph by its NodeGuid; on an instance, the instance's own copies.
    std::map<FGuid, UFlowNode*> Nodes;
    // Named entry points other than the start node, and the events the graph reports to whoever runs it.
    std::vector<FName> CustomInputs;
    std::vector<FName> CustomOutputs;
    // The class owner functions are called on (the flow settings' default when the asset is made).
    TSoftClassPtr<UObject> ExpectedOwnerClass;
    // Node classes an author may not place in a graph of this kind (the editor's filter; nothing checks it at run time).
    std::vector<const UClass*> DeniedNodeClasses;

    // --- on a template ---
    std::vector<UFlowAsset*> ActiveInstances;

    // --- on an instance ---
    UFlowAsset* TemplateAsset = nullptr;
    TWeakObjectPtr<UObject> Owner;
    // The parent graph's sub-graph node running this instance, when it is a sub-flow.
    TWeakObjectPtr<UFlowNode_SubGraph> NodeOwningThisAssetInstance;
    // The sub-flow run by each of this instance's sub-graph nodes.
    std::unordered_map<TWeakObjectPtr<UFlowNode_SubGraph>, TWeakObjectPtr<UFlowAsset>> ActiveSubGraphs;
    std::set<UFlowNode_CustomInput*> CustomInputNodes;
    std::set<UFlowNode*> PreloadedNodes;
    // Nodes that received a signal and have not finished, in the order they became active.
    std::vector<UFlowNode*> ActiveNodes;
    // Every node that took part since the flow started.
    std::vector<UFlowNode*> RecordedNodes;
    // The policy of the current or last finish.
    EFlowFinishPolicy FinishPolicy = EFlowFinishPolicy::Keep;

    // --- operations kinds override ---
    virtual bool IsBoundToWorld() const { return bWorldBound; }
    virtual void OnLoad() {}
    virtual void OnSave() {}
    // The first start node (in map order) that leads somewhere, else the first start node; none without one.
    virtual UFlowNode* GetDefaultEntryNode() const;
    // Turns a fresh copy into a running instance: node copies of the template's nodes, each initialised.
    virtual void InitializeInstance(UObject* InOwner, UFlowAsset* InTemplateAsset);
    // Node teardown, then out of the template's instances (and the template out of the subsystem's list when it
    // was the last).
    virtual void DeinitializeInstance();
    virtual void PreloadNodes() {}
    // Every recorded node back to NeverActivated; the record emptied.
    virtual void PreStartFlow();
    virtual void StartFlow();
    // Ends the active nodes, the most recently activated first, without graph-finishing propagation.
    virtual void FinishAllNodes(EFlowFinishPolicy InFinishPolicy, bool bRemoveInstance);
    // Delivers a signal to a node's input pin (see UFlowNode for the steps). A delivery nested deeper than
    // MaxSignalDepth within one flow subsystem is dropped and reported (UFlowSubsystem::OnSignalDropped); an
    // instance stopped for such drops takes none.
    virtual void TriggerInput(const FGuid& NodeGuid, const FName& PinName);
    // Bookkeeping when a node finishes: out of the active nodes; a finish node ends the graph or hands control
    // back to the parent's sub-graph node.
    virtual void FinishNode(UFlowNode* Node);
    virtual void OnActivationStateLoaded(UFlowNode* Node);

    static constexpr int32 MaxSignalDepth = 1000;
    // Signals this instance dropped for their depth, and whether it was stopped for them (it takes no signal then).
    int32 DroppedSignals = 0;
    bool bStoppedForRunaway = false;

    // --- queries ---
    // The instance's outer when it is the flow subsystem; none for templates.
    UFlowSubsystem* GetFlowSubsystem() const;
    UObject* GetOwner() const { return Owner.Get(); }
    // The owner component's actor; none for an actor owner or a component being destroyed.
    AActor* TryFindActorOwner() const;
    bool IsActive() const { return !ActiveNodes.empty(); }
    const std::vector<UFlowNode*>& GetActiveNodes() const { return ActiveNodes; }
    const std::vector<UFlowNode*>& GetRecordedNodes() const { return RecordedNodes; }
    UFlowNode* GetNode(const FGuid& NodeGuid) const;
    // Depth-first pre-order from the node through its connections (each node once), keeping nodes of the class.
    std::vector<UFlowNode*> GetNodesInExecutionOrder(UFlowNode* FirstIteratedNode, const UClass* FlowNodeClass) const;
    template <typename T>
    std::vector<T*> GetNodesOfClass() const;

    // --- custom events ---
    void TriggerCustomInput(const FName& EventName);
    void TriggerCustomInputFromSubGraph(UFlowNode_SubGraph* SubGraphNode, const FName& EventName) const;
    // To the parent's sub-graph node (its output of that name), else to a flow-component owner.
    void TriggerCustomOutput(const FName& EventName);

    // On a template: finishes every running instance (last first) with Keep and removal.
    void ClearInstances();

    // --- saving (see FlowSaveGame.h) ---
    FFlowAssetSaveData SaveInstance(std::vector<FFlowAssetSaveData>& SavedFlowInstances);
    void LoadInstance(const FFlowAssetSaveData& AssetRecord);
    // Why the record cannot be restored into an instance of this asset, naming the field and the value
    // ("NodeRecords[2].NodeGuid: … names no node of the graph"); empty when it can. Each node record must name a node
    // of the graph, once, and hold values that node can take (UFlowNode::FindRefusedRecord).
    FString FindRefusedRecord(const FFlowAssetSaveData& AssetRecord) const;

private:
    // An instance finished from inside (its finish node) and again from outside is torn down once.
    bool bInstanceDeinitialized = false;
};

template <typename T>
std::vector<T*> UFlowAsset::GetNodesOfClass() const
{
    std::vector<T*> Found;
    for (const auto& [Guid, Node] : Nodes)
    {
        if (T* Typed = Cast<T>(Node))
        {
            Found.push_back(Typed);
        }
    }
    return Found;
}
