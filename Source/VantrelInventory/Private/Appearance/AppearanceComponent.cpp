/*
 * Dresses a character: it turns an appearance asset and the contents of the followed inventory
 * into garment rows, loads the assets these need, and then updates body, garments and inventory.
 * Applying and refreshing have separate load requests, and a new request of either kind cancels
 * the previous one of its kind. Both paths go through SyncEquipmentWithInventory, which rebuilds
 * the rows and writes the chosen clothes back to the inventory. Inventory changes lead to a
 * delayed refresh, which waits while an apply is loading. The owner must be an appearance
 * receiver, found in BeginPlay; before that, applying does nothing.
 */
#include "Appearance/AppearanceComponent.h"
#include "Appearance/AppearanceBase.h"
#include "Appearance/AppearanceReceiver.h"
#include "Appearance/AppearanceSubsystem.h"
#include "Appearance/CharacterBodyPreset.h"
#include "Appearance/DismembermentTypes.h"
#include "Appearance/GlobalAppearanceSettings.h"
#include "CinematicLighting.h"
#include "InventoryComponent.h"
#include "InventoryLog.h"
#include "InventorySubsystem.h"
#include "Items/ItemClothingDataAsset.h"
#include "ProductRegion.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/GroomComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponentBudgeted.h"
#include "Content/AssetManager.h"
#include "Core/ConsoleManager.h"
#include "Framework/Actor.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
const FConsoleVariableHandle AppearanceOverrideCinematicLOD("ov.Appearance.OverrideCinematicLOD");
} // namespace

QS_IMPLEMENT_STRUCT(FSpawnedGarmentComponentInfo, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, SpawnedMeshComponent); })
QS_IMPLEMENT_STRUCT(FSpawnedGroomComponentInfo, "VantrelInventory", [](auto& S) { QS_PROPERTY(S, SpawnedGroom); })
QS_IMPLEMENT_CLASS(UAppearanceComponent, "VantrelInventory", [](auto& C) {
    QS_PROPERTY(C, DismembermentBoneMap);
    QS_PROPERTY(C, LoadedDismembermentMeshes);
    QS_PROPERTY(C, SpawnedGarmentMeshComponents);
    QS_PROPERTY(C, SpawnedGroomComponents);
    QS_PROPERTY(C, DeferredAppearance);
    QS_PROPERTY(C, bIgnoreQualityLevel);
    QS_PROPERTY(C, bRemoveItemsOnUnequip);
    QS_PROPERTY(C, LoadedObjectsCache);
    QS_PROPERTY(C, SpawnedDismemberedLimbs);
    QS_PROPERTY(C, DismemberedLimbs);
})

TAutoConsoleVariable<bool> CVarAsyncSkeletalPhysicCreation("ov.AsyncSkeletalPhysicCreation", true, "Allow async physic creation for skeletal mesh.");
// Kept for the configurations that set it; nothing reads it.
TAutoConsoleVariable<bool> CVarAsyncSkeletalPhysicDestruction("ov.AsyncSkeletalPhysicDestruction", true, "Allow async physic destruction for skeletal mesh.");

namespace
{
// The equipment slots an appearance can dress. The selection and the write-back go through these,
// so items in other slots are left alone.
constexpr EEquipmentSlotType EquipmentOrder[] = {EEquipmentSlotType::Head, EEquipmentSlotType::Chest, EEquipmentSlotType::Hands, EEquipmentSlotType::Legs,
                                                 EEquipmentSlotType::Feet};
// Gathers a burst of inventory changes, such as a whole outfit being swapped, into one refresh.
constexpr float RefreshDelaySeconds = 0.1f;

// The value a storage slot shows (-2 when the storage has no entry).
FItemHandle EquippedHandleIn(const FInventoryStorageState* Storage, EEquipmentSlotType Slot)
{
    // A missing storage reads the same as a slot that was never set. The difference from SlotEmpty
    // matters in the selection: an unset slot keeps the appearance's garment, an empty one takes
    // it off.
    return Storage ? InventoryLoadouts::GetEquippedHandle(*Storage, Slot, -1, true) : SlotUnset;
}
} // namespace

// --- the load request ---

FAppearanceLoadRequest::~FAppearanceLoadRequest() { Cancel(); }

// Drops null paths and repeats, so callers can add optional references and shared materials
// without checks of their own.
void FAppearanceLoadRequest::AddPath(const FSoftObjectPath& Path)
{
    if (!Path.IsNull() && std::find(AssetPaths.begin(), AssetPaths.end(), Path) == AssetPaths.end())
    {
        AssetPaths.push_back(Path);
    }
}

bool FAppearanceLoadRequest::IsAllLoaded() const
{
    // Also true for a request without paths, which lets an appearance that needs nothing finish at
    // once. The paths are resolved in memory; nothing is loaded here.
    return std::all_of(AssetPaths.begin(), AssetPaths.end(), [](const FSoftObjectPath& Path) { return Path.ResolveObject() != nullptr; });
}

bool FAppearanceLoadRequest::IsLoading() const
{
    // A request that was never started, has completed, was cancelled or is stalled does not count
    // as loading.
    return StreamableHandle && StreamableHandle->IsActive() && !StreamableHandle->HasLoadCompleted() && !StreamableHandle->IsStalled();
}

