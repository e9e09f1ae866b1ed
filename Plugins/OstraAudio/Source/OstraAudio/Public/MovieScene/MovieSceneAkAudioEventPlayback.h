#pragma once
// What an audio event section posted while a sequence plays it, and how it follows the player.
//
// The tracker is the section's runtime record, shared by its evaluations and held weakly by the callbacks: the playing
// instances (their playing ids, with the game audio component each plays on), the scrub snippets (instances stopped
// with the scrub tail), and what the duration callbacks reported. Its lists are under locks of their own, because the
// sound engine's callbacks may come from its thread.
//
// The playback record is one evaluation of the section (one per section and sequence instance): where the sound
// started (the origin), the time of the last playing update and of the last evaluation, the phase it followed last,
// and the operations the event templates use. What plays on a game audio component, or without an object (on the
// global audio component), goes through the voice manager with its playing ids; a plain emitter of the sound engine
// integration keeps the sound engine's. The voice tracks of the dialogue system build on the same record.
#include "Audio/AkSoundEngine.h"
#include "Cinematics/MovieSceneEvaluation.h"
#include "Object/WeakObjectPtr.h"

#include <memory>
#include <mutex>
#include <vector>

class UAkComponent;
class UMovieSceneAkAudioEventSection;
class UOVAudioComponent;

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
    // Drops the instance from the playing list and the snippets.
    void Remove(AkPlayingID PlayingID, bool bVoiceManager = false);
    std::vector<FInstance> GetInstances() const;
    std::vector<AkPlayingID> GetPlayingIDs() const;
    bool IsPlaying() const;
    void SetDurationMs(AkPlayingID PlayingID, bool bVoiceManager, float DurationMs);

    // --- scrub snippets ---
    void AddSnippet(AkPlayingID PlayingID);
    bool IsSnippet(AkPlayingID PlayingID) const;
    bool HasSnippets() const;

    // --- durations: what the duration callback reported (seconds; -1 for nothing yet), scaled by the part of the
    // sound left when it was posted (1 for a sound posted from its start, less for one sought into) ---
    float GetReportedDuration() const;
    void ReportDuration(float DurationMs);
    void SetRemainingPart(float Part);
    float GetRemainingPart() const;

private:
    mutable std::mutex Lock;
    std::vector<FInstance> Instances;
    float ReportedDuration = -1.0f;
    float RemainingPart = 1.0f;
    mutable std::mutex SnippetLock;
    std::vector<AkPlayingID> Snippets;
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

// How long an event plays: a range of seconds whose bounds are inclusive, or open while unknown.
struct FAkEventDurationRange
{
    bool bInclusive = false;
    float Lower = 0.0f;
    float Upper = 0.0f;
    // From the event: 0.5 s without one; an infinite event min(floor(720000 × d ÷ n), 720000) for a tick resolution of
    // n frames per d seconds; otherwise its minimum duration up to its maximum clamped to [0.05, 720000].
    static FAkEventDurationRange Of(const UAkAudioEvent* Event, FFrameRate TickResolution);
};

struct FMovieSceneAkAudioEventPlaybackRecord
{
    // Shares its section's tracker (a tracker of its own without a section); takes the section's range, event and
    // options, with the tick resolution of its movie scene.
    explicit FMovieSceneAkAudioEventPlaybackRecord(const UMovieSceneAkAudioEventSection* InSection);
    virtual ~FMovieSceneAkAudioEventPlaybackRecord() = default;

    const UMovieSceneAkAudioEventSection* Section = nullptr;
    std::shared_ptr<FMovieSceneAkAudioEventTracker> Tracker;
    // Seconds of the sequence: the origin of the sound, the last playing update; -1 when unset.
    double StartTime = -1.0;
    double PreviousPlayingTime = -1.0;
    EAkEventPlaybackState State = EAkEventPlaybackState::Stopped;
    // The time of the last evaluation, in seconds of the sequence.
    double LastEvaluatedTime = 0.0;
    // From the section: its start and end (seconds), its event's name and duration range, its options.
    double SectionStart = 0.0;
    double SectionEnd = 0.0;
    FString EventName;
    FAkEventDurationRange DurationRange;
    bool bRetrigger = false;
    bool bStopAtSectionEnd = true;
    // Milliseconds of a scrub snippet's stop.
    int32 ScrubTailMs = 0;
    // A playing move further than this (seconds) seeks the sound.
    static constexpr double JumpTolerance = 0.3;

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
    // Posts the event on the emitter (none: on the global audio component) with the media (at most one external
    // source through the voice manager) and the callback mask; the instance is tracked until its end-of-event
    // callback. Answers the playing id (0 when refused).
    AkPlayingID Post(const UAkAudioEvent* Event, UAkComponent* Component, uint32 CallbackMask, const std::vector<AkExternalSourceInfo>& ExternalSources);

    // --- the audio event section's evaluation ---
    // How long the sound counts as playing (seconds): the duration range's when it is one value other than 0, else
    // what its callback reported, else the section's length.
    double GetDuration() const;
    // Where Time stands in the sound (0 to 1) from the origin (the start time, else the section start); 0 for a
    // sound of no duration.
    double FractionAt(double Time) const;
    // One evaluation at Time (the upper bound of the evaluated range) in the player's status: the section's events
    // post, seek, pause, resume and stop with the playback. Targets are the bound objects' game audio components;
    // without a binding (bBound false) the global audio component.
    void Update(EMovieScenePlayerStatus Status, double Time, bool bForwards, bool bBound, const std::vector<UOVAudioComponent*>& Targets, bool bEditorWorld);
    // The section stops being evaluated: stops what plays when the section stops at its end (or the world is torn
    // down), and forgets the origin and the last update.
    void End(bool bWorldTearingDown);

private:
    // Stops, pauses or resumes one instance where it plays.
    static void Act(const FMovieSceneAkAudioEventTracker::FInstance& Instance, AkActionOnEventType Action, int32 TransitionMs = 0);
    static void SeekInstance(const FMovieSceneAkAudioEventTracker::FInstance& Instance, float Proportion);
    // Whether start, retrigger, seek, pause and resume act at Time.
    bool PassesGate(double Time) const;
    AkPlayingID PostOn(UOVAudioComponent* Target);
    AkPlayingID PostSnippet(UOVAudioComponent* Target);
    void SeekOn(UOVAudioComponent* Target, AkPlayingID PlayingID, double Fraction) const;
    void SeekOnGlobal(AkPlayingID PlayingID, double Fraction) const;
    void StopPlaying(int32 FadeMs) const;
    void Start(double Time, const std::vector<UOVAudioComponent*>& Targets);
    void Retrigger(double Time, const std::vector<UOVAudioComponent*>& Targets);
    void StartOnGlobal(double Time);
    void PostAgainOnGlobal(double Time);
    void SeekRequest(EAkEventPlaybackState Kind, double Time, bool bBound, const std::vector<UOVAudioComponent*>& Targets);
    void PauseSounds(double Time);
    void ResumeSounds(double Time);
    void StopSection(bool bWorldTearingDown);
    void Scrub(EAkEventPlaybackState Kind, double Time, bool bBound, const std::vector<UOVAudioComponent*>& Targets);
};
