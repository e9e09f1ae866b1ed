// The player combat component's plain records alone: what a fresh player starts with (the values the game reads
// before it first writes them), the attack queue's same-direction count, the least played finishers and the fair
// choice of a montage's sections.
#include "Animation/FairRandomSection.h"
#include "Components/PlayerCombatRecords.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

#include <vector>

// The three tags are siblings under one parent, so none is an ancestor of another and each keeps a
// play count of its own.
QS_DEFINE_NATIVE_TAG(PlayerRecordFinisherHead, "Test.PlayerRecords.Finisher.Head");
QS_DEFINE_NATIVE_TAG(PlayerRecordFinisherBody, "Test.PlayerRecords.Finisher.Body");
QS_DEFINE_NATIVE_TAG(PlayerRecordFinisherSpine, "Test.PlayerRecords.Finisher.Spine");

TEST(PlayerCombatRecords, AFreshPlayerHasNoLockNothingQueuedNoAttackerNoCountAndAnAutomaticLockAllowedAtOnce)
{
    // Each record here is a const object made without arguments. The language accepts that only if
    // the type has its own constructor or gives every plain field an initial value, so a new field
    // left without one can stop the test from compiling.
    const FPlayerLockTargets Lock;
    EXPECT_TRUE(Lock.bCleared) << "the combat camera reads a lock never set as cleared";
    EXPECT_FALSE(Lock.bHardLock || Lock.bCameraDetached || Lock.bViewedBarVisible);
    // The time elapsed at world time 0 is 0 minus this value, so a value below -2 gives more than
    // 2 s. A start value of 0 would hold the first switch back until world time 2.
    EXPECT_LT(Lock.LastAutomaticLockOnTime, -2.0) << "the first automatic switch must not wait 2 s after world time 0";

    const FPlayerAttackQueue Queue;
    EXPECT_FALSE(Queue.IsQueued());
    EXPECT_EQ(Queue.PlayRateFactor, 1.0f) << "attacks play at their own rate until an ability changes it";
    EXPECT_LT(Queue.LastMissAttackTime, -100.0f) << "no miss has happened: the attack after a miss is on cooldown for no one";

    const FPlayerCombatModeState Mode;
    EXPECT_EQ(Mode.Mode, ECombatModeType::None);
    EXPECT_FALSE(Mode.bEnded || Mode.bInCombatTag || Mode.bMovementRequested);

    const FPlayerAttackers Attackers;
    EXPECT_FALSE(Attackers.bAttackNoticed);
    EXPECT_EQ(Attackers.LastReceivedAttack, nullptr);
    EXPECT_EQ(Attackers.LastReceivedDirection, EWeaponSwingDirection::None);

    const FPlayerCombatCounts Counts;
    EXPECT_EQ(Counts.Kills + Counts.Parries, 0) << "the achievements count from zero";

    // -1 can never equal a real index, whereas 0 would make the first section look as if it had
    // just been played.
    EXPECT_EQ(FFairSectionHistory().LastIndex, -1) << "no section is avoided before the first choice";
}

TEST(PlayerCombatRecords, AnAttackInTheLastDirectionCountsARepeatAndANewDirectionStartsAgain)
{
    using D = EWeaponSwingDirection;
    struct FStep
    {
        D Direction;
        int32 Repeats;
    };
    // The number is of repeats, not of attacks: the first Left gives 0 and the third gives 2. Left
    // after Top starts at 0 again because only the latest direction is remembered, not a count for
    // each. None is treated like any other direction, so the second None in a row gives 1.
    const FStep Steps[] = {{D::Left, 0}, {D::Left, 1}, {D::Left, 2}, {D::Top, 0}, {D::Top, 1}, {D::Left, 0}, {D::None, 0}, {D::None, 1}};
    FPlayerAttackQueue Queue;
    // One queue runs through all the steps, so every expected count depends on the steps before
    // it, and reordering the table changes the results.
    for (const FStep& Step : Steps)
    {
        // The call has to compare with the previous direction before it stores the new one;
        // storing first would make every attack look like a repeat.
        Queue.NotePerformed(Step.Direction);
        EXPECT_EQ(Queue.LastDirection, Step.Direction);
        EXPECT_EQ(Queue.SameDirectionRepeatCount, Step.Repeats) << int32(Step.Direction);
    }
}

