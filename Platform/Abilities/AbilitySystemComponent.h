#pragma once
// The ability system of an actor: the gameplay tags it carries, with counts and events, and the abilities granted
// to it. Game thread only.
//
// Tags: every tag carried has a count (loose tags are added and removed by code directly); a tag is carried while
// its count, or the count of a tag below it, is above 0. Events tell when a tag appears or disappears, or whenever
// its count changes, and OnTagUpdated runs whenever an explicit tag appears or disappears.
//
// Active effects: specs applied to the system stay in force until removed by their handle. Only the record is kept
// here: what an effect changes (attributes, granted tags) is not applied by this system.
//
// Abilities: granted as specs, each with its own handle. Code that walks the specs holds a FScopedAbilityListLock;
// abilities given or cleared meanwhile join or leave the list when the last lock ends, so the walk stays valid.
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/GameplayEffectTypes.h"
#include "Abilities/GameplayAbilitySpec.h"
#include "Abilities/GameplayTask.h"
#include "Tags/GameplayTagCountContainer.h"
#include "Tags/GameplayTagQuery.h"

#include <unordered_map>
#include <vector>

// What a gameplay event carries: its tag and who caused it on whom.
struct FGameplayEventData
{
    FGameplayTag EventTag;
    TWeakObjectPtr<AActor> Instigator;
    TWeakObjectPtr<AActor> Target;
    float EventMagnitude = 0.0f;
};

class UAbilitySystemComponent : public UGameplayTasksComponent
{
    QS_CLASS(UAbilitySystemComponent, UGameplayTasksComponent)
public:
    UAbilitySystemComponent();

    // --- who it acts for ---
    // Owner and avatar; by default both are the component's owner (set when it registers).
    void InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor);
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

    // --- gameplay events ---
    // Delivers an event to the system's listeners; answers how many abilities it started (none are triggered
    // by events here).
    int32 HandleGameplayEvent(FGameplayTag EventTag, const FGameplayEventData* Payload);
    TMulticastDelegate<void(FGameplayTag, const FGameplayEventData&)> OnGameplayEvent;

    // --- active effects ---
    // Puts the described effect in force; answers its handle (invalid, with an error, when it names no effect).
    FActiveGameplayEffectHandle ApplyGameplayEffectSpecToSelf(const FGameplayEffectSpec& Spec);
    // Ends the effect; answers whether it was in force.
    bool RemoveActiveGameplayEffect(FActiveGameplayEffectHandle Handle);
    // The effects in force whose effect is of the class or a subclass, in the order they were applied.
    std::vector<FActiveGameplayEffectHandle> GetActiveEffectsOfClass(const UClass* EffectClass) const;
    const std::vector<FActiveGameplayEffect>& GetActiveGameplayEffects() const { return ActiveGameplayEffects; }

    // --- abilities ---
    // Grants the ability; answers the new handle of the granted ability (invalid, with an error, when it names no ability).
    FGameplayAbilitySpecHandle GiveAbility(const FGameplayAbilitySpec& Spec);
    // Takes the granted ability away.
    void ClearAbility(FGameplayAbilitySpecHandle Handle);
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

private:
    UAttributeSet* FindSetForAttribute(const FGameplayAttribute& Attribute) const;
    // The base write of SetNumericAttributeBase and of executions (ModData: the executing modifier, or null).
    void SetAttributeBaseInternal(const FGameplayAttribute& Attribute, float NewBaseValue, const FGameplayEffectModCallbackData* ModData);
    // Recomputes the current value from the base and the active effects, with the set's callbacks and the event.
    void UpdateAttributeCurrentValue(const FGameplayAttribute& Attribute, const FGameplayEffectModCallbackData* ModData);
    float AggregateAttribute(const FGameplayAttribute& Attribute, float BaseValue) const;

    // The one path by which loose, effect-granted and activation-owned tags change the counts.
    void UpdateTagMap(FGameplayTag Tag, int32 Delta);
    void UpdateTagMap(const FGameplayTagContainer& Tags, int32 Delta);
    void IncrementAbilityListLock() { ++AbilityScopeLockCount; }
    void DecrementAbilityListLock();

    FGameplayAbilityActorInfo AbilityActorInfo;
    std::vector<TWeakObjectPtr<UAttributeSet>> SpawnedAttributes;
    // Node-based: a handler may ask for another attribute's event while one is raised.
    std::unordered_map<FGameplayAttribute, FOnGameplayAttributeValueChange> AttributeValueChangeDelegates;
    FGameplayTagCountContainer GameplayTagCountContainer;
    std::vector<FActiveGameplayEffect> ActiveGameplayEffects;
    int32 LastActiveEffectHandle = INDEX_NONE;
    std::vector<FGameplayAbilitySpec> ActivatableAbilities;
    std::vector<FGameplayAbilitySpec> AbilityPendingAdds;
    std::vector<FGameplayAbilitySpecHandle> AbilityPendingRemoves;
    int32 AbilityScopeLockCount = 0;
};
