/*
 * Turns an item's level into growth factors and keeps the effects of equipped items removable.
 * ResolveEquip gathers the component, config and level. ApplyAndRecord then applies an effect to
 * that component and files its handle in the inventory's ItemEffectHandles under the item handle,
 * and RemoveRecordedEffects reads the same map to take the effects off. An effect applied by
 * another route is therefore not found by RemoveRecordedEffects. The remaining queries go to the
 * world's authority game mode and have fixed answers when there is none.
 */
#include "ItemStats.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "InventorySystemGamemodeInterface.h"
#include "StatsConfig.h"
#include "VantrelInventorySettings.h"
#include "VantrelStatsSettings.h"
#include "Items/ItemBaseDataAsset.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Core/StringUtils.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"

namespace ItemStats
{
UStatsConfig* LoadStatsConfig()
{
    const UVantrelStatsSettings* Settings = UVantrelStatsSettings::GetVantrelStatsSettings();
    return Settings ? Settings->GetStatsConfig() : nullptr;
}

float Growth(const UItemBaseDataAsset& Item, const UStatsConfig* Config, int32 Level, FName Row, std::string_view ContextString)
{
    // A null config is passed on as a null table, not turned into an early return, so callers that
    // multiply by growth keep their base value.
    return Item.EvaluateStatCurve(Config ? Config->AttributeGrowthMultiplierPerLevel : nullptr, Level, Row, ContextString);
}

FName CustomEffectRow(const UClass* EffectClass)
{
    if (!EffectClass)
    {
        return FName();
    }
    FString Name = EffectClass->GetName();
    // Just the last two characters are cut, so "GE_Burn_C" gives the row "GE_Burn", while a name
    // without the suffix is used whole.
    if (Name.size() >= 2 && (Name.ends_with("_C") || Name.ends_with("_c")))
    {
        Name.resize(Name.size() - 2);
    }
    return FName(Name);
}

UAbilitySystemComponent* PlayerComponentOf(const UInventoryComponent* Inventory)
{
    UAbilitySystemComponent* Component = Inventory ? Inventory->GetOwnerAbilitySystemComponent() : nullptr;
    if (!IsValid(Component))
    {
        return nullptr;
    }
    // The tag is read at the moment of the call, so the answer can change during the component's
    // life.
    return Component->HasMatchingGameplayTag(UVantrelInventorySettings::Get()->PlayerTag) ? Component : nullptr;
}

bool ResolveEquip(UInventoryComponent* Inventory, FItemHandle Item, FEquipContext& Out)
{
    Out.Component = PlayerComponentOf(Inventory);
    // The config is loaded only once a player component is found, so the null test on Config below
    // also covers a missing component. When the result is false, Out may be partly filled and must
    // not be used.
    Out.Config = Out.Component ? LoadStatsConfig() : nullptr;
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(Inventory);
    if (!Out.Config || !Inventories || !Inventories->IsHandleUsable(Item))
    {
        return false;
    }
    Out.Level = Inventories->GetLevelForHandle(Item);
    return true;
}

void RemoveRecordedEffects(UInventoryComponent& Inventory, UAbilitySystemComponent& Component, FItemHandle Item)
{
    const auto [First, Last] = Inventory.ItemEffectHandles.equal_range(Item);
    for (auto Entry = First; Entry != Last; ++Entry)
    {
        Component.RemoveActiveGameplayEffect(Entry->second, -1);
    }
    // One item can own several entries. They are erased together after the loop, because erasing
    // inside it would invalidate the iterator in use.
    Inventory.ItemEffectHandles.erase(Item);
}

void ApplyAndRecord(UInventoryComponent& Inventory, UAbilitySystemComponent& Component, FItemHandle Item, TSubclassOf<UGameplayEffect> EffectClass,
                    float Level, FGameplayTag SourceTag, std::initializer_list<std::pair<FGameplayTag, float>> Magnitudes)
{
    const FGameplayEffectSpecHandle Spec = Component.MakeOutgoingSpec(EffectClass, Level, Component.MakeEffectContext());
    if (!Spec.IsValid())
    {
        return;
    }
    // The source tag and magnitudes have to be on the spec before it is applied below.
    Spec.Data->DynamicAssetTags.AddTag(SourceTag);
    for (const auto& [Tag, Magnitude] : Magnitudes)
    {
        Spec.Data->SetSetByCallerMagnitude(Tag, Magnitude);
    }
    const FActiveGameplayEffectHandle Active = Component.ApplyGameplayEffectSpecToSelf(*Spec.Data);
    // Without a valid handle there is nothing to remove later, so no entry is made.
    if (Active.IsValid())
    {
        Inventory.ItemEffectHandles.emplace(Item, Active);
    }
}

namespace
{
const IInventorySystemGamemodeInterface* GameModeOf(const UObject* WorldContextObject)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetAuthGameMode<IInventorySystemGamemodeInterface>() : nullptr;
}
} // namespace

float PlayerWeaponAttackSpeed(const UObject* WorldContextObject, EItemWeaponSubtype Subtype)
{
    const IInventorySystemGamemodeInterface* GameMode = GameModeOf(WorldContextObject);
    return GameMode ? GameMode->GetPlayerWeaponAttackSpeed(Subtype) : 0.0f;
}

int32 PlayerLevelCap(const UObject* WorldContextObject)
{
    const IInventorySystemGamemodeInterface* GameMode = GameModeOf(WorldContextObject);
    return GameMode ? GameMode->GetPlayerLevelCap() : 0;
}

int32 PlayerLevel(const UObject* WorldContextObject)
{
    const IInventorySystemGamemodeInterface* GameMode = GameModeOf(WorldContextObject);
    return GameMode ? GameMode->GetPlayerLevel() : 0;
}

bool IsLootingEnabled(const UObject* WorldContextObject)
{
    const IInventorySystemGamemodeInterface* GameMode = GameModeOf(WorldContextObject);
    // Looting counts as enabled without such a game mode, unlike the numeric queries, which fall
    // back to 0.
    return GameMode ? GameMode->IsLootingEnabled() : true;
}
} // namespace ItemStats
