/*
 * Runs a node graph: an authored template is copied node by node into an instance, signals pass
 * between its nodes through pins, and the running state can be saved and restored.
 * InitializeInstance has to come before StartFlow or LoadInstance, since both look for nodes in
 * the instance's own map. ActiveNodes holds nodes still at work, RecordedNodes those touched since
 * the last reset. An instance ends through FinishAllNodes, which can go on to detach it from its
 * template. A sub-flow passes its finish and custom outputs to the sub-graph node owning it; a
 * root flow sends custom outputs to its owning component.
 */
#include "FlowAsset.h"
#include "Core/StringUtils.h"
#include "FlowComponent.h"
#include "FlowSaveGame.h"
#include "FlowSettings.h"
#include "FlowSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Framework/World.h"
#include "Nodes/FlowNode_CustomInput.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Object/ClassRegistration.h"
#include "Object/SavedProperties.h"

#include <algorithm>
#include <set>

QS_IMPLEMENT_CLASS(UFlowAsset, "Flow", [](auto& C) {
    QS_PROPERTY(C, AssetGuid);
    QS_PROPERTY(C, bWorldBound);
    QS_PROPERTY(C, Nodes, EPropertyFlags::Instanced);
    QS_PROPERTY(C, CustomInputs);
    QS_PROPERTY(C, CustomOutputs);
    QS_PROPERTY(C, ActiveInstances, EPropertyFlags::Transient);
    QS_PROPERTY(C, TemplateAsset);
    QS_PROPERTY(C, ExpectedOwnerClass);
})

UFlowAsset::UFlowAsset() = default;

void UFlowAsset::PostInitProperties()
{
    UObject::PostInitProperties();
    // Template objects stop here, so no GUID is generated for them and no settings default is
    // loaded.
    if (IsTemplate())
    {
        return;
    }
    // Only a zero GUID is replaced; an asset that already has an identity keeps it.
    if (AssetGuid == FGuid())
    {
        AssetGuid = FGuid::NewGuid();
    }
    ExpectedOwnerClass = GetDefault<UFlowSettings>()->DefaultExpectedOwnerClass;
    ExpectedOwnerClass.LoadSynchronous();
}

// The subsystem is found through the outer, not the owner. An asset with another outer, such as a
// package, gets null, and the callers below allow for that.
UFlowSubsystem* UFlowAsset::GetFlowSubsystem() const { return Cast<UFlowSubsystem>(GetOuter()); }

// Null when the owner is not a component, and also while that component is being destroyed, so
// teardown code does not reach the actor through it.
AActor* UFlowAsset::TryFindActorOwner() const
{
    const auto* Component = Cast<UActorComponent>(GetOwner());
    return Component && !Component->IsBeingDestroyed() ? Component->GetOwner() : nullptr;
}

UFlowNode* UFlowAsset::GetNode(const FGuid& NodeGuid) const
{
    const auto Found = Nodes.find(NodeGuid);
    return Found != Nodes.end() ? Found->second : nullptr;
}

// The first connected start node wins, in map order; an unconnected one is only a fallback. With
// S1 unconnected and S2 connected the result is S2; with neither connected it is S1; without any
// start node it is null.
UFlowNode* UFlowAsset::GetDefaultEntryNode() const
{
    UFlowNode* FirstStart = nullptr;
    for (const auto& [Guid, Node] : Nodes)
    {
        if (auto* Start = Cast<UFlowNode_Start>(Node))
        {
            if (!Start->GetConnectedNodesInOrder().empty())
            {
                return Start;
            }
            FirstStart = FirstStart ? FirstStart : Start;
        }
    }
    return FirstStart;
}

