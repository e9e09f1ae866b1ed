#pragma once
// Dresses a character from an appearance and its body preset. Every change goes through one pipeline: choose the
// garment row of each slot (equipped clothing wins over the appearance's garments), collect every asset needed,
// load what is not in memory with one asynchronous request (a newer request cancels the older, so only the last
// one applies), then apply body, grooms and garments in one step. The owner implements IAppearanceReceiver and
// keeps its body-part meshes; the component owns the garment, groom and severed-limb components it creates.
// Inventory changes re-dress the character once, 0.1 s after the last of them. Game thread only.
#include "Appearance/AppearanceTypes.h"
#include "InventoryTypes.h"
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <memory>

class FStreamableHandle;
class UAppearanceBase;
class UAppearanceComponent;
class UAppearanceSubsystem;
class UCharacterBodyPreset;
class UDismembermentBoneMap;
class IAppearanceReceiver;
class UGroomComponent;
class UInventoryComponent;
class UItemClothingDataAsset;
struct FInventoryStorageState;
class UMeshComponent;
class UPrimitiveComponent;
class USkeletalMeshComponent;
class USkinnedMeshComponent;
class UStaticMesh;
class UStaticMeshComponent;

// The garment component a slot spawned.
struct FSpawnedGarmentComponentInfo
{
    QS_STRUCT(FSpawnedGarmentComponentInfo)
    USkinnedMeshComponent* SpawnedMeshComponent = nullptr;
};

// The groom component of a groom type.
struct FSpawnedGroomComponentInfo
{
    QS_STRUCT(FSpawnedGroomComponentInfo)
    UGroomComponent* SpawnedGroom = nullptr;
};

// One asynchronous load of the pipeline. While it has added itself to the service's pending loads it gives that
// count back exactly once: when it completes, or when it is cancelled (also when its last owner lets it go).
struct FAppearanceLoadRequest
{
    std::vector<FSoftObjectPath> AssetPaths;
    std::shared_ptr<FStreamableHandle> StreamableHandle;
    std::function<void(FAppearanceLoadRequest&)> OnLoaded;
    TWeakObjectPtr<UAppearanceSubsystem> Subsystem;
    bool bCountedAsPending = false;

    FAppearanceLoadRequest() = default;
    QS_NONCOPYABLE(FAppearanceLoadRequest)
    ~FAppearanceLoadRequest();

    // Appends a non-empty path unless an equal one is listed.
    void AddPath(const FSoftObjectPath& Path);
    // Every path names an object in memory (an empty list is all loaded).
    bool IsAllLoaded() const;
    // The handle is neither cancelled nor released and has neither completed nor stalled.
    bool IsLoading() const;
    // Counts itself as pending and asks for the load; OnLoaded then runs on a later frame unless cancelled.
    static void StartLoad(const std::shared_ptr<FAppearanceLoadRequest>& Request, std::function<void(FAppearanceLoadRequest&)> InOnLoaded);
    void Cancel();

private:
    void Uncount();
};

// What the appearance shows per slot and which clothing belongs in which equipment slot.
struct FGarmentSelection
{
    std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*> Rows;
    std::map<EEquipmentSlotType, UItemClothingDataAsset*> Items;
};

class UAppearanceComponent : public UActorComponent
{
    QS_CLASS(UAppearanceComponent, UActorComponent)
public:
    UAppearanceComponent() = default;
    QS_NONCOPYABLE(UAppearanceComponent)
    ~UAppearanceComponent() override;

    // --- reflected state ---
    UDismembermentBoneMap* DismembermentBoneMap = nullptr;
    std::map<EDismemberLimb, UStaticMesh*> LoadedDismembermentMeshes;
    std::map<EAppearanceSlot, FSpawnedGarmentComponentInfo> SpawnedGarmentMeshComponents;
    std::map<EBodyGroomType, FSpawnedGroomComponentInfo> SpawnedGroomComponents;
    // Applied at BeginPlay when set before it.
    UAppearanceBase* DeferredAppearance = nullptr;
    // Garments always use their authored mesh, never a quality replacement.
    bool bIgnoreQualityLevel = false;
    // Read by nothing here (kept for content and scripts).
    bool bRemoveItemsOnUnequip = false;
    std::vector<UObject*> LoadedObjectsCache;
    std::vector<UStaticMeshComponent*> SpawnedDismemberedLimbs;
    std::vector<EDismemberLimb> DismemberedLimbs;

