#pragma once
// The engine's movie player: a screen drawn over the game window while a blocking map load holds the game thread.
// Nothing draws here: the player records how it was set up and plays until the test or the tool ends the playback
// (FinishPlayback), which reports the end once. Off in the headless game: not enabled and not initialised until
// SetEnabled/SetInitialized say otherwise. Game thread only; one per process (GetMoviePlayer).
#include "Core/Delegate.h"
#include "Core/CoreTypes.h"
#include "Object/ObjectMacros.h"

#include <memory>
#include <vector>

class SWidget;

QS_ENUM(EMoviePlaybackType, uint8, MT_Normal = 0, MT_Looped = 1, MT_LoadingLoop = 2)

struct FLoadingScreenAttributes
{
    std::shared_ptr<SWidget> WidgetLoadingScreen;
    std::vector<FString> MoviePaths;
    // Seconds the screen shows at least; below 0 for no minimum.
    float MinimumLoadingScreenDisplayTime = -1.0f;
    bool bAutoCompleteWhenLoadingCompletes = true;
    bool bMoviesAreSkippable = true;
    EMoviePlaybackType PlaybackType = EMoviePlaybackType::MT_Normal;
};

class FGameMoviePlayer
{
public:
    bool IsMovieEnabled() const { return bEnabled; }
    bool IsInitialized() const { return bInitialized; }
    bool IsMovieCurrentlyPlaying() const { return bPlaying; }
    // Replaces the set-up of the next playback.
    void SetupLoadingScreen(const FLoadingScreenAttributes& Attributes);
    const FLoadingScreenAttributes& GetLoadingScreenAttributes() const { return Attributes; }
    // Starts the set-up screen: false when disabled, not initialised, already playing or nothing is set up.
    bool PlayMovie();
    // Ends a playback: OnMoviePlaybackFinished is raised once; nothing when none plays.
    void FinishPlayback();
    // After the movie player's own window drew the screen: the game viewport draws the game window again.
    void PassLoadingScreenWindowBackToGame() { ++WindowHandBacks; }
    int32 GetNumWindowHandBacks() const { return WindowHandBacks; }
    TMulticastDelegate<void()>& OnMoviePlaybackFinished() { return PlaybackFinished; }

    void SetEnabled(bool bOn) { bEnabled = bOn; }
    void SetInitialized(bool bOn) { bInitialized = bOn; }
    // Back to the start-up state (off, nothing set up, no listeners).
    void Reset();

private:
    FLoadingScreenAttributes Attributes;
    bool bHasAttributes = false;
    TMulticastDelegate<void()> PlaybackFinished;
    bool bEnabled = false;
    bool bInitialized = false;
    bool bPlaying = false;
    int32 WindowHandBacks = 0;
};

FGameMoviePlayer& GetMoviePlayer();
