/*
 * Finds where a shadowstep would land. The game thread copies what the aim needs into
 * AimWork.AimCapture; the aim task then builds an aim line from that copy, sweeps along it, judges
 * the hit and, if the main result permits, judges a ring of fallback sweeps too. Long fallback
 * work stops at a trace budget with BusyBreak and is continued by ResumeAimStep. AimLock guards
 * the capture, the working state and the published targets. Trace records are addressed by index,
 * so the order of traces within a step matters.
 */
#include "Characters/Components/QSCharacterShadowstepComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayAbility.h"
#include "Camera/OstraCameraComponent.h"
#include "Characters/Components/QSCharacterClawRideComponent.h"
#include "Framework/CameraComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"
#include "Subsystems/CombatSubsystem.h"
#include "Traversal/NonTraversalVolume.h"
#include "Traversal/SqueezableGap.h"
#include "Traversal/TraversalConsoleVariables.h"
#include "Traversal/TraversalHelperVolume.h"
#include "VantrelAbilityTags.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQSCharacterShadowstepComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, GroundSnappingDistance);
    QS_PROPERTY(C, RoofCornerDistance);
    QS_PROPERTY(C, RoofCornerTestFlags);
    QS_PROPERTY(C, AimTestFlags);
    QS_PROPERTY(C, AimSearchChannel);
    QS_PROPERTY(C, AimCollisionChannel);
    QS_PROPERTY(C, ShadowstepAimOffsetMultiplier);
})

using namespace OstraGeom;

namespace
{
using QuillstoneShared::WorldUp;
constexpr ECollisionChannel TraversalChannel = ECollisionChannel::ECC_GameTraceChannel5;

// Neither of these two values comes with a corner to land on, so FinalizeArrival takes the surface
// point for both.
bool IsRealTransition(EQuillstoneAntiGravTransitionType Type)
{
    return Type != EQuillstoneAntiGravTransitionType::NoTransition && Type != EQuillstoneAntiGravTransitionType::Failure;
}

// The aim point: where the aim line (the step's first record) hit, else its end.
FVector AimPointOf(const FOstraGeomProcessor& Geom)
{
    const FHitResult& Hit = Geom.GetTraceRecord(0).Hit;
    return Hit.bBlockingHit ? Hit.Location : Hit.TraceEnd;
}
} // namespace

bool IsWalkableNormal(const FOstraGeomProcessor& Geom, const FVector& Normal)
{
    // The comparison is strict: a normal exactly at the limit counts as not walkable. With a limit
    // of 0.71, a 45 degree slope (Z about 0.707) fails.
    return Normal.Z > double(Geom.WalkableFloorZ);
}

// Drops the shape from Point, then drops a thin sphere at the same spot, and accepts the ground
// only if both agree on its height. It adds one trace record when the first sweep fails and two
// otherwise. The outputs are written only on success.
bool FindGroundBelow(FOstraGeomProcessor& Geom, const FCollisionShape& Shape, const FQuat& Rotation, const FVector& Point, float Distance,
                     FVector& OutLocation, FVector& OutNormal)
{
    Geom.Trace(Point, Point - FVector(0, 0, Distance), Shape, Rotation);
    const FOstraGeomRecordView Ground = Geom.GetRecord(Geom.Num() - 1);
    // N divides the radius further down, so a near-vertical surface with N close to zero is turned
    // away first.
    const double N = std::abs(Ground.Normal.Z);
    if (!Ground.IsGoodHit() || N <= 1e-8)
    {
        return false;
    }
    // The thin probe goes one radius further because the underside of the wide shape reaches that
    // far below its centre.
    if (!Geom.Trace(Point, Point - FVector(0, 0, double(Shape.Radius) + Distance), FCollisionShape::MakeSphere(2.5f)))
    {
        return false;
    }
    const FOstraGeomRecordView Thin = Geom.GetRecord(Geom.Num() - 1);
    // A sphere resting on a slope has its centre radius / N above the slope, measured vertically.
    // With radius 34 and N 0.8 that is 42.5, so a gap up to 43.5 passes. A larger gap means the
    // wide shape caught on an edge while the thin probe fell past it.
    if (std::abs(Ground.Location.Z - Thin.ImpactPoint.Z) > double(Shape.Radius) / N + 1.0)
    {
        return false;
    }
    OutLocation = Ground.Location;
    // The result is a standing position, so the normal is straight up even when the ground slopes.
    OutNormal = WorldUp;
    return true;
}

// --- game thread ---

void UQSCharacterShadowstepComponent::ReadShadowstepRanges(float& OutHorizontal, float& OutUp, float& OutDown) const
{
    // Zero ranges are the answer when there is no ability system. IsTargetInRange then rejects
    // every point, since no squared distance is below zero.
    OutHorizontal = OutUp = OutDown = 0.0f;
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner(), true);
    if (!Abilities)
    {
        return;
    }
    auto Read = [Abilities](std::string_view Name) {
        const FGameplayAttribute Attribute = FGameplayAttribute::FromString(Name);
        // An unknown attribute name or an absent attribute set reads as a range of 0 instead of
        // failing.
        return Attribute.IsValid() && Abilities->HasAttributeSetForAttribute(Attribute) ? Abilities->GetNumericAttribute(Attribute) : 0.0f;
    };
    OutHorizontal = Read("PlayerAttributeSet.ShadowstepHorizontalRange");
    OutUp = Read("PlayerAttributeSet.ShadowstepVerticalRangeUp");
    OutDown = Read("PlayerAttributeSet.ShadowstepVerticalRangeDown");
}

