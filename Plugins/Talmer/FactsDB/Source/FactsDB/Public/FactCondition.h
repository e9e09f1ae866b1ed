#pragma once
// Conditions on a fact's value that designers place in data.
#include "FactsDBTypes.h"
#include "Object/Object.h"

class UFactCondition : public UObject
{
    QS_CLASS(UFactCondition, UObject)
public:
    // The base holds never.
    virtual void CheckCondition(FString& FactName, int32 IntValue, bool& bOutCondition) const;
};

// IntValue compared with Value by Sign (the fact is the left operand); FactName is not consulted.
class UFactConditionCompare : public UFactCondition
{
    QS_CLASS(UFactConditionCompare, UFactCondition)
public:
    void CheckCondition(FString& FactName, int32 IntValue, bool& bOutCondition) const override;

    EFactCompareSign Sign = EFactCompareSign::FC_FactIsEqual;
    int32 Value = 0;
};
