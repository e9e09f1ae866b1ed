#pragma once
// The base of conditions on looting an actor: an interaction condition whose kinds say what counts as looted. Only
// its kinds are made.
#include "Quest/Conditions/QuestConditionInteractionType.h"

class UQuestConditionLootableType : public UQuestConditionInteractionType
{
    QS_CLASS(UQuestConditionLootableType, UQuestConditionInteractionType)
};
