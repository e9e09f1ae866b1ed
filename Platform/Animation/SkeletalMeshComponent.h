#pragma once
// A skinned mesh animated by an animation instance. Nothing is drawn here; the component keeps when it was
// last rendered, which decides whether its animation keeps ticking.
#include "Framework/SceneComponent.h"
#include "Object/WeakObjectPtr.h"

class UAnimInstance;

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

    // Null while the mesh has no animation (or its instance is gone).
    UAnimInstance* GetAnimInstance() const { return AnimInstance.Get(); }
    void SetAnimInstance(UAnimInstance* Instance) { AnimInstance = Instance; }

private:
    TWeakObjectPtr<UAnimInstance> AnimInstance;
};
