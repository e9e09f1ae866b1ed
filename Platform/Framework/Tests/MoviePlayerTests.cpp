// The movie player stand-in: when a playback may start, and its end reported once.
#include "Framework/MoviePlayer.h"

#include <gtest/gtest.h>

TEST(MoviePlayerTest, PlaysOnlyWhenOnSetUpAndIdleAndReportsItsEndOnce)
{
    struct FCase
    {
        const char* Name;
        bool bEnabled, bInitialized, bSetUp;
        bool bPlays;
    };
    const FCase Cases[] = {
        {"on and set up", true, true, true, true},
        {"disabled", false, true, true, false},
        {"not initialised", true, false, true, false},
        {"nothing set up", true, true, false, false},
    };
    // Each later case differs from the first in one flag, and a new player per case keeps state
    // from leaking between them.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FGameMoviePlayer Player;
        Player.SetEnabled(Case.bEnabled);
        Player.SetInitialized(Case.bInitialized);
        if (Case.bSetUp)
        {
            Player.SetupLoadingScreen(FLoadingScreenAttributes());
        }
        EXPECT_EQ(Player.PlayMovie(), Case.bPlays);
        EXPECT_EQ(Player.IsMovieCurrentlyPlaying(), Case.bPlays);
    }
    FGameMoviePlayer Player;
    Player.SetEnabled(true);
    Player.SetInitialized(true);
    Player.SetupLoadingScreen(FLoadingScreenAttributes());
    int32 Finished = 0;
    Player.OnMoviePlaybackFinished().AddLambda([&Finished] { ++Finished; });
    ASSERT_TRUE(Player.PlayMovie());
    EXPECT_FALSE(Player.PlayMovie()) << "already playing";
    Player.FinishPlayback();
    // The second call finds no playback running and must not broadcast again, so the count stays
    // at 1.
    Player.FinishPlayback();
    EXPECT_EQ(Finished, 1);
    // Finishing uses up the set-up, so being idle again is not enough to start.
    EXPECT_FALSE(Player.PlayMovie()) << "a finished set-up does not play again";
    Player.Reset();
    // Reset also clears the enabled flag, so SetEnabled must be called again before another
    // playback.
    EXPECT_FALSE(Player.IsMovieEnabled());
}
