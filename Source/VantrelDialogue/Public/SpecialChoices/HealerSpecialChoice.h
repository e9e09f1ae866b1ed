#pragma once
// A healer: the NPC heals the player. Announced with the NPC (null when the dialogue has none of its tag).
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UHealerSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UHealerSpecialChoice, UNPCInteractionSpecialChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};