// Reads the live actor, camera and ability objects into a local capture and hands it over in one
// move. UpdateAimInput and RunAimStep then work from that copy, so these values cannot change
// halfway through a step.
void UQSCharacterShadowstepComponent::CaptureAimInputs()
{
    FShadowstepAimCapture Capture;
    AActor* Owner = GetOwner();
    if (Owner)
    {
        Capture.World = Owner->GetWorld();
        if (const USceneComponent* Root = Owner->GetRootComponent())
        {
            Capture.OwnerLocation = Root->GetComponentLocation();
            Capture.RootYaw = Root->GetComponentRotation().Yaw;
        }
        // Without a follow camera the two yaws stay equal, which makes the extended aiming turn in
        // UpdateAimInput zero.
        Capture.FollowCameraYaw = Capture.RootYaw;
        // With no camera manager the camera sits at the owner, so the projection in UpdateAimInput
        // adds nothing and the aim starts at the owner.
        Capture.CameraLocation = Capture.OwnerLocation;
        if (const auto* Pawn = Cast<APawn>(Owner))
        {
            Capture.ControlRotation = Pawn->GetControlRotation();
            const auto* Controller = Pawn->GetController<APlayerController>();
            if (Controller && Controller->PlayerCameraManager)
            {
                Capture.CameraLocation = Controller->PlayerCameraManager->GetCameraLocation();
            }
        }
        if (const auto* Camera = Owner->FindComponentByClass<UCameraComponent>())
        {
            Capture.FollowCameraYaw = Camera->GetComponentRotation().Yaw;
        }
        if (const auto* Character = Cast<ACharacter>(Owner))
        {
            if (const UCapsuleComponent* Capsule = Character->GetCapsuleComponent())
            {
                Capture.Query = FOstraGeomQuerySetup::FromCapsule(Capsule);
                // Radius and half height are stored unscaled, with the scale beside them; the aim
                // code asks the capture for the scaled sizes.
                Capture.CapsuleRadius = Capsule->GetUnscaledCapsuleRadius();
                Capture.CapsuleHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
                Capture.CapsuleLocation = Capsule->GetComponentLocation();
                Capture.CapsuleRotation = Capsule->GetComponentQuat();
                Capture.CapsuleUp = Capsule->GetUpVector();
                Capture.CapsuleScale = Capsule->GetComponentScale();
            }
            if (const UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
            {
                Capture.WalkableFloorZ = Movement->GetWalkableFloorZ();
            }
        }
        if (const auto* ClawRide = Owner->FindComponentByClass<UQSCharacterClawRideComponent>())
        {
            Capture.bClawRideActive = ClawRide->GetPublishedRideState() != EQuillstoneClawRideState::Undefined;
        }
        if (UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Owner, true))
        {
            Capture.bExtendedAiming = Abilities->HasMatchingGameplayTag(TAG_Traversal_Shadowstep_ExtendedAiming);
            // One matching ability that can be activated now is enough.
            // EvaluateSurfaceTransitionTarget uses the answer to choose between AntiGrav and
            // InvalidTarget for a wall.
            for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
            {
                const UGameplayAbility* Ability = Spec.GetPrimaryInstance();
                if (Ability && Ability->AbilityTags.HasTag(TAG_Abilities_AntiGrav) &&
                    Ability->CanActivateAbility(Spec.Handle, &Abilities->GetAbilityActorInfo()))
                {
                    Capture.bCanActivateAntiGrav = true;
                    break;
                }
            }
        }
        Capture.AntiGrav = FindAntiGravComponent(Owner);
    }
    if (Capture.World)
    {
        Capture.WorldTime = Capture.World->GetTimeSeconds();
        if (const auto* Combat = Capture.World->GetSubsystem<UCombatSubsystem>())
        {
            Capture.bInCombat = Combat->GetIsInCombat();
        }
    }
    ReadShadowstepRanges(Capture.HorizontalRange, Capture.RangeUp, Capture.RangeDown);
    float Weight = 0.0f;
    // The return value is kept apart from the weight, because "no such camera mode" and "weight 0"
    // lead IsTargetingEffectShown to opposite answers.
    Capture.bAimingCameraModeKnown = GetAimingCameraModeWeight(Weight);
    Capture.AimingCameraModeWeight = Weight;

    // The lock is taken only after the reading is done, so a running aim step holds up just the
    // final move, and that move never lands in the middle of a step.
    std::lock_guard Guard(AimLock);
    AimWork.AimCapture = std::move(Capture);
}

// Promotes the stored fallback to current target. After that the current target is valid, so
// IsUsingFallbackTarget turns false and another call does nothing until new results are published.
void UQSCharacterShadowstepComponent::ConditionalUpdateWithPossibleTarget()
{
    std::lock_guard Guard(AimLock);
    if (IsUsingFallbackTarget())
    {
        PublishTarget(Published.PossibleTarget);
        // PublishTarget keeps the old AimingState inside the current target, so the component's
        // own state has to be set separately.
        AimingState = Published.PossibleTarget.AimingState;
    }
}

bool UQSCharacterShadowstepComponent::IsUsingFallbackTarget() const
{
    // A fallback replaces the main target only when the main one is invalid for a reason that
    // still permits a fallback search. The function takes no lock of its own;
    // ConditionalUpdateWithPossibleTarget calls it with AimLock held.
    return ShouldSearchFallbacks(Published.CurrentTarget.TargetState) && TraversalCVars::UseFallback() &&
           Published.CurrentTarget.TargetState != EQuillstoneShadowstepTargetState::OutOfReach && !IsValidTarget(Published.CurrentTarget) && IsValidTarget(Published.PossibleTarget);
}

// --- the step ---

void UQSCharacterShadowstepComponent::RunAimTask()
{
    // The aim input is worked out under the lock too, from the game thread's copy.
    std::lock_guard Guard(AimLock);
    UpdateAimInput();
    RunAimStep();
}

// Turns the capture into AimStart and AimEnd. Normal aiming follows the view ray; extended aiming
// starts at the owner and turns the control rotation by a share of the yaw between body and
// camera.
void UQSCharacterShadowstepComponent::UpdateAimInput()
{
    const FShadowstepAimCapture& C = AimWork.AimCapture;
    const FVector O = C.OwnerLocation;
    FVector D;
    if (!C.bExtendedAiming)
    {
        D = C.ControlRotation.Vector();
        // Starts at the point of the view ray nearest the owner, so objects between camera and
        // character are not hit. If the owner is 300 ahead of the camera and 50 to the side, the
        // dot product is 300 and the aim starts 300 along the ray.
        AimWork.AimStart = C.CameraLocation + D * (O - C.CameraLocation).Dot(D);
    }
    else
    {
        AimWork.AimStart = O;
        double Delta = C.RootYaw - C.FollowCameraYaw;
        if (Delta > 180.0)
        {
            Delta -= 360.0;
        }
        FRotator Turned = C.ControlRotation;
        // With the body 30 degrees ahead of the camera and a multiplier of 0.5, the aim yaw is
        // turned back by 15 degrees.
        Turned.Yaw -= Delta * double(ShadowstepAimOffsetMultiplier);
        D = Turned.Vector();
    }
    // During a claw ride only the start moves to the owner; the direction chosen above stays.
    if (C.bClawRideActive)
    {
        AimWork.AimStart = O;
    }
    const FVector Feet = GetShadowstepFeetLocation();
    const float V = D.Z > 0.0 ? C.RangeUp : C.RangeDown;
    // A point within both ranges is at most their diagonal from the feet, so by the triangle
    // inequality it is no further than this from the start. Ranges 800 and 600 with a start 150
    // from the feet give 150 + 1000 = 1150. The clamp below then trims the excess.
    const float Length = float((AimWork.AimStart - Feet).Size()) + std::sqrt(C.HorizontalRange * C.HorizontalRange + V * V);
    AimWork.AimEnd = ClampToShadowstepRange(AimWork.AimStart + D * double(Length));
}

