#pragma once
// A panel of one child drawn into a texture and then onto the screen through an effect material, which reads that
// texture under the texture parameter's name. Nothing is drawn headless: the box keeps its material (a dynamic
// instance of the one set, whose parameters code may set) and the parameter's name. Its content fills it.
#include "UI/ContentWidget.h"

class UMaterialInterface;
class UMaterialInstanceDynamic;

class URetainerBox : public UContentWidget
{
    QS_CLASS(URetainerBox, UContentWidget)
public:
    // Null clears it.
    void SetEffectMaterial(UMaterialInterface* EffectMaterial);
    // The dynamic instance made of the effect material; null without one.
    UMaterialInstanceDynamic* GetEffectMaterial() const { return EffectMaterialInstance; }
    void SetTextureParameter(FName TextureParameter) { TextureParameterName = TextureParameter; }
    FName GetTextureParameter() const { return TextureParameterName; }

protected:
    UClass* GetSlotClass() const override;
    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;

private:
    UMaterialInstanceDynamic* EffectMaterialInstance = nullptr;
    FName TextureParameterName = FName("Texture");
};
