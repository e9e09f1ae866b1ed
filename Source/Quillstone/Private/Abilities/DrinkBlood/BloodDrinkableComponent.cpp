/*
 * Treats a creature as a supply of blood that is drained through its health. The creature entry's
 * times and amounts become the health fractions where drinking stages change and a blood rate for
 * each stage; draining lowers the health and returns the blood gained. A drink runs from
 * StartBeingDrunk through draining and an outcome to FinishBloodDrinking, with events on the
 * component and on the drink-blood subsystem. bKilledByDrinking links these steps: it prevents a
 * second kill and tells the finish that there was one. DrinkInstantly runs a whole drink in one
 * call.
 */
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "CharacterBaseAttributeSet.h"
#include "Creatures/CreatureInterface.h"
#include "Creatures/CreaturesSubsystem.h"
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "DrinkBloodSubsystem.h"
#include "Framework/WorldContextSubsystem.h"
#include "NPCCombatComponent.h"
#include "OstraAIManager.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "StatsConfig.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelStatsSettings.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"

QS_IMPLEMENT_CLASS(UBloodDrinkableComponent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CreatureEntry);
    QS_PROPERTY(C, Anims);
})

namespace
{
using QuillstoneShared::AbilitySystemOf;

// s / w, or 0 when the stage has no width: a stage that data leaves empty yields no blood rather than infinity.
float RateOver(float Blood, float Width) { return Width > 0.0f ? Blood / Width : 0.0f; }
} // namespace

// Adds the component on first use, so an actor need not carry one beforehand. An existing one is
// returned as it is, without reading the creature entry again.
UBloodDrinkableComponent* UBloodDrinkableComponent::GetOrAddDrinkableComponent(AActor* Actor)
{
    if (!Actor)
    {
        return nullptr;
    }
    if (UBloodDrinkableComponent* Found = Actor->FindComponentByClass<UBloodDrinkableComponent>())
    {
        return Found;
    }
    auto* Component = Cast<UBloodDrinkableComponent>(Actor->AddComponentByClass(UBloodDrinkableComponent::StaticClass()));
    if (!Component)
    {
        return nullptr;
    }
    if (const auto* Creatures = GetSubsystem<UCreaturesSubsystem>(Actor))
    {
        bool bFound = false;
        const FCreatureEntry Entry = Creatures->GetCreatureEntryFromActor(Actor, bFound);
        // An actor without a creature entry still gets a component, which then keeps its initial
        // fractions and rates.
        if (bFound)
        {
            Component->InitFromCreatureEntry(Entry);
        }
    }
    return Component;
}

const TSoftObjectPtr<UBloodDrinkableAnims>& UBloodDrinkableComponent::FindDrinkableAnims(const AActor* Actor)
{
    return UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(Actor);
}

