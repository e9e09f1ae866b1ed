/*
 * Runs an ability in which the player's character drinks blood from a target through a chain of
 * timed stages. StartBloodDrinking checks and prepares the pair. After that, the stage methods
 * play a paired animation and start a wait whose end calls the next method: attack, struggle,
 * bite, then drinking. TickDrinking drains the victim, moves CurrentStage on with its health and
 * starts its own next wait. A running drink stops through FinishDrinking, and
 * OnFinishDrinkingCompleted applies the outcome once. Waits can outlive the stage that started
 * them, so the callbacks check bDrinkingActive or CurrentStage, and EndAbility resets the state
 * for the next drink.
 */
#include "Abilities/DrinkBlood/DrinkBloodFocusAbility.h"
#include "Abilities/DrinkBlood/BloodDrinkableComponent.h"
#include "ActorStub.h"
#include "CharacterBaseAttributeSet.h"
#include "ActorStubComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "CombatFocusComponent.h"
#include "Creatures/CreatureInterface.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/PawnDefinitionBase.h"
#include "DrinkBloodSettings.h"
#include "DrinkBloodSubsystem.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityLevelSequence.h"
#include "Framework/WorldContextSubsystem.h"
#include "OstraAIManager.h"
#include "QsRagdollHandlerInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VampireAttributeSet.h"
#include "VampireHungerSubsystem.h"
#include "VantrelAbilitySubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/AbilityTask_WaitDelay.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/CapsuleComponent.h"
#include "Core/Random.h"
#include "Framework/Actor.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"

#include <algorithm>
#include <cfloat>

QS_IMPLEMENT_STRUCT(FDrinkBloodSequencesSet, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Sequence);
    QS_PROPERTY(S, Subsequences);
})
QS_IMPLEMENT_STRUCT(FDrinkBloodSequencesSets, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, FocusLevelSequences);
    QS_PROPERTY(S, SupportedCreatureTypes);
})
QS_IMPLEMENT_STRUCT(FDrinkBloodCreatureAnim, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, InstigatorAnimMontage);
    QS_PROPERTY(S, InstigatorAnim);
    QS_PROPERTY(S, Anim);
    QS_PROPERTY(S, SupportedCreatureTypes);
})
QS_IMPLEMENT_CLASS(UDrinkBloodFocusAbility, "Quillstone", [](auto& C) {
    // StartBloodDrinking registers this object with the time system as a day phase blocker, which
    // needs this interface.
    C.template Interface<IDayPhaseChangeBlockerInterface>();
    QS_PROPERTY(C, CreatureSizeDefaultSequences);
    QS_PROPERTY(C, CustomCreatureSequences);
    QS_PROPERTY(C, CustomCreatureAnims);
    QS_PROPERTY(C, BloodReplenishPercentageEscapePerLevel);
    QS_PROPERTY(C, BossEscapeHealthPercentage);
    QS_PROPERTY(C, SequencesSet);
    QS_PROPERTY(C, TargetActor);
    QS_PROPERTY(C, CurrentStage);
    QS_PROPERTY(C, bCancelledDrinking);
    QS_PROPERTY(C, bLostControl);
    QS_PROPERTY(C, bButtonPressed);
})

namespace
{
using QuillstoneShared::AbilitySystemOf;

// 0..1 from the shared generator.
float RandomFraction() { return float(FMath::Rand() & 0x7FFF) / 32767.0f; }

UAnimInstance* AnimInstanceOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// Stops the montage on the actor, or every montage when none is given.
void StopMontages(const AActor* Actor, const UAnimMontage* Montage)
{
    if (UAnimInstance* Anim = AnimInstanceOf(Actor))
    {
        // Without a montage there is no asset to read a blend-out time from, so 0.25 seconds is
        // used.
        Anim->Montage_Stop(Montage ? Montage->GetDefaultBlendOutTime() : 0.25f, Montage);
    }
}

UVantrelAbilitySubsystem* AbilitySubsystemOf(const UObject* Context)
{
    return GetSubsystem<UVantrelAbilitySubsystem>(Context);
}

UTimeSystemInterface* TimeSystemOf(const UObject* Context)
{
    return GetSubsystem<UTimeSystemInterface>(Context);
}

void StopMovement(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    if (UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr)
    {
        Movement->StopMovementImmediately();
    }
}

// A character's location is the centre of its capsule, so the scaled half height is taken off to
// reach its feet: a centre at Z 190 with a half height of 90 gives 100. An actor without a capsule
// answers with its own Z.
float FloorHeight(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    const UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
    const double Z = Actor->GetActorLocation().Z;
    return float(Capsule ? Z - Capsule->GetScaledCapsuleHalfHeight() : Z);
}

// An entry whose asset pointer is unset counts as not found, so the caller goes on to its next
// source instead of returning an empty set.
template <typename K>
const TSoftObjectPtr<UBloodDrinkableAnims>* FindSet(const std::map<K, TSoftObjectPtr<UBloodDrinkableAnims>>& Map, const K& Key)
{
    const auto It = Map.find(Key);
    return It != Map.end() && !It->second.IsNull() ? &It->second : nullptr;
}

// The stage a running drink ends in; stages without an end of their own stay.
EBloodDrinkingStage EndStageOf(EBloodDrinkingStage Stage)
{
    switch (Stage)
    {
    case EBloodDrinkingStage::Struggle:
        return EBloodDrinkingStage::StruggleToEscape;
    // A drink broken off during the bite ends the same way as a short one, with the victim
    // surviving.
    case EBloodDrinkingStage::StruggleToBite:
    case EBloodDrinkingStage::ShortDrinking:
        return EBloodDrinkingStage::ShortDrinkingEnd;
    case EBloodDrinkingStage::MediumDrinking:
        return EBloodDrinkingStage::MediumDrinkingEnd;
    case EBloodDrinkingStage::LongDrinking:
        return EBloodDrinkingStage::LongDrinkingEnd;
    // PlayStruggleToEscape and TickDrinking may have set an end stage before FinishDrinking asks.
    // Those stages must come back unchanged, and so do None and BackAttack.
    default:
        return Stage;
    }
}
} // namespace

