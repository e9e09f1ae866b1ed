// The guard and parry rules on their own: the guard of a stick and of an angle, the parry lock, the release delay,
// and the order of the defence decision's steps.
#include "Components/CombatGuardModel.h"
#include "Core/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using EB = EBlockingDirection;

// Top 45, diagonal 15, bottom 45; release, dual-guard window and parry cooldown 0.25, 0.25 and 0.2 s.
FGuardSettings GuardSettings()
{
    // Calls the guard model directly, with times, settings and queries passed in, so no world or
    // clock is needed. The same settings serve the whole file; where a test passes std::nullopt
    // instead, it checks what the model does without any. Directions come from an angle or a
    // stick, take-up times decide the parry lock and the release delay, and DecideDefense combines
    // these with the facts of a swing.
    FGuardSettings Settings;
    Settings.DeadZone = 0.2;
    Settings.TopAngle = 45.0;
    Settings.DiagonalAngle = 15.0;
    Settings.BottomAngle = 45.0;
    Settings.GuardReleaseDelay = 0.25f;
    Settings.DualGuardWindow = 0.25f;
    Settings.ParryInputCooldown = 0.2f;
    Settings.bEnableOmniblock = true;
    return Settings;
}

TEST(CombatGuardModel, TheGuardOfAnAngleChangesBandExactlyAtItsEdges)
{
    // Top below 30, the upper diagonal from 30, the side from 45, the lower diagonal from 120 to below 150, Bottom
    // from 150.
    struct FCase
    {
        double Angle;
        EB Expected;
    };
    // Each edge is tested on its first value and just below it. Positive angles lie to the right
    // and negative ones mirror them to the left; -180 shows that the Bottom band also covers the
    // negative end.
    const FCase Cases[] = {{0.0, EB::Top},          {29.99, EB::Top},          {30.0, EB::TopRight},     {-30.0, EB::TopLeft},
                           {44.99, EB::TopRight},   {45.0, EB::Right},         {-45.0, EB::Left},        {119.99, EB::Right},
                           {120.0, EB::BottomRight}, {-120.0, EB::BottomLeft}, {149.99, EB::BottomRight}, {150.0, EB::Bottom},
                           {-180.0, EB::Bottom}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FCombatGuardModel::DirectionFromAngle(Case.Angle, GuardSettings()), Case.Expected) << Case.Angle;
    }
    EXPECT_EQ(FCombatGuardModel::DirectionFromAngle(0.0, std::nullopt), EB::None) << "no guard without settings";
}

TEST(CombatGuardModel, TheGuardFollowsTheStick)
{
    struct FCase
    {
        const char* Name;
        FGuardStick Stick;
        // Inside such a window a stick in the dead zone keeps the current guard; outside it the
        // guard drops to None.
        bool bAutoParryWindow;
        // False passes no settings at all. Only a full press along one axis still gives a
        // direction then.
        bool bSettings;
        EB Expected;
    };
    // The stick is given as forward, right and third axis. The angle is measured from forward: 0.3
    // forward and 0.6 right is about 63 degrees and falls in the side band from 45 to 120, while
    // 0.766 and -0.643 is about -40 and falls in the upper left diagonal. With 0.1, 0 and 0.5 the
    // length is about 0.51, beyond the dead zone of 0.2, yet the angle of the first two axes is 0,
    // hence Top.
    const FCase Cases[] = {
        {"a full right press beside some forward tilt", {0.5, 1.0, 0.0}, false, true, EB::Right},
        {"the right axis is read before the forward one", {1.0, -1.0, 0.0}, false, true, EB::Left},
        {"a full forward press beside some right tilt", {1.0, 0.5, 0.0}, false, true, EB::Top},
        {"a full back press", {-1.0, 0.3, 0.0}, false, true, EB::Bottom},
        {"a tilt at 63 degrees is a side", {0.3, 0.6, 0.0}, false, true, EB::Right},
        {"a tilt at 40 degrees is a diagonal", {0.766, -0.643, 0.0}, false, true, EB::TopLeft},
        {"the dead zone lowers the guard", {0.1, 0.1, 0.0}, false, true, EB::None},
        {"an auto-parry window keeps the guard in the dead zone", {0.1, 0.1, 0.0}, true, true, EB::Bottom},
        {"the third axis leaves the dead zone but gives no direction", {0.1, 0.0, 0.5}, false, true, EB::Top},
        {"the third axis alone leaves the dead zone with a zero stick, read at 90 degrees", {0.0, 0.0, 0.5}, false, true, EB::Right},
        {"a pure press needs no settings", {0.0, -1.0, 0.0}, false, false, EB::Left},
        {"a tilt without settings is the dead zone", {0.3, 0.6, 0.0}, true, false, EB::Bottom},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<FGuardSettings> Given = Case.bSettings ? std::optional(GuardSettings()) : std::nullopt;
        // Bottom is passed as the current guard, so a kept guard can be told from one that was
        // lowered to None.
        EXPECT_EQ(FCombatGuardModel::DirectionFromStick(Case.Stick, EB::Bottom, Case.bAutoParryWindow, Given), Case.Expected) << Case.Name;
    }
}

