#pragma once
// What a movie scene animates: tracks, each with its sections (spans of the scene that carry the values).
#include "Object/Object.h"

#include <vector>

class UMovieSceneSection : public UObject
{
    QS_CLASS(UMovieSceneSection, UObject)
public:
    bool IsActive() const { return bIsActive; }
    // An inactive section is kept but not evaluated.
    bool bIsActive = true;
};

class UMovieSceneTrack : public UObject
{
    QS_CLASS(UMovieSceneTrack, UObject)
public:
    const std::vector<UMovieSceneSection*>& GetAllSections() const { return Sections; }
    // Appends a section (made with the track as its outer); null is ignored.
    void AddSection(UMovieSceneSection* Section);

    // The sequence no longer applies this track itself (someone else evaluates it).
    bool bIsEvalDisabled = false;
    std::vector<UMovieSceneSection*> Sections;
};
