#pragma once
// Settings of the vampire's hunger (the game configuration's section of this class; every value comes from there).
#include "VampireHungerTypes.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>

class UGameplayAbility;
class UVampireHungerEffectDataAsset;

class UVantrelVampireHungerSettings : public UDeveloperSettings
{
    QS_CLASS(UVantrelVampireHungerSettings, UDeveloperSettings)
public:
    static const UVantrelVampireHungerSettings* Get() { return GetDefault<UVantrelVampireHungerSettings>(); }

    // Rows of FVampireHungerRow.
    TSoftObjectPtr<UDataTable> VampireHungerDefinitions;
    // Activated whenever the player becomes a vampire (it must have been granted elsewhere).
    TSoftClassPtr<UGameplayAbility> VampireHungerAbility;
    TSoftObjectPtr<UVampireHungerEffectDataAsset> VampireHungerEffectData;
    // By the number of segments of the player's blood bar: the thresholds for a bar of that length.
    std::map<int32, FBloodBarVampireHungerSegments> HungerPerBloodSegments;
};
