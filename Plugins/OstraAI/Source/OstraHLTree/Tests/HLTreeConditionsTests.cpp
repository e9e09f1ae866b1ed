/*
 * Evaluates tree conditions one at a time against hand-built instance data, without a running
 * tree. Check places the data in a bare execution context and returns the answer of TestCondition.
 * Settings such as Operator and bInvert sit on the condition while the operands sit in the data,
 * so one condition object can be tried with several values. The JSON test at the end takes
 * enumeration operands through text and back before comparing them.
 */
#include "OstraHLTreeConditions.h"

#include "Core/Random.h"
#include "Object/Property.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Data is taken by value, so the context points at this call's own copy and must not outlive the
// call. Nothing ties the two template parameters together: the caller has to pass the data type
// that belongs to the condition.
template <typename FCondition, typename FData>
bool Check(const FCondition& Condition, FData Data)
{
    FOstraHLTreeExecutionContext Context;
    Context.InstanceData = &Data;
    return Condition.TestCondition(Context);
}

TEST(HLTreeConditionsTest, ComparisonsFollowTheOperatorAndInvert)
{
    struct FCase
    {
        EGenericAICheck Operator;
        int32 Left, Right;
        bool bExpected;
    };
    // LessOrEqual with 2 and 2 covers the equal edge. IsTrue does not compare two operands, so it
    // gives false even for 1 and 1, and inverting it gives true.
    for (const FCase& Case : {FCase{EGenericAICheck::Less, 1, 2, true}, FCase{EGenericAICheck::LessOrEqual, 2, 2, true},
                              FCase{EGenericAICheck::Equal, 2, 3, false}, FCase{EGenericAICheck::NotEqual, 2, 3, true},
                              FCase{EGenericAICheck::GreaterOrEqual, 1, 2, false}, FCase{EGenericAICheck::Greater, 3, 2, true},
                              FCase{EGenericAICheck::IsTrue, 1, 1, false}})
    {
        FOstraHLTreeCompareIntCondition Int;
        Int.Operator = Case.Operator;
        EXPECT_EQ(Check(Int, FOstraHLTreeCompareIntConditionInstanceData{Case.Left, Case.Right}), Case.bExpected) << int(Case.Operator);
        Int.bInvert = true;
        EXPECT_EQ(Check(Int, FOstraHLTreeCompareIntConditionInstanceData{Case.Left, Case.Right}), !Case.bExpected) << int(Case.Operator);
        FOstraHLTreeCompareFloatCondition Float;
        Float.Operator = Case.Operator;
        // Small integers convert to double exactly, so the same expected column serves both number
        // types.
        EXPECT_EQ(Check(Float, FOstraHLTreeCompareFloatConditionInstanceData{double(Case.Left), double(Case.Right)}), Case.bExpected);
    }
    FOstraHLTreeCompareBoolCondition Bool;
    EXPECT_TRUE(Check(Bool, FOstraHLTreeCompareBoolConditionInstanceData{true, true}));
    // There is no operator here: the plain condition tests equality, and inversion makes it hold
    // for the differing pair true and false.
    Bool.bInvert = true;
    EXPECT_TRUE(Check(Bool, FOstraHLTreeCompareBoolConditionInstanceData{true, false}));
}

TEST(HLTreeConditionsTest, AContainerMatchOfAllWithNothingToMatchHoldsAndOfAnyDoesNot)
{
    FOstraHLTreeGameplayTagContainerMatchCondition Match;
    Match.MatchType = EGameplayContainerMatchType::All;
    // With empty containers All holds because no tag is left unmatched, while Any fails because no
    // tag matches.
    EXPECT_TRUE(Check(Match, FOstraHLTreeGameplayTagContainerMatchConditionInstanceData{}));
    Match.MatchType = EGameplayContainerMatchType::Any;
    EXPECT_FALSE(Check(Match, FOstraHLTreeGameplayTagContainerMatchConditionInstanceData{}));
    // A match type that is neither of the two gives false, the answer of Any and not that of All.
    Match.MatchType = EGameplayContainerMatchType(7);
    EXPECT_FALSE(Check(Match, FOstraHLTreeGameplayTagContainerMatchConditionInstanceData{}));
}

