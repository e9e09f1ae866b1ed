#pragma once
// The transform of a bound actor over time: location, rotation (degrees: roll, pitch, yaw) and scale channels,
// in the sequence's space (relative to its transform origin). What it changes is saved first, so that a restoring
// section or player puts the actor back.
#include "Cinematics/MovieSceneFloatChannel.h"
#include "Cinematics/MovieSceneTrack.h"
#include "Core/Math.h"

class UMovieScene3DTransformSection : public UMovieSceneSection
{
    QS_CLASS(UMovieScene3DTransformSection, UMovieSceneSection)
public:
    UMovieScene3DTransformSection();
    FMovieSceneFloatChannel Translation[3];
    FMovieSceneFloatChannel Rotation[3];
    FMovieSceneFloatChannel Scale[3];
    // The transform the channels give at the time.
    FTransform EvaluateTransform(const FFrameTime& Time) const;
};

class UMovieScene3DTransformTrack : public UMovieSceneTrack
{
    QS_CLASS(UMovieScene3DTransformTrack, UMovieSceneTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};
