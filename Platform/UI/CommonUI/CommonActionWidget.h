#pragma once
// Shows what to press for an action: the action (a row of the toolkit's action tables, or an enhanced-input action) and
// what the input layer found for it on the player's current device: its display text, its key and the key's icon. It
// asks for the icon's size. Nothing is drawn. While live it takes the display text, the key and whether the action is
// held from its player's action router, again whenever the action or the player's input type changes; the icon comes
// from SetActionDisplay.
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Framework/InputCoreTypes.h"
#include "UI/SlateBrush.h"
#include "UI/Widget.h"

#include <vector>

class UInputAction;

class UCommonActionWidget : public UWidget
{
    QS_CLASS(UCommonActionWidget, UWidget)
public:
    void SetInputAction(const FDataTableRowHandle& InAction) { SetInputActions({InAction}); }
    void SetInputActions(std::vector<FDataTableRowHandle> InActions);
    void SetEnhancedInputAction(UInputAction* InAction);
    const std::vector<FDataTableRowHandle>& GetInputActions() const { return InputActions; }
    UInputAction* GetEnhancedInputAction() const { return EnhancedInputAction; }

    // From the input layer: what the action shows now.
    void SetActionDisplay(const FText& InDisplayText, const FKey& InKey, const FSlateBrush& InIcon);
    const FText& GetDisplayText() const { return DisplayText; }
    const FKey& GetKey() const { return Key; }
    virtual FSlateBrush GetIcon() const { return Icon; }
    // A hold action shows its progress.
    virtual bool IsHeldAction() const { return bHeld; }
    void SetHeldAction(bool bInHeld) { bHeld = bInHeld; }
    // 0 to 1 of the hold done.
    virtual void OnActionProgress(float HeldPercent);
    float GetActionProgress() const { return Progress; }
    // The action or its display changed: the widget shows it again.
    virtual void UpdateActionWidget();
    // The look of a hold's progress: a material brush and the name of its parameter that takes the progress.
    void SetProgressMaterial(const FSlateBrush& InBrush, FName InParameterName)
    {
        ProgressMaterialBrush = InBrush;
        ProgressMaterialParam = InParameterName;
    }
    const FSlateBrush& GetProgressMaterialBrush() const { return ProgressMaterialBrush; }
    FName GetProgressMaterialParam() const { return ProgressMaterialParam; }

protected:
    FVector2D ComputeDesiredSize() const override;
    void OnLiveChanged(bool bNowLive) override;
    // Takes the action's display from the router (nothing while not live or without one).
    void RefreshActionDisplay();

    std::vector<FDataTableRowHandle> InputActions;
    UInputAction* EnhancedInputAction = nullptr;

private:
    FText DisplayText;
    FKey Key;
    FSlateBrush Icon;
    bool bHeld = false;
    float Progress = 0.0f;
    FSlateBrush ProgressMaterialBrush;
    FName ProgressMaterialParam;
    FDelegateHandle InputMethodHandle;
};
