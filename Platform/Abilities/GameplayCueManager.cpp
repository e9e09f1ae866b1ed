/*
 * Routes gameplay cue events to the notify classes that react to them. The manager fills a table
 * from cue tag to class, through direct calls or from the configured content paths, and
 * HandleGameplayCue looks the tag up there for the execute, add and remove calls. A static notify
 * runs on its class defaults, while an actor notify needs an instance, which GetInstanceForTag
 * takes from ActiveNotifies, a pool or a new spawn. When a cue finishes, its instance leaves
 * ActiveNotifies and goes to the pool of its world and class. UAbilitySystemGlobals holds the
 * current manager and makes one on demand.
 */
#include "Abilities/GameplayCueManager.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/GameplayEffect.h"
#include "Content/AssetRegistry.h"
#include "Core/ConfigCache.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UGameplayCueNotify_Static, "GameplayAbilities", [](auto& C) { QS_PROPERTY(C, GameplayCueTag); })
QS_IMPLEMENT_CLASS(AGameplayCueNotify_Actor, "GameplayAbilities", [](auto& C) {
    QS_PROPERTY(C, GameplayCueTag);
    QS_PROPERTY(C, bAutoDestroyOnRemove);
    QS_PROPERTY(C, bAllowMultipleWhileActiveEvents);
    // Read from the class defaults when the pool is first made, so changing it on a spawned
    // instance has no effect.
    QS_PROPERTY(C, NumPreallocatedInstances);
})
QS_IMPLEMENT_CLASS(UGameplayCueManager, "GameplayAbilities")
QS_IMPLEMENT_STRUCT(FGameplayCueTag, "GameplayAbilities", [](auto& S) { QS_PROPERTY(S, GameplayCueTag); })

UClass* UGameplayCueManager::GetConfiguredManagerClass()
{
    const auto Name = FConfigCache::Get().GetString("/Script/GameplayAbilities.AbilitySystemGlobals", "GlobalGameplayCueManagerClass", "Game");
    if (!Name || Name->empty())
    {
        return StaticClass();
    }
    UClass* Class = UClass::FindClass(*Name);
    // An unknown name and a class outside this hierarchy both fall back with a warning; a missing
    // or empty setting has already fallen back silently.
    if (!Class || !Class->IsChildOf(StaticClass()))
    {
        QS_LOG(LogAbilitySystem, Warning, "GlobalGameplayCueManagerClass: %s is not a gameplay cue manager class; using GameplayCueManager", Name->c_str());
        return StaticClass();
    }
    return Class;
}

// RawMagnitude, Location, Normal and TargetAttachComponent are not filled from the spec and keep
// their defaults.
FGameplayCueParameters FGameplayCueParameters::FromSpec(const FGameplayEffectSpec& Spec)
{
    FGameplayCueParameters Parameters;
    Parameters.EffectContext = Spec.GetContext();
    Parameters.Instigator = Spec.GetContext().GetInstigator();
    Parameters.EffectCauser = Spec.GetContext().GetEffectCauser();
    Parameters.SourceObject = Spec.GetContext().GetSourceObject();
    // The level is read through the context's pointer, so an empty context is ruled out first and
    // counts as level 1.
    Parameters.AbilityLevel = Spec.GetContext().IsValid() ? Spec.GetContext().Get()->AbilityLevel : 1;
    Parameters.AggregatedSourceTags = Spec.CapturedSourceTags;
    // The asset tags join the captured tags already in the container, so the assignment above has
    // to come first or it would overwrite them.
    Spec.GetAllAssetTags(Parameters.AggregatedSourceTags);
    return Parameters;
}

void UGameplayCueNotify_Static::HandleGameplayCue(AActor* Target, EGameplayCueEvent EventType, const FGameplayCueParameters& Parameters) const
{
    switch (EventType)
    {
    case EGameplayCueEvent::OnActive: OnActive(Target, Parameters); break;
    case EGameplayCueEvent::WhileActive: WhileActive(Target, Parameters); break;
    case EGameplayCueEvent::Executed: OnExecute(Target, Parameters); break;
    case EGameplayCueEvent::Removed: OnRemove(Target, Parameters); break;
    }
}