void UFlowAsset::InitializeInstance(UObject* InOwner, UFlowAsset* InTemplateAsset)
{
    Owner = InOwner;
    TemplateAsset = InTemplateAsset;
    // Without a template the asset keeps its own nodes, and they are not initialised here.
    if (!InTemplateAsset)
    {
        return;
    }
    // Made after the template, so the settings' default must not stand in for what the template was authored with.
    ExpectedOwnerClass = InTemplateAsset->ExpectedOwnerClass;
    // The template's node map is not copied with the instance (it owns its nodes): each node gets its own copy.
    Nodes.clear();
    for (const auto& [Guid, TemplateNode] : InTemplateAsset->Nodes)
    {
        if (!TemplateNode)
        {
            continue;
        }
        FObjectCreateParams Params;
        Params.Outer = this;
        // The template node's own class is used, so a derived node stays derived, and the cast to
        // UFlowNode below holds.
        Params.Class = TemplateNode->GetClass();
        Params.Flags = EObjectFlags::Transient;
        Params.Template = TemplateNode;
        Nodes[Guid] = static_cast<UFlowNode*>(StaticConstructObject(Params));
    }
    // A second pass, because a node may refer to a finish node that comes later in the map: all
    // copies must exist before references are redirected.
    for (const auto& [Guid, Node] : Nodes)
    {
        // The authored finish-node reference names the template's node: point it at this instance's copy.
        if (const UFlowNode_Finish* Finish = Node->ConnectedFinishNode.Get(); Finish && Finish->GetOuter() == InTemplateAsset)
        {
            Node->ConnectedFinishNode = Cast<UFlowNode_Finish>(GetNode(Finish->NodeGuid));
        }
        // Custom inputs without an event name are left out, so TriggerCustomInput never reaches
        // them.
        if (auto* CustomInput = Cast<UFlowNode_CustomInput>(Node); CustomInput && !CustomInput->EventName.IsNone())
        {
            CustomInputNodes.insert(CustomInput);
        }
        Node->InitializeInstance();
    }
}

void UFlowAsset::DeinitializeInstance()
{
    if (bInstanceDeinitialized)
    {
        return;
    }
    // Set before the nodes are told, so a nested call from a node's teardown returns at the check
    // above instead of running the loop again.
    bInstanceDeinitialized = true;
    for (const auto& [Guid, Node] : Nodes)
    {
        if (IsValid(Node))
        {
            Node->DeinitializeInstance();
        }
    }
    if (!TemplateAsset)
    {
        return;
    }
    // The instance leaves its template's list first; if that empties the list, the subsystem is
    // told to drop the template too. With two instances, the first to end leaves the template in
    // place and the second removes it.
    std::erase(TemplateAsset->ActiveInstances, this);
    if (TemplateAsset->ActiveInstances.empty())
    {
        if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
        {
            Subsystem->RemoveInstancedTemplate(TemplateAsset);
        }
    }
}

// Forgets the previous run: each recorded node goes back to NeverActivated. Nodes missing from
// RecordedNodes are not reset, which is why every path that activates a node must record it.
void UFlowAsset::PreStartFlow()
{
    for (UFlowNode* Node : RecordedNodes)
    {
        Node->ActivationState = EFlowNodeState::NeverActivated;
    }
    RecordedNodes.clear();
}

void UFlowAsset::StartFlow()
{
    PreStartFlow();
    UFlowNode* Entry = GetDefaultEntryNode();
    if (!Entry)
    {
        return;
    }
    // The entry node is recorded but not put in ActiveNodes: it receives no input and only passes
    // the signal on.
    RecordedNodes.push_back(Entry);
    Entry->TriggerFirstOutput(true);
}

void UFlowAsset::FinishAllNodes(EFlowFinishPolicy InFinishPolicy, bool bRemoveInstance)
{
    FinishPolicy = InFinishPolicy;
    while (!ActiveNodes.empty())
    {
        // Taken off the list before Deactivate, so a FinishNode call for the same node from inside
        // it finds nothing and returns. Reading the back afresh on each turn also copes with a
        // list that changes meanwhile.
        UFlowNode* Node = ActiveNodes.back();
        ActiveNodes.pop_back();
        Node->Deactivate();
    }
    // Moved into a local set so that flushing content cannot disturb the iteration; the clear then
    // gives the moved-from member a known empty state.
    const std::set<UFlowNode*> Preloaded = std::move(PreloadedNodes);
    PreloadedNodes.clear();
    for (UFlowNode* Node : Preloaded)
    {
        Node->bPreloaded = false;
        Node->FlushContent();
    }
    if (bRemoveInstance)
    {
        DeinitializeInstance();
    }
}

