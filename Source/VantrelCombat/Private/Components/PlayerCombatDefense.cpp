#include "Components/PlayerCombatComponent.h"

void UPlayerCombatComponent::OnForwardMovementAction(float InputValue) { ForwardMovementInput = InputValue; }

void UPlayerCombatComponent::OnRightMovementAction(float InputValue) { RightMovementInput = InputValue; }

void UPlayerCombatComponent::OnNPCAttackEvent(const FOstraAIEvent& Event) {}

void UPlayerCombatComponent::UpdatePendingParryWindows() {}

void UPlayerCombatComponent::LockOntoHitEnemy() {}

void UPlayerCombatComponent::ResetHitCounter() {}

void UPlayerCombatComponent::OnPreCharacterDeath(UCombatComponentBase* Victim, UCombatComponentBase* Killer) {}

void UPlayerCombatComponent::OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer) {}

bool UPlayerCombatComponent::IsPerfectDodgeRiposteWindowOpen() const { return false; }
