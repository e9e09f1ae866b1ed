#pragma once
// A light. Nothing is lit: the light keeps its shadow switch, its draw distance and how often its render state was
// refreshed, for tests to read.
#include "Framework/SceneComponent.h"

class ULightComponent : public USceneComponent
{
    QS_CLASS(ULightComponent, USceneComponent)
public:
    // Changes the shadow switch and refreshes the render state; nothing happens when the value is the same or the
    // light's dynamic data may not change.
    void SetCastShadows(bool bNewCastShadows);
    // A static light that is registered keeps what it was built with.
    bool AreDynamicDataChangesAllowed() const { return !(Mobility == EComponentMobility::Static && IsRegistered()); }
    void MarkRenderStateDirty() { ++RenderStateDirtyCount; }
    // Scales the resolution of the light's shadow maps (0: no shadow map); refreshes the render state on a change.
    void SetShadowResolutionScale(float NewScale)
    {
        if (NewScale != ShadowResolutionScale && AreDynamicDataChangesAllowed())
        {
            ShadowResolutionScale = NewScale;
            MarkRenderStateDirty();
        }
    }
    float ShadowResolutionScale = 1.0f;

    bool CastShadows = true;
    // Beyond this distance (cm) from the view the light is not drawn; 0 draws it at any distance.
    float MaxDrawDistance = 0.0f;
    int32 RenderStateDirtyCount = 0;
};