UDrinkBloodFocusAbility::UDrinkBloodFocusAbility()
{
    // The same tag identifies the ability, triggers it and is held by the owner while it is
    // active.
    AbilityTags.AddTag(TAG_Abilities_DrinkBlood);
    FAbilityTriggerData Trigger;
    Trigger.TriggerTag = TAG_Abilities_DrinkBlood;
    AbilityTriggers.push_back(Trigger);
    ActivationOwnedTags.AddTag(TAG_Abilities_DrinkBlood);
    ActivationOwnedTags.AddTag(TAG_Abilities_WeaponDraw_SkipAnim);
    ActivationRequiredTags.AddTag(TAG_Player_IsVampire);
    // Blocked tags are tested only at activation. Combat that breaks out during a drink is handled
    // by OnCombatStateChanged instead.
    ActivationBlockedTags.AddTag(TAG_Character_IsInCombat);
    ActivationBlockedTags.AddTag(TAG_Character_State_Focus);
}

// --- focus-ability hooks ---

void UDrinkBloodFocusAbility::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                              const FGameplayEventData* TriggerEventData)
{
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    const auto* Player = Cast<AQuillstonePlayerCharacter>(ActorInfo ? ActorInfo->AvatarActor.Get() : nullptr);
    // Remembered from the moment of activation, because EndAbility needs it much later to tell the
    // victim's component in which context the drink was started.
    bTriggeredByPetInteraction = Player && Player->IsInPetInteraction();
}

bool UDrinkBloodFocusAbility::CanBeActivated(AActor* Instigator, AActor* Target, EAbilityActivationOutcome& Outcome, EAbilityCostOutcomeMask& CostMask) const
{
    // Asked before the base, which refuses a missing target without naming it.
    if (!Target || Target == Instigator)
    {
        Outcome = EAbilityActivationOutcome::NoTarget;
        return false;
    }
    // A refusal by the base is passed on with Outcome and CostMask as the base left them.
    if (!Super::CanBeActivated(Instigator, Target, Outcome, CostMask))
    {
        return false;
    }
    const UAbilitySystemComponent* TargetAbilities = AbilitySystemOf(Target);
    // A target without an ability system cannot carry the immortality tag, so it passes this test.
    // For targets that are not game characters this is the only test after the base's.
    bool bAccepted = !(TargetAbilities && TargetAbilities->HasMatchingGameplayTag(TAG_Effect_Immortality));
    if (const auto* Character = Cast<AQuillstoneCommonCharacterBase>(Target); Character && bAccepted)
    {
        // A game character takes the drink while it can be targeted, lives, is not going away and allows this kind.
        const bool bDead = TargetAbilities && TargetAbilities->HasMatchingGameplayTag(TAG_Character_State_Dead);
        bAccepted = IsTargetableByAbilities(Character) && !bDead && !Character->IsActorBeingDestroyed() &&
                    Character->CanBeTargetedByAbilityType(GetFocusAbilityType());
    }
    if (!bAccepted)
    {
        // Each refusal from the tests above is reported with this one outcome, whether the target
        // is immortal, dead, being destroyed or does not allow this kind of ability.
        Outcome = EAbilityActivationOutcome::WrongEnemyType;
        return false;
    }
    return true;
}

// Places the target as if it had the player's capsule height, standing on the target's own floor.
// With the player at Z 100 and its feet at 10, and the target's feet at 30, the result is 100 +
// (30 - 10) = 120, which is the player's half height of 90 above the target's floor. X and Y stay
// the target's own.
FTransform UDrinkBloodFocusAbility::GetActorWorldTransform(const AActor* Actor) const
{
    const AActor* Player = GetAvatarActorFromActorInfo();
    if (!Actor || !Player || Actor == Player)
    {
        return Super::GetActorWorldTransform(Actor);
    }
    FVector Location = Actor->GetActorLocation();
    Location.Z = Player->GetActorLocation().Z + (FloorHeight(Actor) - FloorHeight(Player));
    FVector Facing = Location - Player->GetActorLocation();
    // With the height removed, the rotation has yaw only, pointing from the player towards the
    // target, so a slope between them does not tilt the transform.
    Facing.Z = 0.0;
    return FTransform(Facing.Rotation(), Location);
}

// Neither argument affects the result. It depends on the set that ChooseSequencesSet picked, so it
// has to be asked after PrepareForBloodDrinking. The load blocks until the asset is in memory.
UFocusAbilityLevelSequence* UDrinkBloodFocusAbility::GetLevelSequenceForTarget(AActor* Target, bool bIsHit) { return SequencesSet.Sequence.LoadSynchronous(); }

// Lists the per-stage subsequences of the chosen set. GetLevelSubsequenceForPlaying only returns
// what is already in memory, so they have to be loaded ahead of time. The main sequence is left
// out, since GetLevelSequenceForTarget loads it on demand.
std::vector<FSoftObjectPath> UDrinkBloodFocusAbility::GetSequencesToPreload() const
{
    std::vector<FSoftObjectPath> Paths;
    for (const auto& [Stage, Subsequence] : SequencesSet.Subsequences)
    {
        if (!Subsequence.IsNull())
        {
            Paths.push_back(Subsequence.ToSoftObjectPath());
        }
    }
    return Paths;
}

bool UDrinkBloodFocusAbility::IsReadyToPlaySequence(const FFocusSequencePreload& Preload) const
{
    // With nothing requested both counts are 0 and the sequence is ready at once, so a set without
    // subsequences does not hold up the start.
    return Preload.Completed == Preload.Requested || Super::IsReadyToPlaySequence(Preload);
}

void UDrinkBloodFocusAbility::CollectEffectsUIData(std::vector<FEffectUIData>& OutEffectsData, std::vector<FEffectUIData>& OutEffectsNotAppliedData, AActor* Instigator,
                                                   AActor* InTargetActor, int32 Level) const
{
    Super::CollectEffectsUIData(OutEffectsData, OutEffectsNotAppliedData, Instigator, InTargetActor, Level);
    const UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(Instigator ? static_cast<const UObject*>(Instigator) : this);
    const float Chance = Service ? Service->GetEscapeChance(InTargetActor) : 0.0f;
    // The extra line appears only for a target that can escape. A missing subsystem gives a chance
    // of 0 and adds nothing.
    if (Chance > 0.0f)
    {
        FEffectUIData Line;
        Line.EffectDescription = GetEscapeChanceText(Chance);
        Line.bDoesEffectApply = true;
        OutEffectsData.push_back(std::move(Line));
    }
}

void UDrinkBloodFocusAbility::NotifyPreEndAbility(bool bWasInGameplay)
{
    Super::NotifyPreEndAbility(bWasInGameplay);
    if (UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem())
    {
        Subsystem->SetShouldRestorePlayersControlRotation(false);
    }
}

