/*
 * Thin static wrappers that let blueprints evaluate run-time curves and set keys on them.
 */
#include "RuntimeCruvesUtilities.h"
#include "Core/ModuleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(URuntimeCruvesUtilities, "RuntimeCurvesUtilities")
QS_IMPLEMENT_MODULE(FDefaultModuleImpl, RuntimeCurvesUtilities)

float URuntimeCruvesUtilities::GetValueForTimeInFloatCurve(const FRuntimeFloatCurve& Curve, float Time)
{
    return Curve.GetRichCurveConst()->Eval(Time, 0.0f);
}

FVector URuntimeCruvesUtilities::GetValueForTimeInVectorCurve(const FRuntimeVectorCurve& Curve, float Time) { return Curve.GetValue(Time); }

void URuntimeCruvesUtilities::SetValueForTimeInVectorCurve(FRuntimeVectorCurve& Curve, float Time, FVector Vector)
{
    const double Components[3] = {Vector.X, Vector.Y, Vector.Z};
    for (int32 Component = 0; Component < 3; ++Component)
    {
        // GetRichCurve picks the external asset's curve when one is set, so this call then changes
        // that asset. The false keeps values as given, without unwinding them as angles.
        Curve.GetRichCurve(Component)->UpdateOrAddKey(Time, float(Components[Component]), false, 0.0001f);
    }
}
