// The lock-on's rules on their own: a candidate's score, the order in which candidates are tried, and the detached
// camera's search countdown.
#include "Components/LockOnRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(LockOnRules, ACandidateScoresByItsAngleAndDistanceOrIsLeftOut)
{
    // From the origin along +X: a candidate ahead has the cosine E = 1; the reference turned right, (−Y, X), points
    // along +Y, so a candidate on +Y lies on the right side.
    const FVector Origin(0, 0, 0);
    // With this unit reference the base score is 2 minus the cosine: 1 ahead, 2 at the side and 3
    // behind. The square root of a distance of 100 multiplies the score ahead to 10.
    const FVector Reference(1, 0, 0);
    struct FCase
    {
        const char* Name;
        FLockOnScoreOptions Options;
        FVector Location;
        std::optional<float> Expected;
    };
    // A candidate exactly on the reference line is on neither side for the right-hand search, so
    // that side needs a strictly positive share along +Y. A candidate at the origin counts with a
    // cosine of 0, which gives 2.
    const FCase Cases[] = {
        {"ahead scores 2 − 1", {}, FVector(100, 0, 0), 1.0f},
        {"behind scores 3", {}, FVector(-100, 0, 0), 3.0f},
        {"behind is left out when asked", {true}, FVector(-100, 0, 0), std::nullopt},
        {"the distance weighs by its square root", {false, ETargetChangeDirection::Any, true}, FVector(100, 0, 0), 10.0f},
        {"the left side leaves out the +Y side", {false, ETargetChangeDirection::Left}, FVector(0, 100, 0), std::nullopt},
        {"the right side keeps it", {false, ETargetChangeDirection::Right}, FVector(0, 100, 0), 2.0f},
        {"the right side leaves out the reference line itself", {false, ETargetChangeDirection::Right}, FVector(100, 0, 0), std::nullopt},
        {"the detached search inside its cone", {false, ETargetChangeDirection::Any, false, true}, FVector(100, 0, 0), 10.0f},
        {"the detached search outside its cone", {false, ETargetChangeDirection::Any, false, true}, FVector(0, 100, 0), 620.0f},
        {"a candidate at the origin has no direction", {}, FVector(0, 0, 0), 2.0f},
    };
    for (const FCase& Case : Cases)
    {
        const std::optional<float> Score = FLockOnRules::Score(Case.Options, Origin, Reference, Case.Location);
        // Whether there is a score is settled first and stops the test on a mismatch, so both
        // optionals hold a value when they are read below.
        ASSERT_EQ(Score.has_value(), Case.Expected.has_value()) << Case.Name;
        if (Score)
        {
            EXPECT_NEAR(*Score, *Case.Expected, 1e-4f) << Case.Name;
        }
    }
}

TEST(LockOnRules, CandidatesAreTriedFromTheLowestScoreAndNoFurtherThanTheFirstThatPasses)
{
    // Sorted by score the indices run 1, 3, 2, 0, 4. Indices 1 and 3 tie at 1.0 and must keep
    // their order in the list.
    const std::vector<FLockOnScored> Scored = {{3.0f, 0}, {1.0f, 1}, {2.0f, 2}, {1.0f, 3}, {5.0f, 4}};
    std::vector<size_t> Tried;
    // Builds a test that passes for one index and notes each index it is asked about. The index 99
    // is not in the list, so that search has to try everything.
    const auto PassesFrom = [&](size_t Winner) {
        return [&Tried, Winner](size_t Index) {
            Tried.push_back(Index);
            return Index == Winner;
        };
    };
    EXPECT_EQ(FLockOnRules::FirstPassing(Scored, PassesFrom(2)), std::optional<size_t>(2));
    EXPECT_EQ(Tried, (std::vector<size_t>{1, 3, 2})) << "the earlier of equal scores first, nothing after the winner";
    Tried.clear();
    EXPECT_EQ(FLockOnRules::FirstPassing(Scored, PassesFrom(99)), std::nullopt);
    EXPECT_EQ(Tried, (std::vector<size_t>{1, 3, 2, 0, 4}));
    EXPECT_EQ(FLockOnRules::FirstPassing({}, PassesFrom(0)), std::nullopt);
}

TEST(LockOnState, TheDetachedSearchIsDueOnlyOnceItsCountdownRunsBelowZero)
{
    FLockOnState State;
    State.StartDetachedSearch(ETargetChangeDirection::Left);
    EXPECT_EQ(State.DetachedDirection, ETargetChangeDirection::Left);
    // The calls share one countdown, so their order matters: the whole interval brings it to
    // exactly zero, the next 0.001 takes it below, and a step of 0 leaves it there.
    EXPECT_FALSE(State.DetachedSearchDue(FLockOnState::DetachedSearchInterval)) << "a countdown at zero is not yet due";
    EXPECT_TRUE(State.DetachedSearchDue(0.001f));
    EXPECT_TRUE(State.DetachedSearchDue(0.0f)) << "it stays due until restarted";
    State.RestartDetachedSearch();
    EXPECT_FALSE(State.DetachedSearchDue(0.05f));
}
} // namespace