// Order matters here. A running drink is finished first, while the stage, target and victim are
// still known, then the state is cleared, then the base ends the ability, and only after that is
// the victim's component told. A second call returns at the IsActive check and does not report to
// the victim again.
void UDrinkBloodFocusAbility::EndAbility(bool bWasCancelled)
{
    if (!IsActive())
    {
        return;
    }
    if (auto* Abilities = AbilitySubsystemOf(this))
    {
        Abilities->bDrinkingBlood = false;
    }
    // Ended from outside in the middle of a drink: the instant finish applies the outcome within
    // this call, before CurrentStage and TargetActor are cleared below.
    if (bDrinkingActive)
    {
        FinishDrinking(true, true);
    }
    StopTask(LoopAnimationTask);
    StopTask(TickTask);
    if (UCombatComponentBase* Combat = CombatComponent.Get())
    {
        Combat->Events.OnCombatStateChangedNative.Remove(CombatStateHandle);
    }
    UnbindButtonDelegates();
    LastTickTime = 0.0;
    // Makes the first tick of the next drink use a time step of 0 rather than the time since this
    // drink.
    bTicked = false;
    DrunkBlood = 0.0f;
    CurrentStage = EBloodDrinkingStage::None;
    bDrinkingActive = false;
    bCanEscape = false;
    bLostControl = false;
    bButtonPressed = false;
    BloodScale = 1.0f;
    SetDrinkingFlags(false);
    if (AActor* Target = TargetActor.Get())
    {
        Target->OnEndPlay.Remove(TargetEndPlayHandle);
    }
    TargetActor = nullptr;
    Super::EndAbility(bWasCancelled);

    // DrinkableComponent is kept past the base call for this last report, unlike TargetActor, and
    // is cleared at the very end.
    UBloodDrinkableComponent* Victim = DrinkableComponent.Get();
    if (bCancelledDrinking && Victim)
    {
        // Only a released button sets bCancelledDrinking. The cancellation has to reach the victim
        // before FinishBloodDrinking does.
        Victim->CancelBloodDrinking();
    }
    bCancelledDrinking = false;
    if (Victim)
    {
        Victim->FinishBloodDrinking(bTriggeredByPetInteraction ? EDrinkBloodTriggerContext::PetInteraction : EDrinkBloodTriggerContext::Default);
    }
    bTriggeredByPetInteraction = false;
    DrinkableComponent = nullptr;
}

// --- the drink ---

void UDrinkBloodFocusAbility::StartBloodDrinking(AActor* InTargetActor, const FCreatureEntry& InCreatureEntry)
{
    if (!IsActive() || bDrinkingActive)
    {
        return;
    }
    TargetActor = InTargetActor;
    Avatar = Cast<ACharacter>(GetAvatarActorFromActorInfo());
    // Reopens the latch that OnFinishDrinkingCompleted closes; left set, the outcome of this drink
    // would be skipped.
    bOutcomeApplied = false;
    if (!PrepareForBloodDrinking(InCreatureEntry))
    {
        K2_EndAbility();
        return;
    }
    if (UVantrelAbilitySubsystem* Abilities = AbilitySubsystemOf(this))
    {
        // Set before the commit can fail. Ending the ability clears it again, so the failure path
        // below needs no reset of its own.
        Abilities->bDrinkingBlood = true;
    }
    // Worked out before anything is drained, from the blood the drinker lacks and the health the
    // victim still has, and then kept for the whole drink.
    ComputeBloodScale();
    if (!K2_CommitAbility())
    {
        K2_EndAbility();
        return;
    }
    // From here on FinishDrinking takes effect. Whatever is switched on after this line, such as
    // the day phase blocker, relies on it or on EndAbility to be switched off.
    bDrinkingActive = true;
    if (UTimeSystemInterface* Time = TimeSystemOf(this))
    {
        Time->AddDayPhaseChangeBlocker(this);
    }
    auto* Player = Cast<AQuillstonePlayerCharacter>(Avatar.Get());
    if (Player)
    {
        Player->CancelVampireTraversalAbilitiesImmediately();
    }
    SetDrinkingFlags(true);
    if (Player)
    {
        Player->OnFocusModeEnd();
    }
    UCombatComponentBase* Combat = CombatComponent.Get();
    Combat->EnterSynchronised();
    // For these creatures the outcome is settled up front: the victim is drained and killed before
    // the first stage plays. StartDrinking reads the same flag to go to the long stage.
    if (InCreatureEntry.bAlwaysFullDrinking)
    {
        UBloodDrinkableComponent* Victim = DrinkableComponent.Get();
        Victim->StartBeingDrunk();
        Victim->DrainAll();
        Victim->KillVictim(false);
    }
    OnNonInteractiveBloodDrinking(InCreatureEntry.CreatureSize);
    // Bound only after EnterSynchronised, so the ability's own change of state does not come back
    // to it as an interruption.
    CombatStateHandle = Combat->Events.OnCombatStateChangedNative.AddUObject(this, &UDrinkBloodFocusAbility::OnCombatStateChanged);
}

// Fills in the target, component and sequence references the rest of the drink uses. It may return
// false with part of this done, such as the end-play binding. The caller must then end the
// ability, as EndAbility undoes those parts.
bool UDrinkBloodFocusAbility::PrepareForBloodDrinking(const FCreatureEntry& InCreatureEntry)
{
    ACharacter* Player = Avatar.Get();
    AActor* Target = TargetActor.Get();
    if (!Player || !Target)
    {
        return false;
    }
    TargetEndPlayHandle = Target->OnEndPlay.AddUObject(this, &UDrinkBloodFocusAbility::OnTargetEndPlay);
    SynchronisedAnimationComponent = Player->FindComponentByClass<USynchronisedAnimationComponent>();
    CombatComponent = GetAvatarCombatComponent();
    const UCombatComponentBase* Combat = CombatComponent.Get();
    // A player already in the synchronised state is refused outright, since it is busy with
    // another paired animation, whatever CanEnterState would answer.
    if (!SynchronisedAnimationComponent.IsValid() || !Combat || Combat->CurrentState == ECombatState::Synchronised ||
        !Combat->CanEnterState(ECombatState::Synchronised))
    {
        return false;
    }
    UBloodDrinkableComponent* Victim = UBloodDrinkableComponent::GetOrAddDrinkableComponent(Target);
    DrinkableComponent = Victim;
    if (!Victim)
    {
        return false;
    }
    Victim->InitFromCreatureEntry(InCreatureEntry);
    ChooseSequencesSet(Victim->GetCreatureEntry());
    return true;
}