// Takes the request as a shared pointer because the callbacks below refer back to it weakly. The
// owner has to keep it alive, or its completion does nothing.
void FAppearanceLoadRequest::StartLoad(const std::shared_ptr<FAppearanceLoadRequest>& Request, std::function<void(FAppearanceLoadRequest&)> InOnLoaded)
{
    Request->OnLoaded = std::move(InOnLoaded);
    // The flag keeps the subsystem's pending count paired: one addition per request, taken back
    // once by Uncount, even if the load is started again.
    if (!Request->bCountedAsPending)
    {
        if (UAppearanceSubsystem* Subsystem = Request->Subsystem.Get())
        {
            Subsystem->AddPendingLoad();
            Request->bCountedAsPending = true;
        }
    }
    // The request owns the streaming handle and the handle owns the callbacks. A strong reference
    // here would close that circle and keep the request alive.
    const std::weak_ptr<FAppearanceLoadRequest> Weak = Request;
    Request->StreamableHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        Request->AssetPaths, FStreamableDelegate::CreateLambda([Weak] {
            // The lock holds the request for the length of the callback. OnLoaded may replace or
            // reset the owner's pointer to it, and the following Uncount still works on a live
            // object.
            if (const std::shared_ptr<FAppearanceLoadRequest> Self = Weak.lock())
            {
                if (Self->OnLoaded)
                {
                    Self->OnLoaded(*Self);
                }
                // After OnLoaded, so the load counts as pending until its result has been put to
                // use.
                Self->Uncount();
            }
        }),
        FStreamableManager::DefaultAsyncLoadPriority, false, "FAppearanceLoadRequest");
    // Covers a cancellation that comes from outside this class; otherwise the pending count would
    // stay raised.
    Request->StreamableHandle->BindCancelDelegate(FStreamableDelegate::CreateLambda([Weak] {
        if (const std::shared_ptr<FAppearanceLoadRequest> Self = Weak.lock())
        {
            Self->Uncount();
        }
    }));
}

// Reached from completion, cancellation and the destructor. The flag makes repeated calls
// harmless, and without a subsystem there is no count left to lower.
void FAppearanceLoadRequest::Uncount()
{
    if (!bCountedAsPending)
    {
        return;
    }
    if (UAppearanceSubsystem* Owner = Subsystem.Get())
    {
        Owner->RemovePendingLoad();
    }
    bCountedAsPending = false;
}

void FAppearanceLoadRequest::Cancel()
{
    if (IsLoading())
    {
        // The callback is taken off before the handle is cancelled, so the one Uncount below
        // settles the count and nothing calls back during the cancellation.
        StreamableHandle->BindCancelDelegate(FStreamableDelegate());
        StreamableHandle->CancelHandle();
    }
    Uncount();
}

// --- life cycle ---

UAppearanceComponent::~UAppearanceComponent()
{
    // The requests must not outlive the component that their completions call into.
    if (ApplyRequest)
    {
        ApplyRequest->Cancel();
    }
    if (RefreshRequest)
    {
        RefreshRequest->Cancel();
    }
}

void UAppearanceComponent::OnRegister()
{
    Super::OnRegister();
    // A component can be registered more than once in its life. The handle check prevents a second
    // binding, which would refresh twice for one change of quality.
    if (UAppearanceSubsystem* Subsystem = UAppearanceSubsystem::Get(this); Subsystem && !QualityChangedHandle.IsValid())
    {
        QualityChangedHandle = Subsystem->OnAppearanceQualityLevelChanged.AddWeakLambda(this, [this] { RefreshAppearance(); });
    }
}

void UAppearanceComponent::OnUnregister()
{
    Super::OnUnregister();
    if (UAppearanceSubsystem* Subsystem = UAppearanceSubsystem::Get(this); Subsystem && QualityChangedHandle.IsValid())
    {
        Subsystem->OnAppearanceQualityLevelChanged.Remove(QualityChangedHandle);
    }
    // Reset even if the subsystem is already gone, so a later registration binds again.
    QualityChangedHandle.Reset();
}

// Finds the receiver first, then its inventory, and applies the deferred appearance last, because
// StartApply needs the one and reads the other.
void UAppearanceComponent::BeginPlay()
{
    Super::BeginPlay();
    AActor* Owner = GetOwner();
    // An owner that is no receiver leaves this null, and later requests to apply an appearance or
    // a body return at once.
    ReceiverObject = AppearanceReceiver::Find(Owner) ? Owner : nullptr;
    LeaderMesh = AppearanceReceiver::GetLeaderMesh(ReceiverObject.Get());
    if (AppearanceReceiver::HasInventory(ReceiverObject.Get()))
    {
        Inventory = AppearanceReceiver::GetInventory(ReceiverObject.Get());
        if (UInventoryComponent* Followed = Inventory.Get())
        {
            // The inventory may outlive this component (the render doll follows the player's): weak bindings,
            // removed again at end of play.
            EquipmentChangedHandle = Followed->OnEquipmentSlotChangedNative.AddWeakLambda(
                this, [this](EEquipmentSlotType, FItemHandle, FItemHandle) { OnInventoryContentsChanged(); });
            ContentsChangedHandle = Followed->OnInventoryContentsChanged.AddWeakLambda(this, [this] { OnInventoryContentsChanged(); });
            // The inventory may have become ready before this component began play, in which case
            // its event will not help and the step is run directly.
            if (Followed->IsReady())
            {
                HandleInventoryReady();
            }
            else
            {
                PostGameReadyHandle = Followed->OnPostGameReadyNative.AddWeakLambda(this, [this] { HandleInventoryReady(); });
            }
        }
    }
    if (DeferredAppearance)
    {
        ApplyAppearance(DeferredAppearance);
    }
    OnAppearanceUpdated.Broadcast(this);
}

