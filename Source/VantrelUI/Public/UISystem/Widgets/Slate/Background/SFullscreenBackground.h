#pragma once
// The toolkit widget of a full-screen background: a picture filling the screen under a white cover drawn in the
// background's colour, whose opacity cross-fades a change of picture. Nothing is drawn headless; the picture shown
// and the cover's opacity are kept for the widget dump and tests.
//
//   Idle (0, cover off) --set, fading out--> Covering (3, cover 0 -> 1 over the fade-out time)
//   Idle/Covering/Revealing --set, no fade--> Covered (2, cover on)
//   Covering --blend done--> Covered --texture loaded--> Revealing (1, cover 1 -> 0 with the blend settings) --> Idle
//   Covered with no texture (or one that failed to load) stays Covered.
//
// The frame's work runs on an active timer (the UI application's clock) while a state needs it. Game thread only.
#include "Core/AlphaBlend.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "UI/SlateWidget.h"

#include <memory>

class FStreamableHandle;
class UTexture2D;

enum class EFullscreenBackgroundState : uint8
{
    Idle = 0,
    Revealing = 1,
    Covered = 2,
    Covering = 3,
};

class SFullscreenBackground : public SWidget
{
public:
    // The fade-out of the old picture (seconds) unless set otherwise.
    static constexpr float DefaultFadeOutTime = 0.5f;

    explicit SFullscreenBackground(UWidget* InOwner, const FAlphaBlendArgs& InFadeInArgs = FAlphaBlendArgs());
    ~SFullscreenBackground();

    // Asks for the texture: the one asked for already (when set) changes nothing. With WithFadeOut and a picture on
    // screen under a cover not fully on, the old picture fades under the cover first; otherwise the cover goes on at
    // once. The texture loads under the full cover, then the cover fades away with the blend settings.
    void SetBackgroundTexture(const TSoftObjectPtr<UTexture2D>& InTexture, bool WithFadeOut);
    // Advances the running blend and loads under the full cover; what the active timer runs each frame.
    void Advance(float DeltaSeconds);

    EFullscreenBackgroundState GetState() const { return State; }
    float GetCoverOpacity() const { return CoverOpacity; }
    // The picture shown, null for none.
    UTexture2D* GetShownTexture() const { return ShownTexture.Get(); }
    const TSoftObjectPtr<UTexture2D>& GetRequestedTexture() const { return RequestedTexture; }
    // Times the cover's opacity was pushed into the border (only on a change).
    int32 GetCoverUpdates() const { return CoverUpdates; }
    float FadeOutTime = DefaultFadeOutTime;

private:
    void EnterState(EFullscreenBackgroundState NewState);
    void SetCoverOpacity(float Opacity);
    void StartLoad();
    void CancelLoad();
    void EnsureTimer();
    void StopTimer();

    FAlphaBlendArgs FadeInArgs;
    FAlphaBlend Blend;
    EFullscreenBackgroundState State = EFullscreenBackgroundState::Idle;
    float CoverOpacity = 0.0f;
    int32 CoverUpdates = 0;
    TSoftObjectPtr<UTexture2D> RequestedTexture;
    TWeakObjectPtr<UTexture2D> ShownTexture;
    std::shared_ptr<FStreamableHandle> PendingLoad;
    std::shared_ptr<FActiveTimerHandle> Timer;
    // Lets a load's completion find out that this widget has gone.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};
