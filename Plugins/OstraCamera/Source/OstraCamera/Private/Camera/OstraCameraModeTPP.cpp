/*
 * Places a third-person camera at an offset from a pivot on the target, then corrects it for the
 * surroundings. UpdateView runs fixed steps: crouch offset and pivot, tilted rotation, offset
 * blend per camera type, penetration sweep, hiding of characters near the lens, and finally a
 * slide around the target's own capsule. Each correction works on the View.Location left by the
 * one before, so their order matters. Several values live across frames, such as the open fraction
 * of the camera ray, the feeler countdowns, the crouch blend and the previous view location;
 * OnActivation resets those that must not carry over from an earlier use.
 */
#include "Camera/OstraCameraModeTPP.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/PhysicsAsset.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraSettings.h"
#include "Core/Log.h"
#include "Core/VectorText.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Canvas.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/Volume.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraCameraConsoleVariables.h"
#include "OstraCameraMath.h"

QS_DECLARE_LOG_CATEGORY(LogOstraCamera);

QS_IMPLEMENT_CLASS(UOstraCameraModeTPP, "OstraCamera", [](auto& C) {
    QS_PROPERTY(C, CameraOffsets);
    QS_PROPERTY(C, UpVectorBlendSharpness);
    QS_PROPERTY(C, bOverrideCrouchingDefaults);
    QS_PROPERTY(C, bOverrideCollisionDefaults);
    QS_PROPERTY(C, ModeCollisionSettings);
    QS_PROPERTY(C, bEnablePawnCollision);
    QS_PROPERTY(C, bDisablePenetrationPrevention);
    QS_PROPERTY(C, PawnCollisionSettings);
    QS_PROPERTY(C, bEnableClippingForPawns);
    QS_PROPERTY(C, ClippingDistance);
    QS_PROPERTY(C, ClippingBlendSpeed);
})
QS_IMPLEMENT_STRUCT(FCameraOffset, "OstraCamera", [](auto& S) {
    QS_PROPERTY(S, PivotZOffset);
    QS_PROPERTY(S, bOverrideFOV);
    QS_PROPERTY(S, OverriddenFieldOfView);
    QS_PROPERTY(S, bUseOffsetPitchCurves);
    QS_PROPERTY(S, TargetOffset);
    QS_PROPERTY(S, TargetOffsetX);
    QS_PROPERTY(S, TargetOffsetY);
    QS_PROPERTY(S, TargetOffsetZ);
    QS_PROPERTY(S, TargetPivotOffsetZ);
})
QS_IMPLEMENT_STRUCT(FOstraPenetrationAvoidanceFeeler, "OstraCamera", [](auto& S) {
    QS_PROPERTY(S, AdjustmentRot);
    QS_PROPERTY(S, WorldWeight);
    QS_PROPERTY(S, PawnWeight);
    QS_PROPERTY(S, Extent);
    QS_PROPERTY(S, TraceInterval);
})
QS_IMPLEMENT_STRUCT(FOstraCameraThirdPersonCollisionSettings, "OstraCamera", [](auto& S) {
    QS_PROPERTY(S, PenetrationBlendInTime);
    QS_PROPERTY(S, PenetrationBlendOutTime);
    QS_PROPERTY(S, bDoPredictiveAvoidance);
    QS_PROPERTY(S, bUsePivotAsSafeLocation);
    QS_PROPERTY(S, CollisionPushOutDistance);
    QS_PROPERTY(S, SafeLocationPlaneOffset);
    QS_PROPERTY(S, PenetrationAvoidanceFeelers);
})
QS_IMPLEMENT_STRUCT(FOstraCameraPawnCollisionSettings, "OstraCamera", [](auto& S) {
    QS_PROPERTY(S, SphereRadius);
    QS_PROPERTY(S, bUseSlideSpeed);
    QS_PROPERTY(S, SlideSpeed);
})

namespace
{
const FName CameraPenTag("CameraPen");


FVector RotatorAxis(const FRotator& Rotation, const FVector& Axis) { return Rotation.RotateVector(Axis); }

// The rotation whose X axis is X and whose Z axis lies in the plane of X and Up.
FRotator RotatorFromXZ(const FVector& X, const FVector& Up)
{
    const FVector Forward = X.GetSafeNormal();
    const FVector Right = Up.Cross(Forward).GetSafeNormal();
    // If X is parallel to Up or zero, no right axis can be derived, and the plain rotation of X is
    // used.
    if (Forward.IsZero() || Right.IsZero())
    {
        return Forward.Rotation();
    }
    // The up axis is rebuilt from the other two, so the three are at right angles even when Up was
    // not perpendicular to X.
    return FQuat::FromAxes(Forward, Right, Forward.Cross(Right)).Rotator();
}
} // namespace

