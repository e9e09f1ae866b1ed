#pragma once
// The spawner that the game's levels place: the population's simple spawner as it stands.
#include "Actors/PopulationSimpleSpawner.h"

class AVantrelPopulationSimpleSpawner : public APopulationSimpleSpawner
{
    QS_CLASS(AVantrelPopulationSimpleSpawner, APopulationSimpleSpawner)
};
