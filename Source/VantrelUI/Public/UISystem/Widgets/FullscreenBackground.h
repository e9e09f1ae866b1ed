#pragma once
// A picture over the whole screen that cross-fades when it changes (the loading screen's and the image cycler's
// background): the old picture fades under a cover in 0.5 s when asked, the new one loads under it and shows as the
// cover fades away with FadeInArgs. Its toolkit widget is built when the widget goes live and released when it
// leaves; a picture set before then shows, without a fade-out, once it is built. Game thread only.
#include "Core/AlphaBlend.h"
#include "Object/SoftObjectPtr.h"
#include "UI/Widget.h"

#include <memory>

class SFullscreenBackground;
class UTexture2D;

class UFullscreenBackground : public UWidget
{
    QS_CLASS(UFullscreenBackground, UWidget)
public:
    UFullscreenBackground();
    ~UFullscreenBackground() override;

    void SetBackgroundTexture(const TSoftObjectPtr<UTexture2D>& InBackgroundTexture, bool WithFadeOut);
    // The toolkit widget while the widget is built, else null.
    SFullscreenBackground* GetBackgroundWidget() const { return MyBackground.get(); }

    // How the new picture is revealed.
    FAlphaBlendArgs FadeInArgs;
    TSoftObjectPtr<UTexture2D> BackgroundTexture;

protected:
    FVector2D ComputeDesiredSize() const override { return FVector2D(0.0, 0.0); }
    void OnLiveChanged(bool bNowLive) override;

private:
    std::shared_ptr<SFullscreenBackground> MyBackground;
};
