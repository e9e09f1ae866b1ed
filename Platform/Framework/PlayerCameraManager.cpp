/*
 * Computes the player's point of view and moves the manager's root to it. UpdateCamera runs in a
 * fixed order: advance the fade, hand a pending rotation to the controller, let the view target
 * fill CameraCache, blend in the outgoing view, then place the root. The getters read CameraCache,
 * so between updates they answer the last computed view. The fade methods share one set of fields
 * and finish in NotifyFadeState, which raises the event on a real change of state.
 */
#include "Framework/PlayerCameraManager.h"
#include "Core/VectorText.h"
#include "Framework/Canvas.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <mutex>

QS_IMPLEMENT_CLASS(APlayerCameraManager, "Engine", [](auto& C) {
    QS_PROPERTY(C, DefaultFOV);
    QS_PROPERTY(C, TransformComponent);
})
QS_IMPLEMENT_CLASS(UCameraShakePattern, "Engine")
QS_IMPLEMENT_CLASS(USimpleCameraShakePattern, "Engine", [](auto& C) {
    QS_PROPERTY(C, Duration);
    QS_PROPERTY(C, BlendInTime);
    QS_PROPERTY(C, BlendOutTime);
})
QS_IMPLEMENT_CLASS(UCameraShakeBase, "Engine", [](auto& C) { QS_PROPERTY(C, RootShakePattern); })

float USimpleCameraShakePattern::GetBlendWeight(float ElapsedSeconds) const
{
    // Full weight unless a blend lowers it. With Duration 2 and both blend times 0.5, the weight
    // is 0.5 at 0.25 s, 1 at 1 s and 0.5 again at 1.75 s.
    float Weight = 1.0f;
    if (BlendInTime > 0.0f && ElapsedSeconds < BlendInTime)
    {
        Weight = std::max(ElapsedSeconds, 0.0f) / BlendInTime;
    }
    // A Duration of 0 or less has no end to measure back from, so such a shake never blends out.
    if (Duration > 0.0f && BlendOutTime > 0.0f && ElapsedSeconds > Duration - BlendOutTime)
    {
        // Where the two blends overlap the smaller weight wins. With Duration 1 and both times
        // 0.8, at 0.6 s the blend in gives 0.75 and the blend out 0.5, so the result is 0.5.
        Weight = std::min(Weight, std::max(Duration - ElapsedSeconds, 0.0f) / BlendOutTime);
    }
    return Weight;
}

// Scales in place, so a second call compounds the first; a scale of 0 zeroes location, rotation
// and FOV alike.
void USimpleCameraShakePattern::ScaleResult(FCameraShakeUpdateResult& Result, float Scale)
{
    Result.Location = Result.Location * double(Scale);
    Result.Rotation = FRotator(Result.Rotation.Pitch * Scale, Result.Rotation.Yaw * Scale, Result.Rotation.Roll * Scale);
    Result.FOV *= Scale;
}

TMulticastDelegate<void(APlayerController*, AActor*, AActor*)>& GetViewTargetChangedDelegate()
{
    // Built on the first call, so code that binds during static initialisation still finds a live
    // delegate.
    static TMulticastDelegate<void(APlayerController*, AActor*, AActor*)> Delegate;
    return Delegate;
}

APlayerCameraManager::APlayerCameraManager() : TransformComponent(CreateDefaultSubobject<USceneComponent>(FName("TransformComponent")))
{
    SetRootComponent(TransformComponent);
}

APlayerController* APlayerCameraManager::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

void APlayerCameraManager::SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& TransitionParams)
{
    AActor* Old = ViewTarget.Get();
    // Setting the current target again raises no event and leaves a running blend alone. A
    // destroyed old target reads as null, so replacing it with null also ends here.
    if (Old == NewTarget)
    {
        return;
    }
    ViewTarget = NewTarget;
    if (TransitionParams.BlendTime > 0.0f)
    {
        // CameraCache still holds the last computed view, including any part-finished blend, and
        // becomes the held start view. A running blend is replaced, not queued.
        ActiveBlend = FViewTargetBlend{Old, CameraCache, TransitionParams, 0.0f};
    }
    else
    {
        ActiveBlend.reset();
    }
    // Raised last, so listeners that ask the manager already see the new target and its blend.
    GetViewTargetChangedDelegate().Broadcast(GetOwningPlayerController(), Old, NewTarget);
}

