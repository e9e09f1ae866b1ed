#pragma once
// The player's stamina on a stat bar: follows the owning pawn's Stamina over MaxStamina, draining fast (speed 15) and
// refilling slowly (speed 4) on the core ticker.
#include "Core/Delegate.h"
#include "Framework/Ticker.h"
#include "Object/WeakObjectPtr.h"
#include "UI/UserWidget.h"

class APawn;
class UAbilitySystemComponent;
class UStatBarBase;
struct FOnAttributeChangeData;

class UPlayerStaminaBar : public UUserWidget
{
    QS_CLASS(UPlayerStaminaBar, UUserWidget)
public:
    static constexpr float DrainSpeed = 15.0f;
    static constexpr float RefillSpeed = 4.0f;

    // Bound from the layout.
    UStatBarBase* StaminaBar = nullptr;

    // Stamina over MaxStamina of the pawn's ability-system component; 0 without one or either attribute.
    float GetStaminaRatio() const;
    // Starts the smoothing ticker when the bar is more than 0.002 away from the ratio (nothing while it runs).
    void CheckStamina();
    bool IsSmoothing() const { return StaminaTicker.IsValid(); }

protected:
    void NativeConstruct() override;
    void NativeDestruct() override;

private:
    void OnStaminaChanged(const FOnAttributeChangeData& Data) { CheckStamina(); }
    bool TickStamina(float DeltaTime);
    float LastStaminaRatio = 0.0f;
    TWeakObjectPtr<APawn> OwningPawn;
    TWeakObjectPtr<UAbilitySystemComponent> AbilitySystem;
    FDelegateHandle StaminaChangedHandle;
    FTSTicker::FDelegateHandle StaminaTicker;
};
