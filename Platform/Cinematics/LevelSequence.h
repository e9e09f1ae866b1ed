#pragma once
// A sequence placed in levels: its movie scene, and the actor and player that play it.
#include "Cinematics/MovieScene.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Framework/Actor.h"

#include <optional>
#include <utility>

class ULevelSequence : public UMovieSceneSequence
{
    QS_CLASS(ULevelSequence, UMovieSceneSequence)
public:
    UMovieScene* GetMovieScene() const override { return MovieScene; }
    // What a new asset gets: a movie scene with the default tick resolution and display rate.
    virtual void Initialize();
    UMovieScene* MovieScene = nullptr;
};

// Plays a sequence. Nothing is rendered here: the player keeps whether it plays and where its playhead stands, in
// frames of its frame rate, and evaluates the custom tracks of its sequence's movie scene when it moves.
class ULevelSequencePlayer : public UObject, public IMovieScenePlayer
{
    QS_CLASS(ULevelSequencePlayer, UObject)
public:
    // The sequence it evaluates and the object whose world its tokens act in (neither owned).
    void Initialize(ULevelSequence* InSequence, UObject* InPlaybackContext)
    {
        Sequence = InSequence;
        PlaybackContext = InPlaybackContext;
        LastEvaluatedTime.reset();
    }
    UObject* GetPlaybackContext() const override { return PlaybackContext; }
    ULevelSequence* GetSequence() const { return Sequence; }

    // While playing, advances the playhead by the seconds and evaluates the new time and, once more at its start,
    // every section whose start the advance passed (from the first update after a move, the old time counts as
    // passed too). Does nothing while stopped.
    void Update(float DeltaSeconds);
    // A jump or scrub: moves the playhead and evaluates only the new time.
    void JumpToFrame(FFrameTime Time);

    void Play() { bPlaying = true; }
    void Stop() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }

    FFrameTime GetCurrentTime() const { return CurrentTime; }
    FFrameRate GetFrameRate() const { return FrameRate; }
    // Seconds from the start of the sequence (0 with a rate that has no frames).
    double GetCurrentTimeSeconds() const { return FrameRate.AsSeconds(CurrentTime); }
    void SetFrameRate(FFrameRate Rate) { FrameRate = Rate; }
    // Moves the playhead without evaluating anything.
    void SetPlaybackPosition(FFrameTime Time)
    {
        CurrentTime = Time;
        LastEvaluatedTime.reset();
    }

private:
    // Evaluates the templates of the sections at the new time, then the crossed sections at their starts (both
    // in ticks), then runs the tokens.
    using FSectionOfTrack = std::pair<const UMovieSceneTrack*, const UMovieSceneSection*>;
    void Evaluate(const FFrameTime& NewTicks, const std::vector<FSectionOfTrack>& Crossed);
    // The playhead in ticks of the movie scene (its tick resolution over this player's frame rate).
    FFrameTime ToTicks(const FFrameTime& Time, const UMovieScene& Scene) const;

    ULevelSequence* Sequence = nullptr;
    UObject* PlaybackContext = nullptr;
    // The time (player frames) the last evaluation stood at; none after a move that evaluated nothing.
    std::optional<FFrameTime> LastEvaluatedTime;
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
    // The player evaluates it in this actor's world.
    void SetSequence(ULevelSequence* InSequence)
    {
        LevelSequenceAsset = InSequence;
        if (SequencePlayer)
        {
            SequencePlayer->Initialize(InSequence, this);
        }
    }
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
