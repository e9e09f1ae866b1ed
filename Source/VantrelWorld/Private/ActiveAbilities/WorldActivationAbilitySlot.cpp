/*
 * Keeps the data of one ability slot and turns its running hold timer into a progress fraction.
 * Clear empties the five reflected properties but leaves the hold timer and callbacks as they are.
 */
#include "ActiveAbilities/WorldActivationAbilitySlot.h"
#include "FocusAbilityBase.h"
#include "Input/InputAction.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UWorldActivationAbilitySlot, "VantrelWorld", [](auto& C) {
    C.template Interface<IButtonHoldInterface>();
    QS_PROPERTY(C, SlotAbility);
    QS_PROPERTY(C, AbilityInput);
    QS_PROPERTY(C, SlotIndex);
    QS_PROPERTY(C, bCanBeActivated);
    QS_PROPERTY(C, bNeedsHoldToActivate);
})

void UWorldActivationAbilitySlot::Clear()
{
    SlotAbility = nullptr;
    AbilityInput = nullptr;
    SlotIndex = 0;
    bCanBeActivated = false;
    bNeedsHoldToActivate = false;
}

// Asks the ability itself, not the slot's own flag of the same name; an empty slot needs no hold.
bool UWorldActivationAbilitySlot::IsHoldRequired() const { return SlotAbility && SlotAbility->bNeedsHoldToActivate; }

float UWorldActivationAbilitySlot::GetHoldProgress() const
{
    UWorld* World = GetWorld();
    if (!IsHoldRequired() || !World || HoldDuration <= 0.0f || !World->GetTimerManager().IsTimerActive(HoldTimer) ||
        World->GetTimerManager().IsTimerPaused(HoldTimer))
    {
        return 0.0f;
    }
    // Half a second into a two-second hold gives 0.25. The guard above has ruled out a zero
    // HoldDuration, and the clamp keeps a late timer at 1.
    return float(std::clamp((World->GetTimeSeconds() - HoldStartTime) / double(HoldDuration), 0.0, 1.0));
}

void UWorldActivationAbilitySlot::SetHoldCallbacks(FHoldCallback InOnHoldBegan, FHoldCallback InOnHoldEnded)
{
    OnHoldBegan = std::move(InOnHoldBegan);
    OnHoldEnded = std::move(InOnHoldEnded);
}
