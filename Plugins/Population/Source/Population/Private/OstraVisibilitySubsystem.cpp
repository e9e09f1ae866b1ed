/*
 * Hands out cube mesh components scaled and placed to cover a given box, with a last render time
 * that starts in the past. The constructor loads the mesh and materials, and Initialize spawns one
 * transient actor that serves as outer for the proxies. Callers then acquire, update and release
 * each proxy themselves, as the subsystem keeps no list of them.
 */
#include "OstraVisibilitySubsystem.h"
#include "Content/AssetRegistry.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/EngineTypes.h"
#include "Framework/MaterialInterface.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/SoftObjectPtr.h"
#include "PopulationLog.h"

QS_IMPLEMENT_CLASS(UOstraVisibilitySubsystem, "Population", [](auto& C) {
    QS_PROPERTY(C, VisibilityMesh, EPropertyFlags::Transient);
    QS_PROPERTY(C, VisibilityMaterial, EPropertyFlags::Transient);
    QS_PROPERTY(C, DebugVisibilityMaterial, EPropertyFlags::Transient);
    QS_PROPERTY(C, VisibilityActor, EPropertyFlags::Transient);
})

namespace
{
// The asset at the path, when the content holds it; none otherwise, reported when asked to.
template <typename T>
T* LoadVisibilityAsset(const char* Path, bool bReportMissing)
{
    const FSoftObjectPath Found(Path);
    // The registry is asked first, so a path it does not know never reaches the loader. The cast
    // also yields null for an asset of another type, which is reported in the same way.
    T* Asset = FAssetRegistry::Get().DoesAssetExist(Found) ? Cast<T>(Found.TryLoad()) : nullptr;
    if (!Asset && bReportMissing)
    {
        QS_LOG(LogPopulation, Error, "Failed to find object '%s'", Path);
    }
    return Asset;
}

// The proxy cube is 100 across: a half extent of 50 is scale 1.
FVector ProxyScale(const FBox& Box) { return Box.GetExtent() * 0.02; }
} // namespace

UOstraVisibilitySubsystem::UOstraVisibilitySubsystem()
{
    // Each world's instance loads its own; the default object is made before any content may be mounted.
    if (IsTemplate())
    {
        return;
    }
    // A missing cube or visibility material is passed over silently and leaves its pointer null;
    // only the debug material's absence is logged.
    VisibilityMesh = LoadVisibilityAsset<UStaticMesh>("StaticMesh'/Engine/BasicShapes/Cube.Cube'", false);
    VisibilityMaterial = LoadVisibilityAsset<UMaterialInterface>("Material'/Game/_Quillstone/Shaders/Visibility/MAT_Visibility.MAT_Visibility'", false);
    DebugVisibilityMaterial =
        LoadVisibilityAsset<UMaterialInterface>("Material'/Game/_Quillstone/Shaders/Visibility/MAT_DebugVisibility.MAT_DebugVisibility'", true);
}

void UOstraVisibilitySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Name = FName("OstraVisibility");
    // Transient keeps the helper actor out of saved worlds.
    Params.ObjectFlags = EObjectFlags::Transient;
    VisibilityActor = World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params);
    if (!VisibilityActor)
    {
        // The name was only asked for: a generated one does as well.
        Params.Name = FName();
        VisibilityActor = World->SpawnActor<AActor>(AActor::StaticClass(), FTransform(), Params);
    }
}

void UOstraVisibilitySubsystem::Deinitialize()
{
    if (VisibilityActor)
    {
        // The proxies have this actor as their outer, so callers must be done with theirs before
        // teardown.
        VisibilityActor->Destroy();
        VisibilityActor = nullptr;
    }
    Super::Deinitialize();
}

UMeshComponent* UOstraVisibilitySubsystem::AcquireBoxProxy(const FBox& Box)
{
    // Callers must handle null: it comes back for an invalid box and whenever there is no actor,
    // as before Initialize or after Deinitialize.
    if (!VisibilityActor || !Box.bIsValid)
    {
        return nullptr;
    }
    auto* Proxy = NewObject<UStaticMeshComponent>(VisibilityActor);
    Proxy->SetStaticMesh(VisibilityMesh);
    Proxy->SetMaterial(0, VisibilityMaterial);
    // A box of 400 by 200 by 100 has half extents of 200, 100 and 50, which gives the cube a scale
    // of 4, 2 and 1.
    Proxy->SetRelativeScale3D(ProxyScale(Box));
    Proxy->SetWorldLocation(Box.GetCenter());
    // Registered only after mesh, material and transform are set, so the component starts out
    // already covering the box.
    Proxy->RegisterComponent();
    // A negative time lies before any world time, so a new proxy does not read as rendered a
    // moment ago.
    Proxy->SetLastRenderTime(-1.0f);
    return Proxy;
}

// Moves and resizes a live proxy in place of making a new one. Validity is checked only in
// AcquireBoxProxy, so the box passed here must already be valid.
void UOstraVisibilitySubsystem::UpdateBoxProxy(UMeshComponent& Proxy, const FBox& Box)
{
    Proxy.SetRelativeScale3D(ProxyScale(Box));
    Proxy.SetWorldLocation(Box.GetCenter());
}

// The caller must drop its own reference as well, since the component is finished after this call.
void UOstraVisibilitySubsystem::ReleaseBoxProxy(UMeshComponent& Proxy) { Proxy.DestroyComponent(); }
