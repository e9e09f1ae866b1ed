/*
 * Loads and caches the voice events named in the audio settings, and keeps the voice-over file
 * bytes by line and language. Custom, narration and preview events load at start, the others on
 * first request. A preparation is listed as pending, reads its files on the calling thread, then
 * queues its completion to the game thread, where the callback runs unless it was cancelled. The
 * media and the pending list share one lock, while the event caches are used without it.
 */
#include "Subsystem/OstraAudioExternalSourceEngineSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Object/ClassRegistration.h"
#include "OstraAudioSettings.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraAudioVoiceoverCachedDialogueData, "OstraAudio", [](auto& S) { QS_PROPERTY(S, LineGuids); })
QS_IMPLEMENT_CLASS(UOstraAudioExternalSourceEngineSubsystem, "OstraAudio")

namespace
{
// The event a setting names, or none (an empty reference, or one that does not load as an event).
UAkAudioEvent* LoadVoiceEvent(const TSoftObjectPtr<UAkAudioEvent>& Reference) { return Reference.IsNull() ? nullptr : Reference.LoadSynchronous(); }
} // namespace

void UOstraAudioExternalSourceEngineSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // Queued completions hold a weak reference to this token, which tells them whether the
    // subsystem is still running.
    Alive = std::make_shared<bool>(true);
    const UOstraAudioSettings* Settings = GetDefault<UOstraAudioSettings>();
    for (const TSoftObjectPtr<UAkAudioEvent>& Reference : Settings->CustomVoEvents)
    {
        if (UAkAudioEvent* Event = LoadVoiceEvent(Reference))
        {
            CustomVoEvents.push_back(Event);
        }
    }
    OverheadSubtitlesAlwaysVisibleCustomVo = LoadVoiceEvent(Settings->OverheadSubtitlesAlwaysVisibleCustomVo);
    PreviewVo = LoadVoiceEvent(Settings->DebugPreviewEventVo);
    VoNarrationStart = LoadVoiceEvent(Settings->VoNarrationStart);
    VoNarrationEnd = LoadVoiceEvent(Settings->VoNarrationEnd);
}

