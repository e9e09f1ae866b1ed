#pragma once
// A sound-engine event on a sequence's timeline: while playback passes the section its event plays on the objects
// bound to the track (without a binding, on the global audio component), follows the playhead when it jumps, scrubs
// or steps, pauses and resumes with the player, and stops where the section ends.
#include "Cinematics/MovieSceneTrack.h"
#include "Object/SoftObjectPtr.h"

#include <memory>

class UAkAudioEvent;
class FMovieSceneAkAudioEventTracker;

class UMovieSceneAkAudioEventSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneAkAudioEventSection, UMovieSceneSection)
public:
    UAkAudioEvent* Event = nullptr;
    TSoftObjectPtr<UAkAudioEvent> Event_Soft;
    // Posts the event again each time playback starts, resumes or passes the section after its sound ended.
    bool RetriggerEvent = false;
    // The fade of a scrub snippet's stop (ms); not used while playing (the scrub tail is 0).
    int32 ScrubTailLengthMs = 0;
    // The posted event stops where the section ends (else it plays out).
    bool StopAtSectionEnd = true;
    // The longest source the duration callback reported (seconds; -1 for none yet) and its id.
    float MaxSourceDuration = -1.0f;
    FString MaxDurationSourceID;

    // What an editor shows on the section: the event's name, empty without one.
    virtual FString GetSectionLabel() const;
    UMovieSceneAkAudioEventSection();
    // The section's runtime record: the playing instances its evaluations posted, with what their callbacks report.
    // Shared with the evaluations; the callbacks hold it weakly.
    std::shared_ptr<FMovieSceneAkAudioEventTracker> EventTracker;
    // A section that goes while its instances still play cancels their callbacks first.
    void BeginDestroy() override;
};