FVector UQSCharacterShadowstepComponent::GetShadowstepFeetLocation() const
{
    // Goes down the capsule's own up axis, not the world's, so the point stays at the capsule's
    // end when the character is tilted.
    return AimWork.AimCapture.CapsuleLocation - AimWork.AimCapture.CapsuleUp * double(AimWork.AimCapture.ScaledHalfHeight());
}

// Shrinks the whole offset from the feet, first for the horizontal limit and then for the vertical
// one, so its direction is kept. The second step can only shorten it, so the first limit still
// holds. With limits 1000 and 400, the offset (2000, 0, 1000) becomes (1000, 0, 500) and then
// (800, 0, 400).
FVector UQSCharacterShadowstepComponent::ClampToShadowstepRange(const FVector& Location) const
{
    const FVector Feet = GetShadowstepFeetLocation();
    FVector X = Location;
    const float HorizontalSq = float(FVector::DistSquared2D(X, Feet));
    // A negative range counts as zero. The test below then passes only for a distance above zero,
    // which also keeps the division valid.
    const float H = std::max(AimWork.AimCapture.HorizontalRange, 0.0f);
    if (HorizontalSq > H * H)
    {
        X = Feet + (X - Feet) * (double(H) / std::sqrt(double(HorizontalSq)));
    }
    // Must be measured after the horizontal step, which may already have reduced the height.
    const double Dz = X.Z - Feet.Z;
    const double V = std::max(Dz > 0.0 ? AimWork.AimCapture.RangeUp : AimWork.AimCapture.RangeDown, 0.0f);
    if (std::abs(Dz) > V)
    {
        X = Feet + (X - Feet) * (V / std::abs(Dz));
    }
    return X;
}

// Both limits are strict, so a point exactly on the edge of the range is outside. Height zero is
// tested against the downward range.
bool UQSCharacterShadowstepComponent::IsTargetInRange(const FVector& Location) const
{
    const FVector Feet = GetShadowstepFeetLocation();
    const float HorizontalSq = float(FVector::DistSquared2D(Location, Feet));
    const float H = AimWork.AimCapture.HorizontalRange;
    if (!(HorizontalSq < H * H))
    {
        return false;
    }
    const double Dz = Location.Z - Feet.Z;
    return Dz > 0.0 ? Dz < double(AimWork.AimCapture.RangeUp) : -Dz < double(AimWork.AimCapture.RangeDown);
}

// Starts a fresh list of trace records. It has to run before ValidateAimStart, which reads its own
// two traces as records 0 and 1. The shapes come from the capture, so they match the character's
// current scale.
void UQSCharacterShadowstepComponent::ResetAimTraceSet()
{
    AimWork.AimTraceSet.Reset(AimWork.AimCapture.World, AimWork.AimCapture.WalkableFloorZ);
    AimWork.AimTraceSet.Configure(AimWork.AimCapture.Query);
    AimWork.AimTraceSet.TraceChannel = AimSearchChannel;
    AimWork.CapsuleShape = FCollisionShape::MakeCapsule(AimWork.AimCapture.ScaledRadius(), AimWork.AimCapture.ScaledHalfHeight());
    AimWork.AimProbeShape = FCollisionShape::MakeSphere(AimWork.AimCapture.ScaledRadius());
    AimWork.AimProbeRotation = AimWork.AimCapture.CapsuleRotation;
}

// Runs one aim step with AimLock held by the caller. Record 0 is the thin aim line, record 1 the
// line from owner to aim start and record 2 the main sweep; later code finds record 0 by its
// number.
void UQSCharacterShadowstepComponent::RunAimStep()
{
    // In combat there is no free aiming: a fixed CannotSnapBehind target is published and nothing
    // is traced.
    if (AimWork.AimCapture.bInCombat)
    {
        PublishFixedTargetLocked(false, FVector(), nullptr);
        return;
    }
    ResetAimTraceSet();
    if (!ValidateAimStart())
    {
        FShadowstepTargetCandidate Blocked;
        Blocked.TargetState = EQuillstoneShadowstepTargetState::ForbiddenSurface;
        Blocked.DebugContext = EShadowstepTargetDebugContext::BadCameraStart;
        // A blocked start still publishes a complete target at the owner. ForbiddenSurface also
        // keeps IsUsingFallbackTarget from bringing in an older fallback.
        Blocked.EffectLocation = Blocked.SurfaceLocation = Blocked.Location = AimWork.AimCapture.OwnerLocation;
        Blocked.DisplayNormal = Blocked.SurfaceNormal = Blocked.Normal = WorldUp;
        PublishTarget(Blocked);
        AimingState = EQuillstoneShadowstepAimingState::Ready;
        return;
    }
    AimWork.AimTraceSet.Trace(AimWork.AimStart, AimWork.AimEnd, AimWork.AimProbeShape, AimWork.AimProbeRotation);
    const int32 MainSweep = AimWork.AimTraceSet.Num() - 1;
    // The sweeps that look for a target use AimSearchChannel; the checks made around a found
    // target use AimCollisionChannel.
    AimWork.AimTraceSet.TraceChannel = AimCollisionChannel;
    // Clears the fallback results of the previous step, so a step that skips the fallback search
    // does not publish old ones.
    AimWork.AimData = FShadowstepAimData();
    EvaluateTargetCandidate(AimWork.AimData.Main, AimWork.AimTraceSet, AimWork.AimCapture.AntiGrav, MainSweep);
    if (ShouldSearchFallbacks(AimWork.AimData.Main.TargetState))
    {
        PrepareFallbackSweeps();
        if (!EvaluateFallbacks(0))
        {
            // Nothing is published on a break. Readers keep the previous targets until
            // ResumeAimStep gets through the remaining fallbacks.
            AimingState = EQuillstoneShadowstepAimingState::BusyBreak;
            return;
        }
    }
    PublishAimResults();
    AimingState = EQuillstoneShadowstepAimingState::Ready;
}

// Continues after a BusyBreak with the trace records, main candidate and best fallback left in
// AimWork. It does not rebuild the aim line, because the fallback indices refer to the existing
// records.
void UQSCharacterShadowstepComponent::ResumeAimStep()
{
    std::lock_guard Guard(AimLock);
    if (AimWork.AimCapture.bInCombat)
    {
        PublishFixedTargetLocked(false, FVector(), nullptr);
        return;
    }
    // After a break at fallback 5 the work goes on at 6. If the break came after the last
    // fallback, the loop has nothing left and the results are published at once.
    if (EvaluateFallbacks(AimWork.AimData.LastFallbackIndex + 1))
    {
        PublishAimResults();
        AimingState = EQuillstoneShadowstepAimingState::Ready;
        return;
    }
    AimingState = EQuillstoneShadowstepAimingState::BusyBreak;
}

