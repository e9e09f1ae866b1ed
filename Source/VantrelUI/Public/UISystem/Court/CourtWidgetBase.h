#pragma once
// The court board's menu page. While it is built it receives the right stick as scrolling (the router's external
// scroll recipient), which turns the tooltip's text; an edict's animation holds the player's input back for its
// length and half a second more. Game thread only.
#include "UISystem/Widgets/QSActivatableWidget.h"

class UCourtTooltipBase;
class UWidgetAnimation;

class UCourtWidgetBase : public UQSActivatableWidget
{
    QS_CLASS(UCourtWidgetBase, UQSActivatableWidget)
public:
    static constexpr float DovorInputDelayPaddingSeconds = 0.5f;

    // Adds the animation's length (none: 0) and the padding to the input module's pending input delay.
    void DisableInputDuringDovorAnimation(const UWidgetAnimation* InDovorFadeAnimation);

    UCourtTooltipBase* Tooltip = nullptr;

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;
    // The right stick's Y turns the tooltip's text while it is on screen, as a wheel at its centre would.
    FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) override;
};
