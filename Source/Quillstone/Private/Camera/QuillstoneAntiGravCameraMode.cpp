/*
 * Limits and steers the third-person camera while the character clings to walls and ceilings. Each
 * pivot update starts from the base mode's rotation, takes a snapshot of the anti-gravity
 * component under its lock and follows one of three paths: record the start of a corner
 * transition, advance a running one, or clamp the angles to the present surface. The start values
 * recorded on the first path drive the second, and bInTransition tells the two apart. During a
 * transition that began from a claw ride, the target location and up vector come from the
 * component as well.
 */
#include "Camera/QuillstoneAntiGravCameraMode.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UQuillstoneAntiGravCameraMode, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, AntiGravNormalInterpolator);
    QS_PROPERTY(C, WallPitchAngleMin);
    QS_PROPERTY(C, WallPitchAngleMax);
    QS_PROPERTY(C, WallYawAngleMin);
    QS_PROPERTY(C, WallYawAngleMax);
    QS_PROPERTY(C, CeilingPitchAngleMin);
    QS_PROPERTY(C, CeilingPitchAngleMax);
    QS_PROPERTY(C, bUseExitPitchAfterClimbUp);
    QS_PROPERTY(C, ExitPitchAfterClimbUp);
})

namespace
{
// Into (-180, 180].
double Wrap(double Angle)
{
    // fmod keeps the sign of its input, so the result lies between -360 and 360 and one correction
    // is enough: 270 becomes -90, and -180 becomes 180.
    double Result = std::fmod(Angle, 360.0);
    if (Result > 180.0)
    {
        Result -= 360.0;
    }
    else if (Result <= -180.0)
    {
        Result += 360.0;
    }
    return Result;
}

// Into [0, 360).
double Wrap360(double Angle)
{
    const double Result = std::fmod(Angle, 360.0);
    return Result < 0.0 ? Result + 360.0 : Result;
}

double YawOf(const FVector& V) { return std::atan2(V.Y, V.X) * 180.0 / 3.14159265358979323846; }

// The yaw of -Normal on the horizontal plane: the direction into the surface.
double IntoSurfaceYaw(const FVector& Normal) { return YawOf(FVector(-Normal.X, -Normal.Y, 0.0)); }

// A turned towards B by the fraction Alpha of the angle between them (both unit vectors).
FVector TurnTowards(const FVector& A, const FVector& B, double Alpha)
{
    return FQuat::Slerp(FQuat(), FQuat::FindBetweenNormals(A, B), Alpha).RotateVector(A);
}

bool IsCorner(EQuillstoneAntiGravTransitionType Type)
{
    // Relies on the order of the enum: the corner kinds must stay contiguous from ClosestValid to
    // InsideCeiling.
    return Type >= EQuillstoneAntiGravTransitionType::ClosestValid && Type <= EQuillstoneAntiGravTransitionType::InsideCeiling;
}
} // namespace

// Clamps to the arc that runs upwards from Min to Max, measuring from its middle so that the seam
// at 180 does no harm. For 170 to -170 the half width is 10 and the middle 180: -175 is 5 off and
// returned as it is, while 150 is 30 below and becomes 170. An angle inside the arc is not
// normalised.
double UQuillstoneAntiGravCameraMode::ClampAngle(double Angle, double Min, double Max)
{
    const double Half = Wrap360(Max - Min) / 2.0;
    const double Middle = Min + Half;
    const double Off = Wrap(Angle - Middle);
    if (Off > Half)
    {
        return Wrap(Middle + Half);
    }
    if (Off < -Half)
    {
        return Wrap(Middle - Half);
    }
    return Angle;
}

UQSCharacterAntiGravComponent* UQuillstoneAntiGravCameraMode::GetAntiGrav() const { return FindAntiGravComponent(PlayerCharacter.Get()); }

void UQuillstoneAntiGravCameraMode::OnActivation()
{
    if (!PlayerCharacter.IsValid())
    {
        PlayerCharacter = GetTargetActor();
    }
    // Starts the smoothing at the character's present normal instead of one left from an earlier
    // use. Clearing bInTransition makes a transition already under way get recorded by the next
    // pivot update.
    if (const UQSCharacterAntiGravComponent* AntiGrav = GetAntiGrav())
    {
        CurrentNormal = AntiGrav->GetAntiGravNormal();
        bInTransition = false;
    }
    UOstraCameraModeTPP::OnActivation();
}

void UQuillstoneAntiGravCameraMode::OnDeactivation()
{
    UOstraCameraModeTPP::OnDeactivation();
    // Dropped so that the next activation takes its target afresh.
    PlayerCharacter.Reset();
}