// OnActive runs once until Recycle clears its flag. Two adds in a row on one instance give
// OnActive, WhileActive, WhileActive, or a single WhileActive when bAllowMultipleWhileActiveEvents
// is off. The hooks' return values are not used.
void AGameplayCueNotify_Actor::HandleGameplayCue(AActor* Target, EGameplayCueEvent EventType, const FGameplayCueParameters& Parameters)
{
    switch (EventType)
    {
    case EGameplayCueEvent::OnActive:
        if (!bHasHandledOnActiveEvent)
        {
            // Set before the hook runs, so an add of the same cue made from inside OnActive does
            // not enter it again.
            bHasHandledOnActiveEvent = true;
            OnActive(Target, Parameters);
        }
        break;
    case EGameplayCueEvent::WhileActive:
        if (!bHasHandledWhileActiveEvent || bAllowMultipleWhileActiveEvents)
        {
            bHasHandledWhileActiveEvent = true;
            WhileActive(Target, Parameters);
        }
        break;
    case EGameplayCueEvent::Executed: OnExecute(Target, Parameters); break;
    case EGameplayCueEvent::Removed: OnRemove(Target, Parameters); break;
    }
}

// The flags must be cleared here, or the next target served by this instance would miss its
// OnActive. Returning false makes the manager destroy the instance instead of pooling it.
bool AGameplayCueNotify_Actor::Recycle()
{
    CueTarget.Reset();
    bHasHandledOnActiveEvent = false;
    bHasHandledWhileActiveEvent = false;
    return true;
}

void UGameplayCueManager::AddGameplayCueNotifyClass(FGameplayTag CueTag, UClass* NotifyClass)
{
    if (CueTag.IsValid() && NotifyClass)
    {
        NotifyClasses[CueTag] = NotifyClass;
    }
}

void UGameplayCueManager::InitializeRuntimeObjectLibrary()
{
    const std::vector<FString> Paths = FConfigCache::Get().GetArray("/Script/GameplayAbilities.AbilitySystemGlobals", "GameplayCueNotifyPaths", "Game");
    for (const FString& Path : Paths)
    {
        for (const FAssetData& Asset : FAssetRegistry::Get().GetAssetsByPath(Path, true))
        {
            // Only content classes can be notifies; other documents are not loaded for this.
            FString Parent;
            if (!Asset.GetTagValue("ParentClass", Parent))
            {
                continue;
            }
            // The asset path names the document and its class carries the suffix _C:
            // /Game/Cues/Hit.Hit becomes /Game/Cues/Hit.Hit_C. The load blocks until the class is
            // there.
            UClass* Class = TSoftClassPtr<UObject>(FSoftObjectPath(Asset.GetObjectPathString() + "_C")).LoadSynchronous();
            const UObject* Defaults = Class ? Class->GetDefaultObject() : nullptr;
            FGameplayTag Tag;
            if (const auto* Static = Cast<UGameplayCueNotify_Static>(Defaults))
            {
                Tag = Static->GameplayCueTag;
            }
            else if (const auto* Actor = Cast<AGameplayCueNotify_Actor>(Defaults))
            {
                Tag = Actor->GameplayCueTag;
            }
            if (Tag.IsValid())
            {
                // Registration replaces, so when two classes carry the same tag the one found last
                // wins, and the order of the configured paths matters.
                AddGameplayCueNotifyClass(Tag, Class);
            }
        }
    }
}

// An exact match wins over a parent. With only A and A.B registered, A.B.C resolves to the class
// of A.B, not A.
UClass* UGameplayCueManager::FindNotifyClass(FGameplayTag CueTag) const
{
    if (const auto It = NotifyClasses.find(CueTag); It != NotifyClasses.end())
    {
        return It->second;
    }
    // The nearest parent: parents are listed nearest first.
    for (const FGameplayTag& Parent : CueTag.GetSingleTagContainer().GetParentTags())
    {
        if (const auto It = NotifyClasses.find(Parent); It != NotifyClasses.end())
        {
            return It->second;
        }
    }
    return nullptr;
}

