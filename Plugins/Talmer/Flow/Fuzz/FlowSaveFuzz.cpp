// The node-graph save game's reader, run by the save reader's fuzz entry over the same bytes read as the "FlowSave"
// slot's document: a save the statics accept is restored into a small graph (a start, a waiting sub-graph node with
// its sub-flow, a node of each pin kind, a counter of goal 3) the way the flow subsystem restores root flows, sub-flows and components.
#include "FlowAsset.h"
#include "FlowComponent.h"
#include "FlowSaveGame.h"
#include "FlowSubsystem.h"
#include "Nodes/FlowNode_Counter.h"
#include "Nodes/FlowNode_CustomOutput.h"
#include "Nodes/FlowNode_Finish.h"
#include "Nodes/FlowNode_Start.h"
#include "Nodes/FlowNode_SubGraph.h"
#include "Object/SavedProperties.h"
#include "SaveGame/SaveGameStatics.h"

namespace
{
// GUIDs 1 to 5, as the fuzz seeds and the tests' damaged saves name them.
UFlowAsset* MakeFuzzedFlowGraph(UObject* Outer, const char* Name, UFlowAsset* SubFlowAsset)
{
    auto* Asset = NewObject<UFlowAsset>(Outer, nullptr, FName(Name));
    Asset->bWorldBound = false;
    const auto Add = [&](UFlowNode* Node, uint32 Guid) {
        Node->NodeGuid = FGuid(0, 0, 0, Guid);
        Asset->Nodes[Node->NodeGuid] = Node;
        return Node;
    };
    UFlowNode* Start = Add(NewObject<UFlowNode_Start>(Asset), 1);
    auto* Sub = static_cast<UFlowNode_SubGraph*>(Add(NewObject<UFlowNode_SubGraph>(Asset), 2));
    Sub->Asset = SubFlowAsset;
    Add(NewObject<UFlowNode_CustomOutput>(Asset), 3);
    Add(NewObject<UFlowNode_Finish>(Asset), 4);
    static_cast<UFlowNode_Counter*>(Add(NewObject<UFlowNode_Counter>(Asset), 5))->Goal = 3;
    Start->Connections[FName("Out")] = FConnectedPin{Sub->NodeGuid, FName("Start")};
    Sub->Connections[FName("Finish")] = FConnectedPin{FGuid(0, 0, 0, 4), FName("In")};
    return Asset;
}
} // namespace

extern "C" void QSFuzzFlowSaveGame(const std::vector<uint8>& Bytes)
{
    USaveGame* Loaded = FSaveGameStatics::LoadGameFromMemory(Bytes);
    if (auto* SaveGame = Cast<UFlowSaveGame>(Loaded))
    {
        auto* Package = NewObject<UPackage>(nullptr, UPackage::StaticClass(), FName("/Game/Fuzz/FA_FuzzFlow"));
        UFlowAsset* Child = MakeFuzzedFlowGraph(Package, "FA_FuzzChild", nullptr);
        UFlowAsset* Root = MakeFuzzedFlowGraph(Package, "FA_FuzzFlow", Child);
        auto* Subsystem = NewObject<UFlowSubsystem>();
        Subsystem->OnGameLoaded(SaveGame);
        for (const FFlowAssetSaveData& Record : SaveGame->FlowInstances)
        {
            Subsystem->LoadRootFlow(Subsystem, Root, Record.InstanceName);
        }
        for (const FFlowComponentSaveData& Record : SaveGame->FlowComponents)
        {
            auto* Component = NewObject<UFlowComponent>();
            FSavedProperties::Read(*Component, Record.ComponentData);
            Component->MarkAsGarbage();
        }
        Subsystem->AbortActiveFlows();
        Subsystem->MarkAsGarbage();
        Package->MarkAsGarbage();
    }
    if (Loaded)
    {
        Loaded->MarkAsGarbage();
    }
    CollectGarbage();
}
