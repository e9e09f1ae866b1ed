#pragma once
// Upgrading the player's gear at the NPC: announced with the NPC's inventory (null when it has none); nothing without
// an NPC.
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UUpgradeSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UUpgradeSpecialChoice, UNPCInteractionSpecialChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};
