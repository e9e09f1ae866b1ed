#pragma once
// A fist fight with the NPC. Announced with the NPC (null when the dialogue has none of its tag).
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UFistfightSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UFistfightSpecialChoice, UNPCInteractionSpecialChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};
