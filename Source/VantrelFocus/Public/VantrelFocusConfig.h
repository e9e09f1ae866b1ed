#pragma once
// The tuning of focus abilities, one data asset that the settings name and the focus-abilities service loads.
#include "Content/DataAsset.h"

class UVantrelFocusConfig : public UDataAsset
{
    QS_CLASS(UVantrelFocusConfig, UDataAsset)
public:
    // The first sequence of an ability mode slows the world to 1 - this value (0: no slowdown).
    float FirstSequenceSlowMotionValue = 0.0f;
    // Seconds of real (undilated) time until that slowdown is removed.
    float FirstSequenceSlowMotionDuration = 1.0f;
    // Real seconds the world takes to reach that slowdown.
    float FirstSequenceSlowMotionSmoothOutDuration = 0.1f;
};
