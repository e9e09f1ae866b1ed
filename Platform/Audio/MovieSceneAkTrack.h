#pragma once
// The base of the sound engine's sequencer tracks (events, states, parameters on a sequence's timeline).
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneAkTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneAkTrack, UMovieSceneNameableTrack)
};
