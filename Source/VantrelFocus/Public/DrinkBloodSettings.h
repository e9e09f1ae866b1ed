#pragma once
// Which drinking animations fit which victim (configuration file "Game"): by an identification tag of the
// victim, by its body type, by its creature type, or the default.
#include "BloodDrinkableAnims.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UDrinkBloodSettings : public UDeveloperSettings
{
    QS_CLASS(UDrinkBloodSettings, UDeveloperSettings)
public:
    std::map<FGameplayTag, TSoftObjectPtr<UBloodDrinkableAnims>> IdentificationTagDrinkableAnims;
    std::map<FName, TSoftObjectPtr<UBloodDrinkableAnims>> BodyTypesDrinkableAnims;
    std::map<FName, TSoftObjectPtr<UBloodDrinkableAnims>> CreaturesDrinkableAnims;
    TSoftObjectPtr<UBloodDrinkableAnims> DefaultDrinkableAnims;
};
