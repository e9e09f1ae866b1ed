#pragma once
// Keeps the weapon switches of an actor's sound emitter in step with the weapon its inventory holds.
#include "InventoryTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"

class UOVAudioComponent;
class UAppearanceComponent;
class UInventoryComponent;

class UAudioInventoryComponent : public UActorComponent
{
    QS_CLASS(UAudioInventoryComponent, UActorComponent)
public:
    TWeakObjectPtr<UInventoryComponent> InventoryComponent;

    void OnInventoryReady();
    void OnAudioCacheReady();
    // Runs once both the inventory and the audio data are ready, then again on every weapon-hand change.
    void UpdateWeaponSwitches();
    void OnEquipmentSlotChanged(EEquipmentSlotType Slot, FItemHandle OldHandle, FItemHandle NewHandle);

    bool AreSwitchesApplied() const { return bSwitchesApplied; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    UOVAudioComponent* FindAudioComponent() const;

    bool bInventoryReady = false;
    bool bAudioCacheReady = false;
    bool bSwitchesApplied = false;
    FDelegateHandle InventoryReadyHandle;
    FDelegateHandle SlotChangedHandle;
    FDelegateHandle CacheReadyHandle;
    // An owner without an inventory of its own shows the one its appearance follows.
    TWeakObjectPtr<UAppearanceComponent> AppearanceComponent;
    FDelegateHandle AppearanceInventoryHandle;
};
