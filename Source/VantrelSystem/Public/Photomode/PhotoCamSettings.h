#pragma once
// The input assets the photo camera loads when it is spawned (configuration file "Game"; no defaults in code).
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

class UInputAction;
class UInputMappingContext;

class UPhotoCamSettings : public UDeveloperSettings
{
    QS_CLASS(UPhotoCamSettings, UDeveloperSettings)
public:
    // Added at priority 100 while the player steers the camera.
    TSoftObjectPtr<UInputMappingContext> CameraModeMappingContext;
    // Two axes: X moves right, Y forward.
    TSoftObjectPtr<UInputAction> CameraMovementAction;
    // One axis: up in world space.
    TSoftObjectPtr<UInputAction> CameraVerticalMovementAction;
    // Two axes: X turns (yaw, degrees), Y tilts up.
    TSoftObjectPtr<UInputAction> CameraLookAction;
    // Hands the input back to the interface (the camera keeps the view).
    TSoftObjectPtr<UInputAction> ReleaseCameraInputAction;
};
