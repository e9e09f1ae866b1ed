/*
 * Checks the evaluators by building small trees in a fixture and comparing both the success flag
 * and the value. The fixture's helpers create the nodes through Make, which records them so that
 * TearDown can release them after each test. A counting boolean operand shows whether a node was
 * asked at all, which the result alone can't reveal. The context is null throughout, since none of
 * the nodes used here reads it.
 */
#include "OstraEval.h"

#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// A boolean operand that counts how often it is asked.
class UEvalTestBool : public UOstraEval
{
    QS_CLASS(UEvalTestBool, UOstraEval)
public:
    bool Value = false;
    // Mutable because EvaluateBool is const and still has to count its calls.
    mutable int32 Asked = 0;
    bool EvaluateBool(UObject*, bool& Result) const override
    {
        ++Asked;
        Result = Value;
        return true;
    }
};
} // namespace
QS_IMPLEMENT_CLASS(UEvalTestBool, "OstraEvaluatorsTests")

namespace
{
class EvaluatorTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Nodes are linked by raw pointers, so every object made is marked here, operands as well
        // as parents.
        for (UObject* Object : Made)
            Object->MarkAsGarbage();
    }
    template <typename T>
    T* Make()
    {
        T* Object = NewObject<T>();
        Made.push_back(Object);
        return Object;
    }
    UOstraEval* Float(float Value)
    {
        auto* Const = Make<UOstraEval_Const_Float>();
        Const->Value = Value;
        return Const;
    }
    UOstraEval* Int(int32 Value)
    {
        auto* Const = Make<UOstraEval_Const_Int>();
        Const->Value = Value;
        return Const;
    }
    UEvalTestBool* Bool(bool Value)
    {
        auto* Operand = Make<UEvalTestBool>();
        Operand->Value = Value;
        return Operand;
    }
    // A goes to Arg1 and B to Arg2, so the cases below read left to right. Either may be null to
    // stand for an empty slot.
    template <typename T>
    UOstraEval* Compare(UOstraEval* A, UOstraEval* B)
    {
        auto* Node = Make<T>();
        Node->Arg1 = A;
        Node->Arg2 = B;
        return Node;
    }
    // (succeeded, value)
    static std::pair<bool, bool> Ask(const UOstraEval* Eval)
    {
        bool Result = false;
        const bool bOk = Eval->EvaluateBool(nullptr, Result);
        // The value is masked by success, so a failed question always reads as false, false,
        // whatever the node left in Result.
        return {bOk, bOk && Result};
    }
    std::vector<UObject*> Made;
};

TEST_F(EvaluatorTest, ComparisonsPutTheFirstOperandLeftAndFailOnAnyFailedOperand)
{
    using R = std::pair<bool, bool>;
    struct FCase
    {
        const char* What;
        UOstraEval* Eval;
        R Expected;
    };
    // The pair 0 and 1e-8 differs by exactly the tolerance and passes only because the bound is
    // inclusive; 1e-7 is ten times too far. An integer comparison with a float constant must fail
    // outright, not succeed with false.
    const FCase Cases[] = {
        {"float equal", Compare<UOstraEval_Compare_Float_Equal>(Float(2), Float(2)), R{true, true}},
        {"nearly equal 1 and 1", Compare<UOstraEval_Compare_Float_NearlyEqual>(Float(1), Float(1)), R{true, true}},
        {"nearly equal 0 and 1e-7", Compare<UOstraEval_Compare_Float_NearlyEqual>(Float(0), Float(1e-7f)), R{true, false}},
        {"nearly equal 0 and 1e-8", Compare<UOstraEval_Compare_Float_NearlyEqual>(Float(0), Float(1e-8f)), R{true, true}},
        {"3 > 5", Compare<UOstraEval_Compare_Float_GreaterThan>(Float(3), Float(5)), R{true, false}},
        {"5 >= 5", Compare<UOstraEval_Compare_Float_GreaterThanOrEqual>(Float(5), Float(5)), R{true, true}},
        {"3 < 5", Compare<UOstraEval_Compare_Float_LessThan>(Float(3), Float(5)), R{true, true}},
        {"6 <= 5", Compare<UOstraEval_Compare_Float_LessThanOrEqual>(Float(6), Float(5)), R{true, false}},
        {"int 3 < 5", Compare<UOstraEval_Compare_Int_LessThan>(Int(3), Int(5)), R{true, true}},
        {"int 3 < a float constant", Compare<UOstraEval_Compare_Int_LessThan>(Int(3), Float(5)), R{false, false}},
        {"int equal", Compare<UOstraEval_Compare_Int_Equal>(Int(4), Int(4)), R{true, true}},
        {"int 4 > 4", Compare<UOstraEval_Compare_Int_GreaterThan>(Int(4), Int(4)), R{true, false}},
        {"int 4 >= 4", Compare<UOstraEval_Compare_Int_GreaterThanOrEqual>(Int(4), Int(4)), R{true, true}},
        {"int 5 <= 4", Compare<UOstraEval_Compare_Int_LessThanOrEqual>(Int(5), Int(4)), R{true, false}},
        {"an empty operand", Compare<UOstraEval_Compare_Float_Equal>(Float(1), nullptr), R{false, false}},
    };
    for (const FCase& Case : Cases)
        EXPECT_EQ(Ask(Case.Eval), Case.Expected) << Case.What;
}

