/*
 * Turns a garment into armor toughness and gameplay effects on its wearer, takes those effects off
 * again, and tells which equipment slots the garment fits. Toughness and custom effect values
 * share one pattern: a base value times level growth times one minus the wearer's proficiency
 * penalty. Applying goes through ItemStats::ApplyAndRecord with the item handle, and removing
 * looks the effects up by that handle in the inventory's ItemEffectHandles, so both must be given
 * the same one. Both also keep the inventory's GarmentEffectChanges counter raised while they run.
 */
#include "Items/ItemClothingDataAsset.h"
#include "Appearance/AppearanceSubsystem.h"
#include "InventoryBlueprintFunctionLibrary.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "ItemStats.h"
#include "StatsConfig.h"
#include "VantrelEffectTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <set>

QS_IMPLEMENT_CLASS(UItemClothingDataAsset, "VantrelInventory", [](auto& C) {
    C.template Interface<ICustomItemStatProvider>();
    QS_PROPERTY(C, EquipmentSlotType);
    QS_PROPERTY(C, SoundType);
    QS_PROPERTY(C, ArmorType);
    QS_PROPERTY(C, Armor_Toughness);
    QS_PROPERTY(C, Armor_Toughness_NGP);
    QS_PROPERTY(C, CustomEffectParameters);
})

UItemClothingDataAsset::UItemClothingDataAsset()
{
    ItemType = EItemType::Clothing;
    ItemRarity = EItemRarityType::Common;
    // The flags are added to those the base class set instead of replacing them.
    ItemProperties |= uint8(EItemProperty::IsUsable) | uint8(EItemProperty::IsEquippable);
}

std::optional<EEquipmentSlotType> UItemClothingDataAsset::GetUpgradeSlot() const
{
    // A garment asset whose ItemType has been changed falls back to the base rule, which names a
    // slot for weapons alone.
    return ItemType == EItemType::Clothing ? std::optional(EquipmentSlotType) : UItemBaseDataAsset::GetUpgradeSlot();
}

float UItemClothingDataAsset::GetPenalty(const UAbilitySystemComponent* AbilitySystemComponent) const
{
    return UInventoryBlueprintFunctionLibrary::GetArmorProficiencyPenalty(this, AbilitySystemComponent);
}

float UItemClothingDataAsset::GetToughnessAtLevel(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent, std::string_view ContextString) const
{
    const UStatsConfig* Config = ItemStats::LoadStatsConfig();
    if (!Config)
    {
        return 0.0f;
    }
    // A penalty of 0.25 on a toughness of 40 with a growth of 1.5 gives 0.75 * 40 * 1.5 = 45; a
    // penalty of 1 would leave nothing.
    return (1.0f - GetPenalty(AbilitySystemComponent)) * Armor_Toughness * ItemStats::Growth(*this, Config, Level, FName("ArmorToughness"), ContextString);
}

float UItemClothingDataAsset::GetArmorToughness(FItemHandle ThisItemHandle, const UAbilitySystemComponent* AbilitySystemComponent) const
{
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(AbilitySystemComponent);
    // An unusable handle has no level to scale by, so it answers 0 before its level is asked for.
    if (!Inventories || !Inventories->IsHandleUsable(ThisItemHandle))
    {
        return 0.0f;
    }
    return GetToughnessAtLevel(Inventories->GetLevelForHandle(ThisItemHandle), AbilitySystemComponent);
}

float UItemClothingDataAsset::GetMainStatValue(int32 Level, const UAbilitySystemComponent* AbilitySystemComponent) const
{
    return GetToughnessAtLevel(Level, AbilitySystemComponent);
}

namespace
{
// Marks the inventory's garment effects as changing for the scope.
class FGarmentEffectChange
{
public:
    // A counter, unlike a flag, lets one change run inside another without ending the outer one
    // early. A null inventory is accepted because the callers create this object before they test
    // the pointer.
    explicit FGarmentEffectChange(UInventoryComponent* Inventory) : Inventory(Inventory)
    {
        if (Inventory)
        {
            ++Inventory->GarmentEffectChanges;
        }
    }
    ~FGarmentEffectChange()
    {
        if (Inventory)
        {
            --Inventory->GarmentEffectChanges;
        }
    }
    // A copy would lower the counter a second time when it is destroyed.
    FGarmentEffectChange(const FGarmentEffectChange&) = delete;
    FGarmentEffectChange& operator=(const FGarmentEffectChange&) = delete;

private:
    UInventoryComponent* Inventory;
};
} // namespace

