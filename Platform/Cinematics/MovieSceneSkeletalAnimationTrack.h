#pragma once
// Animation of a bound actor's skeletal mesh: while a section is evaluated the mesh is in single-animation mode and
// shows the section's animation at the section-local time, so that its bones move and the animation's notifies
// fire as the playhead passes them (not while scrubbing or jumping). The mesh's animation mode is saved first, so
// that a restoring section or player gives the mesh its own animation back.
#include "Cinematics/MovieSceneTrack.h"

class UAnimSequenceBase;

struct FMovieSceneSkeletalAnimationParams
{
    QS_STRUCT(FMovieSceneSkeletalAnimationParams)
    UAnimSequenceBase* Animation = nullptr;
    // Ticks (of the movie scene) of the animation skipped at the section's start; not scaled by the play rate.
    int32 StartFrameOffset = 0;
    // Animation seconds per sequence second; below 0 counts as 0.
    float PlayRate = 1.0f;
    // The animation's notifies stay quiet.
    bool bSkipAnimNotifiers = false;
};

class UMovieSceneSkeletalAnimationSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneSkeletalAnimationSection, UMovieSceneSection)
public:
    // Seconds into the animation at the time (ticks of the rate): the section's own time at the play rate after the
    // start offset, looped over the animation's length (a section longer than its animation plays it again).
    float MapTimeToAnimation(const FFrameTime& Time, const FFrameRate& TickResolution) const;
    // The same seconds, not looped.
    double MapTimeToAnimationUnlooped(const FFrameTime& Time, const FFrameRate& TickResolution) const;
    FMovieSceneSkeletalAnimationParams Params;
};

class UMovieSceneSkeletalAnimationTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneSkeletalAnimationTrack, UMovieSceneNameableTrack)
public:
    bool SupportsMultipleRows() const override { return true; }
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};