    // --- events ---
    using FOnAppearanceEvent = TMulticastDelegate<void(UAppearanceComponent*)>;
    // Begin play ended, or a synchronisation kept the appearance.
    FOnAppearanceEvent OnAppearanceUpdated;
    // RefreshGarments ran.
    FOnAppearanceEvent OnAppearanceRefreshed;
    // An applied appearance is complete.
    FOnAppearanceEvent OnAppearanceApplied;
    // Garment components were created or destroyed.
    FOnAppearanceEvent OnGarmentComponentsChanged;
    // UpdateGarments ended.
    FOnAppearanceEvent OnGarmentsUpdated;
    // The garment rows by slot (GetGarmentRows) were rebuilt from the appearance and the equipment.
    FOnAppearanceEvent OnGarmentMapRebuiltEvent;
    // ApplyCurrentBody ended.
    FOnAppearanceEvent OnBodyAppliedNative;
    // The owner's inventory finished its post-game-ready step.
    TMulticastDelegate<void(TWeakObjectPtr<UInventoryComponent>)> OnInventoryReadyNative;

    // --- operations ---
    // Starts the pipeline for the appearance; nothing for none or before BeginPlay set the receiver.
    virtual void ApplyAppearance(UAppearanceBase* InAppearance);
    // Starts the pipeline for a body preset alone (none skips the body steps and re-applies the garments).
    void ApplyBody(UCharacterBodyPreset* InBody);
    UAppearanceBase* GetCurrentAppearance() const { return CurrentAppearance; }
    UCharacterBodyPreset* GetCurrentBody() const { return CurrentBody; }
    USkinnedMeshComponent* GetGarmentMeshComponent(EAppearanceSlot InSlot) const;
    UGroomComponent* GetGroomComponent(EBodyGroomType InType) const;
    void LeaderMeshRefreshBoneTransforms();
    // Schedules one refresh 0.1 s from the first of a burst of calls.
    void OnInventoryContentsChanged();
    void SetAppearanceVisibility(bool bHide);
    void SetIgnoreInventoryEquipEvents(bool bIgnore) { bIgnoreInventoryEquipEvents = bIgnore; }
    // Severs the limb once per component: its bone is hidden and a physics mesh of it is thrown.
    void DismemberLimb(EDismemberLimb InLimb, const FDismembermentForceParams& DismembermentForceParams);
    // Brings every appearance mesh's level of detail and lighting in line with the owner's cinematic mode.
    virtual void RefreshCinematicLOD();

    // Walk the existing components not being destroyed, in the enumerators' order.
    virtual void ForEachBodyMeshComponent(const std::function<void(EBodyMeshType, USkeletalMeshComponent*)>& Visit) const;
    virtual void ForEachGroomComponent(const std::function<void(EBodyGroomType, UGroomComponent*)>& Visit) const;
    virtual void ForEachGarmentMeshComponent(const std::function<void(EAppearanceSlot, USkinnedMeshComponent*)>& Visit) const;

    // --- the pipeline ---
    void RefreshAppearance();
    void RefreshGarments();
    // The effective appearance (after its regional replacement) with its rows and items for the storage.
    UAppearanceBase* BuildGarmentSelection(UAppearanceBase* InAppearance, uint32 StorageId, FGarmentSelection& Out) const;
    // The same selection without a component: dressed from the stored inventory StorageId (0: from UnnamedStorage,
    // none without it), Context naming the game; bLocalize follows the regional replacement.
    static UAppearanceBase* BuildSelectionFor(const UObject* Context, UAppearanceBase* InAppearance, uint32 StorageId,
                                              const FInventoryStorageState* UnnamedStorage, bool bLocalize, FGarmentSelection& Out);
    void SyncEquipmentWithInventory();
    // Appends, in order and without duplicates, every asset an apply of these needs.
    void CollectAssetsToLoad(const UAppearanceBase* InAppearance, const UCharacterBodyPreset* InBody, bool bInIgnoreQualityLevel,
                             const std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*>& Rows, FAppearanceLoadRequest& Request) const;
    void ApplyMeshLOD(UMeshComponent* Mesh) const;

    // --- garments and bodies ---
    void UpdateGarments();
    void UpdateGarmentComponents();
    void ApplyGarmentRow(EAppearanceSlot Slot, const FAppearanceClothingUnitRow* Row);
    void UpdateBodyMeshVisibility();
    void UpdateGarmentLayerMasks();
    void ApplyCurrentBody();
    void ApplyBodyMesh(EBodyMeshType Type);
    void UpdateGroomComponents();

