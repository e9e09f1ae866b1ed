#pragma once
// The common base of the tracks that drive a cinematic character's idles (eyes, face, overlays, animation
// payloads): a nameable track whose sections blend absolutely. Only its kinds are made.
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneCinematicIdleTrack : public UMovieSceneNameableTrack
{
    QS_CLASS(UMovieSceneCinematicIdleTrack, UMovieSceneNameableTrack)
public:
    UMovieSceneCinematicIdleTrack();
};
