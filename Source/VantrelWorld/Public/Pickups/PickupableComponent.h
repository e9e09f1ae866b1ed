#pragma once
// The interactable of world objects whose use puts an item straight into the player's inventory, with no loot panel:
// single placed pick-ups (lootables) and plants grown from foliage (harvestables). Both run one pick-up procedure,
// CollectItems, which differs between the kinds only in the item's level and in the kind's bookkeeping:
//
//   receiver (first player's pawn, its inventory, the inventory service) -> handle of the item at the kind's level
//   -> quantity in [min, max] (shared generator) -> times the multiplier (drawn after) -> TryAddItemChecked
//   -> on success: the kind's bookkeeping (when its service exists) -> the item notification
//
// A refused add ends the procedure with nothing recorded, so the object keeps offering the pick-up. Game thread only.
#include "Focusable/InteractableComponent.h"
#include "InventoryTypes.h"
#include "Core/Delegate.h"

#include <functional>

class UInventoryComponent;
class UItemBaseDataAsset;

class UPickupableComponent : public UInteractableComponent
{
    QS_CLASS(UPickupableComponent, UInteractableComponent)
public:
    // 2 when a draw of the shared generator falls below the receiver's "GatherDoubleAmountOfIngredientsChance"
    // (0 or less never doubles, above 1 always), else 1; 1 without the receiver's ability-system component.
    virtual int32 GetPickupAmountMultiplier(FItemHandle Handle, UInventoryComponent* Receiver) const;

    // A uniformly random quantity from the shared generator: the bounds ordered first, at least 1.
    static int32 DrawPickupQuantity(int32 MinQuantity, int32 MaxQuantity);

protected:
    // The pick-up procedure of the kind's item; true when the items went into the player's inventory.
    bool CollectItems(UItemBaseDataAsset* Item, int32 MinQuantity, int32 MaxQuantity);
    // The level the kind gives its item at for that receiver.
    virtual uint8 GetPickupItemLevel(const UItemBaseDataAsset* Item, UInventoryComponent& Receiver) const = 0;
    // The kind's bookkeeping after a successful add (its record, events, UI sound and refresh, in the kind's order);
    // nothing when the kind's service does not exist.
    virtual void RecordPickup(FItemHandle Handle) = 0;
    // The interactable's own state, except: without an item Visible (Disabled kept), Disabled for an excluded item.
    EInteractableState GetItemInteractionState(const UItemBaseDataAsset* Item) const;
    // The interaction string table's entry formatted with the item's name; "< MISSING ITEM >" without an item.
    FText GetItemPrompt(const UItemBaseDataAsset* Item, const char* Entry) const;
    // The UI sound of picking the item up.
    void PlayPickupSound(FItemHandle Handle) const;
    // Runs Apply at once when the save system is ready (or absent), else once when it becomes ready; the kind's
    // state is applied from the loaded game then.
    void WhenGameReady(std::function<void()> Apply);
    // The pair of WhenGameReady, at end of play.
    void StopWaitingForGameReady();

private:
    FDelegateHandle GameReadyHandle;
};
