#pragma once
// What a choice line of a dialogue may require before it is shown (the player's hunger, money, items). The kinds
// hold their own settings; the base has none.
#include "Object/Object.h"

class UChoiceCondition : public UObject
{
    QS_CLASS(UChoiceCondition, UObject)
public:
    // Whether the line may be shown, judged in the world of WorldContextObject.
    bool EvaluateCondition(UObject* WorldContextObject) const { return CheckCondition(WorldContextObject); }

protected:
    virtual bool CheckCondition(UObject* WorldContextObject) const = 0;
};
