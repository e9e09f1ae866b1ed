#pragma once
// One visibility event applied on every evaluated frame inside the section.
#include "MovieScene/MovieSceneActorVisibilityChannel.h"
#include "MovieScene/MovieSceneActorVisibilitySectionBase.h"

class UMovieSceneActorVisibilityRepeaterSection : public UMovieSceneActorVisibilitySectionBase
{
    QS_CLASS(UMovieSceneActorVisibilityRepeaterSection, UMovieSceneActorVisibilitySectionBase)
public:
    FActorVisibilityEvent Event;
};
