#pragma once
// The built-in conditions of the high-level tree. Each reads its instance data from the context; "inverted" means
// the answer is flipped by the node's bInvert.
#include "OstraHLTreeExecution.h"
#include "OstraHLTreeNodeBase.h"

// The engine's comparison: IsTrue and any unknown value compare as false.
QS_ENUM(EGenericAICheck, uint8, Less = 0, LessOrEqual = 1, Equal = 2, NotEqual = 3, GreaterOrEqual = 4, Greater = 5, IsTrue = 6)
QS_ENUM(EGameplayContainerMatchType, uint8, Any = 0, All = 1)

template <typename T>
bool OstraHLTreeCompare(const T& Left, const T& Right, EGenericAICheck Operator)
{
    switch (Operator)
    {
    case EGenericAICheck::Less: return Left < Right;
    case EGenericAICheck::LessOrEqual: return Left <= Right;
    case EGenericAICheck::Equal: return Left == Right;
    case EGenericAICheck::NotEqual: return Left != Right;
    case EGenericAICheck::GreaterOrEqual: return Left >= Right;
    case EGenericAICheck::Greater: return Left > Right;
    default: return false;
    }
}

struct FOstraHLTreeCompareIntConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareIntConditionInstanceData)
    int32 Left = 0;
    int32 Right = 0;
};
struct FOstraHLTreeCompareIntCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeCompareIntCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    EGenericAICheck Operator = EGenericAICheck::Equal;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
};

struct FOstraHLTreeCompareFloatConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareFloatConditionInstanceData)
    double Left = 0.0;
    double Right = 0.0;
};
struct FOstraHLTreeCompareFloatCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeCompareFloatCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    EGenericAICheck Operator = EGenericAICheck::Equal;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
};

struct FOstraHLTreeCompareBoolConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareBoolConditionInstanceData)
    bool bLeft = false;
    bool bRight = false;
};
struct FOstraHLTreeCompareBoolCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeCompareBoolCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
};

struct FOstraHLTreeRandomConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeRandomConditionInstanceData)
    // Chance (0 to 1) that the condition holds.
    float Threshold = 0.5f;
};
// A draw of the shared generator below the threshold.
struct FOstraHLTreeRandomCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeRandomCondition, FOstraHLTreeConditionCommonBase)
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
};

struct FOstraHLTreeGameplayTagContainerMatchConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeGameplayTagContainerMatchConditionInstanceData)
    FGameplayTagContainer TagContainer;
    FGameplayTagContainer OtherContainer;
};
// Any: some tag of OtherContainer is held; All: every one is (held exactly, or also as a parent when not exact).
struct FOstraHLTreeGameplayTagContainerMatchCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeGameplayTagContainerMatchCondition, FOstraHLTreeConditionCommonBase)
    EGameplayContainerMatchType MatchType = EGameplayContainerMatchType::Any;
    bool bExactMatch = false;
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
};
