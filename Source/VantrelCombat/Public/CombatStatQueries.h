#pragma once
// Small stateless queries the combat code shares with the rest of the game: the instant-kill chance, the
// difficulty's parry-window multiplier for the running platform and a bone's location.
#include "Core/Math.h"
#include "Core/Name.h"

class FGameplayTagContainer;
class UAbilitySystemComponent;
class USkinnedMeshComponent;
struct FVantrelActionDifficulty;

namespace CombatStatQueries
{
// The attacker's instant-kill chance for its weapon (claws before sword, by "OstraAI.Weapon.*" in the tags): the
// minimum at the target's full health, the maximum at none, linear between. 0 without either component, for another
// weapon, a maximum not above 0 or a target without MaxHealth. A kill happens when the chance is greater than a
// uniform draw in [0, 1].
float GetInstantKillChance(const UAbilitySystemComponent* Attacker, const UAbilitySystemComponent* Target, const FGameplayTagContainer& Tags);
// The row's multiplier for the running platform's name (ignoring case), else for "Windows", else 1.
float GetParryWindowMultiplier(const FVantrelActionDifficulty& Difficulty);
// A bone's location in world space (0) or component space (1, through the leader pose when the mesh follows one);
// the zero vector for an unknown bone, a bone the leader lacks or another space.
FVector GetBoneLocationInSpace(const USkinnedMeshComponent* Mesh, FName BoneName, int32 Space);
} // namespace CombatStatQueries