UOstraCameraModeTPP::UOstraCameraModeTPP()
{
    FCameraOffset Offset;
    Offset.TargetOffset = FVector(-165, 50, 0);
    CameraOffsets[ECameraType::Default] = Offset;
    Offset.TargetOffset = FVector(-150, 0, 0);
    CameraOffsets[ECameraType::Interior] = Offset;
    Offset.TargetOffset = FVector(-150, 40, 0);
    CameraOffsets[ECameraType::Habitat] = Offset;
    // The single default feeler has no rotation and so follows the straight line from the safe
    // location to the camera. FeelerSweep gives index 0 a special role as the main ray.
    ModeCollisionSettings.PenetrationAvoidanceFeelers.push_back({FRotator(), 1.0f, 1.0f, 14.0f, 0, 0});
}

// Reads the blended offset, so UpdateView must advance the offset blend before asking for the
// field of view.
float UOstraCameraModeTPP::GetFieldOfView_Implementation() { return CurrentOffset.FieldOfView; }

FVector UOstraCameraModeTPP::GetPivotLocation_Implementation(float DeltaTime)
{
    float Z = CurrentOffset.PivotZOffset;
    // With vertical lag active the lagged location already smooths the height change of a crouch,
    // and adding the crouch offset would count it twice.
    if (!bEnableCameraVerticalLag || CameraVerticalLagSpeed <= 0.0f)
    {
        Z += CrouchOffset;
    }
    return LaggedTargetLocation + GetTargetUpVector(GetTargetActor()) * double(Z);
}

// With the setting off, world up is returned and the tilt computed from it is no rotation at all.
FVector UOstraCameraModeTPP::GetUpForTilt() const
{
    if (!GetDefault<UOstraCameraSettings>()->bUseActorUpForTPP)
    {
        return FVector::UpVector();
    }
    const AActor* Target = GetTargetActor();
    const USceneComponent* Root = Target ? Target->GetRootComponent() : nullptr;
    return Root ? Root->GetUpVector() : FVector::UpVector();
}

void UOstraCameraModeTPP::OnActivation()
{
    UOstraCameraMode::OnActivation();
    // Makes the first UpdateView take the target offset at once instead of blending from a stale
    // one.
    bResetOffsetBlend = true;
    CachedCameraType = ECameraType::None;
    // A value of 1 means that the ray is fully open, so a pull-in from an earlier activation is
    // forgotten.
    AimLineToDesiredPosBlockedAlpha = 1.0f;
    TargetUpRotation = OstraCameraMath::FindBetweenNormals(FVector::UpVector(), GetUpForTilt());
    // Starts already tilted, so no slerp is visible on the first frames.
    CurrentUpRotation = TargetUpRotation;
    // The delegate is not owned by the mode and could fire after its destruction, so the lambda
    // checks a weak pointer.
    TWeakObjectPtr<UOstraCameraModeTPP> Weak(this);
    ViewTargetChangedHandle = GetViewTargetChangedDelegate().AddLambda([Weak](APlayerController*, AActor*, AActor*) {
        if (UOstraCameraModeTPP* Mode = Weak.Get())
        {
            // After a change of view target the follow point should jump to the new place, not
            // glide there.
            Mode->SkipLagOnce();
        }
    });
}

void UOstraCameraModeTPP::OnDeactivation()
{
    // Stops listening as soon as the mode is popped, even if it goes on blending out. Clearing the
    // handle makes a repeated call harmless.
    if (ViewTargetChangedHandle.IsValid())
    {
        GetViewTargetChangedDelegate().Remove(ViewTargetChangedHandle);
        ViewTargetChangedHandle = FDelegateHandle();
    }
    UOstraCameraMode::OnDeactivation();
}

// A type without an entry uses the Default offset, and if that is missing too, a fixed one 100
// units behind the pivot.
FOstraCameraOffsetState UOstraCameraModeTPP::GetTargetOffset(ECameraType Type, double PivotPitch) const
{
    auto Found = CameraOffsets.find(Type);
    if (Found == CameraOffsets.end())
    {
        Found = CameraOffsets.find(ECameraType::Default);
    }
    if (Found == CameraOffsets.end())
    {
        return {FVector(-100, 0, 0), 0.0f, 90.0f};
    }
    const FCameraOffset& Offset = Found->second;
    FOstraCameraOffsetState Result;
    // With curves in use, the offset and the pivot height are read at the given pitch and the
    // fixed fields are ignored.
    if (Offset.bUseOffsetPitchCurves)
    {
        const float Pitch = float(PivotPitch);
        Result.Offset = FVector(Offset.TargetOffsetX.GetRichCurveConst()->Eval(Pitch), Offset.TargetOffsetY.GetRichCurveConst()->Eval(Pitch),
                                Offset.TargetOffsetZ.GetRichCurveConst()->Eval(Pitch));
        Result.PivotZOffset = Offset.TargetPivotOffsetZ.GetRichCurveConst()->Eval(Pitch);
    }
    else
    {
        Result.Offset = Offset.TargetOffset;
        Result.PivotZOffset = Offset.PivotZOffset;
    }
    // An override of 0 or less counts as not set, so the mode's default field of view applies.
    Result.FieldOfView = Offset.bOverrideFOV && Offset.OverriddenFieldOfView > 0.0f ? Offset.OverriddenFieldOfView : DefaultFieldOfView;
    return Result;
}

