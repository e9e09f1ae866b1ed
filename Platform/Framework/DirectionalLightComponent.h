#pragma once
// A light from one direction (the sun or the moon), with the shadows the sky's clouds cast.
#include "Framework/LightComponent.h"

class UDirectionalLightComponent : public ULightComponent
{
    QS_CLASS(UDirectionalLightComponent, ULightComponent)
public:
    bool bCastCloudShadows = false;
    // How dark the clouds' shadows are: overall, on the atmosphere and on surfaces, 0 (none) to 1.
    float CloudShadowStrength = 0.5f;
    float CloudShadowOnAtmosphereStrength = 1.0f;
    float CloudShadowOnSurfaceStrength = 1.0f;
};
