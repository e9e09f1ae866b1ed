#pragma once
// A volume that marks a world border; its definition is one of the world settings' WorldBorderDefinitions.
#include "Framework/Actor.h"

class AWorldBorderVolume : public AActor
{
    QS_CLASS(AWorldBorderVolume, AActor)
public:
    // "<default>", then the name of every definition of the world's settings, in order.
    std::vector<FName> GetOptions() const;

    FName WorldBorderDefName;
};