void UOstraCameraModeTPP::UpdateCrouchOffset(float DeltaTime)
{
    const auto* Character = Cast<ACharacter>(GetTargetActor());
    if (!Character)
    {
        return;
    }
    // The heights come from the class defaults: the instance's capsule already has the height it changed to.
    const auto* Defaults = GetDefault<ACharacter>(Character->GetClass());
    // The class defaults come first, and the instance is consulted just where they lack the
    // component.
    const UCharacterMovementComponent* Movement = Defaults && Defaults->GetCharacterMovement() ? Defaults->GetCharacterMovement() : Character->GetCharacterMovement();
    const UCapsuleComponent* Capsule = Defaults && Defaults->GetCapsuleComponent() ? Defaults->GetCapsuleComponent() : Character->GetCapsuleComponent();
    const float Crouched = Movement ? Movement->CrouchedHalfHeight : 0.0f;
    const float Standing = Capsule ? Capsule->GetUnscaledCapsuleHalfHeight() : 0.0f;
    const UOstraCameraSettings* Settings = GetDefault<UOstraCameraSettings>();
    // Also reacts in the middle of standing up. The new blend starts from the current CrouchAlpha,
    // so the alpha itself does not jump.
    if ((CrouchBlendState == ECrouchBlendState::NoCrouch || CrouchBlendState == ECrouchBlendState::BlendingOut) && Character->bIsCrouched)
    {
        CrouchBlendState = ECrouchBlendState::BlendingIn;
        SetUpBlend(CrouchBlend, bOverrideCrouchingDefaults ? CrouchBlendInArgs : Settings->CrouchBlendInArgs, CrouchAlpha, 1.0f);
    }
    if ((CrouchBlendState == ECrouchBlendState::BlendingIn || CrouchBlendState == ECrouchBlendState::Crouch) && !Character->bIsCrouched)
    {
        CrouchBlendState = ECrouchBlendState::BlendingOut;
        SetUpBlend(CrouchBlend, bOverrideCrouchingDefaults ? CrouchBlendOutArgs : Settings->CrouchBlendOutArgs, CrouchAlpha, 0.0f);
    }
    if (CrouchBlendState == ECrouchBlendState::BlendingIn || CrouchBlendState == ECrouchBlendState::BlendingOut)
    {
        // Runs in the same frame in which a blend was set up, so the first step is not delayed.
        CrouchBlend.Update(DeltaTime);
        CrouchAlpha = CrouchBlend.GetBlendedValue();
        if (CrouchBlend.IsComplete())
        {
            CrouchBlendState = CrouchBlendState == ECrouchBlendState::BlendingIn ? ECrouchBlendState::Crouch : ECrouchBlendState::NoCrouch;
        }
    }
    float Factor = CrouchAlpha;
    // The offset cancels the sudden shift of the capsule centre and then fades out. With half
    // heights 88 and 60, crouching starts at +28 and falls to 0, while standing up starts at -28
    // and rises to 0. Crouching again halfway goes from -14 to +14, which makes up for a centre
    // that drops by 28.
    switch (CrouchBlendState)
    {
    case ECrouchBlendState::BlendingIn:
    case ECrouchBlendState::Crouch:
        Factor = 1.0f - CrouchAlpha;
        break;
    case ECrouchBlendState::BlendingOut:
        Factor = -CrouchAlpha;
        break;
    case ECrouchBlendState::NoCrouch:
        Factor = CrouchAlpha;
        break;
    }
    CrouchOffset = Factor * (Standing - Crouched);
}

