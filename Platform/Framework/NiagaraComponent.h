#pragma once
// Particle effects: a system asset, and the component that plays one attached to something or at a place. Nothing
// is drawn; a component records its system, whether it plays, the pooling it was spawned with and the parameters
// set on it, and each world records every spawn (FNiagaraSpawnRecord) for tests and the executable to read.
//
// Pooled components come back: a component spawned with a releasing pool method is handed back to its world's
// pool (ReleaseToPool for the manual methods, at deactivation for AutoRelease) and the next spawn of the same
// system for the same owner actor reuses it, freshly attached (a component lives and dies with its owner, so it
// never serves another). Game thread only.
#include "Core/Color.h"
#include "Framework/PrimitiveComponent.h"

#include <memory>
#include <optional>
#include <vector>

class AActor;
class UNiagaraComponent;
class USplineComponent;
class UStaticMesh;
class UWorld;

class UNiagaraSystem : public UObject
{
    QS_CLASS(UNiagaraSystem, UObject)
};

// How a spawned component returns to its world's pool.
QS_ENUM(ENCPoolMethod, uint8, None, AutoRelease, ManualRelease, ManualRelease_OnComplete, FreeInPool)
// How the location and rotation given to a spawn are read.
QS_ENUM(EAttachLocation, uint8, KeepRelativeOffset, KeepWorldPosition, SnapToTarget, SnapToTargetIncludingScale)

// Which setter put a parameter on a component.
QS_ENUM(ENiagaraParameterSetter, uint8, Float, Int, Bool, Vector, Color, VariableFloat, SplineComponent, Object)

// Where a static-mesh data interface takes the mesh its system reads from.
QS_ENUM(ENDIStaticMesh_SourceMode, uint8, Default, Source, AttachParent, DefaultMeshOnly)

// A mesh handed to a system through a user parameter (set with SetVariableObject). DefaultMeshOnly reads DefaultMesh
// and nothing else.
class UNiagaraDataInterfaceStaticMesh : public UObject
{
    QS_CLASS(UNiagaraDataInterfaceStaticMesh, UObject)
public:
    ENDIStaticMesh_SourceMode SourceMode = ENDIStaticMesh_SourceMode::Default;
    UStaticMesh* DefaultMesh = nullptr;
};

// One parameter set on a component, in the order the sets came.
struct FNiagaraParameterSet
{
    ENiagaraParameterSetter Setter = ENiagaraParameterSetter::Float;
    FName Name;
    float Float = 0.0f;
    int32 Int = 0;
    bool Bool = false;
    FVector Vector;
    FLinearColor Color;
    TWeakObjectPtr<USplineComponent> Spline;
    TWeakObjectPtr<UObject> Object;

    // "Float Size=2", "Color Tint=(1,0,0,1)", "Vector End=(1,2,3)", "SplineComponent Path=Spline0": what tests compare.
    FString Describe() const;
};

// One spawn: how it was asked for and what was set on the component it gave until its next spawn from the pool.
struct FNiagaraSpawnRecord
{
    UNiagaraSystem* System = nullptr;
    TWeakObjectPtr<UNiagaraComponent> Component;
    // Attached (SpawnSystemAttached) or placed in the world (SpawnSystemAtLocation).
    bool bAttached = false;
    TWeakObjectPtr<USceneComponent> AttachParent;
    FName AttachPointName;
    FVector Location;
    FRotator Rotation;
    FVector Scale = FVector(1.0f, 1.0f, 1.0f);
    // KeepWorldPosition for a spawn at a location.
    EAttachLocation LocationType = EAttachLocation::KeepWorldPosition;
    bool bAutoDestroy = false;
    bool bAutoActivate = false;
    ENCPoolMethod PoolingMethod = ENCPoolMethod::None;
    bool bPreCullCheck = true;
    // Taken from the pool rather than made.
    bool bReusedFromPool = false;
    std::vector<FNiagaraParameterSet> Parameters;
};

class UNiagaraComponent : public UPrimitiveComponent
{
    QS_CLASS(UNiagaraComponent, UPrimitiveComponent)
public:
    UNiagaraSystem* GetAsset() const { return Asset; }
    void SetAsset(UNiagaraSystem* InAsset) { Asset = InAsset; }
    // Destroyed once it deactivates (unless pooled).
    bool bAutoDestroy = false;
    ENCPoolMethod PoolingMethod = ENCPoolMethod::None;
    // The spawn asked to skip it when its effect would be culled at once (nothing is culled headless).
    bool bPreCullCheck = true;
    // Activations so far, resets among them (tests read them).
    int32 GetActivationCount() const { return Activations; }
    int32 GetResetCount() const { return Resets; }

