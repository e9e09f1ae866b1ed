#pragma once
// Designer-built expressions: a tree of evaluator objects (each operand an inline sub-object of its owner) asked
// for a typed result. Every question answers success or failure; a failed or missing operand fails the whole
// expression, and no message is logged. Context is the caller's, handed unchanged to every operand.
#include "Core/Math.h"
#include "Object/Object.h"

#include <vector>

class UOstraEval : public UObject
{
    QS_CLASS(UOstraEval, UObject)
public:
    // Result is meaningful only on success; the base fails every question and leaves it untouched.
    virtual bool EvaluateBool(UObject* Context, bool& Result) const { return false; }
    virtual bool EvaluateFloat(UObject* Context, float& Result) const { return false; }
    virtual bool EvaluateInt(UObject* Context, int32& Result) const { return false; }
    virtual bool EvaluateVector(UObject* Context, FVector& Result) const { return false; }
};

// Arg1 and Arg2 asked the same typed question, Arg2 only when Arg1 succeeded; Arg1 stands on the left.
class UOstraEval_Compare : public UOstraEval
{
    QS_CLASS(UOstraEval_Compare, UOstraEval)
public:
    UOstraEval* Arg1 = nullptr;
    UOstraEval* Arg2 = nullptr;

protected:
    template <typename T, typename FRelation>
    bool Compare(UObject* Context, bool& Result, FRelation Relation) const;
};

#define QS_OSTRA_EVAL_COMPARE(Name)                                                                                    \
    class Name : public UOstraEval_Compare                                                                             \
    {                                                                                                                  \
        QS_CLASS(Name, UOstraEval_Compare)                                                                             \
    public:                                                                                                            \
        bool EvaluateBool(UObject* Context, bool& Result) const override;                                             \
    };
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Float_Equal)
// Within 1e-8, inclusive, in single precision.
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Float_NearlyEqual)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Float_GreaterThan)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Float_GreaterThanOrEqual)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Float_LessThan)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Float_LessThanOrEqual)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Int_Equal)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Int_GreaterThan)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Int_GreaterThanOrEqual)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Int_LessThan)
QS_OSTRA_EVAL_COMPARE(UOstraEval_Compare_Int_LessThanOrEqual)
#undef QS_OSTRA_EVAL_COMPARE

class UOstraEval_Const : public UOstraEval
{
    QS_CLASS(UOstraEval_Const, UOstraEval)
};

// Answers only the float question (an integer asked of it fails; nothing converts).
class UOstraEval_Const_Float : public UOstraEval_Const
{
    QS_CLASS(UOstraEval_Const_Float, UOstraEval_Const)
public:
    float Value = 0.0f;
    bool EvaluateFloat(UObject* Context, float& Result) const override;
};

class UOstraEval_Const_Int : public UOstraEval_Const
{
    QS_CLASS(UOstraEval_Const_Int, UOstraEval_Const)
public:
    int32 Value = 0;
    bool EvaluateInt(UObject* Context, int32& Result) const override;
};

// The distance between the vectors of Source and Target (no kind here yields a vector).
class UOstraEval_Distance : public UOstraEval
{
    QS_CLASS(UOstraEval_Distance, UOstraEval)
public:
    UOstraEval* Source = nullptr;
    UOstraEval* Target = nullptr;
    bool EvaluateFloat(UObject* Context, float& Result) const override;
};

// True for no operands; stops at the first false one. An empty slot or a failure met first fails.
class UOstraEval_And : public UOstraEval
{
    QS_CLASS(UOstraEval_And, UOstraEval)
public:
    std::vector<UOstraEval*> Args;
    bool EvaluateBool(UObject* Context, bool& Result) const override;
};

// False for no operands; stops at the first true one. An empty slot or a failure met first fails.
class UOstraEval_Or : public UOstraEval
{
    QS_CLASS(UOstraEval_Or, UOstraEval)
public:
    std::vector<UOstraEval*> Args;
    bool EvaluateBool(UObject* Context, bool& Result) const override;
};

class UOstraEval_Not : public UOstraEval
{
    QS_CLASS(UOstraEval_Not, UOstraEval)
public:
    UOstraEval* Arg = nullptr;
    bool EvaluateBool(UObject* Context, bool& Result) const override;
};
