#pragma once
// A lens on a scene component: the view from where the component sits, looking along it.
#include "Framework/CameraShake.h"
#include "Framework/MinimalViewInfo.h"
#include "Framework/SceneComponent.h"
#include "Object/SubclassOf.h"

#include <vector>

class UCameraComponent : public USceneComponent
{
    QS_CLASS(UCameraComponent, USceneComponent)
public:
    // Horizontal field of view, degrees.
    float FieldOfView = 90.0f;
    float AspectRatio = 16.0f / 9.0f;
    float OrthoWidth = 512.0f;
    float OrthoNearClipPlane = 0.0f;
    float OrthoFarClipPlane = 2097152.0f;
    bool bConstrainAspectRatio = false;
    bool bUseFieldOfViewForLOD = true;
    ECameraProjectionMode ProjectionMode = ECameraProjectionMode::Perspective;
    // 0: PostProcessSettings take no part in the view.
    float PostProcessBlendWeight = 1.0f;
    FPostProcessSettings PostProcessSettings;
    // Whether the camera turns with its pawn's control rotation (kept for the code that sets it).
    bool bUsePawnControlRotation = false;

    // Computes the view from the component's world transform and lens and keeps it as the last view.
    virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
    // The view as GetCameraView last computed it (the lens alone before the first call).
    const FMinimalViewInfo& GetLastView() const { return LastView; }

    // A shake started on this camera. Headless, nothing moves the view: the start is recorded, in order.
    struct FStartedShake
    {
        TSubclassOf<UCameraShakeBase> ShakeClass;
        float Scale = 1.0f;
        ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal;
        FRotator UserPlaySpaceRot;
    };
    virtual void StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale = 1.0f,
                                  ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal, FRotator UserPlaySpaceRot = FRotator())
    {
        if (ShakeClass)
        {
            StartedShakes.push_back({ShakeClass, Scale, PlaySpace, UserPlaySpaceRot});
        }
    }
    const std::vector<FStartedShake>& GetStartedShakes() const { return StartedShakes; }

protected:
    // The lens properties of this component written into a view (everything but location and rotation).
    void FillLens(FMinimalViewInfo& View) const;

    FMinimalViewInfo LastView;
    std::vector<FStartedShake> StartedShakes;
};
