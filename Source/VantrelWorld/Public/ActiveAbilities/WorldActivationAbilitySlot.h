#pragma once
// One of the two input slots in which the active abilities subsystem offers a world-activated focus ability on its
// world target. A hold slot activates only when its input is held for the world settings' InteractionHoldDuration.
#include "Framework/TimerManager.h"
#include "Object/Object.h"
#include "UISystem/Widgets/ButtonHoldInterface.h"

class UFocusAbilityBase;
class UInputAction;

class UWorldActivationAbilitySlot : public UObject, public IButtonHoldInterface
{
    QS_CLASS(UWorldActivationAbilitySlot, UObject)
public:
    UFocusAbilityBase* SlotAbility = nullptr;
    UInputAction* AbilityInput = nullptr;
    // 1 or 2; 0 while empty. A slot-2 ability that landed in slot 1 keeps 2 (and the second input).
    int32 SlotIndex = 0;
    bool bCanBeActivated = false;
    bool bNeedsHoldToActivate = false;
    FTimerHandle HoldTimer;
    double HoldStartTime = 0.0;
    float HoldDuration = 0.0f;
    FHoldCallback OnHoldBegan;
    FHoldCallback OnHoldEnded;

    void Clear();
    bool IsHoldRequired() const override;
    float GetHoldProgress() const override;
    void SetHoldCallbacks(FHoldCallback InOnHoldBegan, FHoldCallback InOnHoldEnded) override;
};
