#pragma once
// The vampire-urge widget effect: how often it changes and the ranges (X minimum, Y maximum) its colour and
// transform are drawn from. Only the transform ranges are used in code; the rest is read by the widget's data.
#include "Content/DataAsset.h"
#include "Core/Math.h"
#include "UI/WidgetTransform.h"

class UVampireUrgeEffectDataAsset : public UDataAsset
{
    QS_CLASS(UVampireUrgeEffectDataAsset, UDataAsset)
public:
    // A transform drawn from the effect's ranges: one fresh draw of the shared generator per value, in the order
    // translation X, Y, scale X, Y, shear X, Y; angle 0. A null effect gives the untouched transform.
    static FWidgetTransform GetRandomWidgetTransform(const UObject* WorldContextObject, const UVampireUrgeEffectDataAsset* UrgeEffect);

    float EffectTimerTick = 0.0f;
    FVector2D ReplaceInRange{0.0, 0.0};
    FVector2D ReplaceDurationRange{0.0, 0.0};
    FVector2D RedRange{0.0, 0.0};
    FVector2D GreenBlueRange{0.0, 0.0};
    FVector2D AlphaRange{0.0, 0.0};
    FVector2D OffsetXRange{0.0, 0.0};
    FVector2D OffsetYRange{0.0, 0.0};
    FVector2D ScaleXRange{0.0, 0.0};
    FVector2D ScaleYRange{0.0, 0.0};
    FVector2D ShearXRange{0.0, 0.0};
    FVector2D ShearYRange{0.0, 0.0};
};