void UOstraAudioExternalSourceEngineSubsystem::Deinitialize()
{
    // Dropped first, so a completion that runs after this point does nothing.
    Alive.reset();
    {
        std::lock_guard Guard(MediaLock);
        PendingPreparations.clear();
        VoiceoverMedia.clear();
    }
    Super::Deinitialize();
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::GetMainCharacterVoice(EOstraMainCharacterVoice Voice)
{
    if (const auto Found = MainCharacterVoices.find(Voice); Found != MainCharacterVoices.end())
    {
        return Found->second;
    }
    const UOstraAudioSettings* Settings = GetDefault<UOstraAudioSettings>();
    // A value other than the two combat voices falls through to the internal dialogue event.
    const TSoftObjectPtr<UAkAudioEvent>& Reference = Voice == EOstraMainCharacterVoice::CombatGameplay ? Settings->MainCharacterCombatGameplayVo
                                                     : Voice == EOstraMainCharacterVoice::CombatCinematicGameplay
                                                         ? Settings->MainCharacterCombatCinematicGameplayVo
                                                         : Settings->MainCharacterInternalDialogueVo;
    UAkAudioEvent* Event = LoadVoiceEvent(Reference);
    // A failed load is not cached, so the next request tries again.
    if (!Event)
    {
        return nullptr;
    }
    // Runs before the event is cached, so its data is requested once per voice and not on later
    // hits.
    Event->LoadData();
    MainCharacterVoices[Voice] = Event;
    return Event;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::GetVoiceoverEvent(uint8 Kind)
{
    if (UAkAudioEvent* Cached = FindVoiceoverEvent(Kind))
    {
        return Cached;
    }
    const UOstraAudioSettings* Settings = GetDefault<UOstraAudioSettings>();
    // Kind 1 is combat and 2 is cinematic combat; another kind gives null and leaves the cache as
    // it was.
    UAkAudioEvent* Event = Kind == 1 ? LoadVoiceEvent(Settings->CombatGameplayVo) : Kind == 2 ? LoadVoiceEvent(Settings->CombatCinematicGameplayVo) : nullptr;
    if (Event)
    {
        VoiceoverEventsCache[Kind] = Event;
    }
    return Event;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::GetDialoguePlaybackModeEvent(uint8 PlaybackMode)
{
    if (const auto Found = AkEventsByDialoguePlaybackMode.find(PlaybackMode); Found != AkEventsByDialoguePlaybackMode.end())
    {
        return Found->second;
    }
    const auto& Configured = GetDefault<UOstraAudioSettings>()->AkEventsByDialoguePlaybackMode;
    // The setting is keyed by the enum and the cache by the raw byte, hence the cast. A mode with
    // no entry gives null.
    const auto Entry = Configured.find(EOstraAudioDialoguePlaybackModeEquivalent(PlaybackMode));
    UAkAudioEvent* Event = Entry == Configured.end() ? nullptr : LoadVoiceEvent(Entry->second);
    if (Event)
    {
        AkEventsByDialoguePlaybackMode[PlaybackMode] = Event;
    }
    return Event;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::FindCustomVoEvent(const FSoftObjectPath& Path) const
{
    for (UAkAudioEvent* Event : CustomVoEvents)
    {
        // An empty path matches nothing, and a match needs the full object path to be equal.
        if (Event && !Path.IsNull() && FSoftObjectPath(Event) == Path)
        {
            return Event;
        }
    }
    return nullptr;
}

UAkAudioEvent* UOstraAudioExternalSourceEngineSubsystem::FindVoiceoverEvent(uint8 Kind) const
{
    const auto Found = VoiceoverEventsCache.find(Kind);
    return Found != VoiceoverEventsCache.end() ? Found->second : nullptr;
}

// --- voice-over files and media ---

std::optional<FString> UOstraAudioExternalSourceEngineSubsystem::FindVoiceoverFile(const FString& FileName, const FString& Language, bool bNoPostProcess)
{
    // For file "Line7" and language "en" the candidates are
    // Audio/ConvertedVoiceovers/Windows/en/postprocess/Line7_en.wem and the same name directly
    // under en. The first wins if it exists and post-processing is not refused.
    const FString Folder = FPaths::Combine(FPaths::Combine(FPaths::Combine(FPaths::Combine(FPaths::ProjectDir(), "Audio"), "ConvertedVoiceovers"), "Windows"), Language);
    const FString File = FileName + "_" + Language + ".wem";
    const FString PostProcessed = FPaths::Combine(FPaths::Combine(Folder, "postprocess"), File);
    const FString Plain = FPaths::Combine(Folder, File);
    const FString& Chosen = !bNoPostProcess && FPaths::FileExists(PostProcessed) ? PostProcessed : Plain;
    // The plain path is chosen without a check, so existence is tested here; with neither file
    // present the result is empty.
    return FPaths::FileExists(Chosen) ? std::optional(Chosen) : std::nullopt;
}

const UOstraAudioExternalSourceEngineSubsystem::FVoiceoverMedia* UOstraAudioExternalSourceEngineSubsystem::FindVoiceoverMedia(const FGuid& LineGuid,
                                                                                                                 FName VoiceLanguage) const
{
    std::lock_guard Guard(MediaLock);
    const auto Found = VoiceoverMedia.find({LineGuid, VoiceLanguage});
    return Found != VoiceoverMedia.end() ? &Found->second : nullptr;
}

void UOstraAudioExternalSourceEngineSubsystem::AddVoiceoverMedia(const FGuid& LineGuid, FName VoiceLanguage, std::vector<uint8> Bytes)
{
    std::lock_guard Guard(MediaLock);
    // Bytes already held for the same line and language are replaced.
    VoiceoverMedia[{LineGuid, VoiceLanguage}] = FVoiceoverMedia{std::move(Bytes)};
}

void UOstraAudioExternalSourceEngineSubsystem::ClearVoiceoverMedia()
{
    std::lock_guard Guard(MediaLock);
    VoiceoverMedia.clear();
}

void UOstraAudioExternalSourceEngineSubsystem::PrepareVoiceoverMedia(const std::vector<FGuid>& LineGuids, FName VoiceLanguage,
                                                                     std::shared_ptr<std::atomic<bool>> Cancelled, std::function<void()> OnPrepared)
{
    uint64 Serial = 0;
    {
        std::lock_guard Guard(MediaLock);
        // Listed before any file is read, so CancelPreparations can find it during the loading.
        // The serial tells apart two preparations of the same lines.
        Serial = NextPreparationSerial++;
        PendingPreparations.push_back({Serial, LineGuids, std::move(Cancelled)});
    }
    const FString Language = VoiceLanguage.ToString();
    for (const FGuid& Line : LineGuids)
    {
        std::vector<uint8> Bytes;
        const std::optional<FString> File = FindVoiceoverFile(Line.ToString(), Language, false);
        // The lock is not held while reading from disk; AddVoiceoverMedia takes it for each line.
        // A line with no readable file is skipped and the preparation still completes, so the
        // callback can't assume that all media is there.
        if (File && FFileHelper::LoadFileToBytes(Bytes, *File))
        {
            AddVoiceoverMedia(Line, VoiceLanguage, std::move(Bytes));
        }
    }
    // The token is checked before this object is touched, because the subsystem may have shut down
    // by the time the queue runs.
    FGameThreadQueue::Enqueue([this, WeakAlive = std::weak_ptr<bool>(Alive), Serial, OnPrepared = std::move(OnPrepared)] {
        if (WeakAlive.lock())
        {
            FinishPreparation(Serial, OnPrepared);
        }
    });
}

void UOstraAudioExternalSourceEngineSubsystem::FinishPreparation(uint64 Serial, const std::function<void()>& OnPrepared)
{
    // Starts as cancelled so that an entry no longer in the list, as after Deinitialize, does not
    // run its callback.
    bool bCancelled = true;
    {
        std::lock_guard Guard(MediaLock);
        const auto Found = std::find_if(PendingPreparations.begin(), PendingPreparations.end(), [Serial](const FPendingPreparation& Pending) { return Pending.Serial == Serial; });
        if (Found != PendingPreparations.end())
        {
            // A preparation started without a flag has a null one, which counts as not cancelled.
            bCancelled = Found->Cancelled && Found->Cancelled->load();
            PendingPreparations.erase(Found);
        }
    }
    // Called after the lock is released, so the callback can use the methods here that take the
    // lock.
    if (!bCancelled && OnPrepared)
    {
        OnPrepared();
    }
}

void UOstraAudioExternalSourceEngineSubsystem::CancelPreparations(const std::vector<FGuid>& LineGuids)
{
    std::lock_guard Guard(MediaLock);
    for (FPendingPreparation& Pending : PendingPreparations)
    {
        // The lists must be equal in content and order: cancelling {A, B} does not touch a
        // preparation of {B, A} or of A alone. Two preparations with equal lists are both
        // cancelled.
        if (Pending.LineGuids == LineGuids)
        {
            if (!Pending.Cancelled)
            {
                Pending.Cancelled = std::make_shared<std::atomic<bool>>();
            }
            // Only the callback is held back. The entry stays until FinishPreparation removes it,
            // and files already being read still land in the cache.
            Pending.Cancelled->store(true);
        }
    }
}

void UOstraAudioExternalSourceEngineSubsystem::ReleaseVoiceoverMedia(const std::vector<FGuid>& LineGuids)
{
    std::lock_guard Guard(MediaLock);
    // Compares just the line half of the key, so a line's media goes in all its languages.
    std::erase_if(VoiceoverMedia, [&LineGuids](const auto& Entry) { return std::find(LineGuids.begin(), LineGuids.end(), Entry.first.first) != LineGuids.end(); });
}

int32 UOstraAudioExternalSourceEngineSubsystem::GetNumPendingPreparations() const
{
    std::lock_guard Guard(MediaLock);
    // Cancelled preparations count too, until their completion has run.
    return int32(PendingPreparations.size());
}
