#pragma once
// What the levelled item kinds share: the stats config, level growth, effect specs applied to the wearer and the
// game mode's answers.
#include "InventoryTypes.h"
#include "Items/ItemTypes.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <initializer_list>
#include <string_view>
#include <utility>

class UAbilitySystemComponent;
class UInventoryComponent;
class UItemBaseDataAsset;
class UStatsConfig;
class UObject;

namespace ItemStats
{
// The stats config, loaded on first use; null when it cannot be loaded.
UStatsConfig* LoadStatsConfig();
// The item's growth row at the level (1.0 for a missing table or row).
float Growth(const UItemBaseDataAsset& Item, const UStatsConfig* Config, int32 Level, FName Row, std::string_view ContextString);
// A custom effect's growth row: its class name without a trailing "_C" in any letter case.
FName CustomEffectRow(const UClass* EffectClass);
// The owner's component when it is live and bears the settings' player tag: equipment stats apply only to it.
UAbilitySystemComponent* PlayerComponentOf(const UInventoryComponent* Inventory);
// What equipping an item applies its stats with: the player's component, the stats config and the item's level.
// False (nothing to apply) without the player's component, the config or a usable handle.
struct FEquipContext
{
    UAbilitySystemComponent* Component = nullptr;
    UStatsConfig* Config = nullptr;
    int32 Level = 0;
};
bool ResolveEquip(UInventoryComponent* Inventory, FItemHandle Item, FEquipContext& Out);
// Removes every effect recorded under the item handle from the component and forgets them.
void RemoveRecordedEffects(UInventoryComponent& Inventory, UAbilitySystemComponent& Component, FItemHandle Item);
// Applies a spec of the class at the level to the component itself, with the source tag and set-by-caller magnitudes,
// and records its handle under the item handle in the inventory's effect registry.
void ApplyAndRecord(UInventoryComponent& Inventory, UAbilitySystemComponent& Component, FItemHandle Item, TSubclassOf<UGameplayEffect> EffectClass,
                    float Level, FGameplayTag SourceTag, std::initializer_list<std::pair<FGameplayTag, float>> Magnitudes);
// The world's authority game mode's answers (0 without one that implements the inventory interface).
float PlayerWeaponAttackSpeed(const UObject* WorldContextObject, EItemWeaponSubtype Subtype);
int32 PlayerLevelCap(const UObject* WorldContextObject);
int32 PlayerLevel(const UObject* WorldContextObject);
bool IsLootingEnabled(const UObject* WorldContextObject);
} // namespace ItemStats
