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
