#include "Framework/NiagaraComponent.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <map>
#include <memory>

QS_IMPLEMENT_CLASS(UNiagaraSystem, "Niagara")
QS_IMPLEMENT_CLASS(UNiagaraComponent, "Niagara", [](auto& C) {
    QS_PROPERTY(C, Asset);
    QS_PROPERTY(C, bAutoDestroy);
    QS_PROPERTY(C, PoolingMethod);
})

namespace
{
std::map<UWorld*, std::unique_ptr<FNiagaraComponentPool>>& Pools()
{
    static std::map<UWorld*, std::unique_ptr<FNiagaraComponentPool>> Map;
    return Map;
}

[[maybe_unused]] const FDelegateHandle GTearDown = FWorldDelegates::OnWorldBeginTearDown().AddLambda([](UWorld* World) { Pools().erase(World); });

bool IsManuallyReleased(ENCPoolMethod Method) { return Method == ENCPoolMethod::ManualRelease || Method == ENCPoolMethod::ManualRelease_OnComplete; }
} // namespace

void UNiagaraComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    ++Activations;
    if (bReset)
    {
        ++Resets;
    }
}

void UNiagaraComponent::Deactivate()
{
    Super::Deactivate();
    if (PoolingMethod == ENCPoolMethod::AutoRelease && !bInPool)
    {
        if (FNiagaraComponentPool* Pool = FNiagaraComponentPool::Get(GetWorld()))
        {
            Pool->Release(this);
        }
    }
    else if (bAutoDestroy && PoolingMethod == ENCPoolMethod::None)
    {
        DestroyComponent();
    }
}

bool UNiagaraComponent::ReleaseToPool()
{
    FNiagaraComponentPool* Pool = FNiagaraComponentPool::Get(GetWorld());
    if (!IsManuallyReleased(PoolingMethod) || bInPool || !Pool)
    {
        QS_LOG(LogCore, Warning, "UNiagaraComponent::ReleaseToPool: %s was not spawned for manual release (or is already in the pool)", GetPathName().c_str());
        return false;
    }
    Pool->Release(this);
    return true;
}

FNiagaraComponentPool* FNiagaraComponentPool::Get(UWorld* World)
{
    if (!World)
    {
        return nullptr;
    }
    auto& Slot = Pools()[World];
    if (!Slot)
    {
        Slot = std::make_unique<FNiagaraComponentPool>();
    }
    return Slot.get();
}

UNiagaraComponent* FNiagaraComponentPool::Claim(const UNiagaraSystem* System, const AActor* Owner)
{
    std::erase_if(Free, [](const TWeakObjectPtr<UNiagaraComponent>& Entry) { return !Entry.IsValid(); });
    const auto Found = std::find_if(Free.begin(), Free.end(), [&](const TWeakObjectPtr<UNiagaraComponent>& Entry) { return Entry->GetAsset() == System && Entry->GetOwner() == Owner; });
    if (Found == Free.end())
    {
        return nullptr;
    }
    UNiagaraComponent* Component = Found->Get();
    Free.erase(Found);
    Component->bInPool = false;
    return Component;
}

void FNiagaraComponentPool::Release(UNiagaraComponent* Component)
{
    if (!Component || Component->bInPool)
    {
        return;
    }
    Component->bInPool = true;
    if (Component->IsActive())
    {
        Component->UActorComponent::Deactivate();
    }
    Component->DetachFromComponent(true);
    Free.push_back(Component);
}

std::vector<UNiagaraComponent*> FNiagaraComponentPool::GetFreeComponents() const
{
    std::vector<UNiagaraComponent*> Result;
    for (const auto& Entry : Free)
    {
        if (UNiagaraComponent* Component = Entry.Get())
        {
            Result.push_back(Component);
        }
    }
    return Result;
}

namespace
{
// A pooled component of the system for the owner when one waits, else a new one; set up for the spawn, unregistered
// changes done by the caller.
UNiagaraComponent* ClaimOrCreate(UNiagaraSystem* System, AActor* Owner, bool bAutoDestroy, ENCPoolMethod PoolingMethod, bool bPreCullCheck)
{
    const bool bPooled = PoolingMethod != ENCPoolMethod::None;
    FNiagaraComponentPool* Pool = bPooled ? FNiagaraComponentPool::Get(Owner->GetWorld()) : nullptr;
    UNiagaraComponent* Component = Pool ? Pool->Claim(System, Owner) : nullptr;
    if (!Component)
    {
        Component = NewObject<UNiagaraComponent>(Owner);
        Component->SetAsset(System);
        Component->bAutoActivate = false;
        Owner->AddOwnedComponent(Component);
    }
    // A pooled component is never destroyed by its own deactivation.
    Component->bAutoDestroy = bAutoDestroy && !bPooled;
    Component->PoolingMethod = PoolingMethod;
    Component->bPreCullCheck = bPreCullCheck;
    return Component;
}
} // namespace

UNiagaraComponent* UNiagaraFunctionLibrary::SpawnSystemAttached(UNiagaraSystem* System, USceneComponent* AttachToComponent, FName AttachPointName,
                                                                const FVector& Location, const FRotator& Rotation, EAttachLocation LocationType,
                                                                bool bAutoDestroy, bool bAutoActivate, ENCPoolMethod PoolingMethod, bool bPreCullCheck)
{
    AActor* Owner = AttachToComponent ? AttachToComponent->GetOwner() : nullptr;
    if (!System || !Owner)
    {
        return nullptr;
    }
    UNiagaraComponent* Component = ClaimOrCreate(System, Owner, bAutoDestroy, PoolingMethod, bPreCullCheck);
    Component->AttachToComponent(AttachToComponent, false, AttachPointName);
    switch (LocationType)
    {
    case EAttachLocation::KeepRelativeOffset:
        Component->SetRelativeLocationAndRotation(Location, Rotation);
        break;
    case EAttachLocation::KeepWorldPosition:
        Component->SetWorldLocationAndRotation(Location, Rotation);
        break;
    case EAttachLocation::SnapToTarget:
    case EAttachLocation::SnapToTargetIncludingScale:
        Component->SetRelativeLocationAndRotation(FVector(), FRotator());
        break;
    }
    Component->RegisterComponent();
    if (bAutoActivate)
    {
        Component->Activate(true);
    }
    return Component;
}

UNiagaraComponent* UNiagaraFunctionLibrary::SpawnSystemAtLocation(const UObject* WorldContextObject, UNiagaraSystem* System, const FVector& Location,
                                                                  const FRotator& Rotation, const FVector& Scale, bool bAutoDestroy, bool bAutoActivate,
                                                                  ENCPoolMethod PoolingMethod, bool bPreCullCheck)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    AActor* Owner = World ? World->GetWorldSettings() : nullptr;
    if (!System || !Owner)
    {
        return nullptr;
    }
    UNiagaraComponent* Component = ClaimOrCreate(System, Owner, bAutoDestroy, PoolingMethod, bPreCullCheck);
    Component->SetWorldTransform(FTransform(Rotation, Location, Scale));
    Component->RegisterComponent();
    if (bAutoActivate)
    {
        Component->Activate(true);
    }
    return Component;
}
