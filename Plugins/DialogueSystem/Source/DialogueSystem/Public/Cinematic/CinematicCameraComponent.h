#pragma once
// The camera component of the dialogue system's cameras: a cine camera whose lens the dialogue's shots set.
#include "Cinematics/CineCameraActor.h"

class UCinematicCameraComponent : public UCineCameraComponent
{
    QS_CLASS(UCinematicCameraComponent, UCineCameraComponent)
};
