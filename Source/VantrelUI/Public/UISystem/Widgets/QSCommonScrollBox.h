#pragma once
// The game's scroll box: the gamepad scrolls it once it is registered with its player's action router as an analog
// scroll recipient. With bAutoRegisterAsScrollRecipient it registers each time it is built for the screen (becomes
// live) and unregisters when it is released (leaves it). Its named slot "ThumbContent" holds the scroll bar thumb's
// content. Game thread only.
#include "UI/NamedSlotInterface.h"
#include "UI/ScrollBox.h"

class UQSCommonScrollBox : public UScrollBox, public INamedSlotInterface
{
    QS_CLASS(UQSCommonScrollBox, UScrollBox)
public:
    // Registers with the router of the box's player while the box is on screen; marks it registered either way.
    void EnableGamepadScroll();
    // Unregisters (when a router exists) and clears the mark.
    void DisableGamepadScroll();
    bool IsRegisteredAsScrollRecipient() const { return bRegisteredAsScrollRecipient; }

    std::vector<FName> GetSlotNames() const override;
    UWidget* GetContentForSlot(FName SlotName) const override;
    void SetContentForSlot(FName SlotName, UWidget* Content) override;

    // Register for gamepad scrolling whenever the box is built for the screen.
    bool bAutoRegisterAsScrollRecipient = false;
    // Drawn in the scroll bar's thumb; not laid out with the scrolled children.
    UWidget* ThumbContent = nullptr;

protected:
    void OnLiveChanged(bool bNowLive) override;

private:
    bool bRegisteredAsScrollRecipient = false;
};
