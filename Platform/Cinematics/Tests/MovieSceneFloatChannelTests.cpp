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
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(FFrameNumber(25), 0.5f)), 0.745f);
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(100)), 0.0f);
    EXPECT_FLOAT_EQ(Channel.Evaluate(FFrameTime(5000)), 0.0f);
}
