#pragma once
// A section that plays another sequence inside this one over the section's range: the inner sequence's time starts
// at its playback start (plus the start offset) where the section starts and runs at the section's time scale.
// Players evaluate it as part of the root, under a sequence id of its own, with its own bindings.
#include "Cinematics/MovieSceneSequenceID.h"
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneSequence;

struct FMovieSceneSectionParameters
{
    QS_STRUCT(FMovieSceneSectionParameters)
    // Ticks of the inner sequence skipped at the section's start (0: it starts at its playback start).
    int32 StartFrameOffset = 0;
    // Inner seconds per outer second; a section whose scale is not above 0 plays nothing.
    float TimeScale = 1.0f;
};

class UMovieSceneSubSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneSubSection, UMovieSceneSection)
public:
    UMovieSceneSubSection();
    // The id of the sequence it plays directly under the root; nested ones combine it with their parents' ids.
    FMovieSceneSequenceID GetSequenceID() const { return SequenceID; }

    UMovieSceneSequence* SubSequence = nullptr;
    FMovieSceneSectionParameters Parameters;

private:
    FMovieSceneSequenceID SequenceID;
};

// Maps a time of one sequence onto another's: Inner = Outer * TimeScale + Offset (ticks).
struct FMovieSceneSequenceTransform
{
    double TimeScale = 1.0;
    double Offset = 0.0;

    FFrameTime TransformTime(const FFrameTime& Outer) const;
    // The range in inner ticks, bounds kept as they are.
    TRange<FFrameTime> TransformRange(const TRange<FFrameTime>& Outer) const;
    FMovieSceneSequenceTransform Inverse() const { return {1.0 / TimeScale, -Offset / TimeScale}; }
    // First this transform, then the inner one.
    FMovieSceneSequenceTransform Then(const FMovieSceneSequenceTransform& Inner) const
    {
        return {TimeScale * Inner.TimeScale, Offset * Inner.TimeScale + Inner.Offset};
    }
};

// A sequence played inside the root, as the player evaluates it.
struct FMovieSceneSubSequenceData
{
    FMovieSceneSequenceID SequenceID;
    // The sequence whose sub-track holds the section (the root's id for the root).
    FMovieSceneSequenceID ParentID;
    UMovieSceneSequence* Sequence = nullptr;
    const UMovieSceneSubSection* Section = nullptr;
    // From the root's ticks to this sequence's ticks.
    FMovieSceneSequenceTransform RootToSequence;
    // Where it plays, in the root's ticks (its section within its parents' sections).
    TRange<FFrameTime> RootRange;
};
