#pragma once
// The box of an action point that stands in the way of walkers while the point is there: a plain box, 32 each way to
// start with, that the point's author sizes.
#include "Framework/BoxComponent.h"

class UActionPointObstacleComponent : public UBoxComponent
{
    QS_CLASS(UActionPointObstacleComponent, UBoxComponent)
};
