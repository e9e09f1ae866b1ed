#pragma once
// Float curves: keys of (time, value) with the interpolation toward the next key. Before the first key and
// after the last the curve holds that key's value; an empty curve, and any curve asked at a NaN time, gives the
// default value. Content with a non-finite key is refused at load, as every non-finite number in content is.
//
// Keys are written {"Time": 0, "Value": 1, "InterpMode": "RCIM_Cubic", "ArriveTangent": 0, "LeaveTangent": 0}
// or [Time, Value] (linear); a curve as {"Keys": [...]} or as the array of keys. Keys are kept sorted by time.
#include "Core/Math.h"
#include "Object/Property.h"

QS_ENUM(ERichCurveInterpMode, uint8, RCIM_Linear, RCIM_Constant, RCIM_Cubic, RCIM_None)

struct FRichCurveKey
{
    QS_STRUCT(FRichCurveKey)

    float Time = 0.0f;
    float Value = 0.0f;
    // How the curve goes from this key to the next: straight, holding this value, or a cubic with the tangents.
    ERichCurveInterpMode InterpMode = ERichCurveInterpMode::RCIM_Linear;
    // Slopes (value per second) arriving at and leaving the key, for cubic segments.
    float ArriveTangent = 0.0f;
    float LeaveTangent = 0.0f;

    bool operator==(const FRichCurveKey&) const = default;
};

struct FRichCurve
{
    std::vector<FRichCurveKey> Keys;

    // Inserts a key in time order (after keys of the same time); answers its index.
    int32 AddKey(float Time, float Value, ERichCurveInterpMode InterpMode = ERichCurveInterpMode::RCIM_Linear);
    // Sets the value of the first key within the tolerance of the time, or adds a key there; answers its index.
    // With bUnwindRotation the value (degrees) is moved by whole turns to lie within half a turn of the key before.
    int32 UpdateOrAddKey(float Time, float Value, bool bUnwindRotation = false, float KeyTimeTolerance = 0.0001f);
    float Eval(float Time, float DefaultValue = 0.0f) const;
    // The times of the first and last keys (0, 0 when empty).
    void GetTimeRange(float& MinTime, float& MaxTime) const;
    int32 GetNumKeys() const { return int32(Keys.size()); }
    bool IsEmpty() const { return Keys.empty(); }
    void SortKeys();

    bool operator==(const FRichCurve&) const = default;
};

template <>
struct TPropertyTypeTraits<FRichCurve>
{
    static FString TypeName() { return "FRichCurve"; }
    static bool ImportText(std::string_view Text, FRichCurve& Value, FPropertyImportContext& Context);
    static void ExportText(FString& Out, const FRichCurve& Value);
    static bool ImportJson(const FJson& Json, FRichCurve& Value, FPropertyImportContext& Context);
    static void ExportJson(FJson& Out, const FRichCurve& Value);
};

class UCurveBase : public UObject
{
    QS_CLASS(UCurveBase, UObject)
};

//   {"Class": "CurveFloat", "FloatCurve": [[0, 0], [1, 1]]}
class UCurveFloat : public UCurveBase
{
    QS_CLASS(UCurveFloat, UCurveBase)
public:
    FRichCurve FloatCurve;

    float GetFloatValue(float InTime) const { return FloatCurve.Eval(InTime); }
    void GetTimeRange(float& MinTime, float& MaxTime) const { FloatCurve.GetTimeRange(MinTime, MaxTime); }
};

//   {"Class": "CurveVector", "FloatCurvesX": [[0, 0]], "FloatCurvesY": [...], "FloatCurvesZ": [...]}
// Three curves, one per component.
class UCurveVector : public UCurveBase
{
    QS_CLASS(UCurveVector, UCurveBase)
public:
    FRichCurve FloatCurvesX;
    FRichCurve FloatCurvesY;
    FRichCurve FloatCurvesZ;

    FVector GetVectorValue(float InTime) const;
    // The earliest and latest key over the three curves (0, 0 when all are empty).
    void GetTimeRange(float& MinTime, float& MaxTime) const;
};

// A curve held by value, or a curve asset used in its place when one is set.
struct FRuntimeFloatCurve
{
    QS_STRUCT(FRuntimeFloatCurve)

    FRichCurve EditorCurveData;
    UCurveFloat* ExternalCurve = nullptr;

    const FRichCurve* GetRichCurveConst() const { return ExternalCurve ? &ExternalCurve->FloatCurve : &EditorCurveData; }
    FRichCurve* GetRichCurve() { return ExternalCurve ? &ExternalCurve->FloatCurve : &EditorCurveData; }
};

// Three curves (X, Y, Z) held by value, or a vector curve asset used in their place when one is set.
struct FRuntimeVectorCurve
{
    QS_STRUCT(FRuntimeVectorCurve)

    FRichCurve VectorCurves[3];
    UCurveVector* ExternalCurve = nullptr;

    // Each component from the external curve when set, else from the own curves (0 for an empty curve).
    FVector GetValue(float InTime) const;
    // The curve of a component (0 to 2) that is evaluated: the external curve's when set; null for another index.
    FRichCurve* GetRichCurve(int32 Index);
    const FRichCurve* GetRichCurveConst(int32 Index) const;
};