// Checks that the aim may begin here and tightens AimStart and AimEnd for the main sweep. False
// means that the start is inside geometry or cut off from the owner.
bool UQSCharacterShadowstepComponent::ValidateAimStart()
{
    const float R = AimWork.AimProbeShape.Radius;
    AimWork.AimTraceSet.Trace(AimWork.AimStart, AimWork.AimEnd, FCollisionShape());
    const FOstraGeomRecordView Aim = AimWork.AimTraceSet.GetRecord(0);
    if (Aim.bStartPenetrating)
    {
        return false;
    }
    if (Aim.bBlockingHit)
    {
        // The main sweep need not go past the first thing the thin line hit.
        AimWork.AimEnd = Aim.ImpactPoint;
    }
    // A wall between owner and aim start would let the player pick targets on its far side, so a
    // hit here ends the step.
    AimWork.AimTraceSet.Trace(AimWork.AimCapture.OwnerLocation, AimWork.AimStart, FCollisionShape());
    if (AimWork.AimTraceSet.GetRecord(1).bBlockingHit)
    {
        return false;
    }
    if ((AimWork.AimEnd - AimWork.AimStart).Size() > 10.0 * R)
    {
        AimWork.AimStart = AimWork.AimEnd - AimWork.AimTraceSet.GetTraceDirection(0) * (10.0 * R);
    }
    return true;
}

bool UQSCharacterShadowstepComponent::ShouldSearchFallbacks(EQuillstoneShadowstepTargetState State) const
{
    using S = EQuillstoneShadowstepTargetState;
    // Single target mode stops the search once the targeting effect is showing. The excluded
    // states are final answers that a neighbouring sweep should not replace.
    return (!TraversalCVars::IsSingleTarget() || !IsTargetingEffectShown()) && TraversalCVars::UseSecondRadius() && State != S::SnapBehind &&
           State != S::CannotSnapBehind && State != S::OutOfReach && State != S::ForbiddenSurface;
}

// The effect counts as shown after the aim delay has passed and the aiming camera has fully
// blended in. If the camera mode is unknown there is no blend to wait for, so the delay alone
// decides.
bool UQSCharacterShadowstepComponent::IsTargetingEffectShown() const
{
    if (AimWork.AimCapture.WorldTime - AimWork.AimStartTime <= double(TraversalCVars::AimDelay()))
    {
        return false;
    }
    return !AimWork.AimCapture.bAimingCameraModeKnown || AimWork.AimCapture.AimingCameraModeWeight >= 1.0f;
}

// Traces the fallback sweeps in two rings around the aim point without judging them;
// EvaluateFallbacks does that afterwards, in slices.
void UQSCharacterShadowstepComponent::PrepareFallbackSweeps()
{
    const FVector P = AimPointOf(AimWork.AimTraceSet);
    FVector A1, A2;
    // A1 and A2 span the plane across the aim direction, so the ring faces along the aim line.
    BestAxisVectors(UnitOrZero(AimWork.AimStart - AimWork.AimEnd), A1, A2);
    const FVector Ring[8] = {A1, -A1, A2, -A2, (A1 + A2) * Diagonal, (A1 + A2) * -Diagonal, (A2 - A1) * Diagonal, (A2 - A1) * -Diagonal};
    AimWork.AimData.BestFallbackContext = EShadowstepTargetResultContext::Invalid;
    // The largest float, so the first usable fallback wins on distance.
    AimWork.AimData.BestFallbackDistanceSq = 3.4028235e38f;
    AimWork.AimData.FirstFallbackEntry = AimWork.AimTraceSet.Num();
    AimWork.AimTraceSet.TraceChannel = AimSearchChannel;
    // Copied by value because the loop adds records, which could move the list under a reference.
    const FHitResult AimLine = AimWork.AimTraceSet.GetTraceRecord(0).Hit;
    const double Length = (AimLine.TraceEnd - AimLine.TraceStart).Size();
    for (int32 I = 0; I < FShadowstepAimData::NumFallbacks; ++I)
    {
        // The first eight sweeps lie 100 from the aim point and later ones 200. Index 10, for
        // example, takes Ring[2], which is A2, at 200.
        const FVector Q = P + Ring[I % 8] * (I < 8 ? 100.0 : 200.0);
        // Q only gives the direction. The sweep runs through it for the full line length, so the
        // spread grows with distance: 100 off at 500 becomes 200 off at 1000.
        const bool bHit = AimWork.AimTraceSet.Trace(AimLine.TraceStart, AimLine.TraceStart + UnitOrZero(Q - AimLine.TraceStart) * Length, AimWork.AimProbeShape, AimWork.AimProbeRotation);
        const FHitResult& Hit = AimWork.AimTraceSet.GetTraceRecord(AimWork.AimTraceSet.Num() - 1).Hit;
        AimWork.AimData.FallbackPoints[size_t(I)] = bHit ? Hit.Location : Hit.TraceEnd;
        AimWork.AimData.FallbackStates[size_t(I)] = EShadowstepTargetResultContext::Invalid;
    }
    // Candidate evaluation expects the collision channel again.
    AimWork.AimTraceSet.TraceChannel = AimCollisionChannel;
}

bool UQSCharacterShadowstepComponent::EvaluateFallbacks(int32 FirstIndex)
{
    const int32 Threshold = TraversalCVars::SweepThreshold();
    for (int32 I = FirstIndex; I < FShadowstepAimData::NumFallbacks; ++I)
    {
        EvaluateFallback(I);
        // The budget is tested after a fallback is done, so each slice finishes at least one, even
        // with a threshold of 0. With a threshold of 40 and a slice that began at 60 records, the
        // break comes at 101 or more.
        if (AimWork.AimTraceSet.Num() - AimWork.AimData.SliceStartSweepCount > Threshold)
        {
            AimWork.AimData.SliceStartSweepCount = AimWork.AimTraceSet.Num();
            AimWork.AimData.LastFallbackIndex = I;
            return false;
        }
    }
    return true;
}

// Judges one prepared sweep and keeps it if it beats the best so far. The class is stored even
// when it is Invalid, because the states are published for each fallback.
void UQSCharacterShadowstepComponent::EvaluateFallback(int32 Index)
{
    FShadowstepTargetCandidate R;
    EvaluateTargetCandidate(R, AimWork.AimTraceSet, AimWork.AimCapture.AntiGrav, AimWork.AimData.FirstFallbackEntry + Index);
    const EShadowstepTargetResultContext Context = ClassifyFallback(AimWork.AimData.Main, R);
    AimWork.AimData.FallbackStates[size_t(Index)] = Context;
    if (Context == EShadowstepTargetResultContext::Invalid)
    {
        return;
    }
    const float DistanceSq = float(FVector::DistSquared(R.SurfaceLocation, AimPointOf(AimWork.AimTraceSet)));
    if (IsBetterFallback(Context, DistanceSq, AimWork.AimData.BestFallbackContext, AimWork.AimData.BestFallbackDistanceSq))
    {
        AimWork.AimData.BestFallbackContext = Context;
        AimWork.AimData.BestFallbackDistanceSq = DistanceSq;
        AimWork.AimData.BestFallback = R;
        AimWork.AimData.BestFallbackIndex = Index;
    }
}

