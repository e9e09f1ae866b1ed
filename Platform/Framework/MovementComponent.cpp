/*
 * Moves one component through a chain of calls that each add a step to the last.
 * MoveUpdatedComponent screens out non-finite input and hands the move to the component;
 * SafeMoveUpdatedComponent adds a push out of penetration and one retry; SlideAlongSurface uses it
 * for up to two slides after a blocked move. The hit result is passed along and overwritten by
 * each move, so a step that needs an earlier hit's values must read them first. The gravity
 * direction is kept apart from this, together with a rotation derived from it.
 */
#include "Framework/MovementComponent.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UMovementComponent, "Engine")

QS_DEFINE_LOG_CATEGORY(LogMovementComponent, Log);

namespace
{
// The world's gravity: straight down at the standard strength, in cm/s².
constexpr float DefaultGravityZ = -980.0f;
} // namespace

UMovementComponent::UMovementComponent() { PrimaryComponentTick.bCanEverTick = true; }

void UMovementComponent::OnRegister()
{
    UActorComponent::OnRegister();
    // A component chosen before registration is kept; the owner's root is only the fallback.
    if (!UpdatedComponent)
    {
        if (AActor* Owner = GetOwner())
        {
            // Goes through the virtual setter, so UpdatedPrimitive and a subclass's override
            // follow the choice too.
            SetUpdatedComponent(Owner->GetRootComponent());
        }
    }
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
    UpdatedComponent = NewUpdatedComponent;
    // Both pointers must change together: ResolvePenetration takes its collision shape and
    // channels from the primitive while the moves go to the component.
    UpdatedPrimitive = Cast<UPrimitiveComponent>(NewUpdatedComponent);
}

bool UMovementComponent::HasValidUpdatedComponent() const
{
    if (!UpdatedComponent || UpdatedComponent->IsBeingDestroyed() || IsBeingDestroyed())
    {
        return false;
    }
    const AActor* Owner = UpdatedComponent->GetOwner();
    // A component without an owner still counts as valid.
    return !(Owner && Owner->IsActorBeingDestroyed());
}

float UMovementComponent::GetGravityZ() const { return DefaultGravityZ; }

namespace
{
// The shortest rotation taking the gravity direction onto the world's down.
FQuat WorldToGravityFor(const FVector& From)
{
    const FVector To(0, 0, -1);
    // Expects a unit vector. The cross product with 1 + cosine as W gives the half-angle
    // quaternion once normalised: for From (1, 0, 0) the axis is (0, 1, 0) and W is 1, which
    // normalises to (0, 0.707, 0, 0.707), a quarter turn about Y. Near the opposite direction both
    // axis and W shrink to nothing, hence the case below.
    const double W = 1.0 + From.Dot(To);
    if (W < 1e-8)
    {
        // Opposite: half a turn about any axis at right angles.
        return FQuat(1, 0, 0, 0);
    }
    const FVector Axis = From.Cross(To);
    return FQuat(Axis.X, Axis.Y, Axis.Z, W).GetNormalized();
}
} // namespace

void UMovementComponent::SetGravityDirection(const FVector& Direction)
{
    // Copied onto the movement's simulation every frame: an unchanged direction keeps its rotation.
    if (Direction == GravityDirection)
    {
        return;
    }
    // Stored at unit length, which WorldToGravityFor relies on.
    const FVector Normal = Direction.GetSafeNormal();
    if (Normal.IsZero())
    {
        return;
    }
    GravityDirection = Normal;
    WorldToGravity = WorldToGravityFor(Normal);
    bHasCustomGravity = !Normal.Equals(FVector(0, 0, -1));
}


FVector UMovementComponent::GetUpdatedLocation() const { return UpdatedComponent ? UpdatedComponent->GetComponentLocation() : FVector(); }

FQuat UMovementComponent::GetUpdatedQuat() const { return UpdatedComponent ? UpdatedComponent->GetComponentQuat() : FQuat(); }

