/*
 * Steps a playback through its states: a set-up arms it, PlayMovie starts it and FinishPlayback
 * uses the set-up up, so the next start needs a new SetupLoadingScreen.
 */
#include "Framework/MoviePlayer.h"

void FGameMoviePlayer::SetupLoadingScreen(const FLoadingScreenAttributes& InAttributes)
{
    Attributes = InAttributes;
    bHasAttributes = true;
}

bool FGameMoviePlayer::PlayMovie()
{
    if (!bEnabled || !bInitialized || bPlaying || !bHasAttributes)
    {
        return false;
    }
    bPlaying = true;
    return true;
}

void FGameMoviePlayer::FinishPlayback()
{
    if (!bPlaying)
    {
        return;
    }
    bPlaying = false;
    bHasAttributes = false;
    // Raised after the flags are cleared, so a listener can already set up and start another
    // playback.
    PlaybackFinished.Broadcast();
}

void FGameMoviePlayer::Reset()
{
    Attributes = FLoadingScreenAttributes();
    bHasAttributes = bEnabled = bInitialized = bPlaying = false;
    WindowHandBacks = 0;
    PlaybackFinished.Clear();
}

FGameMoviePlayer& GetMoviePlayer()
{
    static FGameMoviePlayer Player;
    return Player;
}
