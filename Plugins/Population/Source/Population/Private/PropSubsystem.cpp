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

uint64 UPropSubsystem::MakeMeshKey(const FSoftObjectPath& MeshPath)
{
    return (uint64(NameHash(FName(MeshPath.GetLongPackageName()))) << 32) | uint64(NameHash(FName(MeshPath.GetAssetName())));
}

void UPropSubsystem::Deinitialize()
{
    for (auto& [Key, Load] : MeshLoads)
    {
        if (Load.Handle)
        {
            Load.Handle->CancelHandle();
        }
    }
    MeshLoads.clear();
    PropsByMesh.clear();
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
    const FSoftObjectPath MeshPath = Notify->Mesh.ToSoftObjectPath();
    const uint64 Key = MakeMeshKey(MeshPath);

    auto* Component = NewObject<UStaticMeshComponent>(Owner, UStaticMeshComponent::StaticClass(), FName(Notify->Socket, GPropComponentCounter++));
    Owner->AddOwnedComponent(Component);
    Component->SetVisibility(false);
    Component->RegisterComponent();
    Component->SetRelativeTransform(Notify->AdditionalTransform);
    Component->AttachToComponent(MeshComp, false, Notify->Socket);

    PropsByMesh[MeshComp].push_back(FPropEntry{Notify, Component, Key, false});

    FMeshLoad& Load = MeshLoads[Key];
    if (Load.ReferenceCount++ > 0)
    {
        return;
    }
    Load.MeshPath = MeshPath;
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

void UPropSubsystem::OnPropMeshLoaded(uint64 MeshKey)
{
    const auto Found = MeshLoads.find(MeshKey);
    if (Found == MeshLoads.end())
    {
        return;
    }
    FMeshLoad& Load = Found->second;
    Load.LoadedMesh = Load.Handle ? Cast<UStaticMesh>(Load.Handle->GetLoadedAsset()) : nullptr;
    if (!Load.bVisiblePending)
    {
        return;
    }
    Load.bVisiblePending = false;
    // A snapshot: the override meshes are the subclasses' code.
    std::vector<std::pair<USkeletalMeshComponent*, UPropAnimNotify*>> Shown;
    for (const auto& [Mesh, Entries] : PropsByMesh)
    {
        for (const FPropEntry& Entry : Entries)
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

UPropSubsystem::FPropEntry* UPropSubsystem::FindEntry(const USkeletalMeshComponent* MeshComp, const UPropAnimNotify* Notify)
{
    const auto Found = MeshComp && Notify ? PropsByMesh.find(MeshComp) : PropsByMesh.end();
    if (Found == PropsByMesh.end())
    {
        return nullptr;
    }
    const auto Entry = std::ranges::find_if(Found->second, [Notify](const FPropEntry& E) { return E.Notify == Notify; });
    return Entry != Found->second.end() ? &*Entry : nullptr;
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
    std::vector<FPropEntry>& Entries = Found->second;
    const auto Entry = std::ranges::find_if(Entries, [Notify](const FPropEntry& E) { return E.Notify == Notify; });
    if (Entry == Entries.end())
    {
        return;
    }
    if (UStaticMeshComponent* Component = Entry->Component.Get())
    {
        Component->UnregisterComponent();
        Component->DestroyComponent();
    }
    const uint64 Key = Entry->MeshKey;
    *Entry = Entries.back();
    Entries.pop_back();
    if (Entries.empty())
    {
        PropsByMesh.erase(Found);
    }
    if (const auto Load = MeshLoads.find(Key); Load != MeshLoads.end() && --Load->second.ReferenceCount <= 0)
    {
        if (Load->second.Handle && Load->second.Handle->IsLoadingInProgress())
        {
            Load->second.Handle->CancelHandle();
        }
        MeshLoads.erase(Load);
    }
}

const std::vector<UPropSubsystem::FPropEntry>* UPropSubsystem::FindProps(const USkeletalMeshComponent* MeshComp) const
{
    const auto Found = MeshComp ? PropsByMesh.find(MeshComp) : PropsByMesh.end();
    return Found != PropsByMesh.end() ? &Found->second : nullptr;
}

const UPropSubsystem::FMeshLoad* UPropSubsystem::FindMeshLoad(uint64 MeshKey) const
{
    const auto Found = MeshLoads.find(MeshKey);
    return Found != MeshLoads.end() ? &Found->second : nullptr;
}