namespace
{
// Counts one nested delivery on the instance's flow subsystem for as long as it lives.
class FFlowSignalDepthScope
{
public:
    // With no subsystem there is nothing to count, so the delivery is treated as entered.
    FFlowSignalDepthScope(UFlowSubsystem* InSubsystem, UFlowAsset* Instance, UFlowNode* Node)
        : Subsystem(InSubsystem), bEntered(!Subsystem || Subsystem->EnterSignalDelivery(Instance, Node))
    {
    }
    ~FFlowSignalDepthScope()
    {
        // A refused entry is not matched by a leave, which keeps the subsystem's enter and leave
        // calls paired.
        if (Subsystem && bEntered)
        {
            Subsystem->LeaveSignalDelivery();
        }
    }
    QS_NONCOPYABLE(FFlowSignalDepthScope)
    bool Entered() const { return bEntered; }

private:
    // Must stay declared before bEntered: members are initialised in declaration order, and
    // bEntered's initialiser reads this one.
    UFlowSubsystem* Subsystem;
    bool bEntered;
};
} // namespace

void UFlowAsset::TriggerInput(const FGuid& NodeGuid, const FName& PinName)
{
    UFlowNode* Node = GetNode(NodeGuid);
    if (!Node || bStoppedForRunaway)
    {
        return;
    }
    // Delivery is synchronous: a ring of nodes that pass a signal straight on would recurse without end.
    UFlowSubsystem* Subsystem = GetFlowSubsystem();
    const FFlowSignalDepthScope Depth(Subsystem, this, Node);
    // A refusal implies a subsystem, since a null one always enters, so the pointer needs no check
    // here. The node has not been listed yet, so a dropped signal leaves no trace in ActiveNodes.
    if (!Depth.Entered())
    {
        Subsystem->OnSignalDropped(this, Node, PinName);
        return;
    }
    // A node already at work gets the signal but no second entry, so the single erase in
    // FinishNode is enough. One triggered again after finishing is recorded again, so
    // RecordedNodes may hold duplicates.
    if (std::ranges::find(ActiveNodes, Node) == ActiveNodes.end())
    {
        ActiveNodes.push_back(Node);
        RecordedNodes.push_back(Node);
    }
    Node->ReceiveSignal(PinName);
}

void UFlowAsset::FinishNode(UFlowNode* Node)
{
    const auto Found = std::ranges::find(ActiveNodes, Node);
    // A node that is not active is ignored, so finishing it twice cannot end the graph twice.
    if (Found == ActiveNodes.end())
    {
        return;
    }
    ActiveNodes.erase(Found);
    if (!Node->CanFinishGraph())
    {
        return;
    }
    // In a sub-flow the owning node carries the signal on in the parent graph; a root flow has no
    // parent, so it finishes its remaining nodes and deinitialises itself.
    if (UFlowNode_SubGraph* Parent = NodeOwningThisAssetInstance.Get())
    {
        Parent->TriggerFirstOutput(true);
    }
    else
    {
        FinishAllNodes(EFlowFinishPolicy::Keep, true);
    }
}

// Rebuilds both lists from a restored state: an active node enters both, while one that has
// already run is only recorded, so that PreStartFlow can reset it later.
void UFlowAsset::OnActivationStateLoaded(UFlowNode* Node)
{
    if (Node->ActivationState != EFlowNodeState::NeverActivated)
    {
        RecordedNodes.push_back(Node);
    }
    if (Node->ActivationState == EFlowNodeState::Active)
    {
        ActiveNodes.push_back(Node);
    }
}