// Picks the level sequences for this drink in two steps. The creature's size gives a default list,
// which the first custom entry naming the creature's type replaces as a whole. One set is then
// drawn at random from the winning list.
void UDrinkBloodFocusAbility::ChooseSequencesSet(const FCreatureEntry& InCreatureEntry)
{
    const FDrinkBloodSequencesSets* Sets = nullptr;
    if (const auto It = CreatureSizeDefaultSequences.find(InCreatureEntry.CreatureSize); It != CreatureSizeDefaultSequences.end())
    {
        Sets = &It->second;
    }
    if (const auto* Creature = Cast<ICreatureInterface>(TargetActor.Get()); Creature && !Creature->GetCreatureType().IsNone())
    {
        const FName Type = Creature->GetCreatureType();
        const auto Custom = std::find_if(CustomCreatureSequences.begin(), CustomCreatureSequences.end(),
                                         [&Type](const FDrinkBloodSequencesSets& Entry) { return Entry.SupportedCreatureTypes.Contains(Type); });
        if (Custom != CustomCreatureSequences.end())
        {
            Sets = &*Custom;
        }
    }
    // A creature without sets plays none rather than reading past an empty list.
    const size_t Count = Sets ? Sets->FocusLevelSequences.size() : 0;
    if (Count == 0)
    {
        // Clears the set of an earlier drink, which would otherwise be played for this target.
        SequencesSet = FDrinkBloodSequencesSet();
        return;
    }
    // The random fraction can be exactly 1, hence the cap. With three sets, 0.5 gives index 1 and
    // 0.9 gives 2, while 1.0 would give 3 and is brought back to 2.
    const size_t Index = std::min(size_t(RandomFraction() * float(Count)), Count - 1);
    SequencesSet = Sets->FocusLevelSequences[Index];
}

void UDrinkBloodFocusAbility::ComputeBloodScale()
{
    BloodScale = 1.0f;
    const UAbilitySystemComponent* Drinker = GetAbilitySystemComponentFromActorInfo();
    const UAbilitySystemComponent* Victim = AbilitySystemOf(TargetActor.Get());
    const float Missing = UVampireAttributeSet::GetBloodForFullReplenish(Drinker, Victim);
    const float Health = Victim ? Victim->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) : 0.0f;
    if (Missing > 0.0f && Health > 0.0f)
    {
        // Stretches a weak victim's blood to cover what the drinker lacks. With 300 missing and
        // 100 health the scale is 3, so each unit drained replenishes three. With 50 missing the
        // ratio is 0.5 and is raised to 1, so blood is never worth less than what was drained.
        // Missing or non-positive values leave the scale at 1.
        BloodScale = std::max(Missing / Health, 1.0f);
    }
}

// Plays the victim's montage pair for the stage and returns how long the caller should wait. A
// positive Wait overrides the animation's length: 1.0 with a clip of 2.4 seconds returns 1.0,
// while -1 returns 2.4. Without a synchronised animation component the length is 0, and the
// caller's next step follows at once.
float UDrinkBloodFocusAbility::PlayStageAnimation(EBloodDrinkingStage Stage, float Wait, ESynchronisedAnimationRotationMode RotationMode)
{
    const UBloodDrinkableComponent* Victim = DrinkableComponent.Get();
    // Remembered so that OnFinishDrinkingCompleted can stop exactly the pair that was played last.
    CurrentAnimations = Victim ? Victim->GetAnimationsForStage(Stage) : FSynchronisedAnimation();
    float Length = 0.0f;
    if (USynchronisedAnimationComponent* Synchronised = SynchronisedAnimationComponent.Get())
    {
        Length = Synchronised->Play(Cast<ACharacter>(TargetActor.Get()), CurrentAnimations.InstigatorMontage, CurrentAnimations.TargetMontage, RotationMode);
    }
    return Wait > 0.0f ? Wait : Length;
}

// Links one stage to the next. Only the loop and tick waits are stored by their callers. The
// others cannot be stopped one by one, so a method passed as Next must check for itself that the
// drink is still in the state it expects.
UAbilityTask_WaitDelay* UDrinkBloodFocusAbility::StartWait(float Seconds, void (UDrinkBloodFocusAbility::*Next)())
{
    UAbilityTask_WaitDelay* Task = UAbilityTask_WaitDelay::WaitDelay(this, Seconds);
    if (Task)
    {
        // Bound before activation, because a wait of zero seconds may already finish inside
        // ReadyForActivation and its end would be missed.
        Task->OnFinish.AddUObject(this, Next);
        Task->ReadyForActivation();
    }
    return Task;
}

// Takes the member by reference so that it is cleared as well. A task that is already gone
// resolves to null and is only forgotten.
void UDrinkBloodFocusAbility::StopTask(TWeakObjectPtr<UAbilityTask_WaitDelay>& Task)
{
    if (UAbilityTask_WaitDelay* Running = Task.Get())
    {
        Running->EndTask();
    }
    Task = nullptr;
}

void UDrinkBloodFocusAbility::SetStage(EBloodDrinkingStage Stage)
{
    if (Stage != CurrentStage)
    {
        // Stored before the event is raised, so listeners that read CurrentStage see the new one.
        // Setting the same stage again raises nothing.
        CurrentStage = Stage;
        OnDrinkingStageChanged(Stage);
    }
}

void UDrinkBloodFocusAbility::PlayAttack()
{
    if (!bDrinkingActive)
    {
        return;
    }
    const UBloodDrinkableComponent* Victim = DrinkableComponent.Get();
    // Without a target montage for the attack there is no back attack to play, and the victim
    // escapes at once.
    if (!Victim || !Victim->GetAnimationsForStage(EBloodDrinkingStage::BackAttack).TargetMontage)
    {
        PlayStruggleToEscape();
        return;
    }
    SetStage(EBloodDrinkingStage::BackAttack);
    // Both characters are halted first so that neither carries leftover speed into the paired
    // animation.
    StopMovement(Avatar.Get());
    StopMovement(TargetActor.Get());
    // The only stage that places the player behind the target; the later ones leave the rotation
    // free. The montage starts while the arguments are evaluated, and its length becomes the wait
    // before PlayStruggle.
    StartWait(PlayStageAnimation(EBloodDrinkingStage::BackAttack, -1.0f, ESynchronisedAnimationRotationMode::InstigatorBehindTarget),
              &UDrinkBloodFocusAbility::PlayStruggle);
}