// Turns the entry's times and running blood totals into health fractions and rates per whole
// health bar. Take times of 2, 6 and 10 for short, unconscious and full drain, with 10, 40 and 100
// blood by then. The shares 0.2 and 0.6 put the stage limits at health 0.8 and 0.4. The rates are
// 10 / 0.2 = 50, 30 / 0.4 = 75 and 60 / 0.4 = 150, and a full drain adds up to 10 + 30 + 60 = 100.
void UBloodDrinkableComponent::InitFromCreatureEntry(const FCreatureEntry& Entry)
{
    CreatureEntry = Entry;
    FullDrainBlood = Entry.FullDrain_Blood;
    // The stage fractions are not needed here, because GetStageForHealth and GetCurrentBloodRate
    // test the flag themselves.
    if (Entry.bAlwaysFullDrinking)
    {
        LongBloodRate = Entry.FullDrain_Blood;
        return;
    }
    const float F = Entry.FullDrain_Time;
    if (F > 0.0f)
    {
        const float ShortShare = Entry.ShortDrink_Time / F;
        // Without an unconscious stage both shares are equal, so the medium stage has no width and
        // a rate of 0, and drinking passes from short straight to long.
        const float UnconsciousShare = (Entry.bHasUnconsciousStage ? Entry.UnconsciousDrink_Time : Entry.ShortDrink_Time) / F;
        ShortStageFraction = 1.0f - ShortShare;
        MediumStageFraction = 1.0f - UnconsciousShare;
        ShortBloodRate = RateOver(Entry.ShortDrink_Blood, ShortShare);
        MediumBloodRate = RateOver(Entry.UnconsciousDrink_Blood - Entry.ShortDrink_Blood, ShortStageFraction - MediumStageFraction);
        const float BloodBeforeLong = Entry.bHasUnconsciousStage ? Entry.UnconsciousDrink_Blood : Entry.ShortDrink_Blood;
        // The long stage runs from the medium limit down to zero health, so its width is that
        // fraction itself.
        LongBloodRate = RateOver(Entry.FullDrain_Blood - BloodBeforeLong, MediumStageFraction);
    }
    else
    {
        // No drain time: the whole drink is one long step that yields all the blood.
        ShortStageFraction = 0.0f;
        MediumStageFraction = 0.0f;
        ShortBloodRate = 0.0f;
        MediumBloodRate = 0.0f;
        LongBloodRate = Entry.FullDrain_Blood;
    }
    UBloodDrinkableAnims* Loaded = FindDrinkableAnims(GetOwner()).LoadSynchronous();
    Anims = Cast<UBloodDrinkableAnims>(Loaded);
}

float UBloodDrinkableComponent::GetHealthFraction() const
{
    if (!OwnerAbilitySystemComponent)
    {
        // An owner without an ability system counts as empty, which makes its stage
        // LongDrinkingEnd and its rate the long one.
        return 0.0f;
    }
    const float Max = OwnerAbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    return Max > 0.0f ? OwnerAbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) / Max : 0.0f;
}

// With limits of 0.8 and 0.4, a health fraction of 0.9 is short, 0.5 medium and 0.3 long. A value
// exactly on a limit still belongs to the earlier stage. Zero health is tested first, so a victim
// that is always drunk whole also reaches the end stage.
EBloodDrinkingStage UBloodDrinkableComponent::GetStageForHealth() const
{
    const float Fraction = GetHealthFraction();
    if (Fraction <= 0.0f)
    {
        return EBloodDrinkingStage::LongDrinkingEnd;
    }
    if (Fraction < MediumStageFraction || CreatureEntry.bAlwaysFullDrinking)
    {
        return EBloodDrinkingStage::LongDrinking;
    }
    return Fraction < ShortStageFraction ? EBloodDrinkingStage::MediumDrinking : EBloodDrinkingStage::ShortDrinking;
}

float UBloodDrinkableComponent::GetCurrentBloodRate() const
{
    if (CreatureEntry.bAlwaysFullDrinking)
    {
        return FullDrainBlood;
    }
    switch (GetStageForHealth())
    {
    case EBloodDrinkingStage::ShortDrinking:
        return ShortBloodRate;
    case EBloodDrinkingStage::MediumDrinking:
        return MediumBloodRate;
    // LongDrinkingEnd lands here too, so the tick that empties the victim still yields blood.
    default:
        return LongBloodRate;
    }
}

// Lowers health through the effect that adds health, by passing it a negative amount. One spec is
// reused, so the magnitude is written anew before each use. Nothing happens until BeginPlay has
// made the spec.
void UBloodDrinkableComponent::DrainHealth(float Amount)
{
    if (OwnerAbilitySystemComponent && DrainSpec.IsValid())
    {
        DrainSpec.Data->SetSetByCallerMagnitude(TAG_Combat_Damage_Health, -Amount);
        OwnerAbilitySystemComponent->ApplyGameplayEffectSpecToSelf(*DrainSpec.Data);
    }
}

