#pragma once
// The engine's service of voice events for lines whose media come from outside the sound banks: the voice events of
// the audio settings (the dialogues' by playback mode, the main character's, the combat, narration, preview and
// custom voices), filled at initialisation or on first request; the investigations' enter and exit events; and the
// voice-over media of the lines, one file per line and voice language under the project's voice-over folder, which a
// dialogue prepares before it starts and releases when it ends.
//
// Threads: the events are game thread only. The media cache and the pending preparations are under one lock; a
// preparation reads its files at once and reports on the game thread on a later frame (never inside the call).
#include "Core/Guid.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class UAkAudioEvent;

QS_ENUM(EOstraMainCharacterVoice, uint8, CombatGameplay = 0, CombatCinematicGameplay = 1, InternalDialogue = 2)

// What the authoring tools store on a dialogue about its voice-over: the GUIDs of its voiced lines.
struct FOstraAudioVoiceoverCachedDialogueData
{
    QS_STRUCT(FOstraAudioVoiceoverCachedDialogueData)
    std::vector<FGuid> LineGuids;
};

class UOstraAudioExternalSourceEngineSubsystem : public UEngineSubsystem
{
    QS_CLASS(UOstraAudioExternalSourceEngineSubsystem, UEngineSubsystem)
public:
    // Loads the settings' custom voices, the overhead-subtitle voice, the narration and preview voices.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The setting's event, loaded from its soft reference on first use and prepared (its data requested) once; none
    // when the setting names nothing or something that is no event (asked again on the next call).
    UAkAudioEvent* GetMainCharacterVoice(EOstraMainCharacterVoice Voice);
    // The voice-over event kept for a kind (the voice resource of a speaking character): the cached one, else for
    // kinds 1 and 2 the settings' combat voices of gameplay and cinematic-gameplay lines, loaded on first request;
    // none otherwise.
    UAkAudioEvent* GetVoiceoverEvent(uint8 Kind);
    // The cached voice-over event of the kind, or none (loads nothing).
    UAkAudioEvent* FindVoiceoverEvent(uint8 Kind) const;

    // Posted globally when an investigation has been entered and when it has been left; none posts nothing.
    UAkAudioEvent* InvestigationEnterEvent = nullptr;
    UAkAudioEvent* InvestigationExitEvent = nullptr;

    // Voice-over events by kind: what GetVoiceoverEvent loaded, or what a test put.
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
    UAkAudioEvent* PreviewVo = nullptr;
    UAkAudioEvent* VoNarrationStart = nullptr;
    UAkAudioEvent* VoNarrationEnd = nullptr;

    // --- voice-over files ---
    // The file of a line in a language: "<project>/Audio/ConvertedVoiceovers/Windows/<language>/postprocess/
    // <file>_<language>.wem", unless it does not exist or bNoPostProcess, then the same without "postprocess"; none
    // when the chosen file does not exist.
    static std::optional<FString> FindVoiceoverFile(const FString& FileName, const FString& Language, bool bNoPostProcess);

    // --- the voice-over media of dialogue lines ---
    // The bytes the voice tracks hand the sound engine as a line's external source.
    struct FVoiceoverMedia
    {
        std::vector<uint8> Bytes;
    };
    // None when the line has no media in that language. The pointer stays valid until the line's media are released.
    const FVoiceoverMedia* FindVoiceoverMedia(const FGuid& LineGuid, FName VoiceLanguage) const;
    // Keeps the line's media (a preparation, or a test).
    void AddVoiceoverMedia(const FGuid& LineGuid, FName VoiceLanguage, std::vector<uint8> Bytes);
    void ClearVoiceoverMedia();

    // Prepares the media of the lines in the language (each line's file, read whole; a line without a file has none)
    // and calls OnPrepared on the game thread on a later frame, unless Cancelled is set by then or a CancelPreparations
    // of the same lines came first.
    void PrepareVoiceoverMedia(const std::vector<FGuid>& LineGuids, FName VoiceLanguage, std::shared_ptr<std::atomic<bool>> Cancelled,
                               std::function<void()> OnPrepared);
    // Marks every pending preparation of exactly these lines as cancelled.
    void CancelPreparations(const std::vector<FGuid>& LineGuids);
    // Drops the prepared media of the lines, in every language.
    void ReleaseVoiceoverMedia(const std::vector<FGuid>& LineGuids);
    int32 GetNumPendingPreparations() const;

private:
    struct FPendingPreparation
    {
        uint64 Serial = 0;
        std::vector<FGuid> LineGuids;
        std::shared_ptr<std::atomic<bool>> Cancelled;
    };
    // Runs on the game thread after a preparation: takes it from the pending list and reports unless cancelled.
    void FinishPreparation(uint64 Serial, const std::function<void()>& OnPrepared);

    std::map<EOstraMainCharacterVoice, UAkAudioEvent*> MainCharacterVoices;
    mutable std::mutex MediaLock;
    std::map<std::pair<FGuid, FName>, FVoiceoverMedia> VoiceoverMedia;
    std::vector<FPendingPreparation> PendingPreparations;
    uint64 NextPreparationSerial = 1;
    // Set while the subsystem lives: a completion queued before Deinitialize finds it cleared.
    std::shared_ptr<bool> Alive;
};
