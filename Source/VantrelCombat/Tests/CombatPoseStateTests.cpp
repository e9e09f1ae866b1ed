// The pose record's rules alone: which foot is back, whether the pelvis turned left, and a flag that follows.
#include "Components/CombatPoseState.h"

#include <gtest/gtest.h>

// Checks the pose rules with literal vectors, so no world or actor is needed. A foot counts as
// back by its position along the forward vector, and the pelvis counts as turned left when its
// component along the right vector lies below the limit. Follow copies a wanted value into a flag
// and answers whether that changed it.
TEST(CombatPoseState, FeetPelvisAndFlagsFollowTheirEdges)
{
    const FVector Forward(1, 0, 0);
    EXPECT_TRUE(FCombatPoseState::IsLeftFootBack(FVector(-10, -5, 0), FVector(10, 5, 0), Forward));
    EXPECT_FALSE(FCombatPoseState::IsLeftFootBack(FVector(10, -5, 0), FVector(-10, 5, 0), Forward));
    EXPECT_FALSE(FCombatPoseState::IsLeftFootBack(FVector(0, -5, 0), FVector(0, 5, 0), Forward)) << "side by side is not back";

    const FVector Right(0, 1, 0);
    EXPECT_TRUE(FCombatPoseState::IsPelvisTurnedLeft(FVector(0, -1, 0), Right, -0.5f));
    // The component along Right is -0.5 here, equal to the limit, so the comparison is strict; the
    // -1 above passes it.
    EXPECT_FALSE(FCombatPoseState::IsPelvisTurnedLeft(FVector(0.866, -0.5, 0), Right, -0.5f)) << "at the limit";
    EXPECT_FALSE(FCombatPoseState::IsPelvisTurnedLeft(FVector(1, 0, 0), Right, -0.5f));

    bool bFlag = false;
    EXPECT_FALSE(FCombatPoseState::Follow(bFlag, false));
    EXPECT_TRUE(FCombatPoseState::Follow(bFlag, true));
    EXPECT_TRUE(bFlag);
    EXPECT_FALSE(FCombatPoseState::Follow(bFlag, true));

    const FCombatPoseState Fresh;
    EXPECT_TRUE(Fresh.bInAimYawRange && Fresh.bFacingTarget) << "a fresh fighter has its target in aim and faces it";
}
