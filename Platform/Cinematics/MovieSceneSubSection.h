#pragma once
// A section that stands for another sequence played inside this one over the section's range. Players here do
// not evaluate sub-sequences: the section carries the sequence for the game (and its movie scene lists it).
#include "Cinematics/MovieSceneTrack.h"

class UMovieSceneSequence;

class UMovieSceneSubSection : public UMovieSceneSection
{
    QS_CLASS(UMovieSceneSubSection, UMovieSceneSection)
public:
    UMovieSceneSequence* SubSequence = nullptr;
};
