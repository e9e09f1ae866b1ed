/*
 * Keeps the components that show props on skeletal meshes and shares one asynchronous load among
 * the props of one static mesh. SpawnProp attaches a hidden component and takes a reference on the
 * load, ShowProp and HideProp work on that entry, and RemoveProp gives component and reference
 * back. A show that comes before the mesh is remembered and replayed by OnPropMeshLoaded. Spare
 * components, idle mesh records and unused loaded meshes are kept for reuse in bounded lists. The
 * last two lists mirror states in the maps, so list and map must change together.
 */
#include "PropSubsystem.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Hash.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Object/ClassRegistration.h"
#include "PropAnimNotify.h"

#include <algorithm>

QS_DEFINE_LOG_CATEGORY(LogProps, Log);

QS_IMPLEMENT_CLASS(UPropSubsystem, "Population")

namespace
{
// Numbers the prop components of the whole process, so that two props on one owner never share a name.
int32 GPropComponentCounter = 100;

uint32 NameHash(const FName& Name) { return HashCombineFast(Name.GetComparisonIndex(), uint32(Name.GetNumber())); }
} // namespace

// Packs the package name's hash into the upper 32 bits and the asset name's into the lower: hashes
// 1 and 2 give 0x0000000100000002. Props of one mesh path thereby find the same load.
uint64 UPropSubsystem::MakeMeshKey(const FSoftObjectPath& MeshPath)
{
    return (uint64(NameHash(FName(MeshPath.GetLongPackageNameView()))) << 32) | uint64(NameHash(FName(MeshPath.GetAssetNameView())));
}

void UPropSubsystem::Deinitialize()
{
    // EraseMeshLoad removes the element it is given, so the loop takes begin() afresh and holds no
    // iterator across the call.
    while (!MeshLoads.empty())
    {
        EraseMeshLoad(MeshLoads.begin());
    }
    UnusedLoadedMeshes.clear();
    // The bindings point at this subsystem, so owners that are still alive must be unbound before
    // the records holding the handles are cleared.
    for (auto& [Mesh, Props] : PropsByMesh)
    {
        if (AActor* Owner = Props.Owner.Get())
        {
            Owner->OnDestroyed.Remove(Props.OwnerDestroyed);
        }
    }
    PropsByMesh.clear();
    IdleMeshes.clear();
    Super::Deinitialize();
}

void UPropSubsystem::SpawnProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify)
{
    AActor* Owner = MeshComp ? MeshComp->GetOwner() : nullptr;
    if (!Owner || !Notify || !Notify->IsValidProp())
    {
        QS_LOG(LogProps, Warning, "UPropSubsystem::SpawnProp: refused (%s mesh component, %s)", Owner ? "owned" : "no owned",
               Notify ? (Notify->IsValidProp() ? "valid notify" : "invalid notify") : "no notify");
        return;
    }
    const FSoftObjectPath& MeshPath = Notify->Mesh.ToSoftObjectPath();
    const uint64 Key = MakeMeshKey(MeshPath);

    // This may take the record off the idle list, so an entry has to follow; the steps up to
    // push_back have no early return.
    FMeshProps& Props = PropsOf(*MeshComp, *Owner);
    UStaticMeshComponent* Component = TakeSpareComponent(Props, *Owner, Notify->Socket);
    if (!Component)
    {
        // The name is the socket plus a process-wide number: with the counter at 100, a prop for
        // socket Hand is named Hand with number 100.
        Component = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(), FName(Notify->Socket, GPropComponentCounter++));
        Component->SetVisibility(false);
    }
    // ReleaseComponent unregisters a spare and takes it off its owner, so reused components need
    // these steps as much as new ones.
    Owner->AddOwnedComponent(Component);
    Component->RegisterComponent();
    Component->SetRelativeTransform(Notify->AdditionalTransform);
    Component->AttachToComponent(MeshComp, false, Notify->Socket);

    Props.Entries.push_back(FPropEntry{Notify, Component, Key, false});

    FMeshLoad& Load = MeshLoads[Key];
    // A count above zero means that another prop has already asked for this mesh. Zero with a
    // handle is a loaded mesh waiting in UnusedLoadedMeshes, which is taken back without a new
    // request. Zero without a handle is a record just created by the lookup.
    if (Load.ReferenceCount++ > 0)
    {
        return;
    }
    if (Load.Handle)
    {
        std::erase(UnusedLoadedMeshes, Key);
        return;
    }
    Load.MeshPath = MeshPath;
    // The callback holds the subsystem weakly and the load by key, because either may be gone when
    // the load finishes.
    const TWeakObjectPtr<UPropSubsystem> WeakThis(this);
    Load.Handle = UAssetManager::GetStreamableManager().RequestAsyncLoad(
        MeshPath,
        std::function<void()>([WeakThis, Key] {
            if (UPropSubsystem* Props = WeakThis.Get())
            {
                Props->OnPropMeshLoaded(Key);
            }
        }),
        FStreamableManager::DefaultAsyncLoadPriority, false, "UPropSubsystem");
}

