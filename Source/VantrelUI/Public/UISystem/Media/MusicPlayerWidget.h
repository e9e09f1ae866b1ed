#pragma once
// The music player of the extras menu: lists the songs of a table, plays one through the sound engine with fades,
// pauses and resumes it, goes on to the next song when one ends (once through the list, then silence), and keeps
// the game's own music paused while it is active.
//
// Thread contract: the sound engine calls back on its own thread; the callback touches only this player's three
// atomics (the song's reported duration, the end notifications still to ignore, the song-ended flag), and only for
// a post of this player (the callback's cookie is the player). Everything else runs on the game thread, which reads
// the atomics in the tick. The player's destruction cancels its cookie, so no callback outlives it.
//
//   idle (PlayedEntry -1) --OnEntryClicked(i)--> loading i --event loaded--> playing i <--OnEntryClicked(i)--> paused
//   playing i --song ended--> loading i + 1 (or idle after the last) ; any --OnEntryClicked(j)--> loading j
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Object/SoftObjectPtr.h"
#include "UISystem/Widgets/QSActivatableWidget.h"

#include <atomic>
#include <memory>
#include <vector>

class FStreamableHandle;
class UAkAudioEvent;

struct FMusicPlayerEntry : public FTableRowBase
{
    QS_DERIVED_STRUCT(FMusicPlayerEntry, FTableRowBase)
    FText SongName;
    std::vector<FText> Artists;
    std::vector<FText> FeaturedArtists;
    TSoftObjectPtr<UAkAudioEvent> AudioEvent;
    // The song's length as authored, in seconds, for display.
    int32 Duration = 0;
};

class UMusicPlayerWidget : public UQSActivatableWidget
{
    QS_CLASS(UMusicPlayerWidget, UQSActivatableWidget)
public:
    ~UMusicPlayerWidget() override;
    void BeginDestroy() override;

    // Rows of FMusicPlayerEntry; another row structure plays nothing.
    UDataTable* PlayerEntriesDataTable = nullptr;
    // Seconds over which a song stops, pauses and resumes.
    float FadeDuration = 0.5f;
    // The current song's place in the table; -1 for none.
    int32 PlayedEntry = -1;
    bool IsPaused = false;
    UAkAudioEvent* CurrentAudioEvent = nullptr;

    // The current song toggles its pause; another song in the table starts; an index outside the table is ignored.
    void OnEntryClicked(int32 EntryIndex);
    // Stops what plays (with the fade) and starts the song at the index; an index outside the table leaves silence.
    void PlayEntry(int32 Index);
    // Seconds the current song has played as the sound engine reports it: 1 when it does not know the song, 0
    // without a sound engine.
    float GetCurrentPlayPosition() const;
    // The song's length as the sound engine reported it, in seconds (0 until it did).
    float GetCurrentPlayDuration() const { return ReportedDurationMs.load() * 0.001f; }
    uint32 GetPlayingId() const { return PlayingId; }
    const std::vector<FName>& GetRowNames() const { return RowNames; }

    // The current song's index changed (to -1 too).
    TMulticastDelegate<void(int32 Previous, int32 Current)> OnEntryChanged;

protected:
    void NativeOnInitialized() override;
    void NativeOnActivated() override;
    void NativeOnDeactivated() override;
    void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
    static void HandleSoundCallback(uint32 Type, void* Cookie, uint32 PlayingId, float DurationMs);
    void PostLoadedEvent(int32 Index);
    void CancelLoad();

    std::vector<FName> RowNames;
    uint32 PlayingId = 0;
    std::shared_ptr<FStreamableHandle> EventLoad;
    // Shared with the sound engine's callback thread.
    std::atomic<float> ReportedDurationMs{0.0f};
    std::atomic<int32> EndNotificationsToIgnore{0};
    std::atomic<bool> bSongEnded{false};
};