bool UMovementComponent::RefuseNonFiniteMove(const FVector& Delta, const FQuat& NewRotation)
{
    if (FMath::IsFinite(Delta) && FMath::IsFinite(NewRotation))
    {
        return false;
    }
    // Left in place, a non-finite velocity would spoil the next step as well. A finite velocity is
    // kept, even though this move is refused.
    if (!FMath::IsFinite(Velocity))
    {
        Velocity = FVector();
    }
    // An input that keeps overflowing is refused every frame: the first says so.
    if (!bReportedNonFiniteMove)
    {
        bReportedNonFiniteMove = true;
        const AActor* Owner = GetOwner();
        QS_LOG(LogMovementComponent, Warning, "%s: a move of no finite size refused; %s stays where it was (later ones are refused without a line)",
               GetName().c_str(), Owner ? Owner->GetName().c_str() : "the component");
    }
    return true;
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
    // The component is tested first, so a mover with nothing to move neither logs a refusal nor
    // has its velocity reset.
    if (!UpdatedComponent || RefuseNonFiniteMove(Delta, NewRotation))
    {
        // The hit is cleared because SafeMoveUpdatedComponent reads bStartPenetrating straight
        // after the call; an old hit left there would start a push-out for a move that never ran.
        if (OutHit)
        {
            *OutHit = FHitResult();
        }
        return false;
    }
    return UpdatedComponent->MoveComponent(Delta, NewRotation, bSweep, OutHit, Teleport);
}

bool UMovementComponent::SafeMoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult& OutHit, ETeleportType Teleport)
{
    if (!UpdatedComponent)
    {
        OutHit = FHitResult();
        return false;
    }
    bool bMoved = MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit, Teleport);
    if (OutHit.bStartPenetrating && UpdatedComponent)
    {
        const FVector Adjustment = GetPenetrationAdjustment(OutHit);
        // The retry overwrites OutHit, so the caller then sees what the second try met. When the
        // push-out fails, the penetrating hit and the first try's answer stand.
        if (ResolvePenetration(Adjustment, OutHit, NewRotation))
        {
            bMoved = MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit, Teleport);
        }
    }
    return bMoved;
}

FVector UMovementComponent::GetPenetrationAdjustment(const FHitResult& Hit) const
{
    if (!Hit.bStartPenetrating)
    {
        return FVector();
    }
    // A depth of 0 still needs a nudge: the shapes touch.
    const double Depth = Hit.PenetrationDepth > 0.0 ? Hit.PenetrationDepth : 0.125;
    // A depth of 2 along (0, 0, 1) gives 2.125 up; a depth of 0 gives 0.125 + 0.125 = 0.25.
    return Hit.Normal * (Depth + PenetrationPullbackDistance);
}

bool UMovementComponent::ResolvePenetration(const FVector& Adjustment, const FHitResult& Hit, const FQuat& NewRotation)
{
    if (Adjustment.IsZero() || !UpdatedPrimitive || !HasValidUpdatedComponent())
    {
        return false;
    }
    const UWorld* World = GetWorld();
    if (!World)
    {
        return false;
    }
    // The owner and the moved primitive are left out of the test, or the shape could be blocked by
    // itself.
    FCollisionQueryParams Params(FName("MovementOverlapTest"), false, UpdatedComponent->GetOwner());
    Params.AddIgnoredComponent(UpdatedPrimitive);
    // The growth of 0.1 is less than the pull-back of 0.125, so a shape pushed straight out of a
    // flat wall by its full depth still tests free of that wall.
    const FCollisionShape Shape = UpdatedPrimitive->GetCollisionShape(PenetrationOverlapCheckInflation);
    const bool bEncroached = World->OverlapBlockingTestByChannel(Hit.TraceStart + Adjustment, NewRotation, UpdatedPrimitive->GetCollisionObjectType(), Shape,
                                                                 Params, FCollisionResponseParams(UpdatedPrimitive->GetCollisionResponseToChannels()));
    if (!bEncroached)
    {
        // Not swept: the component still stands inside the shape, so a sweep could be blocked at
        // its start.
        MoveUpdatedComponent(Adjustment, NewRotation, false, nullptr, ETeleportType::TeleportPhysics);
        bJustTeleported = true;
        return true;
    }
    // Blocked where the adjustment leads: sweep out as far as it goes.
    FHitResult SweepOutHit;
    bool bMoved = MoveUpdatedComponent(Adjustment, NewRotation, true, &SweepOutHit);
    if (!bMoved && SweepOutHit.bStartPenetrating)
    {
        // Inside a second shape too: push out of both at once.
        const FVector Second = GetPenetrationAdjustment(SweepOutHit);
        const FVector Combined = Adjustment + Second;
        // An equal second adjustment most likely comes from the same obstacle, and adding it would
        // only double the push already tried. Opposite ones cancel out and leave nothing to move
        // by.
        if (!Second.Equals(Adjustment) && !Combined.IsZero())
        {
            bMoved = MoveUpdatedComponent(Combined, NewRotation, true);
        }
    }
    if (!bMoved)
    {
        // Last resort: let the attempted move itself carry the component out, together with the
        // adjustment.
        const FVector MoveDelta = Hit.TraceEnd - Hit.TraceStart;
        if (!MoveDelta.IsZero())
        {
            bMoved = MoveUpdatedComponent(Adjustment + MoveDelta, NewRotation, true);
            // The bare move is tried only if it leads the same way as the adjustment, that is
            // outwards and not deeper in.
            if (!bMoved && MoveDelta.Dot(Adjustment) > 0.0)
            {
                bMoved = MoveUpdatedComponent(MoveDelta, NewRotation, true);
            }
        }
    }
    // Or-ed in, so a failed attempt does not clear a teleport noted earlier.
    bJustTeleported |= bMoved;
    return bMoved;
}

