/*
 * Swaps a fullscreen picture behind a cover whose opacity hides the change. A new texture leads to
 * Covered, by way of Covering if a fade-out is wanted, where the texture is loaded; Revealing then
 * fades the cover away and Idle rests. An active timer drives Advance through these states and is
 * dropped when nothing is left to do. EnterState sets up the cover and timer for each state, so
 * state changes must go through it.
 */
#include "UISystem/Widgets/Slate/Background/SFullscreenBackground.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Content/Texture2D.h"

SFullscreenBackground::SFullscreenBackground(UWidget* InOwner, const FAlphaBlendArgs& InFadeInArgs) : SWidget(InOwner), FadeInArgs(InFadeInArgs) {}

// The flag is cleared first, so a load callback that still runs during or after the cleanup
// returns without touching this object.
SFullscreenBackground::~SFullscreenBackground()
{
    *Alive = false;
    StopTimer();
    CancelLoad();
}

void SFullscreenBackground::SetBackgroundTexture(const TSoftObjectPtr<UTexture2D>& InTexture, bool WithFadeOut)
{
    // Asking again for the same texture leaves its load or fade undisturbed. An empty texture gets
    // past this check and ends under the full cover.
    if (!InTexture.IsNull() && InTexture.ToSoftObjectPath() == RequestedTexture.ToSoftObjectPath())
    {
        return;
    }
    // Must come before the request changes: the load callback reads RequestedTexture, so a
    // leftover one would act on the new texture.
    CancelLoad();
    RequestedTexture = InTexture;
    // A fade-out needs a visible picture. With none shown, or the cover already full, it goes
    // straight to Covered.
    if (WithFadeOut && ShownTexture.IsValid() && CoverOpacity < 1.0f)
    {
        EnterState(EFullscreenBackgroundState::Covering);
    }
    else
    {
        EnterState(EFullscreenBackgroundState::Covered);
    }
}

void SFullscreenBackground::EnterState(EFullscreenBackgroundState NewState)
{
    State = NewState;
    switch (State)
    {
    case EFullscreenBackgroundState::Idle:
        SetCoverOpacity(0.0f);
        StopTimer();
        break;
    case EFullscreenBackgroundState::Revealing:
        Blend = FAlphaBlend(FadeInArgs.BlendTime);
        Blend.SetBlendOption(FadeInArgs.BlendOption);
        Blend.SetValueRange(1.0f, 0.0f);
        Blend.Reset();
        // The new picture is already set, so the cover must be full before the first blend step,
        // or it would flash up.
        SetCoverOpacity(1.0f);
        EnsureTimer();
        break;
    case EFullscreenBackgroundState::Covered:
        SetCoverOpacity(1.0f);
        // Loading starts on the next Advance, not here, so the timer has to run.
        EnsureTimer();
        break;
    case EFullscreenBackgroundState::Covering:
        // The old picture goes under the cover at a fixed pace, whatever the reveal's settings.
        Blend = FAlphaBlend(FadeOutTime);
        Blend.SetValueRange(0.0f, 1.0f);
        Blend.SetAlpha(0.0f);
        EnsureTimer();
        break;
    }
}

void SFullscreenBackground::Advance(float DeltaSeconds)
{
    switch (State)
    {
    case EFullscreenBackgroundState::Revealing:
    case EFullscreenBackgroundState::Covering:
        Blend.Update(DeltaSeconds);
        SetCoverOpacity(Blend.GetBlendedValue());
        if (Blend.IsComplete())
        {
            EnterState(State == EFullscreenBackgroundState::Revealing ? EFullscreenBackgroundState::Idle : EFullscreenBackgroundState::Covered);
        }
        break;
    case EFullscreenBackgroundState::Covered:
        // With no texture requested the cover simply stays, and no timer is needed for that.
        if (RequestedTexture.IsNull())
        {
            StopTimer();
        }
        else if (!PendingLoad)
        {
            // While a load is pending the state just waits. The callback moves it on.
            StartLoad();
        }
        break;
    case EFullscreenBackgroundState::Idle:
        break;
    }
}

void SFullscreenBackground::StartLoad()
{
    // A texture already in memory is revealed without a request.
    if (UTexture2D* Loaded = RequestedTexture.Get())
    {
        ShownTexture = Loaded;
        EnterState(EFullscreenBackgroundState::Revealing);
        return;
    }
    // The callback holds a raw this, so it checks this weak flag before using any member.
    std::weak_ptr<bool> WeakAlive = Alive;
    PendingLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        RequestedTexture.ToSoftObjectPath(),
        [this, WeakAlive]() {
            const std::shared_ptr<bool> StillAlive = WeakAlive.lock();
            if (!StillAlive || !*StillAlive)
            {
                return;
            }
            PendingLoad.reset();
            UTexture2D* Loaded = RequestedTexture.Get();
            if (!Loaded)
            {
                // Nothing to show: the cover stays fully on, and nothing loads again until a new texture is asked for.
                StopTimer();
                return;
            }
            ShownTexture = Loaded;
            EnterState(EFullscreenBackgroundState::Revealing);
        },
        FStreamableManager::DefaultAsyncLoadPriority, false, "SFullscreenBackground");
}

void SFullscreenBackground::CancelLoad()
{
    // Moving the handle out empties PendingLoad before the cancel runs, and makes a second call
    // harmless.
    if (std::shared_ptr<FStreamableHandle> Handle = std::move(PendingLoad))
    {
        Handle->CancelHandle();
    }
}

void SFullscreenBackground::SetCoverOpacity(float Opacity)
{
    // Repaints only on a real change, so waiting under a full cover costs no redraw.
    if (Opacity != CoverOpacity)
    {
        CoverOpacity = Opacity;
        ++CoverUpdates;
        Invalidate(uint8(EInvalidateWidgetReason::Paint));
    }
}

void SFullscreenBackground::EnsureTimer()
{
    // One timer serves consecutive states. Going from Covering to Covered inside Advance keeps the
    // running one.
    if (Timer && Timer->IsActive())
    {
        return;
    }
    // A period of 0 runs the timer every frame.
    Timer = RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([this](double, float DeltaSeconds) {
        Advance(DeltaSeconds);
        // Advance may have called StopTimer, which empties Timer. The return value then ends this
        // timer as well.
        return Timer ? EActiveTimerReturnType::Continue : EActiveTimerReturnType::Stop;
    }));
}

void SFullscreenBackground::StopTimer()
{
    if (std::shared_ptr<FActiveTimerHandle> Handle = std::move(Timer))
    {
        UnRegisterActiveTimer(Handle);
    }
}
