#pragma once
// A sequence placed in levels: its movie scene, and the actor and player that play it.
#include "Cinematics/MovieScene.h"
#include "Framework/Actor.h"

class ULevelSequence : public UMovieSceneSequence
{
    QS_CLASS(ULevelSequence, UMovieSceneSequence)
public:
    UMovieScene* GetMovieScene() const override { return MovieScene; }
    UMovieScene* MovieScene = nullptr;
};

// Plays a sequence. Nothing is rendered or advanced here: the player keeps whether it plays and where its
// playhead stands, in frames of its frame rate.
class ULevelSequencePlayer : public UObject
{
    QS_CLASS(ULevelSequencePlayer, UObject)
public:
    void Play() { bPlaying = true; }
    void Stop() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }

    FFrameTime GetCurrentTime() const { return CurrentTime; }
    FFrameRate GetFrameRate() const { return FrameRate; }
    // Seconds from the start of the sequence (0 with a rate that has no frames).
    double GetCurrentTimeSeconds() const { return FrameRate.AsSeconds(CurrentTime); }
    void SetFrameRate(FFrameRate Rate) { FrameRate = Rate; }
    // Moves the playhead without evaluating what lies between.
    void SetPlaybackPosition(FFrameTime Time) { CurrentTime = Time; }

private:
    bool bPlaying = false;
    FFrameTime CurrentTime;
    FFrameRate FrameRate = FFrameRate(30, 1);
};

// An actor that plays a level sequence, with the bindings the game gives it in place of the sequence's own.
class ALevelSequenceActor : public AActor
{
    QS_CLASS(ALevelSequenceActor, AActor)
public:
    ALevelSequenceActor();

    ULevelSequence* GetSequence() const { return LevelSequenceAsset; }
    void SetSequence(ULevelSequence* InSequence) { LevelSequenceAsset = InSequence; }
    ULevelSequencePlayer* GetSequencePlayer() const { return SequencePlayer; }

    // Binds the actors to the binding. Without bAllowBindingsFromAsset they replace what the sequence itself
    // would bind; with it they are added to it.
    void SetBinding(const FMovieSceneObjectBindingID& Binding, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset = false);
    void ResetBinding(const FMovieSceneObjectBindingID& Binding);
    void ResetBindings() { BindingOverrides.clear(); }

    struct FBindingOverride
    {
        std::vector<TWeakObjectPtr<AActor>> Actors;
        // The actors replace the sequence's own binding.
        bool bOverridesDefault = true;
    };
    // Null when the binding is not overridden.
    const FBindingOverride* FindBindingOverride(const FMovieSceneObjectBindingID& Binding) const;
    const std::map<FMovieSceneObjectBindingID, FBindingOverride>& GetBindingOverrides() const { return BindingOverrides; }

    ULevelSequence* LevelSequenceAsset = nullptr;
    ULevelSequencePlayer* SequencePlayer = nullptr;

private:
    std::map<FMovieSceneObjectBindingID, FBindingOverride> BindingOverrides;
};
