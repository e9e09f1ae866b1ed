#pragma once
// The ability system of an actor: the gameplay tags it carries, with counts and events, and the abilities granted
// to it. Game thread only.
//
// Tags: every tag carried has a count (loose tags are added and removed by code directly); a tag is carried while
// its count, or the count of a tag below it, is above 0. Events tell when a tag appears or disappears, or whenever
// its count changes, and OnTagUpdated runs whenever an explicit tag appears or disappears.
//
// Active effects: specs applied to the system stay in force until they expire or are removed by their handle; while
// active their modifiers aggregate (or execute each period), their granted tags count and their cues are added.
//
// Abilities: granted as specs, each with its own handle. Code that walks the specs holds a FScopedAbilityListLock;
// abilities given or cleared meanwhile join or leave the list when the last lock ends, so the walk stays valid.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Abilities/GameplayCueTypes.h"
#include "Abilities/PredictionKey.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Object/SubclassOf.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Abilities/GameplayTask.h"
#include "Tags/GameplayTagCountContainer.h"
#include "Tags/GameplayTagQuery.h"

#include <memory>
#include <unordered_map>
#include <vector>

// What a gameplay event carries: its tag, who caused it on whom, an optional object and a magnitude.
struct FGameplayEventData
{
    FGameplayTag EventTag;
    TWeakObjectPtr<AActor> Instigator;
    TWeakObjectPtr<AActor> Target;
    TWeakObjectPtr<UObject> OptionalObject;
    float EventMagnitude = 0.0f;
    FGameplayAbilityTargetDataHandle TargetData;
};

// One ability's end, as the ended event tells it.
struct FAbilityEndedData
{
    UGameplayAbility* AbilityThatEnded = nullptr;
    FGameplayAbilitySpecHandle AbilitySpecHandle;
    const UClass* AbilityClass = nullptr;
    bool bWasCancelled = false;
};

class UAnimInstance;
class UAnimMontage;
class UGameplayEffect;
struct FAnimMontageInstance;

// What an ability system holds, listed for tests and console commands.
struct FAbilitySystemComponentState
{
    struct FTag
    {
        FGameplayTag Tag;
        int32 Count = 0; // explicit
    };
    struct FAttribute
    {
        FGameplayAttribute Attribute;
        float BaseValue = 0.0f;
        float CurrentValue = 0.0f;
    };
    struct FEffect
    {
        FActiveGameplayEffectHandle Handle;
        const UGameplayEffect* Definition = nullptr;
        int32 StackCount = 0;
        float RemainingTime = 0.0f; // -1: infinite
        bool bPaused = false;       // its duration timer is paused
    };
    struct FAbility
    {
        FGameplayAbilitySpecHandle Handle;
        const UClass* AbilityClass = nullptr;
        bool bActive = false;
    };
    std::vector<FTag> OwnedTags;        // in the order they were first added
    std::vector<FAttribute> Attributes; // set by set, in registration order
    std::vector<FEffect> ActiveEffects; // in application order
    std::vector<FAbility> Abilities;    // in grant order
};

class UAbilitySystemComponent : public UGameplayTasksComponent
{
    QS_CLASS(UAbilitySystemComponent, UGameplayTasksComponent)
public:
    UAbilitySystemComponent();

