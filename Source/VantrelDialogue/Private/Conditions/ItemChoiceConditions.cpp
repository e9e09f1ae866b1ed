/*
 * Decides whether a dialogue choice's inventory condition holds, for items and for currency. Both
 * checks look up the player's inventory on every call and fail without one. The item check
 * resolves the configured items, asks the inventory about each and leaves the verdict to Evaluate,
 * which works on the answers alone.
 */
#include "Conditions/CurrencyChoiceCondition.h"
#include "Conditions/ItemChoiceCondition.h"
#include "InventoryComponent.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/PlayerInventoryItems.h"

QS_IMPLEMENT_CLASS(UItemChoiceCondition, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, Items);
    QS_PROPERTY(C, Item);
})
QS_IMPLEMENT_CLASS(UCurrencyChoiceCondition, "VantrelDialogue", [](auto& C) {
    QS_PROPERTY(C, Type);
    QS_PROPERTY(C, Amount);
})

void UItemChoiceCondition::PostLoad()
{
    UChoiceCondition::PostLoad();
    // Moves the single Item into Items, the list that CheckCondition reads. Clearing Item keeps a
    // second load from adding it again.
    if (Item)
    {
        Items.emplace(Item, 1);
        Item = nullptr;
    }
}

// HasAll and DoesntHave turn on ItemsNotFound, HasAny on Success. For the answers {Success,
// ItemsNotFound} HasAll is false, while HasAny and DoesntHave are both true: one absent item is
// enough for DoesntHave. With no answers HasAll is true and the other two are false.
bool UItemChoiceCondition::Evaluate(EItemConditionType Condition, const std::vector<EInventoryResult>& Answers)
{
    for (const EInventoryResult Held : Answers)
    {
        switch (Condition)
        {
        case EItemConditionType::HasAll:
            if (Held == EInventoryResult::ItemsNotFound)
            {
                return false;
            }
            break;
        case EItemConditionType::HasAny:
            if (Held == EInventoryResult::Success)
            {
                return true;
            }
            break;
        case EItemConditionType::DoesntHave:
            if (Held == EInventoryResult::ItemsNotFound)
            {
                return true;
            }
            break;
        }
    }
    return Condition == EItemConditionType::HasAll;
}

bool UItemChoiceCondition::CheckCondition(UObject* WorldContextObject) const
{
    const UInventoryComponent* Inventory = PlayerInventoryItems::Find(WorldContextObject);
    if (!Inventory)
    {
        return false;
    }
    std::vector<EInventoryResult> Answers;
    for (const auto& [Handle, Quantity] : PlayerInventoryItems::ResolveItems(WorldContextObject, Items))
    {
        Answers.push_back(Inventory->HasItem(Handle, Quantity, false));
    }
    return Evaluate(Condition, Answers);
}

bool UCurrencyChoiceCondition::CheckCondition(UObject* WorldContextObject) const
{
    const UInventoryComponent* Inventory = PlayerInventoryItems::Find(WorldContextObject);
    return Inventory && Inventory->HasEnoughCurrency(Type, Amount);
}
