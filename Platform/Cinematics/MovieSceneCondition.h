#pragma once
// A condition on a track or section: the game answers whether it plays. It is asked when a playback starts and
// again when its section becomes relevant; a false answer skips that track or section for the play. One condition
// object shared by several sections is asked for each of them.
#include "Cinematics/MovieSceneSequenceID.h"
#include "Object/Object.h"

class IMovieScenePlayer;

class UMovieSceneCondition : public UObject
{
    QS_CLASS(UMovieSceneCondition, UObject)
public:
    // Binding: the binding the track stands under in its sequence (an invalid guid for a master track).
    virtual bool EvaluateCondition(const FMovieSceneObjectBindingID& Binding, IMovieScenePlayer& Player) const = 0;
};
