/*
 * Plays the songs of a data table one after another through the sound engine, with the game's own
 * music paused while the widget is active. PlayEntry is the one way to change song: it stops the
 * current one, drops a pending load, then has PostLoadedEvent post the new event, at once or after
 * an async load. The engine reports a song's end on its own thread, where only atomics are
 * touched; NativeTick picks the flag up and moves the list on. EndNotificationsToIgnore keeps the
 * end of a song that was stopped on purpose from counting as one that played out.
 */
#include "UISystem/Media/MusicPlayerWidget.h"
#include "Framework/WorldContextSubsystem.h"
#include "Subsystem/OstraAudioMusicSubsystem.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_DECLARE_LOG_CATEGORY(LogMusicPlayer);
QS_DEFINE_LOG_CATEGORY(LogMusicPlayer, Log);

QS_IMPLEMENT_STRUCT(FMusicPlayerEntry, "VantrelUI", [](auto& S) {
    QS_PROPERTY(S, SongName);
    QS_PROPERTY(S, Artists);
    QS_PROPERTY(S, FeaturedArtists);
    QS_PROPERTY(S, AudioEvent);
    QS_PROPERTY(S, Duration);
})
QS_IMPLEMENT_CLASS(UMusicPlayerWidget, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, PlayerEntriesDataTable);
    QS_PROPERTY(C, FadeDuration);
    QS_PROPERTY(C, PlayedEntry);
    QS_PROPERTY(C, IsPaused);
    QS_PROPERTY(C, CurrentAudioEvent);
})

namespace
{
UOstraAudioMusicSubsystem* MusicPlayerGameMusic(const UWidget& Widget)
{
    return GetSubsystem<UOstraAudioMusicSubsystem>(&Widget);
}

// Seconds to milliseconds: 0.5 gives 500. Negative, NaN and infinite values give 0, a change
// without a fade, since converting them to an integer time would not be meaningful.
AkTimeMs MusicPlayerFadeMs(float Seconds) { return AkTimeMs(std::isfinite(Seconds) && Seconds > 0.0f ? Seconds * 1000.0f : 0.0f); }
} // namespace

UMusicPlayerWidget::~UMusicPlayerWidget() = default;

void UMusicPlayerWidget::BeginDestroy()
{
    // Both the load's callback and the engine's cookie hold a raw pointer to this widget, so both
    // must be cancelled before it goes away.
    CancelLoad();
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->CancelEventCallbackCookie(this);
    }
    Super::BeginDestroy();
}

void UMusicPlayerWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    // Entry indices used throughout are positions in this copy of the row names, taken once here.
    RowNames = PlayerEntriesDataTable ? PlayerEntriesDataTable->GetRowNames() : std::vector<FName>();
    PlayingId = 0;
    ReportedDurationMs = 0.0f;
    EndNotificationsToIgnore = 0;
    bSongEnded = false;
}

void UMusicPlayerWidget::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (UOstraAudioMusicSubsystem* Music = MusicPlayerGameMusic(*this))
    {
        Music->PauseMusic();
    }
}

void UMusicPlayerWidget::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    // Stops the song and any pending load before the game's music is resumed.
    PlayEntry(INDEX_NONE);
    if (UOstraAudioMusicSubsystem* Music = MusicPlayerGameMusic(*this))
    {
        Music->ResumeMusic();
    }
}

void UMusicPlayerWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
    Super::NativeTick(MyGeometry, InDeltaTime);
    // The exchange reads and clears the flag in one step, so one reported end is handled once.
    if (!bSongEnded.exchange(false))
    {
        return;
    }
    PlayingId = 0;
    // The song may have set the flag just before PlayEntry stopped it and raised the count. That
    // end is used up here instead of in the callback, and the list stays where it is. A failed
    // exchange reloads Ignored, so the loop retries with the current count.
    int32 Ignored = EndNotificationsToIgnore.load();
    while (Ignored > 0 && !EndNotificationsToIgnore.compare_exchange_weak(Ignored, Ignored - 1))
    {
    }
    if (Ignored > 0)
    {
        return;
    }
    // The list plays once through.
    PlayEntry(PlayedEntry + 1 < int32(RowNames.size()) ? PlayedEntry + 1 : INDEX_NONE);
}

void UMusicPlayerWidget::OnEntryClicked(int32 EntryIndex)
{
    if (EntryIndex < 0 || EntryIndex >= int32(RowNames.size()))
    {
        return;
    }
    // Another row starts that song; the row already selected toggles pause instead.
    if (EntryIndex != PlayedEntry)
    {
        PlayEntry(EntryIndex);
        return;
    }
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && PlayingId != 0)
    {
        Device->ExecuteActionOnPlayingID(IsPaused ? AkActionOnEventType::Resume : AkActionOnEventType::Pause, PlayingId, MusicPlayerFadeMs(FadeDuration));
    }
    IsPaused = !IsPaused;
}

