/*
 * Finds the player's inventory component and turns a map of item assets into a map of item
 * handles, working from a world context object.
 */
#include "SpecialChoices/PlayerInventoryItems.h"
#include "Framework/WorldContextSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "NewGamePlus/NewGamePlusSystemInterface.h"
#include "SpecialChoices/SpecialChoiceContext.h"

UInventoryComponent* PlayerInventoryItems::Find(const UObject* WorldContextObject)
{
    APawn* Pawn = SpecialChoiceContext::PlayerPawn(WorldContextObject);
    return Pawn ? Pawn->FindComponentByClass<UInventoryComponent>() : nullptr;
}

std::map<FItemHandle, int32> PlayerInventoryItems::ResolveItems(const UObject* WorldContextObject, const std::map<UItemBaseDataAsset*, int32>& Items)
{
    std::map<FItemHandle, int32> Resolved;
    UInventorySubsystem* Inventories = UInventorySubsystem::Get(WorldContextObject);
    if (!Inventories)
    {
        return Resolved;
    }
    UWorld* World = SpecialChoiceContext::WorldOf(WorldContextObject);
    const auto* NewGamePlus = GetSubsystem<UNewGamePlusSystemInterface>(World);
    const bool bNewGamePlus = NewGamePlus && NewGamePlus->IsNewGamePlus();
    for (const auto& [Item, Quantity] : Items)
    {
        // New Game Plus swaps in the replacement asset before the handle lookup, so the result may
        // name a different item than the one listed.
        UItemBaseDataAsset* Wanted = bNewGamePlus ? Inventories->GetReplacementItem(Item) : Item;
        const FItemHandle Handle = Inventories->GetItemHandle(Wanted, 0);
        if (Handle != InvalidItemHandle)
        {
            // Adds instead of assigning, since two assets can resolve to one handle: quantities 2
            // and 3 then give 5. An asset without a valid handle is dropped.
            Resolved[Handle] += Quantity;
        }
    }
    return Resolved;
}
