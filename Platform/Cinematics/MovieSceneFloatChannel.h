#pragma once
// A float animated over a section's frames (in the movie scene's tick resolution): keys joined by straight
// lines, held constant before the first key and after the last. Without keys it is its default value.
#include "Cinematics/FrameTime.h"

#include <vector>

struct FMovieSceneFloatValue
{
    FFrameNumber Time;
    float Value = 0.0f;
};

class FMovieSceneFloatChannel
{
public:
    // Adds a key, or moves the value of the key at that frame; keys stay in time order.
    void AddKey(FFrameNumber Time, float Value);
    // False when no key stands at that frame.
    bool RemoveKey(FFrameNumber Time);
    // Moves the key at From to To (replacing one there); false when no key stands at From.
    bool MoveKey(FFrameNumber From, FFrameNumber To);
    float Evaluate(const FFrameTime& Time) const;
    const std::vector<FMovieSceneFloatValue>& GetKeys() const { return Keys; }

    float DefaultValue = 0.0f;

private:
    std::vector<FMovieSceneFloatValue> Keys;
};
