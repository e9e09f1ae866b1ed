#pragma once
// A skinned mesh animated by an animation instance. Nothing is drawn here; the component keeps when it was
// last rendered, which decides whether its animation keeps ticking.
#include "Framework/SceneComponent.h"

class USkeletalMeshComponent : public USceneComponent
{
    QS_CLASS(USkeletalMeshComponent, USceneComponent)
public:
    // World seconds of the last render, overall and on screen.
    void SetLastRenderTime(float Time)
    {
        LastRenderTime = Time;
        LastRenderTimeOnScreen = Time;
    }
    float LastRenderTime = -1000.0f;
    float LastRenderTimeOnScreen = -1000.0f;
};
