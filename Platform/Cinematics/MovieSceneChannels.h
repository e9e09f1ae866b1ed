#pragma once
// Channels of discrete values over a section's frames (ticks of the movie scene): each key holds its value until
// the next one; before the first key the first value holds. Without keys a channel answers its default.
#include "Cinematics/FrameTime.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <vector>

template <typename T>
class TMovieSceneDiscreteChannel
{
public:
    // Adds a key, or replaces the value of the key at that frame; keys stay in time order.
    void AddKey(FFrameNumber Time, const T& Value)
    {
        const auto It = std::lower_bound(Times.begin(), Times.end(), Time);
        const size_t Index = size_t(It - Times.begin());
        if (It != Times.end() && *It == Time)
        {
            Values[Index] = Value;
            return;
        }
        Times.insert(It, Time);
        Values.insert(Values.begin() + std::ptrdiff_t(Index), Value);
    }
    // False when no key stands at that frame.
    bool RemoveKey(FFrameNumber Time)
    {
        const int32 Index = FindKey(Time);
        if (Index < 0)
        {
            return false;
        }
        Times.erase(Times.begin() + Index);
        Values.erase(Values.begin() + Index);
        return true;
    }
    // Moves the key at From to To (replacing one there); false when no key stands at From.
    bool MoveKey(FFrameNumber From, FFrameNumber To)
    {
        const int32 Index = FindKey(From);
        if (Index < 0)
        {
            return false;
        }
        const T Value = Values[size_t(Index)];
        RemoveKey(From);
        AddKey(To, Value);
        return true;
    }
    T Evaluate(const FFrameTime& Time) const
    {
        if (Times.empty())
        {
            return DefaultValue;
        }
        const auto It = std::upper_bound(Times.begin(), Times.end(), Time.GetFrame());
        return It == Times.begin() ? Values.front() : Values[size_t(It - Times.begin()) - 1];
    }
    const std::vector<FFrameNumber>& GetTimes() const { return Times; }
    const std::vector<T>& GetValues() const { return Values; }
    int32 GetNumKeys() const { return int32(Times.size()); }
    void SetDefault(const T& Value) { DefaultValue = Value; }

    T DefaultValue{};

private:
    int32 FindKey(FFrameNumber Time) const
    {
        const auto It = std::lower_bound(Times.begin(), Times.end(), Time);
        return It != Times.end() && *It == Time ? int32(It - Times.begin()) : -1;
    }
    std::vector<FFrameNumber> Times;
    std::vector<T> Values;
};

class FMovieSceneBoolChannel : public TMovieSceneDiscreteChannel<bool>
{
};

class FMovieSceneByteChannel : public TMovieSceneDiscreteChannel<uint8>
{
};

class FMovieSceneIntegerChannel : public TMovieSceneDiscreteChannel<int32>
{
};

class FMovieSceneStringChannel : public TMovieSceneDiscreteChannel<FString>
{
};
