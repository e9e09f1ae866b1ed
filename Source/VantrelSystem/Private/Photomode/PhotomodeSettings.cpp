/*
 * Registers the two photo mode settings classes and ties their fields to the "Game" config. One
 * names the input assets that the photo camera loads by path; the other holds the pause, distance
 * and speed values used when no console variable overrides them.
 */
#include "Photomode/PhotoCamSettings.h"
#include "Photomode/VantrelPhotomodeSettings.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPhotoCamSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, CameraModeMappingContext);
    QS_CONFIG_PROPERTY(C, CameraMovementAction);
    QS_CONFIG_PROPERTY(C, CameraVerticalMovementAction);
    QS_CONFIG_PROPERTY(C, CameraLookAction);
    QS_CONFIG_PROPERTY(C, ReleaseCameraInputAction);
})

QS_IMPLEMENT_CLASS(UVantrelPhotomodeSettings, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bShouldPauseGame);
    QS_CONFIG_PROPERTY(C, CameraMaxDistance);
    QS_CONFIG_PROPERTY(C, CameraMovementSpeed);
})
