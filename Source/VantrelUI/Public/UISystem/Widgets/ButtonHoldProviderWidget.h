#pragma once
// A widget that is itself a hold provider: its designer calls StartHold and EndHold, and sets HoldProgress (0 to 1),
// for a hold button to show. It asks for a hold always.
#include "UI/UserWidget.h"
#include "UISystem/Widgets/ButtonHoldInterface.h"

class UButtonHoldProviderWidget : public UUserWidget, public IButtonHoldInterface
{
    QS_CLASS(UButtonHoldProviderWidget, UUserWidget)
public:
    bool IsHoldRequired() const override { return true; }
    float GetHoldProgress() const override { return HoldProgress; }
    void SetHoldCallbacks(FHoldCallback OnHoldBegan, FHoldCallback OnHoldEnded) override;

    void StartHold() { HoldBegan.ExecuteIfBound(); }
    void EndHold() { HoldEnded.ExecuteIfBound(); }

    float HoldProgress = 0.0f;

protected:
    void BeginDestroy() override;

private:
    FHoldCallback HoldBegan;
    FHoldCallback HoldEnded;
};
