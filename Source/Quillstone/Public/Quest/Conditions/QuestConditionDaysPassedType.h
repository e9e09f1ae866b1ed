#pragma once
// Holds when the game days passed compare with Day by Operator ("at most 3 days": LesserOrEqual 3).
#include "Quest/Conditions/QuestConditionDaysPassedBaseType.h"

class UQuestConditionDaysPassedType : public UQuestConditionDaysPassedBaseType
{
    QS_CLASS(UQuestConditionDaysPassedType, UQuestConditionDaysPassedBaseType)
public:
    int32 GetDay() const override { return int32(Day); }
    EComparisonOperator GetOperator() const override { return Operator; }

    EComparisonOperator Operator = EComparisonOperator::Equal;
    uint32 Day = 0;
};
