#pragma once
// The base of the choices by which the player pays the NPC. On a line by itself it only continues the dialogue.
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UNPCPaymentSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UNPCPaymentSpecialChoice, UNPCInteractionSpecialChoice)
};
