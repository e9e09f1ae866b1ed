/*
 * Drives a value from one number to another over world time, calling back on each unpaused step
 * and once at the end. Start arms a core ticker that calls Step each frame until the blend
 * completes, Stop is called or the world is gone. The ticker holds a raw pointer to this object,
 * so the destructor has to remove it.
 */
#include "ValueTimerInterpolator.h"
#include "Core/Log.h"
#include "Framework/World.h"

FValueTimerInterpolator::~FValueTimerInterpolator() { Stop(); }

void FValueTimerInterpolator::Start(const UObject* ContextObject, float From, float To, float Seconds, FOnUpdate InOnUpdate, FOnFinished InOnFinished)
{
    UWorld* ContextWorld = ContextObject ? ContextObject->GetWorld() : nullptr;
    if (!ContextWorld)
    {
        QS_LOG(LogCore, Warning, "FValueTimerInterpolator::Start: %s has no world to take its time from",
               ContextObject ? ContextObject->GetPathName().c_str() : "a null context object");
        return;
    }
    World = ContextWorld;
    OnUpdate = std::move(InOnUpdate);
    OnFinished = std::move(InOnFinished);
    AlphaBlend.SetBlendOption(EAlphaBlendOption::Linear);
    AlphaBlend.SetBlendTime(FMath::Max(Seconds, 0.0f));
    AlphaBlend.SetValueRange(From, To);
    AlphaBlend.SetAlpha(0.0f);
    // A restart drops the earlier ticker first; otherwise two would call Step and the blend would
    // advance twice a frame.
    Stop();
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FValueTimerInterpolator::Step), 0.0f);
}

void FValueTimerInterpolator::Stop()
{
    if (TickerHandle.IsValid())
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle.Reset();
    }
}

bool FValueTimerInterpolator::Step(float)
{
    UWorld* TimeWorld = World.Get();
    if (!TimeWorld)
    {
        // The world went away with the fade: nobody is left to call back.
        TickerHandle.Reset();
        return false;
    }
    if (TimeWorld->IsPaused())
    {
        // Stays registered while time stands still, so the blend resumes where it paused.
        return true;
    }
    AlphaBlend.Update(TimeWorld->GetDeltaSeconds());
    if (OnUpdate)
    {
        OnUpdate(AlphaBlend.GetBlendedValue());
    }
    if (!TickerHandle.IsValid())
    {
        return false; // stopped from the update
    }
    if (!AlphaBlend.IsComplete())
    {
        return true;
    }
    Stop();
    // The completion may destroy this interpolator: nothing of it is touched once the call starts.
    const FOnFinished Finished = std::move(OnFinished);
    // Cleared before the call, so that a completion which calls Start keeps the new OnFinished.
    OnFinished = nullptr;
    if (Finished)
    {
        Finished();
    }
    return false;
}