void UOstraCameraModeTPP::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    // Saved before anything overwrites it, since ApplyPawnCollision derives this frame's camera
    // move from it.
    PreviousViewLocation = View.Location;
    // Must run before GetPivotLocation, which reads CrouchOffset.
    UpdateCrouchOffset(DeltaTime);
    const FVector Pivot = GetPivotLocation(DeltaTime);
    FRotator PivotRotation = GetPivotRotation(DeltaTime);
    PivotRotation.Roll = 0.0;

    TargetUpRotation = OstraCameraMath::FindBetweenNormals(FVector::UpVector(), GetUpForTilt());
    // The remaining angle shrinks by a fixed factor per unit of time, independent of the frame
    // rate. With a sharpness of 10, one step of 0.1 s covers half the angle, and two steps of 0.05
    // s, about 0.293 each, also leave half.
    const double Alpha = 1.0 - std::pow(0.5, double(DeltaTime) * UpVectorBlendSharpness);
    CurrentUpRotation = FQuat::Slerp(CurrentUpRotation, TargetUpRotation, Alpha).GetNormalized();
    // Falls back to no tilt if the quaternion has practically no length and so describes no
    // rotation.
    if (CurrentUpRotation.X * CurrentUpRotation.X + CurrentUpRotation.Y * CurrentUpRotation.Y + CurrentUpRotation.Z * CurrentUpRotation.Z +
            CurrentUpRotation.W * CurrentUpRotation.W <
        FMath::SmallNumber)
    {
        CurrentUpRotation = FQuat::Identity();
    }

    // The pitch is clamped before the tilt is applied, so the limits are relative to the tilted up
    // direction.
    PivotRotation.Pitch = OstraCameraMath::ClampAngle(PivotRotation.Pitch, PitchLimits.Min, PitchLimits.Max);
    const FQuat ViewQuat = CurrentUpRotation * PivotRotation.Quaternion();
    View.Rotation = ViewQuat.Rotator();
    // The control rotation stays free of the tilt; otherwise the tilt would return through the
    // pivot rotation and be added again next frame.
    View.ControlRotation = PivotRotation;

    const UOstraCameraComponent* Component = GetCameraComponent();
    const ECameraType ComponentType = Component ? Component->GetCameraType() : ECameraType::Default;
    // A fresh mode evaluates its offset whatever the type, so that a type of None shows no zero offset.
    if (CachedCameraType != ComponentType || bResetOffsetBlend)
    {
        SetUpBlend(CameraTypeBlend, CameraTypeBlendArgs, 0.0f, 1.0f);
        // Blending starts from the offset in use right now, so a type change in the middle of a
        // blend causes no jump.
        OffsetSource = CurrentOffset;
        TargetOffset = GetTargetOffset(ComponentType, PivotRotation.Pitch);
        CachedCameraType = ComponentType;
    }
    if (bResetOffsetBlend)
    {
        bResetOffsetBlend = false;
        CurrentOffset = OffsetSource = TargetOffset;
    }
    else
    {
        CameraTypeBlend.Update(DeltaTime);
        // Halfway from Default to Interior, (-165, 50, 0) and (-150, 0, 0) give (-157.5, 25, 0).
        // Pivot height and field of view are part of the same state and blend along.
        CurrentOffset = OffsetSource + (TargetOffset - OffsetSource) * double(CameraTypeBlend.GetBlendedValue());
    }
    View.FieldOfView = GetFieldOfView();

    const AActor* Target = GetTargetActor();
    if (Target)
    {
        const FTransform T = Target->GetActorTransform();
        // Going through the target's local space makes the offset follow the actor's scale: a
        // uniform scale of 2 doubles the distance to the pivot. At scale 1 the result equals the
        // branch below.
        View.Location = T.TransformPosition(T.InverseTransformPosition(Pivot) + (T.GetRotation().Inverse() * ViewQuat).RotateVector(CurrentOffset.Offset));
    }
    else
    {
        View.Location = Pivot + ViewQuat.RotateVector(CurrentOffset.Offset);
    }
    if (!bSkipBasePenetration)
    {
        // Comes before the occlusion sweep, which has to start where the camera ends up after
        // being pulled in.
        PreventPenetration(DeltaTime, false);
    }
    if (bEnableClippingForPawns)
    {
        UpdateNPCOcclusion();
    }
    // Runs last because it can move the camera and turn it back toward the pivot.
    ApplyPawnCollision(Pivot, PitchLimits);
}

// --- penetration -------------------------------------------------------------------------------------------