// Depth first in connection order, each node once. For A connected to B and C, and B to D, the
// result is A, B, D, C. A ring ends because visited nodes are not entered again.
std::vector<UFlowNode*> UFlowAsset::GetNodesInExecutionOrder(UFlowNode* FirstIteratedNode, const UClass* FlowNodeClass) const
{
    std::vector<UFlowNode*> Result;
    if (!FirstIteratedNode)
    {
        return Result;
    }
    // Pre-order without recursion, so a long chain cannot exhaust the stack: each frame is a node and its successors.
    std::set<UFlowNode*> Visited{FirstIteratedNode};
    Result.push_back(FirstIteratedNode);
    std::vector<std::pair<std::vector<UFlowNode*>, size_t>> Stack;
    Stack.emplace_back(FirstIteratedNode->GetConnectedNodesInOrder(), 0);
    while (!Stack.empty())
    {
        auto& [Successors, Next] = Stack.back();
        if (Next == Successors.size())
        {
            Stack.pop_back();
            continue;
        }
        // Next is advanced before the push below, which may reallocate Stack and leave both
        // references dangling.
        UFlowNode* Node = Successors[Next++];
        if (Visited.insert(Node).second)
        {
            Result.push_back(Node);
            Stack.emplace_back(Node->GetConnectedNodesInOrder(), 0);
        }
    }
    // The class filter runs after the walk, so nodes of other classes are still passed through to
    // reach matches behind them. A null class, or one that is not a node class, gives an empty
    // result.
    const bool bNodeClass = FlowNodeClass && FlowNodeClass->IsChildOf(UFlowNode::StaticClass());
    std::erase_if(Result, [&](const UFlowNode* Node) { return !bNodeClass || !Node->IsA(FlowNodeClass); });
    return Result;
}

void UFlowAsset::TriggerCustomInput(const FName& EventName)
{
    // Over a copy: a custom input's chain may end the graph.
    const std::set<UFlowNode_CustomInput*> Listening = CustomInputNodes;
    for (UFlowNode_CustomInput* Node : Listening)
    {
        if (Node->EventName == EventName)
        {
            // ExecuteInput is called directly, bypassing TriggerInput, so the node has to be
            // recorded here for PreStartFlow to reset it.
            RecordedNodes.push_back(Node);
            Node->ExecuteInput(EventName);
        }
    }
}

void UFlowAsset::TriggerCustomInputFromSubGraph(UFlowNode_SubGraph* SubGraphNode, const FName& EventName) const
{
    // Nothing happens when the node has no running sub-flow, or when the stored reference no
    // longer resolves.
    const auto Found = ActiveSubGraphs.find(SubGraphNode);
    if (Found != ActiveSubGraphs.end())
    {
        if (UFlowAsset* SubFlow = Found->second.Get())
        {
            SubFlow->TriggerCustomInput(EventName);
        }
    }
}

void UFlowAsset::TriggerCustomOutput(const FName& EventName)
{
    if (UFlowNode_SubGraph* Parent = NodeOwningThisAssetInstance.Get())
    {
        Parent->TriggerOutput(EventName, false);
    }
    else if (auto* Component = Cast<UFlowComponent>(GetOwner()))
    {
        Component->BP_OnTriggerRootFlowOutputEvent(this, EventName);
        Component->OnTriggerRootFlowOutputEvent(this, EventName);
    }
}

void UFlowAsset::ClearInstances()
{
    // Works on a copy, newest first, because each instance erases itself from ActiveInstances as
    // it deinitialises.
    const std::vector<UFlowAsset*> Instances = ActiveInstances;
    for (auto Instance = Instances.rbegin(); Instance != Instances.rend(); ++Instance)
    {
        (*Instance)->FinishAllNodes(EFlowFinishPolicy::Keep, true);
    }
    ActiveInstances.clear();
}

