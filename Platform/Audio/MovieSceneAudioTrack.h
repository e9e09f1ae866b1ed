#pragma once
// Sounds on a sequence's timeline: while a section is evaluated its sound plays on the bound actor's audio component
// (or, on a master track, on a two-dimensional component of the sequence's own), from the section-local time plus
// the start offset; it is started, stopped and sought with the player, all recorded by the component.
#include "Cinematics/MovieSceneTrack.h"

class USoundBase;

class UMovieSceneAudioSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneAudioSection, UMovieSceneSection)
public:
    USoundBase* Sound = nullptr;
    // Seconds into the sound at the section's start.
    float StartOffset = 0.0f;
    USoundBase* GetSound() const { return Sound; }
};

class UMovieSceneAudioTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneAudioTrack, UMovieSceneNameableTrack)
public:
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
    bool SupportsMultipleRows() const override { return true; }
};
