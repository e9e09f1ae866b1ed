#pragma once
// A teacher: the NPC teaches the player. Announced with the NPC (null when the dialogue has none of its tag).
#include "SpecialChoices/NPCInteractionSpecialChoice.h"

class UTeacherSpecialChoice : public UNPCInteractionSpecialChoice
{
    QS_CLASS(UTeacherSpecialChoice, UNPCInteractionSpecialChoice)
public:
    void OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced) override;
};
