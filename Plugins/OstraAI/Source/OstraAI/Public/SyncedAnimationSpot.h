#pragma once
// Where the partner of a synchronised animation stands: a capsule of a standing character's size, never ticking.
#include "Framework/Actor.h"

class UCapsuleComponent;

class ASyncedAnimationSpot : public AActor
{
    QS_CLASS(ASyncedAnimationSpot, AActor)
public:
    ASyncedAnimationSpot();
    // "Target Spot", the root: half height 96, radius 42.
    UCapsuleComponent* TargetSpot = nullptr;
};
