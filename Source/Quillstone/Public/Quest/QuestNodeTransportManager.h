#pragma once
// Sends one command to a transport: "Out", or "NoTransportActor" when the reference names none (an enable or
// disable for a transport that is not loaded is kept for its guid instead). Fires only in Normal mode.
#include "QuestNodeIntermediateBases.h"

class AQuillstoneTransportActor;

QS_ENUM(EQuestNodeTransportState, uint8, MovementFormationControlled = 0, MovementForceActive = 1, MovementForcePaused = 2, EnabledOn = 3,
        EnabledOff = 4, ActivateOn = 5, ActivateOff = 6, ResetDefeated = 7, RespawnPawns = 8, ForceDefeat = 9, DespawnAlive = 10)

class UQuestNodeTransportManager : public UQuestNodeTransportBase
{
    QS_CLASS(UQuestNodeTransportManager, UQuestNodeTransportBase)
public:
    UQuestNodeTransportManager();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // The command on the transport.
    static void ApplyAction(AQuillstoneTransportActor& Transport, EQuestNodeTransportState Action);

    EQuestNodeTransportState Action = EQuestNodeTransportState::MovementFormationControlled;
};