// Sorts a usable fallback by whether it lies on the same kind of surface as the main candidate;
// IsBetterFallback prefers those that do.
EShadowstepTargetResultContext UQSCharacterShadowstepComponent::ClassifyFallback(const FShadowstepTargetCandidate& Main, const FShadowstepTargetCandidate& Fallback)
{
    if (!IsValidTarget(Fallback))
    {
        return EShadowstepTargetResultContext::Invalid;
    }
    const bool bMainOnGround = Main.SurfaceType == EQuillstoneAntiGravSurfaceType::Ground;
    // For a main hit on the ground, another horizontal ground target is the same surface, whatever
    // its slope. Otherwise type and direction must both match: for unit normals the limit is about
    // 5 degrees, so 3 degrees apart (0.9986) is the same and 10 degrees (0.985) is different.
    const bool bDifferent = bMainOnGround
                                ? (Fallback.SurfaceType != EQuillstoneAntiGravSurfaceType::Ground || !Fallback.bHorizontalFacing)
                                : (Fallback.SurfaceType != Main.SurfaceType || !(float(Fallback.SurfaceNormal.Dot(Main.SurfaceNormal)) > 0.9961947f));
    return bDifferent ? EShadowstepTargetResultContext::DifferentSurface : EShadowstepTargetResultContext::Valid;
}

// A Valid fallback beats a DifferentSurface one at any distance; within a class the nearer wins
// and a tie keeps the earlier. A DifferentSurface at 2500 gives way to a Valid at 40000, and a
// later DifferentSurface at 100 is then refused.
bool UQSCharacterShadowstepComponent::IsBetterFallback(EShadowstepTargetResultContext Context, float DistanceSq, EShadowstepTargetResultContext BestContext,
                                                       float BestDistanceSq)
{
    const bool bBestValid = BestContext == EShadowstepTargetResultContext::Valid;
    switch (Context)
    {
    case EShadowstepTargetResultContext::Valid: return !bBestValid || DistanceSq < BestDistanceSq;
    case EShadowstepTargetResultContext::DifferentSurface: return !bBestValid && DistanceSq < BestDistanceSq;
    default: return false;
    }
}

// The main candidate becomes the current target even when it is invalid. The best fallback waits
// as PossibleTarget until ConditionalUpdateWithPossibleTarget promotes it.
void UQSCharacterShadowstepComponent::PublishAimResults()
{
    PublishTarget(AimWork.AimData.Main);
    Published.FallbackStates = AimWork.AimData.FallbackStates;
    Published.FallbackPoints = AimWork.AimData.FallbackPoints;
    Published.PossibleTarget = AimWork.AimData.BestFallback;
    Published.PossibleTargetIndex = AimWork.AimData.BestFallbackIndex;
}

void UQSCharacterShadowstepComponent::PublishTarget(const FShadowstepTargetCandidate& Result)
{
    // The aiming state inside the current target survives the copy; callers report progress
    // through the component's AimingState instead.
    const EQuillstoneShadowstepAimingState Kept = Published.CurrentTarget.AimingState;
    Published.CurrentTarget = Result;
    Published.CurrentTarget.AimingState = Kept;
}

void UQSCharacterShadowstepComponent::PublishFixedTarget(bool bSnapBehind, const FVector& Location, AActor* Actor)
{
    std::lock_guard Guard(AimLock);
    PublishFixedTargetLocked(bSnapBehind, Location, Actor);
}

// Publishes a target that needs no tracing. It expects AimLock to be held already, which lets
// RunAimStep and ResumeAimStep call it from inside their own lock. The surface point comes from
// the caller for a snap behind, else from the enemy's capsule, else from below the owner.
void UQSCharacterShadowstepComponent::PublishFixedTargetLocked(bool bSnapBehind, const FVector& Location, AActor* Actor)
{
    FShadowstepTargetCandidate R;
    if (bSnapBehind)
    {
        R.SurfaceLocation = Location;
    }
    else if (const auto* Enemy = Cast<ACharacter>(Actor); Enemy && Enemy->GetCapsuleComponent())
    {
        // The enemy's feet: the centre of its capsule's lower sphere.
        const UCapsuleComponent* Capsule = Enemy->GetCapsuleComponent();
        const FVector Scale = Capsule->GetComponentScale();
        // With half height 88, radius 34 and scale 1 the point lies 54 below the capsule centre.
        R.SurfaceLocation = Capsule->GetComponentLocation() - FVector(0, 0, Capsule->GetUnscaledCapsuleHalfHeight() * Scale.Z -
                                                                                   Capsule->GetUnscaledCapsuleRadius() * std::min(Scale.X, Scale.Y));
    }
    else
    {
        R.SurfaceLocation = AimWork.AimCapture.OwnerLocation - FVector(0, 0, CapsuleLift());
    }
    R.AimingState = bSnapBehind ? EQuillstoneShadowstepAimingState::Ready : EQuillstoneShadowstepAimingState::Invalid;
    R.TargetState = bSnapBehind ? EQuillstoneShadowstepTargetState::SnapBehind : EQuillstoneShadowstepTargetState::CannotSnapBehind;
    R.DebugContext = EShadowstepTargetDebugContext::NoContext;
    // Setting the character makes FinalizeArrival place the effect on that actor instead of at the
    // landing point.
    R.SnapBehindCharacter = bSnapBehind ? Actor : nullptr;
    R.bHorizontalFacing = true;
    R.SurfaceNormal = WorldUp;
    R.AntiGravTransition = EQuillstoneAntiGravTransitionType::NoTransition;
    // Location, normal and effect position are derived from the surface fields, so those must be
    // filled in before this call.
    FinalizeArrival(R);
    PublishTarget(R);
    AimingState = R.AimingState;
}

// A failed transition rules a target out even if its state looks usable.
bool UQSCharacterShadowstepComponent::IsValidTarget(const FShadowstepTargetCandidate& Result)
{
    using S = EQuillstoneShadowstepTargetState;
    return (Result.TargetState == S::Normal || Result.TargetState == S::SnapBehind || Result.TargetState == S::AntiGrav) &&
           Result.AntiGravTransition != EQuillstoneAntiGravTransitionType::Failure;
}

// --- evaluation ---