void UAppearanceComponent::HandleInventoryReady()
{
    // Opens RefreshAppearance, which ignores changes until now. It is set before the broadcast so
    // that a listener can already ask for a refresh.
    bInventoryReady = true;
    OnInventoryReadyNative.Broadcast(Inventory);
}

void UAppearanceComponent::UnbindInventory()
{
    // The inventory is held weakly and may be gone. The handles are reset in either case, so a
    // second call finds nothing to remove.
    if (UInventoryComponent* Followed = Inventory.Get())
    {
        Followed->OnEquipmentSlotChangedNative.Remove(EquipmentChangedHandle);
        Followed->OnInventoryContentsChanged.Remove(ContentsChangedHandle);
        Followed->OnPostGameReadyNative.Remove(PostGameReadyHandle);
    }
    EquipmentChangedHandle.Reset();
    ContentsChangedHandle.Reset();
    PostGameReadyHandle.Reset();
}

void UAppearanceComponent::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    UnbindInventory();
    if (UWorld* World = GetWorld(); World && RefreshTimerHandle.IsValid())
    {
        // A refresh still waiting must not run after the end of play.
        World->GetTimerManager().ClearTimer(RefreshTimerHandle);
    }
    RefreshTimerHandle.Invalidate();
    SpawnedDismemberedLimbs.clear();
}

void UAppearanceComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    Super::OnComponentDestroyed(bDestroyingHierarchy);
    // Cancelled before being released: a finish step in progress may hold its own reference, and
    // resetting the pointer alone would then not stop the load.
    if (ApplyRequest)
    {
        ApplyRequest->Cancel();
    }
    if (RefreshRequest)
    {
        RefreshRequest->Cancel();
    }
    ApplyRequest.reset();
    RefreshRequest.reset();
}

// --- simple operations ---

USkinnedMeshComponent* UAppearanceComponent::GetGarmentMeshComponent(EAppearanceSlot InSlot) const
{
    const auto It = SpawnedGarmentMeshComponents.find(InSlot);
    return It != SpawnedGarmentMeshComponents.end() ? It->second.SpawnedMeshComponent : nullptr;
}

UGroomComponent* UAppearanceComponent::GetGroomComponent(EBodyGroomType InType) const
{
    const auto It = SpawnedGroomComponents.find(InType);
    return It != SpawnedGroomComponents.end() ? It->second.SpawnedGroom : nullptr;
}

void UAppearanceComponent::LeaderMeshRefreshBoneTransforms()
{
    if (USkeletalMeshComponent* Leader = LeaderMesh.Get())
    {
        Leader->RefreshBoneTransforms();
    }
}

// True hides, false shows. The flag is stored before the garments are rebuilt, and listeners
// receive the refresh event as they do after an inventory change.
void UAppearanceComponent::SetAppearanceVisibility(bool bHide)
{
    bAppearanceHidden = bHide;
    RefreshGarments();
}

bool UAppearanceComponent::IsApplyLoading() const { return ApplyRequest && ApplyRequest->IsLoading(); }

bool UAppearanceComponent::ReceiverIsInCinematic() const { return AppearanceReceiver::IsInCinematicMode(ReceiverObject.Get()); }

void UAppearanceComponent::ForEachBodyMeshComponent(const std::function<void(EBodyMeshType, USkeletalMeshComponent*)>& Visit) const
{
    // Goes through a fixed order of types and asks the receiver for each component. Missing ones
    // and those being destroyed are skipped, so the visitor gets a usable pointer.
    for (EBodyMeshType Type : BodyMeshTypeOrder)
    {
        USkeletalMeshComponent* Mesh = AppearanceReceiver::GetMeshComponentByBodyMeshType(ReceiverObject.Get(), Type);
        if (Mesh && !Mesh->IsBeingDestroyed())
        {
            Visit(Type, Mesh);
        }
    }
}

void UAppearanceComponent::ForEachGroomComponent(const std::function<void(EBodyGroomType, UGroomComponent*)>& Visit) const
{
    // The visitor runs inside the loop over the map and must not remove the entry it is visiting.
    // The same holds for the garments below.
    for (const auto& [Type, Info] : SpawnedGroomComponents)
    {
        if (Info.SpawnedGroom && !Info.SpawnedGroom->IsBeingDestroyed())
        {
            Visit(Type, Info.SpawnedGroom);
        }
    }
}

void UAppearanceComponent::ForEachGarmentMeshComponent(const std::function<void(EAppearanceSlot, USkinnedMeshComponent*)>& Visit) const
{
    for (const auto& [Slot, Info] : SpawnedGarmentMeshComponents)
    {
        if (Info.SpawnedMeshComponent && !Info.SpawnedMeshComponent->IsBeingDestroyed())
        {
            Visit(Slot, Info.SpawnedMeshComponent);
        }
    }
}

