/*
 * Keeps the wounds of an actor by listening to the gameplay effects applied to its ability system.
 * Tags on an applied effect inflict, mitigate or heal wounds of the configured types, and a wound
 * in turn applies effects of its own and holds their handles so they can be taken off again.
 * Effects tagged as status effects are listed in the same Wounds map, but their entries live and
 * die with the effect. Since applying and removing effects and broadcasting events can lead back
 * into this component, the methods work on copies and handles and look entries up again. BeginPlay
 * binds the listeners and EndPlay removes them.
 */
#include "Characters/Components/WoundContainerComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/ActiveGameplayEffect.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayEffect.h"
#include "Characters/Components/QuillstoneWoundContainerProvider.h"
#include "Characters/Components/WoundContainerConfig.h"
#include "Characters/Components/WoundType.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"

#include <algorithm>
#include <atomic>

QS_IMPLEMENT_CLASS(UWoundType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, InflictingTag);
    QS_PROPERTY(C, MitigatingTag);
    QS_PROPERTY(C, MitigateAllTag);
    QS_PROPERTY(C, HealingTag);
    QS_PROPERTY(C, HealAllTag);
    QS_PROPERTY(C, FullEffects);
    QS_PROPERTY(C, MitigatedEffects);
    QS_PROPERTY(C, bCanAffectHuman);
    QS_PROPERTY(C, bCanAffectVampire);
    QS_PROPERTY(C, MaxStacks);
})
QS_IMPLEMENT_CLASS(UWoundContainerConfig, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bDisableWounds);
    QS_PROPERTY(C, InflictableWounds);
})
QS_IMPLEMENT_CLASS(UQuillstoneWoundContainerProvider, "Quillstone")
QS_IMPLEMENT_STRUCT(FWound, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, WoundType);
    QS_PROPERTY(S, bIsStatusEffect);
    QS_PROPERTY(S, bIsMitigated);
    QS_PROPERTY(S, SourceAbilityType);
})
QS_IMPLEMENT_CLASS(UWoundContainerComponent, "Quillstone", [](auto& C) {
    C.Config("Engine");
    QS_PROPERTY(C, Config);
})

namespace
{
// One counter for the whole process, so that a handle names one entry across all characters.
std::atomic<int32> GNextWoundHandle{0};

// The player's permanent damage, while its set is not registered there is nothing to follow.
FGameplayAttribute PermanentDamageAttribute() { return FGameplayAttribute::FromString("PlayerAttributeSet.PermanentDamage"); }
} // namespace

UWoundContainerComponent::UWoundContainerComponent() { PrimaryComponentTick.bCanEverTick = false; }

// Without an ability system nothing is bound, and CanBeWoundedBy then refuses every wound.
void UWoundContainerComponent::BeginPlay()
{
    Super::BeginPlay();
    UAbilitySystemComponent* System = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(GetOwner());
    AbilitySystem = System;
    if (!System)
    {
        return;
    }
    VampireTagHandle = System->RegisterGameplayTagEvent(TAG_Player_IsVampire).AddUObject(this, &UWoundContainerComponent::OnVampireTagChanged);
    EffectAppliedHandle = System->OnGameplayEffectAppliedDelegateToSelf.AddUObject(this, &UWoundContainerComponent::OnEffectApplied);
    if (const FGameplayAttribute PermanentDamage = PermanentDamageAttribute(); PermanentDamage.IsValid())
    {
        // Passed on with the new value first and the old one second.
        PermDamageHandle = System->GetGameplayAttributeValueChangeDelegate(PermanentDamage).AddWeakLambda(
            this, [this](const FOnAttributeChangeData& Change) { OnPermDamageChanged.Broadcast(Change.NewValue, Change.OldValue); });
    }
    // One context serves all effects this component applies. OnEffectApplied writes the ability
    // class of the incoming effect into it.
    WoundEffectContext = UAbilitySystemGlobals::AllocGameplayEffectContext();
    WoundEffectContext.AddInstigator(System->GetOwnerActor(), System->GetOwnerActor());
    WoundEffectContext.AddSourceObject(this);
}

void UWoundContainerComponent::EndPlay(EEndPlayReason Reason)
{
    UnbindDelegates();
    Super::EndPlay(Reason);
}

