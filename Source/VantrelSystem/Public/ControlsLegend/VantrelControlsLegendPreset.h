#pragma once
// The data asset listing the controls legend's lines.
#include "Object/Object.h"

class UVantrelControlsLegendPreset : public UObject
{
    QS_CLASS(UVantrelControlsLegendPreset, UObject)
};
