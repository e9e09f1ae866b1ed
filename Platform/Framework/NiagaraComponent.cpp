/*
 * Turns spawn requests into components, keeping for each world a pool of idle ones and a list of
 * spawn records. Both library spawn functions fill a record, pass it through the shared spawn
 * step, then place, register and optionally activate the component. Parameter setters append to
 * the component and to that same record, so a record obtained earlier shows later sets.
 * Deactivation or an explicit release puts a pooled component on its world's free list, where a
 * later spawn can claim it. The per-world state is dropped when the world begins tearing down.
 */
#include "Framework/NiagaraComponent.h"
#include "Framework/SplineComponent.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Framework/StaticMesh.h"
#include "Framework/WorldSettings.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <map>
#include <memory>

QS_IMPLEMENT_CLASS(UNiagaraSystem, "Niagara")
QS_IMPLEMENT_CLASS(UNiagaraDataInterfaceStaticMesh, "Niagara", [](auto& C) {
    QS_PROPERTY(C, SourceMode);
    QS_PROPERTY(C, DefaultMesh);
})
QS_IMPLEMENT_CLASS(UNiagaraComponent, "Niagara", [](auto& C) {
    QS_PROPERTY(C, Asset);
    QS_PROPERTY(C, bAutoDestroy);
    QS_PROPERTY(C, PoolingMethod);
})

namespace
{
// The map is a function-local static, so it is built on first use and does not depend on the order
// in which globals are initialised.
std::map<UWorld*, std::unique_ptr<FNiagaraComponentPool>>& Pools()
{
    static std::map<UWorld*, std::unique_ptr<FNiagaraComponentPool>> Map;
    return Map;
}

// Erasing the entry frees the pool, so a pool pointer must not be kept past the start of teardown.
// A spawn record outlives it only while its component still shares it.
[[maybe_unused]] const FDelegateHandle GTearDown = FWorldDelegates::OnWorldBeginTearDown().AddLambda([](UWorld* World) { Pools().erase(World); });

bool IsManuallyReleased(ENCPoolMethod Method) { return Method == ENCPoolMethod::ManualRelease || Method == ENCPoolMethod::ManualRelease_OnComplete; }

// %g keeps six significant digits, so 1234567 reads 1.23457e+06 and values differing only beyond
// that give the same text.
FString DescribeVector(const FVector& V) { return QS::Printf("(%g,%g,%g)", V.X, V.Y, V.Z); }
} // namespace

FString FNiagaraParameterSet::Describe() const
{
    const FString Prefix = FString(StaticEnum<ENiagaraParameterSetter>()->GetNameStringByValue(int64(Setter))) + " " + Name.ToString() + "=";
    switch (Setter)
    {
    case ENiagaraParameterSetter::Int: return Prefix + std::to_string(Int);
    case ENiagaraParameterSetter::Bool: return Prefix + (Bool ? "true" : "false");
    case ENiagaraParameterSetter::Vector: return Prefix + DescribeVector(Vector);
    case ENiagaraParameterSetter::Color: return Prefix + QS::Printf("(%g,%g,%g,%g)", Color.R, Color.G, Color.B, Color.A);
    // The reference is weak: a spline that was never set and one that has since been destroyed
    // both read "none".
    case ENiagaraParameterSetter::SplineComponent: return Prefix + (Spline.IsValid() ? Spline->GetName() : FString("none"));
    case ENiagaraParameterSetter::Object: return Prefix + (Object.IsValid() ? Object->GetName() : FString("none"));
    // Both float setters leave the switch for the shared return below; only the prefix tells them
    // apart, as in "Float Size=2" and "VariableFloat Size=2".
    case ENiagaraParameterSetter::Float:
    case ENiagaraParameterSetter::VariableFloat: break;
    }
    return Prefix + QS::Printf("%g", Float);
}

