/*
 * Registers the animation types and computes a track's value at a given time by linear
 * interpolation between its keys. Evaluate searches by halves, so the keys must be sorted first;
 * import does that through SortKeys.
 */
#include "UI/WidgetAnimation.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FWidgetAnimationKey, "UMG", [](auto& S) {
    QS_PROPERTY(S, Time);
    QS_PROPERTY(S, Value);
})
QS_IMPLEMENT_STRUCT(FWidgetAnimationTrack, "UMG", [](auto& S) {
    QS_PROPERTY(S, Widget);
    QS_PROPERTY(S, Channel);
    QS_PROPERTY(S, Keys);
    // Code that fills Keys by other means must call SortKeys itself.
    S.template AfterImport<&FWidgetAnimationTrack::SortKeys>();
})
QS_IMPLEMENT_CLASS(UWidgetAnimation, "UMG", [](auto& C) {
    QS_PROPERTY(C, StartTime);
    QS_PROPERTY(C, EndTime);
    QS_PROPERTY(C, Tracks);
})

float FWidgetAnimationTrack::Evaluate(float Time) const
{
    if (Keys.empty())
    {
        return 0.0f;
    }
    if (Time <= Keys.front().Time)
    {
        return Keys.front().Value;
    }
    if (Time >= Keys.back().Time)
    {
        return Keys.back().Value;
    }
    // Finds the first key later than Time; the checks above ensure that it and a predecessor
    // exist. Keys (0, 0) and (0.5, 1) at 0.125 give Alpha 0.25 and value 0.25.
    const auto After = std::upper_bound(Keys.begin(), Keys.end(), Time, [](float T, const FWidgetAnimationKey& Key) { return T < Key.Time; });
    const FWidgetAnimationKey& Next = *After;
    const FWidgetAnimationKey& Previous = *(After - 1);
    const float Span = Next.Time - Previous.Time;
    const float Alpha = Span > 0.0f ? (Time - Previous.Time) / Span : 1.0f;
    return Previous.Value + (Next.Value - Previous.Value) * Alpha;
}

void FWidgetAnimationTrack::SortKeys()
{
    // Stable, so keys with equal times keep their order, and at that time between other keys the
    // last of them supplies the value.
    std::stable_sort(Keys.begin(), Keys.end(), [](const FWidgetAnimationKey& A, const FWidgetAnimationKey& B) { return A.Time < B.Time; });
}

float UWidgetAnimation::GetLength() const { return std::max(EndTime - StartTime, 0.0f); }
