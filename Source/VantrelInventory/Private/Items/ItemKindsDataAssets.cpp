// The plain and usable item kinds: constructor defaults and what using each kind means.
#include "CharDevAttributeSet.h"
#include "Crafting/CraftingSubsystem.h"
#include "FactsDB.h"
#include "Framework/WorldContextSubsystem.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "QuestSystemInterface.h"
#include "StatsConfig.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "VantrelAbilitySystemComponent.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPersistentGEComponent.h"
#include "VantrelPlayerTags.h"
#include "VantrelStatsSettings.h"
#include "Interfaces/RespecHandler.h"
#include "Interfaces/PlayerCharacterInterfaces.h"
#include "Items/ItemPlainDataAssets.h"
#include "Items/ItemUsableDataAssets.h"
#include "ItemStats.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UItemQuestDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemJunkDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemCatalystDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemKeyDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemValuableDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemSilverDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemToothDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemCurrencyDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemUtilityDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemTorchDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemEffectsDataAsset, "VantrelInventory", [](auto& C) {
    C.template Interface<IItemDurationProvider>();
    C.template Interface<ICustomItemStatProvider>();
    QS_PROPERTY(C, ConsumableEffects);
})
QS_IMPLEMENT_CLASS(UItemConsumableDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, ConsumableType);
    QS_PROPERTY(C, FactDBTag);
    QS_PROPERTY(C, FactIntFactValue);
    QS_PROPERTY(C, bIsHealing);
})
QS_IMPLEMENT_CLASS(UItemRespecDataAsset, "VantrelInventory")
QS_IMPLEMENT_CLASS(UItemIngredientDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, ConsumableType);
    QS_PROPERTY(C, IngredientType);
    QS_PROPERTY(C, bIsHealing);
})
QS_IMPLEMENT_CLASS(UItemServiceDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, FactDBTag);
    QS_PROPERTY(C, FactIntFactValue);
    QS_PROPERTY(C, TimeSegmentCost);
})
QS_IMPLEMENT_CLASS(UItemCharDevDataAsset, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, TraitPointsAmount);
    QS_PROPERTY(C, LvlUnblockTraitID);
    QS_PROPERTY(C, ReadableAssets);
    QS_PROPERTY(C, FactDBTag);
    QS_PROPERTY(C, FactIntFactValue);
})
QS_IMPLEMENT_CLASS(UItemReadableDataAsset, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, ReadableAsset); })
QS_IMPLEMENT_CLASS(UItemRecipeDataAsset, "VantrelInventory", [](auto& C) { QS_PROPERTY(C, CraftingResultItemID); })

namespace
{
constexpr uint8 Usable = uint8(EItemProperty::IsUsable);
constexpr uint8 Stackable = uint8(EItemProperty::IsStackable);

// Type and rarity are overwritten, but the flags are only added, so a kind that passes 0 keeps
// whatever property bits its base class set.
void SetKind(UItemBaseDataAsset& Item, EItemType Type, EItemRarityType Rarity, uint8 Flags)
{
    Item.ItemType = Type;
    Item.ItemRarity = Rarity;
    Item.ItemProperties |= Flags;
}

UAbilitySystemComponent* UserComponent(const UInventoryComponent* UserInventory)
{
    return UserInventory ? UserInventory->GetOwnerAbilitySystemComponent() : nullptr;
}

// Players and other characters carry different vampire tags, and either one is enough.
bool IsVampire(const UAbilitySystemComponent& Component)
{
    return Component.HasMatchingGameplayTag(TAG_Player_IsVampire) || Component.HasMatchingGameplayTag(TAG_NPC_IsVampire);
}

// Refusals name who could have used the item: a vampire trying a Human item gets
// ConsumableAsHumanOnly, a human trying a Vampire item gets ConsumableAsVampireOnly. Other types
// are open to both.
EItemUsableResult ByConsumableType(EItemConsumableType Type, const UAbilitySystemComponent& Component)
{
    switch (Type)
    {
    case EItemConsumableType::Human: return IsVampire(Component) ? EItemUsableResult::ConsumableAsHumanOnly : EItemUsableResult::Usable;
    case EItemConsumableType::Vampire: return IsVampire(Component) ? EItemUsableResult::Usable : EItemUsableResult::ConsumableAsVampireOnly;
    default: return EItemUsableResult::Usable;
    }
}

// An invalid tag means the item sets no fact. A missing quest system or facts database also ends
// the call quietly, so using the item goes on without it.
void SetFact(const UObject* WorldContextObject, FGameplayTag Fact, int32 Value)
{
    if (!Fact.IsValid())
    {
        return;
    }
    const UQuestSystemInterface* Quests = GetSubsystem<UQuestSystemInterface>(WorldContextObject);
    if (UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr)
    {
        Facts->FactSetInt(Fact, Value);
    }
}

// The effect is applied at level 1 whatever the item's own level is. A class without a default
// object is skipped, which lets callers pass an empty post-use class.
void ApplyAtLevelOne(UAbilitySystemComponent& Component, TSubclassOf<UGameplayEffect> EffectClass)
{
    if (const UGameplayEffect* Effect = EffectClass.GetDefaultObject())
    {
        Component.ApplyGameplayEffectToSelf(Effect, 1.0f, Component.MakeEffectContext());
    }
}

// A missing component or attribute set answers 0. The callers add the result to a base number, so
// 0 means no bonus.
float AttributeOf(const UAbilitySystemComponent* Component, const FGameplayAttribute& Attribute)
{
    return Component && Component->HasAttributeSetForAttribute(Attribute) ? Component->GetNumericAttribute(Attribute) : 0.0f;
}
} // namespace