TEST(CombatGuardModel, TakingAGuardUpAgainWithinTheCooldownLocksTheParry)
{
    // One model and one set of times run through all the steps, so each row builds on the ones
    // before it and their order matters.
    FCombatGuardModel Guard;
    FGuardTakeUpTimes Times;
    struct FStep
    {
        const char* Name;
        float Now;
        EB From;
        EB To;
        bool bBlocking;
        bool bLocked;
    };
    // Left is taken up at 10.0 and again at 10.1, which is less than the cooldown of 0.2 s, so the
    // parry locks. The first Left and the first Right have no earlier time and count from 0, long
    // past. Right at 10.7 comes 0.5 s after 10.2 and clears the lock.
    const FStep Steps[] = {
        {"a first Left", 10.0f, EB::None, EB::Left, true, false},
        {"a first Right", 10.05f, EB::Left, EB::Right, true, false},
        {"Left again 0.1 s after it was taken up", 10.1f, EB::Right, EB::Left, true, true},
        {"outside the block the lock stays as it is", 10.12f, EB::Left, EB::Right, false, true},
        {"... and Right keeps the time of its last take-up", 10.2f, EB::Right, EB::Right, true, true},
        {"Right 0.5 s later", 10.7f, EB::Left, EB::Right, true, false},
    };
    for (const FStep& Step : Steps)
    {
        Guard.OnDirectionChanged(Times, Step.From, Step.To, Step.bBlocking, Step.Now, GuardSettings());
        EXPECT_EQ(Guard.bParryLocked, Step.bLocked) << Step.Name;
        // The previous direction follows on every step, including the one outside the block, where
        // the lock is left alone.
        EXPECT_EQ(Guard.PreviousDirection, Step.From) << Step.Name;
    }
    EXPECT_FLOAT_EQ(FCombatGuardModel::TakenUpAt(Times, EB::Right), 10.7f);
    EXPECT_FLOAT_EQ(FCombatGuardModel::TakenUpAt(Times, EB::Top), 0.0f) << "a guard never taken up counts from 0";

    // Right was last taken up at 10.7, and 0.1 s is within the cooldown. The previous direction
    // becomes None, so a guard held before the press is not carried into the new block.
    Guard.OnBlockPressed(Times, EB::Right, 10.8f, GuardSettings());
    EXPECT_TRUE(Guard.bParryLocked) << "pressing block counts as taking the guard up";
    EXPECT_EQ(Guard.PreviousDirection, EB::None);
    // Only 0.05 s later, but without settings there is no cooldown to compare with, and the lock
    // already set is lifted.
    Guard.OnBlockPressed(Times, EB::Right, 10.85f, std::nullopt);
    EXPECT_FALSE(Guard.bParryLocked) << "no lock without settings";
}

TEST(CombatGuardModel, TheGuardComesDownOnlyAfterTheReleaseDelay)
{
    const FGuardTakeUpTimes Times{{EB::Left, 10.0f}};
    // 10.25, 10.0 and 0.25 are exact in binary floating point, so this really tests equality: the
    // elapsed time has to be greater than the delay.
    EXPECT_FALSE(FCombatGuardModel::IsPastReleaseDelay(Times, EB::Left, 10.25f, GuardSettings())) << "the delay itself is not past";
    EXPECT_TRUE(FCombatGuardModel::IsPastReleaseDelay(Times, EB::Left, 10.26f, GuardSettings()));
    EXPECT_TRUE(FCombatGuardModel::IsPastReleaseDelay(Times, EB::Right, 0.3f, GuardSettings())) << "a guard never taken up counts from 0";
    EXPECT_TRUE(FCombatGuardModel::IsPastReleaseDelay(Times, EB::Left, 10.01f, std::nullopt)) << "no delay without settings";
}

