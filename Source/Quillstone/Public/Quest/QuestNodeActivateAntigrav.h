#pragma once
// The quest node that puts the player into anti-gravity: where it stands, or (bTeleport) at one of the quest teleport
// points the reference resolves to, picked at random, on the surface below the point along its up vector. Reports
// "No player pawn found" or "No matching actor found" when it has nothing to act on. Fires "Out".
#include "Actors/ActorReference.h"
#include "QuestNode.h"

class UQuestNodeActivateAntigrav : public UQuestNode
{
    QS_CLASS(UQuestNodeActivateAntigrav, UQuestNode)
public:
    UQuestNodeActivateAntigrav();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The pick among Count points (Count above 0) from a draw of the shared generator.
    static int32 PickPointIndex(int32 Random, int32 Count);
    // How far below a point the player's capsule looks for the surface.
    static constexpr float SurfaceSweepLength = 500.0f;

    FActorReference TargetRef;
    bool bTeleport = false;
};
