#pragma once
// The track of sound-engine events on a sequence's timeline ("AkAudioEvents"): it holds and makes only audio event
// sections.
#include "Audio/MovieSceneAkTrack.h"
#include "MovieScene/MovieSceneAkAudioEventSection.h"

class UMovieSceneAkAudioEventTrack : public UMovieSceneAkTrack
{
    QS_CLASS(UMovieSceneAkAudioEventTrack, UMovieSceneAkTrack)
public:
    UMovieSceneAkAudioEventTrack();
    bool SupportsSectionClass(const UClass* SectionClass) const { return SectionClass && SectionClass->IsChildOf(UMovieSceneAkAudioEventSection::StaticClass()); }
    // A new section of the track's class, in the track.
    UMovieSceneAkAudioEventSection* CreateNewSection();
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};
