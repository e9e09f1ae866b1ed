/*
 * Decides whether an inventory item is a consumable that refills blood, by searching its gameplay
 * effects for modifiers of the vampire replenish attributes.
 */
#include "Quest/Filters/BloodConsumableQuestConditionFilter.h"
#include "InventorySubsystem.h"
#include "Items/ItemUsableDataAssets.h"
#include "VampireAttributeSet.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FQuestConditionItemFilter_BloodConsumable, "Quillstone")

namespace
{
bool RefillsBlood(const UGameplayEffect* Effect)
{
    if (!Effect)
    {
        return false;
    }
    for (const FGameplayModifierInfo& Modifier : Effect->Modifiers)
    {
        // Either attribute is enough, and the modifier's magnitude is not looked at.
        if (Modifier.Attribute == UVampireAttributeSet::GetReplenishAmountAttribute() ||
            Modifier.Attribute == UVampireAttributeSet::GetReplenishPercentageAttribute())
        {
            return true;
        }
    }
    return false;
}
} // namespace

EQuestConditionFilterResult FQuestConditionItemFilter_BloodConsumable::Match(const AActor* Owner, int32 ItemHandle) const
{
    UInventorySubsystem* Inventory = Owner ? UInventorySubsystem::Get(Owner) : nullptr;
    const auto* Consumable = Inventory ? Cast<UItemConsumableDataAsset>(Inventory->GetAssetForItem(ItemHandle)) : nullptr;
    // An item that is no consumable is outside this filter's scope, which differs from Rejected,
    // the answer for a consumable without a blood effect.
    if (!Consumable)
    {
        return EQuestConditionFilterResult::NotApplicable;
    }
    if (!Cast<IAbilitySystemInterface>(Owner))
    {
        return EQuestConditionFilterResult::Rejected;
    }
    // The effects are read from their class default objects, so nothing is applied to the owner.
    // The post-use effect and each consumable effect are checked, and one match accepts the item.
    bool bBlood = RefillsBlood(Consumable->GetPostUseEffectClass().GetDefaultObject());
    for (const TSubclassOf<UGameplayEffect>& Effect : Consumable->ConsumableEffects)
    {
        bBlood = bBlood || RefillsBlood(Effect.GetDefaultObject());
    }
    return bBlood ? EQuestConditionFilterResult::Accepted : EQuestConditionFilterResult::Rejected;
}