// Sets the level of detail, shadow and lighting again on what is already spawned, without loading
// or rebuilding garments. The leader is handled on its own, since it need not be among the body
// meshes.
void UAppearanceComponent::RefreshCinematicLOD()
{
    ForEachGarmentMeshComponent([this](EAppearanceSlot, USkinnedMeshComponent* Mesh) { FinishAppearanceMesh(Mesh); });
    ForEachBodyMeshComponent([this](EBodyMeshType, USkeletalMeshComponent* Mesh) { FinishAppearanceMesh(Mesh); });
    ForEachGroomComponent([this](EBodyGroomType, UGroomComponent* Groom) { FinishAppearanceMesh(Groom); });
    if (USkeletalMeshComponent* Leader = LeaderMesh.Get())
    {
        FinishAppearanceMesh(Leader);
    }
}

// --- the pipeline ---

void UAppearanceComponent::ApplyAppearance(UAppearanceBase* InAppearance) { StartApply(InAppearance, false); }

// Works out what will be worn, loads that, and leaves the rest to FinishApplyAppearance. The flag
// says that this apply was itself started by a regional replacement, which stops the finish step
// from following another one.
void UAppearanceComponent::StartApply(UAppearanceBase* InAppearance, bool bFollowsReplacement)
{
    if (!InAppearance || !ReceiverObject.IsValid())
    {
        return;
    }
    if (ApplyRequest)
    {
        // Without this an older, slower load could finish after the newer one and put the previous
        // appearance back on.
        ApplyRequest->Cancel();
    }
    const UInventoryComponent* Followed = ResolveInventory();
    FGarmentSelection Selection;
    // The selection here serves to list the assets. It is built again when the load is done,
    // because the inventory can change in the meantime.
    UAppearanceBase* Effective = BuildGarmentSelection(InAppearance, Followed ? Followed->GetStorageId() : 0, Selection);
    ApplyRequest = std::make_shared<FAppearanceLoadRequest>();
    ApplyRequest->Subsystem = UAppearanceSubsystem::Get(this);
    CollectAssetsToLoad(Effective, Effective ? Effective->BodyPreset : nullptr, bIgnoreQualityLevel, Selection.Rows, *ApplyRequest);
    LoadThen(ApplyRequest, [this, Effective, bFollowsReplacement] { FinishApplyAppearance(Effective, bFollowsReplacement); }, true);
}

// Changes the body under the present garments. It passes no appearance, so no dismemberment meshes
// are requested, and CurrentAppearance stays as it is.
void UAppearanceComponent::ApplyBody(UCharacterBodyPreset* InBody)
{
    if (!ReceiverObject.IsValid())
    {
        return;
    }
    if (ApplyRequest)
    {
        ApplyRequest->Cancel();
    }
    ApplyRequest = std::make_shared<FAppearanceLoadRequest>();
    ApplyRequest->Subsystem = UAppearanceSubsystem::Get(this);
    CollectAssetsToLoad(nullptr, InBody, bIgnoreQualityLevel, GarmentRows, *ApplyRequest);
    LoadThen(ApplyRequest, [this, InBody] { FinishApplyBody(InBody); }, true);
}

void UAppearanceComponent::CacheLoadedObjects(const FAppearanceLoadRequest& Request)
{
    // Holds the loaded objects in a registered property until the finish step has handed them to
    // the components and clears the list.
    for (const FSoftObjectPath& Path : Request.AssetPaths)
    {
        UObject* Loaded = Path.ResolveObject();
        if (std::find(LoadedObjectsCache.begin(), LoadedObjectsCache.end(), Loaded) == LoadedObjectsCache.end())
        {
            LoadedObjectsCache.push_back(Loaded);
        }
    }
}

// Runs the finish step at once if everything is in memory, otherwise after the load. Callers must
// expect that it has already run when this returns, and so set up the request completely
// beforehand.
void UAppearanceComponent::LoadThen(const std::shared_ptr<FAppearanceLoadRequest>& Request, std::function<void()> Finish, bool bCacheLoaded)
{
    if (Request->IsAllLoaded())
    {
        if (bCacheLoaded)
        {
            CacheLoadedObjects(*Request);
        }
        Finish();
        return;
    }
    LoadedObjectsCache.clear();
    const TWeakObjectPtr<UAppearanceComponent> WeakThis(this);
    // The finish callables capture the component as a plain pointer. This weak check comes before
    // they run, and a component that has been destroyed or unregistered drops the result.
    FAppearanceLoadRequest::StartLoad(Request, [WeakThis, Finish = std::move(Finish), bCacheLoaded](FAppearanceLoadRequest& Loaded) {
        UAppearanceComponent* Self = WeakThis.Get();
        if (!Self || !Self->IsRegistered())
        {
            return;
        }
        if (bCacheLoaded)
        {
            Self->CacheLoadedObjects(Loaded);
        }
        Finish();
    });
}

