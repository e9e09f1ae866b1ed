#pragma once
// Sends a community NPC back to its action point when a cinematic dialogue it took part in ends: the preparation
// finds the action point the participant's NPC (named by a community selector) holds, the performance activates the
// NPC's entry again in its current phase with teleport, taking that action point first. The end fade-in waits for it.
#include "Cinematic/PostDialogueAction.h"

struct FTeleportToActionPointPostDialogueAction : FExcludablePostDialogueAction
{
    QS_DERIVED_STRUCT(FTeleportToActionPointPostDialogueAction, FExcludablePostDialogueAction)

    // Visits the entry's members until one is missing or removed; the last one holding a live action point is kept.
    void PrepareAction(const FPostDialogueActionContext& Context) override;
    // With a point found and the last visited member's entry active: a single-entry activation of the entry's current
    // phase with teleport, applied at once.
    void PerformAction(const FPostDialogueActionContext& Context) override;
    float GetRequiredDelay() const override { return 0.5f; }

    bool bFound = false;
    // The persistent id of the action point found; 0 for none.
    uint32 ActionPointId = 0;
    // The community member (its stub id) that holds it.
    uint64 MemberId = 0;
};
