#pragma once
// A narrow gap that the player squeezes through with the gap-squeeze power. The designer lays the path through it as
// a spline (in the actor's blueprint, with a navigation-link component); construction puts a box at each end of the
// spline that stops the shadowstep power and nothing else, so that no shadowstep arrives in the gap, and a link from
// the first to the last spline point.
#include "Framework/Actor.h"

class UBoxComponent;

class ASqueezableGap : public AActor
{
    QS_CLASS(ASqueezableGap, AActor)
public:
    ASqueezableGap();

    UBoxComponent* StartComponent = nullptr;
    UBoxComponent* EndComponent = nullptr;

    void OnConstruction(const FTransform& Transform) override;
};
