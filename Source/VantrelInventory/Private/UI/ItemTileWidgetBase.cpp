/*
 * Implements the input side of an item tile and the widget that binds an item to a quick slot. The
 * tile passes clicks on as interaction events and runs one timer while hovered, which unhovering
 * and destruction both cancel. The quick-slot widget registers its actions once, at
 * initialization, and turns each into a broadcast. While activated it keeps its own navigation
 * config pushed, with a flag pairing each push with one pop.
 */
#include "UI/ItemTileWidgetBase.h"
#include "Framework/WorldContextSubsystem.h"
#include "UI/QuickslotBindingWidget.h"
#include "VantrelInventorySettings.h"
#include "NavigationConfigSubsystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Input/InputAction.h"
#include "Object/ClassRegistration.h"
#include "UI/NavigationConfig.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UItemWidgetInterface, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemTileWidgetBase, "VantrelInventory", [](auto& C) {
    C.template Interface<IItemWidgetInterface>();
    C.template Interface<IUserObjectListEntry>();
    QS_PROPERTY(C, ListItem);
})
QS_IMPLEMENT_STRUCT(FQuickslotBindingInfo, "VantrelInventory", [](auto& S) {
    QS_PROPERTY(S, TriggeringInputAction);
    QS_PROPERTY(S, TriggeringEnhancedInputAction);
})
QS_IMPLEMENT_CLASS(UQuickslotBindingWidget, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, Bindings);
    QS_PROPERTY(C, ChangeConfigEnhancedInputAction);
    QS_PROPERTY(C, CancelActionHandle);
})

// --- tile ---

void UItemTileWidgetBase::NativeOnClicked()
{
    Super::NativeOnClicked();
    OnTileInteracted.Broadcast(EInventoryTileInteractionType::SingleClick, MakeInfo());
}

void UItemTileWidgetBase::NativeOnDoubleClicked()
{
    Super::NativeOnDoubleClicked();
    OnTileInteracted.Broadcast(EInventoryTileInteractionType::DoubleClick, MakeInfo());
}

// Starts a one-shot timer, so OnHoveredAboveThreshold fires once per hover and only if the pointer
// stays for ItemViewedTimeThreshold. Without a world there is no timer manager and the hover goes
// unreported.
void UItemTileWidgetBase::NativeOnHovered()
{
    Super::NativeOnHovered();
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const float Threshold = GetDefault<UVantrelInventorySettings>()->ItemViewedTimeThreshold;
    World->GetTimerManager().SetTimer(HoverTimer, FTimerDelegate::CreateWeakLambda(this, [this] {
                                          // The handle is reset before the broadcast, so listeners
                                          // already see no pending timer, and a timer started by
                                          // one of them keeps its handle.
                                          HoverTimer = FTimerHandle();
                                          OnHoveredAboveThreshold.Broadcast();
                                      }),
                                      Threshold, false);
}

void UItemTileWidgetBase::NativeOnUnhovered()
{
    ClearHoverTimer();
    Super::NativeOnUnhovered();
}

void UItemTileWidgetBase::NativeDestruct()
{
    // A tile can be destroyed while still hovered, so the timer is cancelled here as well as on
    // unhover.
    ClearHoverTimer();
    Super::NativeDestruct();
}

bool UItemTileWidgetBase::IsHoverTimerPending() const
{
    const UWorld* World = GetWorld();
    return World && const_cast<UWorld*>(World)->GetTimerManager().TimerExists(HoverTimer);
}

void UItemTileWidgetBase::ClearHoverTimer()
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(HoverTimer);
    }
    // Reset even when there is no world, so no stale handle survives the call.
    HoverTimer = FTimerHandle();
}

// --- quick-slot binding ---

namespace
{
UNavigationConfigSubsystem* QuickslotNavigationConfigs(const UWidget& Widget)
{
    const UWorld* World = Widget.GetWorld();
    return GetSubsystem<UNavigationConfigSubsystem>(World);
}
} // namespace

void UQuickslotBindingWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    NavigationConfig = std::make_shared<FNavigationConfig>();
    // Focus must not wander while a slot is being chosen: tab, key and analog navigation are off
    // and no key moves focus. Only the two face buttons keep a meaning, as accept and back.
    NavigationConfig->bTabNavigation = false;
    NavigationConfig->bKeyNavigation = false;
    NavigationConfig->bAnalogNavigation = false;
    NavigationConfig->AnalogNavigationHorizontalThreshold = 1.0f;
    NavigationConfig->AnalogNavigationVerticalThreshold = 1.0f;
    NavigationConfig->KeyEventRules.clear();
    NavigationConfig->KeyActionRules = {{EKeys::Gamepad_FaceButton_Bottom, EUINavigationAction::Accept}, {EKeys::Gamepad_FaceButton_Right, EUINavigationAction::Back}};
    for (const auto& [Slot, Info] : Bindings)
    {
        // The lambda outlives this loop, so it captures its own copy of the slot.
        const EQuickslot TargetSlot = Slot;
        TDelegate<void()> Bind = TDelegate<void()>::CreateWeakLambda(this, [this, TargetSlot] { BindItemToQuickslot.Broadcast(TargetSlot); });
        // The enhanced action wins when both are set. An entry with neither gets no binding.
        if (Info.TriggeringEnhancedInputAction)
        {
            RegisterUIActionBinding(FBindUIActionArgs(Info.TriggeringEnhancedInputAction, Bind));
        }
        else if (!Info.TriggeringInputAction.IsNull())
        {
            RegisterUIActionBinding(FBindUIActionArgs(Info.TriggeringInputAction, Bind));
        }
    }
    if (ChangeConfigEnhancedInputAction)
    {
        RegisterUIActionBinding(FBindUIActionArgs(ChangeConfigEnhancedInputAction, TDelegate<void()>::CreateWeakLambda(this, [this] { ChangeConfig.Broadcast(); })));
    }
    if (!CancelActionHandle.IsNull())
    {
        RegisterUIActionBinding(FBindUIActionArgs(CancelActionHandle, TDelegate<void()>::CreateWeakLambda(this, [this] { Cancel.Broadcast(); })));
    }
}

void UQuickslotBindingWidget::NativeOnActivated()
{
    Super::NativeOnActivated();
    if (UNavigationConfigSubsystem* Navigation = QuickslotNavigationConfigs(*this); Navigation && NavigationConfig && !bNavigationPushed)
    {
        // The flag is set only after a real push. A repeated activation therefore cannot push
        // twice, and a missing subsystem leaves nothing to pop.
        Navigation->PushNavigationConfig(NavigationConfig, ENavigationConfigPriority::Nexus);
        bNavigationPushed = true;
    }
}

void UQuickslotBindingWidget::NativeOnDeactivated()
{
    Super::NativeOnDeactivated();
    if (bNavigationPushed)
    {
        if (UNavigationConfigSubsystem* Navigation = QuickslotNavigationConfigs(*this))
        {
            // Passes the same shared config that was pushed, so the instance must not be replaced
            // between activation and deactivation.
            Navigation->PopNavigationConfig(NavigationConfig);
        }
        bNavigationPushed = false;
    }
}

FReply UQuickslotBindingWidget::NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent)
{
    // NaN and infinite stick values are swallowed as handled, so the base class never has to
    // compare them with its thresholds.
    if (!std::isfinite(InAnalogEvent.GetAnalogValue()))
    {
        return FReply::Handled();
    }
    return Super::NativeOnAnalogValueChanged(InGeometry, InAnalogEvent);
}