// Step is the share of maximum health this tick takes: 0.5 seconds of a 10 second drain is 0.05.
// The rates are per whole health bar, so the same Step turns them into blood; at a rate of 75 the
// tick returns 3.75.
float UBloodDrinkableComponent::DrainTick(float DeltaTime, bool bLostControl)
{
    const float Time = bLostControl ? CreatureEntry.UncontrolledDrink_Time : CreatureEntry.FullDrain_Time;
    // Without a time the whole health bar goes in a single tick.
    const float Step = Time > 0.0f ? DeltaTime / Time : 1.0f;
    if (OwnerAbilitySystemComponent)
    {
        DrainHealth(OwnerAbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute()) * Step);
    }
    // The rate is read after the health has dropped, so a tick that crosses a stage limit is paid
    // wholly at the new stage's rate. An entry without a drain time needs this order: its health
    // must reach zero first, so that the long rate, which holds all the blood, applies.
    return GetCurrentBloodRate() * Step;
}

// Pays blood in proportion to the health left and ignores the stage rates: a victim at half health
// with 100 blood in all gives 50. An owner without an ability system gives the full amount and, if
// it is a creature, is told that it was drained.
float UBloodDrinkableComponent::DrainAll()
{
    if (!OwnerAbilitySystemComponent)
    {
        if (auto* Creature = Cast<ICreatureInterface>(GetOwner()))
        {
            Creature->OnDrainedWithoutAbilitySystem();
        }
        return FullDrainBlood;
    }
    // Read before the drain, since the result depends on the health the victim had.
    const float Health = OwnerAbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute());
    const float Max = OwnerAbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    DrainHealth(Health);
    return Max > 0.0f ? Health / Max * FullDrainBlood : 0.0f;
}