// --- plain kinds ---

UItemQuestDataAsset::UItemQuestDataAsset() { SetKind(*this, EItemType::Quest, EItemRarityType::Common, 0); }
UItemJunkDataAsset::UItemJunkDataAsset() { SetKind(*this, EItemType::Junk, EItemRarityType::Junk, Stackable); }
UItemCatalystDataAsset::UItemCatalystDataAsset() { SetKind(*this, EItemType::Catalyst, EItemRarityType::Common, 0); }
UItemKeyDataAsset::UItemKeyDataAsset() { SetKind(*this, EItemType::Key, EItemRarityType::Common, 0); }
UItemValuableDataAsset::UItemValuableDataAsset() { SetKind(*this, EItemType::Valuable, EItemRarityType::Common, Stackable); }
UItemSilverDataAsset::UItemSilverDataAsset()
{
    SetKind(*this, EItemType::Silver, EItemRarityType::Common, Stackable);
    ItemWeight = 1.0f;
}
UItemToothDataAsset::UItemToothDataAsset()
{
    // With a weight of 0 these items add nothing to the sum that CanAddItems compares with the
    // weight limit.
    SetKind(*this, EItemType::Tooth, EItemRarityType::Common, Stackable);
    ItemWeight = 0.0f;
}
UItemCurrencyDataAsset::UItemCurrencyDataAsset()
{
    SetKind(*this, EItemType::Currency, EItemRarityType::Common, Stackable);
    ItemWeight = 0.0f;
}
UItemUtilityDataAsset::UItemUtilityDataAsset() { SetKind(*this, EItemType::Utility, EItemRarityType::Common, Stackable); }
// SetKind isn't called here, so the type and rarity stay as the base class leaves them.
UItemTorchDataAsset::UItemTorchDataAsset()
{
    ItemProperties |= Usable;
    IsSingleUse = false;
}

void UItemTorchDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    // Using a torch tells the inventory's owner to toggle it; an owner that doesn't implement
    // ITorchUser is left alone.
    if (auto* User = Cast<ITorchUser>(UserInventory ? UserInventory->GetOwner() : nullptr))
    {
        User->NotifyTorchToggled();
    }
}

// --- effects ---

void UItemEffectsDataAsset::ApplyEffects(const UInventoryComponent* UserInventory, bool bWithPostUseEffect) const
{
    UAbilitySystemComponent* Component = UserComponent(UserInventory);
    if (!Component)
    {
        return;
    }
    // The item's own effects go on in list order and the post-use effect follows, so the post-use
    // effect meets a character who already has them.
    for (const TSubclassOf<UGameplayEffect>& Effect : ConsumableEffects)
    {
        ApplyAtLevelOne(*Component, Effect);
    }
    if (bWithPostUseEffect)
    {
        ApplyAtLevelOne(*Component, GetPostUseEffectClass());
    }
}

