#include "Abilities/GameplayEffectSpec.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/GameplayEffect.h"

QS_DEFINE_LOG_CATEGORY(LogAbilitySystem, Log);

void FGameplayEffectSpec::SetSetByCallerMagnitude(FGameplayTag DataTag, float Magnitude)
{
    if (DataTag.IsValid())
    {
        SetByCallerTagMagnitudes[DataTag] = Magnitude;
    }
}

float FGameplayEffectSpec::GetSetByCallerMagnitude(FGameplayTag DataTag, bool bWarnIfNotFound, float DefaultIfNotFound) const
{
    if (const auto It = SetByCallerTagMagnitudes.find(DataTag); It != SetByCallerTagMagnitudes.end())
    {
        return It->second;
    }
    if (bWarnIfNotFound)
    {
        QS_LOG(LogAbilitySystem, Error, "FGameplayEffectSpec::GetSetByCallerMagnitude: no magnitude set by the caller for %s in %s", DataTag.ToString().c_str(),
               Def ? Def->GetName().c_str() : "an effect without class");
    }
    return DefaultIfNotFound;
}
