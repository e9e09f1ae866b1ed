#pragma once
// The player's point of view: the view target's eye point, updated every frame.
#include "Core/Color.h"
#include "Core/Delegate.h"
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

// Where the camera's fade stands: the picture clear, covered, or a timed fade running.
enum class ECameraFadeState : uint8
{
    Clear = 0,
    Faded = 1,
    Fading = 2,
};

class APlayerCameraManager : public AActor
{
    QS_CLASS(APlayerCameraManager, AActor)
public:
    APlayerCameraManager();
    // The manager's root, moved to the point of view at every update: what is attached to it follows the camera.
    USceneComponent* TransformComponent = nullptr;
    APlayerController* GetOwningPlayerController() const;
    AActor* GetViewTarget() const { return ViewTarget.Get(); }
    // Raises the game-wide view-target-changed event when the target changes. The new target is the view target
    // at once; with a blend time above 0 the point of view blends over that time from the view the camera had
    // (its outgoing target's, held still when the blend locks it) to the new target's.
    void SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& TransitionParams = FViewTargetTransitionParams());
    // Recomputes the point of view from the view target's CalcCamera (on the game thread), blended while a view
    // blend runs (DeltaTime advances it), and moves the manager's root there; a pending control rotation is applied
    // first. Safe to call while the world is paused.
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

    // --- fades: a colour over the picture, recorded (nothing is drawn) ---
    // A timed fade from FromAlpha to ToAlpha (1 covers the picture) over Duration seconds, advanced by UpdateCamera;
    // a duration of 0 or less reaches ToAlpha at once. The colour is held when the fade ends at a cover above 0.
    // bHoldWhenFinished is recorded; a fade that ends at 0 lets the picture go clear either way.
    void StartCameraFade(float FromAlpha, float ToAlpha, float Duration, FLinearColor Color, bool bShouldFadeAudio = false,
                         bool bHoldWhenFinished = false);
    // Ends a fade where it stands and clears the picture.
    void StopCameraFade();
    // Sets the cover at once (no timed fade runs afterwards).
    void SetManualCameraFade(float InFadeAmount, FLinearColor Color, bool bInFadeAudio);
    // The fully-faded switch: on, the picture is covered in black at once; off, it is clear.
    void SetCameraFullyFaded(bool bFullyFaded);
    // A timed fade under way, or a partial cover, is Fading.
    ECameraFadeState GetCameraFadeState() const;
    float GetFadeAmount() const { return bEnableFading ? FadeAmount : 0.0f; }
    const FLinearColor& GetFadeColor() const { return FadeColor; }
    bool IsFadingAudio() const { return bFadeAudio; }
    // Raised when the fade state changes: (old state, new state).
    TMulticastDelegate<void(ECameraFadeState, ECameraFadeState)> OnCameraFadeStateChanged;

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

    void AdvanceFade(float DeltaTime);
    // Moves a running view blend on and blends the point of view.
    void BlendViewTargets(float DeltaTime);
    // Raises the fade-state event when the state is no longer the one last told.
    void NotifyFadeState();
    bool bEnableFading = false;
    float FadeAmount = 0.0f;
    FLinearColor FadeColor;
    float FadeFrom = 0.0f;
    float FadeTo = 0.0f;
    float FadeDuration = 0.0f;
    float FadeTimeRemaining = 0.0f;
    bool bFadeAudio = false;
    bool bHoldFadeWhenFinished = false;
    ECameraFadeState LastFadeState = ECameraFadeState::Clear;
};

// The game-wide view-target-changed event: (controller, old target, new target).
TMulticastDelegate<void(APlayerController*, AActor*, AActor*)>& GetViewTargetChangedDelegate();
