#pragma once
// A choice line shown by the player's vampire hunger: at least a level, or below it.
#include "Cinematic/Nodes/ChoiceCondition.h"
#include "VampireHungerTypes.h"

class UVampireHungerChoiceCondition : public UChoiceCondition
{
    QS_CLASS(UVampireHungerChoiceCondition, UChoiceCondition)
public:
    EVampireHungerCondition Condition = EVampireHungerCondition::AtLeast;
    EVampireHunger RequiredHunger = EVampireHunger::Medium;

protected:
    // The hunger service's threshold test; false without the service.
    bool CheckCondition(UObject* WorldContextObject) const override;
};
