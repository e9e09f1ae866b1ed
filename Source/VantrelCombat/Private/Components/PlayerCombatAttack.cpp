#include "Components/PlayerCombatComponent.h"

void UPlayerCombatComponent::ResetQueuedAttack() { QueuedAttack = FQueuedAttack(); }

bool UPlayerCombatComponent::QueueAttack(const FGameplayTagContainer& AdditionalTags) { return false; }

void UPlayerCombatComponent::DequeueAndPerformAttack() {}

void UPlayerCombatComponent::UpdateFinisher(float DeltaTime) {}

void UPlayerCombatComponent::EndFinisher() {}

void UPlayerCombatComponent::WarnEnemiesInRange() {}

void UPlayerCombatComponent::ReleaseWarnedEnemies() {}

void UPlayerCombatComponent::ApplyComboCooldownEffect() {}

void UPlayerCombatComponent::CloseComboWindow() {}
