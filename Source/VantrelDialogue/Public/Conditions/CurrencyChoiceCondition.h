#pragma once
// A choice line shown while the player has at least an amount of a currency.
#include "Cinematic/Nodes/ChoiceCondition.h"
#include "QuestRewardTypes.h"

class UCurrencyChoiceCondition : public UChoiceCondition
{
    QS_CLASS(UCurrencyChoiceCondition, UChoiceCondition)
public:
    ECurrencyType Type = ECurrencyType::Coin;
    int32 Amount = 0;

protected:
    // False without a player pawn or inventory.
    bool CheckCondition(UObject* WorldContextObject) const override;
};