float UQSCharacterShadowstepComponent::GetGroundSnappingDistance() const
{
    const float Override = TraversalCVars::GroundSnappingDistanceOverride();
    // Zero or a negative override means that the component's own property applies.
    return Override > 0.0f ? Override : GroundSnappingDistance;
}

float UQSCharacterShadowstepComponent::GetRoofSnappingDistance() const
{
    const float Override = TraversalCVars::RoofSnappingDistanceOverride();
    return Override > 0.0f ? Override : RoofCornerDistance;
}

// Fills the surface fields and the arrival fields alike, because the squeezable gap case returns
// without FinalizeArrival. Location and Normal may refer to Result's own surface fields, as in the
// invalid floor case; they are not overwritten with other values here.
void UQSCharacterShadowstepComponent::SetTargetFailure(FShadowstepTargetCandidate& Result, EQuillstoneShadowstepTargetState State,
                                                       EShadowstepTargetDebugContext Context, const FVector& Location, const FVector& Normal) const
{
    Result.TargetState = State;
    Result.DebugContext = Context;
    Result.AimingState = EQuillstoneShadowstepAimingState::Ready;
    Result.SurfaceLocation = Result.Location = Location;
    Result.SurfaceNormal = Result.Normal = Normal;
    Result.DisplayNormal = Normal;
    Result.EffectLocation = Location;
}

// Derives the landing point, normals and effect position from what the evaluation found. A real
// transition lands at the corner; otherwise the surface point is used.
void UQSCharacterShadowstepComponent::FinalizeArrival(FShadowstepTargetCandidate& Result) const
{
    if (IsRealTransition(Result.AntiGravTransition))
    {
        Result.Location = Result.CornerPoint;
        Result.Normal = Result.CornerNormal;
    }
    else
    {
        Result.Location = Result.SurfaceLocation;
        Result.Normal = Result.SurfaceNormal;
    }
    // Has to follow the copy above, since it replaces the copied normal with straight up.
    if (Result.bHorizontalFacing)
    {
        Result.Normal = WorldUp;
    }
    Result.DisplayNormal = Result.Normal;
    if (const AActor* Actor = Result.SnapBehindCharacter.Get())
    {
        Result.EffectLocation = Actor->GetActorLocation();
    }
    else
    {
        // The lift follows the landing normal, so on a wall the effect stands out from the wall.
        // EffectOffset moves only the effect, not the landing point.
        Result.EffectLocation = Result.Location + Result.Normal * double(CapsuleLift()) + Result.EffectOffset;
    }
}

// Judges one sweep record, for the main aim and the fallbacks alike. Helper volumes and squeezable
// gaps are settled first. A hit in range is then judged by its surface, and without one the target
// is dropped to the ground below.
void UQSCharacterShadowstepComponent::EvaluateTargetCandidate(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom,
                                                              const UQSCharacterAntiGravComponent* AntiGrav, int32 Index)
{
    const FOstraGeomRecordView Hit = Geom.GetRecord(Index);
    const FHitResult& Full = Geom.GetTraceRecord(Index).Hit;
    // Copied now because it is used after further traces, when the reference into the records may
    // no longer hold.
    const FVector TraceEnd = Full.TraceEnd;
    const bool bInRange = Hit.IsGoodHit() && IsTargetInRange(Hit.ImpactPoint);
    Result.SnapBehindCharacter = nullptr;
    Result.SurfaceType = EQuillstoneAntiGravSurfaceType::Ground;
    Result.AntiGravTransition = EQuillstoneAntiGravTransitionType::NoTransition;
    Result.CornerDirection = FVector();
    Result.EffectOffset = FVector();
    if (EvaluateTraversalHelperVolumeTarget(Result, Geom, Index))
    {
        return;
    }
    if (Hit.bBlockingHit && Cast<ASqueezableGap>(Full.GetActor()))
    {
        SetTargetFailure(Result, EQuillstoneShadowstepTargetState::InvalidTarget, EShadowstepTargetDebugContext::SqueezableGap, Hit.Location, Hit.Normal);
        return;
    }
    // An owner without the component is judged with the class defaults, so the tests below need no
    // null case.
    const UQSCharacterAntiGravComponent& Powers = AntiGrav ? *AntiGrav : *GetDefault<UQSCharacterAntiGravComponent>();
    if (bInRange)
    {
        FVector Raw;
        if (Geom.IsForbiddenAntiGravSurface(Index))
        {
            SetTargetFailure(Result, EQuillstoneShadowstepTargetState::ForbiddenSurface, EShadowstepTargetDebugContext::ForbiddenSurface, Hit.Location,
                             Hit.Normal);
        }
        else if (!Powers.GetSnappedSurfaceNormal(Geom, AimWork.CapsuleShape, Index, Result.SurfaceLocation, Result.SurfaceNormal, Result.SurfaceType, &Raw))
        {
            SetTargetFailure(Result, EQuillstoneShadowstepTargetState::InvalidTarget, EShadowstepTargetDebugContext::AntiGravNormalNotFound, Hit.Location,
                             Hit.Normal);
        }
        else if (!IsWalkableNormal(Geom, Result.SurfaceNormal))
        {
            // Too steep to stand on: the target is either the wall itself or the roof edge above,
            // and the transition test decides.
            EvaluateSurfaceTransitionTarget(Result, Geom, Powers, Index);
        }
        else if (!EvaluateGroundTarget(Result, Geom, Powers, Index, Raw))
        {
            SetTargetFailure(Result, EQuillstoneShadowstepTargetState::InvalidTarget, EShadowstepTargetDebugContext::InvalidFloor, Result.SurfaceLocation,
                             Result.SurfaceNormal);
        }
    }
    else if (!SnapTargetToGround(Result, Geom, Powers, Index))
    {
        // SnapTargetToGround has already chosen the state, so it is passed through unchanged.
        SetTargetFailure(Result, Result.TargetState, EShadowstepTargetDebugContext::SnapToGround, TraceEnd, WorldUp);
    }
    Result.AimingState = EQuillstoneShadowstepAimingState::Ready;
    FinalizeArrival(Result);
    // ForbiddenSurface and OutOfReach are already final. InvalidTarget is still checked, because a
    // volume found there turns it into ForbiddenSurface, which stops the fallback search.
    if (IsValidTarget(Result) || Result.TargetState == EQuillstoneShadowstepTargetState::InvalidTarget)
    {
        ValidateArrivalSpace(Result, Geom);
    }
}

