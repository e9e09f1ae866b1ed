#pragma once
// A widget that tints what lies under it: its content is drawn through TintMaterial on MaterialRetainer, with
// TintColor as the material's "TintColor". Game thread only.
#include "Core/Color.h"
#include "UI/UserWidget.h"

class UMaterialInterface;
class URetainerBox;

class UOverlayTintWidget : public UUserWidget
{
    QS_CLASS(UOverlayTintWidget, UUserWidget)
public:
    void SetTintColor(const FLinearColor& InColor);
    // Hands the tint to the retainer's material again.
    void Render();

    UMaterialInterface* TintMaterial = nullptr;
    URetainerBox* MaterialRetainer = nullptr;
    FLinearColor TintColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

protected:
    void NativeOnInitialized() override;
};