bool UQuillstoneAntiGravCameraMode::IsInClawRideTransition() const
{
    const UQSCharacterAntiGravComponent* AntiGrav = GetAntiGrav();
    if (!AntiGrav)
    {
        return false;
    }
    std::lock_guard Guard(AntiGrav->GetLock());
    return AntiGrav->Status == EQSAntiGravModeStatus::Transition && AntiGrav->Transition.StartType == EQuillstoneAntiGravStartTransitionType::ClawRide;
}

FVector UQuillstoneAntiGravCameraMode::GetTargetLocation(const AActor* Actor) const
{
    if (const UQSCharacterAntiGravComponent* AntiGrav = IsInClawRideTransition() ? GetAntiGrav() : nullptr)
    {
        return AntiGrav->GetAnchorLocation();
    }
    return UOstraCameraModeTPP::GetTargetLocation(Actor);
}

FVector UQuillstoneAntiGravCameraMode::GetTargetUpVector(const AActor* Actor) const
{
    if (const UQSCharacterAntiGravComponent* AntiGrav = IsInClawRideTransition() ? GetAntiGrav() : nullptr)
    {
        // The check above has already released the lock, so it is taken again for reading the
        // normal.
        std::lock_guard Guard(AntiGrav->GetLock());
        return AntiGrav->AntiGravNormal;
    }
    return UOstraCameraModeTPP::GetTargetUpVector(Actor);
}

float UQuillstoneAntiGravCameraMode::GetTimeUntilTransitionEnd() const
{
    const auto* Character = Cast<ACharacter>(PlayerCharacter.Get());
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    const UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    const FAnimMontageInstance* Montage = Anim ? Anim->GetActiveMontageInstance() : nullptr;
    // A negative result means that no end is known; the caller then falls back to a fixed
    // duration.
    return Montage ? Montage->GetTimeUntilNotify(GetDefault<UPlayerConfigSettings>()->TransitionEndNotifyName) : -1.0f;
}

FRotator UQuillstoneAntiGravCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    FRotator R = UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
    UQSCharacterAntiGravComponent* AntiGrav = GetAntiGrav();
    if (!AntiGrav)
    {
        return R;
    }
    EQSAntiGravModeStatus Status;
    FAntiGravTransitionCandidate Candidate;
    EQuillstoneAntiGravSurfaceType Surface;
    FVector Normal;
    {
        // Copied in one go so that status, candidate, surface and normal belong to the same
        // moment; the calculations below then run without holding the lock.
        std::lock_guard Guard(AntiGrav->GetLock());
        Status = AntiGrav->Status;
        Candidate = AntiGrav->Transition;
        Surface = AntiGrav->SurfaceType;
        Normal = AntiGrav->AntiGravNormal;
    }
    const EQuillstoneAntiGravTransitionType T = Candidate.Type;
    // Transitions of other kinds count as ordinary movement and get the surface limits at the end.
    const bool bTransitionNow = Status == EQSAntiGravModeStatus::Transition && IsCorner(T);
    using ESurface = EQuillstoneAntiGravSurfaceType;
    // The first update only records where the blend starts and ends. It returns the base rotation
    // unchanged, and the angles begin to move with the next update.
    if (bTransitionNow && !bInTransition)
    {
        TransitionAlpha = 0.0f;
        const float Time = GetTimeUntilTransitionEnd();
        // No notify ahead: a second. A notify right at the position: the blend is complete at once.
        TransitionDuration = Time < 0.0f ? 1.0f : Time;
        bWallToWall = Candidate.FromSurface == ESurface::Wall && Candidate.ToSurface == ESurface::Wall;
        bCeilingToWall = Candidate.FromSurface == ESurface::Ceiling && Candidate.ToSurface == ESurface::Wall;
        bWallToCeiling = Candidate.FromSurface == ESurface::Wall && Candidate.ToSurface == ESurface::Ceiling;
        if (bWallToWall)
        {
            TransitionStartDirection = Candidate.StartNormal;
            TransitionTargetNormal = Candidate.TargetNormal;
            // Keeps the yaw relative to the wall. Looking at yaw 20 into a wall whose inward yaw
            // is 0 gives an offset of 20; if the next wall's inward yaw is 90, the blend ends at
            // 110.
            YawOffset = Wrap360(R.Yaw - IntoSurfaceYaw(Candidate.StartNormal));
        }
        else if (bCeilingToWall)
        {
            // The reversed view direction stands in for a wall normal, so the inward yaw
            // calculated from it equals the current yaw and the blend starts without a jump.
            TransitionStartDirection = -FRotator(0.0, R.Yaw, 0.0).RotateVector(FVector(1, 0, 0));
            StartPitch = Wrap(R.Pitch);
            TargetPitch = T == EQuillstoneAntiGravTransitionType::OutsideCorner ? WallPitchAngleMax : WallPitchAngleMin;
            TransitionTargetNormal = Candidate.TargetNormal;
            const FVector Right = FRotator(0.0, R.Yaw, 0.0).RotateVector(FVector(0, 1, 0));
            // If the camera looks mostly along the new wall, it ends at its own angle to the wall,
            // kept within the limits; otherwise it ends looking straight into the wall.
            YawOffset = std::abs(Right.Dot(Candidate.TargetNormal)) > 0.70710677
                            ? ClampAngle(Wrap(R.Yaw - IntoSurfaceYaw(Candidate.TargetNormal)), WallYawAngleMin, WallYawAngleMax)
                            : 0.0;
        }
        else if (bWallToCeiling)
        {
            StartPitch = Wrap(R.Pitch);
            TargetPitch = T == EQuillstoneAntiGravTransitionType::OutsideCeiling ? 15.0 : ClampAngle(R.Pitch, CeilingPitchAngleMin, CeilingPitchAngleMax);
            StartYaw = Wrap(R.Yaw);
            TargetYaw = Wrap(YawOf(Candidate.TargetFacing));
        }
        else
        {
            StartPitch = Wrap(R.Pitch);
            TargetPitch = T == EQuillstoneAntiGravTransitionType::OutsideRoof && bUseExitPitchAfterClimbUp
                              ? double(ExitPitchAfterClimbUp)
                              : ClampAngle(R.Pitch, WallPitchAngleMin, WallPitchAngleMax);
            const bool bUnlimited = WallYawAngleMax - WallYawAngleMin >= 360.0f;
            const double Wall = IntoSurfaceYaw(Normal);
            // On this path YawOffset holds an absolute yaw, which stays fixed for the whole
            // transition.
            YawOffset = bUnlimited ? R.Yaw : ClampAngle(R.Yaw, Wall + WallYawAngleMin, Wall + WallYawAngleMax);
        }
        // Set to the new surface at once, so that the smoothing after the transition does not
        // start from the old one.
        CurrentNormal = Candidate.TargetNormal;
    }
    else if (bTransitionNow)
    {
        // Advances by the share of the duration that has passed: 0.1 s of 0.5 s adds 0.2. A
        // duration of 0 would divide by zero and counts as finished.
        TransitionAlpha = TransitionDuration > 0.0f ? std::clamp(TransitionAlpha + DeltaTime / TransitionDuration, 0.0f, 1.0f) : 1.0f;
        const double Alpha = TransitionAlpha;
        if (bWallToWall || bCeilingToWall)
        {
            const FVector D = TurnTowards(TransitionStartDirection, TransitionTargetNormal, Alpha);
            // Between walls the offset applies in full from the start; coming from the ceiling it
            // grows with Alpha, because the start direction already contains the whole yaw.
            R.Yaw = bWallToWall ? IntoSurfaceYaw(D) + YawOffset : YawOffset * Alpha + IntoSurfaceYaw(D);
        }
        else if (bWallToCeiling)
        {
            R.Yaw = Wrap360((TargetYaw - StartYaw) * Alpha + StartYaw);
        }
        else
        {
            R.Yaw = YawOffset;
        }
        // Going from wall to wall leaves the pitch to the base mode.
        if (!bWallToWall)
        {
            // StartPitch is stored with a sign, so a pitch of 350 starts as -10. Halfway to a
            // target of 20 that gives 5, where 350 would give 185.
            R.Pitch = Wrap360((TargetPitch - StartPitch) * Alpha + StartPitch);
        }
    }
    else
    {
        const FVector Distance = Normal - CurrentNormal;
        // The limit of 1 keeps a long frame from overshooting the target normal. A rate of 5 over
        // 0.1 s covers half the distance; a rate of 0 or less turns the smoothing off.
        const double Step = std::clamp(double(DeltaTime) * double(AntiGravNormalInterpolator), 0.0, 1.0);
        CurrentNormal = AntiGravNormalInterpolator > 0.0f ? (CurrentNormal + Distance * Step).GetSafeNormal() : Normal;
        if (Surface == ESurface::Wall)
        {
            // A span of 360 would wrap to 0 inside ClampAngle and pin the yaw to one angle, so an
            // unlimited range has to bypass the clamp.
            if (WallYawAngleMax - WallYawAngleMin < 360.0f)
            {
                const double Wall = IntoSurfaceYaw(CurrentNormal);
                R.Yaw = ClampAngle(R.Yaw, Wall + WallYawAngleMin, Wall + WallYawAngleMax);
            }
            R.Pitch = ClampAngle(R.Pitch, WallPitchAngleMin, WallPitchAngleMax);
        }
        else if (Surface == ESurface::Ceiling)
        {
            R.Pitch = ClampAngle(R.Pitch, CeilingPitchAngleMin, CeilingPitchAngleMax);
        }
    }
    // Stored last, since the comparison with the previous update above still needs the old value.
    bInTransition = bTransitionNow;
    return R;
}