void UDrinkBloodFocusAbility::PlayStruggle()
{
    if (!bDrinkingActive)
    {
        return;
    }
    const UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this);
    const float Chance = Service ? Service->GetEscapeChance(TargetActor.Get()) : 0.0f;
    // Never 0, so that a chance of 0 never escapes.
    constexpr float Smallest = 1.0f / 8388608.0f;
    // Rolled once per drink. With a chance of 0.3, a draw of 0.2 allows an escape and a draw of
    // 0.5 rules it out. The result only permits the escape: ShouldForceEscape decides when it
    // happens, here after the struggle and later during short drinking.
    bCanEscape = Chance > Smallest + (1.0f - Smallest) * RandomFraction();
    SetStage(EBloodDrinkingStage::Struggle);
    // The struggle lasts a fixed second, whatever the length of its montage.
    StartWait(PlayStageAnimation(EBloodDrinkingStage::Struggle, 1.0f, ESynchronisedAnimationRotationMode::Free), &UDrinkBloodFocusAbility::OnStruggleEnded);
    if (UBloodDrinkableComponent* Victim = DrinkableComponent.Get())
    {
        Victim->StartStruggle();
    }
}

// Chooses how the drink goes on after the first struggle: the victim breaks free, hunger takes
// over and bites without waiting for the player, or the player is asked to press the button. The
// stage check drops a wait that ends after the drink has moved on.
void UDrinkBloodFocusAbility::OnStruggleEnded()
{
    if (!bDrinkingActive || CurrentStage != EBloodDrinkingStage::Struggle)
    {
        return;
    }
    // Nothing has been drunk yet, so in practice this catches a boss whose health is already at or
    // below its escape limit, or a blood limit of 0.
    if (bCanEscape && ShouldForceEscape())
    {
        PlayStruggleToEscape();
        return;
    }
    bLostControl = UVampireHungerSubsystem::RollLoseControl(this);
    if (bLostControl)
    {
        PlayStruggleToBite_Uncontrolled();
    }
    else
    {
        PrepareForDrinking();
    }
}

void UDrinkBloodFocusAbility::PrepareForDrinking()
{
    auto* Player = Cast<AQuillstonePlayerCharacter>(Avatar.Get());
    if (Player)
    {
        // The old binding is removed before a new one is added, so that a second call cannot make
        // one release fire twice.
        Player->GetEvents().OnDrinkButtonReleased.Remove(ButtonReleasedHandle);
        ButtonReleasedHandle = Player->GetEvents().OnDrinkButtonReleased.AddUObject(this, &UDrinkBloodFocusAbility::FinishDrinkingByButtonRelease);
    }
    OnPreparedForDrinking();
    // PlayWaitingForDrinking only runs in this stage. Coming from OnStruggleEnded the stage is
    // already set and no event is raised.
    SetStage(EBloodDrinkingStage::Struggle);
    PlayWaitingForDrinking();
    // A button that is already held will send no new press, so the bite starts directly instead of
    // waiting for the event.
    if (bButtonPressed)
    {
        PlayStruggleToBite();
    }
    else if (Player)
    {
        Player->GetEvents().OnDrinkButtonPressed.Remove(ButtonPressedHandle);
        ButtonPressedHandle = Player->GetEvents().OnDrinkButtonPressed.AddUObject(this, &UDrinkBloodFocusAbility::PlayStruggleToBite);
    }
}

void UDrinkBloodFocusAbility::PlayWaitingForDrinking()
{
    if (!bDrinkingActive || CurrentStage != EBloodDrinkingStage::Struggle)
    {
        return;
    }
    // Restarts the struggle after 0.5 to 2 seconds, so the repeats do not fall into a fixed
    // rhythm; a fraction of 0.5 gives 1.25 seconds. The loop ends by itself once the stage is no
    // longer Struggle.
    const float Wait = 0.5f + 1.5f * RandomFraction();
    LoopAnimationTask = StartWait(PlayStageAnimation(EBloodDrinkingStage::Struggle, Wait, ESynchronisedAnimationRotationMode::Free),
                                  &UDrinkBloodFocusAbility::PlayWaitingForDrinking);
}

void UDrinkBloodFocusAbility::PlayStruggleToBite()
{
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(Avatar.Get()))
    {
        // One press is enough. Left bound, a second press would start the bite again.
        Player->GetEvents().OnDrinkButtonPressed.Remove(ButtonPressedHandle);
    }
    ButtonPressedHandle.Reset();
    if (!bDrinkingActive)
    {
        return;
    }
    SetStage(EBloodDrinkingStage::StruggleToBite);
    // Raised before the wait starts, since a pair without montages goes on to the drink at once.
    OnStartDrinkingPressed();
    StartWait(PlayStageAnimation(EBloodDrinkingStage::StruggleToBite, -1.0f, ESynchronisedAnimationRotationMode::Free), &UDrinkBloodFocusAbility::StartDrinking);
}

void UDrinkBloodFocusAbility::PlayStruggleToBite_Uncontrolled()
{
    // The hunger's drink cannot be stopped by the button.
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(Avatar.Get()))
    {
        Player->GetEvents().OnDrinkButtonReleased.Remove(ButtonReleasedHandle);
    }
    ButtonReleasedHandle.Reset();
    PlayStruggleToBite();
}

// Follows the bite. The first tick runs here with a time step of 0, which starts the clock for
// later ticks. It may also end the drink at once, hence the second check of bDrinkingActive.
void UDrinkBloodFocusAbility::StartDrinking()
{
    if (!bDrinkingActive || CurrentStage != EBloodDrinkingStage::StruggleToBite)
    {
        return;
    }
    UBloodDrinkableComponent* Victim = DrinkableComponent.Get();
    TickDrinking();
    if (!bDrinkingActive || !Victim)
    {
        return;
    }
    PlayAnimationLoop();
    SetStage(Victim->GetCreatureEntry().bAlwaysFullDrinking ? EBloodDrinkingStage::LongDrinking : EBloodDrinkingStage::ShortDrinking);
    Victim->StartBeingDrunk();
    OnStartDrinking();
}

