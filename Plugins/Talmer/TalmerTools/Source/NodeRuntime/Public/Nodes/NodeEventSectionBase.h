#pragma once
// The base of the sections a node event track accepts.
#include "Cinematics/MovieSceneTrack.h"

class UNodeEventSectionBase : public UMovieSceneSection
{
    QS_CLASS(UNodeEventSectionBase, UMovieSceneSection)
};
