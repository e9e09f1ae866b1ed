#pragma once
// The player's guard and parry model as a plain record: the guard the stick gives, what the guard remembers (the
// direction before the last change, the parry lock, the block release time) and the defence a guard earns against a
// swing. The player's combat component owns one and hands it the world's time and the facts it gathers; the record
// never calls back into the component.
//
// Game thread only. Animation workers never read this record: they read the combat guard snapshot
// (FCombatThreadSafeState), which the component rewrites after each guard change under its spin lock
// (RefreshThreadSafeState) and which a worker copies with a try-lock (ReadThreadSafeState).
#include "VantrelCombatTypes.h"

#include <functional>
#include <map>
#include <optional>

class UCombatConfig;

// The configuration values the guard reads; no value at all without a configuration.
struct FGuardSettings
{
    double DeadZone = 0.0;
    double TopAngle = 0.0;
    double DiagonalAngle = 0.0;
    double BottomAngle = 0.0;
    float GuardReleaseDelay = 0.0f;
    float DualGuardWindow = 0.0f;
    float ParryInputCooldown = 0.0f;
    bool bEnableOmniblock = false;

    static std::optional<FGuardSettings> From(const UCombatConfig* Config);
};

// The movement stick, -1 to 1 on each axis; the third axis only counts towards the dead zone.
struct FGuardStick
{
    double Forward = 0.0;
    double Right = 0.0;
    double Up = 0.0;
};

// World seconds at which each guard direction was last taken up.
using FGuardTakeUpTimes = std::map<EBlockingDirection, float>;

// What the defence decision needs to know of the defender at the moment a swing reaches it.
struct FGuardDefenseFacts
{
    EWeaponSwingDirection Swing = EWeaponSwingDirection::None;
    EBlockingDirection Guard = EBlockingDirection::None;
    float Now = 0.0f;
    // The difficulty attack-parries every swing that meets the defender's own starting attack.
    bool bAttackParryWhileAttacking = false;
    // The defender's own attack is in Startup or Active.
    bool bOwnAttackStarting = false;
    // The defender's own hit window has reached no one.
    bool bOwnSwingReachedNoOne = true;
    bool bAutoParryWindow = false;
    double AutoParryWindowStartTime = 0.0;
    bool bCanParry = false;
    // The defender is in Startup, Active, Recovery or Dashing.
    bool bAttackingOrDashing = false;
    bool bBlockingState = false;
    bool bFatigued = false;
    bool bAutoSelectGuard = false;
    float ParryOnBlockChance = 0.0f;
};

// What the decision asks only when a step needs it: whether the attacker's parry window accepts a guard taken up at a
// world time, the attacker's answer while the defender itself attacks (AttackParry or None), and whether an
// omni-block is allowed with a guard raised (the user's automatic block, or the directional omni-block). A query
// left empty answers false (None).
struct FGuardDefenseQueries
{
    std::function<bool(float GuardTime)> ParryWindowAccepts;
    std::function<EDefenseType()> AttackParryAnswer;
    std::function<bool()> OmniblockWithAnyGuard;
};

struct FCombatGuardModel
{
    // The guard before the last change; None after the block button was pressed.
    EBlockingDirection PreviousDirection = EBlockingDirection::None;
    // Set by a guard change or block press within ParryInputCooldown of the last; the player cannot parry.
    bool bParryLocked = false;
    // World seconds at which the block button was last released.
    float BlockReleaseTime = -1000.0f;

    // The guard of a stick angle in degrees (0 forward, positive to the right, ±180 back); None without settings.
    static EBlockingDirection DirectionFromAngle(double AngleDegrees, const std::optional<FGuardSettings>& Settings);
    // The guard the stick asks for: a value of exactly ±1 gives a pure direction (the right axis first), a tilt past
    // the dead zone the direction of its angle, the dead zone None, or Current during an auto-parry window. Whether
    // the owner may guard that way is the caller's to judge.
    static EBlockingDirection DirectionFromStick(const FGuardStick& Stick, EBlockingDirection Current, bool bAutoParryWindow,
                                                 const std::optional<FGuardSettings>& Settings);
    // The guard that meets a swing: Left by Right, Right by Left, Top and Bottom by themselves, a swing without
    // direction by Left or Right at random (one draw). Diagonals meet nothing.
    static EBlockingDirection GuardForSwing(EWeaponSwingDirection Swing);
    // When Direction was last taken up; 0 when never.
    static float TakenUpAt(const FGuardTakeUpTimes& Times, EBlockingDirection Direction);

    // Direction is taken up at Now: taking it up again within the cooldown locks the parry.
    void TakeUp(FGuardTakeUpTimes& Times, EBlockingDirection Direction, float Now, const std::optional<FGuardSettings>& Settings);
    // The guard changed from From to Current; only a change while blocking counts as taking Current up.
    void OnDirectionChanged(FGuardTakeUpTimes& Times, EBlockingDirection From, EBlockingDirection Current, bool bBlocking, float Now,
                            const std::optional<FGuardSettings>& Settings);
    void OnBlockPressed(FGuardTakeUpTimes& Times, EBlockingDirection Current, float Now, const std::optional<FGuardSettings>& Settings);
    void OnBlockReleased(float Now) { BlockReleaseTime = Now; }
    // The current guard is older than the release delay, so that it may come down.
    static bool IsPastReleaseDelay(const FGuardTakeUpTimes& Times, EBlockingDirection Current, float Now, const std::optional<FGuardSettings>& Settings);

    // The defence against a swing, step by step: the difficulty's attack parry, the auto-parry window, the answer
    // while attacking, the released guard, the parry in time, the directional block, the dual guard, the omni-block,
    // and the chance that turns a block into a parry. Draws the swing's guard first and the parry chance last.
    EDefenseType DecideDefense(const FGuardDefenseFacts& Facts, const FGuardTakeUpTimes& Times, const std::optional<FGuardSettings>& Settings,
                               const FGuardDefenseQueries& Queries) const;
};
