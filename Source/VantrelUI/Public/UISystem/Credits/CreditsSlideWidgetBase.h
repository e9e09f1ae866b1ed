#pragma once
// A credits slide's picture: the image for the build's sales region, else the slide's default, loaded when needed
// (an asset already in memory at once); no image, or anything but a brush asset, leaves the default brush. A newer
// slide cancels the load of the one before. Game thread only.
#include "UI/CommonUI/CommonUserWidget.h"

#include <memory>

class FStreamableHandle;
class UImage;
struct FCreditsSlide;

class UCreditsSlideWidgetBase : public UCommonUserWidget
{
    QS_CLASS(UCreditsSlideWidgetBase, UCommonUserWidget)
public:
    ~UCreditsSlideWidgetBase() override;
    void Setup(const FCreditsSlide& InSlideData);

    UImage* Image = nullptr;

private:
    std::shared_ptr<FStreamableHandle> ImageLoad;
};
