#pragma once
// The player's camera manager of the locomotion plug-in. Declared as the game's player controller uses it;
// the camera modes come with locomotion and camera.
#include "Framework/PlayerCameraManager.h"

class AOstraPlayerCameraManager : public APlayerCameraManager
{
    QS_CLASS(AOstraPlayerCameraManager, APlayerCameraManager)
};
