#pragma once
// Particle effects: a system asset, and the component that plays one attached to something. Nothing is drawn;
// a component records its system, whether it plays, and the pooling it was spawned with.
//
// Pooled components come back: a component spawned with a releasing pool method is handed back to its world's
// pool (ReleaseToPool for the manual methods, at deactivation for AutoRelease) and the next spawn of the same
// system for the same owner actor reuses it, freshly attached (a component lives and dies with its owner, so it
// never serves another). Game thread only.
#include "Framework/PrimitiveComponent.h"

#include <map>
#include <vector>

class AActor;
class UWorld;

class UNiagaraSystem : public UObject
{
    QS_CLASS(UNiagaraSystem, UObject)
};

// How a spawned component returns to its world's pool.
QS_ENUM(ENCPoolMethod, uint8, None, AutoRelease, ManualRelease, ManualRelease_OnComplete, FreeInPool)
// How the location and rotation given to a spawn are read.
QS_ENUM(EAttachLocation, uint8, KeepRelativeOffset, KeepWorldPosition, SnapToTarget, SnapToTargetIncludingScale)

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
    void Deactivate() override;
    // Hands a manually released component back to its world's pool: it stops, detaches and waits for the next
    // spawn of its system. Refused (logged) for components not spawned with a manual pool method.
    bool ReleaseToPool();
    bool IsInPool() const { return bInPool; }

    // User parameters of the effect, recorded by name (the last value set wins).
    void SetVectorParameter(FName Name, const FVector& Value) { VectorParameters[Name] = Value; }
    // Null when the parameter was never set.
    const FVector* FindVectorParameter(FName Name) const
    {
        const auto Found = VectorParameters.find(Name);
        return Found == VectorParameters.end() ? nullptr : &Found->second;
    }

private:
    friend class FNiagaraComponentPool;
    UNiagaraSystem* Asset = nullptr;
    int32 Activations = 0;
    int32 Resets = 0;
    bool bInPool = false;
    std::map<FName, FVector> VectorParameters;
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

private:
    std::vector<TWeakObjectPtr<UNiagaraComponent>> Free;
};

namespace UNiagaraFunctionLibrary
{
// Spawns (or takes from the pool) a component of the system attached to the component at the socket, placed by
// the location type, activated when bAutoActivate. Null without a system or a component to attach to, or when
// the component to attach to has no owner.
UNiagaraComponent* SpawnSystemAttached(UNiagaraSystem* System, USceneComponent* AttachToComponent, FName AttachPointName, const FVector& Location,
                                       const FRotator& Rotation, EAttachLocation LocationType, bool bAutoDestroy, bool bAutoActivate = true,
                                       ENCPoolMethod PoolingMethod = ENCPoolMethod::None, bool bPreCullCheck = true);
// Spawns (or takes from the pool) a component of the system standing free in the world of the context object at
// the world placement, owned by the world's settings actor; activated when bAutoActivate. Null without a system or
// a world.
UNiagaraComponent* SpawnSystemAtLocation(const UObject* WorldContextObject, UNiagaraSystem* System, const FVector& Location, const FRotator& Rotation,
                                         const FVector& Scale, bool bAutoDestroy, bool bAutoActivate = true, ENCPoolMethod PoolingMethod = ENCPoolMethod::None,
                                         bool bPreCullCheck = true);
} // namespace UNiagaraFunctionLibrary
