#pragma once
// The base of conditions on looting an actor: an interaction condition that waits only on the actors' lootable
// components. Only its kinds are made.
#include "Quest/Conditions/QuestConditionInteractionType.h"

class UQuestConditionLootableType : public UQuestConditionInteractionType
{
    QS_CLASS(UQuestConditionLootableType, UQuestConditionInteractionType)
public:
    // A lootable component, or one of a class derived from it.
    bool AcceptsInteractable(const UInteractableComponent* Component) const override;
};
