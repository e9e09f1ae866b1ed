#pragma once
// The records the camera-mode stack is made of: handles, the camera types third-person modes pick their offsets
// by, the view a mode computes, the selectors that choose a mode by gameplay tags, and the collision settings.
#include "Core/AlphaBlend.h"
#include "Core/Math.h"
#include "Content/Curves.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UOstraCameraMode;

QS_ENUM(ECameraType, uint8, None = 0, Default = 1, Interior = 2, Habitat = 3)
QS_ENUM(ECameraModeState, uint8, BlendingIn = 0, Active = 1, BlendingOut = 2, Popped = 3)
QS_ENUM(EPostProcessApplicationMode, uint8, BeforeWorld = 0, AfterWorld = 1)
QS_ENUM(ECrouchBlendState, uint8, NoCrouch = 0, BlendingIn = 1, Crouch = 2, BlendingOut = 3)

// A pushed mode's ticket; -1 is invalid. Handles come from one process-wide counter and are never reused.
struct FOstraCameraModeHandle
{
    QS_STRUCT(FOstraCameraModeHandle)
    int32 Handle = -1;

    bool IsValid() const { return Handle != -1; }
    bool operator==(const FOstraCameraModeHandle&) const = default;
};

struct FStackedCameraMode
{
    FOstraCameraModeHandle Handle;
    // Owned by the component; may be null (an entry whose mode was destroyed).
    UOstraCameraMode* CameraMode = nullptr;
};

struct FOstraCameraModeMapping
{
    QS_STRUCT(FOstraCameraModeMapping)
    FGameplayTag Tag;
    TSubclassOf<UOstraCameraMode> Mode;
};

struct FOstraCameraModeSelector
{
    QS_STRUCT(FOstraCameraModeSelector)
    TSubclassOf<UOstraCameraMode> DefaultMode;
    std::vector<FOstraCameraModeMapping> Modes;
};

// The record the component blends: where the camera is, where it looks, the control rotation it gives the
// player, and its lens.
struct FOstraCameraModeView
{
    FVector Location;
    FRotator Rotation;
    FRotator ControlRotation;
    float FieldOfView = 0.0f;
    // -1: the engine's default.
    float PerspectiveNearClipPlane = -1.0f;

    // Moves this view toward Other by Weight (0: unchanged, 1: Other); angles the short way round. The near clip
    // plane is taken from Other only at full weight.
    void Blend(const FOstraCameraModeView& Other, float Weight);
};

struct FOstraCameraPitchLimits
{
    float Min = 0.0f;
    float Max = 0.0f;
};

struct FOstraPenetrationAvoidanceFeeler
{
    QS_STRUCT(FOstraPenetrationAvoidanceFeeler)
    // Yaw and pitch added to the main ray (roll is not applied).
    FRotator AdjustmentRot;
    // Kept in the data; the penetration step does not read them.
    float WorldWeight = 0.0f;
    float PawnWeight = 0.0f;
    // Radius of the swept sphere.
    float Extent = 0.0f;
    // Frames to skip after a sweep that hit nothing.
    int32 TraceInterval = 0;
    int32 FramesUntilNextTrace = 0;
};

struct FOstraCameraThirdPersonCollisionSettings
{
    QS_STRUCT(FOstraCameraThirdPersonCollisionSettings)
    float PenetrationBlendInTime = 0.1f;
    float PenetrationBlendOutTime = 0.15f;
    // Sweep every feeler; when false only the main ray (feeler 0).
    bool bDoPredictiveAvoidance = true;
    bool bUsePivotAsSafeLocation = false;
    float CollisionPushOutDistance = 2.0f;
    float SafeLocationPlaneOffset = 0.0f;
    std::vector<FOstraPenetrationAvoidanceFeeler> PenetrationAvoidanceFeelers;
};

struct FOstraCameraPawnCollisionSettings
{
    QS_STRUCT(FOstraCameraPawnCollisionSettings)
    float SphereRadius = 20.0f;
    // Slide a fixed distance per frame around the capsule instead of the blocked part of the move.
    bool bUseSlideSpeed = false;
    float SlideSpeed = 40.0f;
};

// The offset of a third-person camera for one camera type.
struct FCameraOffset
{
    QS_STRUCT(FCameraOffset)
    float PivotZOffset = 50.0f;
    bool bOverrideFOV = false;
    float OverriddenFieldOfView = 90.0f;
    // Take the offset from the curves below, keyed by the pivot's pitch in degrees.
    bool bUseOffsetPitchCurves = false;
    // View space: X forward, Y right, Z up.
    FVector TargetOffset;
    FRuntimeFloatCurve TargetOffsetX;
    FRuntimeFloatCurve TargetOffsetY;
    FRuntimeFloatCurve TargetOffsetZ;
    FRuntimeFloatCurve TargetPivotOffsetZ;
};

struct FOstraCameraOffsetState
{
    FVector Offset;
    float PivotZOffset = 0.0f;
    float FieldOfView = 0.0f;

    FOstraCameraOffsetState operator+(const FOstraCameraOffsetState& O) const
    {
        return {Offset + O.Offset, PivotZOffset + O.PivotZOffset, FieldOfView + O.FieldOfView};
    }
    FOstraCameraOffsetState operator-(const FOstraCameraOffsetState& O) const
    {
        return {Offset - O.Offset, PivotZOffset - O.PivotZOffset, FieldOfView - O.FieldOfView};
    }
    FOstraCameraOffsetState operator*(double S) const { return {Offset * S, float(PivotZOffset * S), float(FieldOfView * S)}; }
};

// An alpha blend set up from its arguments to run from Begin to Desired, from its start.
void SetUpBlend(FAlphaBlend& Blend, const FAlphaBlendArgs& Args, float Begin, float Desired);