    // --- who it acts for ---
    // Owner and avatar; by default both are the component's owner (set when it registers).
    virtual void InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor);
    const FGameplayAbilityActorInfo& GetAbilityActorInfo() const { return AbilityActorInfo; }
    AActor* GetOwnerActor() const { return AbilityActorInfo.OwnerActor.Get(); }
    AActor* GetAvatarActor() const { return AbilityActorInfo.AvatarActor.Get(); }

    // --- tags ---
    // The tag or a tag below it is carried.
    bool HasMatchingGameplayTag(FGameplayTag TagToCheck) const { return GameplayTagCountContainer.HasMatchingGameplayTag(TagToCheck); }
    bool HasAllMatchingGameplayTags(const FGameplayTagContainer& Tags) const { return GameplayTagCountContainer.HasAllMatchingGameplayTags(Tags); }
    bool HasAnyMatchingGameplayTags(const FGameplayTagContainer& Tags) const { return GameplayTagCountContainer.HasAnyMatchingGameplayTags(Tags); }
    // The query matches the owned tags; an empty query never matches.
    bool MatchesGameplayTagQuery(const FGameplayTagQuery& Query) const { return Query.Matches(GameplayTagCountContainer.GetExplicitGameplayTags()); }
    // The count of the tag with the tags below it counted.
    int32 GetTagCount(FGameplayTag Tag) const { return GameplayTagCountContainer.GetTagCount(Tag); }
    // The count of the tag itself (loose, granted by effects and owned by active abilities together).
    int32 GetExplicitTagCount(FGameplayTag Tag) const { return GameplayTagCountContainer.GetExplicitTagCount(Tag); }
    // A copy of the tags carried explicitly (with their parents for hierarchical tests).
    FGameplayTagContainer GetOwnedGameplayTags() const { return GameplayTagCountContainer.GetExplicitGameplayTags(); }
    // The same tags assigned over Out (its storage reused).
    void CopyOwnedGameplayTags(FGameplayTagContainer& Out) const { Out = GameplayTagCountContainer.GetExplicitGameplayTags(); }
    void GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const;

    // Loose tags: counts changed by code. Counts never fall below 0.
    void AddLooseGameplayTag(FGameplayTag Tag, int32 Count = 1);
    void AddLooseGameplayTags(const FGameplayTagContainer& Tags, int32 Count = 1);
    void RemoveLooseGameplayTag(FGameplayTag Tag, int32 Count = 1);
    void RemoveLooseGameplayTags(const FGameplayTagContainer& Tags, int32 Count = 1);
    void SetLooseGameplayTagCount(FGameplayTag Tag, int32 NewCount);

    // The event of a tag: (tag, new count with the tags below it). NewOrRemoved runs when the tag appears or
    // disappears, AnyCountChange on every change of its count. Listeners bind to the answer and keep the handle
    // for the removal, which names the same kind.
    FOnGameplayTagCountChanged& RegisterGameplayTagEvent(FGameplayTag Tag, EGameplayTagEventType EventType = EGameplayTagEventType::NewOrRemoved);
    // Removes a binding made on RegisterGameplayTagEvent; answers whether it was there.
    bool UnregisterGameplayTagEvent(FDelegateHandle DelegateHandle, FGameplayTag Tag, EGameplayTagEventType EventType = EGameplayTagEventType::NewOrRemoved);
    // Raised for every tag that appears or disappears.
    FOnGameplayTagCountChanged& RegisterGenericGameplayTagEvent() { return GameplayTagCountContainer.RegisterGenericGameplayEvent(); }

    // After an explicit tag appeared (bTagExists) or disappeared, once its listeners have run; never for a
    // change of count alone.
    virtual void OnTagUpdated(const FGameplayTag& Tag, bool bTagExists) {}
    // The tag counts themselves, for code that changes a count without the OnTagUpdated notification (the loose-tag
    // operations above notify).
    FGameplayTagCountContainer& GetGameplayTagCountContainer() { return GameplayTagCountContainer; }

    // --- attributes ---
    // Sets are found among the owner actor's sub-objects when the actor info is set, or added later. Adding a set
    // the component lists already does nothing; a set listed by another component leaves that list (a set moved to
    // another owner with Rename). Null is refused.
    UAttributeSet* AddAttributeSetSubobject(UAttributeSet* Set);
    template <typename T>
    T* AddAttributeSetSubobject(T* Set)
    {
        return static_cast<T*>(AddAttributeSetSubobject(static_cast<UAttributeSet*>(Set)));
    }
    void RemoveSpawnedAttribute(UAttributeSet* Set);
    // The listed sets in the order they were added.
    std::vector<UAttributeSet*> GetSpawnedAttributes() const;
    // The first listed set of the class or a subclass, or null.
    const UAttributeSet* GetAttributeSubobject(const UClass* SetClass) const;
    template <typename T>
    const T* GetSet() const
    {
        return static_cast<const T*>(GetAttributeSubobject(T::StaticClass()));
    }
    bool HasAttributeSetForAttribute(const FGameplayAttribute& Attribute) const { return FindSetForAttribute(Attribute) != nullptr; }
    // The current and the base value; 0 for an attribute whose set the component lacks.
    float GetNumericAttribute(const FGameplayAttribute& Attribute) const;
    float GetNumericAttributeBase(const FGameplayAttribute& Attribute) const;
    // Writes the base through the set's PreAttributeBaseChange, recomputes the current value from the active
    // effects, then PreAttributeChange and PostAttributeChange; refused (logged) without the attribute's set.
    void SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue);
    // Raised when the attribute's current value changed (never for an unchanged value).
    FOnGameplayAttributeValueChange& GetGameplayAttributeValueChangeDelegate(const FGameplayAttribute& Attribute) { return AttributeValueChangeDelegates[Attribute]; }

    // --- gameplay cues (on the avatar, or the owner without one) ---
    // Reaches the cue's notify once; parameters from a context carry it (an empty context is allowed).
    void ExecuteGameplayCue(FGameplayTag CueTag, const FGameplayCueParameters& Parameters);
    void ExecuteGameplayCue(FGameplayTag CueTag, const FGameplayEffectContextHandle& EffectContext);
    // Counted per cue tag: the first add activates it, the last remove removes it.
    void AddGameplayCue(FGameplayTag CueTag, const FGameplayCueParameters& Parameters = FGameplayCueParameters());
    void RemoveGameplayCue(FGameplayTag CueTag);
    int32 GetGameplayCueCount(FGameplayTag CueTag) const;

    // --- gameplay events ---
    // Activates, in grant order, the abilities triggered by exactly this tag (each with the payload; a refusal is an
    // activation failure), then runs the listeners of exactly this tag, then those of the tag or a tag above it
    // (in the order their tags were first asked for), then OnGameplayEvent; answers how many abilities it activated.
    int32 HandleGameplayEvent(FGameplayTag EventTag, const FGameplayEventData* Payload);
    // The listeners of exactly one event tag (ability tasks waiting on it are such listeners).
    TMulticastDelegate<void(const FGameplayEventData*)>& GenericGameplayEventCallbacks(FGameplayTag EventTag) { return EventCallbacks[EventTag]; }
    // The listeners of a tag and every tag below it: (the event's own tag, payload).
    using FGameplayEventTagMulticastDelegate = TMulticastDelegate<void(FGameplayTag, const FGameplayEventData*)>;
    FGameplayEventTagMulticastDelegate& GameplayEventCallbacksMatching(FGameplayTag ParentTag);
    TMulticastDelegate<void(FGameplayTag, const FGameplayEventData&)> OnGameplayEvent;

    // --- active effects ---
    // A context with instigator = owner and causer = avatar.
    FGameplayEffectContextHandle MakeEffectContext() const;
    // A spec of the class's default object (the plain UGameplayEffect allowed); invalid without a class.
    FGameplayEffectSpecHandle MakeOutgoingSpec(TSubclassOf<UGameplayEffect> GameplayEffectClass, float Level, const FGameplayEffectContextHandle& Context) const;
    // Applies a copy of the effect spec: its handle while the effect is active; invalid for an instant effect, on refusal
    // (logged: no definition), and stale when a handler removed the effect during its own application.
    FActiveGameplayEffectHandle ApplyGameplayEffectSpecToSelf(const FGameplayEffectSpec& Spec);
    FActiveGameplayEffectHandle ApplyGameplayEffectSpecToTarget(const FGameplayEffectSpec& Spec, UAbilitySystemComponent* Target);
    FActiveGameplayEffectHandle ApplyGameplayEffectToSelf(const UGameplayEffect* GameplayEffect, float Level, const FGameplayEffectContextHandle& Context);
    // Removes stacks (-1 or at least the entry's count: the entry); answers whether the handle named an active effect.
    bool RemoveActiveGameplayEffect(FActiveGameplayEffectHandle Handle, int32 StacksToRemove = -1);
    // Every active effect of the class (or a subclass), of the instigator's component when one is given.
    void RemoveActiveGameplayEffectBySourceEffect(TSubclassOf<UGameplayEffect> GameplayEffect, const UAbilitySystemComponent* InstigatorAbilitySystemComponent,
                                                  int32 StacksToRemove = -1);
    // Answers how many active effects it removed stacks of.
    int32 RemoveActiveEffects(const FGameplayEffectQuery& Query, int32 StacksToRemove = -1);
    int32 RemoveActiveEffectsWithTags(const FGameplayTagContainer& Tags) { return RemoveActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(Tags)); }
    // Handles of the matching active effects, in application order.
    std::vector<FActiveGameplayEffectHandle> GetActiveEffects(const FGameplayEffectQuery& Query) const;
    // The active effects whose effect is of the class or a subclass, in the order they were applied.
    std::vector<FActiveGameplayEffectHandle> GetActiveEffectsOfClass(const UClass* EffectClass) const;
    // Stacks of active effects of the class (or a subclass), of the instigator's component when one is given.
    int32 GetGameplayEffectCount(TSubclassOf<UGameplayEffect> SourceGameplayEffect, const UAbilitySystemComponent* OptionalInstigatorFilterComponent) const;
    // The active entry (readable inside the applied and removed events); null for a stale or foreign handle.
    const FActiveGameplayEffect* GetActiveGameplayEffect(FActiveGameplayEffectHandle Handle) const;
    // The active entries in application order.
    std::vector<const FActiveGameplayEffect*> GetActiveGameplayEffects() const;
    // The per-handle removed event; null for a stale or foreign handle.
    FOnActiveGameplayEffectRemoved_Info* OnGameplayEffectRemoved_InfoDelegate(FActiveGameplayEffectHandle Handle);
    // Aggregation leaves an inhibited effect out. Nothing in the platform inhibits an effect.
    void SetActiveGameplayEffectInhibit(FActiveGameplayEffectHandle Handle, bool bInhibit);

    // --- time: duration and period are timers of the world's timer manager, in world time ---
    double GetWorldTimeSeconds() const;
    // Seconds left (at least 0), -1 for an infinite effect, 0 for a stale handle.
    float GetActiveEffectRemainingTime(FActiveGameplayEffectHandle Handle) const;
    // Moves the start by the seconds and re-arms the duration timer to end at start + duration (an effect whose
    // end is already past ends now); a paused timer stays paused.
    void ModifyActiveEffectStartTime(FActiveGameplayEffectHandle Handle, float StartTimeDiff);
    // Writes the duration (kept from then on) and re-arms the timer likewise.
    void SetActiveEffectDuration(FActiveGameplayEffectHandle Handle, float NewDuration);
    // Writes the duration and the start (world seconds) as one change: the end is checked once, at the new start
    // plus the new duration, never at a mix of old and new.
    void SetActiveEffectDurationAndStartTime(FActiveGameplayEffectHandle Handle, float NewDuration, double NewStartWorldTime);

    // (source component, spec, handle) for every application, instant ones included.
    TMulticastDelegate<void(UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle)> OnGameplayEffectAppliedDelegateToSelf;
    // (source component, spec, handle) when an effect with a duration becomes active (not for a new stack).
    TMulticastDelegate<void(UAbilitySystemComponent*, const FGameplayEffectSpec&, FActiveGameplayEffectHandle)> OnActiveGameplayEffectAddedDelegateToSelf;
    TMulticastDelegate<void(const FActiveGameplayEffect&)>& OnAnyGameplayEffectRemovedDelegate() { return OnAnyGameplayEffectRemoved; }

    // --- abilities ---
    // Grants the ability and makes its primary instance; with a known avatar, the instance's OnGiveAbility then
    // OnAvatarSet run. Answers the new handle (invalid, with an error, when it names no ability).
    FGameplayAbilitySpecHandle GiveAbility(const FGameplayAbilitySpec& Spec);
    // Grants, activates at once, and clears the grant when that activation ends (or at once when it is refused).
    FGameplayAbilitySpecHandle GiveAbilityAndActivateOnce(const FGameplayAbilitySpec& Spec, const FGameplayEventData* GameplayEventData = nullptr);
    FGameplayAbilitySpecHandle K2_GiveAbilityAndActivate(TSubclassOf<UGameplayAbility> AbilityClass, int32 AbilityLevel = 1)
    {
        return GiveAbilityAndActivateOnce(FGameplayAbilitySpec(AbilityClass, AbilityLevel));
    }
    // Takes the granted ability away, cancelling it first when it is active.
    void ClearAbility(FGameplayAbilitySpecHandle Handle);
    void SetSpecLevel(FGameplayAbilitySpecHandle Handle, int32 NewLevel);
    virtual void OnGiveAbility(FGameplayAbilitySpec& Spec) {}
    virtual void OnRemoveAbility(FGameplayAbilitySpec& Spec) {}

    // Activation is refused, with the failed event, when the instance is already active, when one of its ability
    // tags is blocked, when the owner carries one of its activation-blocked tags or lacks a required one, or when its
    // cooldown or cost check fails; a refusal changes nothing. Answers whether it activated.
    bool TryActivateAbility(FGameplayAbilitySpecHandle Handle, bool bAllowRemoteActivation = true);
    bool TryActivateAbilityByClass(TSubclassOf<UGameplayAbility> AbilityClass, bool bAllowRemoteActivation = true);
    // Activates the granted ability as if the event had triggered it: the same refusals, the payload reaching it.
    bool TriggerAbilityFromGameplayEvent(FGameplayAbilitySpecHandle Handle, const FGameplayEventData* Payload) { return InternalTryActivateAbility(Handle, Payload); }
    // Every spec whose ability tags have all of the tags; answers whether any activated.
    bool TryActivateAbilitiesByTag(const FGameplayTagContainer& Tags, bool bAllowRemoteActivation = true);
    // Cancels the active abilities with any of WithTags (all when null) and none of WithoutTags, except Ignore.
    void CancelAbilities(const FGameplayTagContainer* WithTags = nullptr, const FGameplayTagContainer* WithoutTags = nullptr, UGameplayAbility* Ignore = nullptr);
    void CancelAbilityHandle(FGameplayAbilitySpecHandle Handle);
    // Every active spec whose ability is that object: a class default object cancels its class's active instances.
    void CancelAbility(UGameplayAbility* Ability);
    // Counted: each block needs its unblock. A block of "Abilities" blocks "Abilities.Shadowstep".
    void BlockAbilitiesWithTags(const FGameplayTagContainer& Tags) { BlockedAbilityTags.UpdateTagCount(Tags, 1); }
    void UnBlockAbilitiesWithTags(const FGameplayTagContainer& Tags) { BlockedAbilityTags.UpdateTagCount(Tags, -1); }
    bool AreAbilityTagsBlocked(const FGameplayTagContainer& Tags) const { return Tags.HasAny(BlockedAbilityTags.GetExplicitGameplayTags()); }
    // An active ability has the tag (or one below it) among its ability tags.
    bool IsAnyActiveAbilityTagged(FGameplayTag Tag) const;

    // --- montages ---
    // Plays the montage on the avatar's anim instance at the rate (from StartTimeSeconds, or from the section when one
    // is named) for the ability, which becomes the animating ability with it as its current montage; the ability
    // animating before loses its own. Answers the montage's length; 0 when it did not start (nothing changes then).
    float PlayMontage(UGameplayAbility* AnimatingAbility, FGameplayAbilityActivationInfo ActivationInfo, UAnimMontage* Montage, float InPlayRate,
                      FName StartSectionName = NAME_None, float StartTimeSeconds = 0.0f);
    // Blends the current montage out over its own blend-out time, or over OverrideBlendOutTime when that is 0 or more.
    void CurrentMontageStop(float OverrideBlendOutTime = -1.0f);
    // Forgets the animating ability and its current montage when the ability is the animating one; the montage plays on.
    void ClearAnimatingAbility(UGameplayAbility* Ability);
    // The ability whose montage plays now, and that montage: null once the montage ended (a replay of the same
    // montage is a new playing) or was cleared.
    UGameplayAbility* GetAnimatingAbility() const;
    UAnimMontage* GetCurrentMontage() const;

    TMulticastDelegate<void(UGameplayAbility*)> AbilityActivatedCallbacks;
    TMulticastDelegate<void(UGameplayAbility*)> AbilityCommittedCallbacks;
    TMulticastDelegate<void(const FAbilityEndedData&)> OnAbilityEnded;
    // (ability, the tags that stopped it)
    TMulticastDelegate<void(const UGameplayAbility*, const FGameplayTagContainer&)> AbilityFailedCallbacks;
    // The base EndAbility's report; not for other callers.
    void NotifyAbilityEnded(FGameplayAbilitySpecHandle Handle, UGameplayAbility& Ability, bool bWasCancelled);
    std::vector<FGameplayAbilitySpec>& GetActivatableAbilities() { return ActivatableAbilities; }
    const std::vector<FGameplayAbilitySpec>& GetActivatableAbilities() const { return ActivatableAbilities; }
    FGameplayAbilitySpec* FindAbilitySpecFromHandle(FGameplayAbilitySpecHandle Handle);
    // The first spec whose ability is of the class or a subclass.
    FGameplayAbilitySpec* FindAbilitySpecFromClass(const UClass* AbilityClass);

    class FScopedAbilityListLock
    {
    public:
        explicit FScopedAbilityListLock(UAbilitySystemComponent& InComponent);
        ~FScopedAbilityListLock();
        QS_NONCOPYABLE(FScopedAbilityListLock)

    private:
        UAbilitySystemComponent& Component;
    };
    bool IsAbilityListLocked() const { return AbilityScopeLockCount > 0; }

    void OnRegister() override;

    // Everything the component holds, in one listing.
    FAbilitySystemComponentState DescribeState() const;

