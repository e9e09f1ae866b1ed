#pragma once
// Waits for combat to begin or end (events: final), or for the player to be in or out of combat (states).
#include "Conditions/QuestConditionType.h"

QS_ENUM(ECombatConditionType, uint8, CombatBegins = 0, CombatEnds = 1, InCombat = 2, OutOfCombat = 3)

class UQuestConditionCombatType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCombatType, UQuestConditionType)
public:
    bool IsFinal() const override { return PauseUntil == ECombatConditionType::CombatBegins || PauseUntil == ECombatConditionType::CombatEnds; }
    ECombatConditionType PauseUntil = ECombatConditionType::CombatBegins;
};
