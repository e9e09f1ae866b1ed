#pragma once
// A plain actor whose root the formation group keeps at its marching point.
#include "Framework/Actor.h"

class AOstraFormationMoveLocation : public AActor
{
    QS_CLASS(AOstraFormationMoveLocation, AActor)
public:
    AOstraFormationMoveLocation();
};