TEST(HLTreeConditionsTest, TheRandomConditionHoldsBelowItsThreshold)
{
    // The fixed seed repeats the same draws, which keeps the counts below from varying between
    // runs.
    FMath::SRand(5);
    FOstraHLTreeRandomCondition Random;
    // The draw has to be strictly below the threshold, so even a draw of 0 does not pass a
    // threshold of 0.
    EXPECT_FALSE(Check(Random, FOstraHLTreeRandomConditionInstanceData{0.0f}));
    int32 Held = 0;
    for (int32 Draw = 0; Draw < 1000; ++Draw)
        Held += Check(Random, FOstraHLTreeRandomConditionInstanceData{0.5f});
    // About 500 of 1000 draws should hold. One standard deviation is roughly 16, so the bounds
    // leave more than six on either side.
    EXPECT_GT(Held, 400);
    EXPECT_LT(Held, 600);
}
TEST(HLTreeConditionsTest, DistanceTagAndObjectConditions)
{
    FOstraHLTreeCompareDistanceCondition Distance;
    Distance.Operator = EGenericAICheck::Less;
    // The points are 5 apart (3 and 4 along the axes), so Less holds against 5.5 and fails against
    // 5.0, where both sides are equal.
    EXPECT_TRUE(Check(Distance, FOstraHLTreeCompareDistanceConditionInstanceData{FVector(0, 0, 0), FVector(3, 4, 0), 5.5}));
    EXPECT_FALSE(Check(Distance, FOstraHLTreeCompareDistanceConditionInstanceData{FVector(0, 0, 0), FVector(3, 4, 0), 5.0}));

    const UEnum* Operators = StaticEnum<EGenericAICheck>();
    const UEnum* Matches = StaticEnum<EGameplayContainerMatchType>();
    FOstraHLTreeCompareEnumCondition Enum;
    EXPECT_TRUE(Check(Enum, FOstraHLTreeCompareEnumConditionInstanceData{{1, Operators}, {1, Operators}}));
    EXPECT_FALSE(Check(Enum, FOstraHLTreeCompareEnumConditionInstanceData{{1, Operators}, {2, Operators}}));
    EXPECT_FALSE(Check(Enum, FOstraHLTreeCompareEnumConditionInstanceData{{1, Operators}, {1, Matches}})) << "another enumeration";
    // Inversion also covers the type mismatch, so an inverted comparison holds for a different
    // enumeration as well as for a different value.
    Enum.bInvert = true;
    EXPECT_TRUE(Check(Enum, FOstraHLTreeCompareEnumConditionInstanceData{{1, Operators}, {1, Matches}}));

    FOstraHLTreeGameplayTagQueryCondition Query;
    EXPECT_FALSE(Check(Query, FOstraHLTreeGameplayTagQueryConditionInstanceData{})) << "an empty query matches nothing";
    Query.bInvert = true;
    EXPECT_TRUE(Check(Query, FOstraHLTreeGameplayTagQueryConditionInstanceData{}));
    EXPECT_EQ(Query.GetInstanceDataType(), FOstraHLTreeGameplayTagQueryConditionInstanceData::StaticStruct());

    FOstraHLTreeGameplayTagMatchCondition Match;
    EXPECT_FALSE(Check(Match, FOstraHLTreeGameplayTagMatchConditionInstanceData{}));
    Match.bInvert = true;
    EXPECT_TRUE(Check(Match, FOstraHLTreeGameplayTagMatchConditionInstanceData{}));

    UObject* Object = NewObject<UObject>();
    FOstraHLTreeObjectIsValidCondition Valid;
    EXPECT_TRUE(Check(Valid, FOstraHLTreeObjectIsValidConditionInstanceData{Object}));
    EXPECT_FALSE(Check(Valid, FOstraHLTreeObjectIsValidConditionInstanceData{nullptr}));
    FOstraHLTreeObjectEqualsCondition Equals;
    EXPECT_TRUE(Check(Equals, FOstraHLTreeObjectEqualsConditionInstanceData{Object, Object}));
    EXPECT_FALSE(Check(Equals, FOstraHLTreeObjectEqualsConditionInstanceData{Object, nullptr}));
    FOstraHLTreeObjectIsChildOfClassCondition ChildOf;
    // The object's class is UObject itself, so a class counts as its own child. A null class gives
    // false.
    EXPECT_TRUE(Check(ChildOf, FOstraHLTreeObjectIsChildOfClassConditionInstanceData{Object, UObject::StaticClass()}));
    EXPECT_FALSE(Check(ChildOf, FOstraHLTreeObjectIsChildOfClassConditionInstanceData{Object, nullptr}));
    // This comes last because it changes the shared object. The pointer stays non-null, yet the
    // validity test now fails.
    Object->MarkAsGarbage();
    EXPECT_FALSE(Check(Valid, FOstraHLTreeObjectIsValidConditionInstanceData{Object}));
}
} // namespace

// Content names an enumeration value's type beside the value, so a loaded comparison still tells the types apart.
TEST(HLTreeConditionsTest, AnEnumValueKeepsItsEnumerationThroughContentAndARefusedNameIsAnError)
{
    const FPropertyType& Type = PropertyTypeOf<FOstraHLTreeCompareEnumConditionInstanceData>();
    FOstraHLTreeCompareEnumConditionInstanceData Data;
    FPropertyImportContext Context;
    // Both sides hold the value 1, so only the enumeration names can make them differ.
    ASSERT_TRUE(ImportJsonText(Type, R"({"Left": {"Value": 1, "Enum": "EGenericAICheck"}, "Right": {"Value": 1, "Enum": "EGameplayContainerMatchType"}})", &Data,
                               Context))
        << Context.Error;
    EXPECT_EQ(Data.Left.Enum, StaticEnum<EGenericAICheck>());
    EXPECT_EQ(Data.Right.Enum, StaticEnum<EGameplayContainerMatchType>());
    EXPECT_FALSE(Check(FOstraHLTreeCompareEnumCondition(), Data)) << "equal values of two enumerations";

    FOstraHLTreeCompareEnumConditionInstanceData Copy;
    // Copy starts out with default contents, so the enumerations checked next must have come
    // through the exported text.
    ASSERT_TRUE(ImportJsonText(Type, ExportJsonText(Type, &Data), &Copy, Context)) << Context.Error;
    EXPECT_EQ(Copy.Left.Enum, Data.Left.Enum);
    EXPECT_EQ(Copy.Right.Enum, Data.Right.Enum);
    EXPECT_EQ(Copy.Right.Value, 1u);

    // A fresh context makes sure that the error text comes from this import.
    FPropertyImportContext Bad;
    EXPECT_FALSE(ImportJsonText(Type, R"({"Left": {"Value": 1, "Enum": "ENoSuchEnumeration"}})", &Copy, Bad));
    EXPECT_THAT(Bad.Error, testing::HasSubstr("ENoSuchEnumeration"));
}
