/*
 * Registers the settings class with its one property kept in the Game config, and fills the
 * default third-person feelers: one straight ahead, pairs at 16 and 32 degrees of yaw with falling
 * weights, and two at 20 degrees of pitch.
 */
#include "Camera/OstraCameraSettings.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraCameraSettings, "OstraCamera", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, bUseActorUpForTPP);
})

UOstraCameraSettings::UOstraCameraSettings()
{
    // Rotation, world weight, pawn weight, extent, trace interval.
    DefaultThirdPersonCollisionSettings.PenetrationAvoidanceFeelers = {
        {FRotator(0, 0, 0), 1.0f, 1.0f, 14.0f, 0, 0},   {FRotator(0, 16, 0), 0.75f, 0.75f, 0.0f, 3, 0}, {FRotator(0, -16, 0), 0.75f, 0.75f, 0.0f, 3, 0},
        {FRotator(0, 32, 0), 0.5f, 0.5f, 0.0f, 5, 0},   {FRotator(0, -32, 0), 0.5f, 0.5f, 0.0f, 5, 0},  {FRotator(20, 0, 0), 1.0f, 1.0f, 0.0f, 4, 0},
        {FRotator(-20, 0, 0), 0.5f, 0.5f, 0.0f, 4, 0},
    };
}
