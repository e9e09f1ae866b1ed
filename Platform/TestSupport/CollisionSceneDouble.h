/*
 * Implements the collision scene interface with canned answers held in public fields. A test fills
 * in the answers before the code under test runs, then reads the last overlap request back.
 * Nothing is reset between calls: the answers stay until the test changes them, and a new overlap
 * request overwrites the previous one.
 */
#pragma once
// The collision scene's test double: it records the overlap and teleport-spot requests and answers what the test
// set; every other query finds nothing and components are not tracked.
#include "Framework/CollisionQueries.h"

class FCollisionSceneDouble : public ICollisionScene
{
public:
    // The rotation is not kept. The returned flag is independent of the list, so by default the
    // call returns true with no overlaps.
    bool OverlapMultiByChannel(std::vector<FOverlapResult>& OutOverlaps, const FVector& Position, const FQuat&, ECollisionChannel Channel,
                               const FCollisionShape& Shape, const FCollisionQueryParams& Params) override
    {
        LastPosition = Position;
        LastChannel = Channel;
        LastShape = Shape;
        LastParams = Params;
        // Copied rather than moved, so the same answer serves later calls; whatever the caller's
        // array held is replaced.
        OutOverlaps = Results;
        return bBlocking;
    }
    bool FindTeleportSpot(const AActor*, FVector& InOutLocation, const FRotator&) override
    {
        // The location moves even when the answer is false. With a nudge of (0, 0, 50), (100, 0,
        // 0) becomes (100, 0, 50), and passing that back in moves it again.
        InOutLocation = InOutLocation + Nudge;
        return bSpotFree;
    }
    bool SweepQuery(std::vector<FHitResult>& OutHits, const FVector&, const FVector&, const FQuat&, const FCollisionShape&, const FCollisionFilter&,
                    const FCollisionQueryParams&, ECollisionQueryMode) const override
    {
        // Cleared so that an array the caller reuses does not keep hits from an earlier query.
        OutHits.clear();
        return false;
    }
    bool OverlapQuery(std::vector<FOverlapResult>& OutOverlaps, const FVector&, const FQuat&, const FCollisionShape&, const FCollisionFilter&,
                      const FCollisionQueryParams&, ECollisionQueryMode) const override
    {
        OutOverlaps.clear();
        return false;
    }
    bool ComponentOverlapMulti(std::vector<FOverlapResult>& OutOverlaps, const UPrimitiveComponent*, const FVector&, const FQuat&, const FCollisionQueryParams&,
                               const FCollisionObjectQueryParams&) const override
    {
        OutOverlaps.clear();
        return false;
    }
    // The hit is left untouched, so only the return value tells that nothing was found.
    bool LineTraceComponent(FHitResult&, const UPrimitiveComponent*, const FVector&, const FVector&, const FCollisionQueryParams&) const override { return false; }
    bool ComputePenetration(FVector&, double&, const UPrimitiveComponent*, const FCollisionShape&, const FVector&, const FQuat&) const override { return false; }
    // No squared distance is negative, so -1 cannot be mistaken for a real one; the output point
    // is not written.
    double GetSquaredDistanceToCollision(const UPrimitiveComponent*, const FVector&, FVector&) const override { return -1.0; }
    void AddComponent(const UPrimitiveComponent*) override {}
    void UpdateComponent(const UPrimitiveComponent*) override {}
    void RemoveComponent(const UPrimitiveComponent*) override {}

    // What OverlapMultiByChannel answers.
    std::vector<FOverlapResult> Results;
    bool bBlocking = true;
    // What FindTeleportSpot answers, and how far it moves the location.
    bool bSpotFree = true;
    FVector Nudge;
    // The last overlap request.
    FVector LastPosition;
    // Also the value before any request, so on its own it does not prove that an overlap was asked
    // for on this channel.
    ECollisionChannel LastChannel = ECollisionChannel::ECC_WorldStatic;
    FCollisionShape LastShape;
    FCollisionQueryParams LastParams;
};