FEffectDurationData UItemEffectsDataAsset::GetItemEffectDuration(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const
{
    FEffectDurationData Result;
    UAbilitySystemComponent* Component = UserComponent(UserInventory);
    // For kinds that insist on the game's own ability component, a component of another class is
    // treated as missing. The durations are then asked for without one, and the extra segments
    // below come to 0.
    if (PassesOnlyGameAbilitySystem() && !Cast<UVantrelAbilitySystemComponent>(Component))
    {
        Component = nullptr;
    }
    for (const TSubclassOf<UGameplayEffect>& EffectClass : ConsumableEffects)
    {
        const FEffectDurationData Answer = UVantrelStatsBlueprintFunctionLibrary::GetEffectDuration(Component, EffectClass);
        const UGameplayEffect* Effect = EffectClass.GetDefaultObject();
        const auto* Persistent = Effect ? Effect->FindComponent<UVantrelPersistentGEComponent>() : nullptr;
        // An infinite effect that has a world duration doesn't really last forever: it is reported
        // in time segments of the game world instead of seconds.
        if (Answer.DurationType == EEffectDurationType::Infinite && Persistent && Persistent->bHasWorldDuration)
        {
            float Segments = float(Persistent->Segments);
            // Effect needs no null test here, because Persistent could be found only through it.
            if (PassesOnlyGameAbilitySystem() && Effect->GetAssetTags().HasTagExact(TAG_Character_Buff_Consumable_Segmented))
            {
                Segments += AttributeOf(Component, UCharDevAttributeSet::GetConsumableDurationAdditionalSegmentsAttribute());
            }
            Result.DurationType = EEffectDurationType::GameWorldTime;
            // The sum is cut toward zero: 3 segments plus a bonus of 1.5 make 4.5 and are reported
            // as 4.
            Result.TimeSegments = int32(std::trunc(Segments));
        }
        else if (Answer.RealTimeSeconds > Result.RealTimeSeconds)
        {
            // Among effects measured in seconds the longest one answers: 10, then 30, then 20
            // seconds gives 30. An effect of 0 seconds doesn't replace the default result.
            Result = Answer;
        }
    }
    return Result;
}

bool UItemEffectsDataAsset::CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                                             std::vector<FCustomAttributeModifier>& OutArray) const
{
    UAbilitySystemComponent* Component = UserComponent(UserInventory);
    bool bAdded = false;
    for (const TSubclassOf<UGameplayEffect>& Effect : ConsumableEffects)
    {
        // With the call on the right of |=, each effect adds its parameters to OutArray even when
        // an earlier one already did.
        bAdded |= UVantrelStatsBlueprintFunctionLibrary::CollectGameplayEffectParameters(Component, Effect, OutArray, 0.0f);
    }
    if (const TSubclassOf<UGameplayEffect> PostUse = GetPostUseEffectClass())
    {
        bAdded |= UVantrelStatsBlueprintFunctionLibrary::CollectGameplayEffectParameters(Component, PostUse, OutArray, 0.0f);
    }
    return bAdded;
}

// --- consumables and respec items ---

UItemConsumableDataAsset::UItemConsumableDataAsset()
{
    SetKind(*this, EItemType::Consumable, EItemRarityType::Common, Usable | Stackable);
    // Unlike a garment, which rebuilds its slot list on demand, a consumable gets the four quick
    // slots once, at construction.
    MatchingEquipmentSlots = {EEquipmentSlotType::Quickslot1, EEquipmentSlotType::Quickslot2, EEquipmentSlotType::Quickslot3, EEquipmentSlotType::Quickslot4};
}

EItemUsableResult UItemConsumableDataAsset::CanUseItem(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const
{
    // The base answer comes first, so a level that is too low is reported ahead of a mismatch
    // between human and vampire.
    const EItemUsableResult Base = UItemBaseDataAsset::CanUseItem(ThisItemHandle, UserInventory);
    if (Base != EItemUsableResult::Usable)
    {
        return Base;
    }
    const UAbilitySystemComponent* Component = UserComponent(UserInventory);
    return Component ? ByConsumableType(ConsumableType, *Component) : EItemUsableResult::NotUsableDefault;
}

// Doesn't ask CanUseItem, so a caller that wants the usability rules applied has to ask before it
// calls this.
void UItemConsumableDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    SetFact(UserInventory, FactDBTag, FactIntFactValue);
    ApplyEffects(UserInventory, true);
}

TSubclassOf<UGameplayEffect> UItemConsumableDataAsset::GetPostUseEffectClass() const
{
    const UStatsConfig* Config = ItemStats::LoadStatsConfig();
    if (!Config)
    {
        return {};
    }
    // The choice follows the item's type and not the user: Human items and those open to both
    // share the second effect.
    return ConsumableType == EItemConsumableType::Vampire ? Config->PostConsumableItemUsedVampireEffectClass : Config->PostConsumableItemUsedEffectClass;
}

