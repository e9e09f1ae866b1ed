#pragma once
// The combat sounds of a fighting character. The base keeps the weapon switches of the character's root emitter in
// step with its equipped weapon; the player's and the NPCs' kinds choose the switches.
#include "InventoryTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class AQuillstoneCharacterBase;
class UAudioWeaponDataAsset;
class UInventoryComponent;
class UItemWeaponDataAsset;

class UAudioCharacterCombatComponentBase : public UActorComponent
{
    QS_CLASS(UAudioCharacterCombatComponentBase, UActorComponent)
public:
    // Called by the owning character's constructor with its inventory.
    void SetInventoryComponent(UInventoryComponent* Inventory) { InventoryComponent = Inventory; }

    virtual void OnEquipmentSlotChanged(EEquipmentSlotType Slot);
    // Sets the switches for the held weapon; the base chooses none.
    virtual void ApplyWeaponSwitches(AQuillstoneCharacterBase* Character, const UItemWeaponDataAsset* WeaponItem, const UAudioWeaponDataAsset* WeaponData) {}
    virtual void OnAudioCacheReady();
    void OnInventoryReady();
    void UpdateWeaponSwitches();

    bool AreWeaponSwitchesApplied() const { return bWeaponSwitchesApplied; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    TWeakObjectPtr<UInventoryComponent> InventoryComponent;
    AQuillstoneCharacterBase* CastedOwner = nullptr;

private:
    bool bInventoryReady = false;
    bool bAudioCacheReady = false;
    bool bWeaponSwitchesApplied = false;
    FDelegateHandle CacheReadyHandle;
    FDelegateHandle InventoryReadyHandle;
    FDelegateHandle SlotChangedHandle;
};