void UBloodDrinkableComponent::StartBeingDrunk()
{
    // Set before the broadcasts, so that listeners already see the drink as running.
    bIsBeingDrunk = true;
    OnBloodDrinkingStarted.Broadcast();
    if (UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
    {
        Service->OnBloodDrinkingStarted.Broadcast(GetOwner());
    }
}

// The hold taken in StartStruggle is let go in ApplyDrinkingOutcome. An owner without a combat
// component or stub has nothing to hold.
void UBloodDrinkableComponent::HoldStub(bool bHeld) const
{
    const AActor* Owner = GetOwner();
    const auto* Combat = Owner ? Owner->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    UOstraAIManager* Manager = UOstraAIManager::Get(this);
    if (Combat && Manager && Combat->GetAIStub())
    {
        Manager->AIManagerHoldStub(Combat->GetAIStub(), bHeld);
    }
}

void UBloodDrinkableComponent::StartStruggle()
{
    HoldStub(true);
    if (UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
    {
        Service->OnStruggleStarted.Broadcast(GetOwner());
    }
}

// Only announces the cancel; bIsBeingDrunk stays set until FinishBloodDrinking clears it.
void UBloodDrinkableComponent::CancelBloodDrinking()
{
    OnBloodDrinkingCancelled.Broadcast();
    if (UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
    {
        Service->OnBloodDrinkingCancelled.Broadcast(GetOwner());
    }
}

// Must run before FinishBloodDrinking, which resets both flags tested here. A victim that is
// always drunk whole dies at whatever stage the drink stopped, provided it had begun; otherwise
// only LongDrinkingEnd kills.
void UBloodDrinkableComponent::ApplyDrinkingOutcome(EBloodDrinkingStage Stage)
{
    HoldStub(false);
    // A victim already killed by the drink (one always drunk whole dies at its start) is not killed, nor counted, twice.
    if (((CreatureEntry.bAlwaysFullDrinking && bIsBeingDrunk) || Stage == EBloodDrinkingStage::LongDrinkingEnd) && !bKilledByDrinking)
    {
        KillVictim(false);
    }
    else if (Stage == EBloodDrinkingStage::MediumDrinkingEnd && OwnerAbilitySystemComponent)
    {
        // It stays unconscious.
        OwnerAbilitySystemComponent->AddLooseGameplayTag(TAG_OstraAI_Flag_BloodDirnkingUnconscious);
    }
}

void UBloodDrinkableComponent::KillVictim(bool bWithoutMontage)
{
    const AActor* Owner = GetOwner();
    if (auto* Combat = Owner ? Owner->FindComponentByClass<UNPCCombatComponent>() : nullptr)
    {
        // Set before the health is drained below, so that code reacting to the death can already
        // tell its cause.
        Combat->bKilledByDrinking = true;
        UOstraAIStub* Stub = Combat->GetAIStub();
        UOstraAIManager* Manager = UOstraAIManager::Get(this);
        // The reaction goes out only for an NPC that is run by an active stub.
        if (Combat->UsesStubAI() && Stub && Manager && UOstraAISubsystem::IsAIStubActive(Stub))
        {
            Manager->SendReaction(Stub, bWithoutMontage ? TAG_OstraAI_Action_Reaction_DiedWithoutMontage : TAG_OstraAI_Action_Reaction_Died);
        }
    }
    if (OwnerAbilitySystemComponent)
    {
        // Takes whatever health is left. After DrainAll that is normally 0, and the tag below
        // still marks the victim as dead.
        DrainHealth(OwnerAbilitySystemComponent->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()));
        OwnerAbilitySystemComponent->AddLooseGameplayTag(TAG_Character_State_Dead);
    }
    PostKillingDrinking();
}

void UBloodDrinkableComponent::PostKillingDrinking()
{
    if (UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
    {
        if (CreatureEntry.bCountToInnocentKills)
        {
            Service->OnInnocentKill();
        }
        UCharacterMaterialParamsLibrary::IncreaseCharacterMaterialParamValue(UGameplayStatics::GetPlayerPawn(this, 0), ECharacterMaterialParamType::BloodDrink,
                                                                            1.0f);
    }
    // Set even when there is no subsystem. ApplyDrinkingOutcome then skips a second kill, and
    // FinishBloodDrinking knows that it may try the dialogue.
    bKilledByDrinking = true;
}

void UBloodDrinkableComponent::FinishBloodDrinking(EDrinkBloodTriggerContext TriggerContext)
{
    bIsBeingDrunk = false;
    OnBloodDrinkingStopped.Broadcast();
    UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this);
    const auto* Creature = Cast<ICreatureInterface>(GetOwner());
    if (Service && bKilledByDrinking && Creature)
    {
        Service->TryPlayPostBloodDrinkingCreatureDialogue(Creature->GetCreatureType(), TriggerContext);
    }
    if (Service)
    {
        Service->OnBloodDrinkingStopped.Broadcast(GetOwner());
    }
    // Reset last, because the dialogue test above still needs it; the next drink then starts with
    // no kill on record.
    bKilledByDrinking = false;
}

void UBloodDrinkableComponent::DrinkInstantly(AActor* Victim, bool bWithoutMontage)
{
    UBloodDrinkableComponent* Component = GetOrAddDrinkableComponent(Victim);
    if (!Component)
    {
        return;
    }
    Component->StartBeingDrunk();
    UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(Victim);
    // Must come before KillVictim, which drains the remaining health itself and would leave
    // nothing to count as blood.
    const float Blood = Component->DrainAll();
    if (Service)
    {
        Service->ReplenishBlood(Victim, Blood, 0.0f);
        Service->ApplyDrinkingEffects(Victim);
    }
    Component->KillVictim(bWithoutMontage);
    Component->FinishBloodDrinking(EDrinkBloodTriggerContext::Default);
}

const FSynchronisedAnimation& UBloodDrinkableComponent::GetAnimationsForStage(EBloodDrinkingStage Stage) const
{
    // Static, so that the returned reference stays valid when no animations are loaded.
    static const FSynchronisedAnimation Empty;
    return Anims ? Anims->GetAnimationsForStage(Stage) : Empty;
}

// Human and animal effects each need their own buff tag on the drinker. Other categories pass as
// soon as there is an ability system.
bool UBloodDrinkableComponent::CanApplyDrinkingEffect(const AActor* InTargetCharacter, ECreatureCategoryType Type) const
{
    const UAbilitySystemComponent* Abilities = AbilitySystemOf(InTargetCharacter);
    if (!Abilities)
    {
        return false;
    }
    switch (Type)
    {
    case ECreatureCategoryType::Human:
        return Abilities->HasMatchingGameplayTag(TAG_CharDev_PostDrinkingHumanBuff);
    case ECreatureCategoryType::Animal:
        return Abilities->HasMatchingGameplayTag(TAG_CharDev_PostDrinkingAnimalBuff);
    default:
        return true;
    }
}

void UBloodDrinkableComponent::ApplyDrinkingEffect(AActor* InTargetCharacter, ECreatureCategoryType Type) const
{
    UAbilitySystemComponent* Abilities = AbilitySystemOf(InTargetCharacter);
    if (Abilities && Type == ECreatureCategoryType::Animal)
    {
        // Every animal drink, whatever the drinker's traits; the drinker may be gone when the class arrives.
        const TSoftClassPtr<UGameplayEffect> Base = GetDefault<UDrinkBloodSettings>()->BasePostAnimalDrinkingEffect;
        TWeakObjectPtr<UAbilitySystemComponent> Weak(Abilities);
        // The load may finish after this call has returned, so the callback keeps its own copy of
        // the class reference and tests both it and the drinker again.
        UAssetManager::GetStreamableManager().RequestAsyncLoad(Base.ToSoftObjectPath(), [Weak, Base]() {
            UClass* Loaded = Base.Get();
            UAbilitySystemComponent* Target = Weak.Get();
            if (Loaded && Target)
            {
                Target->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Cast<UGameplayEffect>(Loaded->GetDefaultObject()), Target->MakeEffectContext(), 1.0f));
            }
        });
    }
    // Passing this test also proves that Abilities is not null, which the last two lines rely on.
    // None is tested here because CanApplyDrinkingEffect would let it through.
    if (Type == ECreatureCategoryType::None || !CanApplyDrinkingEffect(InTargetCharacter, Type))
    {
        return;
    }
    const UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this);
    const TSubclassOf<UGameplayEffect> Effect = Service ? Service->GetPostBloodDrinkingEffect(Type) : nullptr;
    if (!Effect)
    {
        return;
    }
    // The effect left from an earlier drink goes first, so repeated drinks renew it instead of
    // piling up.
    Abilities->RemoveActiveGameplayEffectBySourceEffect(Effect, Abilities, -1);
    Abilities->ApplyGameplayEffectSpecToSelf(FGameplayEffectSpec(Cast<UGameplayEffect>(Effect->GetDefaultObject()), Abilities->MakeEffectContext(), 1.0f));
}

void UBloodDrinkableComponent::BeginPlay()
{
    Super::BeginPlay();
    bKilledByDrinking = false;
    OwnerAbilitySystemComponent = AbilitySystemOf(GetOwner());
    const UStatsConfig* Config = GetDefault<UVantrelStatsSettings>()->GetStatsConfig();
    // If the effect is not configured the spec stays invalid, and DrainHealth then leaves the
    // victim's health as it is.
    if (OwnerAbilitySystemComponent && Config && Config->AddHealthEffect)
    {
        DrainSpec = OwnerAbilitySystemComponent->MakeOutgoingSpec(Config->AddHealthEffect, 1.0f, OwnerAbilitySystemComponent->MakeEffectContext());
    }
}

void UBloodDrinkableComponent::EndPlay(EEndPlayReason Reason)
{
    bKilledByDrinking = false;
    Super::EndPlay(Reason);
}