// What the two spawn functions share: claim or make the component, record the spawn.
struct FNiagaraSpawning
{
    // System and Owner must not be null; both callers check before coming here. The record arrives
    // holding the request, and the fields that depend on the outcome are filled in here.
    static UNiagaraComponent* Spawn(UNiagaraSystem* System, AActor* Owner, FNiagaraSpawnRecord Record)
    {
        const bool bPooled = Record.PoolingMethod != ENCPoolMethod::None;
        FNiagaraComponentPool* Pool = FNiagaraComponentPool::Get(Owner->GetWorld());
        // Only a spawn with a pool method looks in the pool; one with None makes a new component
        // even if a matching one is free.
        UNiagaraComponent* Component = bPooled && Pool ? Pool->Claim(System, Owner) : nullptr;
        // Must be read before the creation below, after which the pointer is set in either case.
        Record.bReusedFromPool = Component != nullptr;
        if (!Component)
        {
            // Asset and ownership are set only on this path because a claimed component was
            // matched on both.
            Component = NewObject<UNiagaraComponent>(Owner);
            Component->SetAsset(System);
            // Activation is left to the spawn functions, which do it once the component is placed
            // and registered.
            Component->bAutoActivate = false;
            Owner->AddOwnedComponent(Component);
        }
        // A pooled component is never destroyed by its own deactivation.
        Component->bAutoDestroy = Record.bAutoDestroy && !bPooled;
        Component->PoolingMethod = Record.PoolingMethod;
        Component->bPreCullCheck = Record.bPreCullCheck;
        // A reused component still carries the sets of its previous use. The earlier record has
        // its own copy, so clearing here does not touch it.
        Component->ParameterSets.clear();
        Record.System = System;
        Record.Component = Component;
        // A fresh record replaces the pointer to the old one, so sets made from now on go to this
        // spawn while the previous record stays as it was.
        Component->SpawnRecord = std::make_shared<FNiagaraSpawnRecord>(std::move(Record));
        if (Pool)
        {
            // The list shares the record with the component rather than copying it, which is how
            // later parameter sets become visible through the list.
            Pool->Spawns.push_back(Component->SpawnRecord);
        }
        return Component;
    }
};

// Appends without looking for an earlier set of the same name; the getters settle duplicates by
// searching from the newest end.
void UNiagaraComponent::RecordParameter(FNiagaraParameterSet Set)
{
    if (SpawnRecord)
    {
        // The record takes a copy and the component's list takes the moved value afterwards; in
        // the other order the record would receive a moved-from set.
        SpawnRecord->Parameters.push_back(Set);
    }
    ParameterSets.push_back(std::move(Set));
}

namespace
{
// The caller fills only the value field that matches the setter; the others keep their defaults
// and mean nothing for that set.
FNiagaraParameterSet MakeSet(ENiagaraParameterSetter Setter, FName Name)
{
    FNiagaraParameterSet Set;
    Set.Setter = Setter;
    Set.Name = Name;
    return Set;
}
} // namespace

void UNiagaraComponent::SetFloatParameter(FName Name, float Value)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::Float, Name);
    Set.Float = Value;
    RecordParameter(std::move(Set));
}

void UNiagaraComponent::SetIntParameter(FName Name, int32 Value)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::Int, Name);
    Set.Int = Value;
    RecordParameter(std::move(Set));
}

void UNiagaraComponent::SetSplineComponentParameter(FName Name, USplineComponent* Spline)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::SplineComponent, Name);
    Set.Spline = Spline;
    RecordParameter(std::move(Set));
}

void UNiagaraComponent::SetBoolParameter(FName Name, bool Value)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::Bool, Name);
    Set.Bool = Value;
    RecordParameter(std::move(Set));
}

void UNiagaraComponent::SetVectorParameter(FName Name, const FVector& Value)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::Vector, Name);
    Set.Vector = Value;
    RecordParameter(std::move(Set));
}

void UNiagaraComponent::SetColorParameter(FName Name, const FLinearColor& Value)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::Color, Name);
    Set.Color = Value;
    RecordParameter(std::move(Set));
}

// Stores into the same field as SetFloatParameter, so GetFloatParameter finds either, while the
// setter tag still says which call was made.
void UNiagaraComponent::SetVariableFloat(FName Name, float Value)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::VariableFloat, Name);
    Set.Float = Value;
    RecordParameter(std::move(Set));
}

// The object is held weakly, so recording it does not keep it alive. Null is recorded too and then
// counts as the latest value.
void UNiagaraComponent::SetVariableObject(FName Name, UObject* Object)
{
    FNiagaraParameterSet Set = MakeSet(ENiagaraParameterSetter::Object, Name);
    Set.Object = Object;
    RecordParameter(std::move(Set));
}

