#pragma once
// The player's point of view: the view target's eye point, updated every frame.
#include "Core/SpinLock.h"
#include "Framework/Actor.h"
#include "Framework/CameraShake.h"
#include "Framework/CameraTypes.h"
#include "Framework/MinimalViewInfo.h"
#include "Object/SubclassOf.h"

#include <optional>
#include <vector>

class APlayerController;
class UCanvas;
struct FDebugDisplayInfo;

class APlayerCameraManager : public AActor
{
    QS_CLASS(APlayerCameraManager, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    AActor* GetViewTarget() const { return ViewTarget.Get(); }
    // Raises the game-wide view-target-changed event when the target changes. The new target is the view target
    // at once; with a blend time above 0 the point of view blends over that time from the view the camera had
    // (its outgoing target's, held still when the blend locks it) to the new target's.
    void SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& TransitionParams = FViewTargetTransitionParams());
    // Recomputes the point of view from the view target's CalcCamera (on the game thread), blended while a view
    // blend runs (DeltaTime advances it); a pending control rotation is applied first. Safe to call while the
    // world is paused.
    virtual void UpdateCamera(float DeltaTime);

    // A running blend between view targets.
    struct FViewTargetBlend
    {
        TWeakObjectPtr<AActor> OutgoingTarget;
        // The view when the blend began; what a locked (or vanished) outgoing target shows.
        FMinimalViewInfo OutgoingView;
        FViewTargetTransitionParams Params;
        float Elapsed = 0.0f;
    };
    // None when no blend runs.
    const std::optional<FViewTargetBlend>& GetViewTargetBlend() const { return ActiveBlend; }
    // The weight of the new view at Fraction (0 to 1, clamped) of a blend: Linear Fraction, Cubic 3f² - 2f³,
    // EaseIn f^Exp, EaseOut 1 - (1 - f)^Exp, EaseInOut the two halves joined, PreBlended 1. A blend curve is not
    // evaluated here.
    static float BlendAlpha(EViewTargetBlendFunction Function, float Exponent, float Fraction);
    // Applies the frame's rotation input to the view rotation (DeltaRot is consumed).
    virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot);

    // A control rotation the camera gives its controller on its next update, unless cancelled first (the
    // controller's own SetControlRotation cancels it). Taken and applied under the manager's own lock, so a view
    // evaluated on another thread may set it.
    void SetPendingControlRotation(const FRotator& Rotation);
    void ClearPendingControlRotation();
    bool HasPendingControlRotation() const;
    FRotator GetPendingControlRotation() const;
    const FMinimalViewInfo& GetCameraCacheView() const { return CameraCache; }
    FVector GetCameraLocation() const { return CameraCache.Location; }
    FRotator GetCameraRotation() const { return CameraCache.Rotation; }
    // The unit direction the camera looks along.
    FVector GetCameraForward() const { return CameraCache.Rotation.Vector(); }
    float GetFOVAngle() const { return CameraCache.FOV; }

    // --- shakes: each answers the started shake, or null when none started ---
    virtual UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, const FAddCameraShakeParams& Params);
    virtual UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale,
                                               ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal, FRotator UserPlaySpaceRot = FRotator());
    virtual UCameraShakeBase* StartCameraShakeFromSource(TSubclassOf<UCameraShakeBase> ShakeClass, UCameraShakeSourceComponent* SourceComponent,
                                                         float Scale = 1.0f, ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal,
                                                         FRotator UserPlaySpaceRot = FRotator());
    const std::vector<UCameraShakeBase*>& GetActiveShakes() const { return ActiveShakes; }

    // The "showdebug" lines of the manager: its view target and point of view.
    virtual void DisplayDebug(UCanvas* Canvas, const FDebugDisplayInfo& DebugDisplay, float& YL, float& YPos);

    float DefaultFOV = 90.0f;
    float DefaultAspectRatio = 16.0f / 9.0f;

protected:
    FMinimalViewInfo CameraCache;

private:
    TWeakObjectPtr<AActor> ViewTarget;
    std::optional<FViewTargetBlend> ActiveBlend;
    mutable FSpinLock PendingLock;
    FRotator PendingControlRotation;
    bool bHasPendingControlRotation = false;
    std::vector<UCameraShakeBase*> ActiveShakes;
};

// The game-wide view-target-changed event: (controller, old target, new target).
TMulticastDelegate<void(APlayerController*, AActor*, AActor*)>& GetViewTargetChangedDelegate();
