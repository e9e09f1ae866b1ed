#pragma once
// The combat sounds of a fighting character. The base keeps the weapon switches of the character's root emitter in
// step with its equipped weapon; the player's and the NPCs' kinds choose the switches.
#include "InventoryTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class AQuillstoneCharacterBase;
class UAudioWeaponDataAsset;
class UCombatComponentBase;
class UInventoryComponent;
class UItemWeaponDataAsset;

class UAudioCharacterCombatComponentBase : public UActorComponent
{
    QS_CLASS(UAudioCharacterCombatComponentBase, UActorComponent)
public:
    // Called by the owning character's constructor with its inventory.
    void SetInventoryComponent(UInventoryComponent* Inventory) { InventoryComponent = Inventory; }
    UInventoryComponent* GetInventoryComponent() const { return InventoryComponent.Get(); }

    virtual void OnEquipmentSlotChanged(EEquipmentSlotType Slot);
    // Sets the switches for the held weapon; the base chooses none.
    virtual void ApplyWeaponSwitches(AQuillstoneCharacterBase* Character, const UItemWeaponDataAsset* WeaponItem, const UAudioWeaponDataAsset* WeaponData) {}
    virtual void OnAudioCacheReady();
    // What the combat component says of the player targeting this character.
    virtual void SetTargeted(bool bInTargeted) { bTargeted = bInTargeted; }
    bool IsTargeted() const { return bTargeted; }
    void OnInventoryReady();
    void UpdateWeaponSwitches();

    bool AreWeaponSwitchesApplied() const { return bWeaponSwitchesApplied; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    TWeakObjectPtr<UInventoryComponent> InventoryComponent;
    TWeakObjectPtr<UCombatComponentBase> CombatComponentBase;
    AQuillstoneCharacterBase* CastedOwner = nullptr;

private:
    bool bInventoryReady = false;
    bool bAudioCacheReady = false;
    bool bWeaponSwitchesApplied = false;
    bool bTargeted = false;
    FDelegateHandle TargetedHandle;
    FDelegateHandle CacheReadyHandle;
    FDelegateHandle InventoryReadyHandle;
    FDelegateHandle SlotChangedHandle;
};