// Finds or creates the record of a mesh component. A record without entries stands in IdleMeshes
// and leaves it here, since the caller is about to add one. The owner's destruction is bound once,
// when the record is created, not once per prop.
UPropSubsystem::FMeshProps& UPropSubsystem::PropsOf(USkeletalMeshComponent& MeshComp, AActor& Owner)
{
    const auto Found = PropsByMesh.find(&MeshComp);
    if (Found != PropsByMesh.end())
    {
        if (Found->second.Entries.empty())
        {
            std::erase(IdleMeshes, Found->first);
        }
        return Found->second;
    }
    FMeshProps& Props = PropsByMesh[&MeshComp];
    Props.Owner = &Owner;
    Props.OwnerDestroyed = Owner.OnDestroyed.AddUObject(this, &UPropSubsystem::OnPropOwnerDestroyed, TWeakObjectPtr<USkeletalMeshComponent>(&MeshComp));
    return Props;
}

void UPropSubsystem::OnPropOwnerDestroyed(AActor* Owner, TWeakObjectPtr<USkeletalMeshComponent> MeshComp)
{
    const auto Found = PropsByMesh.find(MeshComp);
    if (Found == PropsByMesh.end())
    {
        return;
    }
    // Destroyed in the middle of a use, with no RemoveProp to come; the components go with their owner.
    for (const FPropEntry& Entry : Found->second.Entries)
    {
        // One release per entry: two entries with the same mesh took two references.
        ReleaseMeshLoad(Entry.MeshKey);
    }
    DropMeshProps(Found);
}

// Removes a record with its idle-list place, spare components and delegate binding. Mesh
// references are not released here, so a caller whose record still has entries must do that first.
// Found is invalid afterwards.
void UPropSubsystem::DropMeshProps(FPropsByMesh::iterator Found)
{
    FMeshProps& Props = Found->second;
    if (Props.Entries.empty())
    {
        std::erase(IdleMeshes, Found->first);
    }
    for (const TWeakObjectPtr<UStaticMeshComponent>& Spare : Props.Spare)
    {
        if (UStaticMeshComponent* Component = Spare.Get())
        {
            Component->DestroyComponent();
        }
    }
    if (AActor* Owner = Props.Owner.Get())
    {
        Owner->OnDestroyed.Remove(Props.OwnerDestroyed);
    }
    PropsByMesh.erase(Found);
}

// Null means that no spare fits and the caller has to create a component. Only the name part is
// compared, so a spare named Hand with number 100 serves a later request for Hand; SpawnProp
// attaches it to the requested socket in any case.
UStaticMeshComponent* UPropSubsystem::TakeSpareComponent(FMeshProps& Props, AActor& Owner, FName Socket)
{
    for (auto Spare = Props.Spare.begin(); Spare != Props.Spare.end(); ++Spare)
    {
        UStaticMeshComponent* Component = Spare->Get();
        // Named after its first socket, so that a component's name keeps telling where its prop goes.
        if (Component && Component->GetOuter() == &Owner && Component->GetFName().GetComparisonIndex() == Socket.GetComparisonIndex())
        {
            Props.Spare.erase(Spare);
            return Component;
        }
    }
    return nullptr;
}

