#pragma once
// The data asset listing the controls legend's lines. Once loaded, its conditions hold the live state.
#include "ControlsLegend/VantrelControlsLegendTypes.h"
#include "Content/DataAsset.h"

class UVantrelControlsLegendPreset : public UPrimaryDataAsset
{
    QS_CLASS(UVantrelControlsLegendPreset, UPrimaryDataAsset)
public:
    std::vector<FVantrelControlsLegendConditionalEntry> ConditionalEntries;
};
