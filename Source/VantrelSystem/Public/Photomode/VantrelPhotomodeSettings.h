#pragma once
// Photo mode's tuning (configuration file "Game"); the console can override each value (see the subsystem's
// ShouldPhotomodePauseGame and GetPhotomodeCamera... functions).
#include "Object/DeveloperSettings.h"

class UVantrelPhotomodeSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelPhotomodeSettings, UDeveloperSettings)
public:
    // The world stops while the player frames a picture.
    bool bShouldPauseGame = true;
    // World units: the camera stays within this distance of the player's pawn.
    float CameraMaxDistance = 1000.0f;
    // Scales the camera's movement input (1: the camera's own speed).
    float CameraMovementSpeed = 1.0f;
};
