#pragma once
// Fair choice of a montage's section, shared by the combat montages and the game's synchronised animations.
#include "Core/CoreTypes.h"

#include <vector>

class UAnimInstance;
class UAnimMontage;

// Picks a montage section fairly: none of the montage's sections again until all have played, and after a full round
// not the one that ended it first; with bAvoidGlobalLast never the last section picked by such a choice either. The
// history is the player combat component's of the animation instance's owner (no history: a plain draw). Candidates
// is changed in place; the answer is the position in it.
int32 PickFairRandomIndex(const UAnimMontage* Montage, const UAnimInstance* AnimInstance, std::vector<int32>& Candidates, bool bAvoidGlobalLast);
