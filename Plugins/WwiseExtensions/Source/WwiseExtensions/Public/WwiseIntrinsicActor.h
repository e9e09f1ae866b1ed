#pragma once
// An empty placeable actor with no behaviour of its own: no tick, no replication, hidden in game.
#include "Framework/Actor.h"

class AWwiseIntrinsicActor : public AActor
{
    QS_CLASS(AWwiseIntrinsicActor, AActor)
public:
    AWwiseIntrinsicActor();
};
