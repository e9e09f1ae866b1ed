#pragma once
// A skinned garment simulated as cloth, and its asset. Nothing is simulated: each tick that the simulation would run
// is counted, so that tests see whether it ran, and adding a cloth to its solver records its steps.
#include "Animation/SkeletalMesh.h"
#include "Animation/SkinnedMeshComponent.h"

#include <vector>

// One LOD of a cloth asset's render data.
struct FChaosClothAssetLODRenderData
{
    int32 NumVertices = 0;
    // Its render buffers were released (its vertex count then reads 0).
    bool bBuffersReleased = false;
    int32 GetNumVertices() const { return bBuffersReleased ? 0 : NumVertices; }
};

// A cloth garment's asset: a skinned asset whose sections each draw with one of its material slots.
class UChaosClothAsset : public USkeletalMesh
{
    QS_CLASS(UChaosClothAsset, USkeletalMesh)
public:
    // The material slot of each section, by section index.
    std::vector<int32> SectionMaterialIndices;
    // The asset may give up LOD 0 when loaded ("ov.ClothAsset.AllowRemoveLOD0OnLoad" switches it for the run).
    bool bAllowRemoveLOD0 = false;
    int32 MinLod = 0;
    // The render data's LODs, LOD 0 first, and the first LOD the renderer uses now and after streaming.
    std::vector<FChaosClothAssetLODRenderData> RenderLODs;
    int32 CurrentFirstLODIdx = 0;
    int32 PendingFirstLODIdx = 0;

    // After the render data is read: drops LOD 0 where both switches allow it and another LOD exists.
    void PostLoad() override;
    void RemoveLOD0IfAllowed();
};

// What adding a cloth to its solver did, in order: "Particles 1", "Constraints 0", "Complete 0", "Colliders".
struct FClothSolverAddRecord
{
    std::vector<FString> Steps;
    bool bParallelConstraints = false;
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

    // Adds the cloth to its solver: every LOD's particles, last LOD first; the constraints of all LODs, one task per
    // LOD on the task system joined before a completion step per LOD in LOD order when
    // "ov.cloth.ParallelConstraintsCreation" is exactly 1 and the cloth has two LODs or more, else LOD by LOD from 0;
    // then the colliders.
    FClothSolverAddRecord AddToSolver() const;

private:
    int32 SimulationTicks = 0;
};