float UOstraCameraModeTPP::PreventPenetration(float DeltaTime, bool bCombatVariant)
{
    if (bDisablePenetrationPrevention)
    {
        return 1.0f;
    }
    const FOstraCameraThirdPersonCollisionSettings& Settings =
        bOverrideCollisionDefaults ? ModeCollisionSettings : GetDefault<UOstraCameraSettings>()->DefaultThirdPersonCollisionSettings;
    AActor* Target = GetTargetActor();
    // The root must be a primitive because the safe point is found with a distance query against
    // its collision.
    const auto* Root = Target ? Cast<UPrimitiveComponent>(Target->GetRootComponent()) : nullptr;
    if (!Root)
    {
        return 1.0f;
    }
    const auto& Feelers = Settings.PenetrationAvoidanceFeelers;
    const float MainExtent = Feelers.empty() ? 0.0f : Feelers[0].Extent;
    const auto* Character = Cast<ACharacter>(Target);
    FVector Safe = Root->GetComponentLocation();
    if (Settings.bUsePivotAsSafeLocation)
    {
        // The pivot is taken as it is, without the capsule, plane offset and water adjustments of
        // the other branch.
        Safe = GetPivotLocation(DeltaTime);
    }
    else
    {
        const FVector ViewDirection = View.Rotation.Vector();
        // The safe point is sought near the view line, so that pulling the camera in shifts the
        // picture as little as possible.
        const FVector C = OstraCameraMath::ClosestPointOnLine(View.Location, ViewDirection, Safe);
        const float PushIn = Settings.CollisionPushOutDistance + MainExtent;
        const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
        const double HalfHeight = Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0;
        const double MaxHalf = HalfHeight - PushIn;
        // Keeps the height inside the capsule with room for the sweep sphere. With a half height
        // of 88 and a push-in of 16, a centre at 100 and C at 200 give 172.
        Safe.Z = FMath::Clamp(C.Z, Safe.Z - MaxHalf, Safe.Z + MaxHalf);
        float SquaredDistance = 0.0f;
        FVector Closest;
        // On success the closest surface point replaces the clamped one, which otherwise remains
        // as the fallback.
        if (Root->GetSquaredDistanceToCollision(C, SquaredDistance, Closest))
        {
            Safe = Closest;
        }
        if (!Feelers.empty())
        {
            // Moves on from the surface into the body, so the sweep sphere does not start by
            // sticking out into a wall the character leans on.
            Safe += (Safe - C).GetSafeNormal() * double(PushIn);
        }
        double Offset = Settings.SafeLocationPlaneOffset;
        if (Capsule && Capsule->GetCollisionResponseToChannel(ECollisionChannel::ECC_WorldStatic) != ECollisionResponse::ECR_Block)
        {
            Offset += OstraCameraCVars::PreventPenetrationOffset.GetValueOnAnyThread();
        }
        Safe += ViewDirection * Offset;
        if (Character)
        {
            // Looked up again just when the weak pointer has gone stale, which spares the search
            // on most frames.
            if (!CachedAbilitySystemComponent.IsValid())
            {
                CachedAbilitySystemComponent = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Character, true);
            }
            static const FGameplayTag InWater = FGameplayTag::RequestGameplayTag(FName("Traversal.InWater"), false);
            if (const UAbilitySystemComponent* ASC = CachedAbilitySystemComponent.Get(); ASC && InWater.IsValid() && ASC->HasMatchingGameplayTag(InWater))
            {
                // In water the point is raised by 30, or by 100 in any crouch state other than
                // NoCrouch.
                Safe.Z += CrouchBlendState != ECrouchBlendState::NoCrouch ? 100.0 : 30.0;
            }
        }
    }
    LastSafeLocation = Safe;
    FVector CameraLocation = View.Location;
    const float Push = FeelerSweep(Safe, CameraLocation, DeltaTime, Settings, bCombatVariant);
    View.Location = CameraLocation;
    return Push;
}

