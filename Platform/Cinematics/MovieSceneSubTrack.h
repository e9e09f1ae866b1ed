#pragma once
// The track of sub-sequence sections.
#include "Cinematics/MovieSceneSubSection.h"

class UMovieSceneSubTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneSubTrack, UMovieSceneNameableTrack)
public:
    virtual bool SupportsSectionClass(const UClass* SectionClass) const { return SectionClass && SectionClass->IsChildOf(UMovieSceneSubSection::StaticClass()); }
    // A new section of the track's kind, owned by it (not added).
    virtual UMovieSceneSubSection* CreateNewSection() { return NewObject<UMovieSceneSubSection>(this); }
    // A new section playing the sequence over [Start, Start + Duration) ticks, added to the track.
    UMovieSceneSubSection* AddSequence(UMovieSceneSequence* Sequence, FFrameNumber Start, int32 Duration);
};
