#pragma once
// The toasts: short one-line messages named by a gameplay tag, one on screen at a time.
//
// Requests wait in PendingToasts, each tag once; the most recent one is shown first. A tag on display is not queued
// again. Until the front end hands over its toast widget (RegisterToastWidget) requests only wait. Game thread only.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "ToastTypes.h"

#include <map>
#include <vector>

class UToastWidgetBase;

class UToastSubsystem : public UGameInstanceSubsystem
{
    QS_CLASS(UToastSubsystem, UGameInstanceSubsystem)
public:
    // The context's world's game instance's service, or null.
    static UToastSubsystem* Get(const UObject* WorldContextObject);
    // For scripts: the context's service, then PushMessage; nothing without one.
    static void BP_PushMessage(const UObject* WorldContextObject, FGameplayTag MessageTag);
    // The same for code.
    static void PushMessageForContext(const UObject* WorldContextObject, FGameplayTag ToastTag);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // Queues the toast (once) and shows the next one when the widget is free.
    void PushMessage(FGameplayTag ToastTag);
    // The front end's toast widget; replaces an earlier one. Null: requests wait.
    void RegisterToastWidget(UToastWidgetBase* Widget);

    // The requests waiting, oldest first.
    const std::vector<FGameplayTag>& GetPendingToasts() const { return PendingToasts; }
    // The tag on display; empty when none.
    FGameplayTag GetCurrentToastTag() const { return CurrentToastTag; }
    // The message shown for the tag: its row, or "<Missing Message>" (Warning, no tag).
    FToastMessage FindMessage(FGameplayTag Tag) const;

private:
    void ShowPendingToast();
    void OnToastComplete();
    void UnbindWidget();

    std::vector<FGameplayTag> PendingToasts;
    TWeakObjectPtr<UToastWidgetBase> ToastWidget;
    FGameplayTag CurrentToastTag;
    std::map<FGameplayTag, FToastMessage> ToastMessages;
    FDelegateHandle WidgetCompleteHandle;
};