bool UItemConsumableDataAsset::IsFood() const
{
    for (const TSubclassOf<UGameplayEffect>& Effect : ConsumableEffects)
    {
        if (UVantrelStatsBlueprintFunctionLibrary::IsFoodEffect(Effect))
        {
            return true;
        }
    }
    // An item whose own effects aren't food still counts as food when its post-use effect is.
    return UVantrelStatsBlueprintFunctionLibrary::IsFoodEffect(GetPostUseEffectClass());
}

// Does no respec itself: it hands the item handle to the game mode, provided that implements
// IRespecHandler, and leaves the item in the inventory.
void UItemRespecDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    const UWorld* World = UserInventory ? UserInventory->GetWorld() : nullptr;
    if (auto* Handler = World ? World->GetAuthGameMode<IRespecHandler>() : nullptr)
    {
        Handler->NotifyRespecRequested(ItemHandle);
    }
}

// --- ingredients ---

UItemIngredientDataAsset::UItemIngredientDataAsset() { SetKind(*this, EItemType::Ingredient, EItemRarityType::Common, Usable | Stackable); }

EItemUsableResult UItemIngredientDataAsset::CanUseItem(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory) const
{
    if (!IsValid(UserInventory))
    {
        return EItemUsableResult::NotUsableDefault;
    }
    const EItemUsableResult Base = UItemBaseDataAsset::CanUseItem(ThisItemHandle, UserInventory);
    if (Base != EItemUsableResult::Usable)
    {
        return Base;
    }
    const UAbilitySystemComponent* Component = UserComponent(UserInventory);
    if (!Component)
    {
        return EItemUsableResult::NotUsableDefault;
    }
    // This tag opens ingredients in general and is tested first, so ConsumableType then decides
    // even for AlwaysConsumableAsVampire. A vampire with the tag is refused an ingredient of type
    // Human, and a human with it can use one.
    if (Component->HasMatchingGameplayTag(TAG_CharDev_IngredientsRestoration))
    {
        return ByConsumableType(ConsumableType, *Component);
    }
    // Without the tag, this is the one ingredient type that can be eaten, and only by vampires.
    // The rest are refused for everyone.
    if (IngredientType == EIngredientType::AlwaysConsumableAsVampire)
    {
        return IsVampire(*Component) ? EItemUsableResult::Usable : EItemUsableResult::ConsumableAsVampireOnly;
    }
    return EItemUsableResult::NotUsableDefault;
}

void UItemIngredientDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    // Repeats the usability check at the moment of use, so a call for a refused ingredient applies
    // nothing.
    if (CanUseItem(ItemHandle, UserInventory) == EItemUsableResult::Usable)
    {
        ApplyEffects(UserInventory, true);
    }
}

TSubclassOf<UGameplayEffect> UItemIngredientDataAsset::GetPostUseEffectClass() const
{
    // Ingredients of other types have no post-use effect. They answer an empty class, which
    // ApplyAtLevelOne skips, and the config isn't loaded for them.
    const UStatsConfig* Config = IngredientType == EIngredientType::AlwaysConsumableAsVampire ? ItemStats::LoadStatsConfig() : nullptr;
    return Config ? Config->PostConsumableItemUsedVampireEffectClass : TSubclassOf<UGameplayEffect>();
}

bool UItemIngredientDataAsset::CollectCustomAttributeParameters(FItemHandle ThisItemHandle, const UInventoryComponent* UserInventory,
                                                                std::vector<FCustomAttributeModifier>& OutArray) const
{
    // The base method accepts a null inventory; here an invalid one answers false and leaves
    // OutArray untouched.
    return IsValid(UserInventory) && UItemEffectsDataAsset::CollectCustomAttributeParameters(ThisItemHandle, UserInventory, OutArray);
}

// --- services ---

UItemServiceDataAsset::UItemServiceDataAsset() { SetKind(*this, EItemType::Service, EItemRarityType::Common, Usable | Stackable); }

int32 UItemServiceDataAsset::GetTimeSegmentCost(const UInventoryComponent* UserInventory) const
{
    const float Modifier = AttributeOf(UserComponent(UserInventory), UCharDevAttributeSet::GetHumanMedicalServicesTimeSegmentCostModifierAttribute());
    // The attribute is added as a number of segments and the sum is cut toward zero: a cost of 3
    // with a modifier of -0.5 makes 2.5, so 2 segments.
    return int32(std::trunc(float(TimeSegmentCost) + Modifier));
}

void UItemServiceDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    const int32 Segments = GetTimeSegmentCost(UserInventory);
    // A cost that comes to 0 doesn't touch the clock. Otherwise time moves before the effects are
    // applied, so they start after the jump instead of running through it.
    if (UTimeSystemInterface* Time = Segments != 0 ? GetSubsystem<UTimeSystemInterface>(UserInventory) : nullptr)
    {
        Time->AddTimeSegments(float(Segments));
    }
    SetFact(UserInventory, FactDBTag, FactIntFactValue);
    // Passing false leaves out the post-use effect that consumables and ingredients get.
    ApplyEffects(UserInventory, false);
}

// --- char-dev items, readables, recipes ---

UItemCharDevDataAsset::UItemCharDevDataAsset() { SetKind(*this, EItemType::CharDev, EItemRarityType::Common, Usable | Stackable); }

void UItemCharDevDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    SetFact(UserInventory, FactDBTag, FactIntFactValue);
    if (UserInventory)
    {
        // Trait points and readables aren't handled in this method; the listeners receive the
        // asset and act on it. The cast is there because the broadcast is given a non-const asset.
        UserInventory->OnCharDevItemUsed.Broadcast(const_cast<UItemCharDevDataAsset*>(this));
    }
}

UItemReadableDataAsset::UItemReadableDataAsset() { SetKind(*this, EItemType::Readable, EItemRarityType::Common, Usable); }

void UItemReadableDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    if (UserInventory)
    {
        UserInventory->NotifyReadableUsed(ReadableAsset);
    }
}

// The glossary entry is unlocked when the item enters the inventory, not when it is read, so it
// doesn't depend on OnItemUsed.
void UItemReadableDataAsset::OnItemAdded(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    const UWorld* World = UserInventory ? UserInventory->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    // The glossary is asked for only when both a game instance and a readable exist, so an item
    // without a readable registers nothing.
    if (UGlossarySubsystem* Glossary = GameInstance && ReadableAsset ? GameInstance->GetSubsystem<UGlossarySubsystem>() : nullptr)
    {
        Glossary->RegisterReadableAsUnlocked(ReadableAsset);
    }
}

UItemRecipeDataAsset::UItemRecipeDataAsset()
{
    // Recipes are usable but not given the stackable flag.
    SetKind(*this, EItemType::Recipe, EItemRarityType::Common, Usable);
    IsSingleUse = true;
}

namespace
{
// Turns the ID of the crafted item into a handle by way of its index. An unset ID, a missing
// subsystem or a negative index answers InvalidItemHandle, which both callers rule out by testing
// for a handle below 0.
FItemHandle CraftedHandle(const UObject* WorldContextObject, FName ItemId)
{
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(WorldContextObject);
    const int32 Index = Inventories && !ItemId.IsNone() ? Inventories->FindOrAddItemId(ItemId) : -1;
    return Index >= 0 ? Inventories->FindOrAddHandle(Index, 0) : InvalidItemHandle;
}
} // namespace

void UItemRecipeDataAsset::OnItemUsed(FItemHandle ItemHandle, UInventoryComponent* UserInventory) const
{
    const FItemHandle Crafted = CraftedHandle(UserInventory, CraftingResultItemID);
    UCraftingSubsystem* Crafting = UCraftingSubsystem::Get(UserInventory);
    // An unknown or uncraftable result ends the use here, before the recipe can be spent.
    if (!Crafting || Crafted < 0 || !Crafting->IsItemCraftable(Crafted))
    {
        return;
    }
    // The recipe is used up only if the unlock reports success; otherwise the player keeps it.
    if (Crafting->UnlockCraftingRecipeForItem(Crafted))
    {
        UserInventory->RemoveItem(ItemHandle, 1);
    }
}

bool UItemRecipeDataAsset::IsRecipeKnown(const UObject* WorldContextObject) const
{
    const UCraftingSubsystem* Crafting = UCraftingSubsystem::Get(WorldContextObject);
    const FItemHandle Crafted = Crafting ? CraftedHandle(WorldContextObject, CraftingResultItemID) : InvalidItemHandle;
    // Crafting may be null here, but Crafted is then InvalidItemHandle and the left test fails
    // first. This holds as long as that constant is negative.
    return Crafted >= 0 && Crafting->IsRecipeForItemUnlocked(Crafted);
}