void UAppearanceComponent::FinishApplyAppearance(UAppearanceBase* Applied, bool bFollowsReplacement)
{
    // Keeps the request (and its finish callable) alive while it runs; a newer apply may replace it meanwhile.
    const std::shared_ptr<FAppearanceLoadRequest> Running = ApplyRequest;
    // Set before the synchronisation, which builds its selection from CurrentAppearance.
    CurrentAppearance = Applied;
    CurrentBody = Applied ? Applied->BodyPreset : nullptr;
    LoadedDismembermentMeshes.clear();
    if (Applied)
    {
        for (const auto& [Limb, Mesh] : Applied->DismembermentMeshes)
        {
            // Get resolves the reference without loading; the meshes were among the paths of this
            // request.
            LoadedDismembermentMeshes[Limb] = Mesh.Get();
        }
    }
    // Raised just for the call below, so that a later synchronisation from a refresh may follow a
    // replacement again.
    bSyncingReplacementApply = bFollowsReplacement;
    SyncEquipmentWithInventory();
    bSyncingReplacementApply = false;
    // Detects a nested apply by identity. If its assets are in memory it has already finished and
    // cleared ApplyRequest, and if not, ApplyRequest holds the new request; in both cases it
    // differs from the one running. Going on here would dress the character from the outdated
    // appearance and announce it too early.
    if (ApplyRequest != Running)
    {
        // The synchronisation started the apply of a regional replacement, which finishes on its own.
        return;
    }
    // The body comes before the garments, and the leader's physics is completed last. Listeners
    // are told after the request is cleared, so one that starts a new apply does not have it
    // wiped.
    ApplyCurrentBody();
    UpdateGarments();
    FinishLeaderAsyncPhysics();
    LoadedObjectsCache.clear();
    ApplyRequest.reset();
    OnAppearanceApplied.Broadcast(this);
}

void UAppearanceComponent::FinishApplyBody(UCharacterBodyPreset* Body)
{
    CurrentBody = Body;
    SyncEquipmentWithInventory();
    ApplyCurrentBody();
    UpdateGarments();
    FinishLeaderAsyncPhysics();
    LoadedObjectsCache.clear();
}

void UAppearanceComponent::FinishLeaderAsyncPhysics()
{
    if (USkeletalMeshComponent* Leader = LeaderMesh.Get())
    {
        // Waits for physics still being created in the background, so it exists by the time the
        // apply is reported as finished.
        Leader->FinishAsyncPhysicsCreation();
    }
}

void UAppearanceComponent::OnInventoryContentsChanged()
{
    UWorld* World = GetWorld();
    if (RefreshTimerHandle.IsValid() || !World)
    {
        return;
    }
    const TWeakObjectPtr<UAppearanceComponent> WeakThis(this);
    World->GetTimerManager().SetTimer(
        RefreshTimerHandle, FTimerDelegate::CreateLambda([WeakThis] {
            if (UAppearanceComponent* Self = WeakThis.Get())
            {
                Self->RefreshAppearance();
                Self->RefreshTimerHandle.Invalidate();
            }
        }),
        RefreshDelaySeconds, false);
}

void UAppearanceComponent::RefreshAppearance()
{
    // The first flag is set while the synchronisation equips items itself. Before the inventory is
    // ready its slots say nothing reliable about what is worn.
    if (bIgnoreInventoryEquipEvents || !bInventoryReady)
    {
        return;
    }
    if (IsApplyLoading())
    {
        // Never refresh under a loading apply: look again a little later.
        if (UWorld* World = GetWorld(); World && RefreshTimerHandle.IsValid())
        {
            World->GetTimerManager().ClearTimer(RefreshTimerHandle);
        }
        // The handle has to be invalid before the next call, which otherwise takes the old timer
        // for one still waiting and returns.
        RefreshTimerHandle.Invalidate();
        OnInventoryContentsChanged();
        return;
    }
    if (RefreshRequest)
    {
        RefreshRequest->Cancel();
    }
    // Brings GarmentRows up to date first, since the assets to load are collected from it.
    SyncEquipmentWithInventory();
    RefreshRequest = std::make_shared<FAppearanceLoadRequest>();
    RefreshRequest->Subsystem = UAppearanceSubsystem::Get(this);
    CollectAssetsToLoad(CurrentAppearance, CurrentAppearance ? CurrentAppearance->BodyPreset : nullptr, bIgnoreQualityLevel, GarmentRows, *RefreshRequest);
    LoadThen(RefreshRequest, [this] { RefreshGarments(); }, false);
}

// Synchronises once more because slots may have changed while the meshes were loading, then
// updates the components and tells the listeners.
void UAppearanceComponent::RefreshGarments()
{
    SyncEquipmentWithInventory();
    UpdateGarments();
    OnAppearanceRefreshed.Broadcast(this);
}

// The subsystem may choose another mesh for the current quality level. Without one the row's own
// mesh is used.
FSoftObjectPath UAppearanceComponent::GarmentMeshPath(const FAppearanceClothingUnitRow& Row, bool bInIgnoreQualityLevel) const
{
    const UAppearanceSubsystem* Subsystem = UAppearanceSubsystem::Get(this);
    return Subsystem ? Subsystem->GetGarmentMeshPath(Row, bInIgnoreQualityLevel) : Row.Mesh.Mesh.ToSoftObjectPath();
}