// One step of the drink: drain the victim, feed the drinker, then move the stage on to match the
// victim's health. It keeps itself going by starting the next wait at the very end, so each
// earlier return also stops the ticking.
void UDrinkBloodFocusAbility::TickDrinking()
{
    switch (CurrentStage)
    {
    // Allowed because StartDrinking makes the first tick before it leaves the bite stage.
    case EBloodDrinkingStage::StruggleToBite:
    case EBloodDrinkingStage::ShortDrinking:
    case EBloodDrinkingStage::MediumDrinking:
    case EBloodDrinkingStage::LongDrinking:
        break;
    default:
        return;
    }
    UBloodDrinkableComponent* Victim = DrinkableComponent.Get();
    const UWorld* World = GetWorld();
    if (!bDrinkingActive || !Victim || !World)
    {
        return;
    }
    const double Now = World->GetTimeSeconds();
    // Uses the time that really passed, not TickInterval, so a late tick drains correspondingly
    // more. A last tick at 10.0 and one now at 10.3 give 0.3.
    const float DeltaTime = bTicked ? float(Now - LastTickTime) : 0.0f;
    LastTickTime = Now;
    bTicked = true;

    const float Blood = Victim->DrainTick(DeltaTime, bLostControl);
    // Counts the unscaled amount. The escape limit is compared with this sum, so BloodScale
    // changes what the drinker gains but not when the victim breaks free.
    DrunkBlood += Blood;
    if (const UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
    {
        Service->ReplenishBlood(Victim->GetOwner(), Blood * BloodScale, 0.0f);
    }

    const EBloodDrinkingStage Stage = Victim->GetStageForHealth();
    if (Stage != CurrentStage)
    {
        SetStage(Stage);
        // Past this point the player can no longer stop: with the release unbound, letting go of
        // the button does not end the drink. An uncontrolled drink had its release binding removed
        // before the bite.
        if (Stage == EBloodDrinkingStage::LongDrinking && !bLostControl)
        {
            UnbindButtonDelegates();
            OnControlledDrinkingFinished();
        }
        PlayAnimationLoop();
        if (Stage == EBloodDrinkingStage::LongDrinkingEnd)
        {
            FinishDrinking(false, true);
            return;
        }
    }
    else if (bCanEscape && CurrentStage == EBloodDrinkingStage::ShortDrinking && ShouldForceEscape())
    {
        FinishDrinking(false, true);
        return;
    }
    TickTask = StartWait(TickInterval, &UDrinkBloodFocusAbility::TickDrinking);
}

void UDrinkBloodFocusAbility::PlayAnimationLoop()
{
    // On a change of stage the pending repeat belongs to the old stage and would cut into the new
    // animation, so it is dropped before the new pair plays.
    StopTask(LoopAnimationTask);
    if (!bDrinkingActive)
    {
        return;
    }
    // A stage without montages has nothing to repeat, and repeating it at once would never end.
    const float Seconds = PlayStageAnimation(CurrentStage, -1.0f, ESynchronisedAnimationRotationMode::Free);
    if (Seconds > 0.0f)
    {
        LoopAnimationTask = StartWait(Seconds, &UDrinkBloodFocusAbility::PlayAnimationLoop);
    }
}

// Ends a running drink. With bInstant the outcome is applied within this call; otherwise it
// follows once the end animation has played. At least one argument must be true, because with both
// false nothing would lead to OnFinishDrinkingCompleted.
void UDrinkBloodFocusAbility::FinishDrinking(bool bInstant, bool bPlayAnims)
{
    if (!bDrinkingActive)
    {
        return;
    }
    // Cleared before any event is raised, so a listener that ends the ability or finishes the
    // drink again from inside this call finds nothing left to finish.
    bDrinkingActive = false;
    // Done ahead of the IsActive check so that the time system is not left blocked when the
    // ability has already stopped.
    if (UTimeSystemInterface* Time = TimeSystemOf(this))
    {
        Time->RemoveDayPhaseChangeBlocker(this);
    }
    if (!IsActive())
    {
        return;
    }
    StopTask(TickTask);
    UnbindButtonDelegates();
    // No stage has been entered yet, so there is no end stage to play. Only an instant finish
    // completes here.
    if (CurrentStage == EBloodDrinkingStage::None)
    {
        if (bInstant)
        {
            OnFinishDrinkingCompleted();
        }
        return;
    }
    // The end stage decides what becomes of the victim. Stopping in ShortDrinking gives
    // ShortDrinkingEnd and the target walks again, while MediumDrinking gives MediumDrinkingEnd
    // and it stays where the sequence left it.
    const EBloodDrinkingStage End = EndStageOf(CurrentStage);
    SetStage(End);
    UFocusAbilitiesSubsystem* Focus = GetFocusSubsystem();
    if (End == EBloodDrinkingStage::ShortDrinkingEnd || End == EBloodDrinkingStage::StruggleToEscape)
    {
        // The victim survives and walks off.
        if (Focus)
        {
            Focus->SetShouldRestoreTargetWalking(true);
        }
    }
    else if (End == EBloodDrinkingStage::MediumDrinkingEnd || End == EBloodDrinkingStage::LongDrinkingEnd)
    {
        const AActor* Target = TargetActor.Get();
        const UWorld* TargetWorld = Target ? Target->GetWorld() : nullptr;
        if (UFocusAbilitiesSubsystem* TargetFocus = TargetWorld ? TargetWorld->GetSubsystem<UFocusAbilitiesSubsystem>() : nullptr)
        {
            TargetFocus->SetShouldLeaveTargetOnSequencePosition();
        }
        // A victim left lying where the drink put it no longer takes part in the crowd's avoidance.
        const auto* Victim = Cast<ACharacter>(Target);
        if (UCharacterMovementComponent* Movement = Victim ? Victim->GetCharacterMovement() : nullptr)
        {
            Movement->bUseRVOAvoidance = false;
        }
    }
    // A pending repeat of the drinking animation would otherwise play over the end pair.
    StopTask(LoopAnimationTask);
    float Seconds = 0.0f;
    if (bPlayAnims)
    {
        Seconds = PlayStageAnimation(End, -1.0f, ESynchronisedAnimationRotationMode::Free);
    }
    // Raised before the end pair's wait starts: a pair without montages completes at once, and the graph ends the
    // ability on that.
    OnFinishDrinking();
    // An instant finish completes below; its end pair only plays.
    if (bPlayAnims && !bInstant)
    {
        StartWait(Seconds, &UDrinkBloodFocusAbility::OnFinishDrinkingCompleted);
    }
    if (bInstant)
    {
        OnFinishDrinkingCompleted();
    }
}

void UDrinkBloodFocusAbility::FinishDrinkingByButtonRelease()
{
    // Set before finishing, because the ability may end inside that call and EndAbility reads the
    // flag to report the cancellation.
    bCancelledDrinking = true;
    FinishDrinking(false, true);
}

void UDrinkBloodFocusAbility::PlayStruggleToEscape()
{
    if (!IsActive())
    {
        return;
    }
    // Set first because FinishDrinking derives the end from the current stage. From BackAttack or
    // a drinking stage it would otherwise reach a different end.
    SetStage(EBloodDrinkingStage::StruggleToEscape);
    FinishDrinking(false, true);
}

void UDrinkBloodFocusAbility::OnFinishDrinkingCompleted()
{
    // Once per drink: the combat interruption and the end pair's wait may both come here.
    if (bOutcomeApplied)
    {
        return;
    }
    // Set before the work below, since leaving the synchronised state can raise
    // OnCombatStateChanged, which calls this method again.
    bOutcomeApplied = true;
    if (UBloodDrinkableComponent* Victim = DrinkableComponent.Get())
    {
        // CurrentStage is the end stage by now, and it tells the component which outcome the
        // victim gets.
        Victim->ApplyDrinkingOutcome(CurrentStage);
        Victim->ApplyDrinkingEffect(Avatar.Get(), Victim->GetCreatureEntry().Category);
    }
    // Checked here because StopMontages treats a null montage as a request to stop every montage
    // on the actor.
    if (CurrentAnimations.InstigatorMontage)
    {
        StopMontages(Avatar.Get(), CurrentAnimations.InstigatorMontage);
    }
    if (CurrentAnimations.TargetMontage)
    {
        StopMontages(TargetActor.Get(), CurrentAnimations.TargetMontage);
    }
    if (UCombatComponentBase* Combat = CombatComponent.Get())
    {
        if (CurrentStage == EBloodDrinkingStage::StruggleToEscape)
        {
            Combat->ResetCombatMode();
        }
        Combat->LeaveSynchronised();
        // Enemies still at the player: it goes back to fighting.
        if (const UOstraAIManager* Manager = UOstraAIManager::Get(Combat); Manager && Manager->ShouldPlayerReturnToCombat())
        {
            Combat->ResetCombatMode();
        }
    }
    if (UDrinkBloodSubsystem* Service = UDrinkBloodSubsystem::GetDrinkBloodSubsystem(this))
    {
        Service->OnInteractiveBloodDrinkingFinished.Broadcast();
    }
}

void UDrinkBloodFocusAbility::OnCombatStateChanged(ECombatState NewState)
{
    // These two states belong to a normal drink. Any other one means that something has broken
    // into it, and the drink is cut short below.
    if (NewState == ECombatState::Idle || NewState == ECombatState::Synchronised)
    {
        return;
    }
    // The range relies on the order of EBloodDrinkingStage: each value from MediumDrinking to
    // LongDrinkingEnd counts as a victim that is down and goes limp. None counts too. A new or
    // moved enum value has to respect this order.
    const bool bVictimDown = CurrentStage == EBloodDrinkingStage::None ||
                             (CurrentStage >= EBloodDrinkingStage::MediumDrinking && CurrentStage <= EBloodDrinkingStage::LongDrinkingEnd);
    if (auto* Ragdoll = Cast<IQsRagdollHandlerInterface>(TargetActor.Get()); Ragdoll && bVictimDown)
    {
        Ragdoll->StartRagdoll(false);
    }
    StopMontages(Avatar.Get(), nullptr);
    if (UCombatComponentBase* Combat = CombatComponent.Get())
    {
        Combat->ResetCombatMode();
    }
    if (bDrinkingActive)
    {
        // Skips the end animation, as the interruption has just stopped the player's montages.
        FinishDrinking(true, false);
    }
    else
    {
        // The drink was already over and only its end pair was still playing. The outcome is
        // applied now, and the latch makes the later end of that wait do nothing.
        OnFinishDrinkingCompleted();
    }
}

void UDrinkBloodFocusAbility::OnTargetEndPlay(AActor* InActor, EEndPlayReason Reason)
{
    if (bDrinkingActive)
    {
        // The partner of the paired animation is going away, so the drink completes at once with
        // no end pair.
        FinishDrinking(true, false);
    }
}

void UDrinkBloodFocusAbility::UnbindButtonDelegates()
{
    if (auto* Player = Cast<AQuillstonePlayerCharacter>(Avatar.Get()))
    {
        Player->GetEvents().OnDrinkButtonPressed.Remove(ButtonPressedHandle);
        Player->GetEvents().OnDrinkButtonReleased.Remove(ButtonReleasedHandle);
    }
    ButtonPressedHandle.Reset();
    ButtonReleasedHandle.Reset();
}

void UDrinkBloodFocusAbility::SetDrinkingFlags(bool bDrinking) const
{
    // EndAbility also calls this when StartBloodDrinking never ran and Avatar may be unset, so the
    // avatar from the actor info stands in.
    const AActor* Player = Avatar.IsValid() ? static_cast<const AActor*>(Avatar.Get()) : GetAvatarActorFromActorInfo();
    if (!Player)
    {
        return;
    }
    if (auto* Camera = Player->FindComponentByClass<UOstraCameraComponent>())
    {
        Camera->bIsDrinkingBlood = bDrinking;
    }
    if (auto* Focus = Player->FindComponentByClass<UCombatFocusComponent>())
    {
        Focus->SetBlockedByAbility(bDrinking);
    }
}

UCombatComponentBase* UDrinkBloodFocusAbility::GetAvatarCombatComponent() const
{
    const AActor* Player = Avatar.Get();
    return Player ? Player->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

// Starts the drink from outside the focus flow. It looks up the drink ability granted to the
// player, activates the class that ability names for this target, and then sends the target as an
// event.
bool UDrinkBloodFocusAbility::TryActivateBloodDrinkingOnTarget(AActor* Player, AActor* Target)
{
    UAbilitySystemComponent* Abilities = AbilitySystemOf(Player);
    if (!Abilities || !Target)
    {
        return false;
    }
    const UDrinkBloodFocusAbility* Drink = nullptr;
    for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
    {
        if ((Drink = Cast<UDrinkBloodFocusAbility>(Spec.Ability)) != nullptr)
        {
            break;
        }
    }
    if (!Drink)
    {
        return false;
    }
    FGameplayEventData Payload;
    Payload.Instigator = Player;
    Payload.Target = Target;
    Payload.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Target}));
    // The activated class may differ from the one found, since the granted ability chooses it by
    // target. If activation fails, no event is sent.
    if (!Abilities->TryActivateAbilityByClass(Drink->GetAbilityToActivateClass(Target), true))
    {
        return false;
    }
    Payload.EventTag = TAG_Player_Focus_Target;
    // Sent after activation, so that the ability is already running and can receive its target.
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Player, TAG_Player_Focus_Target, Payload);
    return true;
}

