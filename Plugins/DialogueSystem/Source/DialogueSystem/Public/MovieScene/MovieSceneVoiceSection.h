#pragma once
// A voice line on the engine's audio track: the sound plays as the audio section's does, and the running dialogue
// is told which line is spoken (its start on every evaluated frame, its end at the section's tear-down).
#include "Audio/MovieSceneAudioTrack.h"
#include "Cinematic/CinematicDialogue.h"

class UMovieSceneVoiceSection : public UMovieSceneAudioSection
{
    QS_CLASS(UMovieSceneVoiceSection, UMovieSceneAudioSection)
public:
    FVoiceSectionData VoiceData;
};

// The engine audio track of voice sections; it holds and makes only them.
class UMovieSceneVoiceTrack : public UMovieSceneAudioTrack
{
    QS_CLASS(UMovieSceneVoiceTrack, UMovieSceneAudioTrack)
public:
    bool SupportsSectionClass(const UClass* SectionClass) const { return SectionClass && SectionClass->IsChildOf(UMovieSceneVoiceSection::StaticClass()); }
    UMovieSceneVoiceSection* CreateNewSection() { return NewObject<UMovieSceneVoiceSection>(this); }
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};
