/*
 * Feeds a prompt its icon and hold-progress brush. GetIcon prefers the enhanced input action over
 * the action rows, and ApplyProgressBrush runs before the base class both on an update and on
 * going live, so the base class works with the brush already set.
 */
#include "OstraInputWidget.h"
#include "OstraInputDisplayFunctionLibrary.h"
#include "OstraInputDisplaySystem.h"
#include "Framework/LocalPlayer.h"
#include "Input/CommonInputSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UOstraInputWidget, "OstraInputDisplay")

FSlateBrush UOstraInputWidget::GetIcon() const
{
    if (UInputAction* Action = GetEnhancedInputAction())
    {
        return UOstraInputDisplayFunctionLibrary::GetInputActionIcon(this, Action, 0, false);
    }
    return UOstraInputDisplayFunctionLibrary::GetUIActionIcon(this, GetInputActions(), 0, false);
}

// The override can only add the hold look; when it is false, the base class decides.
bool UOstraInputWidget::IsHeldAction() const { return bHoldDisplayOverride || Super::IsHeldAction(); }

void UOstraInputWidget::UpdateActionWidget()
{
    ApplyProgressBrush();
    Super::UpdateActionWidget();
}

void UOstraInputWidget::OnLiveChanged(bool bNowLive)
{
    if (bNowLive)
    {
        ApplyProgressBrush();
    }
    Super::OnLiveChanged(bNowLive);
}

void UOstraInputWidget::ApplyProgressBrush()
{
    const ULocalPlayer* Player = UOstraInputDisplayFunctionLibrary::GetIconPlayer(this);
    const auto* Common = Player ? Player->GetSubsystem<UCommonInputSubsystem>() : nullptr;
    if (!Common)
    {
        return;
    }
    const auto& Brushes = UOstraInputDisplaySettings::Get()->ProgressMaterialForInputType;
    // An input type without an entry leaves the widget's present brush untouched.
    if (const auto Found = Brushes.find(Common->GetCurrentInputType()); Found != Brushes.end())
    {
        SetProgressMaterial(Found->second, FName(ProgressParameterName));
    }
}
