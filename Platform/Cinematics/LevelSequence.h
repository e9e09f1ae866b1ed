#pragma once
// A sequence placed in levels: its movie scene, and the actor and player that play it.
#include "Cinematics/MovieScene.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Core/Delegate.h"
#include "Framework/Actor.h"
#include "Object/WeakObjectPtr.h"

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

class ALevelSequenceActor;

// How a sequence is played; a default value plays it once at normal speed.
struct FMovieSceneSequencePlaybackSettings
{
    // Sequence seconds per second of world time (1: as authored); below 0 counts as 0.
    float PlayRate = 1.0f;
};

// Plays a sequence. Nothing is rendered here: the player keeps whether it plays and where its playhead stands, in
// frames of its frame rate, and evaluates the custom tracks of its sequence's movie scene when it moves. A player
// whose sequence has a movie scene stops at the end of the scene's playback range; without one it has no end.
class ULevelSequencePlayer : public UObject, public IMovieScenePlayer
{
    QS_CLASS(ULevelSequencePlayer, UObject)
public:
    // Spawns a sequence actor for the sequence in the context's world and answers its player, stopped at the start
    // of the playback range; OutActor is the actor. Null (and OutActor null) without a sequence or a world.
    static ULevelSequencePlayer* CreateLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* InSequence,
                                                           const FMovieSceneSequencePlaybackSettings& Settings, ALevelSequenceActor*& OutActor);

    // The sequence it evaluates and the object whose world its tokens act in (neither owned). The playhead goes to
    // the start of the sequence's playback range.
    void Initialize(ULevelSequence* InSequence, UObject* InPlaybackContext);
    UObject* GetPlaybackContext() const override { return PlaybackContext; }
    ULevelSequence* GetSequence() const { return Sequence; }
    void SetPlaybackSettings(const FMovieSceneSequencePlaybackSettings& Settings) { PlaybackSettings = Settings; }
    const FMovieSceneSequencePlaybackSettings& GetPlaybackSettings() const { return PlaybackSettings; }

    // While playing, advances the playhead by the seconds times the play rate and evaluates the new time and, once
    // more at its start, every section whose start the advance passed (from the first update after a move, the
    // old time counts as passed too). An advance that reaches the end of the playback range stops the playhead
    // there, evaluates it, stops playing and then raises OnFinished. Does nothing while stopped.
    void Update(float DeltaSeconds);
    // A jump or scrub: moves the playhead and evaluates only the new time.
    void JumpToFrame(FFrameTime Time);

    // Starts playing from the playhead; a playhead at or past the end starts again from the start of the range.
    void Play();
    // Stops where the playhead stands; raises nothing.
    void Stop() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }
    // Raised once per play, when the playhead reaches the end of the playback range (a handler may destroy the
    // player's actor or play it again).
    TMulticastDelegate<void()> OnFinished;
    // The end of the playback range in frames of this player; none without a movie scene.
    std::optional<FFrameTime> GetEndTime() const;
    FFrameTime GetStartTime() const;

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

    // A scene time in ticks as frames of this player.
    FFrameTime FromTicks(FFrameNumber Ticks, const UMovieScene& Scene) const;

    ULevelSequence* Sequence = nullptr;
    UObject* PlaybackContext = nullptr;
    FMovieSceneSequencePlaybackSettings PlaybackSettings;
    // The time (player frames) the last evaluation stood at; none after a move that evaluated nothing.
    std::optional<FFrameTime> LastEvaluatedTime;
    bool bPlaying = false;
    FFrameTime CurrentTime;
    FFrameRate FrameRate = FFrameRate(30, 1);
};

// What a sequence actor hands its sequence when the actor overrides the instance data: the actor whose transform
// the sequence plays relative to (none: the world's origin).
class UDefaultLevelSequenceInstanceData : public UObject
{
    QS_CLASS(UDefaultLevelSequenceInstanceData, UObject)
public:
    TWeakObjectPtr<AActor> TransformOriginActor;
    // Used when there is no origin actor.
    FTransform TransformOrigin;
};

// An actor that plays a level sequence, with the bindings the game gives it in place of the sequence's own. Each
// frame it advances its player by the world's (dilated) frame time.
class ALevelSequenceActor : public AActor
{
    QS_CLASS(ALevelSequenceActor, AActor)
public:
    ALevelSequenceActor();
    void Tick(float DeltaSeconds) override;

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
    // Binds the actors to every binding of the movie scene's binding group of the tag, as SetBinding does; a tag
    // without a group (or a sequence without a movie scene) binds nothing.
    void SetBindingByTag(FName BindingTag, const std::vector<AActor*>& Actors, bool bAllowBindingsFromAsset = false);

    // The instance data the actor hands its sequence while bOverrideInstanceData is set (by default a
    // UDefaultLevelSequenceInstanceData of its own).
    UObject* GetInstanceData() const { return DefaultInstanceData; }
    bool bOverrideInstanceData = false;
    // Where the sequence's space lies in the world: the origin actor's transform (or the instance data's origin)
    // while the instance data is overridden and a default one; otherwise the identity.
    FTransform GetSequenceTransformOrigin() const;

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
    UObject* DefaultInstanceData = nullptr;

private:
    std::map<FMovieSceneObjectBindingID, FBindingOverride> BindingOverrides;
};
