/*
 * Answers fact conditions through an out parameter: the base refuses every value, and the
 * comparing subclass passes its Sign and Value to CompareFactValue.
 */
#include "FactCondition.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFactCondition, "FactsDB")
QS_IMPLEMENT_CLASS(UFactConditionCompare, "FactsDB")

void UFactCondition::CheckCondition(FString&, int32, bool& bOutCondition) const { bOutCondition = false; }

void UFactConditionCompare::CheckCondition(FString&, int32 IntValue, bool& bOutCondition) const
{
    bOutCondition = CompareFactValue(Sign, IntValue, Value);
}
