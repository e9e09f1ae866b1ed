#pragma once
// Slow motion in a sequence: a track whose sections carry the world's cinematic time dilation over time.
#include "Cinematics/MovieSceneFloatChannel.h"
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneSlomoSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneSlomoSection, UMovieSceneSection)
public:
    UMovieSceneSlomoSection() { FloatCurve.DefaultValue = 1.0f; }
    // The time dilation (1: normal speed) over the section's frames.
    FMovieSceneFloatChannel FloatCurve;
};

class UMovieSceneSlomoTrack : public UMovieSceneTrack
{
    QS_CLASS(UMovieSceneSlomoTrack, UMovieSceneTrack)
};
