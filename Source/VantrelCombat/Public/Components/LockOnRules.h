#pragma once
// The lock-on's rules and state as plain records: how a candidate scores from the selection's origin and reference
// direction (lower is better), the order in which scored candidates are tried, and the lock's own memory (whether
// the lock may be lost, the detached camera's search, the bindings on the lock target). The player's combat
// component gives the rules the frame and the candidates' locations, judges each tried candidate's filter and line
// of sight itself, and keeps the lock target, the hard lock and the cleared flag in its lock targets' record
// (PlayerCombatRecords.h); the records never call back into it. Game thread.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/TimerManager.h"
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

// What the player's lock remembers between frames besides its target.
struct FLockOnState
{
    // Seconds between the detached camera's searches.
    static constexpr float DetachedSearchInterval = 0.1f;

    // The lock target exists and has not begun its end of play.
    bool bTargetValid = false;
    // Cleared when the lock is lost to its target until the lock is regained (RegainTimer).
    bool bMayBeLost = true;
    FTimerHandle RegainTimer;
    // The detached camera's side and the countdown (seconds) to its next search.
    ETargetChangeDirection DetachedDirection = ETargetChangeDirection::Any;
    float DetachedSearchCountdown = 0.0f;
    // The handlers on the lock target's ability system (dead, untargetable, fake death) and on its component (its
    // end of play, and the attack-finished binding made when it attacks the player); empty while unbound.
    FDelegateHandle DeadHandle;
    FDelegateHandle UntargetableHandle;
    FDelegateHandle FakeDeathHandle;
    FDelegateHandle EndPlayHandle;
    FDelegateHandle AttackFinishedHandle;

    // The detached camera starts searching on that side, the first search one interval away.
    void StartDetachedSearch(ETargetChangeDirection Direction)
    {
        DetachedDirection = Direction;
        RestartDetachedSearch();
    }
    void RestartDetachedSearch() { DetachedSearchCountdown = DetachedSearchInterval; }
    // Counts the frame off the countdown; true when it ran below zero and a search is due (the caller searches, then
    // restarts the countdown).
    bool DetachedSearchDue(float DeltaTime)
    {
        DetachedSearchCountdown -= DeltaTime;
        return DetachedSearchCountdown < 0.0f;
    }
    // The lock target's bindings are gone.
    void ForgetTargetBindings() { DeadHandle = UntargetableHandle = FakeDeathHandle = EndPlayHandle = AttackFinishedHandle = FDelegateHandle(); }
};