// Sweeps spheres from the safe location toward the wanted camera position and keeps the open
// fraction of that ray, from 0 to 1, in AimLineToDesiredPosBlockedAlpha. The camera is then scaled
// back along the ray by it. The result is the blocked share, so 0.25 means pulled in by a quarter.
float UOstraCameraModeTPP::FeelerSweep(const FVector& Safe, FVector& InOutCameraLocation, float DeltaTime, const FOstraCameraThirdPersonCollisionSettings& Settings,
                                       bool bCombatVariant)
{
    AActor* Target = GetTargetActor();
    UWorld* World = Target ? Target->GetWorld() : nullptr;
    const auto& Feelers = Settings.PenetrationAvoidanceFeelers;
    const FVector BaseRay = InOutCameraLocation - Safe;
    const FRotator BaseRotation = BaseRay.Rotation();
    const FVector RightAxis = RotatorAxis(BaseRotation, FVector::RightVector());
    const FVector UpAxis = RotatorAxis(BaseRotation, FVector::UpVector());
    size_t Count = Feelers.size();
    // Without predictive avoidance the main ray alone is swept.
    if (!Settings.bDoPredictiveAvoidance && Count > 1)
    {
        Count = 1;
    }
    // The list just grows, and new entries start at 0, so a newly added feeler is traced at once.
    FeelerCountdowns.resize(std::max(FeelerCountdowns.size(), Feelers.size()), 0);

    const FVector P = Target ? Target->GetActorLocation() : Safe;
    const FVector Q = OstraCameraMath::ClosestPointOnLine(View.Location, View.Rotation.Vector(), P);
    // The horizontal direction from the view line to the target. Sweeps start shifted this way by
    // the sphere's radius, away from the side on which the camera looks past the target.
    const FVector Side = FVector(P.X - Q.X, P.Y - Q.Y, 0.0).GetSafeNormal();
    const FVector TargetForward = Target ? FVector(Target->GetActorForwardVector().X, Target->GetActorForwardVector().Y, 0.0).GetSafeNormal() : FVector();

    FCollisionQueryParams Params(CameraPenTag, false, Target);
    // Begins with last frame's fraction, so a feeler that is skipped this frame leaves Hard and
    // Soft neutral.
    float Pct = AimLineToDesiredPosBlockedAlpha;
    float Hard = Pct;
    float Soft = Pct;
    float Free = 1.0f;
    for (size_t Index = 0; Index < Count; ++Index)
    {
        const FOstraPenetrationAvoidanceFeeler& Feeler = Feelers[Index];
        int32& Countdown = FeelerCountdowns[Index];
        if (Countdown > 0)
        {
            --Countdown;
            continue;
        }
        const FVector Start = Safe + Side * double(Feeler.Extent);
        // Yaw turns the ray about the ray's own up axis, then pitch about its right axis. Both
        // axes come from the unrotated ray.
        FVector Ray = OstraCameraMath::RotateAngleAxis(BaseRay, Feeler.AdjustmentRot.Yaw, UpAxis);
        Ray = OstraCameraMath::RotateAngleAxis(Ray, Feeler.AdjustmentRot.Pitch, RightAxis);
        const FVector End = Safe + Ray;
        // After a free trace the feeler rests for this many frames: an interval of 3 means one
        // trace and then three skipped frames.
        Countdown = Feeler.TraceInterval;
        const double RayLength = (End - Safe).Size();
        // A ray too short to measure cannot be blocked.
        FHitResult Hit;
        if (World && RayLength >= FMath::KindaSmallNumber &&
            World->SweepSingleByChannel(Hit, Start, End, FQuat::Identity(), ECollisionChannel::ECC_Camera, FCollisionShape::MakeSphere(Feeler.Extent), Params))
        {
            AActor* HitActor = Hit.GetActor();
            const FVector ToHit = FVector(Hit.Location.X - P.X, Hit.Location.Y - P.Y, 0.0).GetSafeNormal();
            // The test is horizontal. An ignored volume goes into the shared Params, so the later
            // sweeps of this call pass through it too.
            if (HitActor && HitActor->IsA<ACameraBlockingVolume>() && ToHit.Dot(TargetForward) > 0.0)
            {
                // A blocking volume in front of the player does not hold the camera back.
                Params.AddIgnoredActor(HitActor);
            }
            else
            {
                // A hit 152 from the safe point, with a push-out of 2 and a ray of 200, gives
                // 0.75. The minimum keeps the nearest obstacle of the feelers swept so far.
                Free = FMath::Min(Free, float(((Hit.Location - Safe).Size() - Settings.CollisionPushOutDistance) / RayLength));
                // A blocked feeler is traced again next frame, so the camera notices quickly when
                // the obstacle is gone.
                Countdown = 0;
            }
        }
        if (Index == 0)
        {
            Hard = Free;
        }
        else
        {
            Soft = Free;
        }
    }

    if (Free > Pct)
    {
        // Opening up is eased: from 0.5 toward 1 with a step of 0.1 s and a time of 0.5 s gives
        // 0.6. A time no longer than the step snaps, which also rules out dividing by zero.
        Pct = Settings.PenetrationBlendOutTime > DeltaTime ? Pct + (Free - Pct) * DeltaTime / Settings.PenetrationBlendOutTime : Free;
    }
    else if (Hard < Pct)
    {
        // The main ray pulls in without easing, as the camera would otherwise spend frames inside
        // the obstacle.
        Pct = Hard;
    }
    else if (Soft < Pct)
    {
        // The side feelers merely warn of an obstacle that the main ray may meet soon, so their
        // pull-in may be gradual.
        Pct = DeltaTime < Settings.PenetrationBlendInTime ? Pct - (Pct - Soft) * DeltaTime / Settings.PenetrationBlendInTime : Soft;
    }
    // A hit nearer than the push-out distance gives a negative fraction, which would put the
    // camera on the far side of the safe point.
    Pct = FMath::Clamp(Pct, 0.0f, 1.0f);
    AimLineToDesiredPosBlockedAlpha = Pct;

    // The wanted height is kept from before the pull-in, because the lift below aims for it.
    const double Z0 = InOutCameraLocation.Z;
    if (Pct < 0.99999f)
    {
        InOutCameraLocation = Safe + (InOutCameraLocation - Safe) * double(Pct);
    }
    if (!bCombatVariant)
    {
        return 1.0f - Pct;
    }

    // A pushed-in camera rises toward a point at least 40 above the safe location, by how far it was pushed in.
    const float MainExtent = Feelers.empty() ? 0.0f : Feelers[0].Extent;
    const FVector Start2 = Safe + Side * double(MainExtent);
    // If the wanted camera is just 10 above the safe location, the sweep still ends 40 above it.
    const FVector End2(InOutCameraLocation.X, InOutCameraLocation.Y, Safe.Z + std::max(Z0 - Safe.Z, 40.0));
    FVector Goal = End2;
    FHitResult Hit;
    if (World && World->SweepSingleByChannel(Hit, Start2, End2, FQuat::Identity(), ECollisionChannel::ECC_Camera, FCollisionShape::MakeSphere(MainExtent), Params))
    {
        Goal = Hit.Location - FVector(Settings.CollisionPushOutDistance);
    }
    const double Blocked = 1.0 - Pct;
    // The lift grows with the blocked share: a gap of 40 at a quarter blocked gives 10.
    double Lift = (Goal.Z - InOutCameraLocation.Z) * Blocked;
    // The rise may be at most 300 per second faster than last frame's.
    if (Lift - PenetrationLift > 300.0 * DeltaTime)
    {
        Lift = PenetrationLift + 300.0 * DeltaTime;
    }
    PenetrationLift = float(Lift);
    // If the sweep met nothing, the goal has the camera's own X and Y, and these two lines change
    // nothing.
    InOutCameraLocation.X += (Goal.X - InOutCameraLocation.X) * Blocked;
    InOutCameraLocation.Y += (Goal.Y - InOutCameraLocation.Y) * Blocked;
    InOutCameraLocation.Z += Lift;
    return 1.0f - Pct;
}

