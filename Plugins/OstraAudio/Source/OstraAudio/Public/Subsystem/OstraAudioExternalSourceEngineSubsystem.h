#pragma once
// The engine's service of voice events for lines whose media come from outside the sound banks: the main
// character's three voice events of the audio settings, a cache of voice-over events by kind, and the investigations'
// enter and exit events. Game thread only.
#include "Core/Guid.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

#include <map>

class UAkAudioEvent;

QS_ENUM(EOstraMainCharacterVoice, uint8, CombatGameplay = 0, CombatCinematicGameplay = 1, InternalDialogue = 2)

class UOstraAudioExternalSourceEngineSubsystem : public UEngineSubsystem
{
    QS_CLASS(UOstraAudioExternalSourceEngineSubsystem, UEngineSubsystem)
public:
    // The setting's event, loaded from its soft reference on first use and prepared (its data requested) once; none
    // when the setting names nothing or something that is no event (asked again on the next call).
    UAkAudioEvent* GetMainCharacterVoice(EOstraMainCharacterVoice Voice);
    // The cached voice-over event of the kind, or none.
    UAkAudioEvent* FindVoiceoverEvent(uint8 Kind) const;

    // Posted globally when an investigation has been entered and when it has been left; none posts nothing.
    UAkAudioEvent* InvestigationEnterEvent = nullptr;
    UAkAudioEvent* InvestigationExitEvent = nullptr;

    // The voice-over media of a dialogue line in one voice language: the bytes the voice tracks hand the sound engine
    // as an external source.
    struct FVoiceoverMedia
    {
        std::vector<uint8> Bytes;
    };
    // None when the line has no media in that language.
    const FVoiceoverMedia* FindVoiceoverMedia(const FGuid& LineGuid, FName VoiceLanguage) const;
    // Keeps the line's media (the voice-over loader, or a test).
    void AddVoiceoverMedia(const FGuid& LineGuid, FName VoiceLanguage, std::vector<uint8> Bytes);
    void ClearVoiceoverMedia() { VoiceoverMedia.clear(); }

    // Voice-over events by kind, filled by whoever plays those lines.
    std::map<uint8, UAkAudioEvent*> VoiceoverEventsCache;

    // --- the dialogues' voice events ---
    // The event of a dialogue playback mode (its one-byte value): the audio settings' entry, loaded on first request
    // and kept; none when the settings name none or something that is no event (asked again on the next call).
    UAkAudioEvent* GetDialoguePlaybackModeEvent(uint8 PlaybackMode);
    std::map<uint8, UAkAudioEvent*> AkEventsByDialoguePlaybackMode;
    // The events that lines and speakers name as their own voice; the one at the path, or none.
    std::vector<UAkAudioEvent*> CustomVoEvents;
    UAkAudioEvent* FindCustomVoEvent(const FSoftObjectPath& Path) const;
    // The voice of a participant whose overhead subtitles always show; none when unset.
    UAkAudioEvent* OverheadSubtitlesAlwaysVisibleCustomVo = nullptr;

private:
    std::map<EOstraMainCharacterVoice, UAkAudioEvent*> MainCharacterVoices;
    std::map<std::pair<FGuid, FName>, FVoiceoverMedia> VoiceoverMedia;
};
