/*
 * Shows notifications in one of two places: those that block the queue go to the single
 * NotificationWidget, the others to a pooled toast added to ToastBox. The panel registers itself
 * with the notification subsystem on initialization.
 */
#include "UI/DemoNotificationPanel.h"
#include "Object/ClassRegistration.h"
#include "UI/VerticalBox.h"
#include "UISystem/Notifications/NotificationInfo.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/NotificationWidget.h"

QS_IMPLEMENT_CLASS(UDemoNotificationPanel, "Quillstone", [](auto& C) {
    C.template Interface<INotificationPanelInterface>();
    QS_BIND_WIDGET(C, NotificationWidget);
    QS_BIND_WIDGET(C, ToastPanel);
    QS_BIND_WIDGET(C, ToastBox);
})

void UDemoNotificationPanel::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    if (UNotificationSubsystem* Notifications = UNotificationSubsystem::Get(this))
    {
        // The blocked state is read before registering, so CanShowNotificationsNow already answers
        // correctly if the subsystem asks during registration.
        bActive = !Notifications->IsNotificationBlocked();
        Notifications->RegisterNotificationPanel(this);
    }
}

bool UDemoNotificationPanel::CanShowNotificationsNow() const { return bActive && NotificationWidget && ToastPanel && ToastBox; }

// Expects CanShowNotificationsNow to hold, as that is where the bound widgets are tested. A null
// notification is ignored.
void UDemoNotificationPanel::ShowNotification(UNotificationInfo* InNotification)
{
    if (!InNotification)
    {
        return;
    }
    if (InNotification->ShouldBlockQueue())
    {
        NotificationWidget->Show(InNotification);
        return;
    }
    // When the pool hands out no toast, the notification is dropped here without being queued.
    if (UNotificationWidget* Toast = ToastPanel->GetToastWidgetFromPool())
    {
        ToastBox->AddChildToVerticalBox(Toast);
        Toast->Show(InNotification);
    }
}