void UAppearanceComponent::CollectAssetsToLoad(const UAppearanceBase* InAppearance, const UCharacterBodyPreset* InBody, bool bInIgnoreQualityLevel,
                                               const std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*>& Rows,
                                               FAppearanceLoadRequest& Request) const
{
    // Appearance, body and rows are independent and may be missing: a body change passes no
    // appearance, and a character without a preset passes no body.
    if (InAppearance)
    {
        for (const auto& [Limb, Mesh] : InAppearance->DismembermentMeshes)
        {
            Request.AddPath(Mesh.ToSoftObjectPath());
        }
    }
    if (InBody)
    {
        Request.AddPath(InBody->LeaderPoseMesh.ToSoftObjectPath());
        for (const auto& [Type, Mesh] : InBody->Meshes)
        {
            Request.AddPath(Mesh.Mesh.ToSoftObjectPath());
            for (const auto& Material : Mesh.OverrideMaterials)
            {
                Request.AddPath(Material.ToSoftObjectPath());
            }
        }
        for (const auto& [Type, Groom] : InBody->Grooms)
        {
            Request.AddPath(Groom.Groom.ToSoftObjectPath());
            Request.AddPath(Groom.Binding.ToSoftObjectPath());
        }
    }
    for (const auto& [Slot, Row] : Rows)
    {
        // The map has an entry for each slot, with null where nothing is worn.
        if (!Row)
        {
            continue;
        }
        // Asks for the mesh chosen by quality rather than the row's own, so a replaced mesh is not
        // loaded for nothing.
        Request.AddPath(GarmentMeshPath(*Row, bInIgnoreQualityLevel));
        for (const auto& Material : Row->Mesh.OverrideMaterials)
        {
            Request.AddPath(Material.ToSoftObjectPath());
        }
    }
}

// An owner's override comes first; next, in cinematics, the console variable and then the
// cinematic setting; outside them the default. With a cinematic setting of 0 and a default of 1, a
// plain character gets minimum 0, forced, in a cinematic and minimum 1, not forced, in play. An
// owner's override of 2 gives 2 in both and is forced in the cinematic.
void UAppearanceComponent::ApplyMeshLOD(UMeshComponent* Mesh) const
{
    if (!Mesh)
    {
        return;
    }
    const UGlobalAppearanceSettings* Settings = UGlobalAppearanceSettings::Get();
    const bool bCinematic = ReceiverIsInCinematic();
    int32 OverrideLOD = 0;
    const bool bOwnerOverride = AppearanceReceiver::HasOverrideLOD(ReceiverObject.Get(), OverrideLOD);
    int32 LOD = AppearanceOverrideCinematicLOD.GetInt(-1);
    if (LOD == -1)
    {
        LOD = Settings->CinematicModeForcedLOD;
    }
    if (bOwnerOverride)
    {
        LOD = OverrideLOD;
    }
    else if (!bCinematic)
    {
        LOD = Settings->DefaultMinLOD;
    }
    // Passing -1 lifts the forcing, so a mesh returns to choosing by distance once the cinematic
    // is over and this runs again.
    const int32 Forced = bCinematic ? LOD : -1;
    if (auto* Skinned = Cast<USkinnedMeshComponent>(Mesh))
    {
        Skinned->OverrideMinLOD(LOD);
        Skinned->SetForceStreamedLOD(Forced);
        Skinned->SetForceRenderedLOD(Forced);
        if (USkeletalMesh* Asset = Skinned->GetSkinnedAsset())
        {
            // Stored on the shared mesh asset rather than on the component, so it takes effect for
            // other characters using the same mesh too.
            Asset->PostProcessAnimBPLODThreshold = Settings->PostProcessAnimBlueprintLODThreshold;
        }
    }
    else if (auto* Groom = Cast<UGroomComponent>(Mesh))
    {
        // Grooms receive the forced level alone; the minimum from the settings is not passed to
        // them.
        Groom->SetForcedLOD(Forced);
    }
}

// The mesh must not be null here, although ApplyMeshLOD accepts that.
void UAppearanceComponent::FinishAppearanceMesh(UMeshComponent* Mesh) const
{
    ApplyMeshLOD(Mesh);
    Mesh->bCastCinematicShadow = true;
    ApplyDialogueLightingChannels(Mesh, ReceiverIsInCinematic());
}

// --- garment selection ---

UAppearanceBase* UAppearanceComponent::BuildGarmentSelection(UAppearanceBase* InAppearance, uint32 StorageId, FGarmentSelection& Out) const
{
    return BuildSelection(InAppearance, StorageId, Out, true);
}

UAppearanceBase* UAppearanceComponent::BuildSelection(UAppearanceBase* InAppearance, uint32 StorageId, FGarmentSelection& Out, bool bLocalize) const
{
    // A followed inventory without an id runs on its fallback entry: what it wears is there.
    const UInventoryComponent* Unnamed = StorageId == 0 ? ResolveInventory() : nullptr;
    // The fallback entry is passed on only if the caller gave id 0 and the inventory itself has
    // none; an id is looked up in the persistent data instead.
    return BuildSelectionFor(this, InAppearance, StorageId, Unnamed && Unnamed->GetStorageId() == 0 ? Unnamed->GetStorage() : nullptr, bLocalize, Out);
}