// --- pawn collision ----------------------------------------------------------------------------------------

void UOstraCameraModeTPP::ApplyPawnCollision(const FVector& LookAtPoint, const FOstraCameraPitchLimits& PitchLimits)
{
    // Modes that are still blending in or out are left alone.
    if (!bEnablePawnCollision || (State != ECameraModeState::Active && State != ECameraModeState::Popped))
    {
        return;
    }
    const auto* Character = Cast<ACharacter>(GetTargetActor());
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    if (!Capsule)
    {
        return;
    }
    const FVector Up = GetTargetUpVector(Character);
    const FVector T = GetTargetLocation(Character);
    const double HalfHeight = Capsule->GetScaledCapsuleHalfHeight();
    const double Radius = Capsule->GetScaledCapsuleRadius();
    const double SphereRadius = PawnCollisionSettings.SphereRadius;
    // Too far above or below to touch: with a half height of 88 and a sphere of 20, a vertical
    // distance of 108 or more ends the test.
    if (std::abs((View.Location - T).Dot(Up)) >= HalfHeight + SphereRadius)
    {
        return;
    }
    const FVector Move = View.Location - PreviousViewLocation;
    const FVector MoveH = OstraCameraMath::PlaneProject(Move, Up);
    // The previous position is dropped onto the horizontal plane through the target, which reduces
    // the test to a moving point against a circle.
    const FVector From = PreviousViewLocation - Up * (PreviousViewLocation - T).Dot(Up);
    const double Length = MoveH.Size();
    if (Length < FMath::KindaSmallNumber)
    {
        return;
    }
    const FVector Direction = MoveH / Length;
    const double Projection = (T - From).Dot(Direction);
    // The camera moves away from the target or past its side, so it cannot run into it.
    if (Projection < FMath::KindaSmallNumber)
    {
        return;
    }
    const double R = Radius + SphereRadius;
    const double DistanceSquared = (T - From).SizeSquared();
    // Squared distance by which the line of movement misses the centre. With the target at (80,
    // 30) and a move along X, this is 6400 + 900 - 6400 = 900.
    const double MissSquared = DistanceSquared - Projection * Projection;
    if (MissSquared > R * R)
    {
        return;
    }
    // Distance to the circle's edge; a start inside counts as contact at once. With R of 50 and
    // the 900 above, the entry is 80 - 40 = 40, so a move of 80 touches at Time 0.5.
    const double Entry = DistanceSquared <= R * R ? 0.0 : Projection - std::sqrt(R * R - MissSquared);
    if (Entry > Length)
    {
        return;
    }
    const double Time = std::max(Entry / Length, 0.0);
    const FVector Normal = (From + Direction * Entry - T).GetSafeNormal();
    const FVector Rest = MoveH * (1.0 - Time);
    FVector Slide = OstraCameraMath::PlaneProject(Rest, Normal);
    // The slide is stretched back to a full length, since the projection shortens it. In the
    // example the rest (40, 0) projects to (14.4, -19.2) and becomes (24, -32). A head-on hit has
    // no sideways part, and the camera stops at the contact.
    Slide = Slide.GetSafeNormal() * (PawnCollisionSettings.bUseSlideSpeed ? double(PawnCollisionSettings.SlideSpeed) : Rest.Size());
    // Movement along the up axis is kept whole; the contact changes just the horizontal part.
    View.Location = PreviousViewLocation + (Move - MoveH) + MoveH * Time + Slide;

    const USceneComponent* Root = Character->GetRootComponent();
    const FVector UpRef = GetDefault<UOstraCameraSettings>()->bUseActorUpForTPP && Root ? Root->GetUpVector() : FVector::UpVector();
    // The slide has moved the camera sideways, so it is turned to face the look-at point again.
    FRotator Rotation = RotatorFromXZ(LookAtPoint - View.Location, UpRef);
    Rotation.Pitch = OstraCameraMath::ClampAngle(FRotator::NormalizeAxis(Rotation.Pitch), PitchLimits.Min, PitchLimits.Max);
    View.Rotation = Rotation;
    // Passed on as the control rotation too, or the next frame would start from the old direction
    // and undo the turn.
    View.ControlRotation = Rotation;
}

