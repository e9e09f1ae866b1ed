#pragma once
// Fog that thins with height, with a volumetric part near the view. Nothing is drawn: it keeps its volumetric
// distances and how often its render state was refreshed, for tests to read.
#include "Framework/SceneComponent.h"

class UExponentialHeightFogComponent : public USceneComponent
{
    QS_CLASS(UExponentialHeightFogComponent, USceneComponent)
public:
    // Refreshes the render state when the distance changes.
    void SetVolumetricFogDistance(float NewDistance);
    void MarkRenderStateDirty() { ++RenderStateDirtyCount; }

    // Centimetres from the view over which the volumetric fog fades in.
    float VolumetricFogNearFadeInDistance = 0.0f;
    // How far from the view the volumetric fog reaches (cm).
    float VolumetricFogDistance = 6000.0f;
    int32 RenderStateDirtyCount = 0;
};
