// The sliding factor of the root-motion scaling service at the edges of its rule.
#include "VantrelAIService_RootMotionScaling.h"
#include "VantrelCombatTypes.h"

#include <gtest/gtest.h>

#include <cmath>

// Runs a table of distances and flags through the static factor function, without a world or a
// character. The factor is the gap beyond the minimum distance divided by the standard distance
// beyond the minimum, then held between a floor and a cap. With the defaults a distance of 50
// gives (50 - 20) / (80 - 20) = 0.5, and 1000 gives about 16.3, which the cap cuts to 2.5.
TEST(VantrelAIRootMotionScaling, TheSlidingFactorIsTheGapsShareOfTheAttackWayWithinItsBounds)
{
    FSlidingConfig Defaults; // S 80, minimum 20, scales 0.1 to 2.5, 1.7 when the target moves back
    FSlidingConfig Equal;
    // Both distances are now 80, so the divisor of the share would be 0; the expected factor is 1
    // at any distance.
    Equal.MinimumAttackDistance = Equal.StandardAttackDistance;
    FSlidingConfig NoStandard;
    NoStandard.StandardAttackDistance = 0.0f;
    FSlidingConfig HighFloor;
    HighFloor.MinSlidingScale = 1.4f;
    const struct
    {
        const char* Name;
        // Held by reference, so the configurations above must outlive the table.
        const FSlidingConfig& Config;
        float Distance;
        bool bBackwards;
        bool bPredicted;
        float Factor;
    } Cases[] = {
        {"at the standard distance", Defaults, 80.0f, false, false, 1.0f},
        {"half the way", Defaults, 50.0f, false, false, 0.5f},
        {"inside the minimum: the floor", Defaults, 10.0f, false, false, 0.1f},
        {"overlapping capsules count as 0", Defaults, -30.0f, false, false, 0.1f},
        {"far: the cap", Defaults, 1000.0f, false, false, 2.5f},
        {"a predicted point cannot lower the cap", Defaults, 1000.0f, false, true, 2.5f},
        {"moving backwards: at least 1", Defaults, 10.0f, true, false, 1.0f},
        {"moving backwards: at least the floor", HighFloor, 10.0f, true, false, 1.4f},
        {"no standard distance", NoStandard, 500.0f, false, false, 1.0f},
        {"equal distances: the whole way, not a division by zero", Equal, 80.0f, false, false, 1.0f},
        {"equal distances far away", Equal, 5000.0f, false, false, 1.0f},
    };
    for (const auto& Case : Cases)
    {
        const float Factor = FVantrelAIService_RootMotionScaling::ComputeSlidingFactor(Case.Config, Case.Distance, Case.bBackwards, Case.bPredicted);
        // Checked apart from the value, so a division by zero shows itself as such.
        EXPECT_TRUE(std::isfinite(Factor)) << Case.Name;
        EXPECT_FLOAT_EQ(Factor, Case.Factor) << Case.Name;
    }
    FSlidingConfig Raised;
    // With a predicted point the larger of the two caps holds: 3.0 beats 2.5 here, while the
    // default 1.7 in the table could not lower 2.5.
    Raised.MaxSlidingScaleIfEnemyIsMovingBack = 3.0f;
    EXPECT_FLOAT_EQ(FVantrelAIService_RootMotionScaling::ComputeSlidingFactor(Raised, 1000.0f, false, true), 3.0f) << "the moving-back cap only raises";
}
