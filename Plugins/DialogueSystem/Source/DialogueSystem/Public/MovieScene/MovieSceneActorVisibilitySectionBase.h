#pragma once
// The base of the sections the actor visibility track accepts. Only its kinds are made.
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneActorVisibilitySectionBase : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneActorVisibilitySectionBase, UMovieSceneSection)
};
