/*
 * Keeps a float's keys sorted by time with at most one key per frame, and reads values between
 * them by linear interpolation. Evaluate's binary search relies on both rules, which AddKey keeps
 * and MoveKey keeps by going through it.
 */
#include "Cinematics/MovieSceneFloatChannel.h"

#include <algorithm>

void FMovieSceneFloatChannel::AddKey(FFrameNumber Time, float Value)
{
    const auto It = std::lower_bound(Keys.begin(), Keys.end(), Time, [](const FMovieSceneFloatValue& Key, FFrameNumber T) { return Key.Time < T; });
    if (It != Keys.end() && It->Time == Time)
    {
        It->Value = Value;
        return;
    }
    // It is the first key later than Time, or the end, so inserting before it keeps the order.
    Keys.insert(It, FMovieSceneFloatValue{Time, Value});
}

float FMovieSceneFloatChannel::Evaluate(const FFrameTime& Time) const
{
    if (Keys.empty())
    {
        return DefaultValue;
    }
    const double At = Time.AsDecimal();
    if (At <= Keys.front().Time.Value)
    {
        return Keys.front().Value;
    }
    if (At >= Keys.back().Time.Value)
    {
        return Keys.back().Value;
    }
    // The first key after the time; the one before it is at or before the time.
    const auto Next = std::upper_bound(Keys.begin(), Keys.end(), At, [](double T, const FMovieSceneFloatValue& Key) { return T < Key.Time.Value; });
    const auto Prev = Next - 1;
    // The two early returns leave a key on both sides, and unique frames keep the divisor above
    // zero. Between frames 10 and 20, time 12.5 gives 0.25.
    const double Alpha = (At - Prev->Time.Value) / double(Next->Time.Value - Prev->Time.Value);
    return float(Prev->Value + (Next->Value - Prev->Value) * Alpha);
}

bool FMovieSceneFloatChannel::RemoveKey(FFrameNumber Time)
{
    const auto It = std::find_if(Keys.begin(), Keys.end(), [Time](const FMovieSceneFloatValue& Key) { return Key.Time == Time; });
    if (It == Keys.end())
    {
        return false;
    }
    Keys.erase(It);
    return true;
}

bool FMovieSceneFloatChannel::MoveKey(FFrameNumber From, FFrameNumber To)
{
    const auto It = std::find_if(Keys.begin(), Keys.end(), [From](const FMovieSceneFloatValue& Key) { return Key.Time == From; });
    if (It == Keys.end())
    {
        return false;
    }
    // Copied first because the erase invalidates It.
    const float Value = It->Value;
    Keys.erase(It);
    AddKey(To, Value);
    return true;
}
