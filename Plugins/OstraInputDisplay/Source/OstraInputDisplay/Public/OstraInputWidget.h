#pragma once
// A prompt: what to press for its action, with the icon of the player's device from the input display system (an
// enhanced-input action's first mapped key with an icon, else the first of its UI action rows with a key on the
// current device) and the hold-progress look of the current input type. A hold display override shows it as a hold
// action whatever its binding says.
#include "UI/CommonUI/CommonActionWidget.h"

class UOstraInputWidget : public UCommonActionWidget
{
    QS_CLASS(UOstraInputWidget, UCommonActionWidget)
public:
    // The name of the progress brush's material parameter that takes the hold's progress.
    static constexpr const char* ProgressParameterName = "Progress";

    FSlateBrush GetIcon() const override;
    bool IsHeldAction() const override;
    void UpdateActionWidget() override;
    void SetHoldDisplayOverride(bool bInOverride) { bHoldDisplayOverride = bInOverride; }
    bool GetHoldDisplayOverride() const { return bHoldDisplayOverride; }

protected:
    void OnLiveChanged(bool bNowLive) override;

private:
    // The progress brush of the player's current input type, where the settings have one.
    void ApplyProgressBrush();

    bool bHoldDisplayOverride = false;
};
