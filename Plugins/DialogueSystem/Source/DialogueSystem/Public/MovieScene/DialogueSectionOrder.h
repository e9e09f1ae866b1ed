#pragma once
// The sections of a movie scene in the order dialogue playback takes them: by the inclusive start of their range,
// earliest first; a section whose start is open counts as not earlier than any other; ties keep their track order.
#include "Cinematics/MovieScene.h"

#include <algorithm>
#include <vector>

namespace DialogueSections
{
// Whether A starts strictly before B (a strict weak order: an open start is never before another).
inline bool StartsBefore(const UMovieSceneSection& A, const UMovieSceneSection& B)
{
    if (!A.HasStartFrame())
    {
        return false;
    }
    if (!B.HasStartFrame())
    {
        return true;
    }
    return A.GetInclusiveStartFrame().Value < B.GetInclusiveStartFrame().Value;
}

// Sorts in place, ties keeping their order.
template <typename T>
void SortByStart(std::vector<T*>& Sections)
{
    std::stable_sort(Sections.begin(), Sections.end(), [](const T* A, const T* B) { return StartsBefore(*A, *B); });
}

// Every section of the class (or a subclass) on the scene's tracks, master tracks and those under bindings.
template <typename T>
std::vector<T*> ByStart(const UMovieScene& Scene)
{
    std::vector<T*> Sections;
    auto Collect = [&Sections](const std::vector<UMovieSceneTrack*>& Tracks) {
        for (const UMovieSceneTrack* Track : Tracks)
        {
            for (UMovieSceneSection* Section : Track ? Track->GetAllSections() : std::vector<UMovieSceneSection*>{})
            {
                if (T* Typed = Cast<T>(Section))
                {
                    Sections.push_back(Typed);
                }
            }
        }
    };
    Collect(Scene.Tracks);
    for (const FMovieSceneBinding& Binding : Scene.ObjectBindings)
    {
        Collect(Binding.Tracks);
    }
    SortByStart(Sections);
    return Sections;
}
} // namespace DialogueSections
