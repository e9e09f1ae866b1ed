#pragma once
// The base of the widgets that display one notification record at a time.
//
//     Hidden --Show--> Showing --show animation ends--> Active --close timer / action / dismiss--> Hiding
//       ^                 \--action or dismiss: hide at the end of the show animation                 |
//       \------------------------------- hide animation ends: NotifyEnded on the record ---------------/
//     any --notifications switched off (a blocker) or deactivation--> Hidden at once, NotifyEnded
//
// A record that closes by itself stays for its type's time (UVantrelUISettings), plus InputNotificationTimeExtension
// when the widget offers its action. Only blocking records offer the action; only records that wait for the player
// offer the dismiss button. Game thread only.
#include "Content/DataTable.h"
#include "Core/Delegate.h"
#include "Core/Text.h"
#include "Framework/TimerManager.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UISystem/Notifications/NotificationInfo.h"

class UCommonButtonBase;
class UInputAction;
class UWidgetAnimation;

QS_ENUM(ENotificationState, uint8, Hidden = 0, Showing = 1, Active = 2, Hiding = 3)

// Something that shows a notification record.
class UNotificationReceiver : public UInterface
{
    QS_CLASS(UNotificationReceiver, UInterface)
};

class INotificationReceiver
{
    QS_INTERFACE(UNotificationReceiver)
public:
    virtual ~INotificationReceiver() = default;
    // Display the record (null: nothing).
    virtual void Show(UNotificationInfo* InNotification) = 0;
    virtual bool IsDisplayingNotification() const = 0;
};

// A button container that shows the input of an action.
class UNotificationActionWidget : public UInterface
{
    QS_CLASS(UNotificationActionWidget, UInterface)
};

class INotificationActionWidget
{
    QS_INTERFACE(UNotificationActionWidget)
public:
    virtual ~INotificationActionWidget() = default;
    virtual void SetAction(const FDataTableRowHandle& InActionRow) = 0;
    virtual void SetEnhancedAction(const UInputAction* InputAction, const FText& InDisplayNameOverride) = 0;
};

class UNotificationWidget : public UCommonActivatableWidget, public INotificationReceiver
{
    QS_CLASS(UNotificationWidget, UCommonActivatableWidget)
public:
    UNotificationWidget();

    void Show(UNotificationInfo* InNotification) override;
    bool IsDisplayingNotification() const override { return State != ENotificationState::Hidden; }

    // Collapses the action button (when the designer bound one).
    void HideActionButton();
    // Forces on the owning player's action router what the active widget tree asks for, or the menu input mode when
    // it asks for nothing, until RestoreInputConfig. Nothing without a router.
    void ForceMenuInputConfig() const;
    // Drops the forced configuration: the tree's holds again.
    void RestoreInputConfig() const;
    // False hides the record at once and tells BP_OnNotificationsDisabled; true does nothing.
    virtual void SetNotificationsEnabled(bool bEnabled);
    // Ends the display now, without the hide animation: collapsed, Hidden, NotifyEnded, EventNotificationHidden.
    virtual void HideNotificationImmediately();

    // The player's inputs of the display (the action and the dismiss), also reached through the buttons' clicks.
    void OnActionTriggered();
    void OnDismissTriggered();

    // While a record that waits for the player is shown: the menu input mode, without mouse capture.
    std::optional<FUIInputConfig> GetDesiredInputConfig() const override;

    ENotificationState GetState() const { return State; }
    UNotificationInfo* GetCurrentNotification() const { return CurrentNotification; }
    float GetCurrentNotificationDuration() const { return CurrentNotificationDuration; }
    bool IsCloseTimerRunning() const;

    // Told when the widget has finished hiding.
    TMulticastDelegate<void(UNotificationWidget* Widget)> EventNotificationHidden;

    // Whether this widget may offer the action button.
    bool bEnableInputOnThisNotificationWidget = true;
    FDataTableRowHandle TriggeringInputAction;
    FText DefaultActionName;
    const UInputAction* TriggeringEnhancedInputAction = nullptr;
    FDataTableRowHandle DismissInputAction;
    // Bound from the designer's tree: the action button (an INotificationActionWidget, often a button), the dismiss
    // button, and the two animations.
    UUserWidget* ActionButtonContainer = nullptr;
    UUserWidget* DismissButtonContainer = nullptr;
    UWidgetAnimation* ShowAnim = nullptr;
    UWidgetAnimation* HideAnim = nullptr;
    // For the designer's scripts; the native code neither reads nor writes it.
    float NotificationCloseTime = 0.0f;

protected:
    // Designer events: fill texts and icons from the current record; the show animation has started; hiding has
    // started; the player used the action; notifications were switched off while displaying.
    virtual void SetupData() {}
    virtual void OnNotificationShown() {}
    virtual void OnNotificationHidden() {}
    virtual void OnActionPerformed(ENotificationType InCurrentNotificationType) {}
    virtual void BP_OnNotificationsDisabled() {}
    // The action and its display name: DefaultActionName and TriggeringEnhancedInputAction unless overridden.
    virtual const UInputAction* GetNotificationEnhancedInputAction(FText& OutNameOverride) const;
    virtual FDataTableRowHandle GetNotificationInputAction() const { return TriggeringInputAction; }

    void NativeOnInitialized() override;
    void NativeOnDeactivated() override;
    void NativeDestruct() override;

    ENotificationState State = ENotificationState::Hidden;
    UNotificationInfo* CurrentNotification = nullptr;
    // Seconds the current record stays after its show animation.
    float CurrentNotificationDuration = 0.0f;

private:
    void OnShowAnimationFinished();
    void OnHideAnimationFinished();
    void StartHiding();
    void OfferAction();
    void OfferDismiss();
    // Unbinds the animations, the input bindings and the buttons' clicks, clears the close timer and the record.
    void CleanUp();
    void EndDisplay(UNotificationInfo* Ended);
    void SetButtonsInteractive(bool bEnabled) const;
    FTimerManager* GetTimers() const;

    FTimerHandle CloseTimerHandle;
    bool bActionTaken = false;
    bool bHidePending = false;
    FUIActionBindingHandle ActionBinding;
    FUIActionBindingHandle DismissBinding;
    FDelegateHandle ActionClickHandle;
    FDelegateHandle DismissClickHandle;
    FDelegateHandle EnabledChangedHandle;
};

// Lends notification widgets to a panel that stacks several notifications at once; each comes back to the pool
// when it has hidden itself.
class UNotificationToastPanel : public UUserWidget, public INotificationReceiver
{
    QS_CLASS(UNotificationToastPanel, UUserWidget)
public:
    static constexpr int32 PoolBatchSize = 16;

    // A pooled widget with its hidden event bound to OnNotificationWidgetHidden (a new batch when the pool is empty);
    // null when ToastWidgetClass makes no notification widgets. The caller adds it to its layout and calls Show.
    UNotificationWidget* GetToastWidgetFromPool();
    void OnNotificationWidgetHidden(UNotificationWidget* Widget);

    // The designer's panel shows records; the native panel shows none.
    void Show(UNotificationInfo* InNotification) override {}
    bool IsDisplayingNotification() const override { return false; }

    const std::vector<UNotificationWidget*>& GetToastWidgetPool() const { return ToastWidgetPool; }

    TSubclassOf<UNotificationWidget> ToastWidgetClass;

protected:
    void NativeOnInitialized() override;

private:
    void RefillPool();

    std::vector<UNotificationWidget*> ToastWidgetPool;
    std::map<UNotificationWidget*, FDelegateHandle> LentHandles;
};
