#pragma once
// A skinned garment simulated as cloth. Nothing is simulated: each tick that the simulation would run is
// counted, so that tests see whether it ran.
#include "Animation/SkinnedMeshComponent.h"

class UChaosClothComponent : public USkinnedMeshComponent
{
    QS_CLASS(UChaosClothComponent, USkinnedMeshComponent)
public:
    // While set the cloth keeps its last shape: the simulation does not run.
    bool bSuspendSimulation = false;
    // The simulation steps run so far.
    int32 GetSimulationTickCount() const { return SimulationTicks; }

    void TickComponent(float DeltaTime, ELevelTick TickType) override;

private:
    int32 SimulationTicks = 0;
};
