#pragma once
// Met once a dialogue reveals a choice line that carries a special choice of ChoiceType (or a kind derived from it)
// and that the player can pick; it stays met.
#include "Conditions/QuestConditionType.h"
#include "Object/SubclassOf.h"

class UCinematicNode_Choice;
class USpecialDialogueChoice;

class UQuestConditionSpecialChoiceShownType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionSpecialChoiceShownType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    TSubclassOf<USpecialDialogueChoice> ChoiceType;

    // A choice node revealed its lines: nothing once met, else the lines are tested and a match is reported.
    void OnChoicesRevealed(const UCinematicNode_Choice& ChoiceNode);
    bool IsFulfilled() const override { return bMet; }
    bool EvaluateCondition() const override { return bMet; }
    void ForceEvaluatingConditionToTrue() override { bMet = true; }
    void ForceEvaluatingConditionToFalse() override { bMet = false; }

private:
    bool bMet = false;
};