void UPropSubsystem::ReleaseComponent(FMeshProps& Props, UStaticMeshComponent& Component)
{
    // Dead spares go first, so that they do not use up places under the limit.
    std::erase_if(Props.Spare, [](const TWeakObjectPtr<UStaticMeshComponent>& Spare) { return !Spare.IsValid(); });
    if (Props.Spare.size() >= MaxSpareComponentsPerMesh)
    {
        Component.UnregisterComponent();
        Component.DestroyComponent();
        return;
    }
    // Gone from the character as a destroyed one would be; only the object is kept.
    Component.DetachFromComponent(false);
    Component.UnregisterComponent();
    Component.SetVisibility(false);
    // A spare keeps no mesh from its last use; ShowProp sets one afresh.
    Component.SetStaticMesh(nullptr);
    if (AActor* Owner = Component.GetOwner())
    {
        Owner->RemoveOwnedComponent(&Component);
    }
    Props.Spare.push_back(&Component);
}

// Gives back one reference. When the last one goes, a load that is still running or has no valid
// mesh is erased, while a finished one is kept for the next SpawnProp.
void UPropSubsystem::ReleaseMeshLoad(uint64 MeshKey)
{
    const auto Found = MeshLoads.find(MeshKey);
    if (Found == MeshLoads.end() || --Found->second.ReferenceCount > 0)
    {
        return;
    }
    FMeshLoad& Load = Found->second;
    if (!Load.Handle || Load.Handle->IsLoadingInProgress() || !Load.LoadedMesh.IsValid())
    {
        EraseMeshLoad(Found);
        return;
    }
    Load.ReferenceCount = 0;
    Load.bVisiblePending = false;
    UnusedLoadedMeshes.push_back(MeshKey);
    // Reused keys leave the list and come back at its end, so the front is the mesh unused for
    // longest. With a limit of 2, parking A, B and C evicts A.
    if (UnusedLoadedMeshes.size() > size_t(MaxUnusedLoadedMeshes))
    {
        EraseMeshLoad(MeshLoads.find(UnusedLoadedMeshes.front()));
        UnusedLoadedMeshes.erase(UnusedLoadedMeshes.begin());
    }
}

// Cancels a running load or releases a finished one. Handle is a reference into the record, so the
// record has to go last.
void UPropSubsystem::EraseMeshLoad(std::map<uint64, FMeshLoad>::iterator Found)
{
    if (const std::shared_ptr<FStreamableHandle>& Handle = Found->second.Handle)
    {
        if (Handle->IsLoadingInProgress())
        {
            Handle->CancelHandle();
        }
        else
        {
            // Whoever else shares the handle, the props no longer hold the mesh.
            Handle->ReleaseHandle();
        }
    }
    MeshLoads.erase(Found);
}

void UPropSubsystem::OnPropMeshLoaded(uint64 MeshKey)
{
    const auto Found = MeshLoads.find(MeshKey);
    // The record may have been erased while the load was running.
    if (Found == MeshLoads.end())
    {
        return;
    }
    FMeshLoad& Load = Found->second;
    // A failed load or an asset of another type leaves LoadedMesh null, and ShowProp then treats
    // the mesh as not loaded.
    Load.LoadedMesh = Load.Handle ? Cast<UStaticMesh>(Load.Handle->GetLoadedAsset()) : nullptr;
    if (!Load.bVisiblePending)
    {
        return;
    }
    // Cleared before the replay, because ShowProp sets it again for a mesh that is still missing.
    Load.bVisiblePending = false;
    // A snapshot: the override meshes are the subclasses' code.
    std::vector<std::pair<USkeletalMeshComponent*, UPropAnimNotify*>> Shown;
    // Visible entries of other meshes are replayed as well; for them ShowProp repeats the state
    // they already have.
    for (const auto& [Mesh, Props] : PropsByMesh)
    {
        for (const FPropEntry& Entry : Props.Entries)
        {
            if (Entry.bVisible && Mesh.IsValid() && Entry.Notify.IsValid())
            {
                Shown.emplace_back(Mesh.Get(), Entry.Notify.Get());
            }
        }
    }
    for (const auto& [Mesh, Notify] : Shown)
    {
        ShowProp(Mesh, Notify);
    }
}

