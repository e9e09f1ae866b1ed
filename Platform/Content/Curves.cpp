/*
 * Evaluates curves made of timed keys, edits their keys, and reads and writes them as JSON or
 * text. Evaluation, insertion and the time range all rely on the keys being in ascending time
 * order, so both importers sort before handing a curve over, and code that fills the keys itself
 * has to sort them afterwards. Vector curves are three such curves sampled at the same time, and
 * the runtime one prefers an external asset to its own three.
 */
#include "Content/Curves.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

// Members in this order, so that a key can be written [Time, Value].
QS_IMPLEMENT_STRUCT(FRichCurveKey, "Engine", [](auto& S) {
    QS_PROPERTY(S, Time);
    QS_PROPERTY(S, Value);
    QS_PROPERTY(S, InterpMode);
    QS_PROPERTY(S, ArriveTangent);
    QS_PROPERTY(S, LeaveTangent);
})

QS_IMPLEMENT_ABSTRACT_CLASS(UCurveBase, "Engine")
QS_IMPLEMENT_CLASS(UCurveFloat, "Engine", [](auto& C) { QS_PROPERTY(C, FloatCurve); })
QS_IMPLEMENT_CLASS(UCurveVector, "Engine", [](auto& C) {
    QS_PROPERTY(C, FloatCurvesX);
    QS_PROPERTY(C, FloatCurvesY);
    QS_PROPERTY(C, FloatCurvesZ);
})

FVector UCurveVector::GetVectorValue(float InTime) const { return FVector(FloatCurvesX.Eval(InTime), FloatCurvesY.Eval(InTime), FloatCurvesZ.Eval(InTime)); }

void UCurveVector::GetTimeRange(float& MinTime, float& MaxTime) const
{
    // The first curve with keys sets the range and later ones widen it. With X empty, Y over 2 to
    // 5 and Z over 1 to 3 the result is 1 to 5; starting from the zeros instead would wrongly pull
    // the minimum to 0. If all three are empty it stays 0 to 0.
    bool bAny = false;
    MinTime = MaxTime = 0.0f;
    for (const FRichCurve* Curve : {&FloatCurvesX, &FloatCurvesY, &FloatCurvesZ})
    {
        if (Curve->IsEmpty())
        {
            continue;
        }
        float Low = 0.0f, High = 0.0f;
        Curve->GetTimeRange(Low, High);
        MinTime = bAny ? std::min(MinTime, Low) : Low;
        MaxTime = bAny ? std::max(MaxTime, High) : High;
        bAny = true;
    }
}

QS_IMPLEMENT_STRUCT(FRuntimeFloatCurve, "Engine", [](auto& S) {
    QS_PROPERTY(S, EditorCurveData);
    QS_PROPERTY(S, ExternalCurve);
})

// The own curves are set by code; content names an external curve.
QS_IMPLEMENT_STRUCT(FRuntimeVectorCurve, "Engine", [](auto& S) { QS_PROPERTY(S, ExternalCurve); })

const FRichCurve* FRuntimeVectorCurve::GetRichCurveConst(int32 Index) const
{
    if (Index < 0 || Index > 2)
    {
        return nullptr;
    }
    // While an external curve is set, the own curves are ignored, even for an axis the asset
    // leaves empty.
    if (ExternalCurve)
    {
        const FRichCurve* External[3] = {&ExternalCurve->FloatCurvesX, &ExternalCurve->FloatCurvesY, &ExternalCurve->FloatCurvesZ};
        return External[Index];
    }
    return &VectorCurves[Index];
}

// With an external curve set, the pointer leads into that asset, so an edit through it changes the
// asset itself.
FRichCurve* FRuntimeVectorCurve::GetRichCurve(int32 Index) { return const_cast<FRichCurve*>(GetRichCurveConst(Index)); }

FVector FRuntimeVectorCurve::GetValue(float InTime) const
{
    return FVector(GetRichCurveConst(0)->Eval(InTime), GetRichCurveConst(1)->Eval(InTime), GetRichCurveConst(2)->Eval(InTime));
}

