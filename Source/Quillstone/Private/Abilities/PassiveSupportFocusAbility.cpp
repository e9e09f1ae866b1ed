/*
 * Registers the passive focus ability and gathers the custom properties of a source ability at its
 * current level into one map. The map comes back empty without a world, a focus subsystem or a
 * source ability.
 */
#include "Abilities/PassiveSupportFocusAbility.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityBase.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPassiveSupportFocusAbility, "Quillstone", [](auto& C) {
    C.template Interface<IFocusAbilityInterface>();
    QS_PROPERTY(C, AbilityType);
    QS_PROPERTY(C, SourceActiveAbility);
    QS_PROPERTY(C, CustomEnemiesEffects);
})

std::map<FString, float> UPassiveSupportFocusAbility::GetCustomPropertiesOfAbility(const UObject* WorldObject, TSubclassOf<UFocusAbilityBase> SourceAbility)
{
    std::map<FString, float> Properties;
    const UWorld* World = WorldObject ? WorldObject->GetWorld() : nullptr;
    const UFocusAbilitiesSubsystem* Focus = World ? World->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr;
    if (!Focus || !SourceAbility)
    {
        return Properties;
    }
    for (const FFocusAbilityGameplayEffect& Effect : Focus->GetCurrentLevelDefinitionOfAbility(SourceAbility).FocusAbilityGameplayEffects)
    {
        for (const auto& [Name, Value] : Effect.CustomPropertiesMap)
        {
            // Effects share one set of names and the later one wins: if two effects set the same
            // name to 5 and then 8, the map holds 8.
            Properties[Name] = Value;
        }
    }
    return Properties;
}