// --- escape ---

bool UDrinkBloodFocusAbility::ShouldForceEscape() const
{
    if (const UBloodDrinkableComponent* Victim = DrinkableComponent.Get(); Victim && Victim->GetHealthFraction() <= GetMinHealthPercentageToEscape())
    {
        return true;
    }
    return DrunkBlood >= GetBloodReplenishPercentageToEscape();
}

// The amount of blood after which a victim may break free, read from the per-level table. The
// level is that of the granted ability tagged ShadowstepBite, not of this one, and is 1 when no
// such ability is found.
float UDrinkBloodFocusAbility::GetBloodReplenishPercentageToEscape() const
{
    int32 Level = 1;
    if (const UAbilitySystemComponent* Abilities = GetAbilitySystemComponentFromActorInfo())
    {
        for (const FGameplayAbilitySpec& Spec : Abilities->GetActivatableAbilities())
        {
            if (Spec.Ability && Spec.Ability->AbilityTags.HasTagExact(TAG_Abilities_ShadowstepBite))
            {
                Level = Spec.Level;
                break;
            }
        }
    }
    const int32 Index = Level - 1;
    // Levels count from 1 and the table from 0, so level 3 reads entry 2. A level outside the
    // table gives FLT_MAX, a limit that drinking does not reach.
    return Index >= 0 && Index < int32(BloodReplenishPercentageEscapePerLevel.size()) ? BloodReplenishPercentageEscapePerLevel[size_t(Index)] : FLT_MAX;
}