void UItemClothingDataAsset::ApplyClothingEffect(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    // Created ahead of the checks and destroyed last, so each way out of the method lowers the
    // counter again, and only after the effects are on.
    const FGarmentEffectChange Change(UserInventory);
    ItemStats::FEquipContext Equip;
    if (!ItemStats::ResolveEquip(UserInventory, ItemHandle, Equip))
    {
        return;
    }
    UAbilitySystemComponent* Component = Equip.Component;
    UStatsConfig* Config = Equip.Config;
    const int32 Level = Equip.Level;
    if (Config->ClothingStatsEffectClass)
    {
        // Level -1: the effect's own default level. Other garments' effects stay.
        ItemStats::ApplyAndRecord(*UserInventory, *Component, ItemHandle, Config->ClothingStatsEffectClass, -1.0f, TAG_Stats_Source_Clothing,
                                  {{TAG_Stats_Clothing_Toughness, GetArmorToughness(ItemHandle, Component)}});
    }
    // One penalty, read after the clothing stats effect has been applied, serves all the custom
    // effects below.
    const float Penalty = GetPenalty(Component);
    for (const FCustomEffectParameter& Parameter : CustomEffectParameters)
    {
        if (!Parameter.Effect)
        {
            continue;
        }
        const float Growth = ItemStats::Growth(*this, Config, Level, ItemStats::CustomEffectRow(Parameter.Effect), "UItemClothingDataAsset::ApplyClothingEffect");
        // A value of 10 with a penalty of 0.2 and a growth of 1.5 is applied as 0.8 * 10 * 1.5 =
        // 12. CollectCustomAttributeParameters uses the same product, so change the two together
        // or the listed values will differ from the applied ones.
        ItemStats::ApplyAndRecord(*UserInventory, *Component, ItemHandle, Parameter.Effect, 0.0f, TAG_Stats_Source_Clothing,
                                  {{TAG_Stats_CustomModifier, (1.0f - Penalty) * Parameter.Value * Growth}});
    }
}

void UItemClothingDataAsset::RemoveClothingEffect(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    const FGarmentEffectChange Change(UserInventory);
    UAbilitySystemComponent* Component = UserInventory ? UserInventory->GetOwnerAbilitySystemComponent() : nullptr;
    if (!Component)
    {
        return;
    }
    // For a pair of rings the count reaches 2 only while both slots still hold the handle, so this
    // has to run before the slot is emptied. With a count of 1 the method would take the last path
    // and treat the garment as worn once.
    int32 SlotsHolding = 0;
    for (uint8 Slot = 0; Slot < uint8(EEquipmentSlotType::MAX); ++Slot)
    {
        SlotsHolding += UserInventory->GetEquippedHandle(EEquipmentSlotType(Slot), -1, true) == ItemHandle ? 1 : 0;
    }
    auto& Registry = UserInventory->ItemEffectHandles;
    const auto [First, Last] = Registry.equal_range(ItemHandle);
    if (SlotsHolding > 1 && UserInventory->GetItemQuantity(ItemHandle, false) > 1)
    {
        // The same garment worn twice (two rings): only one wearing's effects go, one per effect definition.
        std::set<const UGameplayEffect*> Removed;
        // If a ring brings effects X and Y and is worn twice, the entries may be X, Y, X, Y. The
        // first X and the first Y go, and the repeats stay for the ring that is still worn.
        for (auto Entry = First; Entry != Last;)
        {
            const FActiveGameplayEffect* Active = Component->GetActiveGameplayEffect(Entry->second);
            const UGameplayEffect* Definition = Active ? Active->Spec.Def : nullptr;
            if (Removed.insert(Definition).second)
            {
                // The entry holds the effect's handle, so the effect is removed before the entry
                // is erased. Erasing returns the next entry and leaves Last valid, which keeps the
                // loop going.
                Component->RemoveActiveGameplayEffect(Entry->second, -1);
                Entry = Registry.erase(Entry);
            }
            else
            {
                ++Entry;
            }
        }
        return;
    }
    ItemStats::RemoveRecordedEffects(*UserInventory, *Component, ItemHandle);
}