// True means that a helper volume settled this candidate, even if the outcome is InvalidTarget;
// the caller then does no tests of its own. False leaves the candidate to the normal evaluation.
bool UQSCharacterShadowstepComponent::EvaluateTraversalHelperVolumeTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, int32 Index)
{
    // A copy, since the landing trace below adds a record.
    const FHitResult Hit = Geom.GetTraceRecord(Index).Hit;
    if (!Hit.IsValidBlockingHit() || !Geom.World)
    {
        return false;
    }
    std::vector<FOverlapResult> Overlaps;
    // The tiny sphere asks which volumes contain the impact point; the first helper volume in the
    // list is used.
    Geom.World->OverlapMultiByChannel(Overlaps, Hit.ImpactPoint, FQuat(), TraversalChannel, FCollisionShape::MakeSphere(0.01f));
    const ATraversalHelperVolume* Volume = nullptr;
    for (const FOverlapResult& Overlap : Overlaps)
    {
        if ((Volume = Cast<ATraversalHelperVolume>(Overlap.GetActor())))
        {
            break;
        }
    }
    if (!Volume)
    {
        return false;
    }
    Result.DebugContext = EShadowstepTargetDebugContext::TraversalHelperVolume;
    Result.AimingState = EQuillstoneShadowstepAimingState::Ready;
    FTraversalHelperShadowstepTarget Target;
    const double Lift = CapsuleLift();
    if (Volume->GetShadowstepTarget(AimWork.CapsuleShape.Radius, Hit.TraceStart, Hit.Location, Hit.Normal, Target))
    {
        // The trace covers two half heights to each side of the foot point, so a half height of 88
        // searches 176 each way. If nothing is hit, the foot point itself is the landing.
        const FVector Reach = Target.Direction * (2.0 * AimWork.CapsuleShape.HalfHeight);
        const bool bLanded = Geom.Trace(Target.FootPoint + Reach, Target.FootPoint - Reach, AimWork.AimProbeShape, AimWork.AimProbeRotation) ||
                             Geom.GetRecord(Geom.Num() - 1).bBlockingHit;
        Result.Location = bLanded ? Geom.GetRecord(Geom.Num() - 1).Location : Target.FootPoint;
        Result.Normal = Target.Direction;
        Result.DisplayNormal = Target.UpNormal;
        Result.EffectLocation = Target.Point + Target.UpNormal * Lift;
        Result.AntiGravTransition = EQuillstoneAntiGravTransitionType::NoTransition;
        Result.TargetState = EQuillstoneShadowstepTargetState::Normal;
        return true;
    }
    Result.DisplayNormal = Target.UpNormal;
    Result.Location = Hit.Location;
    Result.Normal = Hit.Normal;
    Result.EffectLocation = Hit.Location + Target.UpNormal * Lift;
    Result.TargetState = EQuillstoneShadowstepTargetState::InvalidTarget;
    return true;
}

// Accepts a walkable surface if it leads to a roof edge or has room to stand. On false the caller
// overwrites the Normal state set here with a failure.
bool UQSCharacterShadowstepComponent::EvaluateGroundTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom,
                                                           const UQSCharacterAntiGravComponent& AntiGrav, int32 Index, const FVector& RawNormal)
{
    Result.bHorizontalFacing = true;
    Result.TargetState = EQuillstoneShadowstepTargetState::Normal;
    Result.DebugContext = EShadowstepTargetDebugContext::NoContext;
    // The raw normal's horizontal part, reversed, points into the slope: (0.6, 0, 0.8) gives (-1,
    // 0, 0). A level floor has no such direction, so the edge test is skipped.
    const FVector D = UnitOrZero(FVector(-RawNormal.X, -RawNormal.Y, 0.0));
    if (std::abs(D.X) > 0.0001 || std::abs(D.Y) > 0.0001 || std::abs(D.Z) > 0.0001)
    {
        if (AntiGrav.TestRoofEdge(Geom, AimWork.CapsuleShape, {GetRoofSnappingDistance(), 0.0f, RoofCornerTestFlags}, Result.SurfaceLocation, D,
                                  Result.SurfaceLocation, Result.SurfaceNormal))
        {
            ApplyRoofSnappingCorrection(Result, Geom, Published.CurrentTarget.SurfaceLocation, Published.CurrentTarget.SurfaceNormal, D);
            return true;
        }
    }
    return Geom.TestStandingRoom(AimWork.CapsuleShape, Result.SurfaceLocation, Result.SurfaceNormal, AntiGrav.AntiGravMaxSlopeHeight, 0);
}

// Asks whether aiming at a steep surface should lead over a roof edge. The aim transition test
// runs on the search channel, and the collision channel is put back for the checks that follow.
void UQSCharacterShadowstepComponent::EvaluateSurfaceTransitionTarget(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom,
                                                                      const UQSCharacterAntiGravComponent& AntiGrav, int32 Index)
{
    Result.bHorizontalFacing = false;
    Geom.TraceChannel = AimSearchChannel;
    FAntiGravTransitionCandidate Transition;
    const FAntiGravAimTransitionParams Params{GetRoofSnappingDistance(), AntiGrav.GroundCornerDistance, AimTestFlags, RoofCornerTestFlags,
                                              AntiGrav.GroundTestFlags};
    const EQuillstoneAntiGravTransitionType Outcome =
        AntiGrav.TestAimTransition(Geom, AimWork.CapsuleShape, Index, Params, Result.SurfaceLocation, Result.SurfaceNormal, Transition);
    Geom.TraceChannel = AimCollisionChannel;
    // Stored for each outcome, but FinalizeArrival reads the corner only when AntiGravTransition
    // is a real transition, which here means OutsideRoof.
    Result.CornerPoint = Transition.TargetPoint;
    Result.CornerNormal = Transition.TargetNormal;
    Result.CornerDirection = Transition.TargetFacing;
    switch (Outcome)
    {
    case EQuillstoneAntiGravTransitionType::OutsideRoof:
        Result.AntiGravTransition = EQuillstoneAntiGravTransitionType::OutsideRoof;
        Result.bHorizontalFacing = true;
        Result.TargetState = EQuillstoneShadowstepTargetState::Normal;
        Result.DebugContext = EShadowstepTargetDebugContext::AntiGravTransition;
        ApplyRoofSnappingCorrection(Result, Geom, Result.CornerPoint, Result.CornerNormal, Result.CornerDirection);
        break;
    case EQuillstoneAntiGravTransitionType::Failure:
        Result.AntiGravTransition = EQuillstoneAntiGravTransitionType::Failure;
        Result.TargetState = EQuillstoneShadowstepTargetState::InvalidTarget;
        Result.DebugContext = EShadowstepTargetDebugContext::AntiGravTransition;
        break;
    default:
        // The other outcomes keep the target on the wall itself, which is usable only if an
        // anti-gravity ability can be activated. AntiGravTransition stays NoTransition, so the
        // arrival uses the surface point.
        Result.TargetState = AimWork.AimCapture.bCanActivateAntiGrav ? EQuillstoneShadowstepTargetState::AntiGrav : EQuillstoneShadowstepTargetState::InvalidTarget;
        Result.DebugContext = EShadowstepTargetDebugContext::NoContext;
        break;
    }
}