void UMusicPlayerWidget::PlayEntry(int32 Index)
{
    if (Index < 0 || Index >= int32(RowNames.size()))
    {
        Index = INDEX_NONE;
    }
    const int32 Previous = PlayedEntry;
    PlayedEntry = Index;
    // Listeners are told while the old song may still be sounding, but PlayedEntry already holds
    // the new index.
    OnEntryChanged.Broadcast(Previous, Index);
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (PlayingId != 0 && Previous != INDEX_NONE)
    {
        // The stopped song still reports its end; it must not move the list on.
        ++EndNotificationsToIgnore;
    }
    // The count above has to be raised before this call, because the end can arrive on the other
    // thread as soon as the stop is requested.
    if (Device && PlayingId != 0)
    {
        Device->StopPlayingID(PlayingId, MusicPlayerFadeMs(FadeDuration));
    }
    PlayingId = 0;
    IsPaused = false;
    CancelLoad();
    if (Index == INDEX_NONE)
    {
        return;
    }
    const FMusicPlayerEntry* Row = PlayerEntriesDataTable ? PlayerEntriesDataTable->FindRow<FMusicPlayerEntry>(RowNames[size_t(Index)], "UMusicPlayerWidget::PlayEntry") : nullptr;
    if (!Row || Row->AudioEvent.IsNull())
    {
        QS_LOG(LogMusicPlayer, Warning, "%s: the song %s has no audio event; it plays nothing", GetName().c_str(), RowNames[size_t(Index)].ToString().c_str());
        return;
    }
    // An event already in memory is posted within this call, without a load request.
    if (Row->AudioEvent.Get())
    {
        PostLoadedEvent(Index);
        return;
    }
    // The handle is kept so that CancelLoad can drop the request when the selection changes first.
    EventLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Row->AudioEvent.ToSoftObjectPath(), std::function<void()>([this, Index] { PostLoadedEvent(Index); }), FStreamableManager::DefaultAsyncLoadPriority, false,
        "UMusicPlayerWidget::PlayEntry");
}

void UMusicPlayerWidget::PostLoadedEvent(int32 Index)
{
    EventLoad.reset();
    // A load that finishes for a row no longer selected finds no Row here and posts nothing.
    const FMusicPlayerEntry* Row = Index == PlayedEntry && PlayerEntriesDataTable ? PlayerEntriesDataTable->FindRow<FMusicPlayerEntry>(RowNames[size_t(Index)], "UMusicPlayerWidget::PlayEntry") : nullptr;
    UAkAudioEvent* Event = Row ? Row->AudioEvent.Get() : nullptr;
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Event || !Device)
    {
        if (Row && !Event)
        {
            QS_LOG(LogMusicPlayer, Warning, "%s: the song %s's audio event did not load; it plays nothing", GetName().c_str(), RowNames[size_t(Index)].ToString().c_str());
        }
        return;
    }
    CurrentAudioEvent = Event;
    ReportedDurationMs = 0.0f;
    // The end flag drives the list, the duration flag delivers the song's length, and the last one
    // is what lets GetCurrentPlayPosition query the position. The widget itself is the cookie that
    // HandleSoundCallback casts back.
    PlayingId = Device->PostEvent(
        Event, nullptr, AK_EndOfEvent | AK_Duration | AK_EnableGetMusicPlayPosition,
        [](AkCallbackType Type, AkCallbackInfo* Info) {
            const auto* EventInfo = static_cast<AkEventCallbackInfo*>(Info);
            const float Duration = Type == AK_Duration ? static_cast<AkDurationCallbackInfo*>(Info)->fDuration : 0.0f;
            HandleSoundCallback(Type, Info->pCookie, EventInfo->playingID, Duration);
        },
        this);
}

// On the sound engine's thread: the atomics only.
void UMusicPlayerWidget::HandleSoundCallback(uint32 Type, void* Cookie, uint32 PlayingId, float DurationMs)
{
    auto* Player = static_cast<UMusicPlayerWidget*>(Cookie);
    if (!Player)
    {
        return;
    }
    if (Type == AK_Duration)
    {
        Player->ReportedDurationMs = DurationMs;
        return;
    }
    if (Type != AK_EndOfEvent)
    {
        return;
    }
    // With a count of 1, the next end lowers it to 0 and leaves the flag unset; the end after that
    // finds 0 and sets the flag for NativeTick.
    int32 Ignored = Player->EndNotificationsToIgnore.load();
    while (Ignored >= 1 && !Player->EndNotificationsToIgnore.compare_exchange_weak(Ignored, Ignored - 1))
    {
    }
    if (Ignored < 1)
    {
        Player->bSongEnded = true;
    }
}

float UMusicPlayerWidget::GetCurrentPlayPosition() const
{
    const FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return 0.0f;
    }
    AkSegmentInfo Info;
    if (PlayingId == 0 || Device->GetPlayingSegmentInfo(PlayingId, Info) != AK_Success)
    {
        return 1.0f;
    }
    // The engine gives milliseconds and the result is in seconds: 2500 becomes 2.5.
    return float(Info.iCurrentPosition) * 0.001f;
}

void UMusicPlayerWidget::CancelLoad()
{
    if (EventLoad)
    {
        EventLoad->CancelHandle();
        EventLoad.reset();
    }
}
