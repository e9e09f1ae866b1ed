#pragma once
// The records that readers of facts compare them with, and the facts section's version.
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <optional>

// How a fact (the left operand) is compared with a template's value.
QS_ENUM(EComparisonOperator, uint8, Equal = 0, NotEqual = 1, Greater = 2, GreaterOrEqual = 3, Lesser = 4, LesserOrEqual = 5)

// The fact (left operand) against a reference value.
QS_ENUM(EFactCompareSign, uint8, FC_FactIsBigger = 0, FC_FactIsEqualOrBigger = 1, FC_FactIsEqual = 2, FC_FactIsSmallerOrEqual = 3,
        FC_FactIsSmaller = 4)

// The version written at the start of the facts section.
enum class EFactDBVersion : uint16
{
    Invalid = 0,
    InitialVersion = 1,
    Current = InitialVersion,
};

// One condition on a fact: its value (0 when missing) compared with Value.
struct FFactTemplate
{
    QS_STRUCT(FFactTemplate)
    FGameplayTag Tag;
    EComparisonOperator ComparisonOperator = EComparisonOperator::Equal;
    int32 Value = 1;
    bool operator==(const FFactTemplate&) const = default;
};

// Names a fact in other modules' settings.
struct FFactRequest
{
    QS_STRUCT(FFactRequest)
    FGameplayTag Tag;
    bool operator==(const FFactRequest&) const = default;
};

// Value compared with Reference by Sign; false for a sign outside 0 to 4.
bool CompareFactValue(EFactCompareSign Sign, int32 Value, int32 Reference);
// Value compared with Reference by Operator; nullopt for an operator outside 0 to 5.
std::optional<bool> CompareFactValue(EComparisonOperator Operator, int32 Value, int32 Reference);
