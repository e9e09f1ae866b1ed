/*
 * Moves a character's recorded position by swept queries and lets a trial move be taken back.
 * MoveOnRecord reads its start from the record and appends hits and overlaps to the record's
 * lists, so successive calls chain. The saved moves form a stack over that same state: a push
 * before the trial, then one revert or pop to end it.
 */
#include "OstraAsyncMovementRecord.h"
#include "Framework/Actor.h"

#include <cmath>

FOstraAsyncMovementRecord::FOstraAsyncMovementRecord()
{
    // The usual step's hits and overlaps fit without allocating during it.
    BlockingHits.reserve(2);
    PendingOverlaps.reserve(3);
    Impacts.reserve(4);
    SavedMoves.reserve(2);
}

void FOstraAsyncMovementRecord::ResetOutputs()
{
    // Open saved moves are not dropped here, and the lengths they hold still refer to the lists
    // from before the clear.
    Impacts.clear();
    BlockingHits.clear();
    PendingOverlaps.clear();
    bOverlapsIncluded = false;
    bMoved = false;
}

void FOstraAsyncMovementRecord::PushSavedMove()
{
    // Only list lengths are stored, which is enough while the lists just grow: with 1 impact at
    // the push and 3 now, a revert cuts back to 1.
    SavedMoves.push_back({Location, Rotation, Impacts.size(), BlockingHits.size(), PendingOverlaps.size(), bJustTeleported, bOverlapsIncluded, bMoved});
}

bool FOstraAsyncMovementRecord::RevertSavedMove()
{
    if (SavedMoves.empty())
    {
        return false;
    }
    // Copied by value because pop_back destroys the element.
    const FOstraAsyncSavedMove Saved = SavedMoves.back();
    SavedMoves.pop_back();
    Location = Saved.Location;
    Rotation = Saved.Rotation;
    // Lists that were emptied meanwhile come back to their length with empty entries.
    Impacts.resize(Saved.NumImpacts);
    BlockingHits.resize(Saved.NumBlockingHits);
    PendingOverlaps.resize(Saved.NumPendingOverlaps);
    bJustTeleported = Saved.bJustTeleported;
    bOverlapsIncluded = Saved.bOverlapsIncluded;
    bMoved = Saved.bMoved;
    return true;
}

bool FOstraAsyncMovementRecord::PopSavedMove()
{
    if (SavedMoves.empty())
    {
        return false;
    }
    // An enclosing saved move keeps its older snapshot, so reverting that one still undoes the
    // move accepted here.
    SavedMoves.pop_back();
    return true;
}

bool MoveOnRecord(FOstraAsyncMovementRecord& Record, const UPrimitiveComponent& Updated, const FVector& Delta, const FQuat& NewRotation, bool bSweep,
                  FHitResult* OutHit)
{
    const FVector Start = Record.Location;
    FHitResult Hit(Start, Start + Delta);
    FVector NewLocation = Start + Delta;
    const double MinDistance = bSweep ? UPrimitiveComponent::MinMovementDistance : 0.0;
    // Without a sweep the limit is 0, so only a zero delta stops here. The rotation can still
    // change below.
    if (Delta.SizeSquared() <= MinDistance * MinDistance)
    {
        NewLocation = Start;
    }
    else if (bSweep && CollisionEnabledHasQuery(Updated.GetCollisionEnabled()))
    {
        FCollisionQueryParams Params(FName("MoveComponent"), false, Updated.GetOwner());
        Params.AddIgnoredComponent(&Updated);
        for (const AActor* Ignored : Record.MoveIgnoreActors)
            Params.AddIgnoredActor(Ignored);
        for (const UPrimitiveComponent* Ignored : Record.MoveIgnoreComponents)
            Params.AddIgnoredComponent(Ignored);
        thread_local std::vector<FHitResult> Touches;
        // The sweep uses the old rotation; NewRotation is applied only afterwards.
        NewLocation = Updated.ComputeSweptMove(Start, Record.Rotation, Delta, Params, &Hit, &Touches);
        if (Record.bGenerateOverlapEvents)
        {
            for (const FHitResult& Touch : Touches)
                Record.PendingOverlaps.push_back({TWeakObjectPtr<UPrimitiveComponent>(Touch.GetComponent()), Touch.Item});
        }
        Record.bOverlapsIncluded = true;
        if (Hit.bBlockingHit)
        {
            Record.BlockingHits.push_back(Hit);
        }
    }
    const FVector Moved = NewLocation - Start;
    const bool bLocationChanged = std::abs(Moved.X) > 1e-4 || std::abs(Moved.Y) > 1e-4 || std::abs(Moved.Z) > 1e-4;
    const FQuat& Q = Record.Rotation;
    // A quaternion and its negation are the same rotation: (0, 0, 0, 1) and (0, 0, 0, -1) must not
    // count as a turn.
    const FQuat Negated(-Q.X, -Q.Y, -Q.Z, -Q.W);
    const bool bRotationChanged = !NewRotation.Equals(Q, 1e-4) && !NewRotation.Equals(Negated, 1e-4);
    // Either change writes both values, so a turn also stores a shift too small to count alone.
    if (bLocationChanged || bRotationChanged)
    {
        Record.Location = NewLocation;
        Record.Rotation = NewRotation;
        Record.bMoved = true;
    }
    if (OutHit)
    {
        *OutHit = Hit;
    }
    return bLocationChanged || bRotationChanged;
}