const std::vector<EEquipmentSlotType>& UItemClothingDataAsset::GetMatchingEquipmentSlots(const UObject* WorldContextObject) const
{
    // Without the inventory subsystem the list is returned as it stands, either from the asset's
    // data or from an earlier rebuild.
    if (!UInventorySubsystem::Get(WorldContextObject))
    {
        return MatchingEquipmentSlots;
    }
    // The array is design data the garment owns; rebuilding it is the one write an item makes at run time.
    auto& Slots = const_cast<std::vector<EEquipmentSlotType>&>(MatchingEquipmentSlots);
    // Without the clear, each call would append the same slots again. The returned reference is
    // this member, so a later call rewrites the list a caller may still be holding.
    Slots.clear();
    if (EquipmentSlotType != EEquipmentSlotType::None)
    {
        // A ring fits Ring and Ring2, an amulet Amulet and Amulet2; a garment with another slot
        // fits just that one.
        Slots.push_back(EquipmentSlotType);
        if (EquipmentSlotType == EEquipmentSlotType::Amulet)
        {
            Slots.push_back(EEquipmentSlotType::Amulet2);
        }
        else if (EquipmentSlotType == EEquipmentSlotType::Ring)
        {
            Slots.push_back(EEquipmentSlotType::Ring2);
        }
        return Slots;
    }
    // A slotless garment goes where its appearance row shows it; without the appearance service, by its own row.
    const UAppearanceSubsystem* Appearances = UAppearanceSubsystem::Get(WorldContextObject);
    const FAppearanceClothingUnitRow* Row = Appearances ? Appearances->FindItemAppearanceRow(this) : nullptr;
    // A row found by the appearance service wins over OwnAppearanceSlot. With neither, or with a
    // slot not listed below, the garment matches no equipment slot and the list stays empty.
    switch (Row ? Row->Slot : OwnAppearanceSlot.value_or(EAppearanceSlot::Invalid))
    {
    case EAppearanceSlot::Headgear: Slots.push_back(EEquipmentSlotType::Head); break;
    case EAppearanceSlot::Torso: Slots.push_back(EEquipmentSlotType::Chest); break;
    case EAppearanceSlot::Legs: Slots.push_back(EEquipmentSlotType::Legs); break;
    case EAppearanceSlot::Gauntlets: Slots.push_back(EEquipmentSlotType::Hands); break;
    case EAppearanceSlot::Feet: Slots.push_back(EEquipmentSlotType::Feet); break;
    default: break;
    }
    return Slots;
}

bool UItemClothingDataAsset::CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                                              std::vector<FCustomAttributeModifier>& OutArray) const
{
    UAbilitySystemComponent* Component = UserInventory ? UserInventory->GetOwnerAbilitySystemComponent() : nullptr;
    const UStatsConfig* Config = Component ? ItemStats::LoadStatsConfig() : nullptr;
    const UInventorySubsystem* Inventories = UInventorySubsystem::Get(UserInventory);
    // A null Config also covers a missing inventory or ability component, since the config is
    // loaded only once a component is found.
    if (!Config || !Inventories || !Inventories->IsHandleUsable(ThisItemHandle))
    {
        return false;
    }
    const int32 Level = Inventories->GetLevelForHandle(ThisItemHandle);
    const float Penalty = GetPenalty(Component);
    bool bAdded = false;
    for (const FCustomEffectParameter& Parameter : CustomEffectParameters)
    {
        if (!Parameter.Effect)
        {
            continue;
        }
        const float Growth =
            ItemStats::Growth(*this, Config, Level, ItemStats::CustomEffectRow(Parameter.Effect), "UItemClothingDataAsset::CollectCustomAttributeParameters");
        // The call stands on the right of |=, so it runs for each effect even after an earlier one
        // has added something.
        bAdded |= UVantrelStatsBlueprintFunctionLibrary::CollectGameplayEffectParameters(Component, Parameter.Effect, OutArray,
                                                                                        (1.0f - Penalty) * Parameter.Value * Growth);
    }
    return bAdded;
}