    void Activate(bool bReset = false) override;
    // Stops emitting; the live particles die out on their own (Complete, headless) and the system then finishes.
    void Deactivate() override;
    // Cuts the effect at once: the particles go and the system finishes now.
    void DeactivateImmediate();
    // The effect has run its course: its particles have all died. Raises OnSystemFinished once per activation
    // (nothing for a component that has not played since it last finished). Headless nothing dies by itself:
    // tests and the effects' own timers call it.
    void Complete();
    // Particles of the latest activation still live (playing, or deactivated and dying out).
    bool HasLiveParticles() const { return bLiveParticles; }
    // The system finished: every particle has died (or was cut). Raised after the component's own bookkeeping.
    TMulticastDelegate<void(UNiagaraComponent*)> OnSystemFinished;
    // Hands a manually released component back to its world's pool: it stops, detaches and waits for the next
    // spawn of its system. Refused (logged) for components not spawned with a manual pool method.
    bool ReleaseToPool();
    bool IsInPool() const { return bInPool; }

    // User parameters. Each set is recorded on the component and on its latest spawn record; a later set of a name
    // replaces its value.
    void SetFloatParameter(FName Name, float Value);
    void SetIntParameter(FName Name, int32 Value);
    void SetBoolParameter(FName Name, bool Value);
    void SetVectorParameter(FName Name, const FVector& Value);
    void SetColorParameter(FName Name, const FLinearColor& Value);
    void SetVariableFloat(FName Name, float Value);
    // A spline the system reads its path from (a spline data interface of the system's user parameters).
    void SetSplineComponentParameter(FName Name, USplineComponent* Spline);
    // An object user parameter (a data interface the system reads, such as a static-mesh one).
    void SetVariableObject(FName Name, UObject* Object);
    // The latest object set for the name, null when none (or it is gone).
    UObject* GetObjectParameter(FName Name) const;
    // Every set since the component's latest spawn, in order.
    const std::vector<FNiagaraParameterSet>& GetParameterSets() const { return ParameterSets; }
    // The latest value a float setter (either) gave the name.
    std::optional<float> GetFloatParameter(FName Name) const;
    // How the component was spawned last; null for one made by hand.
    const FNiagaraSpawnRecord* GetSpawnRecord() const { return SpawnRecord.get(); }

private:
    friend class FNiagaraComponentPool;
    friend struct FNiagaraSpawning;
    void RecordParameter(FNiagaraParameterSet Set);
    // Back to the pool (AutoRelease) or destroyed (bAutoDestroy) once deactivated.
    void ReturnAfterDeactivation();
    std::vector<FNiagaraParameterSet> ParameterSets;
    std::shared_ptr<FNiagaraSpawnRecord> SpawnRecord;
    UNiagaraSystem* Asset = nullptr;
    int32 Activations = 0;
    int32 Resets = 0;
    bool bInPool = false;
    bool bLiveParticles = false;
};

// Each world's pool of released components.
class FNiagaraComponentPool
{
public:
    // The world's pool, made on first use; null without a world.
    static FNiagaraComponentPool* Get(UWorld* World);
    // A free component of the system owned by the actor, taken out of the pool; null when none waits.
    UNiagaraComponent* Claim(const UNiagaraSystem* System, const AActor* Owner);
    void Release(UNiagaraComponent* Component);
    // The components waiting in the pool, oldest release first.
    std::vector<UNiagaraComponent*> GetFreeComponents() const;
    // Every spawn in the world so far, oldest first.
    const std::vector<std::shared_ptr<FNiagaraSpawnRecord>>& GetSpawnRecords() const { return Spawns; }
    void ClearSpawnRecords() { Spawns.clear(); }

private:
    friend struct FNiagaraSpawning;
    std::vector<TWeakObjectPtr<UNiagaraComponent>> Free;
    std::vector<std::shared_ptr<FNiagaraSpawnRecord>> Spawns;
};

namespace UNiagaraFunctionLibrary
{
// Spawns (or takes from the pool) a component of the system attached to the component at the socket, placed by
// the location type, activated when bAutoActivate. Null without a system or a component to attach to, or when
// the component to attach to has no owner.
UNiagaraComponent* SpawnSystemAttached(UNiagaraSystem* System, USceneComponent* AttachToComponent, FName AttachPointName, const FVector& Location,
                                       const FRotator& Rotation, EAttachLocation LocationType, bool bAutoDestroy, bool bAutoActivate = true,
                                       ENCPoolMethod PoolingMethod = ENCPoolMethod::None, bool bPreCullCheck = true);
// Spawns (or takes from the pool) a component of the system placed in the world, owned by the world's settings
// actor, at the location, rotation and scale. Null without a system or a world (from the context object).
UNiagaraComponent* SpawnSystemAtLocation(const UObject* WorldContextObject, UNiagaraSystem* System, const FVector& Location, const FRotator& Rotation = FRotator(),
                                         const FVector& Scale = FVector(1.0f, 1.0f, 1.0f), bool bAutoDestroy = true, bool bAutoActivate = true,
                                         ENCPoolMethod PoolingMethod = ENCPoolMethod::None, bool bPreCullCheck = true);
// The world's spawn records, oldest first (empty without a world).
std::vector<const FNiagaraSpawnRecord*> GetSpawnRecords(const UObject* WorldContextObject);
} // namespace UNiagaraFunctionLibrary
