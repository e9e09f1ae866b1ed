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

// Plays a sequence. Nothing is rendered: the player keeps whether it plays.
class ULevelSequencePlayer : public UObject
{
    QS_CLASS(ULevelSequencePlayer, UObject)
public:
    void Play() { bPlaying = true; }
    void Stop() { bPlaying = false; }
    bool IsPlaying() const { return bPlaying; }

private:
    bool bPlaying = false;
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