// --- NPC occlusion -----------------------------------------------------------------------------------------

void UOstraCameraModeTPP::UpdateNPCOcclusion()
{
    if (OstraCameraCVars::NPCOcclusion.GetValueOnAnyThread() == 0)
    {
        return;
    }
    auto* Character = Cast<ACharacter>(GetTargetActor());
    auto* PC = Character ? Character->GetController<APlayerController>() : nullptr;
    UWorld* World = Character ? Character->GetWorld() : nullptr;
    if (!PC || !World)
    {
        return;
    }
    // Uses the position after the penetration step, where characters are closest to the lens.
    const FVector Start = View.Location;
    const FVector TargetLocation = GetTargetLocation(Character);
    const FVector Direction = (TargetLocation - Start).GetSafeNormal();
    const FVector End = Start + Direction * double(OstraCameraCVars::NPCOcclusionSweepRange.GetValueOnAnyThread());
    const float Radius = OstraCameraCVars::NPCOcclusionSweepSphereRadius.GetValueOnAnyThread();
    // A radius near zero is replaced by the default shape instead of a sphere without size.
    const FCollisionShape Shape = Radius > FMath::KindaSmallNumber ? FCollisionShape::MakeSphere(Radius) : FCollisionShape();
    std::vector<FHitResult> Hits;
    // The target is excluded from the sweep, so it is not hidden by its own camera.
    World->SweepMultiByChannel(Hits, Start, End, FQuat::Identity(), ECollisionChannel::ECC_Camera, Shape, FCollisionQueryParams(CameraPenTag, false, Character));
    for (const FHitResult& Hit : Hits)
    {
        auto* Occluder = Cast<ACharacter>(Hit.GetActor());
        // Walls and other non-characters are passed over, so a character behind one of them in the
        // hit list can still be hidden.
        if (!Occluder)
        {
            continue;
        }
        const bool bDebug = OstraCameraCVars::NPCOcclusionDebug.GetValueOnAnyThread() != 0;
        if (bDebug)
        {
            DrawDebugPhysicsBodies(Occluder->GetMesh(), FColor{255, 0, 0, 255});
        }
        PC->AddCameraHiddenActor(Occluder);
        if (bDebug)
        {
            QS_LOG(LogOstraCamera, Log, "HIDE ACTOR FROM OCCLUSION SYSTEM: %f, %s, %s", FVector::Dist(Start, TargetLocation), ToString(Direction).c_str(),
                   Occluder->GetName().c_str());
        }
        // At most one character is hidden per call, the first in the hit list.
        break;
    }
}

void UOstraCameraModeTPP::DrawDebug(FDisplayDebugManager& DebugDisplay) const
{
    UOstraCameraMode::DrawDebug(DebugDisplay);
    // Shows the offset that the blend is heading for, which differs from the one in use while a
    // type change is blending.
    DebugDisplay.DrawString(QS::Printf("        OffsetType: %s, Offset: %s", StaticEnum<ECameraType>()->GetNameStringByValue(int64(CachedCameraType)).c_str(),
                                   ToString(TargetOffset.Offset).c_str()));
}