// The entry is weak, so an instance destroyed elsewhere gives null here even while its key is
// still in the map.
AGameplayCueNotify_Actor* UGameplayCueManager::FindExistingCueOnActor(const AActor* Target, FGameplayTag CueTag) const
{
    const auto It = ActiveNotifies.find({Target, CueTag});
    return It != ActiveNotifies.end() ? It->second.Get() : nullptr;
}

std::vector<AGameplayCueNotify_Actor*> UGameplayCueManager::GetPooledInstances(const UWorld* World, const UClass* NotifyClass) const
{
    std::vector<AGameplayCueNotify_Actor*> Instances;
    if (const auto It = Pools.find({World, NotifyClass}); It != Pools.end())
    {
        for (const auto& Pooled : It->second)
        {
            if (Pooled.IsValid())
            {
                Instances.push_back(Pooled.Get());
            }
        }
    }
    return Instances;
}

// Returns the pair's live instance or prepares one. The key holds the requested tag, not the tag
// the class was registered under, so two child tags that resolve to one class get separate
// instances on the same target. Null when the target is null or has no world, or when the spawn
// fails.
AGameplayCueNotify_Actor* UGameplayCueManager::GetInstanceForTag(AActor* Target, FGameplayTag CueTag, UClass* NotifyClass)
{
    if (AGameplayCueNotify_Actor* Existing = FindExistingCueOnActor(Target, CueTag))
    {
        return Existing;
    }
    UWorld* World = Target ? Target->GetWorld() : nullptr;
    if (!World)
    {
        return nullptr;
    }
    const auto Key = std::make_pair(static_cast<const UWorld*>(World), static_cast<const UClass*>(NotifyClass));
    // Must be read before the indexing below, which creates the entry. The entry stays after the
    // pool runs empty, so preallocation happens once per world and class.
    const bool bFirstUse = Pools.find(Key) == Pools.end();
    std::vector<TWeakObjectPtr<AGameplayCueNotify_Actor>>& Pool = Pools[Key];
    if (bFirstUse)
    {
        const auto* Defaults = GetDefault<AGameplayCueNotify_Actor>(NotifyClass);
        // With NumPreallocatedInstances at 3, three are spawned here, one is taken below and two
        // stay idle in the pool.
        for (int32 Index = 0; Defaults && Index < Defaults->NumPreallocatedInstances; ++Index)
        {
            if (auto* Made = Cast<AGameplayCueNotify_Actor>(World->SpawnActor(NotifyClass, FTransform())))
            {
                Made->bInRecycleQueue = true;
                Pool.emplace_back(Made);
            }
        }
    }
    // Pooled actors can be destroyed while idle; dropping them first means that the last element
    // taken below is a live one.
    std::erase_if(Pool, [](const TWeakObjectPtr<AGameplayCueNotify_Actor>& Pooled) { return !Pooled.IsValid(); });
    AGameplayCueNotify_Actor* Notify = nullptr;
    if (!Pool.empty())
    {
        Notify = Pool.back().Get();
        Pool.pop_back();
    }
    else
    {
        Notify = Cast<AGameplayCueNotify_Actor>(World->SpawnActor(NotifyClass, FTransform()));
    }
    if (Notify)
    {
        Notify->bInRecycleQueue = false;
        Notify->CueTarget = Target;
        // Also overwrites an entry left behind by an instance that has since been destroyed.
        ActiveNotifies[{Target, CueTag}] = Notify;
    }
    return Notify;
}

// The notify resets itself first; it is pooled only if that succeeds and it still has a world, and
// is destroyed otherwise. The caller must already have taken it out of ActiveNotifies.
void UGameplayCueManager::Recycle(AGameplayCueNotify_Actor& Notify)
{
    UWorld* World = Notify.GetWorld();
    if (Notify.Recycle() && World)
    {
        Notify.bInRecycleQueue = true;
        Pools[{World, Notify.GetClass()}].emplace_back(&Notify);
    }
    else
    {
        Notify.Destroy();
    }
}

