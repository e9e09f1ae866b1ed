#pragma once
// The data asset that tunes combat for the whole game. Declared with what the game's framework reads; the
// rest of it comes with combat.
#include "Content/DataAsset.h"
#include "Items/ItemTypes.h"

#include <map>

class UCombatConfig : public UDataAsset
{
    QS_CLASS(UCombatConfig, UDataAsset)
public:
    // The player's attack speed per weapon subtype (1: the animations' own speed).
    std::map<EItemWeaponSubtype, float> PlayerWeaponAttackSpeeds;
};