// A Left swing (met by a Right guard) at world time 10; a parry window that accepts guards taken up from 9.8 on.
struct FDefenseCase
{
    const char* Name;
    // Changes only what sets the case apart from the baseline that the loop below fills in.
    std::function<void(FGuardDefenseFacts&, FGuardTakeUpTimes&, FCombatGuardModel&)> Arrange;
    EDefenseType Expected;
    // True unless a case says otherwise, which is why most rows leave it out.
    bool bSettings = true;
};

TEST(CombatGuardModel, TheDefenceTakesItsStepsInOrder)
{
    using FFacts = FGuardDefenseFacts;
    using FTimes = FGuardTakeUpTimes;
    using FModel = FCombatGuardModel;
    const FDefenseCase Cases[] = {
        {"the difficulty's attack parry comes before all", [](FFacts& F, FTimes&, FModel&) {
             // The auto-parry window and the attack are set as well; later steps would act on
             // them, so the result shows that this step comes first.
             F.bAttackParryWhileAttacking = F.bOwnAttackStarting = F.bAttackingOrDashing = F.bAutoParryWindow = true;
         }, EDefenseType::AttackParry},
        {"... unless the own swing reached someone: the attacker answers", [](FFacts& F, FTimes&, FModel&) {
             F.bAttackParryWhileAttacking = F.bOwnAttackStarting = F.bAttackingOrDashing = true;
             // The first step no longer applies, and the decision falls through to the attacking
             // step, where the attacker's answer is taken.
             F.bOwnSwingReachedNoOne = false;
         }, EDefenseType::Block},
        {"an auto-parry window judges the later of guard and window", [](FFacts& F, FTimes& T, FModel&) {
             // The guard dates from 5.0, too early for a parry window that accepts from 9.8 on.
             // The auto-parry window opened at 9.9, and the later of the two counts, so it passes;
             // None is not the guard that meets the swing, hence the omni-block.
             F.bAutoParryWindow = true;
             F.Guard = EB::None;
             T[EB::None] = 5.0f;
             F.AutoParryWindowStartTime = 9.9;
         }, EDefenseType::OmniBlock},
        {"... and a window opened too early goes on to the next steps", [](FFacts& F, FTimes& T, FModel&) {
             // Here the later time is 9.0, still before 9.8, so the window decides nothing and the
             // attacking step is reached.
             F.bAutoParryWindow = true;
             F.bAttackingOrDashing = true;
             T[EB::Right] = 5.0f;
             F.AutoParryWindowStartTime = 9.0;
         }, EDefenseType::Block},
        {"while attacking the attacker answers", [](FFacts& F, FTimes&, FModel&) { F.bAttackingOrDashing = true; }, EDefenseType::Block},
        {"a guard released within the delay still defends", [](FFacts& F, FTimes& T, FModel& M) {
             // The block was released 0.2 s before now, within the delay of 0.25 s, so the guard
             // still counts; taken up at 9.9, it is recent enough to parry.
             F.bBlockingState = false;
             M.BlockReleaseTime = 9.8f;
             T[EB::Right] = 9.9f;
         }, EDefenseType::Parry},
        {"a guard released before the delay gives nothing", [](FFacts& F, FTimes&, FModel& M) {
             // Released 0.3 s before now, past the delay, so the matching guard no longer helps.
             F.bBlockingState = false;
             M.BlockReleaseTime = 9.7f;
         }, EDefenseType::None},
        {"the guard just lowered from the right one parries by its own time", [](FFacts& F, FTimes& T, FModel& M) {
             // The guard went down 0.1 s ago, inside the dual-guard window of 0.25 s, so the
             // previous Right may still answer. It is judged by its own time, 9.85, which the
             // parry window accepts.
             F.Guard = EB::None;
             M.PreviousDirection = EB::Right;
             T[EB::None] = 9.9f;
             T[EB::Right] = 9.85f;
         }, EDefenseType::Parry},
        {"the dual guard needs settings", [](FFacts& F, FTimes& T, FModel& M) {
             // The previous Right would meet the swing and Top is only 0.1 s old, but without
             // settings there is no dual-guard window to fall back on.
             F.Guard = EB::Top;
             M.PreviousDirection = EB::Right;
             T[EB::Top] = 9.9f;
         }, EDefenseType::None, false},
        {"without settings there is no omni-block", [](FFacts& F, FTimes&, FModel&) { F.Guard = EB::None; }, EDefenseType::None, false},
        {"a raised wrong guard omni-blocks when allowed", [](FFacts& F, FTimes&, FModel&) { F.Guard = EB::Top; }, EDefenseType::OmniBlock},
    };
    for (const FDefenseCase& Case : Cases)
    {
        // The baseline is a raised Right guard that meets the Left swing but dates from 9.0, too
        // old to parry. A case that expects a parry has to move that time itself.
        FGuardDefenseFacts Facts;
        Facts.Swing = EWeaponSwingDirection::Left;
        Facts.Guard = EB::Right;
        Facts.Now = 10.0f;
        Facts.bCanParry = true;
        Facts.bBlockingState = true;
        FGuardTakeUpTimes Times{{EB::Right, 9.0f}};
        FCombatGuardModel Model;
        Case.Arrange(Facts, Times, Model);
        // Counts how often the model asks, so that the test checks the questions as well as the
        // answer.
        int32 AttackParryAsked = 0;
        int32 OmniblockAsked = 0;
        FGuardDefenseQueries Queries;
        // Takes the time of a guard, not its age: 9.8 and later is accepted.
        Queries.ParryWindowAccepts = [](float GuardTime) { return GuardTime >= 9.8f; };
        // The attacker's own answer, told apart from the decision's by its kind.
        Queries.AttackParryAnswer = [&] {
            ++AttackParryAsked;
            return EDefenseType::Block;
        };
        Queries.OmniblockWithAnyGuard = [&] {
            ++OmniblockAsked;
            // Reads the facts by reference and therefore sees the guard that Arrange chose; only
            // Top is allowed to omni-block this way.
            return Facts.Guard == EB::Top;
        };
        const std::optional<FGuardSettings> Given = Case.bSettings ? std::optional(GuardSettings()) : std::nullopt;
        const EDefenseType Result = Model.DecideDefense(Facts, Times, Given, Queries);
        EXPECT_EQ(Result, Case.Expected) << Case.Name;
        // No other step yields Block in these cases, so a Block without a question, or a question
        // whose answer was dropped, fails here.
        EXPECT_EQ(AttackParryAsked, Result == EDefenseType::Block ? 1 : 0) << Case.Name << ": the attacker is asked only while attacking";
        EXPECT_LE(OmniblockAsked, 1) << Case.Name;
    }
}

