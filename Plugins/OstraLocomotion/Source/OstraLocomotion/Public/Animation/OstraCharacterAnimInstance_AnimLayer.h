#pragma once
// The base of the linked anim layers of walking characters: once per update, on its worker hook (right after the
// main instance's, in the same task), it copies the main locomotion instance's state whole, so that layer graphs
// read the same variables. A layer whose mesh runs another kind of main instance keeps its values.
#include "Animation/AnimInstance.h"
#include "Animation/OstraLocomotionState.h"

class UOstraCharacterAnimInstance;

class UOstraCharacterAnimInstance_AnimLayer : public UAnimInstance, public FOstraLocomotionState
{
    QS_CLASS(UOstraCharacterAnimInstance_AnimLayer, UAnimInstance)
public:
    // The priority the layer stack gives this class unless the pusher overrides it.
    uint8 LinkedAnimLayerPriority = 0;

    // The main instance of the mesh that owns this layer, when it is a locomotion instance; else null.
    UOstraCharacterAnimInstance* GetMainAnimInstance() const;

    void NativeThreadSafeUpdateAnimation(float DeltaSeconds) override;

    // The locomotion state of the main instance, copied whole; AimYaw is the main instance's clamped again to its
    // limits.
    const FOstraLocomotionState& GetLocomotionState() const { return *this; }
    // The main instance's cycle state, read under its lock.
    float LocomotionCycleState = 0.0f;
    // Aim tuning for the layer graphs (cm/s, degrees, seconds); not read by code.
    float AimMaxSpeed = 120.0f;
    float AimStopAngle = 3.0f;
    float AimSpeedBlendInTime = 0.2f;
    float AimSpeedBlendOutTime = 0.2f;
};