// Looks for a floor below the end of the sweep. On false, TargetState tells the caller why.
bool UQSCharacterShadowstepComponent::SnapTargetToGround(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom,
                                                         const UQSCharacterAntiGravComponent& AntiGrav, int32 Index)
{
    const FHitResult Hit = Geom.GetTraceRecord(Index).Hit;
    // A sweep that began inside geometry gives no usable point to drop from. InvalidTarget, unlike
    // the two failure states at the end, still permits the fallback search.
    if (Hit.bBlockingHit && Hit.bStartPenetrating)
    {
        Result.bHorizontalFacing = false;
        Result.TargetState = EQuillstoneShadowstepTargetState::InvalidTarget;
        return false;
    }
    // Steps one unit off the surface that was hit, so the downward sweep does not begin in contact
    // with it.
    const FVector Probe = Hit.bBlockingHit ? Hit.Location + Hit.Normal : Hit.TraceEnd;
    // Taken before the call because FindGroundBelow may add two records, and the checks below need
    // the first, wide one.
    const int32 GroundSweep = Geom.Num();
    const bool bFound = FindGroundBelow(Geom, AimWork.AimProbeShape, AimWork.AimProbeRotation, Probe, GetGroundSnappingDistance(), Result.SurfaceLocation, Result.SurfaceNormal);
    const bool bForbidden = Geom.IsForbiddenAntiGravSurface(GroundSweep);
    // Walkable for the movement and standable both: a floor the character may not step onto is no landing.
    const bool bSuccess = bFound && !bForbidden && Geom.IsWalkableHit(GroundSweep) && Geom.IsRecordStandable(GroundSweep) &&
                          Geom.TestStandingRoom(AimWork.CapsuleShape, Result.SurfaceLocation, Result.SurfaceNormal, AntiGrav.AntiGravMaxSlopeHeight, 0);
    Result.bHorizontalFacing = bSuccess;
    if (bSuccess)
    {
        Result.TargetState = EQuillstoneShadowstepTargetState::Normal;
        Result.DebugContext = EShadowstepTargetDebugContext::SnapToGround;
        return true;
    }
    Result.TargetState = bForbidden ? EQuillstoneShadowstepTargetState::ForbiddenSurface : EQuillstoneShadowstepTargetState::OutOfReach;
    return false;
}

// Shifts only the displayed effect near a roof edge. It probes a spot moved back from Point
// against Direction, and a miss leaves EffectOffset as it was.
void UQSCharacterShadowstepComponent::ApplyRoofSnappingCorrection(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom, const FVector& Point,
                                                                  const FVector& Normal, const FVector& Direction) const
{
    const float Correction = TraversalCVars::RoofSnappingCorrection();
    if (Correction <= 0.0f)
    {
        return;
    }
    const FVector Q = Point - Direction * double(Correction);
    const double S = AimWork.AimProbeShape.Radius;
    // The sweep runs from two radii above the spot to two radii below it along the normal, so a
    // small height difference is still found.
    Geom.Trace(Q + Normal * (2.0 * S), Q - Normal * (2.0 * S), AimWork.AimProbeShape, AimWork.AimProbeRotation);
    const FOstraGeomRecordView Hit = Geom.GetRecord(Geom.Num() - 1);
    if (Hit.bBlockingHit)
    {
        Result.EffectOffset = Hit.Location - Point;
    }
}

// Can only downgrade a result: a non-traversal volume on the aim line makes it forbidden, and
// vines at the landing make it invalid.
void UQSCharacterShadowstepComponent::ValidateArrivalSpace(FShadowstepTargetCandidate& Result, FOstraGeomProcessor& Geom)
{
    // Record 0 is the thin aim line, so a fallback is tested against the player's aim and not
    // against its own sweep.
    const FHitResult AimLine = Geom.GetTraceRecord(0).Hit;
    std::vector<AActor*> Actors;
    Geom.TraceMultiActors(AimLine.TraceStart, AimLine.TraceEnd, TraversalChannel, Actors);
    for (const AActor* Actor : Actors)
    {
        if (Cast<ANonTraversalVolume>(Actor))
        {
            Result.TargetState = EQuillstoneShadowstepTargetState::ForbiddenSurface;
            Result.DebugContext = EShadowstepTargetDebugContext::NonTraversalVolume;
            return;
        }
    }
    if (!Geom.World)
    {
        return;
    }
    const float Radius = AimWork.AimCapture.ScaledRadius();
    std::vector<FOverlapResult> Overlaps;
    // The capsule is turned from world up to the landing normal and moved one radius off the
    // surface, so it fits walls as well as floors.
    Geom.World->OverlapMultiByChannel(Overlaps, Result.Location + Result.Normal * double(Radius), FindBetweenNormals(WorldUp, Result.Normal),
                                      TraversalChannel, FCollisionShape::MakeCapsule(Radius, AimWork.AimCapture.ScaledHalfHeight()));
    for (const FOverlapResult& Overlap : Overlaps)
    {
        if (const AActor* Actor = Overlap.GetActor(); Actor && Actor->ActorHasTag(FName("VineMesh")))
        {
            Result.TargetState = EQuillstoneShadowstepTargetState::InvalidTarget;
            Result.DebugContext = EShadowstepTargetDebugContext::Vines;
            return;
        }
    }
}

// --- the aiming camera -----------------------------------------------------------------------------------------

void UQSCharacterShadowstepComponent::UpdateAimingCameraMode(bool bEnable, const FOstraCameraModeSelector& AimingCameraModes)
{
    const auto* Owner = Cast<ACharacter>(GetOwner());
    UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(Owner);
    if (!Camera)
    {
        return;
    }
    if (CameraState.AimingCameraModeHandle.IsValid())
    {
        Camera->PopCameraMode(CameraState.AimingCameraModeHandle);
        // Clearing the handle keeps a later call from popping the same mode again.
        CameraState.AimingCameraModeHandle = FOstraCameraModeHandle();
    }
    if (bEnable)
    {
        const UAbilitySystemComponent* ASC = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Owner, true);
        CameraState.AimingCameraModeHandle = Camera->PushCameraModeFromSelector(AimingCameraModes, ASC ? ASC->GetOwnedGameplayTags() : FGameplayTagContainer());
    }
}

// False means no camera or no mode for the handle. CaptureAimInputs passes that on as
// bAimingCameraModeKnown.
bool UQSCharacterShadowstepComponent::GetAimingCameraModeWeight(float& OutWeight) const
{
    const UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(GetOwner());
    return Camera && Camera->GetCameraModeByHandle(CameraState.AimingCameraModeHandle, OutWeight);
}