UObject* UNiagaraComponent::GetObjectParameter(FName Name) const
{
    for (auto It = ParameterSets.rbegin(); It != ParameterSets.rend(); ++It)
    {
        // The newest match decides even if its object is gone: after setting A and then B under
        // one name, losing B gives null, not A.
        if (It->Name == Name && It->Setter == ENiagaraParameterSetter::Object)
        {
            return It->Object.Get();
        }
    }
    return nullptr;
}

std::optional<float> UNiagaraComponent::GetFloatParameter(FName Name) const
{
    for (auto It = ParameterSets.rbegin(); It != ParameterSets.rend(); ++It)
    {
        // With Float 1 followed by VariableFloat 3 under one name the answer is 3. An Int set of
        // that name is passed over, and no match gives nullopt, distinct from a recorded 0.
        if (It->Name == Name && (It->Setter == ENiagaraParameterSetter::Float || It->Setter == ENiagaraParameterSetter::VariableFloat))
        {
            return It->Float;
        }
    }
    return std::nullopt;
}

void UNiagaraComponent::Activate(bool bReset)
{
    Super::Activate(bReset);
    bLiveParticles = true;
    // The counts run over the component's whole life, pool reuses included. A spawn that activates
    // adds one to both; a later plain Activate() adds one here only.
    ++Activations;
    if (bReset)
    {
        ++Resets;
    }
}

void UNiagaraComponent::Deactivate()
{
    Super::Deactivate();
    // Comes last because it may pool or destroy the component. The live-particles flag stays set,
    // so Complete can still raise the finish later.
    ReturnAfterDeactivation();
}

void UNiagaraComponent::DeactivateImmediate()
{
    // Goes to the base rather than this class's Deactivate, which would pool or destroy the
    // component before listeners heard that it had finished.
    Super::Deactivate();
    Complete();
    ReturnAfterDeactivation();
}

void UNiagaraComponent::Complete()
{
    if (!bLiveParticles)
    {
        return;
    }
    // Cleared before the broadcast, so a listener that calls Complete again raises nothing, and
    // one that calls Activate keeps its new live state.
    bLiveParticles = false;
    OnSystemFinished.Broadcast(this);
}

void UNiagaraComponent::ReturnAfterDeactivation()
{
    // The manual methods match neither branch: such a component stays with its user after
    // deactivation until ReleaseToPool is called.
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
    // Also refuses AutoRelease components, which go back by deactivating. A refusal leaves the
    // component as it was.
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
    // Indexing inserts an empty slot for a world seen for the first time, and the check below
    // fills it.
    auto& Slot = Pools()[World];
    if (!Slot)
    {
        Slot = std::make_unique<FNiagaraComponentPool>();
    }
    return Slot.get();
}

UNiagaraComponent* FNiagaraComponentPool::Claim(const UNiagaraSystem* System, const AActor* Owner)
{
    // Expired entries go first, because the search below dereferences each entry without checking
    // it.
    std::erase_if(Free, [](const TWeakObjectPtr<UNiagaraComponent>& Entry) { return !Entry.IsValid(); });
    // Releases are appended at the back, so the first match is the one that has waited longest.
    const auto Found = std::find_if(Free.begin(), Free.end(), [&](const TWeakObjectPtr<UNiagaraComponent>& Entry) { return Entry->GetAsset() == System && Entry->GetOwner() == Owner; });
    if (Found == Free.end())
    {
        return nullptr;
    }
    UNiagaraComponent* Component = Found->Get();
    // Removing the entry keeps one component from being claimed twice; it also invalidates the
    // iterator, hence the pointer taken beforehand.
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
    // Set before stopping, so anything that runs during the stop already sees the component as
    // pooled and a nested release returns early.
    Component->bInPool = true;
    if (Component->IsActive())
    {
        // The qualified call bypasses this class's override and its return-to-pool step. Releasing
        // does not go through Complete, so it raises no finish of its own.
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
        // Expired entries are skipped but stay in the list; Claim is what removes them.
        if (UNiagaraComponent* Component = Entry.Get())
        {
            Result.push_back(Component);
        }
    }
    return Result;
}

