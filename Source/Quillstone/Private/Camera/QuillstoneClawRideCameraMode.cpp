/*
 * Keeps the third-person camera aligned with the wall during a claw ride. On activation it takes
 * the wall's horizontal orientation, and each update turns the stored orientation towards the
 * current one; its X axis serves as the up vector. The target location is the ride point until the
 * character jumps away, which depends on the ride state remembered from earlier updates.
 */
#include "Camera/QuillstoneClawRideCameraMode.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneClawRideCameraMode, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bUseEnterClawRidePitch);
    QS_PROPERTY(C, EnterClawRidePitch);
    QS_PROPERTY(C, BlendInTimeFromAntiGrav);
})

namespace
{
const UQSCharacterClawRideComponent* ClawRideOf(const AActor* Actor) { return Actor ? Actor->FindComponentByClass<UQSCharacterClawRideComponent>() : nullptr; }
} // namespace

UQuillstoneClawRideCameraMode::UQuillstoneClawRideCameraMode() { bPopRemovesFromStackWhenNotOnTop = true; }

FQuat UQuillstoneClawRideCameraMode::HorizontalWallOrientation() const
{
    const UQSCharacterClawRideComponent* ClawRide = ClawRideOf(PlayerCharacter.Get());
    if (!ClawRide)
    {
        return FQuat();
    }
    const FVector Normal = ClawRide->GetWallNormal();
    const FVector Flat = FVector(Normal.X, Normal.Y, 0).GetSafeNormal();
    // A wall normal pointing straight up or down has no horizontal part, and the identity stands
    // in for it.
    return Flat.IsNearlyZero() ? FQuat() : Flat.Rotation().Quaternion();
}

void UQuillstoneClawRideCameraMode::OnActivation()
{
    if (!PlayerCharacter.IsValid())
    {
        PlayerCharacter = Cast<ACharacter>(GetTargetActor());
    }
    // Taken over directly, so the smoothing does not begin with an orientation from an earlier
    // ride.
    StoredOrientation = HorizontalWallOrientation();
    LastClawRideState = 0;
    UOstraCameraModeTPP::OnActivation();
    const UQSCharacterAntiGravComponent* AntiGrav = FindAntiGravComponent(PlayerCharacter.Get());
    if (AntiGrav && AntiGrav->GetAntiGravModeEnabled())
    {
        // Works on a copy, so BlendInArgs keeps its own time for other activations. It comes after
        // the base activation so that this blend is the one set last.
        FAlphaBlendArgs FromAntiGrav = BlendInArgs;
        FromAntiGrav.BlendTime = std::max(BlendInTimeFromAntiGrav, 0.0f);
        SetUpBlend(BlendAlpha, FromAntiGrav, 0.0f, 1.0f);
    }
}

void UQuillstoneClawRideCameraMode::OnDeactivation()
{
    UOstraCameraModeTPP::OnDeactivation();
    PlayerCharacter.Reset();
}

void UQuillstoneClawRideCameraMode::UpdateView(float DeltaTime, const FOstraCameraPitchLimits& PitchLimits, bool bIsTopMode)
{
    const UQSCharacterClawRideComponent* ClawRide = ClawRideOf(PlayerCharacter.Get());
    const EQuillstoneClawRideState Ride = ClawRide ? ClawRide->GetPublishedRideState() : EQuillstoneClawRideState::Undefined;
    // Covers six times the frame time as a fraction of the remaining turn: 0.1 s closes 0.6 of it,
    // and from a sixth of a second on it reaches the target in one step.
    StoredOrientation = FQuat::Slerp(StoredOrientation, HorizontalWallOrientation(), std::clamp(double(DeltaTime) * 6.0, 0.0, 1.0)).GetNormalized();
    UOstraCameraModeTPP::UpdateView(DeltaTime, PitchLimits, bIsTopMode);
    // Recorded after the base update, which therefore still sees the previous state. Undefined
    // does not overwrite it, so the last real state outlives the end of the ride.
    if (Ride != EQuillstoneClawRideState::Undefined)
    {
        LastClawRideState = uint8(Ride);
    }
}

FRotator UQuillstoneClawRideCameraMode::GetPivotRotation_Implementation(float DeltaTime)
{
    FRotator Rotation = UOstraCameraModeTPP::GetPivotRotation_Implementation(DeltaTime);
    // The fixed pitch replaces the base one only during the blend in; afterwards the base pitch
    // applies again.
    if (bUseEnterClawRidePitch && GetState() == ECameraModeState::BlendingIn)
    {
        Rotation.Pitch = EnterClawRidePitch;
    }
    return Rotation;
}

FVector UQuillstoneClawRideCameraMode::GetTargetLocation(const AActor* Actor) const
{
    const UQSCharacterClawRideComponent* ClawRide = ClawRideOf(PlayerCharacter.Get());
    const EQuillstoneClawRideState Ride = ClawRide ? ClawRide->GetPublishedRideState() : EQuillstoneClawRideState::Undefined;
    // The remembered state matters once a jump away is followed by Undefined: the target then
    // stays with the base mode instead of going back to the ride point.
    if (ClawRide && Ride != EQuillstoneClawRideState::Ready && Ride != EQuillstoneClawRideState::JumpAwayTransition &&
        LastClawRideState != uint8(EQuillstoneClawRideState::JumpAwayTransition))
    {
        return ClawRide->GetRidePoint();
    }
    return UOstraCameraModeTPP::GetTargetLocation(Actor);
}

// The stored orientation turns X onto the flattened wall normal, so the camera's up points away
// from the wall and follows it smoothly.
FVector UQuillstoneClawRideCameraMode::GetTargetUpVector(const AActor* Actor) const { return StoredOrientation.RotateVector(FVector(1, 0, 0)); }
