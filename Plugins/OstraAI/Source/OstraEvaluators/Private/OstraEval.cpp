/*
 * Evaluates trees of small expression nodes, where a parent pulls typed answers from its operands
 * and passes success or failure up. Each comparison supplies a type and a relation to the shared
 * Compare template, which fetches both sides through Ask. And, Or and Not question their operands
 * directly, as does Distance. Evaluation changes no node, so a tree can be asked repeatedly with
 * different contexts.
 */
#include "OstraEval.h"

#include "Object/ClassRegistration.h"

#include <bit>
#include <cmath>
#include <functional>

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraEval, "OstraEvaluators")
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraEval_Compare, "OstraEvaluators", [](auto& C) {
    // Operand slots are registered as Instanced, in line with operands being sub-objects of their
    // owner; a new operand field needs the same flag.
    C.Property("Arg1", &UOstraEval_Compare::Arg1, EPropertyFlags::Instanced);
    C.Property("Arg2", &UOstraEval_Compare::Arg2, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_ABSTRACT_CLASS(UOstraEval_Const, "OstraEvaluators")
QS_IMPLEMENT_CLASS(UOstraEval_Const_Float, "OstraEvaluators", [](auto& C) { QS_PROPERTY(C, Value); })
QS_IMPLEMENT_CLASS(UOstraEval_Const_Int, "OstraEvaluators", [](auto& C) { QS_PROPERTY(C, Value); })
QS_IMPLEMENT_CLASS(UOstraEval_Distance, "OstraEvaluators", [](auto& C) {
    C.Property("Source", &UOstraEval_Distance::Source, EPropertyFlags::Instanced);
    C.Property("Target", &UOstraEval_Distance::Target, EPropertyFlags::Instanced);
})
QS_IMPLEMENT_CLASS(UOstraEval_And, "OstraEvaluators", [](auto& C) { C.Property("Args", &UOstraEval_And::Args, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UOstraEval_Or, "OstraEvaluators", [](auto& C) { C.Property("Args", &UOstraEval_Or::Args, EPropertyFlags::Instanced); })
QS_IMPLEMENT_CLASS(UOstraEval_Not, "OstraEvaluators", [](auto& C) { C.Property("Arg", &UOstraEval_Not::Arg, EPropertyFlags::Instanced); })

namespace
{
// T picks the question at compile time: float goes to EvaluateFloat, and int32 to EvaluateInt.
// Another type would not bind to the int32 reference, so it needs its own branch here.
template <typename T>
bool Ask(const UOstraEval* Operand, UObject* Context, T& Value)
{
    if (!Operand)
        return false;
    if constexpr (std::is_same_v<T, float>)
        return Operand->EvaluateFloat(Context, Value);
    else
        return Operand->EvaluateInt(Context, Value);
}
} // namespace

template <typename T, typename FRelation>
bool UOstraEval_Compare::Compare(UObject* Context, bool& Result, FRelation Relation) const
{
    T Left{}, Right{};
    // Both operands must succeed before Result is written, so a failed comparison leaves the
    // caller's value as it was.
    if (!Ask(Arg1, Context, Left) || !Ask(Arg2, Context, Right))
        return false;
    Result = Relation(Left, Right);
    return true;
}

// Each use registers one class and defines its EvaluateBool. Relation must have no comma outside
// parentheses, or the preprocessor splits it into extra arguments; the lambda below keeps its
// comma inside the parameter list.
#define QS_OSTRA_EVAL_COMPARE_BODY(Name, Type, Relation)                                                               \
    QS_IMPLEMENT_CLASS(Name, "OstraEvaluators")                                                                        \
    bool Name::EvaluateBool(UObject* Context, bool& Result) const { return Compare<Type>(Context, Result, Relation); }

// 1e-8 exactly as single precision holds it.
static const float NearlyEqualTolerance = std::bit_cast<float>(0x322BCC77u);

QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Float_Equal, float, std::equal_to<float>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Float_NearlyEqual, float, [](float A, float B) { return std::fabs(A - B) <= NearlyEqualTolerance; })
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Float_GreaterThan, float, std::greater<float>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Float_GreaterThanOrEqual, float, std::greater_equal<float>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Float_LessThan, float, std::less<float>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Float_LessThanOrEqual, float, std::less_equal<float>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Int_Equal, int32, std::equal_to<int32>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Int_GreaterThan, int32, std::greater<int32>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Int_GreaterThanOrEqual, int32, std::greater_equal<int32>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Int_LessThan, int32, std::less<int32>())
QS_OSTRA_EVAL_COMPARE_BODY(UOstraEval_Compare_Int_LessThanOrEqual, int32, std::less_equal<int32>())
#undef QS_OSTRA_EVAL_COMPARE_BODY

bool UOstraEval_Const_Float::EvaluateFloat(UObject*, float& Result) const
{
    Result = Value;
    return true;
}

bool UOstraEval_Const_Int::EvaluateInt(UObject*, int32& Result) const
{
    Result = Value;
    return true;
}

bool UOstraEval_Distance::EvaluateFloat(UObject* Context, float& Result) const
{
    FVector From, To;
    // Source is asked first, and Target is skipped if Source is empty or fails.
    if (!Source || !Source->EvaluateVector(Context, From) || !Target || !Target->EvaluateVector(Context, To))
        return false;
    const double DX = From.X - To.X, DY = From.Y - To.Y, DZ = From.Z - To.Z;
    // The sum stays in double and only the root is narrowed: offsets of 3, 4 and 0 give 25, then
    // 5.
    Result = float(std::sqrt(DX * DX + DY * DY + DZ * DZ));
    return true;
}

bool UOstraEval_And::EvaluateBool(UObject* Context, bool& Result) const
{
    // Written before any operand is asked, so a failure can leave true behind: operands true and
    // empty return false with Result still true. Callers must check the return value first.
    Result = true;
    for (const UOstraEval* Operand : Args)
    {
        bool Value = false;
        if (!Operand || !Operand->EvaluateBool(Context, Value))
            return false;
        Result = Result && Value;
        // Operands after the first false one are not looked at, so true, false, empty succeeds
        // with false.
        if (!Result)
            break;
    }
    return true;
}

bool UOstraEval_Or::EvaluateBool(UObject* Context, bool& Result) const
{
    Result = false;
    for (const UOstraEval* Operand : Args)
    {
        bool Value = false;
        // An empty slot fails only if the walk reaches it: false, empty fails, while true, empty
        // succeeds.
        if (!Operand || !Operand->EvaluateBool(Context, Value))
            return false;
        Result = Result || Value;
        if (Result)
            break;
    }
    return true;
}

bool UOstraEval_Not::EvaluateBool(UObject* Context, bool& Result) const
{
    bool Value = false;
    if (!Arg || !Arg->EvaluateBool(Context, Value))
        return false;
    Result = !Value;
    return true;
}
