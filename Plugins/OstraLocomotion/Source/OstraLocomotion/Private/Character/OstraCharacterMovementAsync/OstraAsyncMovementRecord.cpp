#include "OstraAsyncMovementRecord.h"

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
    Impacts.clear();
    BlockingHits.clear();
    PendingOverlaps.clear();
    bOverlapsIncluded = false;
    bMoved = false;
}

void FOstraAsyncMovementRecord::PushSavedMove()
{
    SavedMoves.push_back({Location, Rotation, Impacts.size(), BlockingHits.size(), PendingOverlaps.size(), bJustTeleported, bOverlapsIncluded, bMoved});
}

bool FOstraAsyncMovementRecord::RevertSavedMove()
{
    if (SavedMoves.empty())
    {
        return false;
    }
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
    SavedMoves.pop_back();
    return true;
}
