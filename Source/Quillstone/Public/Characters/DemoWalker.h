#pragma once
// Demo content: a character of the demo map that walks across the field once play begins, so that a run shows the
// navigation mesh, path following and a spatial element that tracks its movement at work. Its controller
// (ADemoWalkerController, spawned for it as the map's actors initialise) sends it to WalkGoal.
#include "Framework/Character.h"

class ADemoWalker : public ACharacter
{
    QS_CLASS(ADemoWalker, ACharacter)
public:
    ADemoWalker();

    // Where the walk ends, world units; set per placement.
    FVector WalkGoal;
};
