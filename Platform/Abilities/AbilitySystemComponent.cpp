/*
 * Keeps one actor's gameplay state: attribute sets, counted tags, active effects, granted
 * abilities and cues. An effect enters through ApplyGameplayEffectSpecToSelf: an instant one
 * changes attribute base values at once, a lasting one becomes an entry that AggregateAttribute
 * folds into current values until a timer or a caller removes it. Abilities are granted into a
 * list, activated by handle, class, tag or event, and undone in NotifyAbilityEnded. Nearly every
 * step can call listeners that re-enter the component, so two counted scope locks delay the
 * freeing of effect entries and changes to the ability list. Tags from effects, abilities and
 * loose calls go through the same UpdateTagMap.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayCueManager.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayModMagnitudeCalculation.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/MovementComponent.h"
#include "Framework/World.h"
#include "Framework/Actor.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Core/InlineArray.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UAbilitySystemComponent, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilitySystemInterface, "GameplayAbilities")

UAbilitySystemComponent::UAbilitySystemComponent() = default;

// The owner serves as both owner and avatar by default. Actor info set before registration is
// kept, since the default is filled in only while no valid owner is known.
void UAbilitySystemComponent::OnRegister()
{
    UGameplayTasksComponent::OnRegister();
    if (!AbilityActorInfo.OwnerActor.IsValid())
    {
        InitAbilityActorInfo(GetOwner(), GetOwner());
    }
}

namespace
{
// Accepts either the controller itself or a pawn, for which it asks the pawn's controller. The
// second cast yields null when the pawn is driven by a controller that is not a player's, and a
// null Actor also ends in null.
APlayerController* PlayerControllerOf(AActor* Actor)
{
    if (auto* Controller = Cast<APlayerController>(Actor))
    {
        return Controller;
    }
    const auto* Pawn = Cast<APawn>(Actor);
    return Pawn ? Cast<APlayerController>(Pawn->GetController()) : nullptr;
}

// Walks up the owner chain first and turns to the avatar only when no link of that chain leads to
// a player controller. At most 32 actors of the chain are looked at.
APlayerController* FindPlayerController(AActor* OwnerActor, AActor* AvatarActor)
{
    // Bounded: an owner chain is short, and a cycle must not hang the lookup.
    int32 Steps = 0;
    for (AActor* Actor = OwnerActor; Actor && Steps < 32; Actor = Actor->GetOwner(), ++Steps)
    {
        if (APlayerController* Controller = PlayerControllerOf(Actor))
        {
            return Controller;
        }
    }
    return PlayerControllerOf(AvatarActor);
}
} // namespace

// Can be called again whenever the owner or avatar changes. It rebuilds the cached pointers, picks
// up the owner's attribute sets and hands the new info to the granted abilities, in that order, so
// an ability told of its avatar already finds the attributes in place.
void UAbilitySystemComponent::InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor)
{
    // Must be worked out before AvatarActor is overwritten below. A null avatar does not count as
    // a change, so clearing the avatar refreshes the abilities' info without calling OnAvatarSet.
    const bool bAvatarChanged = InAvatarActor && AbilityActorInfo.AvatarActor.Get() != InAvatarActor;
    AbilityActorInfo.OwnerActor = InOwnerActor;
    AbilityActorInfo.AvatarActor = InAvatarActor;
    AbilityActorInfo.PlayerController = FindPlayerController(InOwnerActor, InAvatarActor);
    AbilityActorInfo.AbilitySystemComponent = this;
    AbilityActorInfo.SkeletalMeshComponent = InAvatarActor ? InAvatarActor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    AbilityActorInfo.MovementComponent = InAvatarActor ? InAvatarActor->FindComponentByClass<UMovementComponent>() : nullptr;
    if (InOwnerActor)
    {
        // Sets created as inner objects of the owner are found here without being registered by
        // hand. A set that is already listed returns early from AddAttributeSetSubobject, so a
        // repeated call adds no duplicates.
        for (UObject* Inner : std::vector<UObject*>(InOwnerActor->GetInnerObjects()))
        {
            if (auto* Set = Cast<UAttributeSet>(Inner); Set && !Set->IsGarbage())
            {
                AddAttributeSetSubobject(Set);
            }
        }
    }
    // Every granted ability acts for the new info; only a new avatar is news to them.
    FScopedAbilityListLock Lock(*this);
    // The list lock held here queues any grant or removal made inside OnAvatarSet. Without it such
    // a call could reallocate ActivatableAbilities in the middle of this loop.
    for (const FGameplayAbilitySpec& Spec : ActivatableAbilities)
    {
        Spec.GetPrimaryInstance()->CurrentActorInfo = AbilityActorInfo;
        if (bAvatarChanged)
        {
            Spec.GetPrimaryInstance()->OnAvatarSet(&AbilityActorInfo, Spec);
        }
    }
}

// --- attributes ---

UAttributeSet* UAbilitySystemComponent::AddAttributeSetSubobject(UAttributeSet* Set)
{
    if (!Set)
    {
        QS_LOG(LogAbilitySystem, Warning, "AddAttributeSetSubobject: %s was given no set", GetPathName().c_str());
        return nullptr;
    }
    // ListedBy on the set is the record of membership, which spares a search through
    // SpawnedAttributes and keeps a set from being listed twice.
    if (Set->ListedBy.Get() == this)
    {
        return Set;
    }
    // A set belongs to one component at a time. The previous one has to let go first, because its
    // RemoveSpawnedAttribute acts only while ListedBy still names it.
    if (UAbilitySystemComponent* Previous = Set->ListedBy.Get())
    {
        Previous->RemoveSpawnedAttribute(Set);
    }
    SpawnedAttributes.emplace_back(Set);
    Set->ListedBy = this;
    return Set;
}

// Does nothing for a set listed by another component, so a late call from a former holder cannot
// take the set away from its new one.
void UAbilitySystemComponent::RemoveSpawnedAttribute(UAttributeSet* Set)
{
    if (!Set || Set->ListedBy.Get() != this)
    {
        return;
    }
    std::erase_if(SpawnedAttributes, [Set](const TWeakObjectPtr<UAttributeSet>& Listed) { return Listed.Get() == Set; });
    Set->ListedBy.Reset();
}

// The list holds weak pointers, so sets that were destroyed or marked as garbage are filtered out
// here instead of being erased from the list.
std::vector<UAttributeSet*> UAbilitySystemComponent::GetSpawnedAttributes() const
{
    std::vector<UAttributeSet*> Sets;
    for (const auto& Listed : SpawnedAttributes)
    {
        if (UAttributeSet* Set = Listed.Get(); Set && !Set->IsGarbage())
        {
            Sets.push_back(Set);
        }
    }
    return Sets;
}

// Returns the first listed set of the class or of a class derived from it. A null class finds
// nothing.
const UAttributeSet* UAbilitySystemComponent::GetAttributeSubobject(const UClass* SetClass) const
{
    for (UAttributeSet* Set : GetSpawnedAttributes())
    {
        if (SetClass && Set->IsA(SetClass))
        {
            return Set;
        }
    }
    return nullptr;
}

UAttributeSet* UAbilitySystemComponent::FindSetForAttribute(const FGameplayAttribute& Attribute) const
{
    // Asked for by every attribute read: the sets are looked at in place.
    for (const auto& Listed : SpawnedAttributes)
    {
        if (UAttributeSet* Set = Listed.Get(); Set && !Set->IsGarbage() && Attribute.IsSetOfAttribute(*Set))
        {
            return Set;
        }
    }
    return nullptr;
}

// Returns 0 when no listed set carries the attribute, which a caller cannot tell apart from an
// attribute whose value is 0. FindSetForAttribute makes that difference visible.
float UAbilitySystemComponent::GetNumericAttribute(const FGameplayAttribute& Attribute) const
{
    const UAttributeSet* Set = FindSetForAttribute(Attribute);
    return Set ? Attribute.GetGameplayAttributeData(*Set)->GetCurrentValue() : 0.0f;
}

float UAbilitySystemComponent::GetNumericAttributeBase(const FGameplayAttribute& Attribute) const
{
    const UAttributeSet* Set = FindSetForAttribute(Attribute);
    return Set ? Attribute.GetGameplayAttributeData(*Set)->GetBaseValue() : 0.0f;
}

// The public way to change a base value. It differs from SetAttributeBaseInternal in warning about
// a missing set, and it passes no modifier data, so change listeners see a null ModData.
void UAbilitySystemComponent::SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue)
{
    if (!FindSetForAttribute(Attribute))
    {
        QS_LOG(LogAbilitySystem, Warning, "SetNumericAttributeBase: %s has no set of attribute %s", GetPathName().c_str(), Attribute.ToString().c_str());
        return;
    }
    SetAttributeBaseInternal(Attribute, NewBaseValue, nullptr);
}

// Shared by direct writes and executed modifiers. Writing the base alone would leave the current
// value stale, so the aggregation always follows the write.
void UAbilitySystemComponent::SetAttributeBaseInternal(const FGameplayAttribute& Attribute, float NewBaseValue, const FGameplayEffectModCallbackData* ModData)
{
    UAttributeSet* Set = FindSetForAttribute(Attribute);
    if (!Set)
    {
        return;
    }
    // The set's hook has to run before the base is stored, because the current value is derived
    // from that stored base straight afterwards.
    Set->PreAttributeBaseChange(Attribute, NewBaseValue);
    Attribute.GetGameplayAttributeData(*Set)->SetBaseValue(NewBaseValue);
    UpdateAttributeCurrentValue(Attribute, ModData);
}

// The one place where a current value is written. It starts again from the base value each time
// instead of adjusting the old result, so removing an effect needs no inverse arithmetic and
// leaves no rounding behind.
void UAbilitySystemComponent::UpdateAttributeCurrentValue(const FGameplayAttribute& Attribute, const FGameplayEffectModCallbackData* ModData)
{
    UAttributeSet* Set = FindSetForAttribute(Attribute);
    if (!Set)
    {
        return;
    }
    FGameplayAttributeData* Data = Attribute.GetGameplayAttributeData(*Set);
    float NewValue = AggregateAttribute(Attribute, Data->GetBaseValue());
    Set->PreAttributeChange(Attribute, NewValue);
    // Read just before the write, so that the old value passed on is the one actually being
    // replaced, even if PreAttributeChange altered it.
    const float OldValue = Data->GetCurrentValue();
    Data->SetCurrentValue(NewValue);
    Set->PostAttributeChange(Attribute, OldValue, NewValue);
    // The set's own PostAttributeChange has already run even for an equal value. Outside listeners
    // are told only of a real difference, so recomputing an attribute without effect stays silent
    // for them.
    if (OldValue != NewValue)
    {
        if (const auto Event = AttributeValueChangeDelegates.find(Attribute); Event != AttributeValueChangeDelegates.end())
        {
            Event->second.Broadcast(FOnAttributeChangeData{Attribute, NewValue, OldValue, ModData});
        }
    }
}

float UAbilitySystemComponent::AggregateAttribute(const FGameplayAttribute& Attribute, float BaseValue) const
{
    // Recomputed from the entries at every change: a character carries tens of effects, not thousands.
    float AddBase = 0.0f, MultiplyAdditive = 0.0f, DivideAdditive = 0.0f, MultiplyCompound = 1.0f, AddFinal = 0.0f;
    // Serves only as a flag that some override was met. The magnitude is kept separately because
    // it is already scaled by the stack count.
    const FGameplayModifierEvaluatedData* Override = nullptr;
    float OverrideMagnitude = 0.0f;
    for (const auto& Effect : ActiveGameplayEffects)
    {
        // Periodic effects are left out because they change the base value at every period, and
        // counting them here too would apply them twice. An entry being removed is skipped while
        // it still sits in the list, which is how its contribution disappears.
        if (Effect->bIsPendingRemove || Effect->bIsInhibited || Effect->GetPeriod() > 0.0f || Effect->GetDuration() == 0.0f)
        {
            continue;
        }
        for (const FGameplayModifierEvaluatedData& Modifier : Effect->Modifiers)
        {
            if (Modifier.Attribute != Attribute)
            {
                continue;
            }
            const float Magnitude = Modifier.Magnitude * float(Effect->Spec.StackCount);
            switch (Modifier.ModifierOp)
            {
            case EGameplayModOp::AddBase: AddBase += Magnitude; break;
            // Additive multipliers are summed as distances from 1, so 1.5 and 1.25 give 1 + 0.5 +
            // 0.25 = 1.75 and not the product 1.875. Compound multipliers below are the ones that
            // multiply with each other.
            case EGameplayModOp::MultiplyAdditive: MultiplyAdditive += Magnitude - 1.0f; break;
            case EGameplayModOp::DivideAdditive: DivideAdditive += Magnitude - 1.0f; break;
            case EGameplayModOp::MultiplyCompound: MultiplyCompound *= Magnitude; break;
            case EGameplayModOp::AddFinal: AddFinal += Magnitude; break;
            // Each later match replaces the earlier one, so with several overrides the one found
            // last in the entry list wins.
            case EGameplayModOp::Override:
                Override = &Modifier;
                OverrideMagnitude = Magnitude;
                break;
            default: break;
            }
        }
    }
    // An override discards the base value and all other modifiers, including AddFinal.
    if (Override)
    {
        return OverrideMagnitude;
    }
    float Value = (BaseValue + AddBase) * (1.0f + MultiplyAdditive);
    const float Divisor = 1.0f + DivideAdditive;
    // Divisors can cancel out: a single DivideAdditive of 0 gives 1 + (0 - 1) = 0. The division is
    // then left out, so the value stays finite.
    if (std::abs(Divisor) > 1e-8f)
    {
        Value /= Divisor;
    }
    return Value * MultiplyCompound + AddFinal;
}

// Offers the event first to abilities with a matching trigger, then to listeners of the exact tag,
// then to those of matching parent tags, and last to the general delegate. The result counts
// activated abilities only, so 0 does not mean that nobody heard the event.
int32 UAbilitySystemComponent::HandleGameplayEvent(FGameplayTag EventTag, const FGameplayEventData* Payload)
{
    // Works on a copy so that the tag can be stamped on it. EventTag therefore wins over whatever
    // tag the payload carried, and a null payload becomes a default one.
    FGameplayEventData Data = Payload ? *Payload : FGameplayEventData();
    Data.EventTag = EventTag;
    int32 Activated = 0;
    // Handles are gathered before anything is activated, because an activation may grant or clear
    // abilities and so invalidate references into the list.
    std::vector<FGameplayAbilitySpecHandle> Triggered;
    for (const FGameplayAbilitySpec& Spec : ActivatableAbilities)
    {
        for (const FAbilityTriggerData& Trigger : Spec.Ability->AbilityTriggers)
        {
            if (Trigger.TriggerSource == EGameplayAbilityTriggerSource::GameplayEvent && Trigger.TriggerTag == EventTag)
            {
                Triggered.push_back(Spec.Handle);
                // One matching trigger is enough. Without the break, an ability that lists the
                // same tag twice would be tried twice for one event.
                break;
            }
        }
    }
    for (const FGameplayAbilitySpecHandle& Handle : Triggered)
    {
        Activated += InternalTryActivateAbility(Handle, &Data) ? 1 : 0;
    }
    if (const auto Listeners = EventCallbacks.find(EventTag); Listeners != EventCallbacks.end())
    {
        Listeners->second.Broadcast(&Data);
    }
    // Gathered before the first broadcast, since a handler may register another parent tag and
    // make MatchingEventCallbacks grow. The delegates live behind unique_ptr, so these pointers
    // survive such a reallocation.
    std::vector<FGameplayEventTagMulticastDelegate*> Matching;
    for (const auto& [ParentTag, Listeners] : MatchingEventCallbacks)
    {
        if (EventTag.MatchesTag(ParentTag))
        {
            Matching.push_back(Listeners.get());
        }
    }
    for (FGameplayEventTagMulticastDelegate* Listeners : Matching)
    {
        Listeners->Broadcast(EventTag, &Data);
    }
    OnGameplayEvent.Broadcast(EventTag, Data);
    return Activated;
}

// Finds or creates the delegate for a parent tag. The returned reference stays good when more tags
// are registered, because the vector moves only the owning pointers and not the delegates
// themselves.
UAbilitySystemComponent::FGameplayEventTagMulticastDelegate& UAbilitySystemComponent::GameplayEventCallbacksMatching(FGameplayTag ParentTag)
{
    for (auto& [Tag, Listeners] : MatchingEventCallbacks)
    {
        if (Tag == ParentTag)
        {
            return *Listeners;
        }
    }
    return *MatchingEventCallbacks.emplace_back(ParentTag, std::make_unique<FGameplayEventTagMulticastDelegate>()).second;
}

// --- tags ---

void UAbilitySystemComponent::GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const
{
    // The container is emptied first, so the caller gets exactly the owned tags and loses anything
    // it held before.
    OutTags.Reset();
    OutTags.AppendTags(GetOwnedGameplayTags());
}

// The single path for tag counts, whether they come from effects, ability activations or loose
// tags. Each source must later subtract what it added. OnTagUpdated follows only when the counter
// reports a change through its result, not after every call.
void UAbilitySystemComponent::UpdateTagMap(FGameplayTag Tag, int32 Delta)
{
    if (GameplayTagCountContainer.UpdateTagCount(Tag, Delta))
    {
        OnTagUpdated(Tag, Delta > 0);
    }
}

void UAbilitySystemComponent::UpdateTagMap(const FGameplayTagContainer& Tags, int32 Delta)
{
    // Iterates over a copy, because tag listeners run inside the loop and may change the container
    // that was passed in.
    for (const FGameplayTag& Tag : FGameplayTagContainer(Tags))
    {
        UpdateTagMap(Tag, Delta);
    }
}

void UAbilitySystemComponent::AddLooseGameplayTag(FGameplayTag Tag, int32 Count) { UpdateTagMap(Tag, Count); }

void UAbilitySystemComponent::AddLooseGameplayTags(const FGameplayTagContainer& Tags, int32 Count) { UpdateTagMap(Tags, Count); }

void UAbilitySystemComponent::RemoveLooseGameplayTag(FGameplayTag Tag, int32 Count) { UpdateTagMap(Tag, -Count); }

void UAbilitySystemComponent::RemoveLooseGameplayTags(const FGameplayTagContainer& Tags, int32 Count) { UpdateTagMap(Tags, -Count); }

// Turns an absolute count into a difference for UpdateTagMap. With an explicit count of 3 and
// NewCount 1 the delta is -2, and a negative NewCount is treated as 0.
void UAbilitySystemComponent::SetLooseGameplayTagCount(FGameplayTag Tag, int32 NewCount)
{
    UpdateTagMap(Tag, std::max(NewCount, 0) - GameplayTagCountContainer.GetExplicitTagCount(Tag));
}

FOnGameplayTagCountChanged& UAbilitySystemComponent::RegisterGameplayTagEvent(FGameplayTag Tag, EGameplayTagEventType EventType)
{
    return GameplayTagCountContainer.RegisterGameplayTagEvent(Tag, EventType);
}

// Reaches the delegate through the same registration call, so Tag and EventType must be those used
// when the handler was added. A different pair looks in another delegate and the handler stays
// bound.
bool UAbilitySystemComponent::UnregisterGameplayTagEvent(FDelegateHandle DelegateHandle, FGameplayTag Tag, EGameplayTagEventType EventType)
{
    return GameplayTagCountContainer.RegisterGameplayTagEvent(Tag, EventType).Remove(DelegateHandle);
}

// --- active effects ---

namespace
{
// The counter is shared by all components in the process, so two components do not hand out the
// same id. The first id is 1.
int32 NextActiveEffectId()
{
    static int32 Last = 0;
    return ++Last;
}

// Separates the two ways a lasting effect acts: a periodic one executes again and again on the
// base value, any other is aggregated into the current value.
bool IsPeriodic(const FActiveGameplayEffect& Effect) { return Effect.GetPeriod() > 0.0f; }
} // namespace

// Scopes may nest, and the component counts them. While one is open, removed entries stay
// allocated, so a pointer to an FActiveGameplayEffect remains usable across callbacks that remove
// that very effect.
UAbilitySystemComponent::FScopedActiveEffectsLock::FScopedActiveEffectsLock(UAbilitySystemComponent& InComponent) : Component(InComponent)
{
    ++Component.ActiveEffectsLockCount;
}

UAbilitySystemComponent::FScopedActiveEffectsLock::~FScopedActiveEffectsLock()
{
    if (--Component.ActiveEffectsLockCount == 0)
    {
        // Runs only when the outermost scope ends. It erases by bRemoved and not by
        // bIsPendingRemove, so an entry whose removal is still notifying listeners is not freed.
        std::erase_if(Component.ActiveGameplayEffects, [](const std::unique_ptr<FActiveGameplayEffect>& Effect) { return Effect->bRemoved; });
    }
}

// A negative duration stands for an effect without an end and gives -1. Otherwise the result is
// clamped at 0, so an effect that is overdue but not yet removed does not report a negative time
// and be taken for an endless one.
float FActiveGameplayEffect::GetTimeRemaining(double WorldTime) const
{
    if (GetDuration() < 0.0f)
    {
        return -1.0f;
    }
    return float(std::max(GetEndTime() - WorldTime, 0.0));
}

FGameplayEffectContextHandle UAbilitySystemComponent::MakeEffectContext() const
{
    FGameplayEffectContextHandle Context = UAbilitySystemGlobals::AllocGameplayEffectContext();
    Context.AddInstigator(GetOwnerActor(), GetAvatarActor());
    // If neither actor led to a component, this one is recorded as the instigator. Stacking by
    // source and the source filters on removal compare that pointer, so it should not stay empty.
    if (!Context.GetInstigatorAbilitySystemComponent())
    {
        Context.Get()->InstigatorAbilitySystemComponent = const_cast<UAbilitySystemComponent*>(this);
    }
    return Context;
}

// The effect's class default object acts as its definition and is shared, not copied. An invalid
// context is replaced by one naming this component's owner and avatar. Without a class the
// returned handle is empty.
FGameplayEffectSpecHandle UAbilitySystemComponent::MakeOutgoingSpec(TSubclassOf<UGameplayEffect> GameplayEffectClass, float Level,
                                                                    const FGameplayEffectContextHandle& Context) const
{
    const UGameplayEffect* Def = GameplayEffectClass ? GetDefault<UGameplayEffect>(GameplayEffectClass.Get()) : nullptr;
    if (!Def)
    {
        QS_LOG(LogAbilitySystem, Warning, "MakeOutgoingSpec: %s was given no effect class", GetPathName().c_str());
        return FGameplayEffectSpecHandle();
    }
    return FGameplayEffectSpecHandle(new FGameplayEffectSpec(Def, Context.IsValid() ? Context : MakeEffectContext(), Level));
}

// Shortcut that builds a temporary spec around the definition. The apply call copies the spec, so
// the temporary may end with this statement.
FActiveGameplayEffectHandle UAbilitySystemComponent::ApplyGameplayEffectToSelf(const UGameplayEffect* GameplayEffect, float Level, const FGameplayEffectContextHandle& Context)
{
    if (!GameplayEffect)
    {
        QS_LOG(LogAbilitySystem, Error, "ApplyGameplayEffectToSelf: %s was given no effect", GetPathName().c_str());
        return FActiveGameplayEffectHandle();
    }
    return ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(GameplayEffect, Context.IsValid() ? Context : MakeEffectContext(), Level));
}

// The work is done by the target, so the entry, its timers and its handle belong to the target
// component and not to this one.
FActiveGameplayEffectHandle UAbilitySystemComponent::ApplyGameplayEffectSpecToTarget(const FGameplayEffectSpec& Spec, UAbilitySystemComponent* Target)
{
    if (!Target)
    {
        QS_LOG(LogAbilitySystem, Warning, "ApplyGameplayEffectSpecToTarget: %s was given no target", GetPathName().c_str());
        return FActiveGameplayEffectHandle();
    }
    return Target->ApplyGameplayEffectSpecToSelf(Spec);
}

// Applies a spec in lettered steps, where listeners may already remove the new effect between
// steps. That is why bIsPendingRemove is tested again after each step that calls out. Instant
// effects return a default handle, and lasting ones return the handle of their entry, which may
// already be gone by then.
FActiveGameplayEffectHandle UAbilitySystemComponent::ApplyGameplayEffectSpecToSelf(const FGameplayEffectSpec& InSpec)
{
    if (!InSpec.Def)
    {
        QS_LOG(LogAbilitySystem, Error, "ApplyGameplayEffectSpecToSelf: %s was given a spec without effect", GetPathName().c_str());
        return FActiveGameplayEffectHandle();
    }
    FScopedActiveEffectsLock Lock(*this);
    const UGameplayEffect& Def = *InSpec.Def;

    // (a) the target's side captured, an unlocked duration computed.
    FGameplayEffectSpec Spec = InSpec;
    Spec.CapturedTargetTags = GetOwnedGameplayTags();
    Spec.CaptureAttributes(this, EGameplayEffectAttributeCaptureSource::Target);
    Spec.CalculateDuration();
    const bool bInstant = Def.DurationPolicy == EGameplayEffectDurationType::Instant;

    FActiveGameplayEffect* Entry = nullptr;
    // Points at the spec that the later steps report: the local copy for an instant effect, the
    // entry's own spec for a lasting one. The scope lock above keeps the entry alive for as long
    // as this is used.
    FGameplayEffectSpec* AppliedSpec = &Spec;
    if (!bInstant)
    {
        // (b) stacking: one entry takes the stacks, its duration refreshed.
        if (FActiveGameplayEffect* Existing = FindStackableEffect(Spec))
        {
            Entry = Existing;
            // A limit of 0 or less means no limit. With a limit of 3 and 3 stacks present, the
            // count stays at 3 but the duration below still starts afresh.
            if (Def.StackLimitCount <= 0 || Existing->Spec.StackCount < Def.StackLimitCount)
            {
                ++Existing->Spec.StackCount;
            }
            // Only the stack count and the start time of the existing entry change. Its modifier
            // magnitudes remain those computed when it was first applied.
            Existing->StartWorldTime = GetWorldTimeSeconds();
            RearmDurationTimer(*Existing);
            UpdateAttributesOf(*Existing);
        }
        else
        {
            // (c) a new entry: valid by handle from here on.
            auto Added = std::make_unique<FActiveGameplayEffect>();
            Added->Handle = FActiveGameplayEffectHandle(NextActiveEffectId(), this);
            Added->Spec = Spec;
            Added->StartWorldTime = GetWorldTimeSeconds();
            for (const FGameplayModifierInfo& Info : Def.Modifiers)
            {
                FGameplayModifierEvaluatedData Evaluated{Info.Attribute, Info.ModifierOp, 0.0f, Added->Handle, true};
                // Magnitudes are computed once and stored with the entry, so later aggregation
                // only multiplies them by the stack count. The value starts at 0.0f, which is what
                // remains if the calculation writes nothing.
                Info.ModifierMagnitude.AttemptCalculateMagnitude(Added->Spec, Evaluated.Magnitude);
                Added->Modifiers.push_back(Evaluated);
            }
            // The vector holds unique_ptrs, so Entry stays valid when a nested application makes
            // the vector grow.
            Entry = ActiveGameplayEffects.emplace_back(std::move(Added)).get();
            FGameplayTagContainer Granted;
            Entry->Spec.GetAllGrantedTags(Granted);
            // Tag listeners run here and may remove the effect that granted the tag, hence the
            // check of bIsPendingRemove before each of the following steps.
            UpdateTagMap(Granted, 1);
            if (!Entry->bIsPendingRemove && !IsPeriodic(*Entry))
            {
                UpdateAttributesOf(*Entry);
            }
            if (!Entry->bIsPendingRemove)
            {
                // Timers are armed only for an entry that is still wanted.
                // InternalRemoveActiveEffect has already cleared the timers of a removed one, and
                // arming them now would leave them running for nothing.
                ArmTimers(*Entry);
                OnActiveGameplayEffectAddedDelegateToSelf.Broadcast(Spec.GetContext().GetInstigatorAbilitySystemComponent(), Entry->Spec, Entry->Handle);
            }
            // The repeating timer fires first after a full period. With this flag set, an effect
            // with a period of 2 seconds acts at 0, 2, 4 and so on, and without it at 2, 4 and so
            // on.
            if (!Entry->bIsPendingRemove && IsPeriodic(*Entry) && Def.bExecutePeriodicEffectOnApplication)
            {
                ExecuteGameplayEffect(Entry->Spec, Entry->Handle);
            }
        }
        AppliedSpec = &Entry->Spec;
    }
    else
    {
        // (d) an instant effect executes.
        ExecuteGameplayEffect(Spec, FActiveGameplayEffectHandle());
    }
    const FActiveGameplayEffectHandle Handle = Entry ? Entry->Handle : FActiveGameplayEffectHandle();
    // The handle is still returned, but components and listeners are not told of an application
    // that has already been undone.
    if (Entry && Entry->bIsPendingRemove)
    {
        return Handle;
    }

    // (e) the effect's components, (f) the applied event: the entry is found by its handle there.
    FActiveGameplayEffectsContainer Container{this};
    for (const UGameplayEffectComponent* Component : std::vector<UGameplayEffectComponent*>(Def.GEComponents))
    {
        if (Component && IsValid(Component))
        {
            Component->OnGameplayEffectApplied(Container, *AppliedSpec);
        }
    }
    if (Entry && Entry->bIsPendingRemove)
    {
        return Handle;
    }
    OnGameplayEffectAppliedDelegateToSelf.Broadcast(Spec.GetContext().GetInstigatorAbilitySystemComponent(), *AppliedSpec, Handle);
    // (g) an active effect's cues, added once per entry.
    if (Entry && !Entry->bIsPendingRemove && !Entry->bCuesAdded)
    {
        for (const FGameplayTag& CueTag : FGameplayTagContainer(Def.GameplayCueTags))
        {
            AddGameplayCue(CueTag, FGameplayCueParameters::FromSpec(Entry->Spec));
        }
        Entry->bCuesAdded = true;
    }
    return Handle;
}

// Finds the entry that a new application should join, or null if a new entry is needed. Stacking
// by target shares one entry among all sources, while the other stacking type also requires the
// same instigating component, so two attackers get an entry each.
FActiveGameplayEffect* UAbilitySystemComponent::FindStackableEffect(const FGameplayEffectSpec& Spec) const
{
    const EGameplayEffectStackingType Stacking = Spec.Def->StackingType;
    if (Stacking == EGameplayEffectStackingType::None)
    {
        return nullptr;
    }
    for (const auto& Effect : ActiveGameplayEffects)
    {
        if (Effect->bIsPendingRemove || Effect->Spec.Def != Spec.Def)
        {
            continue;
        }
        if (Stacking == EGameplayEffectStackingType::AggregateByTarget ||
            Effect->Spec.GetContext().GetInstigatorAbilitySystemComponent() == Spec.GetContext().GetInstigatorAbilitySystemComponent())
        {
            return Effect.get();
        }
    }
    return nullptr;
}

// Recomputes each attribute the effect touches once, even if several of its modifiers name the
// same one. The list is complete before the first update, because updates call listeners.
void UAbilitySystemComponent::UpdateAttributesOf(const FActiveGameplayEffect& Effect)
{
    std::vector<FGameplayAttribute> Attributes;
    for (const FGameplayModifierEvaluatedData& Modifier : Effect.Modifiers)
    {
        if (std::find(Attributes.begin(), Attributes.end(), Modifier.Attribute) == Attributes.end())
        {
            Attributes.push_back(Modifier.Attribute);
        }
    }
    for (const FGameplayAttribute& Attribute : Attributes)
    {
        UpdateAttributeCurrentValue(Attribute, nullptr);
    }
}

// Performs the one-time action of an instant effect or of one period: plain modifiers first, then
// custom calculations, then components, then cues. Handle is the default one for instant effects,
// so modifiers can be traced to an entry only when there is one.
void UAbilitySystemComponent::ExecuteGameplayEffect(FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    FScopedActiveEffectsLock Lock(*this);
    // The definition's arrays are copied here and below because the hooks called in the loops can
    // run arbitrary game code while the iteration is under way.
    for (const FGameplayModifierInfo& Info : std::vector<FGameplayModifierInfo>(Spec.Def->Modifiers))
    {
        FGameplayModifierEvaluatedData Evaluated{Info.Attribute, Info.ModifierOp, 0.0f, Handle, true};
        // Each magnitude is calculated right before its modifier executes and not in advance for
        // all of them.
        Info.ModifierMagnitude.AttemptCalculateMagnitude(Spec, Evaluated.Magnitude);
        ExecuteModifier(Spec, Evaluated);
    }
    for (const FGameplayEffectExecutionDefinition& Execution : std::vector<FGameplayEffectExecutionDefinition>(Spec.Def->Executions))
    {
        const auto* Calculation = GetDefault<UGameplayEffectExecutionCalculation>(Execution.CalculationClass.Get());
        if (!Calculation)
        {
            continue;
        }
        FGameplayEffectCustomExecutionOutput Output;
        Calculation->Execute(FGameplayEffectCustomExecutionParameters{Spec, *this}, Output);
        // Taken by value so that the handle and validity can be stamped on each output modifier,
        // and so that the set's hook works on this copy.
        for (FGameplayModifierEvaluatedData Evaluated : Output.GetOutputModifiers())
        {
            Evaluated.Handle = Handle;
            Evaluated.IsValid = true;
            ExecuteModifier(Spec, Evaluated);
        }
    }
    FActiveGameplayEffectsContainer Container{this};
    for (const UGameplayEffectComponent* Component : std::vector<UGameplayEffectComponent*>(Spec.Def->GEComponents))
    {
        if (Component && IsValid(Component))
        {
            Component->OnGameplayEffectExecuted(Container, Spec);
        }
    }
    for (const FGameplayTag& CueTag : FGameplayTagContainer(Spec.Def->GameplayCueTags))
    {
        ExecuteGameplayCue(CueTag, FGameplayCueParameters::FromSpec(Spec));
    }
}

// Changes the base value, so the result outlasts the effect and nothing is undone on removal. The
// set's PreGameplayEffectExecute can veto the change by returning false or rewrite the modifier,
// and PostGameplayEffectExecute sees the finished result.
void UAbilitySystemComponent::ExecuteModifier(FGameplayEffectSpec& Spec, FGameplayModifierEvaluatedData& Modifier)
{
    UAttributeSet* Set = FindSetForAttribute(Modifier.Attribute);
    if (!Set)
    {
        return;
    }
    // Data refers to the same Modifier that is read again below, which is how changes made by the
    // hook reach the calculation.
    FGameplayEffectModCallbackData Data{Spec, Modifier, *this};
    if (!Set->PreGameplayEffectExecute(Data))
    {
        return;
    }
    // The rewrite is what executes, on whichever attribute it names now.
    UAttributeSet* Target = FindSetForAttribute(Modifier.Attribute);
    if (!Target)
    {
        return;
    }
    const float NewBase = ::ApplyExecutedModifier(GetNumericAttributeBase(Modifier.Attribute), Modifier.ModifierOp, Modifier.Magnitude);
    SetAttributeBaseInternal(Modifier.Attribute, NewBase, &Data);
    Target->PostGameplayEffectExecute(Data);
}

// Rejects handles of other components before searching. An entry that is being removed is still
// found until bRemoved is set, so removal listeners can look it up. Callers that want to change an
// effect therefore test bIsPendingRemove themselves.
FActiveGameplayEffect* UAbilitySystemComponent::FindActiveEffect(FActiveGameplayEffectHandle Handle) const
{
    if (!Handle.IsValid() || Handle.GetOwningAbilitySystemComponent() != this)
    {
        return nullptr;
    }
    for (const auto& Effect : ActiveGameplayEffects)
    {
        if (Effect->Handle == Handle)
        {
            return Effect->bRemoved ? nullptr : Effect.get();
        }
    }
    return nullptr;
}

// Takes off some stacks or the whole effect. With 5 stacks, removing 2 leaves 3 and the entry
// lives on, while removing 5 or more, or passing 0 or a negative number, removes the entry.
bool UAbilitySystemComponent::RemoveActiveGameplayEffect(FActiveGameplayEffectHandle Handle, int32 StacksToRemove)
{
    FActiveGameplayEffect* Effect = FindActiveEffect(Handle);
    if (!Effect || Effect->bIsPendingRemove)
    {
        // The pending check stops a removal listener from removing the same effect again, which
        // would subtract its granted tags twice.
        return false;
    }
    FScopedActiveEffectsLock Lock(*this);
    if (StacksToRemove > 0 && StacksToRemove < Effect->Spec.StackCount)
    {
        Effect->Spec.StackCount -= StacksToRemove;
        UpdateAttributesOf(*Effect);
        return true;
    }
    InternalRemoveActiveEffect(*Effect, true);
    return true;
}

// Common end of an effect, whether it was removed early or ran out. Its effects on tags,
// attributes and cues are taken back before the listeners hear of it, so they see the component
// without it.
void UAbilitySystemComponent::InternalRemoveActiveEffect(FActiveGameplayEffect& Effect, bool bPrematureRemoval)
{
    FScopedActiveEffectsLock Lock(*this);
    // Set before anything else, since AggregateAttribute leaves out the entry on the strength of
    // this flag and nested removal calls are turned away by it.
    Effect.bIsPendingRemove = true;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearTimer(Effect.DurationHandle);
        World->GetTimerManager().ClearTimer(Effect.PeriodHandle);
    }
    FGameplayTagContainer Granted;
    Effect.Spec.GetAllGrantedTags(Granted);
    UpdateTagMap(Granted, -1);
    // The modifiers of a periodic effect were never part of the aggregation, so there is nothing
    // to recompute for one.
    if (!IsPeriodic(Effect))
    {
        UpdateAttributesOf(Effect);
    }
    if (Effect.bCuesAdded)
    {
        for (const FGameplayTag& CueTag : FGameplayTagContainer(Effect.Spec.Def->GameplayCueTags))
        {
            RemoveGameplayCue(CueTag);
        }
    }
    // Carries a pointer to the entry, which is valid during the broadcasts because the scope lock
    // is held. A listener that keeps the pointer longer risks a freed entry.
    const FGameplayEffectRemovalInfo Info{bPrematureRemoval, Effect.Spec.StackCount, &Effect};
    Effect.OnRemoved.Broadcast(Info);
    OnAnyGameplayEffectRemoved.Broadcast(Effect);
    // Comes last: from here on the handle finds nothing, and the entry is erased when the
    // outermost scope ends.
    Effect.bRemoved = true;
}

// Removes the effects of a class or of classes derived from it. A null instigator means any
// source, but a null class removes nothing.
void UAbilitySystemComponent::RemoveActiveGameplayEffectBySourceEffect(TSubclassOf<UGameplayEffect> GameplayEffect, const UAbilitySystemComponent* InstigatorAbilitySystemComponent,
                                                                       int32 StacksToRemove)
{
    if (!GameplayEffect)
    {
        return;
    }
    // Keeps the entries behind the collected pointers allocated while earlier removals in the loop
    // trigger further ones. An entry removed on the way is then simply refused by
    // RemoveActiveGameplayEffect.
    FScopedActiveEffectsLock Lock(*this);
    for (const FActiveGameplayEffect* Effect : GetActiveGameplayEffects())
    {
        if (Effect->Spec.Def->IsA(GameplayEffect.Get()) &&
            (!InstigatorAbilitySystemComponent || Effect->Spec.GetContext().GetInstigatorAbilitySystemComponent() == InstigatorAbilitySystemComponent))
        {
            RemoveActiveGameplayEffect(Effect->Handle, StacksToRemove);
        }
    }
}

// Returns the number of effects affected, not of stacks. An effect that only loses some of its
// stacks counts as 1 as well.
int32 UAbilitySystemComponent::RemoveActiveEffects(const FGameplayEffectQuery& Query, int32 StacksToRemove)
{
    FScopedActiveEffectsLock Lock(*this);
    int32 Removed = 0;
    for (const FActiveGameplayEffectHandle& Handle : GetActiveEffects(Query))
    {
        Removed += RemoveActiveGameplayEffect(Handle, StacksToRemove) ? 1 : 0;
    }
    return Removed;
}

// Gives raw pointers into the component, so they last only until the effects are next erased. A
// caller that removes effects while walking the list has to hold the effects lock, as the removal
// methods do.
std::vector<const FActiveGameplayEffect*> UAbilitySystemComponent::GetActiveGameplayEffects() const
{
    std::vector<const FActiveGameplayEffect*> Effects;
    for (const auto& Effect : ActiveGameplayEffects)
    {
        if (!Effect->bIsPendingRemove)
        {
            SyncStartWithTimer(*Effect);
            Effects.push_back(Effect.get());
        }
    }
    return Effects;
}

std::vector<FActiveGameplayEffectHandle> UAbilitySystemComponent::GetActiveEffects(const FGameplayEffectQuery& Query) const
{
    std::vector<FActiveGameplayEffectHandle> Found;
    for (const FActiveGameplayEffect* Effect : GetActiveGameplayEffects())
    {
        if (Query.Matches(*Effect))
        {
            Found.push_back(Effect->Handle);
        }
    }
    return Found;
}

std::vector<FActiveGameplayEffectHandle> UAbilitySystemComponent::GetActiveEffectsOfClass(const UClass* EffectClass) const
{
    FGameplayEffectQuery Query;
    Query.EffectDefinition = EffectClass;
    // The null check matters because an empty EffectDefinition in a query places no restriction,
    // so a null class would otherwise return every active effect.
    return EffectClass ? GetActiveEffects(Query) : std::vector<FActiveGameplayEffectHandle>();
}

// Adds up stacks and not entries: two matching entries with 3 and 1 stacks give 4. A null class
// gives 0.
int32 UAbilitySystemComponent::GetGameplayEffectCount(TSubclassOf<UGameplayEffect> SourceGameplayEffect, const UAbilitySystemComponent* OptionalInstigatorFilterComponent) const
{
    int32 Count = 0;
    for (const FActiveGameplayEffect* Effect : GetActiveGameplayEffects())
    {
        if (SourceGameplayEffect && Effect->Spec.Def->IsA(SourceGameplayEffect.Get()) &&
            (!OptionalInstigatorFilterComponent || Effect->Spec.GetContext().GetInstigatorAbilitySystemComponent() == OptionalInstigatorFilterComponent))
        {
            Count += Effect->Spec.StackCount;
        }
    }
    return Count;
}

const FActiveGameplayEffect* UAbilitySystemComponent::GetActiveGameplayEffect(FActiveGameplayEffectHandle Handle) const
{
    const FActiveGameplayEffect* Effect = FindActiveEffect(Handle);
    if (Effect)
    {
        SyncStartWithTimer(*Effect);
    }
    return Effect;
}

// Returns null once removal has begun. Otherwise the pointer leads into the entry itself and must
// not be kept beyond the life of the effect.
FOnActiveGameplayEffectRemoved_Info* UAbilitySystemComponent::OnGameplayEffectRemoved_InfoDelegate(FActiveGameplayEffectHandle Handle)
{
    FActiveGameplayEffect* Effect = FindActiveEffect(Handle);
    return Effect && !Effect->bIsPendingRemove ? &Effect->OnRemoved : nullptr;
}

// Switches an effect's modifiers off or on without removing it. AggregateAttribute reads the flag,
// so recomputing the effect's attributes is what makes the switch take hold.
void UAbilitySystemComponent::SetActiveGameplayEffectInhibit(FActiveGameplayEffectHandle Handle, bool bInhibit)
{
    FActiveGameplayEffect* Effect = FindActiveEffect(Handle);
    if (!Effect || Effect->bIsPendingRemove || Effect->bIsInhibited == bInhibit)
    {
        return;
    }
    FScopedActiveEffectsLock Lock(*this);
    Effect->bIsInhibited = bInhibit;
    UpdateAttributesOf(*Effect);
}

// --- time ---

double UAbilitySystemComponent::GetWorldTimeSeconds() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetTimeSeconds() : 0.0;
}

// Starts the duration timer once and the period timer as a repeating one. Without a world no
// timers are set. A duration that is not above 0 gets no expiry timer, so such an effect stays
// until it is removed.
void UAbilitySystemComponent::ArmTimers(FActiveGameplayEffect& Effect)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // The timers capture the handle and not the entry, since the entry may be freed before they
    // fire. The weak lambda covers the other case, where the component itself is gone.
    const FActiveGameplayEffectHandle Handle = Effect.Handle;
    if (Effect.GetDuration() > 0.0f)
    {
        World->GetTimerManager().SetTimer(Effect.DurationHandle, FTimerDelegate::CreateWeakLambda(this, [this, Handle] { OnDurationExpired(Handle); }),
                                          Effect.GetDuration(), false);
    }
    if (IsPeriodic(Effect))
    {
        World->GetTimerManager().SetTimer(Effect.PeriodHandle, FTimerDelegate::CreateWeakLambda(this, [this, Handle] { OnPeriodElapsed(Handle); }),
                                          Effect.GetPeriod(), true);
    }
}

void UAbilitySystemComponent::SyncStartWithTimer(const FActiveGameplayEffect& Effect) const
{
    // A paused duration timer holds the time left: the start follows it.
    UWorld* World = GetWorld();
    if (World && World->GetTimerManager().TimerExists(Effect.DurationHandle))
    {
        // Derives the start from what the timer has left. At world time 100 with 4 seconds left of
        // a duration of 10, the start becomes 94 and the end 104, and while the timer is paused
        // both move along with the world time. The field can be written through a const reference,
        // so reading queries may do this too.
        Effect.StartWorldTime = World->GetTimeSeconds() + World->GetTimerManager().GetTimerRemaining(Effect.DurationHandle) - Effect.GetDuration();
    }
}

// Sets the expiry timer again after the start or duration has changed. The entry may be removed in
// here, so callers that go on using it must hold the effects lock.
void UAbilitySystemComponent::RearmDurationTimer(FActiveGameplayEffect& Effect)
{
    UWorld* World = GetWorld();
    if (!World || Effect.GetDuration() <= 0.0f)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    // Asked before SetTimer, which starts a running timer. A timer that was paused is paused again
    // at the end, so adjusting an effect does not set its clock going.
    const bool bPaused = Timers.IsTimerPaused(Effect.DurationHandle);
    const float Remaining = float(Effect.GetEndTime() - World->GetTimeSeconds());
    // The new times may already lie in the past. With start 90, duration 8 and world time 100, -2
    // seconds remain and the effect ends now, reported as a normal expiry and not as a premature
    // removal.
    if (Remaining <= 0.0f)
    {
        Timers.ClearTimer(Effect.DurationHandle);
        InternalRemoveActiveEffect(Effect, false);
        return;
    }
    const FActiveGameplayEffectHandle Handle = Effect.Handle;
    Timers.SetTimer(Effect.DurationHandle, FTimerDelegate::CreateWeakLambda(this, [this, Handle] { OnDurationExpired(Handle); }), Remaining, false);
    if (bPaused)
    {
        Timers.PauseTimer(Effect.DurationHandle);
    }
}

// Gives 0 for an unknown handle and -1 for an effect without an end.
float UAbilitySystemComponent::GetActiveEffectRemainingTime(FActiveGameplayEffectHandle Handle) const
{
    const FActiveGameplayEffect* Effect = GetActiveGameplayEffect(Handle);
    return Effect ? Effect->GetTimeRemaining(GetWorldTimeSeconds()) : 0.0f;
}

void UAbilitySystemComponent::ModifyActiveEffectStartTime(FActiveGameplayEffectHandle Handle, float StartTimeDiff)
{
    FActiveGameplayEffect* Effect = FindActiveEffect(Handle);
    if (!Effect || Effect->bIsPendingRemove)
    {
        QS_LOG(LogAbilitySystem, Warning, "ModifyActiveEffectStartTime: %s has no active effect %d", GetPathName().c_str(), Handle.Handle);
        return;
    }
    FScopedActiveEffectsLock Lock(*this);
    // Needed before the shift: for a paused effect the stored start is out of date, and the
    // difference has to be added to the true one.
    SyncStartWithTimer(*Effect);
    // A positive difference moves the end later and a negative one brings it nearer. With 4
    // seconds left, -4 or less ends the effect at once.
    Effect->StartWorldTime += StartTimeDiff;
    RearmDurationTimer(*Effect);
}

// Keeps the time already spent. An effect that has run 6 of 10 seconds has 2 left when the new
// duration is 8, and ends right away when it is 5.
void UAbilitySystemComponent::SetActiveEffectDuration(FActiveGameplayEffectHandle Handle, float NewDuration)
{
    FActiveGameplayEffect* Effect = FindTimedEffect(Handle, "SetActiveEffectDuration");
    if (!Effect)
    {
        return;
    }
    FScopedActiveEffectsLock Lock(*this);
    SyncStartWithTimer(*Effect);
    Effect->Spec.Duration = NewDuration;
    Effect->Spec.bDurationLocked = true;
    RearmDurationTimer(*Effect);
}

void UAbilitySystemComponent::SetActiveEffectDurationAndStartTime(FActiveGameplayEffectHandle Handle, float NewDuration, double NewStartWorldTime)
{
    FActiveGameplayEffect* Effect = FindTimedEffect(Handle, "SetActiveEffectDurationAndStartTime");
    if (!Effect)
    {
        return;
    }
    FScopedActiveEffectsLock Lock(*this);
    // No synchronising with the timer is needed here, because the caller supplies the start and
    // the old one is dropped.
    Effect->StartWorldTime = NewStartWorldTime;
    Effect->Spec.Duration = NewDuration;
    Effect->Spec.bDurationLocked = true;
    RearmDurationTimer(*Effect);
}

// Adds to FindActiveEffect that the effect must not be on its way out and must have a duration
// above 0. Caller is only the method name for the warning.
FActiveGameplayEffect* UAbilitySystemComponent::FindTimedEffect(FActiveGameplayEffectHandle Handle, const char* Caller)
{
    FActiveGameplayEffect* Effect = FindActiveEffect(Handle);
    if (!Effect || Effect->bIsPendingRemove || Effect->GetDuration() <= 0.0f)
    {
        QS_LOG(LogAbilitySystem, Warning, "%s: %s has no active effect %d with a duration", Caller, GetPathName().c_str(), Handle.Handle);
        return nullptr;
    }
    return Effect;
}

// False marks a natural end, which lets listeners tell it apart from a removal through
// RemoveActiveGameplayEffect.
void UAbilitySystemComponent::OnDurationExpired(FActiveGameplayEffectHandle Handle)
{
    if (FActiveGameplayEffect* Effect = FindActiveEffect(Handle); Effect && !Effect->bIsPendingRemove)
    {
        InternalRemoveActiveEffect(*Effect, false);
    }
}

void UAbilitySystemComponent::OnPeriodElapsed(FActiveGameplayEffectHandle Handle)
{
    if (FActiveGameplayEffect* Effect = FindActiveEffect(Handle); Effect && !Effect->bIsPendingRemove)
    {
        // Executing the effect may remove it, and its spec is passed by reference. The lock keeps
        // that spec in memory until the execution has returned.
        FScopedActiveEffectsLock Lock(*this);
        ExecuteGameplayEffect(Effect->Spec, Handle);
    }
}

// --- queries ---

FGameplayEffectQuery FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(const FGameplayTagContainer& InTags)
{
    FGameplayEffectQuery Query;
    Query.OwningTagsAny = InTags;
    return Query;
}

FGameplayEffectQuery FGameplayEffectQuery::MakeQuery_MatchAnyEffectTags(const FGameplayTagContainer& InTags)
{
    FGameplayEffectQuery Query;
    Query.EffectTagsAny = InTags;
    return Query;
}

// Every condition that is set must hold, and one left empty is skipped, so a default query matches
// all effects. Owning tags are compared with the effect's asset tags and granted tags together,
// effect tags with the asset tags alone.
bool FGameplayEffectQuery::Matches(const FActiveGameplayEffect& Effect) const
{
    const FGameplayEffectSpec& Spec = Effect.Spec;
    const FGameplayTagContainer AssetTags = Spec.GetAllAssetTags();
    if (!OwningTagsAny.IsEmpty())
    {
        FGameplayTagContainer Owning = AssetTags;
        Spec.GetAllGrantedTags(Owning);
        if (!Owning.HasAny(OwningTagsAny))
        {
            return false;
        }
    }
    if (!EffectTagsAny.IsEmpty() && !AssetTags.HasAny(EffectTagsAny))
    {
        return false;
    }
    if (EffectSource && Spec.GetContext().GetSourceObject() != EffectSource)
    {
        return false;
    }
    return !EffectDefinition || (Spec.Def && Spec.Def->IsA(EffectDefinition));
}

// --- abilities ---

FGameplayAbilitySpecHandle UAbilitySystemComponent::GiveAbility(const FGameplayAbilitySpec& Spec)
{
    // The given spec serves as a pattern: the grant works on a copy with a handle and an ability
    // instance of its own, so granting the same spec twice gives two independent abilities.
    if (!Spec.Ability)
    {
        QS_LOG(LogAbilitySystem, Error, "GiveAbility: %s was given a spec without ability", GetPathName().c_str());
        return FGameplayAbilitySpecHandle();
    }
    FGameplayAbilitySpec Granted = Spec;
    Granted.Handle = FGameplayAbilitySpecHandle::GenerateNewHandle();
    Granted.PrimaryInstance = NewObject<UGameplayAbility>(this, Spec.Ability->GetClass());
    Granted.PrimaryInstance->CurrentActorInfo = AbilityActorInfo;
    Granted.PrimaryInstance->CurrentSpecHandle = Granted.Handle;
    // While something iterates over the list, the new spec waits in AbilityPendingAdds and joins
    // the list when the last lock is released. Until then it cannot be found by its handle.
    if (IsAbilityListLocked())
    {
        AbilityPendingAdds.push_back(Granted);
    }
    else
    {
        ActivatableAbilities.push_back(Granted);
    }
    // The notification needs the stored spec and not the local copy. Lookup by handle covers only
    // the main list, so a waiting spec is taken from the end of the pending one.
    if (FGameplayAbilitySpec* Listed = IsAbilityListLocked() ? &AbilityPendingAdds.back() : FindAbilitySpecFromHandle(Granted.Handle))
    {
        OnGiveAbility(*Listed);
    }
    // The instance hears of the grant only once there is an avatar to act with.
    if (AbilityActorInfo.AvatarActor.IsValid())
    {
        Granted.PrimaryInstance->OnGiveAbility(&AbilityActorInfo, Granted);
        Granted.PrimaryInstance->OnAvatarSet(&AbilityActorInfo, Granted);
    }
    return Granted.Handle;
}

// The ability is cleared by NotifyAbilityEnded because of bRemoveAfterActivation. If it ends
// within its own activation, the returned handle is valid in form but no longer names a granted
// ability.
FGameplayAbilitySpecHandle UAbilitySystemComponent::GiveAbilityAndActivateOnce(const FGameplayAbilitySpec& Spec, const FGameplayEventData* GameplayEventData)
{
    FGameplayAbilitySpec Once = Spec;
    Once.bRemoveAfterActivation = true;
    const FGameplayAbilitySpecHandle Handle = GiveAbility(Once);
    if (Handle.IsValid() && !InternalTryActivateAbility(Handle, GameplayEventData))
    {
        // An ability that did not start will not end either, so the automatic clearing would not
        // happen and the grant is taken back here.
        ClearAbility(Handle);
        return FGameplayAbilitySpecHandle();
    }
    return Handle;
}

// Cancels first, while the spec is still listed, because NotifyAbilityEnded needs to find it to
// take back its tags and blocks. A one-time ability may already be cleared by that cancellation,
// and the second attempt then finds nothing.
void UAbilitySystemComponent::ClearAbility(FGameplayAbilitySpecHandle Handle)
{
    if (FGameplayAbilitySpec* Spec = FindAbilitySpecFromHandle(Handle); Spec && Spec->IsActive())
    {
        Spec->GetPrimaryInstance()->CancelAbility();
    }
    if (IsAbilityListLocked())
    {
        AbilityPendingRemoves.push_back(Handle);
        return;
    }
    ClearAbilityNow(Handle);
}

void UAbilitySystemComponent::ClearAbilityNow(FGameplayAbilitySpecHandle Handle)
{
    const auto It = std::find_if(ActivatableAbilities.begin(), ActivatableAbilities.end(), [Handle](const FGameplayAbilitySpec& Spec) { return Spec.Handle == Handle; });
    if (It == ActivatableAbilities.end())
    {
        return;
    }
    // The copy keeps the spec's data available to OnRemoveAbility and the lines after it, since
    // erasing invalidates the iterator.
    FGameplayAbilitySpec Removed = *It;
    ActivatableAbilities.erase(It);
    OnRemoveAbility(Removed);
    if (Removed.PrimaryInstance)
    {
        Removed.PrimaryInstance->MarkAsGarbage();
    }
}

void UAbilitySystemComponent::SetSpecLevel(FGameplayAbilitySpecHandle Handle, int32 NewLevel)
{
    FGameplayAbilitySpec* Spec = FindAbilitySpecFromHandle(Handle);
    if (!Spec)
    {
        QS_LOG(LogAbilitySystem, Warning, "SetSpecLevel: %s has no granted ability %d", GetPathName().c_str(), Handle.Handle);
        return;
    }
    Spec->Level = NewLevel;
}

// The unnamed bool is accepted for the signature and has no influence on the activation.
bool UAbilitySystemComponent::TryActivateAbility(FGameplayAbilitySpecHandle Handle, bool) { return InternalTryActivateAbility(Handle, nullptr); }

// Uses the first granted ability of the class or of a derived class. If that one refuses to start,
// no other match is tried.
bool UAbilitySystemComponent::TryActivateAbilityByClass(TSubclassOf<UGameplayAbility> AbilityClass, bool)
{
    const FGameplayAbilitySpec* Spec = AbilityClass ? FindAbilitySpecFromClass(AbilityClass.Get()) : nullptr;
    return Spec && InternalTryActivateAbility(Spec->Handle, nullptr);
}

bool UAbilitySystemComponent::TryActivateAbilitiesByTag(const FGameplayTagContainer& Tags, bool)
{
    // Handles, not specs: an activation may grant or clear abilities.
    TInlineArray<FGameplayAbilitySpecHandle, 16> Matching;
    for (const FGameplayAbilitySpec& Spec : ActivatableAbilities)
    {
        // An ability must carry all the given tags. Empty Tags select nothing instead of every
        // ability.
        if (!Tags.IsEmpty() && Spec.Ability->AbilityTags.HasAll(Tags))
        {
            Matching.Add(Spec.Handle);
        }
    }
    bool bAny = false;
    for (const FGameplayAbilitySpecHandle& Handle : Matching)
    {
        // The |= operator does not short-circuit, so every match is attempted even after one has
        // started.
        bAny |= InternalTryActivateAbility(Handle, nullptr);
    }
    return bAny;
}

// All ways of activating end here. An instance that is already active is refused, so one grant
// runs at most once at a time. True means that activation was carried out, and the ability may
// already have ended by then.
bool UAbilitySystemComponent::InternalTryActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayEventData* TriggerEventData)
{
    FGameplayAbilitySpec* Spec = FindAbilitySpecFromHandle(Handle);
    if (!Spec)
    {
        QS_LOG(LogAbilitySystem, Warning, "TryActivateAbility: %s has no ability granted under handle %d", GetPathName().c_str(), Handle.Handle);
        return false;
    }
    UGameplayAbility* Instance = Spec->GetPrimaryInstance();
    FGameplayTagContainer FailureTags;
    if (Instance->IsActive() || !Instance->CanActivateAbility(Handle, &AbilityActorInfo, nullptr, nullptr, &FailureTags))
    {
        AbilityFailedCallbacks.Broadcast(Instance, FailureTags);
        return false;
    }
    // The last use of Spec. The calls below run listeners that may change the ability list, after
    // which the pointer could dangle.
    ++Spec->ActiveCount;
    // The three tag lists are copied before any listener runs, so the steps below work with the
    // values from the moment of activation.
    const FGameplayTagContainer OwnedTags = Instance->ActivationOwnedTags;
    const FGameplayTagContainer CancelTags = Instance->CancelAbilitiesWithTag;
    const FGameplayTagContainer BlockTags = Instance->BlockAbilitiesWithTag;
    UpdateTagMap(OwnedTags, 1);
    if (!CancelTags.IsEmpty())
    {
        // Instance is passed as the one to ignore, as it already counts as active and would cancel
        // itself if its own tags were among those to cancel.
        CancelAbilities(&CancelTags, nullptr, Instance);
    }
    BlockAbilitiesWithTags(BlockTags);
    AbilityActivatedCallbacks.Broadcast(Instance);
    Instance->CallActivateAbility(Handle, AbilityActorInfo, TriggerEventData);
    return true;
}

// Counterpart of InternalTryActivateAbility: it takes back the owned tags and the blocks, lowers
// the count and tells the listeners. A call for an unknown handle, or from an instance that does
// not belong to the handle, changes nothing.
void UAbilitySystemComponent::NotifyAbilityEnded(FGameplayAbilitySpecHandle Handle, UGameplayAbility& Ability, bool bWasCancelled)
{
    FGameplayAbilitySpec* Spec = FindAbilitySpecFromHandle(Handle);
    if (!Spec || Spec->GetPrimaryInstance() != &Ability)
    {
        return;
    }
    UpdateTagMap(FGameplayTagContainer(Ability.ActivationOwnedTags), -1);
    UnBlockAbilitiesWithTags(Ability.BlockAbilitiesWithTag);
    if (Spec->ActiveCount > 0)
    {
        --Spec->ActiveCount;
    }
    // Read before the broadcast, because a listener may clear the ability and leave Spec pointing
    // at freed or shifted memory.
    const bool bClear = Spec->bRemoveAfterActivation;
    OnAbilityEnded.Broadcast(FAbilityEndedData{&Ability, Handle, Ability.GetClass(), bWasCancelled});
    if (bClear)
    {
        ClearAbility(Handle);
    }
}

// A null WithTags lets every ability through and a null WithoutTags excludes none, so two nulls
// cancel all active abilities except Ignore. An ability needs one tag of WithTags to match, while
// a single tag of WithoutTags protects it.
void UAbilitySystemComponent::CancelAbilities(const FGameplayTagContainer* WithTags, const FGameplayTagContainer* WithoutTags, UGameplayAbility* Ignore)
{
    FScopedAbilityListLock Lock(*this);
    // The abilities active when the call began: one cancelled may end or start another on the way.
    TInlineArray<UGameplayAbility*, 16> Active;
    for (const FGameplayAbilitySpec& Spec : ActivatableAbilities)
    {
        if (Spec.IsActive() && Spec.GetPrimaryInstance() != Ignore)
        {
            Active.Add(Spec.GetPrimaryInstance());
        }
    }
    for (UGameplayAbility* Instance : Active)
    {
        const bool bWith = !WithTags || Instance->AbilityTags.HasAny(*WithTags);
        const bool bWithout = !WithoutTags || !Instance->AbilityTags.HasAny(*WithoutTags);
        if (bWith && bWithout)
        {
            Instance->CancelAbility();
        }
    }
}

void UAbilitySystemComponent::CancelAbilityHandle(FGameplayAbilitySpecHandle Handle)
{
    if (const FGameplayAbilitySpec* Spec = FindAbilitySpecFromHandle(Handle); Spec && Spec->IsActive())
    {
        Spec->GetPrimaryInstance()->CancelAbility();
    }
}

// Accepts either the ability a spec was granted from or a granted instance. The first form cancels
// every active grant of that ability, the second only the one.
void UAbilitySystemComponent::CancelAbility(UGameplayAbility* Ability)
{
    if (!Ability)
    {
        return;
    }
    FScopedAbilityListLock Lock(*this);
    for (const FGameplayAbilitySpec& Spec : std::vector<FGameplayAbilitySpec>(ActivatableAbilities))
    {
        if (Spec.IsActive() && (Spec.Ability == Ability || Spec.PrimaryInstance == Ability))
        {
            Spec.GetPrimaryInstance()->CancelAbility();
        }
    }
}

bool UAbilitySystemComponent::IsAnyActiveAbilityTagged(FGameplayTag Tag) const
{
    return std::any_of(ActivatableAbilities.begin(), ActivatableAbilities.end(),
                       [Tag](const FGameplayAbilitySpec& Spec) { return Spec.IsActive() && Spec.Ability->AbilityTags.HasTag(Tag); });
}

// Searches the main list only. The pointer leads into a vector, so it must not be kept across a
// grant, a removal or a call that may cause one.
FGameplayAbilitySpec* UAbilitySystemComponent::FindAbilitySpecFromHandle(FGameplayAbilitySpecHandle Handle)
{
    const auto It = std::find_if(ActivatableAbilities.begin(), ActivatableAbilities.end(), [Handle](const FGameplayAbilitySpec& Spec) { return Spec.Handle == Handle; });
    return It != ActivatableAbilities.end() ? &*It : nullptr;
}

FGameplayAbilitySpec* UAbilitySystemComponent::FindAbilitySpecFromClass(const UClass* AbilityClass)
{
    const auto It = std::find_if(ActivatableAbilities.begin(), ActivatableAbilities.end(),
                                 [AbilityClass](const FGameplayAbilitySpec& Spec) { return Spec.Ability && AbilityClass && Spec.Ability->IsA(AbilityClass); });
    return It != ActivatableAbilities.end() ? &*It : nullptr;
}

// While at least one such scope is open, GiveAbility and ClearAbility only queue their changes,
// which keeps iterators and references into the list valid.
UAbilitySystemComponent::FScopedAbilityListLock::FScopedAbilityListLock(UAbilitySystemComponent& InComponent) : Component(InComponent)
{
    Component.IncrementAbilityListLock();
}

UAbilitySystemComponent::FScopedAbilityListLock::~FScopedAbilityListLock() { Component.DecrementAbilityListLock(); }

void UAbilitySystemComponent::DecrementAbilityListLock()
{
    if (--AbilityScopeLockCount > 0)
    {
        return;
    }
    // Sets the count back to 0 even if it has dropped below, so that one unlock too many does not
    // upset later locks.
    AbilityScopeLockCount = 0;
    // Additions go before removals, so an ability granted and cleared under the same lock ends up
    // removed. Each queue is swapped out for an empty one first, so callbacks that grant or clear
    // abilities do not alter the sequence being walked.
    for (FGameplayAbilitySpec& Spec : std::exchange(AbilityPendingAdds, {}))
    {
        ActivatableAbilities.push_back(std::move(Spec));
    }
    for (const FGameplayAbilitySpecHandle& Handle : std::exchange(AbilityPendingRemoves, {}))
    {
        ClearAbilityNow(Handle);
    }
}

// An actor that implements the interface decides for itself: its answer is returned even when
// null, and its components are not searched. Other actors are searched only if bLookForComponent
// is set.
UAbilitySystemComponent* UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(const AActor* Actor, bool bLookForComponent)
{
    if (!Actor)
    {
        return nullptr;
    }
    if (const auto* WithSystem = Cast<IAbilitySystemInterface>(Actor))
    {
        return WithSystem->GetAbilitySystemComponent();
    }
    return bLookForComponent ? Actor->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
}

// Builds a snapshot by value of tags, attributes, effects and abilities. Effects being removed and
// abilities waiting in the pending list do not appear in it.
FAbilitySystemComponentState UAbilitySystemComponent::DescribeState() const
{
    FAbilitySystemComponentState State;
    for (const FGameplayTag& Tag : GameplayTagCountContainer.GetExplicitGameplayTags())
    {
        State.OwnedTags.push_back({Tag, GameplayTagCountContainer.GetExplicitTagCount(Tag)});
    }
    for (const UAttributeSet* Set : GetSpawnedAttributes())
    {
        for (const FProperty* Property : Set->GetClass()->GetAllProperties())
        {
            const FGameplayAttribute Attribute(Property, Set->GetClass());
            // A set may also have properties that are not attributes. Those give an invalid
            // FGameplayAttribute and are passed over.
            if (const FGameplayAttributeData* Data = Attribute.IsValid() ? Attribute.GetGameplayAttributeData(*Set) : nullptr)
            {
                State.Attributes.push_back({Attribute, Data->GetBaseValue(), Data->GetCurrentValue()});
            }
        }
    }
    UWorld* World = GetWorld();
    for (const FActiveGameplayEffect* Effect : GetActiveGameplayEffects())
    {
        const bool bPaused = World && World->GetTimerManager().IsTimerPaused(Effect->DurationHandle);
        State.ActiveEffects.push_back({Effect->Handle, Effect->Spec.Def, Effect->GetStackCount(), Effect->GetTimeRemaining(GetWorldTimeSeconds()), bPaused});
    }
    for (const FGameplayAbilitySpec& Spec : ActivatableAbilities)
    {
        State.Abilities.push_back({Spec.Handle, Spec.Ability ? Spec.Ability->GetClass() : nullptr, Spec.IsActive()});
    }
    return State;
}

// An actor without an ability system component gives 0, just like an event that activates nothing.
int32 UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(AActor* Actor, FGameplayTag EventTag, const FGameplayEventData& Payload)
{
    UAbilitySystemComponent* Component = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
    return Component ? Component->HandleGameplayEvent(EventTag, &Payload) : 0;
}

// --- gameplay cues ---

void UAbilitySystemComponent::ExecuteGameplayCue(FGameplayTag CueTag, const FGameplayCueParameters& Parameters)
{
    UAbilitySystemGlobals::GetGameplayCueManager()->ExecuteGameplayCue_NonReplicated(GetCueTarget(), CueTag, Parameters);
}

void UAbilitySystemComponent::ExecuteGameplayCue(FGameplayTag CueTag, const FGameplayEffectContextHandle& EffectContext)
{
    // The context supplies only who and what caused the cue. The remaining parameters keep their
    // defaults.
    FGameplayCueParameters Parameters;
    Parameters.EffectContext = EffectContext;
    Parameters.Instigator = EffectContext.GetInstigator();
    Parameters.EffectCauser = EffectContext.GetEffectCauser();
    Parameters.SourceObject = EffectContext.GetSourceObject();
    ExecuteGameplayCue(CueTag, Parameters);
}

void UAbilitySystemComponent::AddGameplayCue(FGameplayTag CueTag, const FGameplayCueParameters& Parameters)
{
    if (!CueTag.IsValid())
    {
        return;
    }
    // The map creates a missing count as 0, so the first user of a tag brings it to 1 and starts
    // the cue. Further users only raise the count and send WhileActive, so two effects with the
    // same cue tag share one running cue.
    if (++ActiveCueCounts[CueTag] == 1)
    {
        UAbilitySystemGlobals::GetGameplayCueManager()->AddGameplayCue_NonReplicated(GetCueTarget(), CueTag, Parameters);
    }
    else
    {
        UAbilitySystemGlobals::GetGameplayCueManager()->HandleGameplayCue(GetCueTarget(), CueTag, EGameplayCueEvent::WhileActive, Parameters);
    }
}

void UAbilitySystemComponent::RemoveGameplayCue(FGameplayTag CueTag)
{
    const auto It = ActiveCueCounts.find(CueTag);
    if (It == ActiveCueCounts.end())
    {
        return;
    }
    // The cue stops when its last user leaves: with two effects sharing it, the first removal only
    // brings the count from 2 to 1. Erasing the entry at 0 keeps the count from going negative, as
    // a surplus call then finds nothing.
    if (--It->second == 0)
    {
        ActiveCueCounts.erase(It);
        UAbilitySystemGlobals::GetGameplayCueManager()->RemoveGameplayCue_NonReplicated(GetCueTarget(), CueTag, FGameplayCueParameters());
    }
}

int32 UAbilitySystemComponent::GetGameplayCueCount(FGameplayTag CueTag) const
{
    const auto It = ActiveCueCounts.find(CueTag);
    return It != ActiveCueCounts.end() ? It->second : 0;
}

// Applies a single modifier straight to a value, without the collecting done in
// AggregateAttribute, so additive and compound multiplication are the same here. From 100, an add
// of 25 gives 125, a multiply by 1.5 gives 150, a divide by 4 gives 25 and an override of 40 gives
// 40.
float ApplyExecutedModifier(float Value, EGameplayModOp Op, float Magnitude)
{
    switch (Op)
    {
    case EGameplayModOp::AddBase:
    case EGameplayModOp::AddFinal:
        return Value + Magnitude;
    case EGameplayModOp::MultiplyAdditive:
    case EGameplayModOp::MultiplyCompound:
        return Value * Magnitude;
    case EGameplayModOp::DivideAdditive:
        // A divisor at or near 0 leaves the value as it is, so that no infinity gets into a base
        // value.
        return std::abs(Magnitude) > 1e-8f ? Value / Magnitude : Value;
    case EGameplayModOp::Override:
        return Magnitude;
    default:
        return Value;
    }
}
