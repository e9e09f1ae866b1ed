/*
 * Registers three widgets and gives them their runtime behaviour: a tint drawn through a
 * retainer's effect material, the same tint with a bordered fill on top, and an image that
 * collapses once it goes live. Colour and brush are kept in fields and pushed to the bound child
 * widgets when those exist, so a value set early is applied at initialization. The border texture
 * may come from a soft reference, in which case one async load at a time is held in PendingLoad.
 */
#include "UISystem/Widgets/CustomTintWidget.h"
#include "UISystem/Widgets/EditorOnlyImage.h"
#include "UISystem/Widgets/OverlayTintWidget.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Content/Texture2D.h"
#include "Framework/MaterialInterface.h"
#include "Object/ClassRegistration.h"
#include "UI/Border.h"
#include "UI/RetainerBox.h"

QS_IMPLEMENT_CLASS(UOverlayTintWidget, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, TintMaterial);
    QS_PROPERTY(C, TintColor);
    QS_BIND_WIDGET(C, MaterialRetainer);
})
QS_IMPLEMENT_CLASS(UCustomTintWidget, "VantrelUI", [](auto& C) {
    QS_PROPERTY(C, BorderBrush);
    QS_BIND_WIDGET(C, FillBorder);
})

void UOverlayTintWidget::NativeOnInitialized()
{
    UUserWidget::NativeOnInitialized();
    if (!MaterialRetainer)
    {
        return;
    }
    // The retainer's content reaches the effect material under this parameter name, so
    // TintMaterial has to declare a texture parameter called RetainerTexture.
    MaterialRetainer->SetTextureParameter(FName("RetainerTexture"));
    MaterialRetainer->SetEffectMaterial(TintMaterial);
    // Render writes to the material held by the retainer, so it has to come after
    // SetEffectMaterial. It also applies a TintColor that was set before initialization.
    Render();
}

void UOverlayTintWidget::SetTintColor(const FLinearColor& InColor)
{
    TintColor = InColor;
    Render();
}

void UOverlayTintWidget::Render()
{
    // Without a retainer or an effect material this does nothing; the colour stays in TintColor
    // for a later call.
    if (UMaterialInstanceDynamic* Material = MaterialRetainer ? MaterialRetainer->GetEffectMaterial() : nullptr)
    {
        Material->SetVectorParameterValue(FName("TintColor"), TintColor);
    }
}

UCustomTintWidget::~UCustomTintWidget() { CancelLoad(); }

void UCustomTintWidget::NativeOnInitialized()
{
    UOverlayTintWidget::NativeOnInitialized();
    if (FillBorder)
    {
        FillBorder->SetBrush(BorderBrush);
    }
}

void UCustomTintWidget::SetBorderFromTextureReference(UTexture2D* InTexture)
{
    BorderBrush.ResourceObject = InTexture;
    // The brush takes the texture's own pixel size: a 256 by 64 texture gives an ImageSize of
    // (256, 64). A null texture empties the brush and sets the size to zero.
    BorderBrush.ImageSize = InTexture ? FVector2D(InTexture->GetSizeX(), InTexture->GetSizeY()) : FVector2D(0.0, 0.0);
    if (FillBorder)
    {
        FillBorder->SetBrush(BorderBrush);
    }
}

void UCustomTintWidget::SetBorderFromSoftTextureReference(const TSoftObjectPtr<UTexture2D>& InTexture)
{
    // An earlier request is dropped first, so that its late completion cannot replace the texture
    // asked for now.
    CancelLoad();
    // A texture already in memory is applied at once, and a null reference clears the border the
    // same way. Only a reference that is set but not loaded goes on to the async request.
    if (UTexture2D* Loaded = InTexture.Get(); Loaded || InTexture.IsNull())
    {
        SetBorderFromTextureReference(Loaded);
        return;
    }
    // The callback holds the widget weakly, so a pending load does not keep it alive. If the
    // texture still does not resolve when the load completes, Get returns null and the border is
    // cleared.
    PendingLoad = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        InTexture.ToSoftObjectPath(),
        [WeakThis = TWeakObjectPtr<UCustomTintWidget>(this), InTexture]() {
            if (UCustomTintWidget* This = WeakThis.Get())
            {
                This->PendingLoad.reset();
                This->SetBorderFromTextureReference(InTexture.Get());
            }
        },
        FStreamableManager::DefaultAsyncLoadPriority, false, "UCustomTintWidget");
}

void UCustomTintWidget::CancelLoad()
{
    // The handle is moved into a local, so PendingLoad is already empty when CancelHandle runs.
    // With no load pending the local is null and nothing happens.
    if (std::shared_ptr<FStreamableHandle> Handle = std::move(PendingLoad))
    {
        Handle->CancelHandle();
    }
}

QS_IMPLEMENT_CLASS(UEditorOnlyImage, "VantrelUI")

void UEditorOnlyImage::OnLiveChanged(bool bNowLive)
{
    UImage::OnLiveChanged(bNowLive);
    // Only the change to live acts here; a change back does not restore the earlier visibility.
    if (bNowLive)
    {
        SetVisibility(ESlateVisibility::Collapsed);
    }
}
