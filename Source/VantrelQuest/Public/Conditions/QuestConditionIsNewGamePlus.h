#pragma once
// True in a New Game+ playthrough. Final: it cannot change during a playthrough, and it has no latch to force.
#include "Conditions/QuestConditionType.h"

class UQuestConditionIsNewGamePlus : public UQuestConditionType
{
    QS_CLASS(UQuestConditionIsNewGamePlus, UQuestConditionType)
public:
    bool EvaluateCondition() const override;
    bool IsFinal() const override { return true; }
};
