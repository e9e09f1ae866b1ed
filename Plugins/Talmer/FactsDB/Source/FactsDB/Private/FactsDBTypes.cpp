/*
 * Compares a fact's value with a reference under two separate operator enums, and registers the
 * template and request structs with their properties.
 */
#include "FactsDBTypes.h"
#include "Object/ClassRegistration.h"

bool CompareFactValue(EFactCompareSign Sign, int32 Value, int32 Reference)
{
    // The two enums number their operators differently: 0 means bigger here but Equal in
    // EComparisonOperator, so a raw number must not be carried from one to the other.
    switch (Sign)
    {
    case EFactCompareSign::FC_FactIsBigger: return Value > Reference;
    case EFactCompareSign::FC_FactIsEqualOrBigger: return Value >= Reference;
    case EFactCompareSign::FC_FactIsEqual: return Value == Reference;
    case EFactCompareSign::FC_FactIsSmallerOrEqual: return Value <= Reference;
    case EFactCompareSign::FC_FactIsSmaller: return Value < Reference;
    }
    return false;
}

std::optional<bool> CompareFactValue(EComparisonOperator Operator, int32 Value, int32 Reference)
{
    switch (Operator)
    {
    case EComparisonOperator::Equal: return Value == Reference;
    case EComparisonOperator::NotEqual: return Value != Reference;
    case EComparisonOperator::Greater: return Value > Reference;
    case EComparisonOperator::GreaterOrEqual: return Value >= Reference;
    case EComparisonOperator::Lesser: return Value < Reference;
    case EComparisonOperator::LesserOrEqual: return Value <= Reference;
    }
    // No verdict is distinct from false: CheckFactRequests skips such a template, whereas false
    // would fail its whole list.
    return std::nullopt;
}

QS_IMPLEMENT_STRUCT(FFactTemplate, "FactsDB", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, ComparisonOperator);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FFactRequest, "FactsDB", [](auto& S) { QS_PROPERTY(S, Tag); })
