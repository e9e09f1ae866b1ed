#include "Core/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(SharedRandom, ReproducesTheOriginalPlatformSequence)
{
    FMath::SRand(1);
    std::vector<int32> Values;
    for (int I = 0; I < 5; ++I)
    {
        Values.push_back(FMath::Rand());
    }
    EXPECT_THAT(Values, testing::ElementsAre(41, 18467, 6334, 26500, 19169));
}

TEST(SharedRandom, StaysInItsFifteenBitRange)
{
    FMath::SRand(12345);
    for (int I = 0; I < 10000; ++I)
    {
        const int32 Value = FMath::Rand();
        ASSERT_GE(Value, 0);
        ASSERT_LE(Value, 32767);
        const int32 Ranged = FMath::RandRange(3, 5);
        ASSERT_GE(Ranged, 3);
        ASSERT_LE(Ranged, 5);
    }
    EXPECT_EQ(FMath::RandRange(4, 2), 4);
}
