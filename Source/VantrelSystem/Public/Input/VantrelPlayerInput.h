#pragma once
// The game's enhanced player input (configuration file "Input"): input actions with gameplay-tag modifiers
// write their tags onto the ability system of the controller's pawn.
#include "Input/EnhancedPlayerInput.h"
#include "Object/WeakObjectPtr.h"

class UAbilitySystemComponent;

class UVantrelPlayerInput : public UEnhancedPlayerInput
{
    QS_CLASS(UVantrelPlayerInput, UEnhancedPlayerInput)
public:
    // Finds the pawn's ability system again when it has gone (new pawn, pawn destroyed), then processes.
    void ProcessInputStack(const std::vector<UInputComponent*>& Stack, float DeltaTime, bool bGamePaused) override;
    UAbilitySystemComponent* GetCachedAbilitySystemComponent() const { return CachedAbilitySystemComponent.Get(); }

protected:
    bool PostEvaluateActionInstance(FInputActionInstance& Instance) override;
    void OnActionInstanceReset(FInputActionInstance& Instance) override;

private:
    TWeakObjectPtr<UAbilitySystemComponent> CachedAbilitySystemComponent;
};
