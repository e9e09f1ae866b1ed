#pragma once
// A spot a quest may send the player to in anti-gravity: its location, and its orientation as the way the player then
// faces and the surface's up vector.
#include "Framework/Actor.h"

class AQuestTeleportPoint : public AActor
{
    QS_CLASS(AQuestTeleportPoint, AActor)
public:
    AQuestTeleportPoint();
};
