#pragma once
// The usable item kinds: potions and food (consumables), respec items, ingredients, medics' services, skill books
// and trait items (char-dev items), readables and recipes. The inventory decides when an item may be used
// (CanUseItem), then calls OnItemUsed and removes one unit when ShouldRemoveOnUse says so.
#include "Interfaces/CustomItemStatProvider.h"
#include "Interfaces/ItemDurationProvider.h"
#include "Items/ItemBaseDataAsset.h"
#include "Abilities/GameplayEffect.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

class UAbilitySystemComponent;
class UReadableDataAsset;

QS_ENUM(EItemConsumableType, uint8, Human = 0, Vampire = 1, Shared = 2)
QS_ENUM(EIngredientType, uint8, Default = 0, AlwaysConsumableAsVampire = 1)

// What the effect-applying kinds share: their effect list and the duration and tooltip answers built on it.
class UItemEffectsDataAsset : public UItemBaseDataAsset, public IItemDurationProvider, public ICustomItemStatProvider
{
    QS_CLASS(UItemEffectsDataAsset, UItemBaseDataAsset)
public:
    // Applied in order at level 1 when the item is used.
    std::vector<TSubclassOf<UGameplayEffect>> ConsumableEffects;

    FEffectDurationData GetItemEffectDuration(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const override;
    bool CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                          std::vector<FCustomAttributeModifier>& OutArray) const override;
    // The effect applied after all others (none by default).
    virtual TSubclassOf<UGameplayEffect> GetPostUseEffectClass() const { return {}; }

protected:
    // Consumables hand GetEffectDuration the user's component only when it is the game's own kind.
    virtual bool PassesOnlyGameAbilitySystem() const { return false; }
    // Applies ConsumableEffects (then the post-use effect when asked) to the user's component at level 1.
    void ApplyEffects(const UInventoryComponent* UserInventory, bool bWithPostUseEffect) const;
};

class UItemConsumableDataAsset : public UItemEffectsDataAsset
{
    QS_CLASS(UItemConsumableDataAsset, UItemEffectsDataAsset)
public:
    UItemConsumableDataAsset();
    EItemConsumableType ConsumableType = EItemConsumableType::Human;
    // A fact set to FactIntFactValue when the item is used (none: no fact).
    FGameplayTag FactDBTag;
    int32 FactIntFactValue = 1;
    // A healing item, for the quick slots' automatic assignment.
    bool bIsHealing = false;

    EItemUsableResult CanUseItem(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const override;
    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    TSubclassOf<UGameplayEffect> GetPostUseEffectClass() const override;
    // Any of the effects (or the post-use effect) is food by the stats module's test.
    bool IsFood() const;

protected:
    bool PassesOnlyGameAbilitySystem() const override { return true; }
};

// Asks the game mode for a respec instead of applying effects; consumed by the respec, not by use.
class UItemRespecDataAsset : public UItemConsumableDataAsset
{
    QS_CLASS(UItemRespecDataAsset, UItemConsumableDataAsset)
public:
    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    bool ShouldRemoveOnUse() const override { return false; }
    TSubclassOf<UGameplayEffect> GetPostUseEffectClass() const override { return {}; }
};

class UItemIngredientDataAsset : public UItemEffectsDataAsset
{
    QS_CLASS(UItemIngredientDataAsset, UItemEffectsDataAsset)
public:
    UItemIngredientDataAsset();
    EItemConsumableType ConsumableType = EItemConsumableType::Human;
    EIngredientType IngredientType = EIngredientType::Default;
    bool bIsHealing = false;

    EItemUsableResult CanUseItem(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const override;
    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    // The vampire post-use effect, only for an ingredient always eaten as a vampire.
    TSubclassOf<UGameplayEffect> GetPostUseEffectClass() const override;
    bool CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                          std::vector<FCustomAttributeModifier>& OutArray) const override;
};

// A medic's service: takes time, sets a fact and applies its effects.
class UItemServiceDataAsset : public UItemEffectsDataAsset
{
    QS_CLASS(UItemServiceDataAsset, UItemEffectsDataAsset)
public:
    UItemServiceDataAsset();
    FGameplayTag FactDBTag;
    int32 FactIntFactValue = 1;
    // Time segments the service takes.
    int32 TimeSegmentCost = 0;

    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    // TimeSegmentCost plus the user's medical-services modifier, truncated toward zero.
    int32 GetTimeSegmentCost(const UInventoryComponent* UserInventory) const;
};

// Skill books and trait items: character development reacts to OnCharDevItemUsed.
class UItemCharDevDataAsset : public UItemBaseDataAsset
{
    QS_CLASS(UItemCharDevDataAsset, UItemBaseDataAsset)
public:
    UItemCharDevDataAsset();
    int32 TraitPointsAmount = 1;
    FName LvlUnblockTraitID;
    std::vector<UReadableDataAsset*> ReadableAssets;
    FGameplayTag FactDBTag;
    int32 FactIntFactValue = 1;

    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    bool ShouldRemoveOnUse() const override { return false; }
};

class UItemReadableDataAsset : public UItemBaseDataAsset
{
    QS_CLASS(UItemReadableDataAsset, UItemBaseDataAsset)
public:
    UItemReadableDataAsset();
    // The text shown.
    UReadableDataAsset* ReadableAsset = nullptr;

    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    // Registers the readable with the glossary.
    void OnItemAdded(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
};

class UItemRecipeDataAsset : public UItemBaseDataAsset
{
    QS_CLASS(UItemRecipeDataAsset, UItemBaseDataAsset)
public:
    UItemRecipeDataAsset();
    // The ItemID of the item the recipe crafts.
    FName CraftingResultItemID;

    // Unlocks the recipe; the recipe item goes only when it was newly unlocked.
    void OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const override;
    bool ShouldRemoveOnUse() const override { return false; }
    bool IsRecipeKnown(const UObject* WorldContextObject) const;
};
