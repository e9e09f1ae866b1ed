#pragma once
// The look of a stat bar, and the four values that drive its trailing background bar.
#include "Content/DataAsset.h"
#include "Core/Color.h"
#include "UI/WidgetTypes.h"

class UPaperSprite;
class UTexture2D;

class UQSStatBarStyle : public UDataAsset
{
    QS_CLASS(UQSStatBarStyle, UDataAsset)
public:
    float BarHeight = 56.0f;
    bool bUseCustomBackgroundTexture = false;
    UPaperSprite* Background = nullptr;
    FMargin BackgroundPadding;
    FMargin BackgroundMargin{0.18f, 0.225f, 0.18f, 0.225f};
    bool bUseDirtMask = false;
    UTexture2D* DirtMask = nullptr;
    FMargin DirtMaskPadding{10.0f, 10.0f, 10.0f, 10.0f};
    UPaperSprite* Fill = nullptr;
    UPaperSprite* Tip = nullptr;
    FLinearColor FillOverlayTintColor{0.5f, 0.5f, 0.5f, 1.0f};
    FLinearColor TipTintColor{1.0f, 1.0f, 1.0f, 1.0f};
    FMargin FillPadding{15.0f, 15.0f, 15.0f, 15.0f};
    FMargin FillMargin{0.15f, 0.15f, 0.15f, 0.15f};
    bool bShowWispsOverlay = false;
    float WispsSpeed = 0.4f;
    // The background bar shows another attribute and never trails the main one.
    bool bUseBackgroundBarForSecondAttribute = false;
    // A drop trails: the background bar follows the main one, after DecreaseDelayTime seconds for a drop larger than
    // DecreaseDelayThreshold (a fraction of the bar).
    bool bShowDelayedDecrease = false;
    float DecreaseDelayTime = 0.3f;
    float DecreaseDelayThreshold = 0.1f;
};
