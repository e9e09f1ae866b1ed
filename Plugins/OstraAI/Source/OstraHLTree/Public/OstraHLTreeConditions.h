/*
 * Declares condition nodes that answer a yes/no question about numbers, flags, tags, distances,
 * objects or enumerations, plus the comparison template for ordered values. A condition comes as
 * two structures: the node holds settings such as the operator and inversion, and a separate
 * instance-data structure holds the operands. GetInstanceDataType names that second structure, so
 * storage of the right type can be set up for the node. Before TestCondition runs, the context's
 * InstanceData pointer must point at such a structure. Grouping several answers into one is not
 * done here; the operand and indent inherited from the base describe it.
 */
#pragma once
// The built-in conditions of the high-level tree. Each reads its instance data from the context; "inverted" means
// the answer is flipped by the node's bInvert.
#include "OstraHLTreeExecution.h"
#include "OstraHLTreeNodeBase.h"
#include "Tags/GameplayTagQuery.h"

// The engine's comparison: IsTrue and any unknown value compare as false.
QS_ENUM(EGenericAICheck, uint8, Less = 0, LessOrEqual = 1, Equal = 2, NotEqual = 3, GreaterOrEqual = 4, Greater = 5, IsTrue = 6)
QS_ENUM(EGameplayContainerMatchType, uint8, Any = 0, All = 1)

template <typename T>
bool OstraHLTreeCompare(const T& Left, const T& Right, EGenericAICheck Operator)
{
    // With Left 3 and Right 5, Less, LessOrEqual and NotEqual give true and the other three give
    // false. T has to support all six operators, because the whole switch is compiled whichever
    // operator is chosen.
    switch (Operator)
    {
    case EGenericAICheck::Less: return Left < Right;
    case EGenericAICheck::LessOrEqual: return Left <= Right;
    case EGenericAICheck::Equal: return Left == Right;
    // For floating-point operands a NaN on either side makes this the one case that gives true.
    case EGenericAICheck::NotEqual: return Left != Right;
    case EGenericAICheck::GreaterOrEqual: return Left >= Right;
    case EGenericAICheck::Greater: return Left > Right;
    // A caller that flips the result turns this false into true, so an inverted node with an
    // unsupported operator would hold.
    default: return false;
    }
}

