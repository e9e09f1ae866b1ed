/*
 * Makes the box transparent to layout: it asks for its child's desired size and hands the child
 * the whole area it is given, while a missing or collapsed child counts as no size and is not
 * arranged.
 */
#include "UI/RetainerBox.h"
#include "Framework/MaterialInterface.h"
#include "Object/ClassRegistration.h"
#include "UI/PanelSlot.h"

QS_IMPLEMENT_CLASS(URetainerBox, "UMG")

void URetainerBox::SetEffectMaterial(UMaterialInterface* EffectMaterial)
{
    // Parameters set on the previous instance are not carried over to the new one.
    EffectMaterialInstance = EffectMaterial ? UMaterialInstanceDynamic::Create(EffectMaterial, this) : nullptr;
}

UClass* URetainerBox::GetSlotClass() const { return UPanelSlot::StaticClass(); }

FVector2D URetainerBox::ComputeDesiredSize() const
{
    const UWidget* Content = GetContent();
    return Content && Content->GetVisibility() != ESlateVisibility::Collapsed ? Content->GetDesiredSize() : FVector2D();
}

void URetainerBox::ArrangeChildren(const FVector2D& AllottedSize)
{
    if (UWidget* Content = GetContent(); Content && Content->GetVisibility() != ESlateVisibility::Collapsed)
    {
        ArrangeChild(*Content, FVector2D(), AllottedSize);
    }
}
