#pragma once
// The track of sound-engine events on a sequence's timeline.
#include "Audio/MovieSceneAkTrack.h"

class UMovieSceneAkAudioEventTrack : public UMovieSceneAkTrack
{
    QS_CLASS(UMovieSceneAkAudioEventTrack, UMovieSceneAkTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};