// Appends this flow's record after those of its sub-flows, which are saved by recursion, so a
// child precedes its parent in the list.
FFlowAssetSaveData UFlowAsset::SaveInstance(std::vector<FFlowAssetSaveData>& SavedFlowInstances)
{
    FFlowAssetSaveData Record;
    const UFlowSubsystem* Subsystem = GetFlowSubsystem();
    const UWorld* World = Subsystem ? Subsystem->GetWorld() : nullptr;
    Record.WorldName = IsBoundToWorld() && World ? World->GetName() : FString();
    Record.InstanceName = GetName();
    OnSave();

    std::vector<UFlowNode*> Considered;
    std::set<UFlowNode*> Seen;
    // Only nodes reachable from a start node are considered. Seen drops repeats: if starts A and B
    // both lead to X, the order is A, X, B.
    for (UFlowNode_Start* Start : GetNodesOfClass<UFlowNode_Start>())
    {
        for (UFlowNode* Node : GetNodesInExecutionOrder(Start, UFlowNode::StaticClass()))
        {
            if (Seen.insert(Node).second)
            {
                Considered.push_back(Node);
            }
        }
    }
    for (UFlowNode* Node : Considered)
    {
        if (Node->ActivationState != EFlowNodeState::Active)
        {
            continue;
        }
        if (auto* SubGraph = Cast<UFlowNode_SubGraph>(Node))
        {
            const auto Found = ActiveSubGraphs.find(SubGraph);
            if (UFlowAsset* SubFlow = Found != ActiveSubGraphs.end() ? Found->second.Get() : nullptr)
            {
                // The child's name must be stored on the node before the node writes its own
                // record below, or the record would lack the link to the sub-flow.
                SubGraph->SavedAssetInstanceName = SubFlow->SaveInstance(SavedFlowInstances).InstanceName;
            }
        }
        FFlowNodeSaveData NodeRecord;
        Node->SaveInstance(NodeRecord);
        Record.NodeRecords.push_back(std::move(NodeRecord));
    }
    FSavedProperties::Write(*this, Record.AssetData);
    SavedFlowInstances.push_back(Record);
    return Record;
}

// Checks a record without changing the graph and describes the first problem; an empty string
// means it is accepted. Two records for the same node are reported at the second, as
// NodeRecords[1] when they come first in the list.
FString UFlowAsset::FindRefusedRecord(const FFlowAssetSaveData& AssetRecord) const
{
    std::set<FGuid> Seen;
    for (size_t Index = 0; Index < AssetRecord.NodeRecords.size(); ++Index)
    {
        const FFlowNodeSaveData& NodeRecord = AssetRecord.NodeRecords[Index];
        const UFlowNode* Node = GetNode(NodeRecord.NodeGuid);
        if (!Node)
        {
            return QS::Printf("NodeRecords[%zu].NodeGuid: %s names no node of the graph", Index, NodeRecord.NodeGuid.ToString().c_str());
        }
        if (!Seen.insert(NodeRecord.NodeGuid).second)
        {
            return QS::Printf("NodeRecords[%zu].NodeGuid: %s is saved twice", Index, NodeRecord.NodeGuid.ToString().c_str());
        }
        if (const FString Problem = Node->FindRefusedRecord(NodeRecord); !Problem.empty())
        {
            return QS::Printf("NodeRecords[%zu] (node %s).%s", Index, Node->GetName().c_str(), Problem.c_str());
        }
    }
    return FString();
}

void UFlowAsset::LoadInstance(const FFlowAssetSaveData& AssetRecord)
{
    FSavedProperties::Read(*this, AssetRecord.AssetData);
    // The reset must precede the node records: run afterwards, it would wipe the activation states
    // just restored.
    PreStartFlow();
    // Records were written in execution order, so going backwards restores later nodes before the
    // ones leading to them: saved A, B, C load as C, B, A. A record naming no node is skipped.
    for (auto Record = AssetRecord.NodeRecords.rbegin(); Record != AssetRecord.NodeRecords.rend(); ++Record)
    {
        if (UFlowNode* Node = GetNode(Record->NodeGuid))
        {
            Node->LoadInstance(*Record);
        }
    }
    OnLoad();
}
