#pragma once
// The inventory screen's copy of the player: a full body dressed by its own appearance component from an appearance
// and an inventory given at spawn, kept in step with the inventory's weapon slot, and filmed by its own capture,
// which renders only the doll (lighting channel 2, scene captures only). While the world is paused the doll ticks
// its meshes itself.
#include "Appearance/AppearanceReceiver.h"
#include "InventoryTypes.h"
#include "Framework/Actor.h"

#include <memory>

class FStreamableHandle;
class UAppearanceBase;
class UAppearanceComponent;
class UInventoryComponent;
class UItemWeaponDataAsset;
class UPrimitiveComponent;
class USceneCaptureComponent2D;
class USkinnedMeshComponent;
class UStaticMesh;
class UStaticMeshComponent;

class AInventoryRenderDoll : public AActor, public IAppearanceReceiver
{
    QS_CLASS(AInventoryRenderDoll, AActor)
public:
    AInventoryRenderDoll();

    // Set at spawn.
    UInventoryComponent* TargetInventory = nullptr;
    UAppearanceBase* AppearanceToApply = nullptr;

    USceneCaptureComponent2D* SceneCapture = nullptr;
    UAppearanceComponent* AppearanceComponent = nullptr;
    USkeletalMeshComponent* LeaderMeshComponent = nullptr;
    USkeletalMeshComponent* HeadMeshComponent = nullptr;
    USkeletalMeshComponent* HairMeshComponent = nullptr;
    USkeletalMeshComponent* EyebrowMeshComponent = nullptr;
    USkeletalMeshComponent* BeardMeshComponent = nullptr;
    USkeletalMeshComponent* TorsoMeshComponent = nullptr;
    USkeletalMeshComponent* HandMeshComponent = nullptr;
    USkeletalMeshComponent* LegMeshComponent = nullptr;
    USkeletalMeshComponent* FeetMeshComponent = nullptr;
    UStaticMeshComponent* WeaponMesh = nullptr;
    UStaticMeshComponent* ScabbardMesh = nullptr;
    // Leader, Head, Hair, Beard, Eyebrows, Torso, Hand, Leg, Feet, Weapon Mesh, Scabbard Mesh.
    std::vector<UPrimitiveComponent*> AllMeshes;
    UItemWeaponDataAsset* ShownWeaponItem = nullptr;
    UStaticMesh* ShownWeapon = nullptr;
    UStaticMesh* ShownScabbard = nullptr;

    UAppearanceComponent* GetAppearanceComponent() const { return AppearanceComponent; }
    // Placing the weapon mesh is left to an override; the native event only stores it.
    virtual void OnWeaponMeshLoaded(UStaticMesh* InWeaponMesh);
    virtual void OnScabbardMeshLoaded(UStaticMesh* InScabbardMesh);

    // --- receiver ---
    USkeletalMeshComponent* GetMeshComponentByBodyMeshType(EBodyMeshType Type) const override;
    USkeletalMeshComponent* GetLeaderMesh() const override { return LeaderMeshComponent; }
    UInventoryComponent* GetInventory() const override { return TargetInventory; }
    // The doll follows its target inventory, so that its garments change with the player's.
    bool HasInventory() const override { return TargetInventory != nullptr; }
    bool HasOverrideLOD(int32& OutLOD) const override
    {
        OutLOD = 0;
        return true;
    }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    void HandleAppearanceApplied(UAppearanceComponent* Component);
    void HandleEquipmentSlotChanged(EEquipmentSlotType Slot, FItemHandle OldHandle, FItemHandle NewHandle);
    void ShowWeapon(UItemWeaponDataAsset* Weapon);

private:
    void FillAllMeshes();
    void PrepareGarmentMeshes(UAppearanceComponent* Component);
    void PrepareGarmentLighting(UAppearanceComponent* Component);
    void PrepareBodyMeshes(UAppearanceComponent* Component);
    // Delivers the mesh now when it is in memory, else when its load completes (and only while the doll lives).
    void DeliverMesh(const FSoftObjectPath& Path, bool bScabbard);

    FDelegateHandle AppliedHandle;
    FDelegateHandle SlotChangedHandle;
    std::vector<FDelegateHandle> PrepareHandles;
    std::vector<std::shared_ptr<FStreamableHandle>> PendingLoads;
};
