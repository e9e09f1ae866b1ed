#pragma once
// A cinematic camera: an actor whose root is a camera component with a lens focused by hand.
#include "Framework/Actor.h"
#include "Framework/CameraComponent.h"

class UCineCameraComponent : public UCameraComponent
{
    QS_CLASS(UCineCameraComponent, UCameraComponent)
public:
    // Distance at which the lens is sharp, in world units.
    float ManualFocusDistance = 100000.0f;
    // The filmback's width (mm) and the lens's focal length (mm) that gives FieldOfView over it.
    float SensorWidth = 24.89f;
    float CurrentFocalLength = 35.0f;
    // Sets the horizontal field of view (degrees) and the focal length that gives it; a view outside (0, 180)
    // keeps the focal length as it was.
    void SetFieldOfView(float InFieldOfView);
};

class ACineCameraActor : public AActor
{
    QS_CLASS(ACineCameraActor, AActor)
public:
    ACineCameraActor();
    UCineCameraComponent* GetCineCameraComponent() const { return CameraComponent; }

private:
    UCineCameraComponent* CameraComponent = nullptr;
};
