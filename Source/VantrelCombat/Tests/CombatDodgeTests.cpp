// The dodge record alone: a request made a direction, and the main axis it plays along.
#include "Components/CombatDodge.h"

#include <gtest/gtest.h>

TEST(CombatDodge, ARequestBecomesAUnitDirectionAlongItsMainAxisAndNoneIsBackwards)
{
    struct FCase
    {
        FVector Requested;
        FVector Direction;
        FVector Axis;
    };
    // The second row is a request too small to count, so it goes backwards like no request at all.
    // In the fourth, (2, -2) shrinks to about (0.707, -0.707), and the tie gives X with its sign
    // kept.
    const FCase Cases[] = {
        {FVector(0, 0, 0), FVector(-1, 0, 0), FVector(-1, 0, 0)},
        {FVector(0.00005, -0.00005, 0), FVector(-1, 0, 0), FVector(-1, 0, 0)},
        {FVector(0, 3, 0), FVector(0, 1, 0), FVector(0, 1, 0)},
        {FVector(2, -2, 0), FVector(std::sqrt(0.5), -std::sqrt(0.5), 0), FVector(1, 0, 0)},
        {FVector(-0.5, -1, 0), FVector(-0.5, -1, 0).GetSafeNormal(), FVector(0, -1, 0)},
    };
    for (const FCase& Case : Cases)
    {
        FCombatDodge Dodge{.DodgeVector = Case.Requested};
        Dodge.TakeDirection();
        // The direction is compared with a tolerance because normalising rounds; the snapped axis
        // is made of whole units and must match exactly.
        EXPECT_NEAR((Dodge.DodgeVector - Case.Direction).Size(), 0.0, 1e-9) << Case.Requested.X << "," << Case.Requested.Y;
        EXPECT_EQ(Dodge.LastDodgeDirection, Case.Axis) << Case.Requested.X << "," << Case.Requested.Y;
    }
    EXPECT_EQ(FCombatDodge::SnapToMainAxis(FVector(-1, 1, 0)), FVector(-1, 0, 0)) << "a tie goes to X";
}
