// The plan and focus mode of the combat focus component.
#include "CombatFocusComponent.h"
#include "FocusAbilityBase.h"

bool UCombatFocusComponent::TryPlanAbility(UFocusAbilityBase* Ability) { return false; }
bool UCombatFocusComponent::CanPlanNextChargeCostAbility(float FocusChargeCost) const { return false; }
bool UCombatFocusComponent::CanPlanNextItemCostAbility(FItemHandle& Item, int32 QuantityToConsume) const { return false; }
bool UCombatFocusComponent::CancelAbility() { return false; }
bool UCombatFocusComponent::IsAbilityAlreadyPlanned(const UFocusAbilityBase* Ability) const { return false; }
bool UCombatFocusComponent::IsInstantActionPlanned() const { return false; }
int32 UCombatFocusComponent::GetOverallPlannedFocusChargeCost(const UFocusAbilityBase* Ability) const { return 0; }
float UCombatFocusComponent::GetOverallPlannedHealthOrBloodCost(const UFocusAbilityBase* Ability) const { return 0.0f; }
void UCombatFocusComponent::OnFocusModeEntered() {}
void UCombatFocusComponent::OnFocusModeExited() {}
void UCombatFocusComponent::OnCombatFocusInterrupted() {}
void UCombatFocusComponent::ToggleFocusAbilitiesMode() {}
void UCombatFocusComponent::OnTargetingStarted() {}
void UCombatFocusComponent::Activate(bool bReset) { UActorComponent::Activate(bReset); }
void UCombatFocusComponent::Deactivate() { UActorComponent::Deactivate(); }