// Builds the outfit in layers: undergarments, then the appearance's garments, then what the
// inventory says. Returns the appearance used, which differs from the one passed in if a regional
// replacement applies. Being static, it needs just a context object to find the subsystems.
UAppearanceBase* UAppearanceComponent::BuildSelectionFor(const UObject* Context, UAppearanceBase* InAppearance, uint32 StorageId,
                                                         const FInventoryStorageState* UnnamedStorage, bool bLocalize, FGarmentSelection& Out)
{
    const UAppearanceSubsystem* Subsystem = UAppearanceSubsystem::Get(Context);
    UAppearanceBase* Effective = InAppearance && Subsystem && bLocalize ? Subsystem->GetLocalizedAppearance(InAppearance) : InAppearance;
    Out.Rows.clear();
    Out.Items.clear();
    std::map<EAppearanceSlot, const FAppearanceClothingUnitRow*> BaseRows;
    for (EAppearanceSlot Slot : AppearanceSlotOrder)
    {
        BaseRows[Slot] = nullptr;
        // Each slot gets an entry even if nothing is worn. The synchronisation copies entry by
        // entry, so a slot missing here would keep its old garment.
        Out.Rows[Slot] = nullptr;
    }
    for (EEquipmentSlotType Slot : EquipmentOrder)
    {
        Out.Items[Slot] = nullptr;
    }
    if (Effective && Subsystem)
    {
        for (const FAppearanceUnitHandle* Handle : {&Effective->TorsoUndergarment, &Effective->LegsUndergarment})
        {
            const FAppearanceClothingUnitRow* Row = Subsystem->FindAppearanceUnitRow(Handle->RowName);
            if (Row && Row->Slot != EAppearanceSlot::Invalid)
            {
                // Recorded twice: once as worn now, and once as what shows again when the garment
                // over it is taken off.
                BaseRows[Row->Slot] = Row;
                Out.Rows[Row->Slot] = Row;
            }
        }
        for (const FAppearanceUnitHandle* Handle : {&Effective->Headgear, &Effective->Torso, &Effective->Legs, &Effective->Gauntlets, &Effective->Feet})
        {
            const FAppearanceClothingUnitRow* Row = Subsystem->FindAppearanceUnitRow(Handle->RowName);
            if (!Row || Row->Slot == EAppearanceSlot::Invalid)
            {
                continue;
            }
            // Replaces an undergarment in the same slot, while BaseRows keeps it. Garments go by
            // the slot in their row, not by the handle they came from.
            Out.Rows[Row->Slot] = Row;
            if (Row->Item)
            {
                const std::vector<EEquipmentSlotType>& Matching = Row->Item->GetMatchingEquipmentSlots(Context);
                if (!Matching.empty())
                {
                    // An item may fit several equipment slots; the first one is taken.
                    Out.Items[Matching.front()] = Row->Item;
                }
            }
        }
    }
    UInventorySubsystem* Items = UInventorySubsystem::Get(Context);
    const FInventoryStorageState* Storage = !Items ? nullptr : StorageId != 0 ? Items->GetPersistentData().FindStorage(int32(StorageId)) : UnnamedStorage;
    // Without an inventory to consult, the appearance stands as it is. An id whose storage does
    // not exist goes on, and its slots read as unset.
    if (!Items || (StorageId == 0 && !Storage))
    {
        return Effective;
    }
    for (EEquipmentSlotType Slot : EquipmentOrder)
    {
        const FItemHandle Handle = EquippedHandleIn(Storage, Slot);
        UItemClothingDataAsset*& Item = Out.Items[Slot];
        if (Item)
        {
            // The inventory has no say about this slot yet, so the appearance's item stays and is
            // equipped later by the synchronisation.
            if (Handle == SlotUnset)
            {
                continue;
            }
            if (Handle == SlotEmpty)
            {
                if (const FAppearanceClothingUnitRow* Row = Subsystem ? Subsystem->FindItemAppearanceRow(Item) : nullptr;
                    Row && Row->Slot != EAppearanceSlot::Invalid)
                {
                    // The slot was emptied on purpose. A torso garment over an undershirt gives
                    // way to the undershirt, and to null if there is none.
                    Out.Rows[Row->Slot] = BaseRows[Row->Slot];
                }
                Item = nullptr;
                continue;
            }
        }
        // Reached with a negative handle when the appearance gives no item for the slot. A garment
        // row without an item stays visible, since the rows are not touched.
        if (Handle < 0)
        {
            Item = nullptr;
            continue;
        }
        auto* Clothing = Cast<UItemClothingDataAsset>(Items->GetAssetForItem(Handle));
        // Something other than clothing is equipped. It has no look here, so the row stays and no
        // clothing is wanted for the slot.
        if (!Clothing)
        {
            Item = nullptr;
            continue;
        }
        if (const FAppearanceClothingUnitRow* Row = Subsystem ? Subsystem->FindItemAppearanceRow(Clothing) : nullptr;
            Row && Row->Slot != EAppearanceSlot::Invalid)
        {
            // The equipped item wins over the appearance's garment, and its row decides which slot
            // it covers.
            Out.Rows[Row->Slot] = Row;
        }
        Item = Clothing;
    }
    return Effective;
}

UInventoryComponent* UAppearanceComponent::ResolveInventory() const
{
    if (UInventoryComponent* Followed = Inventory.Get())
    {
        return Followed;
    }
    // Before BeginPlay the member is not set yet, so the owner is asked directly, which lets a
    // character be set up early. Once play has begun, a null member means that there is no
    // inventory to follow.
    const UObject* Receiver = HasBegunPlay() ? nullptr : static_cast<const UObject*>(GetOwner());
    return AppearanceReceiver::HasInventory(Receiver) ? AppearanceReceiver::GetInventory(Receiver) : nullptr;
}

