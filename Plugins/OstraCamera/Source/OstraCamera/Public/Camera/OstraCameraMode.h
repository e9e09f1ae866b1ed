#pragma once
// One camera behaviour on a camera component's mode stack. An instance is made per push with the component
// as its outer; each frame it advances its blend weight, keeps a lagged copy of its target's location and
// computes the view the component blends with the other modes'. It may also blend post-process settings into
// the views of the player (through the world's two post-process hooks).
#include "Camera/OstraCameraTypes.h"
#include "Core/AlphaBlend.h"
#include "Core/Delegate.h"
#include "Framework/PostProcessSettings.h"

class AActor;
class FDisplayDebugManager;
class UOstraCameraComponent;
struct FSceneView;

class UOstraCameraMode : public UObject
{
    QS_CLASS(UOstraCameraMode, UObject)
public:
    UOstraCameraMode();

    int32 Priority = 0;
    // A pop ends this mode at once unless the mode above it is still blending.
    bool bPopRemovesFromStackWhenNotOnTop = false;
    FAlphaBlendArgs BlendInArgs;
    FAlphaBlendArgs BlendOutArgs;
    // While this mode blends in or is active, the modes below it stop updating their views.
    bool bFreezeOtherCamerasDuringBlendIn = false;
    float DefaultFieldOfView = 90.0f;
    float ViewPitchMin = -89.0f;
    float ViewPitchMax = 89.0f;
    // How fast (1/s) an out-of-range pitch is pulled into the limits; 0 or less snaps.
    float ClampViewSpeed = 8.0f;
    bool bEnableCameraVerticalLag = false;
    bool bEnableCameraHorizontalLag = false;
    bool bUseCameraLagSubstepping = false;
    float CameraVerticalLagSpeed = 0.0f;
    float CameraHorizontalLagSpeed = 0.0f;
    float CameraLagMaxTimeStep = 0.0f;
    // 0: the lagged point may trail without limit.
    float CameraVerticalLagMaxDistance = 0.0f;
    float CameraHorizontalLagMaxDistance = 0.0f;
    bool bApplyPostProcessing = false;
    EPostProcessApplicationMode PostProcessOrder = EPostProcessApplicationMode::AfterWorld;
    FPostProcessSettings PostProcessSettings;

    UOstraCameraComponent* GetCameraComponent() const;
    AActor* GetTargetActor() const;
    ECameraModeState GetState() const { return State; }
    float GetBlendWeight() const { return BlendWeight; }
    // Ends a running blend at once: blending in becomes active at weight 1, blending out popped at weight 0.
    void FinishBlend();
    const FOstraCameraModeView& GetView() const { return View; }
    const FVector& GetLaggedTargetLocation() const { return LaggedTargetLocation; }
    const FAlphaBlend& GetBlendAlpha() const { return BlendAlpha; }
    // The next lag step takes the target as is.
    void SkipLagOnce() { bSkipLagOnce = true; }

    // Script-overridable views of the mode (the native implementations below run unless a script overrides them).
    float GetFieldOfView() { return GetFieldOfView_Implementation(); }
    FRotator GetPivotRotation(float DeltaTime) { return GetPivotRotation_Implementation(DeltaTime); }
    FVector GetPivotLocation(float DeltaTime) { return GetPivotLocation_Implementation(DeltaTime); }

    virtual float GetFieldOfView_Implementation();
    virtual FRotator GetPivotRotation_Implementation(float DeltaTime);
    virtual FVector GetPivotLocation_Implementation(float DeltaTime);
    // On push: blend in from 0, bind the post-process hooks, start the lagged point at the target.
    virtual void OnActivation();
    // On pop: blend out from the weight reached (or end at once, see bPopRemovesFromStackWhenNotOnTop).
    virtual void OnDeactivation();
    // Before the component drops the entry.
    virtual void OnRemovedFromStack();
    virtual void UpdateBlending(float DeltaTime);
    virtual void UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode);
    virtual FVector GetTargetLocation(const AActor* Actor) const;
    virtual FRotator GetTargetRotation(const AActor* Actor) const;
    virtual FVector GetTargetUpVector(const AActor* Actor) const;
    virtual void DrawDebug(FDisplayDebugManager& DebugDisplay) const;

    // The component's per-frame update of this mode: blending, lag, then the view unless frozen.
    void UpdateCameraMode(float DeltaTime, bool bFreeze, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode);

protected:
    void UpdateLag(bool bHorizontal, bool bVertical, float DeltaTime);
    FVector Lag(const FVector& From, const FVector& To, float Speed, float MaxDistance, float DeltaTime) const;
    void ApplyPostProcess(FSceneView* SceneView) const;
    // Whether the entry directly above this mode's is still blending (weight below 1).
    bool IsCoveredByBlendingMode() const;

    FAlphaBlend BlendAlpha{0.2f};
    float BlendWeight = 0.0f;
    ECameraModeState State = ECameraModeState::BlendingIn;
    FOstraCameraModeView View;
    FDelegateHandle PostProcessHookHandles[2];
    FVector LaggedTargetLocation;
    bool bSkipLagOnce = false;
};
