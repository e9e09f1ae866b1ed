#pragma once
// A sound-engine event on a sequence's timeline: while playback passes the section its event plays on the objects
// bound to the track (without a binding, as a sound of no place), and what it posted stops with the section.
#include "Cinematics/MovieSceneTrack.h"

#include <memory>

class UAkAudioEvent;
class FMovieSceneAkAudioEventTracker;

class UMovieSceneAkAudioEventSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneAkAudioEventSection, UMovieSceneSection)
public:
    UAkAudioEvent* Event = nullptr;
    // The posted event stops where the section ends (else it plays out).
    bool StopAtSectionEnd = true;
    // What an editor shows on the section.
    virtual FString GetSectionLabel() const;
    UMovieSceneAkAudioEventSection();
    // The instances its playback records posted; their end-of-event callbacks are registered under it.
    std::shared_ptr<FMovieSceneAkAudioEventTracker> EventTracker;
    // A section that goes while its instances still play cancels their callbacks first.
    void BeginDestroy() override;
};
