#pragma once
// Holds once the game's deadline day is reached: the clock's deadline day, or the quest settings' DaysToPass
// without a clock.
#include "Quest/Conditions/QuestConditionDaysPassedBaseType.h"

class UQuestConditionThirtyDaysPassedType : public UQuestConditionDaysPassedBaseType
{
    QS_CLASS(UQuestConditionThirtyDaysPassedType, UQuestConditionDaysPassedBaseType)
public:
    int32 GetDay() const override;
    EComparisonOperator GetOperator() const override { return EComparisonOperator::GreaterOrEqual; }
};
