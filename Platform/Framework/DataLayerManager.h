#pragma once
// The data layers of a world: named parts of the map that are unloaded, loaded or activated at run time.
// Nothing streams here; a layer is its name and its state, declared by the map's content or by code.
#include "Framework/Subsystems.h"

#include <vector>

QS_ENUM(EDataLayerRuntimeState, uint8, Unloaded = 0, Loaded = 1, Activated = 2)

class UDataLayerManager : public UWorldSubsystem
{
    QS_CLASS(UDataLayerManager, UWorldSubsystem)
public:
    void AddDataLayerInstance(const FString& Name, EDataLayerRuntimeState InitialState = EDataLayerRuntimeState::Unloaded);
    // Layer names compare without regard to case.
    bool HasDataLayerInstance(const FString& Name) const;
    EDataLayerRuntimeState GetDataLayerRuntimeState(const FString& Name) const;
    // False for an unknown layer. bRecursive would also set the layer's children; layers here have none.
    bool SetDataLayerRuntimeState(const FString& Name, EDataLayerRuntimeState State, bool bRecursive = false);
    // Every layer with its state (debug views, tests).
    const std::vector<std::pair<FString, EDataLayerRuntimeState>>& GetDataLayerInstances() const { return Instances; }

private:
    std::vector<std::pair<FString, EDataLayerRuntimeState>> Instances;
};
