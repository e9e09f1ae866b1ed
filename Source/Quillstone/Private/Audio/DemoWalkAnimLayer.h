#pragma once
// Demo content: the player's anim layer on the demo maps. While the pawn walks it plays its walk cycle, a sequence
// that loops, and fires the notifies the cycle's time crosses (the footsteps); standing still it goes back to the
// cycle's start. Everything else is the combat layer's.
#include "VantrelCharacterAnimInstance_AnimLayer.h"

class UDemoWalkAnimLayer : public UVantrelCharacterAnimInstance_AnimLayer
{
    QS_CLASS(UDemoWalkAnimLayer, UVantrelCharacterAnimInstance_AnimLayer)
public:
    // The looping walk cycle; none plays nothing.
    UAnimSequenceBase* WalkCycle = nullptr;
    // cm/s from which the pawn counts as walking.
    float MinWalkSpeed = 10.0f;

    void NativeUpdateAnimation(float DeltaSeconds) override;
    float GetWalkCycleTime() const { return CycleTime; }

private:
    // Seconds into the walk cycle.
    float CycleTime = 0.0f;
};