private:
    UAttributeSet* FindSetForAttribute(const FGameplayAttribute& Attribute) const;
    // The base write of SetNumericAttributeBase and of executions (ModData: the executing modifier, or null).
    void SetAttributeBaseInternal(const FGameplayAttribute& Attribute, float NewBaseValue, const FGameplayEffectModCallbackData* ModData);
    // Recomputes the current value from the base and the active effects, with the set's callbacks and the event.
    void UpdateAttributeCurrentValue(const FGameplayAttribute& Attribute, const FGameplayEffectModCallbackData* ModData);
    float AggregateAttribute(const FGameplayAttribute& Attribute, float BaseValue) const;

    // Removals during a walk or a handler leave the entries in place (flagged) until the outermost scope ends.
    class FScopedActiveEffectsLock
    {
    public:
        explicit FScopedActiveEffectsLock(UAbilitySystemComponent& InComponent);
        ~FScopedActiveEffectsLock();
        QS_NONCOPYABLE(FScopedActiveEffectsLock)

    private:
        UAbilitySystemComponent& Component;
    };
    FActiveGameplayEffect* FindActiveEffect(FActiveGameplayEffectHandle Handle) const;
    // The live entry with a duration; null with a warning naming the caller otherwise.
    FActiveGameplayEffect* FindTimedEffect(FActiveGameplayEffectHandle Handle, const char* Caller);
    FActiveGameplayEffect* FindStackableEffect(const FGameplayEffectSpec& Spec) const;
    void UpdateAttributesOf(const FActiveGameplayEffect& Effect);
    void ExecuteGameplayEffect(FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle);
    void ExecuteModifier(FGameplayEffectSpec& Spec, FGameplayModifierEvaluatedData& Modifier);
    void ArmTimers(FActiveGameplayEffect& Effect);
    void RearmDurationTimer(FActiveGameplayEffect& Effect);
    void SyncStartWithTimer(const FActiveGameplayEffect& Effect) const;
    void OnDurationExpired(FActiveGameplayEffectHandle Handle);
    void OnPeriodElapsed(FActiveGameplayEffectHandle Handle);
    void InternalRemoveActiveEffect(FActiveGameplayEffect& Effect, bool bPrematureRemoval);

    // The one path by which loose, effect-granted and activation-owned tags change the counts.
    void UpdateTagMap(FGameplayTag Tag, int32 Delta);
    void UpdateTagMap(const FGameplayTagContainer& Tags, int32 Delta);
    void IncrementAbilityListLock() { ++AbilityScopeLockCount; }
    void DecrementAbilityListLock();

    bool InternalTryActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayEventData* TriggerEventData);
    void ClearAbilityNow(FGameplayAbilitySpecHandle Handle);

    // The montage hook's playing: which instance of which anim instance, for which ability.
    struct FLocalAnimMontageInfo
    {
        TWeakObjectPtr<UGameplayAbility> AnimatingAbility;
        TWeakObjectPtr<UAnimInstance> AnimInstance;
        int32 PlayInstanceId = INDEX_NONE;
        // The end listener on the anim instance last played on.
        TWeakObjectPtr<UAnimInstance> ListenedInstance;
        FDelegateHandle EndedBinding;
    };
    // The hook's montage instance while it has not ended; null otherwise.
    FAnimMontageInstance* GetLocalMontageInstance() const;
    void OnAnimMontageEnded();

    FGameplayAbilityActorInfo AbilityActorInfo;
    FLocalAnimMontageInfo LocalAnimMontageInfo;
    FGameplayTagCountContainer BlockedAbilityTags;
    std::unordered_map<FGameplayTag, int32> ActiveCueCounts;
    AActor* GetCueTarget() const { return GetAvatarActor() ? GetAvatarActor() : GetOwnerActor(); }
    std::unordered_map<FGameplayTag, TMulticastDelegate<void(const FGameplayEventData*)>> EventCallbacks;
    // Kept in the order first asked for; entries keep their addresses while an event walks them.
    std::vector<std::pair<FGameplayTag, std::unique_ptr<FGameplayEventTagMulticastDelegate>>> MatchingEventCallbacks;
    std::vector<TWeakObjectPtr<UAttributeSet>> SpawnedAttributes;
    // Node-based: a handler may ask for another attribute's event while one is raised.
    std::unordered_map<FGameplayAttribute, FOnGameplayAttributeValueChange> AttributeValueChangeDelegates;
    FGameplayTagCountContainer GameplayTagCountContainer;
    // Entries keep their addresses: handlers read them while others are added.
    std::vector<std::unique_ptr<FActiveGameplayEffect>> ActiveGameplayEffects;
    int32 ActiveEffectsLockCount = 0;
    TMulticastDelegate<void(const FActiveGameplayEffect&)> OnAnyGameplayEffectRemoved;
    std::vector<FGameplayAbilitySpec> ActivatableAbilities;
    std::vector<FGameplayAbilitySpec> AbilityPendingAdds;
    std::vector<FGameplayAbilitySpecHandle> AbilityPendingRemoves;
    int32 AbilityScopeLockCount = 0;
};
