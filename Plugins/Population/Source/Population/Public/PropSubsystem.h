#pragma once
// The world's props shown by montages: one static mesh component per prop notify and character, attached at the
// notify's socket, hidden until shown. A prop's mesh loads asynchronously, once per mesh however many props use it
// (reference-counted); a show before the load completes is remembered and carried out when it does, a hide before
// then cancels it.
//
// Props come and go with every use of an action point, so what they cost is kept for the next use: a removed prop's
// component leaves its character (detached, unregistered, no longer among its components) but is kept, a few per
// character, for the next prop at the same socket, while the character has used a prop lately (the last few such
// characters); a mesh whose last prop goes stays loaded (the last few such). A character destroyed while it shows
// props lets go of their meshes as it goes.
//
//   SpawnProp ──> entry (hidden) ──ShowProp/HideProp (any number of times)──> RemoveProp
//
// Every operation takes the character's skeletal mesh component and the prop notify; a pair without an entry is
// ignored. Game thread only; the loads complete on the game thread on a later frame.
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class FStreamableHandle;
class UPropAnimNotify;
class USkeletalMeshComponent;
class UStaticMesh;
class UStaticMeshComponent;

class UPropSubsystem : public UWorldSubsystem
{
    QS_CLASS(UPropSubsystem, UWorldSubsystem)
public:
    struct FPropEntry
    {
        TWeakObjectPtr<UPropAnimNotify> Notify;
        TWeakObjectPtr<UStaticMeshComponent> Component;
        uint64 MeshKey = 0;
        // Shown by the notify (possibly still waiting for its mesh).
        bool bVisible = false;
    };
    struct FMeshLoad
    {
        TWeakObjectPtr<UStaticMesh> LoadedMesh;
        FSoftObjectPath MeshPath;
        std::shared_ptr<FStreamableHandle> Handle;
        // A prop was shown before the mesh arrived.
        bool bVisiblePending = false;
        // Props that use the mesh; the record goes at 0.
        int32 ReferenceCount = 0;
    };

    void Deinitialize() override;

    // Creates the prop's component on the mesh's owner, hidden and attached at the notify's socket, and loads its
    // mesh (unless another prop has it already). Refused, with a log line, for a null mesh or owner and for an
    // invalid notify.
    void SpawnProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify);
    // Shows the prop: its mesh is the notify's override for the character, else the loaded mesh; before the load
    // completes, it is shown when it does.
    void ShowProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify);
    void HideProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify);
    // Destroys the prop's component and releases its mesh (a load still running is cancelled with the last prop).
    void RemoveProp(USkeletalMeshComponent* MeshComp, UPropAnimNotify* Notify);

    // Inspection: the props of a mesh (null when it has none), a mesh's load record (null when no prop uses it, even
    // while the mesh is kept loaded).
    const std::vector<FPropEntry>* FindProps(const USkeletalMeshComponent* MeshComp) const;
    const FMeshLoad* FindMeshLoad(uint64 MeshKey) const;
    // The key of a mesh path: the hashes of its package and asset names.
    static uint64 MakeMeshKey(const FSoftObjectPath& MeshPath);

private:
    struct FMeshProps
    {
        std::vector<FPropEntry> Entries;
        // Components of removed props, owned by the mesh's owner, waiting for the next prop.
        std::vector<TWeakObjectPtr<UStaticMeshComponent>> Spare;
        // The owner's destruction drops the record and releases its props' meshes.
        TWeakObjectPtr<AActor> Owner;
        FDelegateHandle OwnerDestroyed;
    };
    using FPropsByMesh = std::unordered_map<TWeakObjectPtr<USkeletalMeshComponent>, FMeshProps>;
    static constexpr size_t MaxSpareComponentsPerMesh = 4;
    static constexpr int32 MaxUnusedLoadedMeshes = 8;
    // Meshes with no prop left whose spare components are kept; beyond this the longest idle one lets them go.
    static constexpr size_t MaxIdleMeshes = 32;

    FPropEntry* FindEntry(const USkeletalMeshComponent* MeshComp, const UPropAnimNotify* Notify);
    void OnPropMeshLoaded(uint64 MeshKey);
    FMeshProps& PropsOf(USkeletalMeshComponent& MeshComp, AActor& Owner);
    void OnPropOwnerDestroyed(AActor* Owner, TWeakObjectPtr<USkeletalMeshComponent> MeshComp);
    // Forgets the mesh's record: its spare components are destroyed, its owner no longer watched.
    void DropMeshProps(FPropsByMesh::iterator Found);
    UStaticMeshComponent* TakeSpareComponent(FMeshProps& Props, AActor& Owner, FName Socket);
    void ReleaseComponent(FMeshProps& Props, UStaticMeshComponent& Component);
    void ReleaseMeshLoad(uint64 MeshKey);
    // Cancels the record's load or lets go of its loaded mesh, and erases the record.
    void EraseMeshLoad(std::map<uint64, FMeshLoad>::iterator Found);

    FPropsByMesh PropsByMesh;
    // Meshes of PropsByMesh with no prop left, longest idle first.
    std::vector<TWeakObjectPtr<USkeletalMeshComponent>> IdleMeshes;
    std::map<uint64, FMeshLoad> MeshLoads;
    // Loaded meshes no prop uses, kept with their records in MeshLoads; oldest released first.
    std::vector<uint64> UnusedLoadedMeshes;
};