// --- FRichCurve -------------------------------------------------------------------------------------------------

int32 FRichCurve::UpdateOrAddKey(float Time, float Value, bool bUnwindRotation, float KeyTimeTolerance)
{
    // A NaN or infinite tolerance falls back to exact time matches.
    const float Tolerance = std::isfinite(KeyTimeTolerance) ? std::fabs(KeyTimeTolerance) : 0.0f;
    for (size_t Index = 0; Index < Keys.size(); ++Index)
    {
        // Tested before the early exit below, so a key slightly later than Time can still match.
        // The first key in tolerance wins, not the nearest, and keeps its own time: with keys at
        // 1.0 and 1.1, time 1.1 and tolerance 0.2 update the key at 1.0.
        if (std::fabs(Keys[Index].Time - Time) <= Tolerance)
        {
            Keys[Index].Value = Value;
            return int32(Index);
        }
        if (Keys[Index].Time > Time)
        {
            break;
        }
    }
    const int32 Added = AddKey(Time, Value);
    // Only a newly added key with one before it is unwound, by full turns until it is within 180
    // degrees of that key: after 350, a value of 10 is stored as 370. An infinite value would
    // never leave the loops.
    if (bUnwindRotation && Added > 0 && std::isfinite(Value))
    {
        const float Previous = Keys[size_t(Added) - 1].Value;
        float& NewValue = Keys[size_t(Added)].Value;
        while (NewValue - Previous > 180.0f)
        {
            NewValue -= 360.0f;
        }
        while (NewValue - Previous < -180.0f)
        {
            NewValue += 360.0f;
        }
    }
    return Added;
}

int32 FRichCurve::AddKey(float Time, float Value, ERichCurveInterpMode InterpMode)
{
    // A key whose time is already present goes after the existing ones.
    const auto It = std::upper_bound(Keys.begin(), Keys.end(), Time, [](float T, const FRichCurveKey& Key) { return T < Key.Time; });
    FRichCurveKey Key;
    Key.Time = Time;
    Key.Value = Value;
    Key.InterpMode = InterpMode;
    return int32(Keys.insert(It, Key) - Keys.begin());
}

void FRichCurve::SortKeys()
{
    // Stable, because the order of keys sharing a time matters: between the curve's ends, Eval at
    // exactly that time starts from the last of them, while the segment before runs to the first.
    std::stable_sort(Keys.begin(), Keys.end(), [](const FRichCurveKey& A, const FRichCurveKey& B) { return A.Time < B.Time; });
}

void FRichCurve::GetTimeRange(float& MinTime, float& MaxTime) const
{
    MinTime = Keys.empty() ? 0.0f : Keys.front().Time;
    MaxTime = Keys.empty() ? 0.0f : Keys.back().Time;
}

float FRichCurve::Eval(float Time, float DefaultValue) const
{
    // A NaN time lies in no segment.
    if (Keys.empty() || std::isnan(Time))
    {
        return DefaultValue;
    }
    if (Time <= Keys.front().Time)
    {
        return Keys.front().Value;
    }
    if (Time >= Keys.back().Time)
    {
        return Keys.back().Value;
    }
    // The segment [Keys[I], Keys[I + 1]) holding Time.
    const auto Next = std::upper_bound(Keys.begin(), Keys.end(), Time, [](float T, const FRichCurveKey& Key) { return T < Key.Time; });
    // A key of NaN time (set by code; content refuses one) orders with nothing: it bounds no segment.
    if (Next == Keys.begin() || Next == Keys.end())
    {
        return DefaultValue;
    }
    const FRichCurveKey& B = *Next;
    const FRichCurveKey& A = *(Next - 1);
    const float Span = B.Time - A.Time;
    if (std::isnan(Span))
    {
        return DefaultValue;
    }
    if (Span <= 0.0f)
    {
        return B.Value;
    }
    // S runs from 0 at A towards 1 at B. For keys (1, 10) and (10, 100), time 4 gives 3/9, and
    // linear interpolation yields 40.
    const float S = (Time - A.Time) / Span;
    // The earlier key's mode shapes the whole segment; B's mode applies only to the one after it.
    switch (A.InterpMode)
    {
    case ERichCurveInterpMode::RCIM_Constant:
    case ERichCurveInterpMode::RCIM_None:
        return A.Value;
    case ERichCurveInterpMode::RCIM_Cubic:
    {
        // Hermite segment through both values with the leaving and arriving slopes.
        const float S2 = S * S;
        const float S3 = S2 * S;
        // Tangents are slopes per unit of time, so they are scaled by Span to match S. From (0, 0)
        // to (2, 4) with zero tangents, time 0.5 gives S = 0.25 and a value of 0.625, where linear
        // would give 1.
        return (2.0f * S3 - 3.0f * S2 + 1.0f) * A.Value + (S3 - 2.0f * S2 + S) * Span * A.LeaveTangent + (-2.0f * S3 + 3.0f * S2) * B.Value +
               (S3 - S2) * Span * B.ArriveTangent;
    }
    case ERichCurveInterpMode::RCIM_Linear:
    default:
        return A.Value + (B.Value - A.Value) * S;
    }
}

