#pragma once
// A door of the world. Declared with what the NPCs use: its box component named "Trigger" tells an NPC's
// controller that the NPC reached the door; opening, closing and the door's saved state come with the world
// objects.
#include "Framework/Actor.h"

class ADoor : public AActor
{
    QS_CLASS(ADoor, AActor)
};
