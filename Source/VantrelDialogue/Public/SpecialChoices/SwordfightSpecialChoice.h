#pragma once
// A sword fight with the NPC. Announced with the NPC (null when the dialogue has none of its tag).
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class USwordfightSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(USwordfightSpecialChoice, UNPCInteractionSpecialChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};
