/*
 * Offers a choice that is paid for with items, which go from the player to the NPC.
 * PrepareForPresentation resolves the configured items, and GetAvailability tests that cached
 * list, so it has to run first. Selection resolves the items again, removes them, announces the
 * payment on the dialogue hub and then hands the same items to the NPC.
 */
#include "SpecialChoices/ItemPaymentSpecialChoice.h"
#include "Framework/Actor.h"
#include "InventoryComponent.h"
#include "Items/ItemBaseDataAsset.h"
#include "Object/ClassRegistration.h"
#include "SpecialChoices/PlayerInventoryItems.h"
#include "VantrelDialogueSubsystem.h"
#include "SpecialChoices/SpecialChoiceContext.h"

QS_IMPLEMENT_CLASS(UItemPaymentSpecialChoice, "VantrelDialogue", [](auto& C) { QS_PROPERTY(C, Items); })

void UItemPaymentSpecialChoice::PrepareForPresentation(UObject* WorldContextObject)
{
    ResolvedItems = PlayerInventoryItems::ResolveItems(WorldContextObject, Items);
}

EChoiceAvailability UItemPaymentSpecialChoice::GetAvailability(UObject* WorldContextObject) const
{
    const UInventoryComponent* Inventory = PlayerInventoryItems::Find(WorldContextObject);
    if (!Inventory)
    {
        return EChoiceAvailability::Hidden;
    }
    // An empty ResolvedItems passes the loop, so a choice without resolved items is Unlocked as
    // long as the player has an inventory.
    for (const auto& [Handle, Quantity] : ResolvedItems)
    {
        if (Inventory->HasItem(Handle, Quantity, false) != EInventoryResult::Success)
        {
            return EChoiceAvailability::Hidden;
        }
    }
    return EChoiceAvailability::Unlocked;
}

void UItemPaymentSpecialChoice::OnSpecialChoiceSelected(UObject* WorldContextObject, bool bForced)
{
    UInventoryComponent* Inventory = PlayerInventoryItems::Find(WorldContextObject);
    if (!Inventory || Inventory->IsBeingDestroyed())
    {
        return;
    }
    FItemPaymentSpecialChoicePayload Payload;
    // One resolved list serves the removal, the broadcast and the handover, so all three agree on
    // items and quantities.
    Payload.RemovedItems = PlayerInventoryItems::ResolveItems(WorldContextObject, Items);
    if (Inventory->RemoveItems(Payload.RemovedItems) != EInventoryResult::Success)
    {
        // Nothing left the player: the NPC gets nothing either.
        return;
    }
    if (UVantrelDialogueSubsystem* Hub = SpecialChoiceContext::DialogueHub(WorldContextObject))
    {
        // Listeners run before the NPC receives the items. Without a hub the exchange still takes
        // place.
        Hub->OnItemPaymentSpecialChoiceSelected.Broadcast(Payload);
    }
    const AActor* NPC = FindChoiceNPC(WorldContextObject);
    // If there is no NPC, or it has no inventory, the items are still gone from the player.
    if (UInventoryComponent* NPCInventory = NPC ? NPC->FindComponentByClass<UInventoryComponent>() : nullptr)
    {
        NPCInventory->AddItems(Payload.RemovedItems, false);
    }
}

// Lists the price and puts it into the row's DefaultText. With one Sword, three Coins and the
// DefaultText "Give {0}", the list is "Sword, Coin [3]" in iteration order and the result "Give
// Sword, Coin [3]". If InText is "Deal", that becomes "Deal (Give Sword, Coin [3])". Entries with
// no item or a quantity of zero or less are left out.
FText UItemPaymentSpecialChoice::GetText(const FText& InText) const
{
    FString List;
    for (const auto& [Item, Quantity] : Items)
    {
        if (!Item || Quantity <= 0)
        {
            continue;
        }
        const FString Name = Item->GetItemName().ToString();
        const FString Entry = Quantity == 1 ? Name : FText::Format(FText::AsCultureInvariant("{0} [{1}]"), FText::FromString(Name), FText::AsNumber(Quantity)).ToString();
        List += (List.empty() ? "" : ", ") + Entry;
    }
    const FSpecialDialogueChoiceRow* Row = FindRow();
    const FText Formatted = FText::Format(Row ? Row->DefaultText : FText(), FText::FromString(List));
    return InText.IsEmpty() ? Formatted : FText::Format(FText::AsCultureInvariant("{0} ({1})"), InText, Formatted);
}
