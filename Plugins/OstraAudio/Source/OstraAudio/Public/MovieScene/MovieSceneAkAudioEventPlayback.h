#pragma once
// What an audio event section posted while a sequence plays it: the playing instances (kept by a tracker that the
// end-of-event callbacks update, read under its lock), when the section started sounding and the time of the last
// evaluation, and the operations the event templates use on them. What plays on a game audio component, or without
// an object (on the global audio component), goes through the voice manager with its playing ids; a plain emitter of
// the sound engine integration keeps the sound engine's.
#include "Audio/AkSoundEngine.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <mutex>
#include <vector>

class UAkComponent;
class UMovieSceneAkAudioEventSection;
class UOVAudioComponent;

// The playing instances of one section. An instance is its playing id with the emitter it plays on when that is a
// game audio component (the id is then the voice manager's).
class FMovieSceneAkAudioEventTracker
{
public:
    struct FInstance
    {
        AkPlayingID PlayingID = AK_INVALID_PLAYING_ID;
        // Set for a sound of the voice manager.
        TWeakObjectPtr<UOVAudioComponent> Component;
        bool bVoiceManager = false;
        // As its duration callback reported it, milliseconds; 0 until then.
        float DurationMs = 0.0f;
    };
    void Add(AkPlayingID PlayingID, UOVAudioComponent* VoiceManagerComponent = nullptr);
    void Remove(AkPlayingID PlayingID, bool bVoiceManager = false);
    std::vector<FInstance> GetInstances() const;
    std::vector<AkPlayingID> GetPlayingIDs() const;
    bool IsPlaying() const;
    void SetDurationMs(AkPlayingID PlayingID, bool bVoiceManager, float DurationMs);

private:
    mutable std::mutex Lock;
    std::vector<FInstance> Instances;
};

// The playback status a record followed last (values as the sound integration counts them).
enum class EAkEventPlaybackState : uint8
{
    Stopped = 1,
    Playing = 2,
    Paused = 3,
    Scrubbing = 4,
    Jumping = 5,
    Stepping = 6,
};

struct FMovieSceneAkAudioEventPlaybackRecord
{
    // Shares its section's tracker (a tracker of its own without a section).
    explicit FMovieSceneAkAudioEventPlaybackRecord(const UMovieSceneAkAudioEventSection* InSection);
    virtual ~FMovieSceneAkAudioEventPlaybackRecord() = default;

    const UMovieSceneAkAudioEventSection* Section = nullptr;
    std::shared_ptr<FMovieSceneAkAudioEventTracker> Tracker;
    // Seconds of the sequence; -1 when unset.
    double StartTime = -1.0;
    double PreviousPlayingTime = -1.0;
    EAkEventPlaybackState State = EAkEventPlaybackState::Stopped;

    // Stops every playing instance.
    void StopAll() const;
    // Before a scrub or a step: stops what plays when the retrigger test holds.
    void StopWhenNeeded() const;
    // Under the retrigger test: pauses every playing instance and records the time.
    void Pause(double Time);
    // Under the retrigger test: resumes every playing instance.
    void Resume() const;
    // Whether pause, resume and the scrub step act: while the section exists.
    bool ShouldRetrigger() const { return Section != nullptr; }
    // Moves every playing instance to the proportion (0 to 1) of its duration.
    void Seek(float Proportion) const;
    // Moves every playing instance to the share of its duration that Time (seconds of the sequence) reached since
    // StartTime; an instance whose duration is not reported yet stays where it is.
    void SeekToTime(double Time) const;
    // Posts the event on the emitter (none: a sound of no place, on the global audio component) with the media (at
    // most one external source through the voice manager) and the callback mask; the instance is tracked until its
    // end-of-event callback, which is registered under the tracker. Answers the playing id (0 when refused).
    AkPlayingID Post(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask, const std::vector<AkExternalSourceInfo>& ExternalSources);

private:
    // Stops, pauses or resumes one instance where it plays.
    static void Act(const FMovieSceneAkAudioEventTracker::FInstance& Instance, AkActionOnEventType Action);
    static void SeekInstance(const FMovieSceneAkAudioEventTracker::FInstance& Instance, float Proportion);
};