ULevelSequence* UDrinkBloodFocusAbility::GetLevelSubsequenceForPlaying(EBloodDrinkingStage InStage) const
{
    const auto It = SequencesSet.Subsequences.find(InStage);
    // Get does not load anything. A subsequence that was not preloaded comes back as null, just
    // like a stage without an entry.
    return It != SequencesSet.Subsequences.end() ? It->second.Get() : nullptr;
}

float UDrinkBloodFocusAbility::GetMinHealthPercentageToEscape() const
{
    // The game's characters are the creatures that carry a definition; the definition says whether it is a boss.
    AActor* Target = TargetActor.Get();
    auto* Defined = Target && Cast<ICreatureInterface>(Target) ? Cast<IDefinedNPCInterface>(Target) : nullptr;
    const UClass* DefinitionClass = Defined ? Defined->GetDefinitionClass() : nullptr;
    // The definition is given as a class, so its values are read from the class's default object
    // and no instance is needed.
    const auto* Definition =
        DefinitionClass && DefinitionClass->IsChildOf(UPawnDefinitionBase::StaticClass()) ? Cast<UPawnDefinitionBase>(DefinitionClass->GetDefaultObject()) : nullptr;
    // For anything but a boss the limit is -1. A health fraction of 0 or more never falls to it,
    // which switches the health rule off.
    return Definition && Definition->IsBoss() ? BossEscapeHealthPercentage : -1.0f;
}


// Returns the first entry that lists the target's creature type, or null for a target that is not
// a creature. The pointer leads into CustomCreatureAnims and holds only while that list is
// unchanged.
const FDrinkBloodCreatureAnim* UDrinkBloodFocusAbility::FindCustomCreatureAnim() const
{
    const auto* Creature = Cast<ICreatureInterface>(TargetActor.Get());
    if (!Creature)
    {
        return nullptr;
    }
    const FName Type = Creature->GetCreatureType();
    for (const FDrinkBloodCreatureAnim& Entry : CustomCreatureAnims)
    {
        if (Entry.SupportedCreatureTypes.Contains(Type))
        {
            return &Entry;
        }
    }
    return nullptr;
}

UAnimSequence* UDrinkBloodFocusAbility::GetCreatureCustomAnim() const
{
    const FDrinkBloodCreatureAnim* Entry = FindCustomCreatureAnim();
    // Null also when the animation exists but is not loaded, since Get does not load it.
    return Entry ? Entry->Anim.Get() : nullptr;
}

UAnimMontage* UDrinkBloodFocusAbility::GetInstigatorCustomAnimMontage() const
{
    const FDrinkBloodCreatureAnim* Entry = FindCustomCreatureAnim();
    return Entry ? Entry->InstigatorAnimMontage.Get() : nullptr;
}

// Goes from the most specific source to the most general: a gameplay tag on the target, the body
// type of its stub, its creature type, and finally the default set. The result refers into the
// settings' default object, so it stays valid after the call.
const TSoftObjectPtr<UBloodDrinkableAnims>& UDrinkBloodFocusAbility::FindDrinkableAnimsForTarget(const AActor* Target)
{
    const UDrinkBloodSettings* Settings = GetDefault<UDrinkBloodSettings>();
    if (!Target)
    {
        return Settings->DefaultDrinkableAnims;
    }
    if (const UAbilitySystemComponent* Abilities = Target->FindComponentByClass<UAbilitySystemComponent>())
    {
        // A target that holds several of these tags gets the set of the first match in the order
        // of the settings.
        for (const auto& [Tag, Anims] : Settings->IdentificationTagDrinkableAnims)
        {
            if (Abilities->HasMatchingGameplayTag(Tag))
            {
                return Anims;
            }
        }
    }
    const UActorStubComponent* StubComponent = Target->FindComponentByClass<UActorStubComponent>();
    if (const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr)
    {
        if (const auto* Found = FindSet(Settings->BodyTypesDrinkableAnims, Stub->GetBodyTypeName()))
        {
            return *Found;
        }
    }
    if (const auto* Creature = Cast<ICreatureInterface>(Target))
    {
        if (const auto* Found = FindSet(Settings->CreaturesDrinkableAnims, Creature->GetCreatureType()))
        {
            return *Found;
        }
    }
    return Settings->DefaultDrinkableAnims;
}
