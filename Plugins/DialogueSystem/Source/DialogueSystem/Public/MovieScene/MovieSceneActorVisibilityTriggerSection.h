#pragma once
// Visibility keys: the playhead passing a key shows or hides the track's bound cinematic characters.
#include "MovieScene/MovieSceneActorVisibilityChannel.h"
#include "MovieScene/MovieSceneActorVisibilitySectionBase.h"

class UMovieSceneActorVisibilityTriggerSection : public UMovieSceneActorVisibilitySectionBase
{
    QS_CLASS(UMovieSceneActorVisibilityTriggerSection, UMovieSceneActorVisibilitySectionBase)
public:
    FMovieSceneActorVisibilityChannel ActorVisibilityChannel;
};