UNiagaraComponent* UNiagaraFunctionLibrary::SpawnSystemAttached(UNiagaraSystem* System, USceneComponent* AttachToComponent, FName AttachPointName,
                                                                const FVector& Location, const FRotator& Rotation, EAttachLocation LocationType,
                                                                bool bAutoDestroy, bool bAutoActivate, ENCPoolMethod PoolingMethod, bool bPreCullCheck)
{
    // The parent's owner also owns the effect, so a pooled component is reused only among spawns
    // attached to that same actor's components.
    AActor* Owner = AttachToComponent ? AttachToComponent->GetOwner() : nullptr;
    if (!System || !Owner)
    {
        return nullptr;
    }
    FNiagaraSpawnRecord Record;
    Record.bAttached = true;
    Record.AttachParent = AttachToComponent;
    Record.AttachPointName = AttachPointName;
    Record.Location = Location;
    Record.Rotation = Rotation;
    Record.LocationType = LocationType;
    Record.bAutoDestroy = bAutoDestroy;
    Record.bAutoActivate = bAutoActivate;
    Record.PoolingMethod = PoolingMethod;
    Record.bPreCullCheck = bPreCullCheck;
    UNiagaraComponent* Component = FNiagaraSpawning::Spawn(System, Owner, std::move(Record));
    // Attached before it is placed, because the relative cases below are measured from the parent.
    Component->AttachToComponent(AttachToComponent, false, AttachPointName);
    // For a Location of (0,0,50), KeepRelativeOffset puts the effect 50 along Z from the attach
    // point and KeepWorldPosition puts it at world (0,0,50). The snap cases ignore Location and
    // Rotation, though the record keeps them as asked.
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
        // Last, so the effect starts from its final place. Without bAutoActivate the caller gets a
        // placed, registered component to activate itself.
        Component->Activate(true);
    }
    return Component;
}

UNiagaraComponent* UNiagaraFunctionLibrary::SpawnSystemAtLocation(const UObject* WorldContextObject, UNiagaraSystem* System, const FVector& Location,
                                                                  const FRotator& Rotation, const FVector& Scale, bool bAutoDestroy, bool bAutoActivate,
                                                                  ENCPoolMethod PoolingMethod, bool bPreCullCheck)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    // Every spawn at a location in a world has this one owner, so a free component can be reused
    // by any later such spawn of its system, wherever it is placed.
    AActor* Owner = World ? World->GetWorldSettings() : nullptr;
    if (!System || !Owner)
    {
        return nullptr;
    }
    FNiagaraSpawnRecord Record;
    Record.Location = Location;
    Record.Rotation = Rotation;
    Record.Scale = Scale;
    Record.LocationType = EAttachLocation::KeepWorldPosition;
    Record.bAutoDestroy = bAutoDestroy;
    Record.bAutoActivate = bAutoActivate;
    Record.PoolingMethod = PoolingMethod;
    Record.bPreCullCheck = bPreCullCheck;
    UNiagaraComponent* Component = FNiagaraSpawning::Spawn(System, Owner, std::move(Record));
    Component->DetachFromComponent(true);
    Component->SetWorldTransform(FTransform(Rotation, Location, Scale));
    Component->RegisterComponent();
    if (bAutoActivate)
    {
        Component->Activate(true);
    }
    return Component;
}

// The pointers are borrowed from records the pool shares, so they must not be held across
// ClearSpawnRecords or world teardown.
std::vector<const FNiagaraSpawnRecord*> UNiagaraFunctionLibrary::GetSpawnRecords(const UObject* WorldContextObject)
{
    std::vector<const FNiagaraSpawnRecord*> Records;
    FNiagaraComponentPool* Pool = WorldContextObject ? FNiagaraComponentPool::Get(WorldContextObject->GetWorld()) : nullptr;
    // The conditional yields a temporary copy of the list, but it copies shared pointers, so the
    // addresses collected are those of the pool's own records.
    for (const auto& Record : Pool ? Pool->GetSpawnRecords() : std::vector<std::shared_ptr<FNiagaraSpawnRecord>>())
    {
        Records.push_back(Record.get());
    }
    return Records;
}