float APlayerCameraManager::BlendAlpha(EViewTargetBlendFunction Function, float Exponent, float Fraction)
{
    // The clamp keeps a late last step from overshooting. At Fraction 0.25 with Exponent 2, Cubic
    // gives 0.15625, EaseIn 0.0625, EaseOut 0.4375 and EaseInOut 0.125.
    const float F = std::clamp(Fraction, 0.0f, 1.0f);
    switch (Function)
    {
    case EViewTargetBlendFunction::VTBlend_Linear:
        return F;
    case EViewTargetBlendFunction::VTBlend_Cubic:
        return F * F * (3.0f - 2.0f * F);
    case EViewTargetBlendFunction::VTBlend_EaseIn:
        return std::pow(F, Exponent);
    case EViewTargetBlendFunction::VTBlend_EaseOut:
        return 1.0f - std::pow(1.0f - F, Exponent);
    case EViewTargetBlendFunction::VTBlend_EaseInOut:
        // Both halves give 0.5 at F = 0.5, so the curve has no jump where they join.
        return F < 0.5f ? 0.5f * std::pow(2.0f * F, Exponent) : 1.0f - 0.5f * std::pow(2.0f * (1.0f - F), Exponent);
    default:
        return 1.0f;
    }
}

void APlayerCameraManager::SetPendingControlRotation(const FRotator& Rotation)
{
    // One lock covers the rotation and its flag, so a reader on another thread can't see the flag
    // raised with a half-written rotation.
    std::scoped_lock Lock(PendingLock);
    PendingControlRotation = Rotation;
    bHasPendingControlRotation = true;
}

void APlayerCameraManager::ClearPendingControlRotation()
{
    std::scoped_lock Lock(PendingLock);
    bHasPendingControlRotation = false;
}

bool APlayerCameraManager::HasPendingControlRotation() const
{
    std::scoped_lock Lock(PendingLock);
    return bHasPendingControlRotation;
}

FRotator APlayerCameraManager::GetPendingControlRotation() const
{
    std::scoped_lock Lock(PendingLock);
    // Answers the last rotation set even after it was applied or cancelled;
    // HasPendingControlRotation tells whether it still waits. The two calls lock separately, so
    // the state may change between them.
    return PendingControlRotation;
}

void APlayerCameraManager::ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot)
{
    OutViewRotation += OutDeltaRot;
    // Zeroed so that the caller can't apply the same turn twice.
    OutDeltaRot = FRotator();
}

void APlayerCameraManager::StartCameraFade(float FromAlpha, float ToAlpha, float Duration, FLinearColor Color, bool bShouldFadeAudio,
                                           bool bHoldWhenFinished)
{
    bEnableFading = true;
    FadeColor = Color;
    FadeFrom = FromAlpha;
    FadeTo = ToAlpha;
    FadeDuration = std::max(Duration, 0.0f);
    FadeTimeRemaining = FadeDuration;
    // A timed fade starts at FromAlpha; one without duration stands at ToAlpha already, and
    // AdvanceFade then leaves it alone.
    FadeAmount = FadeDuration > 0.0f ? FromAlpha : ToAlpha;
    bFadeAudio = bShouldFadeAudio;
    bHoldFadeWhenFinished = bHoldWhenFinished;
    // An instant fade to 0 leaves nothing to cover the picture, so fading is switched off just as
    // AdvanceFade does at the end of a timed one.
    if (FadeDuration <= 0.0f && FadeTo <= 0.0f)
    {
        bEnableFading = false;
    }
    NotifyFadeState();
}

void APlayerCameraManager::StopCameraFade()
{
    bEnableFading = false;
    FadeAmount = 0.0f;
    FadeTimeRemaining = 0.0f;
    bFadeAudio = false;
    NotifyFadeState();
}

