#pragma once
// Lights: scene components that only keep their place and visibility here, since nothing is rendered.
#include "Framework/SceneComponent.h"

class ULightComponent : public USceneComponent
{
    QS_CLASS(ULightComponent, USceneComponent)
};

// A cone of light from the component along its forward axis.
class USpotLightComponent : public ULightComponent
{
    QS_CLASS(USpotLightComponent, ULightComponent)
};
