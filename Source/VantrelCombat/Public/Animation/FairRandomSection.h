#pragma once
// Fair choice of a montage's section, shared by the combat montages and the game's synchronised animations.
#include "Core/CoreTypes.h"
#include "Core/Name.h"

#include <functional>
#include <map>
#include <vector>

class UAnimInstance;
class UAnimMontage;

// A draw of the shared generator in [0, Count): min(trunc(r Count / 32767), Count - 1); 0 for no choice.
int32 FairSectionDraw(int32 Count);

// What fair choices remember: by montage name the sections used since the last full round, and the last section
// picked by a choice that avoids repeating it (-1: none yet). The player's combat component owns one.
struct FFairSectionHistory
{
    std::map<FName, std::vector<uint8>> Used;
    int32 LastIndex = -1;

    // Picks among Candidates (changed in place) none of the montage's sections again until all have played, and
    // after a full round not the one that ended it first; with bAvoidGlobalLast never LastIndex either (unless it
    // is the only candidate). Draw(n) gives a position in [0, n); the answer is the position drawn, and the section
    // there joins the history. Draw is asked once.
    int32 Pick(FName Montage, std::vector<int32>& Candidates, bool bAvoidGlobalLast, const std::function<int32(int32)>& Draw);
};

// Picks a montage section fairly (FFairSectionHistory::Pick) with the history of the player combat component of the
// animation instance's owner (no history: a plain draw). Candidates is changed in place; the answer is the position
// in it.
int32 PickFairRandomIndex(const UAnimMontage* Montage, const UAnimInstance* AnimInstance, std::vector<int32>& Candidates, bool bAvoidGlobalLast);