void APlayerCameraManager::SetManualCameraFade(float InFadeAmount, FLinearColor Color, bool bInFadeAudio)
{
    FadeAmount = std::clamp(InFadeAmount, 0.0f, 1.0f);
    FadeColor = Color;
    bFadeAudio = bInFadeAudio;
    // No time left means AdvanceFade won't touch the cover set here.
    FadeTimeRemaining = 0.0f;
    bEnableFading = FadeAmount > 0.0f;
    NotifyFadeState();
}

void APlayerCameraManager::SetCameraFullyFaded(bool bFullyFaded)
{
    if (bFullyFaded)
    {
        // Keeps the audio flag as it stands, while switching off through StopCameraFade clears it.
        SetManualCameraFade(1.0f, FLinearColor(0.0f, 0.0f, 0.0f), bFadeAudio);
    }
    else
    {
        StopCameraFade();
    }
}

ECameraFadeState APlayerCameraManager::GetCameraFadeState() const
{
    if (!bEnableFading)
    {
        return ECameraFadeState::Clear;
    }
    // Tested before the amount, so a fade from 1 to 0 reads as Fading from its start, though the
    // cover is still full.
    if (FadeTimeRemaining > 0.0f)
    {
        return ECameraFadeState::Fading;
    }
    return FadeAmount >= 1.0f ? ECameraFadeState::Faded : (FadeAmount > 0.0f ? ECameraFadeState::Fading : ECameraFadeState::Clear);
}

void APlayerCameraManager::AdvanceFade(float DeltaTime)
{
    if (!bEnableFading || FadeTimeRemaining <= 0.0f)
    {
        return;
    }
    // A negative step counts as 0. For a fade from 0 to 1 over 2 s, a step of 0.5 leaves 1.5 s, so
    // Fraction and FadeAmount are both 0.25.
    FadeTimeRemaining = std::max(FadeTimeRemaining - std::max(DeltaTime, 0.0f), 0.0f);
    const float Fraction = FadeDuration > 0.0f ? 1.0f - FadeTimeRemaining / FadeDuration : 1.0f;
    FadeAmount = FadeFrom + (FadeTo - FadeFrom) * Fraction;
    if (FadeTimeRemaining <= 0.0f)
    {
        // Set exactly, since a rounding error just below 1 would make GetCameraFadeState answer
        // Fading instead of Faded.
        FadeAmount = FadeTo;
        if (FadeTo <= 0.0f)
        {
            bEnableFading = false;
        }
    }
    NotifyFadeState();
}

void APlayerCameraManager::NotifyFadeState()
{
    const ECameraFadeState State = GetCameraFadeState();
    if (State == LastFadeState)
    {
        return;
    }
    const ECameraFadeState Old = LastFadeState;
    // Stored before the broadcast, so a listener that starts or stops a fade is compared with the
    // new state and not told the old change again.
    LastFadeState = State;
    OnCameraFadeStateChanged.Broadcast(Old, State);
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    AdvanceFade(DeltaTime);
    bool bApply = false;
    FRotator Pending;
    {
        // Copied out and cleared under the lock, which is released before SetControlRotation runs,
        // because that call cancels pending rotations and would need the same lock. Without a
        // controller the rotation is dropped.
        std::scoped_lock Lock(PendingLock);
        bApply = bHasPendingControlRotation;
        Pending = PendingControlRotation;
        bHasPendingControlRotation = false;
    }
    if (bApply)
    {
        if (APlayerController* PC = GetOwningPlayerController())
        {
            PC->SetControlRotation(Pending);
        }
    }
    // Reset at each update, or the blended FOV of the last one would carry over when the target
    // sets none.
    CameraCache.FOV = DefaultFOV;
    CameraCache.AspectRatio = DefaultAspectRatio;
    if (AActor* Target = GetViewTarget())
    {
        Target->CalcCamera(DeltaTime, CameraCache);
    }
    else if (APlayerController* PC = GetOwningPlayerController())
    {
        // Without a target the camera stays where it was and turns with the controller.
        CameraCache.Rotation = PC->GetControlRotation();
    }
    BlendViewTargets(DeltaTime);
    TransformComponent->SetWorldLocationAndRotation(CameraCache.Location, CameraCache.Rotation);
}

