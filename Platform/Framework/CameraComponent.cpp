/*
 * Produces a camera's view by joining the component's world location and rotation with its lens
 * properties. GetCameraView writes the result into the caller's view and keeps a copy for later
 * readers.
 */
#include "Framework/CameraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UCameraComponent, "Engine", [](auto& C) {
    QS_PROPERTY(C, FieldOfView);
    QS_PROPERTY(C, AspectRatio);
    QS_PROPERTY(C, OrthoWidth);
    QS_PROPERTY(C, OrthoNearClipPlane);
    QS_PROPERTY(C, OrthoFarClipPlane);
    QS_PROPERTY(C, bConstrainAspectRatio);
    QS_PROPERTY(C, bUseFieldOfViewForLOD);
    QS_PROPERTY(C, ProjectionMode);
    QS_PROPERTY(C, PostProcessBlendWeight);
    QS_PROPERTY(C, PostProcessSettings);
})

void UCameraComponent::FillLens(FMinimalViewInfo& View) const
{
    View.FOV = FieldOfView;
    View.AspectRatio = AspectRatio;
    View.OrthoWidth = OrthoWidth;
    View.OrthoNearClipPlane = OrthoNearClipPlane;
    View.OrthoFarClipPlane = OrthoFarClipPlane;
    View.bConstrainAspectRatio = bConstrainAspectRatio;
    View.bUseFieldOfViewForLOD = bUseFieldOfViewForLOD;
    View.ProjectionMode = ProjectionMode;
    View.PostProcessBlendWeight = PostProcessBlendWeight;
    // At weight 0 the settings are not copied, and the view keeps those it came with.
    if (PostProcessBlendWeight > 0.0f)
    {
        View.PostProcessSettings = PostProcessSettings;
    }
}

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
    DesiredView.Location = GetComponentLocation();
    DesiredView.Rotation = GetComponentRotation();
    FillLens(DesiredView);
    // Copied last, once placement and lens are filled in, so GetLastView matches what the caller
    // received, including fields not written here.
    LastView = DesiredView;
}
