#pragma once
// The base of the sections a flow track accepts.
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneFlowSectionBase : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneFlowSectionBase, UMovieSceneSection)
};