// Both operands start at 0, for which the node's default operator, Equal, gives true in
// OstraHLTreeCompare.
struct FOstraHLTreeCompareIntConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareIntConditionInstanceData)
    int32 Left = 0;
    int32 Right = 0;
};
// TestCondition is const and the operands live outside the node, so running a test leaves the
// node's settings unchanged.
struct FOstraHLTreeCompareIntCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeCompareIntCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    EGenericAICheck Operator = EGenericAICheck::Equal;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    // Has to name the structure that TestCondition reads. GetInstanceData casts an untyped pointer
    // without a check, so a mismatch would read memory as the wrong type.
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeCompareIntConditionInstanceData::StaticStruct(); }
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
    // Equal on doubles is exact, with no tolerance: 0.1 + 0.2 against 0.3 is false. Computed
    // values are better served by an ordered operator.
    EGenericAICheck Operator = EGenericAICheck::Equal;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeCompareFloatConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeCompareBoolConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareBoolConditionInstanceData)
    bool bLeft = false;
    bool bRight = false;
};
// Needs no operator, since two flags can only agree or differ; bInvert picks which of the two is
// asked.
struct FOstraHLTreeCompareBoolCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeCompareBoolCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeCompareBoolConditionInstanceData::StaticStruct(); }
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
    // There is no bInvert here; the opposite chance is had by changing the threshold, for example
    // 0.7 in place of 0.3. A repeated test draws again, so its answer may differ from the one
    // before.
    QS_DERIVED_STRUCT(FOstraHLTreeRandomCondition, FOstraHLTreeConditionCommonBase)
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeRandomConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeGameplayTagContainerMatchConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeGameplayTagContainerMatchConditionInstanceData)
    FGameplayTagContainer TagContainer;
    // The tags asked for, while TagContainer has the tags held. The two are not interchangeable
    // when parents count: a held A.B satisfies a request for A, but a held A does not satisfy a
    // request for A.B.
    FGameplayTagContainer OtherContainer;
};
// Any: some tag of OtherContainer is held; All: every one is (held exactly, or also as a parent when not exact).
struct FOstraHLTreeGameplayTagContainerMatchCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeGameplayTagContainerMatchCondition, FOstraHLTreeConditionCommonBase)
    EGameplayContainerMatchType MatchType = EGameplayContainerMatchType::Any;
    bool bExactMatch = false;
    // Flips the combined answer, not the test of a single tag: inverted Any means that none is
    // held, inverted All that at least one is missing.
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeGameplayTagContainerMatchConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeGameplayTagMatchConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeGameplayTagMatchConditionInstanceData)
    FGameplayTagContainer TagContainer;
    FGameplayTag Tag;
};
// The container holds the tag (exactly, or also as a parent of a held tag when not exact); an empty tag is false.
struct FOstraHLTreeGameplayTagMatchCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeGameplayTagMatchCondition, FOstraHLTreeConditionCommonBase)
    bool bExactMatch = false;
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeGameplayTagMatchConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeCompareDistanceConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareDistanceConditionInstanceData)
    FVector Source;
    FVector Target;
    // Squaring drops the sign, so -5 and 5 both compare as 25.
    double Distance = 0.0;
};
// The squared distance against the squared Distance, so no root is taken.
struct FOstraHLTreeCompareDistanceCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeCompareDistanceCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    // Squares of non-negative numbers keep their order, so the operator means the same as on plain
    // distances. From (0,0,0) to (3,4,0) the squared distance is 25; against a Distance of 5 Equal
    // holds and Less does not.
    EGenericAICheck Operator = EGenericAICheck::Equal;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeCompareDistanceConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeObjectIsValidConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeObjectIsValidConditionInstanceData)
    UObject* Object = nullptr;
};
// The object exists and is not marked for destruction.
struct FOstraHLTreeObjectIsValidCondition : FOstraHLTreeConditionCommonBase
{
    // The object pointer starts null, which counts as not existing; with bInvert the node then
    // holds.
    QS_DERIVED_STRUCT(FOstraHLTreeObjectIsValidCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeObjectIsValidConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeObjectEqualsConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeObjectEqualsConditionInstanceData)
    UObject* Left = nullptr;
    UObject* Right = nullptr;
};
struct FOstraHLTreeObjectEqualsCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeObjectEqualsCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeObjectEqualsConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeObjectIsChildOfClassConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeObjectIsChildOfClassConditionInstanceData)
    UObject* Object = nullptr;
    UClass* Class = nullptr;
};
// Both set and the object's class derives from Class.
struct FOstraHLTreeObjectIsChildOfClassCondition : FOstraHLTreeConditionCommonBase
{
    // Inversion also flips the answer for an unset Object or Class, so an inverted node that holds
    // does not prove that there is an object.
    QS_DERIVED_STRUCT(FOstraHLTreeObjectIsChildOfClassCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeObjectIsChildOfClassConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeGameplayTagQueryConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeGameplayTagQueryConditionInstanceData)
    FGameplayTagContainer TagContainer;
};
// The query is part of the node and the container part of the instance data, so the same query can
// be put to different tags.
struct FOstraHLTreeGameplayTagQueryCondition : FOstraHLTreeConditionCommonBase
{
    QS_DERIVED_STRUCT(FOstraHLTreeGameplayTagQueryCondition, FOstraHLTreeConditionCommonBase)
    FGameplayTagQuery TagQuery;
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeGameplayTagQueryConditionInstanceData::StaticStruct(); }
};

struct FOstraHLTreeCompareEnumConditionInstanceData
{
    QS_STRUCT(FOstraHLTreeCompareEnumConditionInstanceData)
    FOstraHLTreeAnyEnum Left;
    FOstraHLTreeAnyEnum Right;
};
// The same value of the same enumeration.
struct FOstraHLTreeCompareEnumCondition : FOstraHLTreeConditionCommonBase
{
    // Equal numbers are not enough: value 1 of one enumeration differs from value 1 of another,
    // and with bInvert such a pair holds.
    QS_DERIVED_STRUCT(FOstraHLTreeCompareEnumCondition, FOstraHLTreeConditionCommonBase)
    bool bInvert = false;
    bool TestCondition(FOstraHLTreeExecutionContext& Context) const override;
    const UStruct* GetInstanceDataType() const override { return FOstraHLTreeCompareEnumConditionInstanceData::StaticStruct(); }
};
