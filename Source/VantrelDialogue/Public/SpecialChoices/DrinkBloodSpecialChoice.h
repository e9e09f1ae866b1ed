#pragma once
// Drinking the NPC's blood: shown to a vampire only, announced with the NPC (null when the dialogue has none of its
// tag).
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UDrinkBloodSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UDrinkBloodSpecialChoice, UNPCInteractionSpecialChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
    EChoiceAvailability GetAvailability(UObject* WorldContextObject) const override;
};
