#pragma once
// The lock-on target selection's rules as a plain record: how a candidate scores from the selection's origin and
// reference direction (lower is better), and the order in which scored candidates are tried. The player's combat
// component gives it the frame and the candidates' locations, and judges each tried candidate's filter and line of
// sight itself; the rules never call back into it. Game thread.
#include "Core/Math.h"
#include "VantrelCombatTypes.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// How the selection scores: behind the reference left out, one side only, the distance weighing in, and the
// detached camera's search (a wide penalty off its forward cone).
struct FLockOnScoreOptions
{
    bool bExcludeBehind = false;
    ETargetChangeDirection Side = ETargetChangeDirection::Any;
    bool bDistanceWeighting = false;
    bool bDetached = false;
};

struct FLockOnScored
{
    float Score = 0.0f;
    // The candidate's place in the caller's list.
    size_t Index = 0;
};

struct FLockOnRules
{
    // 2 − E for the cosine E between the reference and the direction to the candidate, times the square root of the
    // distance when weighted; the detached search adds 60 outside a cosine of 0.8 and weighs by that root again. None
    // when the candidate is left out (behind, or on the other side of the reference line).
    static std::optional<float> Score(const FLockOnScoreOptions& Options, const FVector& Origin, const FVector& Reference, const FVector& Location);
    // The first of the scored candidates, lowest score first and the earlier among equal ones, that Passes accepts;
    // Passes is asked of no candidate after it. None when it accepts none.
    static std::optional<size_t> FirstPassing(std::vector<FLockOnScored> Scored, const std::function<bool(size_t Index)>& Passes);
};