TEST(CombatGuardModel, ASwingWithoutDirectionIsMetByOneDrawnSide)
{
    // Whatever the draw, exactly one of Left and Right blocks it, and the previous guard is judged against that side.
    FGuardDefenseFacts Facts;
    Facts.Swing = EWeaponSwingDirection::None;
    Facts.Now = 10.0f;
    Facts.bBlockingState = true;
    // Both sides were taken up 0.1 s ago, so whichever is the previous guard lies within the
    // dual-guard window of 0.25 s.
    const FGuardTakeUpTimes Times{{EB::Left, 9.9f}, {EB::Right, 9.9f}};
    const FGuardDefenseQueries Queries;
    int32 Blocks = 0;
    for (EB Guard : {EB::Left, EB::Right})
    {
        // The same seed before each pass makes both guards face the same drawn side. Without it
        // the two passes could draw different sides, and the count would say nothing about one
        // swing.
        FMath::SRand(7);
        Facts.Guard = Guard;
        FCombatGuardModel Model;
        // The previous guard is the opposite side, so exactly one of the two meets the draw. If
        // Left is drawn as the guard needed, the first pass defends with the current guard and the
        // second with the previous one.
        Model.PreviousDirection = Guard == EB::Left ? EB::Right : EB::Left;
        Blocks += Model.DecideDefense(Facts, Times, GuardSettings(), Queries) == EDefenseType::SpecialDefense ? 1 : 0;
    }
    EXPECT_EQ(Blocks, 2) << "the current guard or, within the dual-guard window, the previous one meets the drawn side";
    // Draws once more from the same seed and looks at the guard itself, which must be a side and
    // not Top, Bottom or None.
    FMath::SRand(7);
    const EB Drawn = FCombatGuardModel::GuardForSwing(EWeaponSwingDirection::None);
    EXPECT_TRUE(Drawn == EB::Left || Drawn == EB::Right);
}
} // namespace
