// The targeting pause's record alone: the aim frozen beside the target, still while paused, blended back after.
#include "Components/CombatTargetingPause.h"

#include <gtest/gtest.h>

TEST(CombatTargetingPause, TheAimFreezesBesideTheTargetAndBlendsBackOnceResumed)
{
    FCombatTargetingPause Pause;
    EXPECT_EQ(Pause.OriginAt(FVector(5, 0, 0), 1.0, FVector(100, 0, 0)), FVector(5, 0, 0)) << "no pause: the fighter";

    // Aim (0,0,0) against target (100,0,0) freezes an offset of (-100,0,0), so a target at
    // (100,20,0) gives (0,20,0) wherever the fighter stands.
    Pause.Freeze(FVector(0, 0, 0), FVector(100, 0, 0), {.BlendTime = 1.0f});
    EXPECT_EQ(Pause.OriginAt(FVector(0, 50, 0), 3.0, FVector(100, 20, 0)), FVector(0, 20, 0)) << "kept beside the moving target";
    EXPECT_EQ(Pause.OriginAt(FVector(0, 50, 0), 9.0, std::nullopt), FVector(0, 0, 0)) << "without the target, where it froze";

    Pause.Resume(10.0);
    // The blend runs from the frozen (0,0,0) to the fighter's (0,50,0): 0.5 s of 1 s gives Y = 25.
    EXPECT_NEAR(Pause.OriginAt(FVector(0, 50, 0), 10.5, std::nullopt).Y, 25.0, 1e-3) << "half way back after half the blend";
    EXPECT_EQ(Pause.OriginAt(FVector(0, 50, 0), 11.5, std::nullopt), FVector(0, 50, 0));
    // With neither position given, the answer is the one from the call before, so these calls
    // depend on their order.
    EXPECT_EQ(Pause.OriginAt(std::nullopt, 12.0, std::nullopt), FVector(0, 50, 0)) << "a dead fighter's aim stays";
}