TEST(PlayerCombatRecords, TheLeastPlayedFinishersAreTheCandidatesInTheOrderOffered)
{
    const FGameplayTag Head = PlayerRecordFinisherHead;
    const FGameplayTag Body = PlayerRecordFinisherBody;
    const FGameplayTag Spine = PlayerRecordFinisherSpine;
    struct FCase
    {
        const char* Name;
        std::map<FGameplayTag, int32> Played;
        std::vector<FGameplayTag> Offered;
        std::vector<FGameplayTag> Expected;
    };
    // The minimum is taken over the offered tags alone, and a tag without an entry counts as 0.
    // With Head 1, Body 1 and Spine 3 the minimum is 1, so the offer Spine, Body, Head gives Body,
    // Head. In the last case Spine has 0 but is not offered, so Head wins with 4.
    const FCase Cases[] = {
        {"none offered", {{Head, 1}}, {}, {}},
        {"none played: every one", {}, {Spine, Head, Body}, {Spine, Head, Body}},
        {"an unplayed one wins over played ones", {{Head, 2}, {Body, 1}}, {Head, Body, Spine}, {Spine}},
        {"equal counts tie", {{Head, 1}, {Body, 1}, {Spine, 3}}, {Spine, Body, Head}, {Body, Head}},
        {"a played finisher not offered counts for nothing", {{Spine, 0}, {Head, 4}}, {Head}, {Head}},
    };
    for (const FCase& Case : Cases)
    {
        FPlayerFinisherState Finishers;
        Finishers.Played = Case.Played;
        // Comparing vectors also checks the order, so returning the tags in the map's key order
        // would not pass.
        EXPECT_EQ(Finishers.LeastPlayed(Case.Offered), Case.Expected) << Case.Name;
    }
}

TEST(PlayerCombatRecords, AFairChoicePlaysEverySectionOnceARoundAndNeverEndsARoundWithTheNextStart)
{
    FFairSectionHistory History;
    int32 Draws = 0;
    // Always the first candidate left, so the order shows what the history took out.
    const auto First = [&](int32 Count)
    {
        ++Draws;
        EXPECT_GT(Count, 0);
        return 0;
    };
    const FName Montage("Attack");
    std::vector<int32> Picked;
    for (int32 Round = 0; Round < 7; ++Round)
    {
        // The list is built afresh each round, so whatever is known of earlier picks lives in the
        // history under the montage's name.
        std::vector<int32> Candidates = {3, 5, 7};
        const int32 Position = History.Pick(Montage, Candidates, false, First);
        Picked.push_back(Candidates[size_t(Position)]);
    }
    // The picks 3, 5, 7 use up the round. The fourth starts a new one with 7 held back, so it
    // draws from 3 and 5 and gets 3. The hold lasts for that one draw: 7 comes back as the sixth
    // pick.
    EXPECT_EQ(Picked, (std::vector<int32>{3, 5, 7, 3, 5, 7, 3})) << "a full round, then again without the section that ended it";
    // Seven draws for seven picks: the third pick has just one section left and still goes through
    // the draw.
    EXPECT_EQ(Draws, 7);
    EXPECT_EQ(History.LastIndex, -1) << "only a choice that avoids the global last remembers it";

    // Another montage has its own round; avoiding the global last takes out the last section of any montage.
    std::vector<int32> Other = {7, 2};
    // The last index is still -1, so nothing is held back and the first candidate, 7, is taken,
    // although the first montage has played a 7 too.
    History.Pick(FName("Other"), Other, true, First);
    EXPECT_EQ(History.LastIndex, 7);
    std::vector<int32> Again = {7, 4};
    // With 7 remembered from the other montage, 4 is the one candidate left. The returned position
    // must still fit the caller's list, which is why it is used as an index into it.
    const int32 Position = History.Pick(FName("Third"), Again, true, First);
    EXPECT_EQ(Again[size_t(Position)], 4) << "the section an avoiding choice picked last is left out, whatever its montage";
    EXPECT_EQ(History.LastIndex, 4);

    // 4 is also the remembered last index. Taking it out would leave nothing to draw from, so the
    // rule gives way and position 0 comes back.
    std::vector<int32> Only = {4};
    EXPECT_EQ(History.Pick(FName("Fourth"), Only, true, First), 0) << "a single candidate is never taken out";
}