FVector UMovementComponent::ComputeSlideVector(const FVector& Delta, float Time, const FVector& Normal, const FHitResult&) const
{
    // Takes out the part of Delta along the unit normal, then scales the rest. Delta (10, 0, -10)
    // on a floor (0, 0, 1) with Time 0.5 loses its -10 and becomes (5, 0, 0).
    return (Delta - Normal * Delta.Dot(Normal)) * double(Time);
}

float UMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact)
{
    if (!Hit.bBlockingHit)
    {
        return 0.0f;
    }
    // Copied because Normal may refer to a field of Hit, which the slide below overwrites;
    // TwoWallAdjust needs the first wall's normal.
    const FVector OldHitNormal = Normal;
    FVector SlideDelta = ComputeSlideVector(Delta, Time, Normal, Hit);
    // Also ends here when Delta runs straight into the wall or Time is 0, as no slide is left.
    if (SlideDelta.Dot(Delta) <= 0.0)
    {
        return 0.0f;
    }
    const FQuat Rotation = GetUpdatedQuat();
    SafeMoveUpdatedComponent(SlideDelta, Rotation, true, Hit);
    // Read now, since the second slide replaces Hit.
    const float FirstHitPercent = float(Hit.Time);
    float PercentTimeApplied = FirstHitPercent;
    if (Hit.IsValidBlockingHit())
    {
        if (bHandleImpact)
        {
            HandleImpact(Hit, FirstHitPercent * Time, SlideDelta);
        }
        // Works from the first slide's Hit and changes SlideDelta in place, so the impact above
        // has to be reported before it.
        TwoWallAdjust(SlideDelta, Hit, OldHitNormal);
        // A second wall: slide along both when something is left that still goes the way of the first delta.
        if (!SlideDelta.IsNearlyZero(1e-3) && SlideDelta.Dot(Delta) > 0.0)
        {
            SafeMoveUpdatedComponent(SlideDelta, Rotation, true, Hit);
            // The second slide covers only what the first left over. If the first stopped at 0.4
            // and the second at 0.5, it used 0.5 * 0.6 = 0.3, and the answer is 0.7.
            const float SecondHitPercent = float(Hit.Time) * (1.0f - FirstHitPercent);
            PercentTimeApplied += SecondHitPercent;
            if (bHandleImpact && Hit.bBlockingHit)
            {
                HandleImpact(Hit, SecondHitPercent * Time, SlideDelta);
            }
        }
    }
    return std::clamp(PercentTimeApplied, 0.0f, 1.0f);
}

void UMovementComponent::TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const
{
    const FVector HitNormal = Hit.Normal;
    const FVector DesiredDir = Delta;
    if (OldHitNormal.Dot(HitNormal) <= 0.0)
    {
        // A corner of 90 degrees or less: move along the crease of the two walls.
        const FVector Crease = HitNormal.Cross(OldHitNormal).GetSafeNormal();
        // Keeps the part of the slide along the crease, for the time left. A floor (0, 0, 1)
        // followed by a wall (-1, 0, 0) gives the crease (0, 1, 0); a slide of (6, 8, 0) stopped
        // at 0.25 becomes 8 * 0.75 = 6 along Y. Walls facing each other exactly have no crease, so
        // the delta becomes zero.
        Delta = Crease * (Delta.Dot(Crease) * (1.0 - Hit.Time));
        if (DesiredDir.Dot(Delta) < 0.0)
        {
            Delta = Delta * -1.0;
        }
    }
    else
    {
        // An open corner: slide along the new wall.
        Delta = ComputeSlideVector(Delta, float(1.0 - Hit.Time), HitNormal, Hit);
        // A slide that would turn back is dropped; SlideAlongSurface then skips its second move.
        if (Delta.Dot(DesiredDir) <= 0.0)
        {
            Delta = FVector();
        }
        else if (std::abs(HitNormal.Dot(OldHitNormal) - 1.0) < FMath::KindaSmallNumber)
        {
            // The same wall again: nudge away from it so the next move does not start touching.
            Delta += HitNormal * 0.01;
        }
    }
}