void UWoundContainerComponent::UnbindDelegates()
{
    UAbilitySystemComponent* System = AbilitySystem.Get();
    if (!System)
    {
        return;
    }
    System->UnregisterGameplayTagEvent(VampireTagHandle, TAG_Player_IsVampire);
    System->OnGameplayEffectAppliedDelegateToSelf.Remove(EffectAppliedHandle);
    if (const FGameplayAttribute PermanentDamage = PermanentDamageAttribute(); PermanentDamage.IsValid())
    {
        System->GetGameplayAttributeValueChangeDelegate(PermanentDamage).Remove(PermDamageHandle);
    }
    // These delegates belong to single active effects, so each must be visited; an effect that is
    // already gone gives null.
    for (const FActiveGameplayEffectHandle& Watched : WatchedStatusEffects)
    {
        if (FOnActiveGameplayEffectRemoved_Info* Removed = System->OnGameplayEffectRemoved_InfoDelegate(Watched))
        {
            Removed->RemoveAll(this);
        }
    }
    WatchedStatusEffects.clear();
    VampireTagHandle = EffectAppliedHandle = PermDamageHandle = FDelegateHandle();
}

// Mitigated wounds do not count. With a maximum of 2, one open and one mitigated wound give 1 >=
// 2, so another may come; a maximum of 0 blocks the type entirely. The curve value is cut to a
// whole number, so 2.9 means 2. WoundType must not be null.
bool UWoundContainerComponent::IsAtMaxStacks(const UWoundType* WoundType) const
{
    const int32 MaxStacks = int32(WoundType->MaxStacks.GetValueAtLevel(1.0f));
    const auto Unmitigated = std::count_if(Wounds.begin(), Wounds.end(), [&](const auto& Entry) {
        return Entry.second.WoundType == WoundType && !Entry.second.bIsMitigated;
    });
    return Unmitigated >= MaxStacks;
}

bool UWoundContainerComponent::CanBeWoundedBy(const UWoundType* WoundType) const
{
    const UAbilitySystemComponent* System = AbilitySystem.Get();
    // The null test has to stay ahead of IsAtMaxStacks, which reads the type without checking it.
    if (!WoundType || !bWoundsEnabled || !Config || Config->bDisableWounds || IsAtMaxStacks(WoundType) || !System)
    {
        return false;
    }
    const auto& Inflictable = Config->InflictableWounds;
    if (std::find(Inflictable.begin(), Inflictable.end(), WoundType) == Inflictable.end())
    {
        return false;
    }
    // The tag picks one flag, so a type can be limited to vampires or to humans.
    return System->HasMatchingGameplayTag(TAG_Player_IsVampire) ? WoundType->bCanAffectVampire : WoundType->bCanAffectHuman;
}

// A refused wound is dropped silently: no effect is applied and no event is sent.
void UWoundContainerComponent::InflictWound(UWoundType* WoundType)
{
    if (CanBeWoundedBy(WoundType))
    {
        Inflict(WoundType);
    }
}

// Returns copies, so a caller may keep them while the wounds change, but editing them changes
// nothing here.
std::vector<FWound> UWoundContainerComponent::GetWounds() const
{
    std::vector<FWound> Result;
    Result.reserve(Wounds.size());
    for (const auto& [Handle, Wound] : Wounds)
    {
        Result.push_back(Wound);
    }
    return Result;
}

// A snapshot for loops that heal or mitigate: those calls may erase entries, which would break a
// direct walk over the map.
std::vector<int32> UWoundContainerComponent::GetHandles() const
{
    std::vector<int32> Handles;
    Handles.reserve(Wounds.size());
    for (const auto& [Handle, Wound] : Wounds)
    {
        Handles.push_back(Handle);
    }
    return Handles;
}

void UWoundContainerComponent::HealAllWounds()
{
    // By handle: the events may change the entries.
    for (const int32 Handle : GetHandles())
    {
        Heal(Handle);
    }
}

void UWoundContainerComponent::MitigateAllWounds()
{
    for (const int32 Handle : GetHandles())
    {
        Mitigate(Handle);
    }
}

std::vector<FActiveGameplayEffectHandle> UWoundContainerComponent::ApplyEffects(const std::vector<TSubclassOf<UGameplayEffect>>& Effects)
{
    std::vector<FActiveGameplayEffectHandle> Kept;
    for (const TSubclassOf<UGameplayEffect>& Effect : Effects)
    {
        // Fetched anew for each effect, since applying the previous one can run other code.
        UAbilitySystemComponent* System = AbilitySystem.Get();
        const UGameplayEffect* Default = GetDefault<UGameplayEffect>(Effect.Get());
        if (!System || !Default)
        {
            continue;
        }
        const FActiveGameplayEffectHandle Applied = System->ApplyGameplayEffectToSelf(Default, 1.0f, WoundEffectContext);
        // Effects without a valid handle are left out, so the result can be shorter than the
        // input, or empty.
        if (Applied.IsValid())
        {
            Kept.push_back(Applied);
        }
    }
    return Kept;
}

