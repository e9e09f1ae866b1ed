#pragma once
// Curve values an animation-set entry hands to the graph with the animation it picked.
#include "Content/DataAsset.h"

#include <map>

class UOstraLocomotionCurveMap : public UDataAsset
{
    QS_CLASS(UOstraLocomotionCurveMap, UDataAsset)
public:
    std::map<FName, float> CurveMap;
};