void APlayerCameraManager::BlendViewTargets(float DeltaTime)
{
    if (!ActiveBlend)
    {
        return;
    }
    FViewTargetBlend& Blend = *ActiveBlend;
    Blend.Elapsed += std::max(DeltaTime, 0.0f);
    // BlendTime is above 0 here, since SetViewTarget starts no blend otherwise.
    const float Fraction = Blend.Elapsed / Blend.Params.BlendTime;
    FMinimalViewInfo From = Blend.OutgoingView;
    if (AActor* Outgoing = Blend.OutgoingTarget.Get(); Outgoing && !Blend.Params.bLockOutgoing)
    {
        // The saved view may hold another FOV, so a live outgoing target starts from the default,
        // as the new target does.
        From.FOV = DefaultFOV;
        Outgoing->CalcCamera(DeltaTime, From);
    }
    const double Alpha = BlendAlpha(Blend.Params.BlendFunction, Blend.Params.BlendExp, Fraction);
    const FVector L = From.Location + (CameraCache.Location - From.Location) * Alpha;
    // Each axis the short way round.
    const auto Axis = [Alpha](double A, double B) { return A + Alpha * FRotator::NormalizeAxis(B - A); };
    CameraCache.Location = L;
    // From yaw 350 to yaw 10 the normalised difference is 20, so halfway gives 360 and not 180.
    CameraCache.Rotation = FRotator(Axis(From.Rotation.Pitch, CameraCache.Rotation.Pitch), Axis(From.Rotation.Yaw, CameraCache.Rotation.Yaw),
                                    Axis(From.Rotation.Roll, CameraCache.Rotation.Roll));
    CameraCache.FOV = float(From.FOV + (CameraCache.FOV - From.FOV) * Alpha);
    if (Fraction >= 1.0f)
    {
        // Dropped only after this last step has used the full weight. Blend refers into
        // ActiveBlend and must not be used past this point.
        ActiveBlend.reset();
    }
}

UCameraShakeBase* APlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, const FAddCameraShakeParams& Params)
{
    if (!ShakeClass)
    {
        return nullptr;
    }
    auto* Shake = NewObject<UCameraShakeBase>(this, ShakeClass.Get());
    if (!Shake)
    {
        return nullptr;
    }
    Shake->ShakeScale = Params.Scale;
    Shake->PlaySpace = Params.PlaySpace;
    Shake->UserPlaySpaceRot = Params.UserPlaySpaceRot;
    Shake->SourceComponent = Params.SourceComponent;
    ActiveShakes.push_back(Shake);
    return Shake;
}

UCameraShakeBase* APlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale, ECameraShakePlaySpace PlaySpace,
                                                         FRotator UserPlaySpaceRot)
{
    // The qualified name bypasses virtual dispatch: a subclass that overrides the parameter
    // version is not reached from here, and its override may call this one without recursing.
    return APlayerCameraManager::StartCameraShake(ShakeClass, FAddCameraShakeParams{Scale, PlaySpace, UserPlaySpaceRot, nullptr});
}

UCameraShakeBase* APlayerCameraManager::StartCameraShakeFromSource(TSubclassOf<UCameraShakeBase> ShakeClass, UCameraShakeSourceComponent* SourceComponent,
                                                                   float Scale, ECameraShakePlaySpace PlaySpace, FRotator UserPlaySpaceRot)
{
    return APlayerCameraManager::StartCameraShake(ShakeClass, FAddCameraShakeParams{Scale, PlaySpace, UserPlaySpaceRot, SourceComponent});
}

void APlayerCameraManager::DisplayDebug(UCanvas* Canvas, const FDebugDisplayInfo& DebugDisplay, float& YL, float& YPos)
{
    // Without a canvas nothing is drawn. YL and YPos are left as passed in either case.
    if (!Canvas)
    {
        return;
    }
    FDisplayDebugManager& Debug = Canvas->DisplayDebugManager;
    Debug.SetDrawColor(FDebugColors::White);
    const AActor* Target = GetViewTarget();
    Debug.DrawString(FString("   ViewTarget: ") + (Target ? Target->GetName() : FString("None")));
    Debug.DrawString(FString("   Camera: Location ") + ToCompactString(CameraCache.Location) + ", Rotation " + ToCompactString(CameraCache.Rotation) +
                     ", FOV " + QS::Printf("%f", CameraCache.FOV));
}
