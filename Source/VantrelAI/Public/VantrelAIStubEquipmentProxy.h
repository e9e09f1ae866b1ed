#pragma once
// The game's equipment of an NPC's agent: weapon actors of the combat layer spawned into the sockets of the pawn's
// mesh that the definition's slot mapping names, hidden, removed, their hit colliders switched on for the attacking
// slot during an attack, and their overlaps turned into the agent's attack hits. The slot tables are the game AI
// settings'; the weapons of a fist fight are the enemy configuration's. Game thread only.
#include "OstraAIStubEquipmentProxy.h"
#include "Object/WeakObjectPtr.h"

#include <map>

class AWeaponBase;
class UEnemyConfig;
class UInventoryComponent;
class UItemWeaponDataAsset;
class UPrimitiveComponent;
struct FHitResult;
struct FOstraAIBoardFragment_Combat;

class UVantrelAIStubEquipmentProxy : public UOstraAIStubEquipmentProxy
{
    QS_CLASS(UVantrelAIStubEquipmentProxy, UOstraAIStubEquipmentProxy)
public:
    // Cached by InitializeLogic from the agent's pawn; empty without one.
    FOstraAIBoardFragment_Combat* CombatFragment = nullptr;
    TWeakObjectPtr<UInventoryComponent> Inventory;
    // The pawn, when it shows sheathed weapons.
    TWeakObjectPtr<UObject> SheathedWeaponHolder;
    // The weapon spawned in each socket of the pawn's mesh.
    std::map<FName, TWeakObjectPtr<AWeaponBase>> SpawnedWeapons;

    void DeinitializeLogic() override;
    void InitializeLogic() override;
    void BP_EquipWeaponClass(const FGameplayTag& CharacterSlot, UClass* WeaponClass) override;
    void BP_EquipInventoryWeapon(const FGameplayTag& CharacterSlot, const FGameplayTag& InventorySlot) override;
    void BP_EquipWeaponClassInAllSlots(UClass* WeaponClass) override;
    void BP_UnequipWeapon(const FGameplayTag& CharacterSlot) override;
    void BP_UnequipAllWeapons() override;
    // Hit colliders of the attacking slot to query-and-probe, its weapons' hit bookkeeping reset first; or those of
    // the slot that attacked to none, and with bAll every spawned weapon's.
    void SetAttackHitboxesEnabled(bool bEnable, bool bAll) override;
    std::vector<AActor*> GetWeaponActors() const override;
    UClass* BP_GetInventoryWeaponClass(const FGameplayTag& InventorySlot) const override;
    std::vector<FGameplayTag> BP_GetItemSourceSlotsArray(const FGameplayTag& ItemSource) const override;
    UClass* BP_GetWeaponClass(const FGameplayTag& ItemSource, const FGameplayTag& Slot) const override;
    UClass* GetEquippedWeaponClass(const FGameplayTag& Slot) const override;
    void SetDefaultUnarmedWeapon(UClass* WeaponClass) override { DefaultUnarmedWeapon = WeaponClass; }
    void SetUnarmedWeaponOverride(const FGameplayTag& Tag, UClass* WeaponClass) override { UnarmedWeaponOverrides[Tag] = WeaponClass; }

    // The spawned weapon of every socket of the resolved slot, in socket order, appended.
    void GetWeaponsInSlot(const FGameplayTag& Slot, std::vector<AWeaponBase*>& OutWeapons) const;
    void GetSpawnedWeapons(std::map<FName, AWeaponBase*>& OutWeapons) const;
    void GetAttackingWeapons(std::vector<AWeaponBase*>& OutWeapons) const;
    void SetWeaponsHidden(bool bHidden);
    // An overlap of the attacking slot's last weapon's hit collider, evaluated as a hit; also the hit handler of the
    // combat service's forward sweep.
    virtual void ProcessAttackOverlap(AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex, const FHitResult& SweepResult);
    // Bound to every spawned weapon's hit collider.
    void Temp_OnHitboxOverlap(UPrimitiveComponent* OverlappedComponent, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex,
                              bool bFromSweep, const FHitResult& SweepResult);
    // The weapons of a fist or hand-to-hand fight; none here (a designer's proxy answers it).
    virtual UEnemyConfig* GetEnemyConfig() const { return nullptr; }

    // The slot of the first alias entry naming it, else the slot itself.
    FGameplayTag ResolveSlot(const FGameplayTag& Slot) const;
    // The character slot of the attack the pawn's combat performs now; the empty tag without one.
    FGameplayTag GetAttackingSlot() const;

    // What StowOrDrawWeapon handed over for an agent without a weapon to draw.
    UClass* DefaultUnarmedWeapon = nullptr;
    std::map<FGameplayTag, UClass*> UnarmedWeaponOverrides;

private:
    void EquipClassInSlot(const FGameplayTag& Slot, UClass* WeaponClass);
    void RemoveWeaponOfSocket(FName Socket);
    void EvaluateHit(UPrimitiveComponent* CollidingComponent, AActor* OtherActor, const FHitResult& SweepResult);
    const UItemWeaponDataAsset* GetWeaponItemData(const FGameplayTag& InventorySlot) const;
    void RefreshSheathedWeapons(bool bRemoved) const;
};
