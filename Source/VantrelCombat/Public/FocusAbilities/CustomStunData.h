#pragma once
// The stun reactions a focus ability plays on its target instead of the usual stun, chosen by creature type.
#include "Creatures/CreatureTypes.h"

#include <utility>
#include <vector>

class UAnimMontage;

struct FCustomStunReactionMontage
{
    UAnimMontage* StunLoopMontage = nullptr;
    UAnimMontage* StunEndMontage = nullptr;
};

struct FCustomStunData
{
    // Visited in order: the first pair whose creatures hold the target's type plays.
    std::vector<std::pair<FCustomStunReactionMontage, FCreatureTypeContainer>> CustomStunDataToCreatureType;
};
