#pragma once
// The debug camera's controller: it exists in a world only while the debug camera is on, and while it is, game
// inputs that read the player's view step aside.
#include "Framework/PlayerController.h"

class UWorld;

class ADebugCameraController : public APlayerController
{
    QS_CLASS(ADebugCameraController, APlayerController)
public:
    // A debug camera controller is in the world and not being destroyed.
    static bool IsActiveInWorld(const UWorld* World);
};
