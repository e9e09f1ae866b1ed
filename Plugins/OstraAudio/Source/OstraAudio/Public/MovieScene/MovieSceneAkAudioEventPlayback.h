#pragma once
// What an audio event section posted while a sequence plays it: the playing instances (kept by a tracker that the
// sound engine's end-of-event callbacks update, read under its lock), when the section started sounding and the
// time of the last evaluation, and the operations the event templates use on them.
#include "Audio/AkSoundEngine.h"

#include <memory>
#include <mutex>
#include <vector>

class UMovieSceneAkAudioEventSection;

// The playing instances of one section.
class FMovieSceneAkAudioEventTracker
{
public:
    void Add(AkPlayingID PlayingID);
    void Remove(AkPlayingID PlayingID);
    std::vector<AkPlayingID> GetPlayingIDs() const;
    bool IsPlaying() const;
    // An instance's duration as its duration callback reported it, milliseconds; 0 until then.
    void SetDurationMs(AkPlayingID PlayingID, float DurationMs);
    float GetDurationMs(AkPlayingID PlayingID) const;

private:
    mutable std::mutex Lock;
    std::vector<AkPlayingID> PlayingIDs;
    std::vector<std::pair<AkPlayingID, float>> DurationsMs;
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
    // Posts the event on the emitter (none: a sound of no place) with the media and the callback mask; the
    // instance is tracked until its end-of-event callback, which is registered under the tracker. Answers the playing id (0 when refused).
    AkPlayingID Post(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask, const std::vector<AkExternalSourceInfo>& ExternalSources);
};