// Takes a single stack, not the whole effect, because wounds may share a stacked one. If two
// wounds hold the same effect at 2 stacks, healing one leaves 1 for the other.
void UWoundContainerComponent::RemoveOneStackEach(const std::vector<FActiveGameplayEffectHandle>& Handles)
{
    for (const FActiveGameplayEffectHandle& Handle : Handles)
    {
        if (UAbilitySystemComponent* System = AbilitySystem.Get())
        {
            System->RemoveActiveGameplayEffect(Handle, 1);
        }
    }
}

// Asks the effect's source object for its ability type. Combat is the answer whenever the effect
// is gone or neither case below yields a focus ability.
EFocusAbilityType UWoundContainerComponent::GetSourceAbilityType(FActiveGameplayEffectHandle Handle) const
{
    const UAbilitySystemComponent* System = AbilitySystem.Get();
    const FActiveGameplayEffect* Effect = System ? System->GetActiveGameplayEffect(Handle) : nullptr;
    if (!Effect)
    {
        return EFocusAbilityType::Combat;
    }
    const FGameplayEffectContextHandle& Context = Effect->Spec.GetContext();
    const UObject* Source = Context.GetSourceObject();
    const auto* SourceActor = Cast<AActor>(Source);
    // The instigator steps in when there is no source, or when the source is an actor on its way
    // out. A source that is not an actor is used as it is.
    if (!Source || (SourceActor && SourceActor->IsActorBeingDestroyed()))
    {
        Source = Context.GetInstigator();
    }
    const auto* FocusAbility = Cast<IFocusAbilityInterface>(Source);
    return FocusAbility ? FocusAbility->GetFocusAbilityType() : EFocusAbilityType::Combat;
}

// Makes no checks of its own; InflictWound does them first. A new wound takes the place of one
// mitigated wound of its type, if there is one, so with one mitigated wound the total stays at
// one.
void UWoundContainerComponent::Inflict(UWoundType* WoundType)
{
    for (const auto& [Handle, Wound] : Wounds)
    {
        if (Wound.WoundType == WoundType && Wound.bIsMitigated)
        {
            Heal(Handle);
            // Needed as well as sufficient: Heal has erased the entry this loop stands on, so it
            // must not go on.
            break;
        }
    }
    FWound Wound;
    Wound.Handle = GNextWoundHandle.fetch_add(1);
    Wound.WoundType = WoundType;
    Wound.ActiveEffectHandles = ApplyEffects(WoundType->FullEffects);
    // The first effect that stayed active speaks for the whole wound.
    Wound.SourceAbilityType = Wound.ActiveEffectHandles.empty() ? EFocusAbilityType::Combat : GetSourceAbilityType(Wound.ActiveEffectHandles.front());
    const FWound& Added = Wounds.insert_or_assign(Wound.Handle, std::move(Wound)).first->second;
    OnWoundInflicted.Broadcast(Added);
}

// Swaps the full effects for the mitigated ones under the same handle. Status effects are left
// alone, as they have no wound type to supply other effects.
void UWoundContainerComponent::Mitigate(int32 WoundHandle)
{
    auto Found = Wounds.find(WoundHandle);
    if (Found == Wounds.end() || Found->second.bIsStatusEffect)
    {
        return;
    }
    // Taken out of the entry before the removal starts. If that removal leads to Heal, it finds an
    // empty list and does not remove the same stacks a second time.
    std::vector<FActiveGameplayEffectHandle> Kept = std::move(Found->second.ActiveEffectHandles);
    Found->second.ActiveEffectHandles.clear();
    // Taken off in the reverse of the order in which they were applied.
    std::reverse(Kept.begin(), Kept.end());
    RemoveOneStackEach(Kept);
    std::vector<FActiveGameplayEffectHandle> Mitigated = ApplyEffects(Found->second.WoundType->MitigatedEffects);
    // Removing and applying effects may have healed it meanwhile.
    Found = Wounds.find(WoundHandle);
    if (Found == Wounds.end())
    {
        // The entry that would have held these handles is gone, so nothing else would take the new
        // effects off later.
        RemoveOneStackEach(Mitigated);
        return;
    }
    Found->second.ActiveEffectHandles = std::move(Mitigated);
    Found->second.bIsMitigated = true;
    // Sends a copy, because a handler may heal the wound and erase the entry.
    OnWoundMitigated.Broadcast(FWound(Found->second));
}