// Answers null for null arguments and unknown pairs. The pointer goes into a vector, so it must
// not be kept across adding or removing entries.
UPropSubsystem::FPropEntry* UPropSubsystem::FindEntry(const USkeletalMeshComponent* MeshComp, const UPropAnimNotify* Notify)
{
    const auto Found = MeshComp && Notify ? PropsByMesh.find(MeshComp) : PropsByMesh.end();
    if (Found == PropsByMesh.end())
    {
        return nullptr;
    }
    std::vector<FPropEntry>& Entries = Found->second.Entries;
    const auto Entry = std::ranges::find_if(Entries, [Notify](const FPropEntry& E) { return E.Notify == Notify; });
    return Entry != Entries.end() ? &*Entry : nullptr;
}

void UPropSubsystem::ShowProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify)
{
    FPropEntry* Entry = FindEntry(MeshComp, Notify);
    if (!Entry)
    {
        return;
    }
    FMeshLoad& Load = MeshLoads[Entry->MeshKey];
    if (UStaticMesh* Loaded = Load.LoadedMesh.Get())
    {
        // The override is asked for only after the notify's own mesh has loaded, so a prop with an
        // override waits for that load too.
        UStaticMesh* Shown = Notify->GetOverrideMesh(MeshComp);
        if (!Shown)
        {
            Shown = Loaded;
        }
        if (UStaticMeshComponent* Component = Entry->Component.Get())
        {
            Component->SetStaticMesh(Shown);
            Component->SetVisibility(true);
            Component->MarkRenderStateDirty();
        }
    }
    else
    {
        Load.bVisiblePending = true;
    }
    // Set even while the mesh is missing, since OnPropMeshLoaded picks the entries to replay by
    // this flag.
    Entry->bVisible = true;
}

void UPropSubsystem::HideProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify)
{
    FPropEntry* Entry = FindEntry(MeshComp, Notify);
    if (!Entry || !Entry->bVisible)
    {
        return;
    }
    FMeshLoad& Load = MeshLoads[Entry->MeshKey];
    if (Load.LoadedMesh.IsValid())
    {
        if (UStaticMeshComponent* Component = Entry->Component.Get())
        {
            Component->SetVisibility(false);
        }
    }
    else
    {
        Load.bVisiblePending = false;
    }
    Entry->bVisible = false;
}

void UPropSubsystem::RemoveProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify)
{
    const auto Found = MeshComp && Notify ? PropsByMesh.find(MeshComp) : PropsByMesh.end();
    if (Found == PropsByMesh.end())
    {
        return;
    }
    std::vector<FPropEntry>& Entries = Found->second.Entries;
    const auto Entry = std::ranges::find_if(Entries, [Notify](const FPropEntry& E) { return E.Notify == Notify; });
    if (Entry == Entries.end())
    {
        return;
    }
    // Component and key are copied out before the entry is overwritten. The last entry then fills
    // the gap, so order is not kept: removing A from A, B, C leaves C, B.
    UStaticMeshComponent* Component = Entry->Component.Get();
    const uint64 Key = Entry->MeshKey;
    *Entry = Entries.back();
    Entries.pop_back();
    if (Component)
    {
        ReleaseComponent(Found->second, *Component);
    }
    if (Entries.empty())
    {
        // The empty record stays for its spares and its binding until newer idle ones push it out,
        // oldest first.
        IdleMeshes.push_back(Found->first);
        if (IdleMeshes.size() > MaxIdleMeshes)
        {
            // Every idle mesh has its record: the two lists change together.
            const auto Oldest = PropsByMesh.find(IdleMeshes.front());
            QS_CHECK(Oldest != PropsByMesh.end());
            DropMeshProps(Oldest);
        }
    }
    ReleaseMeshLoad(Key);
}

// A record kept only for reuse reads as no props: callers get null, not an empty list.
const std::vector<UPropSubsystem::FPropEntry>* UPropSubsystem::FindProps(const USkeletalMeshComponent* MeshComp) const
{
    const auto Found = MeshComp ? PropsByMesh.find(MeshComp) : PropsByMesh.end();
    return Found != PropsByMesh.end() && !Found->second.Entries.empty() ? &Found->second.Entries : nullptr;
}

// A loaded mesh that is parked without users is likewise reported as absent.
const UPropSubsystem::FMeshLoad* UPropSubsystem::FindMeshLoad(uint64 MeshKey) const
{
    const auto Found = MeshLoads.find(MeshKey);
    return Found != MeshLoads.end() && Found->second.ReferenceCount > 0 ? &Found->second : nullptr;
}
