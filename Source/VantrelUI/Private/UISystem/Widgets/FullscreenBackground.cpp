/*
 * Shows a full-screen texture through a Slate background that exists only while the widget is
 * live, and lets an image cycler choose which texture that is. The texture is kept in the UObject
 * as well, so one set before the widget goes live is applied once the Slate side is built. The
 * cycler's calls end in its bound Background, and without one they do nothing.
 */
#include "UISystem/Widgets/FullscreenBackground.h"
#include "UISystem/Widgets/ImageCycler.h"
#include "UISystem/Widgets/Slate/Background/SFullscreenBackground.h"
#include "Content/Texture2D.h"
#include "Core/Random.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UFullscreenBackground, "VantrelUI", [](auto& C) { QS_PROPERTY(C, BackgroundTexture); })
QS_IMPLEMENT_ABSTRACT_CLASS(UImageCycler, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, Textures);
    QS_BIND_WIDGET(C, Background);
})

UFullscreenBackground::UFullscreenBackground()
{
    FadeInArgs.BlendTime = 0.35f;
    FadeInArgs.BlendOption = EAlphaBlendOption::HermiteCubic;
}

UFullscreenBackground::~UFullscreenBackground() = default;

void UFullscreenBackground::SetBackgroundTexture(const TSoftObjectPtr<UTexture2D>& InBackgroundTexture, bool WithFadeOut)
{
    BackgroundTexture = InBackgroundTexture;
    if (MyBackground)
    {
        MyBackground->SetBackgroundTexture(BackgroundTexture, WithFadeOut);
    }
}

void UFullscreenBackground::OnLiveChanged(bool bNowLive)
{
    UWidget::OnLiveChanged(bNowLive);
    if (bNowLive && !MyBackground)
    {
        // Each time the widget goes live it gets a new Slate background, so the stored texture has
        // to be handed over again, here without a fade-out because nothing was shown before.
        MyBackground = std::make_shared<SFullscreenBackground>(this, FadeInArgs);
        MyBackground->SetBackgroundTexture(BackgroundTexture, false);
    }
    else if (!bNowLive)
    {
        MyBackground.reset();
    }
}

void UImageCycler::SetImage(int32 ImageIndex, bool WithFadeOut)
{
    if (!Background)
    {
        return;
    }
    if (Textures.empty())
    {
        Clear();
        return;
    }
    // Out-of-range indices are clamped, not rejected: with three textures, 7 becomes 2 and -5
    // becomes 0. The empty case has to return earlier, since there the upper bound would be -1.
    int32 Index = std::min(ImageIndex, int32(Textures.size()) - 1);
    if (Index < 1)
    {
        Index = 0;
    }
    Background->SetBackgroundTexture(Textures[size_t(Index)], WithFadeOut);
}

void UImageCycler::ShowRandomImage(bool WithFadeOut)
{
    if (Textures.empty())
    {
        Clear();
        return;
    }
    const int32 Count = int32(Textures.size());
    const float U = float(FMath::Rand()) / float(FMath::RandMax);
    // Rand can return RandMax itself, which makes U exactly 1: with four textures the floor is
    // then 4, and the min brings it back to 3. A U of 0.6 gives 2.
    SetImage(std::min(int32(std::floor(U * float(Count))), Count - 1), WithFadeOut);
}

void UImageCycler::Clear()
{
    if (Background)
    {
        Background->SetBackgroundTexture(TSoftObjectPtr<UTexture2D>(), false);
    }
}