// Ends a wound and removes one stack of each of its effects. HealingWounds blocks re-entry: a
// handler that heals the same wound again fails the insert and returns, so effects and events are
// not repeated. The entry stays in Wounds until both events are sent.
void UWoundContainerComponent::Heal(int32 WoundHandle)
{
    const auto Found = Wounds.find(WoundHandle);
    if (Found == Wounds.end() || Found->second.bIsStatusEffect || !HealingWounds.insert(WoundHandle).second)
    {
        return;
    }
    // A copy: the handlers may change the set.
    const FWound Wound = Found->second;
    OnWoundAboutToBeHealed.Broadcast(Wound);
    RemoveOneStackEach(Wound.ActiveEffectHandles);
    OnWoundHealed.Broadcast(Wound);
    // Erased by handle rather than through Found, which may no longer be valid after the handlers
    // ran.
    Wounds.erase(WoundHandle);
    HealingWounds.erase(WoundHandle);
}

void UWoundContainerComponent::MitigateWoundsOfType(const UWoundType* WoundType, bool bAll)
{
    for (const int32 Handle : GetHandles())
    {
        // Looked up again each time, as mitigating an earlier wound may have removed this one.
        const auto Found = Wounds.find(Handle);
        if (Found != Wounds.end() && Found->second.WoundType == WoundType && !Found->second.bIsMitigated)
        {
            Mitigate(Handle);
            if (!bAll)
            {
                return;
            }
        }
    }
}

// With bAll every wound of the type is healed. Otherwise one is, and an open wound goes before a
// mitigated one: with 4 mitigated, 7 open and 9 mitigated, 7 is healed. If all are mitigated, the
// last one collected is taken.
void UWoundContainerComponent::HealWoundsOfType(const UWoundType* WoundType, bool bAll)
{
    std::vector<int32> OfType;
    for (const auto& [Handle, Wound] : Wounds)
    {
        if (Wound.WoundType == WoundType)
        {
            OfType.push_back(Handle);
        }
    }
    if (OfType.empty())
    {
        return;
    }
    if (bAll)
    {
        for (const int32 Handle : OfType)
        {
            Heal(Handle);
        }
        return;
    }
    // Nothing has changed the map since the handles were collected, so at() finds each of them.
    const auto Unmitigated = std::find_if(OfType.begin(), OfType.end(), [&](int32 Handle) { return !Wounds.at(Handle).bIsMitigated; });
    Heal(Unmitigated != OfType.end() ? *Unmitigated : OfType.back());
}

// Runs for every effect applied to the owner, including those this component applies itself.
// Effects on a dead target are ignored.
void UWoundContainerComponent::OnEffectApplied(UAbilitySystemComponent*, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    if (Spec.CapturedTargetTags.HasTag(TAG_Character_State_Dead) || !Spec.Def)
    {
        return;
    }
    const FGameplayTagContainer& EffectTags = Spec.Def->GetAssetTags();
    // No return here: one effect can be a status effect and carry wound tags too.
    if (EffectTags.HasTag(TAG_Effect_StatusEffect))
    {
        ListStatusEffect(Spec, Handle);
    }
    const FGameplayTagContainer WoundTags = EffectTags.Filter(FGameplayTagContainer(TAG_Character_Wound));
    if (WoundTags.IsEmpty() || !Config)
    {
        return;
    }
    if (FGameplayEffectContext* Context = WoundEffectContext.Get())
    {
        const FGameplayEffectContext* Applying = Spec.GetContext().Get();
        Context->AbilityClass = Applying ? Applying->AbilityClass : nullptr;
    }
    // A copy: the handlers of the events may change the config's list.
    const std::vector<UWoundType*> Types = Config->InflictableWounds;
    for (UWoundType* Type : Types)
    {
        if (!Type)
        {
            continue;
        }
        // Exact match, so a parent or child tag does not trigger a type, and a tag left unset in
        // the type matches nothing.
        auto Carries = [&](const FGameplayTag& Tag) { return Tag.IsValid() && WoundTags.HasTagExact(Tag); };
        // The checks are independent and their order counts: an effect with both the inflicting
        // and the mitigating tag first adds a wound and then mitigates one open wound of that
        // type.
        if (Carries(Type->InflictingTag))
        {
            InflictWound(Type);
        }
        if (Carries(Type->MitigatingTag))
        {
            MitigateWoundsOfType(Type, false);
        }
        if (Carries(Type->MitigateAllTag))
        {
            MitigateWoundsOfType(Type, true);
        }
        if (Carries(Type->HealingTag))
        {
            HealWoundsOfType(Type, false);
        }
        if (Carries(Type->HealAllTag))
        {
            HealWoundsOfType(Type, true);
        }
    }
}

