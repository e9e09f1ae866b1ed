#include "MovieScene/MovieSceneCinematicIdleTrack.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UMovieSceneCinematicIdleTrack, "DialogueSystem")

UMovieSceneCinematicIdleTrack::UMovieSceneCinematicIdleTrack() { SupportedBlendTypes.Add(EMovieSceneBlendType::Absolute); }
