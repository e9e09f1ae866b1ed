#pragma once
// What the fighter remembers of the blows it met, as a plain record: the enemy it last blocked, when each guard
// direction was taken up, the direction and weapon tags of the last hit taken and the stamina its last action
// cost. The combat component writes it as defences and hits happen; the record never calls back into it. Game
// thread.
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <map>

class UCombatComponentBase;

struct FCombatDefenceMemory
{
    TWeakObjectPtr<UCombatComponentBase> LastBlockedEnemy;
    // World seconds at which each guard direction was last taken up.
    std::map<EBlockingDirection, float> BlockingDirectionChangeTimes;
    EWeaponSwingDirection HitDirection = EWeaponSwingDirection::None;
    // The weapon tags of the last damage this character took ("OstraAI.Weapon.Sword" ...); a kill reads them.
    FGameplayTagContainer LastDamageTags;
    // The stamina the last action cost (given back by some defences).
    float LastStaminaCost = 0.0f;
};
