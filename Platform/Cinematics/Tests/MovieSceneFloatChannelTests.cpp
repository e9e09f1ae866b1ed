/*
 * Checks the keyed channels alone, without a sequence or player. Float channels interpolate
 * between keys and string channels hold the last one, while both take keys in any order and fall
 * back to the default only when they have none.
 */
#include "Cinematics/MovieSceneChannels.h"
#include "Cinematics/MovieSceneFloatChannel.h"

#include <gtest/gtest.h>

TEST(MovieSceneFloatChannel, KeysAreJoinedByLinesAndHeldBeyondTheEnds)
{
    FMovieSceneFloatChannel Channel;
    Channel.DefaultValue = 0.75f;
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(10)), 0.75f);
    Channel.AddKey(FFrameNumber(100), 0.2f);
    Channel.AddKey(FFrameNumber(0), 1.0f);
    Channel.AddKey(FFrameNumber(100), 0.0f); // replaces the key at that frame
    ASSERT_EQ(Channel.GetKeys().size(), 2u);
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(-50)), 1.0f);
    // At 25.5 of 100 frames the line from 1 to 0 has dropped by 0.255, leaving 0.745. The fraction
    // of a frame counts.
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(FFrameNumber(25), 0.5f)), 0.745f);
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(100)), 0.0f);
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(5000)), 0.0f);
}

TEST(MovieSceneChannels, DiscreteKeysHoldTheirValueUntilTheNextKey)
{
    FMovieSceneStringChannel Channel;
    Channel.SetDefault("none");
    EXPECT_EQ(Channel.Evaluate(FFrameTime(5)), "none");
    Channel.AddKey(FFrameNumber(10), "b");
    Channel.AddKey(FFrameNumber(0), "a");
    Channel.AddKey(FFrameNumber(10), "c"); // replaces the key at that frame
    EXPECT_EQ(Channel.GetNumKeys(), 2);
    EXPECT_EQ(Channel.Evaluate(FFrameTime(-5)), "a") << "before the first key";
    // Still "a" just short of frame 10: discrete values neither blend nor round up to the next
    // key.
    EXPECT_EQ(Channel.Evaluate(FFrameTime(FFrameNumber(9), 0.9f)), "a");
    EXPECT_EQ(Channel.Evaluate(FFrameTime(10)), "c");
    EXPECT_TRUE(Channel.MoveKey(FFrameNumber(10), FFrameNumber(4)));
    EXPECT_EQ(Channel.Evaluate(FFrameTime(5)), "c");
    // The key now sits at frame 4, so there is none at 10 to move.
    EXPECT_FALSE(Channel.MoveKey(FFrameNumber(10), FFrameNumber(3)));
    EXPECT_TRUE(Channel.RemoveKey(FFrameNumber(0)));
    EXPECT_FALSE(Channel.RemoveKey(FFrameNumber(0)));
    // "c" at frame 4 is now the first key and also applies before it.
    EXPECT_EQ(Channel.Evaluate(FFrameTime(0)), "c");

    FMovieSceneFloatChannel Float;
    Float.AddKey(FFrameNumber(0), 0.0f);
    Float.AddKey(FFrameNumber(10), 1.0f);
    EXPECT_TRUE(Float.MoveKey(FFrameNumber(10), FFrameNumber(20)));
    // Moving the end key to 20 puts frame 10 half way.
    EXPECT_FLOAT_EQ(Float.Evaluate(FFrameTime(10)), 0.5f);
    EXPECT_TRUE(Float.RemoveKey(FFrameNumber(0)));
    EXPECT_FLOAT_EQ(Float.Evaluate(FFrameTime(10)), 1.0f);
}
