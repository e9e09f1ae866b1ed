#pragma once
// The over-the-shoulder camera: an offset (chosen by the component's camera type, blended when it changes) from
// a pivot above the lagged target, eased across crouching, tilted with the target's up axis, kept out of walls
// and out of the target's capsule, and hiding an NPC that would fill the lens.
#include "Camera/OstraCameraMode.h"

#include <map>

class UAbilitySystemComponent;

class UOstraCameraModeTPP : public UOstraCameraMode
{
    QS_CLASS(UOstraCameraModeTPP, UOstraCameraMode)
public:
    UOstraCameraModeTPP();

    std::map<ECameraType, FCameraOffset> CameraOffsets;
    FAlphaBlendArgs CameraTypeBlendArgs;
    float UpVectorBlendSharpness = 5.0f;
    bool bOverrideCrouchingDefaults = false;
    FAlphaBlendArgs CrouchBlendInArgs;
    FAlphaBlendArgs CrouchBlendOutArgs;
    bool bOverrideCollisionDefaults = false;
    FOstraCameraThirdPersonCollisionSettings ModeCollisionSettings;
    bool bEnablePawnCollision = false;
    bool bDisablePenetrationPrevention = false;
    FOstraCameraPawnCollisionSettings PawnCollisionSettings;
    // Hide an NPC that stands in front of the lens.
    bool bEnableClippingForPawns = false;
    // Editable only; no camera code reads them.
    float ClippingDistance = 75.0f;
    float ClippingBlendSpeed = 3.0f;
    // The free fraction of the line to the desired camera location (1: not blocked).
    float AimLineToDesiredPosBlockedAlpha = 1.0f;

    float GetFieldOfView_Implementation() override;
    FVector GetPivotLocation_Implementation(float DeltaTime) override;
    void OnActivation() override;
    void OnDeactivation() override;
    void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode) override;
    void DrawDebug(FDisplayDebugManager& DebugDisplay) const override;

    // Pulls the view toward a safe point inside the target where geometry is in the way; answers how far it is
    // pushed in (0 not at all, 1 all the way, and 1 when the step does not run). The combat variant also lifts a
    // pushed-in camera.
    float PreventPenetration(float DeltaTime, bool bCombatVariant);
    // Keeps the view from passing through the target's capsule between two frames; it slides round it instead.
    void ApplyPawnCollision(const FVector& LookAtPoint, const FOstraCameraPitchLimits& PitchLimits);
    // Hides the first character between the lens and the target for this frame.
    void UpdateNPCOcclusion();

    const FOstraCameraOffsetState& GetCurrentOffset() const { return CurrentOffset; }
    ECrouchBlendState GetCrouchBlendState() const { return CrouchBlendState; }
    float GetCrouchOffset() const { return CrouchOffset; }
    const FQuat& GetCurrentUpRotation() const { return CurrentUpRotation; }
    float GetPenetrationLift() const { return PenetrationLift; }
    // The safe location of the last penetration step.
    const FVector& GetLastSafeLocation() const { return LastSafeLocation; }

protected:
    FOstraCameraOffsetState GetTargetOffset(ECameraType Type, double PivotPitch) const;
    void UpdateCrouchOffset(float DeltaTime);
    FVector GetUpForTilt() const;
    float FeelerSweep(const FVector& SafeLocation, FVector& InOutCameraLocation, float DeltaTime, const FOstraCameraThirdPersonCollisionSettings& Settings,
                      bool bCombatVariant);

    bool bResetOffsetBlend = false;
    ECameraType CachedCameraType = ECameraType::Default;
    FOstraCameraOffsetState OffsetSource;
    FOstraCameraOffsetState CurrentOffset;
    FOstraCameraOffsetState TargetOffset;
    FAlphaBlend CameraTypeBlend{0.2f};
    FQuat CurrentUpRotation;
    FQuat TargetUpRotation;
    FVector PreviousViewLocation;
    ECrouchBlendState CrouchBlendState = ECrouchBlendState::NoCrouch;
    float CrouchOffset = 0.0f;
    float CrouchAlpha = 0.0f;
    FAlphaBlend CrouchBlend{0.2f};
    // Set by subclasses that run the penetration step themselves.
    bool bSkipBasePenetration = false;
    FDelegateHandle ViewTargetChangedHandle;
    TWeakObjectPtr<UAbilitySystemComponent> CachedAbilitySystemComponent;
    float PenetrationLift = 0.0f;
    FVector LastSafeLocation;
    // The feeler countdowns live in the mode's own copy of the settings between frames.
    std::vector<int32> FeelerCountdowns;
};
