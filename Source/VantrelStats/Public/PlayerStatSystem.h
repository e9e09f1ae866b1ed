#pragma once
// Holds the follower damage table the stats settings name, loaded when its world starts, for the follower
// combat-damage rule to read. A world service of game, editor and play-in-editor worlds.
#include "Framework/Subsystems.h"

class UDataTable;

class UPlayerStatSystem : public UWorldSubsystem
{
    QS_CLASS(UPlayerStatSystem, UWorldSubsystem)
public:
    bool DoesSupportWorldType(EWorldType WorldType) const override
    {
        return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
    }
    void Initialize(FSubsystemCollectionBase& Collection) override;

    // None when the settings name no table or it does not load.
    UDataTable* FollowerMultipliers = nullptr;
};
