#pragma once
// Gameplay cues: the manager routes a cue tag to the notify class registered for that tag or its nearest parent.
//
// UGameplayCueNotify_Static runs on its class default object and keeps no state. AGameplayCueNotify_Actor is one
// instance per (target, cue tag): spawned, or taken from its class's recycle pool (NumPreallocatedInstances made
// when the class is first used in a world); it gets OnActive, then WhileActive (again on a later add only with
// bAllowMultipleWhileActiveEvents), then OnRemove, and with bAutoDestroyOnRemove it is finished after OnRemove and
// goes back to its pool through Recycle.
#include "Abilities/GameplayCueTypes.h"
#include "Framework/Actor.h"

#include <map>
#include <vector>

class UWorld;

class UGameplayCueNotify_Static : public UObject
{
    QS_CLASS(UGameplayCueNotify_Static, UObject)
public:
    // The event's hook, on the class default object.
    void HandleGameplayCue(AActor* Target, EGameplayCueEvent EventType, const FGameplayCueParameters& Parameters) const;
    virtual bool OnExecute(AActor* Target, const FGameplayCueParameters& Parameters) const { return false; }
    virtual bool OnActive(AActor* Target, const FGameplayCueParameters& Parameters) const { return false; }
    virtual bool WhileActive(AActor* Target, const FGameplayCueParameters& Parameters) const { return false; }
    virtual bool OnRemove(AActor* Target, const FGameplayCueParameters& Parameters) const { return false; }

    FGameplayTag GameplayCueTag;
};

class AGameplayCueNotify_Actor : public AActor
{
    QS_CLASS(AGameplayCueNotify_Actor, AActor)
public:
    void HandleGameplayCue(AActor* Target, EGameplayCueEvent EventType, const FGameplayCueParameters& Parameters);
    virtual bool OnExecute(AActor* Target, const FGameplayCueParameters& Parameters) { return false; }
    virtual bool OnActive(AActor* Target, const FGameplayCueParameters& Parameters) { return false; }
    virtual bool WhileActive(AActor* Target, const FGameplayCueParameters& Parameters) { return false; }
    virtual bool OnRemove(AActor* Target, const FGameplayCueParameters& Parameters) { return false; }
    // Back to the pool: the base forgets the target and the events seen; subclasses reset their own state and call it.
    virtual bool Recycle();

    FGameplayTag GameplayCueTag;
    bool bAutoDestroyOnRemove = false;
    bool bAllowMultipleWhileActiveEvents = true;
    int32 NumPreallocatedInstances = 0;

    AActor* GetCueTarget() const { return CueTarget.Get(); }
    bool HasHandledOnActive() const { return bHasHandledOnActiveEvent; }

private:
    friend class UGameplayCueManager;
    TWeakObjectPtr<AActor> CueTarget;
    bool bHasHandledOnActiveEvent = false;
    bool bHasHandledWhileActiveEvent = false;
    bool bInRecycleQueue = false;
};

class UGameplayCueManager : public UObject
{
    QS_CLASS(UGameplayCueManager, UObject)
public:
    // The notify class of a cue tag (a static or actor notify class); later registrations replace.
    void AddGameplayCueNotifyClass(FGameplayTag CueTag, UClass* NotifyClass);
    // The class registered for the tag or its nearest parent; null for none.
    UClass* FindNotifyClass(FGameplayTag CueTag) const;

    // Reach the notify directly, without counting.
    void ExecuteGameplayCue_NonReplicated(AActor* Target, FGameplayTag CueTag, const FGameplayCueParameters& Parameters);
    void AddGameplayCue_NonReplicated(AActor* Target, FGameplayTag CueTag, const FGameplayCueParameters& Parameters);
    void RemoveGameplayCue_NonReplicated(AActor* Target, FGameplayTag CueTag, const FGameplayCueParameters& Parameters);
    void HandleGameplayCue(AActor* Target, FGameplayTag CueTag, EGameplayCueEvent EventType, const FGameplayCueParameters& Parameters);

    // Whether cue libraries load asynchronously; here they always load at once (the game answers false).
    virtual bool ShouldAsyncLoadRuntimeObjectLibraries() const { return true; }
    // Registers every cue notify class found under the content paths that GameplayCueNotifyPaths of
    // [/Script/GameplayAbilities.AbilitySystemGlobals] lists (recursively, in path order), each under its own
    // GameplayCueTag; a notify without a tag is skipped. The process's manager runs it when it is made.
    void InitializeRuntimeObjectLibrary();
    // The class of the process's manager: GlobalGameplayCueManagerClass of [/Script/GameplayAbilities.AbilitySystemGlobals]
    // in the game configuration, this class when it names none (or names no cue manager class, which is logged).
    static UClass* GetConfiguredManagerClass();

    // The live actor notify of (target, tag), or null.
    AGameplayCueNotify_Actor* FindExistingCueOnActor(const AActor* Target, FGameplayTag CueTag) const;
    // The pooled (recycled, idle) instances of a class in a world.
    std::vector<AGameplayCueNotify_Actor*> GetPooledInstances(const UWorld* World, const UClass* NotifyClass) const;

private:
    AGameplayCueNotify_Actor* GetInstanceForTag(AActor* Target, FGameplayTag CueTag, UClass* NotifyClass);
    void Recycle(AGameplayCueNotify_Actor& Notify);

    std::map<FGameplayTag, UClass*> NotifyClasses;
    std::map<std::pair<const AActor*, FGameplayTag>, TWeakObjectPtr<AGameplayCueNotify_Actor>> ActiveNotifies;
    std::map<std::pair<const UWorld*, const UClass*>, std::vector<TWeakObjectPtr<AGameplayCueNotify_Actor>>> Pools;
};

namespace UAbilitySystemGlobals
{
// The process's cue manager, made on first use of the configured class (GetConfiguredManagerClass); a test may set
// its own.
UGameplayCueManager* GetGameplayCueManager();
void SetGameplayCueManager(UGameplayCueManager* Manager);
} // namespace UAbilitySystemGlobals