TEST_F(EvaluatorTest, AndOrAndNotWalkTheirOperandsInOrderAndStopEarly)
{
    // With no operands the loops don't run, so And and Or return their starting values, true and
    // false, as successes.
    auto* And = Make<UOstraEval_And>();
    EXPECT_EQ(Ask(And), std::make_pair(true, true));
    auto* Or = Make<UOstraEval_Or>();
    EXPECT_EQ(Ask(Or), std::make_pair(true, false));

    UEvalTestBool* Late = Bool(true);
    // The false operand ends the walk, so neither the empty slot nor Late is reached; a count of 0
    // proves it.
    And->Args = {Bool(true), Bool(false), nullptr, Late};
    EXPECT_EQ(Ask(And), std::make_pair(true, false));
    EXPECT_EQ(Late->Asked, 0);
    // With the empty slot first, And fails before it can reach the false operand that would have
    // settled the answer.
    And->Args = {nullptr, Bool(false)};
    EXPECT_FALSE(Ask(And).first);

    Or->Args = {Bool(false), Bool(true), nullptr};
    EXPECT_EQ(Ask(Or), std::make_pair(true, true));
    Or->Args = {Bool(false), nullptr};
    EXPECT_FALSE(Ask(Or).first);

    auto* Not = Make<UOstraEval_Not>();
    EXPECT_FALSE(Ask(Not).first);
    Not->Arg = Bool(false);
    EXPECT_EQ(Ask(Not), std::make_pair(true, true));
    // A float constant doesn't answer the boolean question, so its failure passes up through Not.
    Not->Arg = Float(1);
    EXPECT_FALSE(Ask(Not).first);
}

TEST_F(EvaluatorTest, QuestionsAKindDoesNotAnswerFailWithoutConverting)
{
    // The starting 7s act as markers: if a failed question wrote to its output, the later checks
    // would see a different number.
    float F = 7.0f;
    int32 I = 7;
    FVector V(1, 2, 3);
    EXPECT_FALSE(Int(3)->EvaluateFloat(nullptr, F));
    EXPECT_FALSE(Float(3)->EvaluateInt(nullptr, I));
    EXPECT_FALSE(Float(3)->EvaluateVector(nullptr, V));
    EXPECT_EQ(F, 7.0f);
    EXPECT_EQ(I, 7);
    auto* Distance = Make<UOstraEval_Distance>();
    // Neither constant yields a vector, so Distance fails at Source and F keeps its marker.
    Distance->Source = Float(1);
    Distance->Target = Int(2);
    EXPECT_FALSE(Distance->EvaluateFloat(nullptr, F));
    EXPECT_EQ(F, 7.0f);
}
} // namespace
