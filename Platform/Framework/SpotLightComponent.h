#pragma once
// A cone of light from its component along X.
#include "Framework/LightComponent.h"

class USpotLightComponent : public ULightComponent
{
    QS_CLASS(USpotLightComponent, ULightComponent)
public:
    // Half-angles of the full-strength core and of the outer edge of the cone, in degrees.
    float InnerConeAngle = 0.0f;
    float OuterConeAngle = 44.0f;
};
