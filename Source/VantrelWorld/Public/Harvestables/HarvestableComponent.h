#pragma once
// The interactable of a painted plant turned into an actor: starting the interaction harvests the plant's item into
// the player's inventory (level 0, doubled by the gatherer's chance whatever the item). The harvestables service
// keeps the harvested state by the plant's rounded position, so a plant turned back into an instance and out again
// keeps it. Its owner hides or shows its mesh on OnHarvested and OnRegenerated. Never stealable. Game thread only.
//
//   growing --(StartInteraction, the items added)--> harvested --(a new game day)--> growing
#include "Harvestables/HarvestablesConfig.h"
#include "Pickups/PickupableComponent.h"

class UHarvestableSubsystem;

class UHarvestableComponent : public UPickupableComponent
{
    QS_CLASS(UHarvestableComponent, UPickupableComponent)
public:
    // Harvested, and at start when already harvested; grown back, and at start when growing.
    TScriptMulticastDelegate<void()> OnHarvested;
    TScriptMulticastDelegate<void()> OnRegenerated;
    // Filled in when the plant becomes an actor.
    FHarvestableConfig HarvestableConfig;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // None while harvested (not even focusable); Visible (Disabled kept) without an item; Disabled for an excluded
    // item; else the interactable's own state.
    EInteractableState GetInteractionState() const override;
    void StartInteraction() override;
    // "LootablePickUp" with the item's name; "< MISSING ITEM >" without an item.
    FText GetDefaultPrompt() const override;
    // Once the game state is there: OnHarvested when harvested (or without the service), else OnRegenerated.
    virtual void ApplyHarvestedState();

protected:
    uint8 GetPickupItemLevel(const UItemBaseDataAsset* InItem, UInventoryComponent& Receiver) const override { return 0; }
    void RecordPickup(FItemHandle Handle) override;

private:
    UHarvestableSubsystem* GetHarvestables() const;
    FScopedDelegateBinding RegeneratedHandle;
};
