#pragma once
// A skinned garment simulated as cloth, and its asset. Nothing is simulated: each tick that the simulation would run
// is counted, so that tests see whether it ran.
#include "Animation/SkeletalMesh.h"
#include "Animation/SkinnedMeshComponent.h"

// A cloth garment's asset: a skinned asset whose sections each draw with one of its material slots.
class UChaosClothAsset : public USkeletalMesh
{
    QS_CLASS(UChaosClothAsset, USkeletalMesh)
public:
    // The material slot of each section, by section index.
    std::vector<int32> SectionMaterialIndices;
};

class UChaosClothComponent : public USkinnedMeshComponent
{
    QS_CLASS(UChaosClothComponent, USkinnedMeshComponent)
public:
    // While set the cloth keeps its last shape: the simulation does not run.
    bool bSuspendSimulation = false;
    // The simulation steps run so far.
    int32 GetSimulationTickCount() const { return SimulationTicks; }
    // The cloth asset it shows, null when its asset is none or not cloth.
    UChaosClothAsset* GetClothAsset() const { return Cast<UChaosClothAsset>(SkinnedAsset); }
    // The next update teleports the cloth and resets its simulation.
    void SetTeleportAndResetOnNextUpdate() { bTeleportAndResetPending = true; }
    bool bTeleportAndResetPending = false;
    // What its simulation proxy covers, in component space; invalid while it has no valid proxy (content and tests
    // say what one would cover).
    FBox SimulationProxyBounds;

    void TickComponent(float DeltaTime, ELevelTick TickType) override;

private:
    int32 SimulationTicks = 0;
};
