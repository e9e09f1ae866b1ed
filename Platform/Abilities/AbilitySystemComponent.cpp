#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitiesLog.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AttributeSet.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UAbilitySystemComponent, "GameplayAbilities")
QS_IMPLEMENT_CLASS(UAbilitySystemInterface, "GameplayAbilities")

UAbilitySystemComponent::UAbilitySystemComponent() = default;

void UAbilitySystemComponent::OnRegister()
{
    UGameplayTasksComponent::OnRegister();
    if (!AbilityActorInfo.OwnerActor.IsValid())
    {
        InitAbilityActorInfo(GetOwner(), GetOwner());
    }
}

void UAbilitySystemComponent::InitAbilityActorInfo(AActor* InOwnerActor, AActor* InAvatarActor)
{
    AbilityActorInfo.OwnerActor = InOwnerActor;
    AbilityActorInfo.AvatarActor = InAvatarActor;
    AbilityActorInfo.AbilitySystemComponent = this;
    if (InOwnerActor)
    {
        for (UObject* Inner : std::vector<UObject*>(InOwnerActor->GetInnerObjects()))
        {
            if (auto* Set = Cast<UAttributeSet>(Inner); Set && !Set->IsGarbage())
            {
                AddAttributeSetSubobject(Set);
            }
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
    if (Set->ListedBy.Get() == this)
    {
        return Set;
    }
    if (UAbilitySystemComponent* Previous = Set->ListedBy.Get())
    {
        Previous->RemoveSpawnedAttribute(Set);
    }
    SpawnedAttributes.emplace_back(Set);
    Set->ListedBy = this;
    return Set;
}

void UAbilitySystemComponent::RemoveSpawnedAttribute(UAttributeSet* Set)
{
    if (!Set || Set->ListedBy.Get() != this)
    {
        return;
    }
    std::erase_if(SpawnedAttributes, [Set](const TWeakObjectPtr<UAttributeSet>& Listed) { return Listed.Get() == Set; });
    Set->ListedBy.Reset();
}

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
    for (UAttributeSet* Set : GetSpawnedAttributes())
    {
        if (Attribute.IsSetOfAttribute(*Set))
        {
            return Set;
        }
    }
    return nullptr;
}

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

void UAbilitySystemComponent::SetNumericAttributeBase(const FGameplayAttribute& Attribute, float NewBaseValue)
{
    if (!FindSetForAttribute(Attribute))
    {
        QS_LOG(LogAbilitySystem, Warning, "SetNumericAttributeBase: %s has no set of attribute %s", GetPathName().c_str(), Attribute.ToString().c_str());
        return;
    }
    SetAttributeBaseInternal(Attribute, NewBaseValue, nullptr);
}

void UAbilitySystemComponent::SetAttributeBaseInternal(const FGameplayAttribute& Attribute, float NewBaseValue, const FGameplayEffectModCallbackData* ModData)
{
    UAttributeSet* Set = FindSetForAttribute(Attribute);
    if (!Set)
    {
        return;
    }
    Set->PreAttributeBaseChange(Attribute, NewBaseValue);
    Attribute.GetGameplayAttributeData(*Set)->SetBaseValue(NewBaseValue);
    UpdateAttributeCurrentValue(Attribute, ModData);
}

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
    const float OldValue = Data->GetCurrentValue();
    Data->SetCurrentValue(NewValue);
    Set->PostAttributeChange(Attribute, OldValue, NewValue);
    if (OldValue != NewValue)
    {
        if (const auto Event = AttributeValueChangeDelegates.find(Attribute); Event != AttributeValueChangeDelegates.end())
        {
            Event->second.Broadcast(FOnAttributeChangeData{Attribute, NewValue, OldValue, ModData});
        }
    }
}

float UAbilitySystemComponent::AggregateAttribute(const FGameplayAttribute& Attribute, float BaseValue) const { return BaseValue; }

int32 UAbilitySystemComponent::HandleGameplayEvent(FGameplayTag EventTag, const FGameplayEventData* Payload)
{
    FGameplayEventData Data = Payload ? *Payload : FGameplayEventData();
    Data.EventTag = EventTag;
    OnGameplayEvent.Broadcast(EventTag, Data);
    return 0;
}

// --- tags ---

void UAbilitySystemComponent::GetOwnedGameplayTags(FGameplayTagContainer& OutTags) const
{
    OutTags.Reset();
    OutTags.AppendTags(GetOwnedGameplayTags());
}

void UAbilitySystemComponent::UpdateTagMap(FGameplayTag Tag, int32 Delta)
{
    if (GameplayTagCountContainer.UpdateTagCount(Tag, Delta))
    {
        OnTagUpdated(Tag, Delta > 0);
    }
}

void UAbilitySystemComponent::UpdateTagMap(const FGameplayTagContainer& Tags, int32 Delta)
{
    for (const FGameplayTag& Tag : FGameplayTagContainer(Tags))
    {
        UpdateTagMap(Tag, Delta);
    }
}