void UGameplayCueManager::HandleGameplayCue(AActor* Target, FGameplayTag CueTag, EGameplayCueEvent EventType, const FGameplayCueParameters& Parameters)
{
    UClass* NotifyClass = FindNotifyClass(CueTag);
    if (!NotifyClass)
    {
        return;
    }
    if (NotifyClass->IsChildOf(UGameplayCueNotify_Static::StaticClass()))
    {
        GetDefault<UGameplayCueNotify_Static>(NotifyClass)->HandleGameplayCue(Target, EventType, Parameters);
        return;
    }
    if (!NotifyClass->IsChildOf(AGameplayCueNotify_Actor::StaticClass()))
    {
        return;
    }
    // A removal only looks for an instance, so removing a cue that was never added does not spawn
    // an actor just to end it.
    AGameplayCueNotify_Actor* Notify = EventType == EGameplayCueEvent::Removed ? FindExistingCueOnActor(Target, CueTag) : GetInstanceForTag(Target, CueTag, NotifyClass);
    if (!Notify)
    {
        return;
    }
    Notify->HandleGameplayCue(Target, EventType, Parameters);
    if (EventType == EGameplayCueEvent::Removed || EventType == EGameplayCueEvent::Executed)
    {
        // An executed cue finishes at once when its instance never saw OnActive, since it was only
        // needed for that event; if the cue is also active, the instance stays for it. A removed
        // cue without bAutoDestroyOnRemove keeps its instance and its event flags, so a later add
        // reuses both.
        const bool bFinish = EventType == EGameplayCueEvent::Removed ? Notify->bAutoDestroyOnRemove : !Notify->HasHandledOnActive();
        if (bFinish)
        {
            // Erased before recycling, so that a pooled instance is not still found as this
            // target's active one and handed out twice.
            ActiveNotifies.erase({Target, CueTag});
            Recycle(*Notify);
        }
    }
}

void UGameplayCueManager::ExecuteGameplayCue_NonReplicated(AActor* Target, FGameplayTag CueTag, const FGameplayCueParameters& Parameters)
{
    HandleGameplayCue(Target, CueTag, EGameplayCueEvent::Executed, Parameters);
}

// For an actor notify the first event obtains the instance and the second finds the same one
// through ActiveNotifies.
void UGameplayCueManager::AddGameplayCue_NonReplicated(AActor* Target, FGameplayTag CueTag, const FGameplayCueParameters& Parameters)
{
    HandleGameplayCue(Target, CueTag, EGameplayCueEvent::OnActive, Parameters);
    HandleGameplayCue(Target, CueTag, EGameplayCueEvent::WhileActive, Parameters);
}

void UGameplayCueManager::RemoveGameplayCue_NonReplicated(AActor* Target, FGameplayTag CueTag, const FGameplayCueParameters& Parameters)
{
    HandleGameplayCue(Target, CueTag, EGameplayCueEvent::Removed, Parameters);
}

namespace
{
TWeakObjectPtr<UGameplayCueManager>& CueManagerSlot()
{
    static TWeakObjectPtr<UGameplayCueManager> Manager;
    return Manager;
}
} // namespace

// The slot is weak, so a manager that has gone away is replaced on the next call. The new one
// scans the content paths again, but starts without classes added by direct calls and without the
// old active cues.
UGameplayCueManager* UAbilitySystemGlobals::GetGameplayCueManager()
{
    TWeakObjectPtr<UGameplayCueManager>& Manager = CueManagerSlot();
    if (!Manager.IsValid())
    {
        // The slot is filled before the library loads, so a call to this function during loading
        // gets the same manager instead of making a second one.
        Manager = NewObject<UGameplayCueManager>(GetTransientPackage(), UGameplayCueManager::GetConfiguredManagerClass());
        Manager->InitializeRuntimeObjectLibrary();
    }
    return Manager.Get();
}

// The given manager is used as it is, without a scan of the content paths. Passing null empties
// the slot, and the next GetGameplayCueManager makes a new one.
void UAbilitySystemGlobals::SetGameplayCueManager(UGameplayCueManager* Manager) { CueManagerSlot() = Manager; }
