#pragma once
// How a character may turn while its animation's root motion moves it (the rotation notify state's window).
#include "Content/DataAsset.h"
#include "Core/AlphaBlend.h"

class UOstraRotationDuringRootMotionConfig : public UDataAsset
{
    QS_CLASS(UOstraRotationDuringRootMotionConfig, UDataAsset)
public:
    // Degrees per second.
    float YawRotationRate = 0.0f;
    FAlphaBlendArgs BlendIn;
    FAlphaBlendArgs BlendOut;
};
