#pragma once
// A lens on a scene component: the view from where the component sits, looking along it.
#include "Framework/MinimalViewInfo.h"
#include "Framework/SceneComponent.h"

class UCameraComponent : public USceneComponent
{
    QS_CLASS(UCameraComponent, USceneComponent)
public:
    // Horizontal field of view, degrees.
    float FieldOfView = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
    // Whether the camera turns with its pawn's control rotation (kept for the code that sets it).
    bool bUsePawnControlRotation = false;

    // Computes the view from the component's world transform and keeps it as the last view.
    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
    // The view as GetCameraView last computed it (the lens alone before the first call).
    const FMinimalViewInfo& GetLastView() const { return LastView; }

protected:
    FMinimalViewInfo LastView{FVector(), FRotator(), 90.0f, 16.0f / 9.0f};
};
