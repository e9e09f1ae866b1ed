#pragma once
// A voice line on the sound engine's event track: its event is not stored but resolved at play time from the
// speaker and the line, and it plays the line's voice-over media as an external source on the speaker's voice-over
// component.
#include "Cinematic/CinematicDialogue.h"
#include "MovieScene/MovieSceneAkAudioEventPlayback.h"
#include "MovieScene/MovieSceneAkAudioEventSection.h"
#include "MovieScene/MovieSceneAkAudioEventTrack.h"

// Filled by the import tools.
struct FVoiceImportData
{
    QS_STRUCT(FVoiceImportData)
    FString CultureName;
    FString SpokenText;
};

class UMovieSceneAkVoiceSection : public UMovieSceneAkAudioEventSection
{
    QS_CLASS(UMovieSceneAkVoiceSection, UMovieSceneAkAudioEventSection)
public:
    FVoiceSectionData VoiceData;
    FVoiceImportData ImportData;
    FString GetSectionLabel() const override { return "Voiceover - Event resolved dynamically"; }
};

// The track of Ak voice sections ("AkVoiceEvents"); it holds and makes only them.
class UMovieSceneAkVoiceTrack : public UMovieSceneAkAudioEventTrack
{
    QS_CLASS(UMovieSceneAkVoiceTrack, UMovieSceneAkAudioEventTrack)
public:
    UMovieSceneAkVoiceTrack();
    bool SupportsSectionClass(const UClass* SectionClass) const { return SectionClass && SectionClass->IsChildOf(UMovieSceneAkVoiceSection::StaticClass()); }
    UMovieSceneAkVoiceSection* CreateNewSection() { return NewObject<UMovieSceneAkVoiceSection>(this); }
    std::unique_ptr<FMovieSceneEvalTemplate> CreateTemplateForSection(const UMovieSceneSection& Section) const override;
};

// The voice line an Ak voice section plays. A skipped line is stopped and not posted again until the record is
// reset; nothing is posted while the node player's jump is pending.
struct FAkVoicePlaybackRecord : FMovieSceneAkAudioEventPlaybackRecord
{
    FAkVoicePlaybackRecord(const UMovieSceneAkVoiceSection* InSection, UAkAudioEvent* InEvent)
        : FMovieSceneAkAudioEventPlaybackRecord(InSection), Event(InEvent)
    {
    }
    UAkAudioEvent* Event = nullptr;
    // Set when the node player skips or stops; a record made while the player's jump is pending starts so.
    bool bSkipped = false;
    // The node player's pending jump, copied at each evaluation.
    bool bJumpPending = false;
    // Stops what plays when the section stops at its end, the line was skipped, the world is torn down or the
    // record is paused; then forgets the start and the last time.
    void StopRecord(bool bWorldTearingDown);
    void Reset(bool bWorldTearingDown)
    {
        StopRecord(bWorldTearingDown);
        bSkipped = false;
    }
};

// Sorted by the sections' lower bounds, earliest first; an open lower bound counts as not earlier than any other and
// ties keep their track order.
std::vector<UMovieSceneAkVoiceSection*> GetAkVoiceSectionsByStart(const UMovieScene& Scene);
