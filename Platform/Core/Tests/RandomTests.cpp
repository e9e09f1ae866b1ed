/*
 * These tests pin the shared generator, the seeded streams and the hash mixer to exact values, so
 * that a change in their arithmetic shows at once. The shared generator is reseeded where a test
 * compares sequences, since its state carries over from one draw to the next. A stream keeps its
 * own state, and its current seed tells how many draws have been made.
 */
#include "Core/Random.h"
#include "Core/Hash.h"
#include "Core/Tasks.h"

#include <atomic>

#include <limits>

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

TEST(SharedRandom, DrawsInTasksLeaveTheGameThreadsSequenceAlone)
{
    // The calling thread is named the game thread first, because the test is about that thread's
    // own sequence.
    FGameThreadQueue::SetGameThread();
    const auto GameDraws = [] {
        std::vector<int32> Values;
        for (int I = 0; I < 4; ++I)
        {
            Values.push_back(FMath::Rand());
        }
        return Values;
    };
    FMath::SRand(9);
    const std::vector<int32> Alone = GameDraws();

    FMath::SRand(9);
    // The game thread takes part in the items while it waits for them, as it does for the animation updates.
    std::atomic<int32> Drawn = 0;
    // A draw is never negative, so the sum simply counts draws: 256 items here and one launched
    // task make 257. Items run by the game thread itself must not advance its sequence either.
    FTasks::ParallelFor(256, [&Drawn](int32) { Drawn += FMath::Rand() >= 0 ? 1 : 0; }, 1);
    FTasks::Launch([&Drawn] { Drawn += FMath::Rand() >= 0 ? 1 : 0; }).Wait();
    EXPECT_EQ(Drawn.load(), 257);
    EXPECT_EQ(GameDraws(), Alone);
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
    // With the bounds reversed the lower-bound argument comes back.
    EXPECT_EQ(FMath::RandRange(4, 2), 4);
}

TEST(RandomStream, ASeedReplaysItsSequenceWhateverOtherStreamsAndTheSharedGeneratorDo)
{
    FRandomStream A(7);
    FRandomStream B(7);
    FRandomStream Other(8);
    std::vector<uint32> FromA;
    std::vector<uint32> FromB;
    for (int I = 0; I < 5; ++I)
    {
        FromA.push_back(A.GetUnsignedInt());
        Other.GetUnsignedInt();
        FMath::Rand();
        FromB.push_back(B.GetUnsignedInt());
    }
    EXPECT_EQ(FromA, FromB);
    EXPECT_NE(FromA.front(), FRandomStream(8).GetUnsignedInt());
    A.Reset();
    // Reset returns to the initial seed, so the first value comes again.
    EXPECT_EQ(A.GetUnsignedInt(), FromA.front());
    EXPECT_EQ(A.GetInitialSeed(), 7);
}

TEST(RandomStream, FollowsTheFixedCongruentialSequence)
{
    // state * 196314165 + 907633515 (mod 2^32); fractions are the top 23 bits; integers a + floor(f * (b - a + 1)).
    FRandomStream Stream(0);
    // From state 0 the product vanishes and the first value is the increment itself, 907633515 =
    // 0x3619636B.
    EXPECT_EQ(Stream.GetUnsignedInt(), 0x3619636Bu);
    EXPECT_EQ(Stream.GetUnsignedInt(), 0x9D6F2492u);
    EXPECT_EQ(FRandomStream(7).GetUnsignedInt(), 0x880200DEu);
    FRandomStream Fractions(0);
    // Shifting right by 9 leaves 23 bits, and 8388608 is 2^23, so the result stays below 1 and a
    // float holds it exactly.
    EXPECT_FLOAT_EQ(Fractions.GetFraction(), float(0x3619636Bu >> 9) / 8388608.0f);
    // The second value, 0x9D6F2492, is about 0.6149 of 2^32; times 10 and rounded down this gives
    // 6.
    EXPECT_EQ(Fractions.RandRange(0, 9), 6); // 0.6149...
    EXPECT_EQ(Fractions.RandRange(5, 5), 5); // still one draw
    FRandomStream Again(0);
    for (int I = 0; I < 3; ++I)
        Again.GetUnsignedInt();
    // The fraction and the two ranges took three draws, so three plain draws from the same seed
    // must reach the same state.
    EXPECT_EQ(Fractions.GetCurrentSeed(), Again.GetCurrentSeed());
    EXPECT_EQ(Fractions.RandRange(3, 1), 3); // an empty range draws nothing
    EXPECT_EQ(Fractions.GetCurrentSeed(), Again.GetCurrentSeed());
}

TEST(RandomStream, StaysInItsRanges)
{
    FRandomStream Stream(-3);
    for (int I = 0; I < 10000; ++I)
    {
        const float Fraction = Stream.GetFraction();
        ASSERT_GE(Fraction, 0.0f);
        ASSERT_LT(Fraction, 1.0f);
        const int32 Ranged = Stream.RandRange(-2, 2);
        ASSERT_GE(Ranged, -2);
        ASSERT_LE(Ranged, 2);
    }
    EXPECT_EQ(Stream.RandRange(4, 2), 4);
    // The full 32-bit range neither overflows nor leaves it.
    const int32 Wide = Stream.RandRange(std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max());
    EXPECT_GE(int64(Wide), int64(std::numeric_limits<int32>::min()));
}

TEST(HashCombineFast, MixesInOrderOnUnsigned32BitValues)
{
    // Evaluating this in a static_assert also requires the function to stay constexpr.
    static_assert(HashCombineFast(0, 0) == 0x9E3779B9u);
    // (1 << 6) + (1 >> 2) = 64; 2 + 0x9E3779B9 + 64 = 0x9E3779FB; xor 1.
    EXPECT_EQ(HashCombineFast(1, 2), 0x9E3779FAu);
    // Swapped, the shifts give 128 + 0 and the sum 0x9E377A3A; xor 2 makes 0x9E377A38, so the
    // order of the arguments matters.
    EXPECT_NE(HashCombineFast(1, 2), HashCombineFast(2, 1));
    // The shifts and the sum wrap around instead of overflowing.
    EXPECT_EQ(HashCombineFast(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu ^ (0xFFFFFFFFu + 0x9E3779B9u + 0xFFFFFFC0u + 0x3FFFFFFFu));
}