    // --- state the tests and the characters read ---
    const std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*>& GetGarmentRows() const { return GarmentRows; }
    const std::map<EEquipmentSlotType, UItemClothingDataAsset*>& GetAppliedItems() const { return AppliedItems; }
    uint8 GetAccumulatedBodyHideMask() const { return AccumulatedBodyHideMask; }
    uint8 GetAccumulatedGarmentHideMask() const { return AccumulatedGarmentHideMask; }
    uint32 GetAccumulatedBodyMasks() const { return AccumulatedBodyMasks; }
    float GetGauntletIndexValue() const { return GauntletIndexValue; }
    bool IsInventoryReady() const { return bInventoryReady; }
    bool IsRefreshPending() const { return RefreshTimerHandle.IsValid(); }
    bool IsApplyLoading() const;
    UInventoryComponent* GetFollowedInventory() const { return Inventory.Get(); }
    USkeletalMeshComponent* GetLeaderMesh() const { return LeaderMesh.Get(); }
    // The dismemberment gate: false in the product regions the global appearance settings list.
    static bool IsDismembermentAllowed();

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;
    // The apply's last step once its assets are in memory (bFollowsReplacement: started by a synchronisation).
    void FinishApplyAppearance(UAppearanceBase* Applied, bool bFollowsReplacement);

private:
    UAppearanceBase* BuildSelection(UAppearanceBase* InAppearance, uint32 StorageId, FGarmentSelection& Out, bool bLocalize) const;
    void StartApply(UAppearanceBase* InAppearance, bool bFollowsReplacement);
    void FinishApplyBody(UCharacterBodyPreset* Body);
    // Runs Finish once every path of the request is in memory: at once, or when its load completes.
    void LoadThen(const std::shared_ptr<FAppearanceLoadRequest>& Request, std::function<void()> Finish, bool bCacheLoaded);
    void CacheLoadedObjects(const FAppearanceLoadRequest& Request);
    void HandleInventoryReady();
    void FinishLeaderAsyncPhysics();
    void FinishAppearanceMesh(UMeshComponent* Mesh) const;
    USkeletalMesh* ResolveGarmentMesh(const FAppearanceClothingUnitRow& Row) const;
    FSoftObjectPath GarmentMeshPath(const FAppearanceClothingUnitRow& Row, bool bInIgnoreQualityLevel) const;
    void WriteCustomPrimitiveData(UPrimitiveComponent* Primitive) const;
    bool SpawnDismemberedLimb(EDismemberLimb Limb, const FDismembermentForceParams& Params);
    void HideDismemberedBone(EDismemberLimb Limb);
    void SyncGroomEntries();
    bool ReceiverIsInCinematic() const;
    void UnbindInventory();
    // The followed inventory; before BeginPlay the receiver's (an owner being set up), which is not kept.
    UInventoryComponent* ResolveInventory() const;

    // The receiver answers through the owning actor, while it lives.
    TWeakObjectPtr<UObject> ReceiverObject;
    UAppearanceBase* CurrentAppearance = nullptr;
    UCharacterBodyPreset* CurrentBody = nullptr;

    uint8 AccumulatedBodyHideMask = 0;
    uint8 AccumulatedBodyShadowHideMask = 0;
    uint8 AccumulatedGarmentHideMask = 0;
    bool bAppearanceHidden = false;
    uint32 AccumulatedBodyMasks = 0;
    std::map<EAppearanceSlot, uint32> GarmentBodyMasks;
    float GauntletIndexValue = 0.0f;
    TWeakObjectPtr<UInventoryComponent> Inventory;
    TWeakObjectPtr<USkeletalMeshComponent> LeaderMesh;
    std::shared_ptr<FAppearanceLoadRequest> ApplyRequest;
    std::shared_ptr<FAppearanceLoadRequest> RefreshRequest;
    std::map<EEquipmentSlotType, UItemClothingDataAsset*> AppliedItems;
    std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*> GarmentRows;
    bool bIgnoreInventoryEquipEvents = false;
    bool bInventoryReady = false;
    // Set while an apply that followed a regional replacement synchronises: a second replacement is not followed.
    bool bSyncingReplacementApply = false;
    FTimerHandle RefreshTimerHandle;
    FDelegateHandle QualityChangedHandle;
    FDelegateHandle EquipmentChangedHandle;
    FDelegateHandle ContentsChangedHandle;
    FDelegateHandle PostGameReadyHandle;
};
