#pragma once
// The data layers of a world: named parts of the map that are unloaded, loaded or activated at run time.
// Nothing streams here; a layer is its name, the asset it stands for (when content names one) and its state,
// declared by the map's content or by code.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"

#include <vector>

QS_ENUM(EDataLayerRuntimeState, uint8, Unloaded = 0, Loaded = 1, Activated = 2)

// A data layer as content names it: the asset that the layer's instances in worlds stand for.
class UDataLayerAsset : public UObject
{
    QS_CLASS(UDataLayerAsset, UObject)
};

// One layer of a world: its name, its asset (none for a layer declared by name alone) and its state.
struct FDataLayerInstance
{
    FString Name;
    const UDataLayerAsset* Asset = nullptr;
    EDataLayerRuntimeState State = EDataLayerRuntimeState::Unloaded;
};

class UDataLayerManager : public UWorldSubsystem
{
    QS_CLASS(UDataLayerManager, UWorldSubsystem)
public:
    void AddDataLayerInstance(const FString& Name, EDataLayerRuntimeState InitialState = EDataLayerRuntimeState::Unloaded);
    // The asset's layer, named after the asset; nothing when a layer of that name exists.
    void AddDataLayerInstance(const UDataLayerAsset& Asset, EDataLayerRuntimeState InitialState = EDataLayerRuntimeState::Unloaded);
    // Layer names compare without regard to case.
    bool HasDataLayerInstance(const FString& Name) const;
    EDataLayerRuntimeState GetDataLayerRuntimeState(const FString& Name) const;
    // The layer that stands for the asset; null for none (or a null asset).
    const FDataLayerInstance* GetDataLayerInstanceFromAsset(const UDataLayerAsset* Asset) const;
    // False for an unknown layer. bRecursive would also set the layer's children; layers here have none.
    bool SetDataLayerRuntimeState(const FString& Name, EDataLayerRuntimeState State, bool bRecursive = false);
    // Every layer with its state (debug views, tests).
    const std::vector<FDataLayerInstance>& GetDataLayerInstances() const { return Instances; }

    // (layer, its new state) after each change of a layer's state; the reference is good for the call only.
    TMulticastDelegate<void(const FDataLayerInstance&, EDataLayerRuntimeState)> OnDataLayerInstanceRuntimeStateChanged;

private:
    std::vector<FDataLayerInstance> Instances;
};
