/*
 * Answers geometric questions about a ladder taken as a straight line from the component's
 * location to EndLocation, which is given in component space. The other queries build on the axis
 * and length worked out from these two points on each call, so moving the component needs no
 * refresh. Callers use them to project points onto the ladder, pick a hold to start or stop at,
 * and get the facing for climbing.
 */
#include "Traversal/Ladders/LadderComponentBase.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(ULadderComponentBase, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, EndLocation);
    QS_PROPERTY(C, DismountOffset);
    QS_PROPERTY(C, bTopEntranceOpen);
    QS_PROPERTY(C, bBottomEntranceOpen);
})

FVector ULadderComponentBase::GetWorldEndLocation() const { return GetComponentTransform().TransformPosition(EndLocation); }

float ULadderComponentBase::GetLadderLength() const { return float(FVector::Dist(GetComponentLocation(), GetWorldEndLocation())); }

// A ladder whose two ends coincide yields a zero vector, and the projections below then collapse
// to the component's location.
FVector ULadderComponentBase::GetLadderClimbDirection(bool) const { return (GetWorldEndLocation() - GetComponentLocation()).GetSafeNormal(); }

// Projects the point on the axis and clamps it, so points below the foot give 0 and points past
// the end give the full length.
float ULadderComponentBase::FindDistanceAlongLadder(const FVector& InPoint) const
{
    return float(std::clamp((InPoint - GetComponentLocation()).Dot(GetLadderClimbDirection()), 0.0, double(GetLadderLength())));
}

FVector ULadderComponentBase::FindNearestLocationOnLadder(const FVector& InPoint) const
{
    return GetComponentLocation() + GetLadderClimbDirection() * FindDistanceAlongLadder(InPoint);
}

FVector ULadderComponentBase::FindNearestLocationOnLadderDuringSlideExit(const FVector& InPoint, const FVector& CurrentLocation, bool& OutIsInSpot) const
{
    const double Current = FindDistanceAlongLadder(CurrentLocation);
    const double Rung = std::floor(Current / RungSpacing) * RungSpacing + SlideExitRungOffset;
    const double Wanted = FindDistanceAlongLadder(InPoint);
    // Takes whichever of the rung and the wanted point is nearer to the current place; a tie goes
    // to the rung. The flag tells the caller that the rung was chosen.
    OutIsInSpot = std::abs(Current - Rung) <= std::abs(Current - Wanted);
    return GetComponentLocation() + GetLadderClimbDirection() * (OutIsInSpot ? Rung : Wanted);
}

FVector ULadderComponentBase::FindStartLocationOnLadder(const FVector& InPoint, bool bIsUp) const
{
    const FVector Axis = GetLadderClimbDirection();
    const double Rungs = std::abs((InPoint - GetComponentLocation()).Dot(Axis)) / RungSpacing;
    // From the top the hold is three rungs below the actor, but at least four below the ladder's
    // last whole rung. At 12.7 spacings on a ladder of 12, min(9, 8) gives 8. From the bottom the
    // rung count is used as it is.
    const int32 Rung = bIsUp ? std::min(int32(Rungs) - 3, int32(GetLadderLength() / RungSpacing) - 4) : int32(Rungs);
    // Never below the first rung, even where the subtraction above went to zero or negative.
    const int32 Hold = Rung >= 2 ? Rung : 1;
    return GetComponentLocation() + Axis * (double(Hold) * RungSpacing - (bIsUp ? TopStartOffset : BottomStartOffset));
}

FRotator ULadderComponentBase::MakeOrientation(const FVector& Forward) const
{
    // Up along the axis, forward as near the given one as stays square to it.
    const FVector Up = GetLadderClimbDirection();
    // For the default end (100, 0, 500) and forward (1, 0, 0), up is about (0.196, 0, 0.981) and
    // forward tilts to (0.981, 0, -0.196).
    return FQuat::FromXZ((Forward - Up * Forward.Dot(Up)).GetSafeNormal(), Up).Rotator();
}

FRotator ULadderComponentBase::GetLadderClimbOrientation() const { return MakeOrientation(GetForwardVector()); }

FRotator ULadderComponentBase::GetLadderGoDownOrientation() const { return MakeOrientation(-GetForwardVector()); }

// True when the actor is nearer to the upper end than to the foot; equal distances count as the
// foot.
bool ULadderComponentBase::IsEnterUp(const FVector& ActorLocation) const
{
    return FVector::DistSquared(ActorLocation, GetWorldEndLocation()) < FVector::DistSquared(ActorLocation, GetComponentLocation());
}
