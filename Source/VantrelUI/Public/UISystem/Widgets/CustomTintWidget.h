#pragma once
// A tint widget whose FillBorder shows a texture, given loaded or as a soft reference loaded on demand (a newer
// request replaces a pending one). Game thread only.
#include "UISystem/Widgets/OverlayTintWidget.h"
#include "Object/SoftObjectPtr.h"
#include "UI/SlateBrush.h"

#include <memory>

class FStreamableHandle;
class UBorder;
class UTexture2D;

class UCustomTintWidget : public UOverlayTintWidget
{
    QS_CLASS(UCustomTintWidget, UOverlayTintWidget)
public:
    ~UCustomTintWidget() override;
    // The brush takes the texture at its own size (0 by 0 for none).
    void SetBorderFromTextureReference(UTexture2D* InTexture);
    void SetBorderFromSoftTextureReference(const TSoftObjectPtr<UTexture2D>& InTexture);

    FSlateBrush BorderBrush;
    UBorder* FillBorder = nullptr;

protected:
    void NativeOnInitialized() override;

private:
    void CancelLoad();
    std::shared_ptr<FStreamableHandle> PendingLoad;
};