// Rebuilds the garment rows from appearance and inventory, then makes the inventory's equipment
// match. It spawns and loads nothing; the callers update the components afterwards.
void UAppearanceComponent::SyncEquipmentWithInventory()
{
    UInventoryComponent* Followed = ResolveInventory();
    const uint32 StorageId = Followed ? Followed->GetStorageId() : 0;
    FGarmentSelection Selection;
    UAppearanceBase* Effective = BuildGarmentSelection(CurrentAppearance, StorageId, Selection);
    // A different result means that a regional replacement applies now. It may need assets that
    // are not loaded, so it goes through an apply of its own, and this synchronisation ends
    // without touching rows or equipment.
    if (Effective != CurrentAppearance)
    {
        if (!bSyncingReplacementApply)
        {
            StartApply(Effective, true);
            return;
        }
        // A chain or a cycle of replacements in the tables: one is followed per synchronisation, the rest kept.
        QS_LOG(LogInventory, Warning, "UAppearanceComponent::SyncEquipmentWithInventory: %s: %s is replaced again by %s; keeping %s",
               GetPathName().c_str(), CurrentAppearance ? CurrentAppearance->GetName().c_str() : "none", Effective ? Effective->GetName().c_str() : "none",
               CurrentAppearance ? CurrentAppearance->GetName().c_str() : "none");
        // Builds the selection again without replacements, because the first one holds the rows of
        // the appearance just rejected.
        BuildSelection(CurrentAppearance, StorageId, Selection, false);
    }
    for (const auto& [Slot, Row] : Selection.Rows)
    {
        // The selection has an entry for each slot, null included, so garments no longer worn are
        // cleared as well.
        GarmentRows[Slot] = Row;
    }
    OnGarmentMapRebuiltEvent.Broadcast(this);
    UInventorySubsystem* Items = UInventorySubsystem::Get(this);
    if (StorageId != 0 && Items)
    {
        FInventoryStorageState* Storage = Items->GetPersistentData().FindStorage(int32(StorageId));
        AppliedItems.clear();
        // Goes through the whole range of equipment slots, starting from what the storage really
        // holds. An item that is not clothing is recorded as null.
        for (uint8 Value = uint8(EEquipmentSlotType::None); Value < uint8(EEquipmentSlotType::MAX); ++Value)
        {
            const EEquipmentSlotType Slot = EEquipmentSlotType(Value);
            const FItemHandle Handle = EquippedHandleIn(Storage, Slot);
            AppliedItems[Slot] = Handle >= 0 ? Cast<UItemClothingDataAsset>(Items->GetAssetForItem(Handle)) : nullptr;
        }
        // While this is set RefreshAppearance returns at once, so events raised by the equipping
        // below cannot start another synchronisation inside this one.
        bIgnoreInventoryEquipEvents = true;
        const bool bWithEvents = HasBegunPlay() && Followed;
        for (const auto& [Slot, Item] : Selection.Items)
        {
            // Equal means nothing to do, and this also covers null on both sides: a slot holding
            // something other than clothing is then left equipped rather than emptied.
            if (AppliedItems[Slot] == Item)
            {
                continue;
            }
            if (bWithEvents)
            {
                if (Item)
                {
                    // Equips a copy the inventory already holds before adding one, so repeated
                    // applies do not pile up the same item.
                    const FItemHandle Held = Followed->GetHandleForAssetInInventory(Item);
                    if (Held >= 0)
                    {
                        Followed->TryEquipItem(Held, false, false);
                    }
                    else if (Followed->TryAddAndEquipItem(Items->GetItemHandle(Item, 0), false, false) != EInventoryResult::Success)
                    {
                        // The inventory refused the item. AppliedItems keeps the item the slot had
                        // before, so the next synchronisation sees the difference and tries again.
                        continue;
                    }
                }
                else
                {
                    Followed->UnequipItem(Slot, false);
                }
            }
            else
            {
                // Before BeginPlay (an NPC being set up): the entry is written directly and no event is raised.
                FInventoryStorageState& Entry = Items->GetPersistentData().FindOrAddStorage(int32(StorageId));
                // Empty rather than unset: with an unset slot, the next selection would bring the
                // appearance's garment back.
                FItemHandle Written = SlotEmpty;
                if (Item)
                {
                    Written = Items->GetItemHandle(Item, 0);
                    const UItemBaseDataAsset* Wanted = Item;
                    // Compares the asset behind each stack, not the handle, so another stack of
                    // the same item also counts as held.
                    const bool bHeld = std::any_of(Entry.ItemHandles.begin(), Entry.ItemHandles.end(), [&](FItemHandle Stack) {
                        return Stack >= 0 && Items->GetAssetForItem(Stack) == Wanted;
                    });
                    if (!bHeld)
                    {
                        // The three lists run in parallel, one position per stack, and have to
                        // grow together.
                        Entry.ItemHandles.push_back(Written);
                        Entry.ItemQuantities.push_back(1);
                        Entry.StackChangeCounters.push_back(0);
                    }
                }
                // Writes into the active loadout, creating it if the entry has none yet.
                InventoryLoadouts::WriteSlotRaw(InventoryLoadouts::GetOrAddLoadout(Entry, Entry.ActiveLoadoutIndex), Slot, Written);
            }
            AppliedItems[Slot] = Item;
        }
        bIgnoreInventoryEquipEvents = false;
    }
    // Comes after rows and equipment agree. A synchronisation that handed over to a replacement
    // does not reach this; the replacement's own one does.
    OnAppearanceUpdated.Broadcast(this);
}