void UAbilitySystemComponent::AddLooseGameplayTag(FGameplayTag Tag, int32 Count) { UpdateTagMap(Tag, Count); }

void UAbilitySystemComponent::AddLooseGameplayTags(const FGameplayTagContainer& Tags, int32 Count) { UpdateTagMap(Tags, Count); }

void UAbilitySystemComponent::RemoveLooseGameplayTag(FGameplayTag Tag, int32 Count) { UpdateTagMap(Tag, -Count); }

void UAbilitySystemComponent::RemoveLooseGameplayTags(const FGameplayTagContainer& Tags, int32 Count) { UpdateTagMap(Tags, -Count); }

void UAbilitySystemComponent::SetLooseGameplayTagCount(FGameplayTag Tag, int32 NewCount)
{
    UpdateTagMap(Tag, std::max(NewCount, 0) - GameplayTagCountContainer.GetExplicitTagCount(Tag));
}

FOnGameplayTagCountChanged& UAbilitySystemComponent::RegisterGameplayTagEvent(FGameplayTag Tag, EGameplayTagEventType EventType)
{
    return GameplayTagCountContainer.RegisterGameplayTagEvent(Tag, EventType);
}

bool UAbilitySystemComponent::UnregisterGameplayTagEvent(FDelegateHandle DelegateHandle, FGameplayTag Tag, EGameplayTagEventType EventType)
{
    return GameplayTagCountContainer.RegisterGameplayTagEvent(Tag, EventType).Remove(DelegateHandle);
}

// --- active effects ---

FActiveGameplayEffectHandle UAbilitySystemComponent::ApplyGameplayEffectSpecToSelf(const FGameplayEffectSpec& Spec)
{
    if (!Spec.Def)
    {
        QS_LOG(LogAbilitySystem, Error, "ApplyGameplayEffectSpecToSelf: %s was given a spec without effect", GetPathName().c_str());
        return FActiveGameplayEffectHandle();
    }
    FActiveGameplayEffect& Active = ActiveGameplayEffects.emplace_back(FActiveGameplayEffect{FActiveGameplayEffectHandle(++LastActiveEffectHandle, this), Spec});
    return Active.Handle;
}

bool UAbilitySystemComponent::RemoveActiveGameplayEffect(FActiveGameplayEffectHandle Handle)
{
    return Handle.IsValid() && std::erase_if(ActiveGameplayEffects, [Handle](const FActiveGameplayEffect& Active) { return Active.Handle == Handle; }) > 0;
}

std::vector<FActiveGameplayEffectHandle> UAbilitySystemComponent::GetActiveEffectsOfClass(const UClass* EffectClass) const
{
    std::vector<FActiveGameplayEffectHandle> Found;
    for (const FActiveGameplayEffect& Active : ActiveGameplayEffects)
    {
        if (EffectClass && Active.Spec.Def->IsA(EffectClass))
        {
            Found.push_back(Active.Handle);
        }
    }
    return Found;
}

// --- abilities ---

FGameplayAbilitySpecHandle UAbilitySystemComponent::GiveAbility(const FGameplayAbilitySpec& Spec)
{
    if (!Spec.Ability)
    {
        QS_LOG(LogAbilitySystem, Error, "GiveAbility: %s was given a spec without ability", GetPathName().c_str());
        return FGameplayAbilitySpecHandle();
    }
    FGameplayAbilitySpec Granted = Spec;
    Granted.Handle = FGameplayAbilitySpecHandle::GenerateNewHandle();
    if (IsAbilityListLocked())
    {
        AbilityPendingAdds.push_back(Granted);
    }
    else
    {
        ActivatableAbilities.push_back(Granted);
    }
    return Granted.Handle;
}

void UAbilitySystemComponent::ClearAbility(FGameplayAbilitySpecHandle Handle)
{
    if (IsAbilityListLocked())
    {
        AbilityPendingRemoves.push_back(Handle);
        return;
    }
    std::erase_if(ActivatableAbilities, [Handle](const FGameplayAbilitySpec& Spec) { return Spec.Handle == Handle; });
}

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
    AbilityScopeLockCount = 0;
    for (FGameplayAbilitySpec& Spec : std::exchange(AbilityPendingAdds, {}))
    {
        ActivatableAbilities.push_back(std::move(Spec));
    }
    for (const FGameplayAbilitySpecHandle& Handle : std::exchange(AbilityPendingRemoves, {}))
    {
        ClearAbility(Handle);
    }
}

UAbilitySystemComponent* UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(const AActor* Actor, bool bLookForComponent)
{
    if (!Actor)
    {
        return nullptr;
    }
    if (const auto* WithSystem = dynamic_cast<const IAbilitySystemInterface*>(Actor))
    {
        return WithSystem->GetAbilitySystemComponent();
    }
    return bLookForComponent ? Actor->FindComponentByClass<UAbilitySystemComponent>() : nullptr;
}
