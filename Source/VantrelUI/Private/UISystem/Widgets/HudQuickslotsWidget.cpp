/*
 * Mirrors the count of the vampire sprint gameplay tag from the owning pawn's ability system into
 * the widget and passes each change on to a hook. It subscribes on initialization, if the
 * component can be found then, and unsubscribes on destruct.
 */
#include "UISystem/Widgets/HudQuickslotsWidget.h"
#include "VantrelAbilityTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UHudQuickslotsWidget, "VantrelUI")

void UHudQuickslotsWidget::NativeOnInitialized()
{
    Super::NativeOnInitialized();
    const APlayerController* Controller = GetOwningPlayer();
    UAbilitySystemComponent* Abilities = Controller ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller->GetPawn(), true) : nullptr;
    if (!Abilities)
    {
        return;
    }
    // Remembered so that NativeDestruct unregisters from this same component, even if the
    // controller has another pawn by then.
    SprintSource = Abilities;
    SprintHandle = Abilities->RegisterGameplayTagEvent(TAG_Traversal_VampireSprint).AddUObject(this, &UHudQuickslotsWidget::HandleVampireSprintChanged);
}

void UHudQuickslotsWidget::NativeDestruct()
{
    if (UAbilitySystemComponent* Abilities = SprintSource.Get())
    {
        Abilities->UnregisterGameplayTagEvent(SprintHandle, TAG_Traversal_VampireSprint);
    }
    SprintSource.Reset();
    SprintHandle.Reset();
    Super::NativeDestruct();
}

void UHudQuickslotsWidget::HandleVampireSprintChanged(const FGameplayTag Tag, int32 Count)
{
    // Stored before the hook runs, so the hook already sees the new count in the field.
    VampireSprintCount = Count;
    OnVampireSprintChanged(Tag, Count);
}