void UWoundContainerComponent::ListStatusEffect(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    UAbilitySystemComponent* System = AbilitySystem.Get();
    // An instant effect leaves nothing active whose removal could later end the entry. The caller
    // has already checked Spec.Def.
    if (!bWoundsEnabled || !System || !Handle.IsValid() || Spec.Def->DurationPolicy == EGameplayEffectDurationType::Instant)
    {
        return;
    }
    // With this stacking each source gets an active effect of its own. The definition is listed
    // once, so the same effect from a second source adds no further entry.
    if (Spec.Def->StackingType == EGameplayEffectStackingType::AggregateBySource)
    {
        const bool bListed = std::any_of(Wounds.begin(), Wounds.end(), [&](const auto& Entry) {
            const auto& Kept = Entry.second.ActiveEffectHandles;
            return std::any_of(Kept.begin(), Kept.end(), [&](const FActiveGameplayEffectHandle& KeptHandle) {
                const FActiveGameplayEffect* Effect = System->GetActiveGameplayEffect(KeptHandle);
                return Effect && Effect->Spec.Def == Spec.Def;
            });
        });
        if (bListed)
        {
            return;
        }
    }
    FOnActiveGameplayEffectRemoved_Info* Removed = System->OnGameplayEffectRemoved_InfoDelegate(Handle);
    // Without this delegate the entry would never learn that its effect ended, so it is not
    // listed.
    if (!Removed)
    {
        return;
    }
    FWound Wound;
    Wound.Handle = GNextWoundHandle.fetch_add(1);
    Wound.bIsStatusEffect = true;
    Wound.ActiveEffectHandles.push_back(Handle);
    Wound.SourceAbilityType = GetSourceAbilityType(Handle);
    const int32 WoundHandle = Wound.Handle;
    // Captures the number, not the entry, which may be gone by the time the effect ends.
    Removed->AddWeakLambda(this, [this, WoundHandle](const FGameplayEffectRemovalInfo&) { OnStatusEffectRemoved(WoundHandle); });
    WatchedStatusEffects.push_back(Handle);
    const FWound& Added = Wounds.insert_or_assign(WoundHandle, std::move(Wound)).first->second;
    OnWoundInflicted.Broadcast(FWound(Added));
}

// The effect is already gone, so there are no stacks to remove. Unlike in Heal, the entry is
// erased before the events, and their handlers no longer find it. front() is valid because
// ListStatusEffect stores one handle per entry.
void UWoundContainerComponent::OnStatusEffectRemoved(int32 WoundHandle)
{
    const auto Found = Wounds.find(WoundHandle);
    if (Found == Wounds.end())
    {
        return;
    }
    const FWound Wound = std::move(Found->second);
    Wounds.erase(Found);
    std::erase(WatchedStatusEffects, Wound.ActiveEffectHandles.front());
    OnWoundAboutToBeHealed.Broadcast(Wound);
    OnWoundHealed.Broadcast(Wound);
}

// Heals the wounds the new form cannot have: when the count rises to 1, those whose type does not
// affect vampires go. Each status effect loses one stack, whichever way the change goes.
void UWoundContainerComponent::OnVampireTagChanged(FGameplayTag, int32 NewCount)
{
    const bool bVampire = NewCount > 0;
    std::vector<FActiveGameplayEffectHandle> StatusEffects;
    for (const int32 Handle : GetHandles())
    {
        const auto Found = Wounds.find(Handle);
        if (Found == Wounds.end())
        {
            continue;
        }
        const FWound& Wound = Found->second;
        if (Wound.bIsStatusEffect)
        {
            // Only collected here and removed after the loop, as their removal erases entries
            // through OnStatusEffectRemoved.
            StatusEffects.insert(StatusEffects.end(), Wound.ActiveEffectHandles.begin(), Wound.ActiveEffectHandles.end());
        }
        else if (Wound.WoundType && !(bVampire ? Wound.WoundType->bCanAffectVampire : Wound.WoundType->bCanAffectHuman))
        {
            Heal(Handle);
        }
    }
    // Their entries stay until the effects' removal takes them.
    RemoveOneStackEach(StatusEffects);
}