// --- property type ----------------------------------------------------------------------------------------------

bool TPropertyTypeTraits<FRichCurve>::ImportJson(const FJson& Json, FRichCurve& Value, FPropertyImportContext& Context)
{
    // The key list may stand alone or under "Keys" in an object.
    const FJson* Keys = &Json;
    if (Json.is_object())
    {
        for (const auto& [Member, Item] : Json.items())
        {
            if (Member != "Keys")
            {
                Context.Error = "FRichCurve: no member " + Member;
                return false;
            }
        }
        const auto It = Json.find("Keys");
        if (It == Json.end())
        {
            // An object without "Keys" empties the curve, whereas an error leaves the old keys in
            // place.
            Value.Keys.clear();
            return true;
        }
        Keys = &*It;
    }
    // Read into a temporary so that a bad key cannot leave Value half replaced.
    FRichCurve Imported;
    if (!PropertyTypeOf<std::vector<FRichCurveKey>>().ImportJson(*Keys, &Imported.Keys, Context))
    {
        Context.Error = "FRichCurve: " + Context.Error;
        return false;
    }
    Imported.SortKeys();
    Value = std::move(Imported);
    return true;
}

void TPropertyTypeTraits<FRichCurve>::ExportJson(FJson& Out, const FRichCurve& Value)
{
    FJson Keys;
    PropertyTypeOf<std::vector<FRichCurveKey>>().ExportJson(Keys, &Value.Keys);
    Out = FJson{{"Keys", std::move(Keys)}};
}

// Text form: "(Keys=((Time=0,Value=1),(Time=1,Value=2)))".
bool TPropertyTypeTraits<FRichCurve>::ImportText(std::string_view Text, FRichCurve& Value, FPropertyImportContext& Context)
{
    std::string_view Body = Text;
    if (!QSPropertyText::StripParens(Body))
    {
        Context.Error = "FRichCurve is written in brackets: " + FString(Text);
        return false;
    }
    FRichCurve Imported;
    // Empty brackets are valid and give a curve without keys.
    if (!Body.empty())
    {
        // Only the first equals sign splits name from list; the later ones belong to the keys.
        const size_t Eq = Body.find('=');
        if (Eq == std::string_view::npos || !QS::EqualsIgnoreCase(QS::TrimView(Body.substr(0, Eq)), "Keys"))
        {
            Context.Error = "FRichCurve: expected Keys=(...): " + FString(Text);
            return false;
        }
        if (!PropertyTypeOf<std::vector<FRichCurveKey>>().ImportText(QS::TrimView(Body.substr(Eq + 1)), &Imported.Keys, Context))
        {
            return false;
        }
    }
    Imported.SortKeys();
    Value = std::move(Imported);
    return true;
}

void TPropertyTypeTraits<FRichCurve>::ExportText(FString& Out, const FRichCurve& Value)
{
    Out += "(Keys=";
    PropertyTypeOf<std::vector<FRichCurveKey>>().ExportText(Out, &Value.Keys);
    Out += ")";
}
