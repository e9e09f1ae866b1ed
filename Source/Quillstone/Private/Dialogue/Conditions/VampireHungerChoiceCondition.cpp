/*
 * Passes only when the hunger subsystem found from the world context confirms RequiredHunger under
 * the Condition comparison. With no such subsystem the check fails, whichever comparison is set.
 */
#include "Dialogue/Conditions/VampireHungerChoiceCondition.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "Object/ClassRegistration.h"
#include "VampireHungerSubsystem.h"

QS_IMPLEMENT_CLASS(UVampireHungerChoiceCondition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, RequiredHunger);
})

bool UVampireHungerChoiceCondition::CheckCondition(UObject* WorldContextObject) const
{
    const UVampireHungerSubsystem* Hunger = GetSubsystem<UVampireHungerSubsystem>(WorldContextObject);
    return Hunger && Hunger->CheckVampireHungerThreshold(RequiredHunger, Condition);
}
