/*
 * Registers the saved properties of the flow records and of UFlowSaveGame, which holds them in two
 * lists, one for graph instances and one for components. UFlowSubsystem fills these lists when a
 * game is saved and later finds an instance's record by InstanceName and, for world-bound graphs,
 * WorldName.
 */
#include "FlowSaveGame.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FFlowNodeSaveData, "Flow", [](auto& S) {
    QS_PROPERTY(S, NodeGuid, EPropertyFlags::SaveGame);
    QS_PROPERTY(S, NodeData, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_STRUCT(FFlowAssetSaveData, "Flow", [](auto& S) {
    QS_PROPERTY(S, WorldName, EPropertyFlags::SaveGame);
    QS_PROPERTY(S, InstanceName, EPropertyFlags::SaveGame);
    QS_PROPERTY(S, AssetData, EPropertyFlags::SaveGame);
    QS_PROPERTY(S, NodeRecords, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_STRUCT(FFlowComponentSaveData, "Flow", [](auto& S) {
    QS_PROPERTY(S, WorldName);
    QS_PROPERTY(S, ActorInstanceName);
    QS_PROPERTY(S, ComponentData, EPropertyFlags::SaveGame);
})
QS_IMPLEMENT_CLASS(UFlowSaveGame, "Flow", [](auto& C) {
    QS_PROPERTY(C, SaveSlotName);
    QS_PROPERTY(C, FlowComponents);
    QS_PROPERTY(C, FlowInstances);
})
