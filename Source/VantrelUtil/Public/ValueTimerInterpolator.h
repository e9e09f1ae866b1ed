#pragma once
// Tweens one float over time on the core ticker, in the game time of a world: stands still while the world is
// paused, stretches with time dilation. Calls back on every step with the value and once at the end.
//
// The ticker calls the interpolator at its address, so an interpolator is neither copied nor moved: containers
// hold it by pointer. Destroying it (taking it out of its container) stops it without a completion call; that may
// happen inside its own completion call.
#include "Core/AlphaBlend.h"
#include "Framework/Ticker.h"
#include "Object/WeakObjectPtr.h"

#include <functional>

class UWorld;

class FValueTimerInterpolator
{
public:
    using FOnUpdate = std::function<void(float Value)>;
    using FOnFinished = std::function<void()>;

    FValueTimerInterpolator() = default;
    ~FValueTimerInterpolator();
    FValueTimerInterpolator(const FValueTimerInterpolator&) = delete;
    FValueTimerInterpolator& operator=(const FValueTimerInterpolator&) = delete;
    FValueTimerInterpolator(FValueTimerInterpolator&&) = delete;
    FValueTimerInterpolator& operator=(FValueTimerInterpolator&&) = delete;

    // Runs from From to To over Seconds (below 0 counts as 0) of the context object's world, replacing an earlier
    // run. The first value arrives on the next core-ticker frame, never inside Start; with 0 seconds that first
    // frame delivers To and finishes. OnUpdate must not destroy the interpolator; OnFinished may. Refused (logged)
    // when the context object has no world.
    void Start(const UObject* ContextObject, float From, float To, float Seconds, FOnUpdate InOnUpdate, FOnFinished InOnFinished);
    // Stops without a completion call.
    void Stop();

    bool IsRunning() const { return TickerHandle.IsValid(); }
    float GetValue() const { return AlphaBlend.GetBlendedValue(); }

private:
    // One core-ticker frame; answers whether to be called again.
    bool Step(float DeltaTime);

    TWeakObjectPtr<UWorld> World;
    FTSTicker::FDelegateHandle TickerHandle;
    FOnUpdate OnUpdate;
    FOnFinished OnFinished;
    FAlphaBlend AlphaBlend{0.2f};
};
