#pragma once
// A ladder's line: from the component's location S to its far end E (EndLocation through the component's
// transform), with rungs every RungSpacing centimetres. It answers where a character is along it and where a
// climb starts; it has no collision of its own (the ladder actor's triggers notice characters).
#include "Core/Math.h"
#include "Framework/PrimitiveComponent.h"

class ULadderComponentBase : public UPrimitiveComponent
{
    QS_CLASS(ULadderComponentBase, UPrimitiveComponent)
public:
    // The far end, relative to the component (the ladder actor sets (100, 0, 500)).
    FVector EndLocation;
    // Centimetres in front of the ends where a character steps off.
    float DismountOffset = 35.0f;
    // Whether a character may get on (and, at the top, off) at that end.
    bool bTopEntranceOpen = true;
    bool bBottomEntranceOpen = true;
    // Centimetres between rungs, and the offsets of the first hand hold from the bottom and the top, and of the
    // rung a slide snaps onto.
    float RungSpacing = 30.0f;
    float BottomStartOffset = -1.0f;
    float TopStartOffset = 8.0f;
    float SlideExitRungOffset = 19.0f;

    FVector GetWorldEndLocation() const;
    float GetLadderLength() const;
    // The point's distance along the axis from S, clamped to [0, length].
    float FindDistanceAlongLadder(const FVector& InPoint) const;
    FVector FindNearestLocationOnLadder(const FVector& InPoint) const;
    // While a slide comes to rest: the rung near the current location when it is nearer than the point (in its spot),
    // else the point on the ladder (not in its spot).
    FVector FindNearestLocationOnLadderDuringSlideExit(const FVector& InPoint, const FVector& CurrentLocation, bool& OutIsInSpot) const;
    // The hand hold where a climb entered from the top (bIsUp) or the bottom starts.
    FVector FindStartLocationOnLadder(const FVector& InPoint, bool bIsUp) const;
    // The unit axis from S to E, in world space.
    FVector GetLadderClimbDirection(bool bInShouldBeEnabled = true) const;
    // The axis as up and the component's forward as forward; the go-down one faces the other way.
    FRotator GetLadderClimbOrientation() const;
    FRotator GetLadderGoDownOrientation() const;
    // The actor is nearer to E than to S.
    bool IsEnterUp(const FVector& ActorLocation) const;

private:
    FRotator MakeOrientation(const FVector& Forward) const;
};
