#pragma once
// Carries the sound engine's callbacks of the sequencer's sounds back to their sections: one cookie per posted sound,
// each holding its section's runtime record weakly, with the playing id the last callback named and whether the
// sound has ended. It remembers the game world; when the open world's map starts ("Rivoruze_Dadivu" in its name) the
// cookies of earlier sounds are dropped, and their callbacks then reach no section.
//
// Threads: cookies are made on the game thread; a callback may come from the sound engine's thread, so the table is
// under a lock and a cookie's fields are atomics.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class FMovieSceneAkAudioEventTracker;
class UWorld;

struct FOstraAudioSequencerEventCookie
{
    std::weak_ptr<FMovieSceneAkAudioEventTracker> Record;
    std::atomic<uint32> LastPlayingID{0};
    std::atomic<bool> bFinished{false};
};

class UOstraAudioSequencerEventsSubsystem : public UEngineSubsystem
{
    QS_CLASS(UOstraAudioSequencerEventsSubsystem, UEngineSubsystem)
public:
    static UOstraAudioSequencerEventsSubsystem* Get();
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // A cookie for one sound of the record, kept until the sound ends or the cookies are dropped.
    std::shared_ptr<FOstraAudioSequencerEventCookie> CreateCookie(std::weak_ptr<FMovieSceneAkAudioEventTracker> Record);
    // The sound of the cookie ended: it is marked finished and let go.
    void FinishCookie(const std::shared_ptr<FOstraAudioSequencerEventCookie>& Cookie);
    void DropCookies();
    int32 GetNumCookies() const;
    UWorld* GetGameWorld() const { return GameWorld.Get(); }

private:
    void OnWorldInitialization(UWorld* World);
    void OnWorldTearDown(UWorld* World);

    mutable std::mutex Lock;
    std::vector<std::shared_ptr<FOstraAudioSequencerEventCookie>> Cookies;
    TWeakObjectPtr<UWorld> GameWorld;
    FDelegateHandle WorldInitializationHandle;
    FDelegateHandle WorldTearDownHandle;
};
