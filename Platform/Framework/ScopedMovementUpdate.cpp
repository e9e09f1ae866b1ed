/*
 * Tracks nested movement scopes through a stack of scope pointers that the component itself holds.
 * Opening a scope records the transform and pushes it; closing removes it and, if it defers,
 * merges its findings into the scope now on top or, when that one is absent or does not defer, has
 * the component finish the update.
 */
#include "Framework/ScopedMovementUpdate.h"

#include "Framework/SceneComponent.h"

#include <algorithm>

FScopedMovementUpdate::FScopedMovementUpdate(USceneComponent* InComponent, EScopedUpdate Behavior)
    : Component(InComponent), bDeferUpdates(Behavior == EScopedUpdate::DeferredUpdates)
{
    if (Component)
    {
        InitialTransform = Component->GetComponentTransform();
        Component->ScopedMovementStack.push_back(this);
    }
}

FScopedMovementUpdate::~FScopedMovementUpdate()
{
    if (!Component)
    {
        return;
    }
    std::vector<FScopedMovementUpdate*>& Stack = Component->ScopedMovementStack;
    // Removed before the stack is looked at, so that back() below is the enclosing scope and not
    // this one.
    std::erase(Stack, this);
    if (!bDeferUpdates)
    {
        return;
    }
    if (!Stack.empty() && Stack.back()->bDeferUpdates)
    {
        MergeInto(*Stack.back());
        return;
    }
    Component->EndScopedMovementUpdate(*this);
}

bool FScopedMovementUpdate::HasMoved() const
{
    // With a tolerance of zero the smallest change counts, but a move out and back to the start
    // shows only if it was marked.
    return bMarkedMoved || (Component && !Component->GetComponentTransform().Equals(InitialTransform, 0.0));
}

void FScopedMovementUpdate::SetOverlapState(EScopedOverlapState State)
{
    if (OverlapState != EScopedOverlapState::ForceUpdate)
    {
        OverlapState = State;
    }
}

void FScopedMovementUpdate::AppendOverlapsAfterMove(const std::vector<FOverlapInfo>& Overlaps, bool bIncludesOverlapsAtEnd)
{
    if (bIncludesOverlapsAtEnd)
    {
        // Taken before the insert below: with 3 pending overlaps and 2 new ones the index is 3,
        // the first of the new ones.
        FinalOverlapCandidatesIndex = Overlaps.empty() ? -1 : int32(PendingOverlaps.size());
        SetOverlapState(EScopedOverlapState::IncludesOverlaps);
    }
    else
    {
        FinalOverlapCandidatesIndex = -1;
        SetOverlapState(EScopedOverlapState::NotYetKnown);
    }
    PendingOverlaps.insert(PendingOverlaps.end(), Overlaps.begin(), Overlaps.end());
}

void FScopedMovementUpdate::MergeInto(FScopedMovementUpdate& Outer) const
{
    if (bMarkedMoved)
    {
        Outer.bMarkedMoved = true;
    }
    if (OverlapState == EScopedOverlapState::ForceUpdate)
    {
        Outer.ForceOverlapUpdate();
    }
    else if (HasMoved())
    {
        // Shifted by what the outer scope already holds, so this too must precede the insert:
        // index 1 here becomes 5 behind 4 outer overlaps.
        Outer.FinalOverlapCandidatesIndex =
            OverlapState == EScopedOverlapState::IncludesOverlaps && FinalOverlapCandidatesIndex >= 0 ? int32(Outer.PendingOverlaps.size()) + FinalOverlapCandidatesIndex : -1;
        Outer.SetOverlapState(OverlapState);
    }
    Outer.PendingOverlaps.insert(Outer.PendingOverlaps.end(), PendingOverlaps.begin(), PendingOverlaps.end());
    Outer.BlockingHits.insert(Outer.BlockingHits.end(), BlockingHits.begin(), BlockingHits.end());
}
