#pragma once
// A user widget that ticks on the core ticker rather than the widget tick (so it ticks also while hidden or not in
// the viewport), raising BP_CustomTick with the platform clock's time and the frame's real delta while enabled.
#include "Framework/Ticker.h"
#include "UI/UserWidget.h"

class UQSCustomTickUserWidget : public UUserWidget
{
    QS_CLASS(UQSCustomTickUserWidget, UUserWidget)
public:
    ~UQSCustomTickUserWidget() override;
    bool IsCustomTickEnabled() const { return CustomTicker.IsValid(); }

protected:
    // True adds the ticker (once); false removes it.
    void SetCustomTickEnabled(bool bValue);
    // The designer's tick; nothing by default.
    virtual void BP_CustomTick(double CurrentTime, float DeltaTime) {}

private:
    FTSTicker::FDelegateHandle CustomTicker;
};
