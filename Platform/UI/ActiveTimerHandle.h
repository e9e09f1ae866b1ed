#pragma once
// An active timer of a toolkit widget (SWidget::RegisterActiveTimer): a callback the UI application runs on the
// platform clock, every TickPeriod seconds (0: every frame), with the time now and the seconds since its last run,
// until it answers Stop or is unregistered. Game time and its dilation do not touch it.
#include "Core/Delegate.h"

enum class EActiveTimerReturnType : uint8
{
    Stop,
    Continue,
};

using FWidgetActiveTimerDelegate = TDelegate<EActiveTimerReturnType(double InCurrentTime, float InDeltaTime)>;

class FActiveTimerHandle
{
public:
    FActiveTimerHandle(float InTickPeriod, FWidgetActiveTimerDelegate InDelegate, double InNow)
        : TickPeriod(InTickPeriod), Delegate(std::move(InDelegate)), LastTime(InNow), NextTime(InNow + InTickPeriod)
    {
    }
    QS_NONCOPYABLE(FActiveTimerHandle)

    bool IsActive() const { return bActive; }
    float GetTickPeriod() const { return TickPeriod; }

private:
    friend class FSlateApplication;
    friend class SWidget;

    float TickPeriod = 0.0f;
    FWidgetActiveTimerDelegate Delegate;
    double LastTime = 0.0;
    double NextTime = 0.0;
    bool bActive = true;
};
