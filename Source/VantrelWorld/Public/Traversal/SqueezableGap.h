#pragma once
// A narrow gap that the player squeezes through with the gap-squeeze power; no shadowstep may arrive in it.
#include "Framework/Actor.h"

class ASqueezableGap : public AActor
{
    QS_CLASS(ASqueezableGap, AActor)
};
