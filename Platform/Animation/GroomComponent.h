#pragma once
// Hair strands bound to a skinned mesh: the groom asset, its binding to a mesh, and the component that shows them.
// Nothing is drawn or simulated; the assets set, the forced level of detail and the card switch are recorded.
#include "Framework/MeshComponent.h"

class UGroomAsset : public UObject
{
    QS_CLASS(UGroomAsset, UObject)
};

// Binds a groom to the mesh it grows on.
class UGroomBindingAsset : public UObject
{
    QS_CLASS(UGroomBindingAsset, UObject)
};

class UGroomComponent : public UMeshComponent
{
    QS_CLASS(UGroomComponent, UMeshComponent)
public:
    // Takes the groom and its binding together (either may be none); bUpdateSimulation restarts the strands'
    // simulation (counted).
    void SetGroomAsset(UGroomAsset* InGroom, UGroomBindingAsset* InBinding, bool bUpdateSimulation = true);
    UGroomAsset* GroomAsset = nullptr;
    UGroomBindingAsset* BindingAsset = nullptr;
    int32 SimulationResets = 0;
    // The level of detail forced on the strands; -1 or below: not forced.
    void SetForcedLOD(int32 InForcedLOD) { ForcedLOD = InForcedLOD < -1 ? -1 : InForcedLOD; }
    int32 GetForcedLOD() const { return ForcedLOD; }
    // Shows the strands as cards (cheaper) where the asset has them.
    bool bUseCards = false;

private:
    int32 ForcedLOD = -1;
};
