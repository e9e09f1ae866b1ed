#pragma once
// The demo's notification panel (bundled demo content, standing in for the designer's HUD panel): blocking records in
// its one notification widget, the others stacked in a box from its toast panel's pool. It registers itself with its
// world's notification service when it initialises and shows nothing while the service holds the display.
#include "UI/UserWidget.h"
#include "UISystem/Notifications/NotificationPanelInterface.h"

class UNotificationToastPanel;
class UNotificationWidget;
class UVerticalBox;

class UDemoNotificationPanel : public UUserWidget, public INotificationPanelInterface
{
    QS_CLASS(UDemoNotificationPanel, UUserWidget)
public:
    bool CanShowNotificationsNow() const override;
    void SetNotificationsActive(bool bInActive) override { bActive = bInActive; }
    void ShowNotification(UNotificationInfo* InNotification) override;

    // Bound from the document.
    UNotificationWidget* NotificationWidget = nullptr;
    UNotificationToastPanel* ToastPanel = nullptr;
    UVerticalBox* ToastBox = nullptr;

protected:
    void NativeOnInitialized() override;

private:
    bool bActive = true;
};
