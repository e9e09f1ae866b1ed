#pragma once
// The node-graph save game: a record per running flow instance and per flow component, in the slot "FlowSave".
// Written by the checkpoint node through UFlowSubsystem::OnGameSaved; restored through OnGameLoaded and the
// components' BeginPlay. The byte arrays hold the objects' SaveGame properties (Object/SavedProperties.h).
#include "Object/ObjectMacros.h"
#include "Core/Guid.h"
#include "SaveGame/SaveGame.h"

#include <vector>

struct FFlowNodeSaveData
{
    QS_STRUCT(FFlowNodeSaveData)
    FGuid NodeGuid;
    // The node's saved properties, its ActivationState among them.
    std::vector<uint8> NodeData;
};

struct FFlowAssetSaveData
{
    QS_STRUCT(FFlowAssetSaveData)
    // The world the instance ran in, when the asset is bound to a world; empty otherwise.
    FString WorldName;
    // The instance's object name when saved.
    FString InstanceName;
    std::vector<uint8> AssetData;
    // One per node that was active, in the order they were met from the start nodes.
    std::vector<FFlowNodeSaveData> NodeRecords;
};

struct FFlowComponentSaveData
{
    QS_STRUCT(FFlowComponentSaveData)
    FString WorldName;
    // The owning actor's object name: a renamed actor finds no record.
    FString ActorInstanceName;
    std::vector<uint8> ComponentData;
};

class UFlowSaveGame : public USaveGame
{
    QS_CLASS(UFlowSaveGame, USaveGame)
public:
    static constexpr const char* DefaultSlotName = "FlowSave";
    static constexpr int32 UserIndex = 0;

    FString SaveSlotName = DefaultSlotName;
    std::vector<FFlowComponentSaveData> FlowComponents;
    std::vector<FFlowAssetSaveData> FlowInstances;
};
