#pragma once
// The data asset listing the controls legend's lines.
#include "Content/DataAsset.h"

class UVantrelControlsLegendPreset : public UPrimaryDataAsset
{
    QS_CLASS(UVantrelControlsLegendPreset, UPrimaryDataAsset)
};
