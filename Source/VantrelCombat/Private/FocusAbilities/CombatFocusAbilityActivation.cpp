// The combat focus ability's activation, hits and end.
#include "FocusAbilities/CombatFocusAbilityBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/SkeletalMeshComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatFocusComponent.h"
#include "CombatHelpers.h"
#include "Components/PlayerCombatComponent.h"
#include "Creatures/CreatureInterface.h"
#include "FocusAbilitiesSubsystem.h"
#include "FocusAbilityTargetable.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"
#include "OstraAISendEvent.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusTags.h"
#include "VantrelPlayerTags.h"

#include <algorithm>

// The montage pairs for one outcome of an attack. ChooseMontagePair draws a pair from
// FocusMontages and hands the three flags on to the ability and its caller.
QS_IMPLEMENT_STRUCT(FFocusCreatureMontageSet, "VantrelCombat", [](auto& S) {
    QS_PROPERTY(S, FocusMontages);
    QS_PROPERTY(S, bOverrideDeathAnimationWithCurrentAnimationIfTargetDies);
    QS_PROPERTY(S, bStopThisAnimationOnExit);
    QS_PROPERTY(S, bTargetWaitOnHitEvent);
})
QS_IMPLEMENT_STRUCT(FFocusCombatAttackCreatureMontageSet, "VantrelCombat", [](auto& S) {
    // Allowed names the creature types this entry serves, and the other four fields are the
    // outcomes among which SetForOutcome chooses.
    QS_PROPERTY(S, Allowed);
    QS_PROPERTY(S, Hit);
    QS_PROPERTY(S, Miss);
    QS_PROPERTY(S, Death);
    QS_PROPERTY(S, InstaKillSpecial);
})

using namespace CombatHelpers;

namespace
{
// These are references bound to tags defined elsewhere, so no second tag is created and both names
// mean the same object.
constexpr const FNativeGameplayTag& TAG_Abilities_InstantApply_Activation = TAG_Abilities_InstantApply;
constexpr const FNativeGameplayTag& TAG_Combat_Damage_Health_Activation = TAG_Combat_Damage_Health;
constexpr const FNativeGameplayTag& TAG_Reaction_HitFromWorldDirection_Activation = TAG_OstraAI_Action_Reaction_HitFromWorldDirection;
constexpr const FNativeGameplayTag& TAG_Direction_Bottom_Activation = TAG_OstraAI_Direction_Bottom;

UCombatFocusComponent* FocusComponentOf(const AActor* Actor) { return Actor ? Actor->FindComponentByClass<UCombatFocusComponent>() : nullptr; }

// The health of a component that has the base attributes; false when it has none.
bool ReadHealth(const UAbilitySystemComponent* AbilitySystem, float& OutHealth)
{
    const FGameplayAttribute Health = UCharacterBaseAttributeSet::GetHealthAttribute();
    if (!AbilitySystem || !AbilitySystem->HasAttributeSetForAttribute(Health))
    {
        // OutHealth stays untouched here, so a caller has to test the result before it trusts the
        // number.
        return false;
    }
    OutHealth = AbilitySystem->GetNumericAttribute(Health);
    return true;
}

UCombatSubsystem* CombatSubsystemOf(const UObject* Context)
{
    UWorld* World = Context ? Context->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UCombatSubsystem>() : nullptr;
}

const FFocusCreatureMontageSet& SetForOutcome(const FFocusCombatAttackCreatureMontageSet& Sets, EFocusAttackSequenceType SequenceType)
{
    switch (SequenceType)
    {
    case EFocusAttackSequenceType::Miss:
        return Sets.Miss;
    case EFocusAttackSequenceType::Death:
        return Sets.Death;
    case EFocusAttackSequenceType::InstaKillSpecial:
        return Sets.InstaKillSpecial;
    // A sequence type without its own case falls back to the hit set.
    default:
        return Sets.Hit;
    }
}

// Only a character can pass; for any other actor the answer is false, and PrepareTargetMontages
// then skips its reaction.
bool HasAnimInstance(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    const USkeletalMeshComponent* Mesh = Character ? Character->GetMesh<USkeletalMeshComponent>() : nullptr;
    return Mesh && Mesh->GetAnimInstance();
}
} // namespace

// Lifecycle.

void UCombatFocusAbilityBase::ActivateAbility(FGameplayAbilitySpecHandle Handle, const FGameplayAbilityActorInfo* ActorInfo,
                                              const FGameplayEventData* TriggerEventData)
{
    Super::ActivateAbility(Handle, ActorInfo, TriggerEventData);
    if (UAbilitySystemComponent* AbilitySystem = ActorInfo ? ActorInfo->AbilitySystemComponent.Get() : nullptr)
    {
        // While the instant apply tag is present, the camera, the hard lock and the queued attack
        // are left as they are. The two tags below are added in either case.
        if (!AbilitySystem->HasMatchingGameplayTag(TAG_Abilities_InstantApply_Activation))
        {
            if (UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(ActorInfo->AvatarActor.Get()))
            {
                PlayerCombat->ReattachCameraToTarget();
                if (bEnableHardLockOnCasting)
                {
                    PlayerCombat->SetHardLock(true);
                }
                PlayerCombat->ResetQueuedAttack();
            }
        }
        // Loose tags are counted, so these two additions need exactly one removal each, which
        // EndAbility makes. A removal too few would leave the player invincible with blocked
        // input, and one too many could take away a count that another ability added.
        AbilitySystem->AddLooseGameplayTag(TAG_Effect_Invincibility);
        AbilitySystem->AddLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
    }
    if (UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem())
    {
        Subsystem->OnCombatFocusAbilityStarted.Broadcast(this);
    }
    // A flag left true by an earlier activation would make IsWithinHitDistance refuse hits until
    // UpdateEarlyBlendOut runs again.
    bEarlyBlendOutTriggered = false;
}

void UCombatFocusAbilityBase::EndAbility(bool bWasCancelled)
{
    // Every end path comes here, a repeated end too: only the first may give the counts back.
    if (!IsActive())
    {
        return;
    }
    // All three are fetched before Super::EndAbility because the cleanup after it still needs
    // them, and so it doesn't depend on what the ability can still reach once it has ended.
    AActor* Avatar = GetAvatarActorFromActorInfo();
    UAbilitySystemComponent* AbilitySystem = GetAbilitySystemComponentFromActorInfo();
    UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    if (bSwitchToClosestThreatTargetOnEnd)
    {
        UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(Avatar);
        // A hard lock keeps its target. Otherwise the camera is attached again first and then
        // moved on to the next target.
        if (PlayerCombat && !PlayerCombat->IsHardLocked())
        {
            PlayerCombat->ReattachCameraToTarget();
            PlayerCombat->AttachCameraAndSetNextTarget();
        }
    }
    // The guard at the top relies on this call making the ability inactive. It therefore comes
    // before the tag removal and the broadcast, so that a listener ending the ability again can't
    // remove the tags a second time.
    Super::EndAbility(bWasCancelled);
    if (AbilitySystem)
    {
        AbilitySystem->RemoveLooseGameplayTag(TAG_Effect_Invincibility);
        AbilitySystem->RemoveLooseGameplayTag(TAG_Player_Input_BlockTagAbilities);
    }
    if (Subsystem)
    {
        Subsystem->OnCombatFocusAbilityFinished.Broadcast(this);
    }
    // Only a looping vibration has to be stopped. The choice between name and effect must mirror
    // the one in HandleAbilityHit, or the stop would go to a vibration that was never started.
    if (bLoopEffectUntilFinish)
    {
        if (UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(Avatar ? static_cast<const UObject*>(Avatar) : this))
        {
            if (!OnHitEffectName.IsNone())
            {
                Vibration->StopDataTableVibration(OnHitEffectName);
            }
            else
            {
                Vibration->StopVibration(OnHitEffect);
            }
        }
    }
}

// Checks.

bool UCombatFocusAbilityBase::HasRequiredItemInInventory(const AActor* Avatar, const AActor* Target, EAbilityCostOutcomeMask& CostMask) const
{
    FItemHandle Item = GetRequiredItemForTarget(Avatar, Target, -1);
    const UCombatFocusComponent* Focus = FocusComponentOf(Avatar);
    // If no item is needed, or the avatar has no focus component to plan with, there is nothing to
    // check and the test passes.
    if (Item == InvalidItemHandle || !Focus)
    {
        return true;
    }
    if (!Focus->CanPlanNextItemCostAbility(Item, GetRequiredItemQuantity()))
    {
        // The flag is added to the mask and not assigned, so reasons found by other checks are
        // kept.
        CostMask = CostMask | EAbilityCostOutcomeMask::NoRequiredItemInInventory;
        return false;
    }
    return true;
}

bool UCombatFocusAbilityBase::CheckActivationCost(AActor* Instigator, AActor* Target, const UAbilitySystemComponent* InstigatorAsc,
                                                  EAbilityActivationOutcome& Outcome, EAbilityCostOutcomeMask& CostMask) const
{
    // This clears whatever the mask held, so a flag from HasRequiredItemInInventory survives only
    // if that check runs after this one.
    CostMask = EAbilityCostOutcomeMask::None;
    const UCombatFocusComponent* Focus = FocusComponentOf(Instigator);
    // An ability that is already planned passes without a second charge test; testing it again
    // could refuse it for charges its own plan has taken up.
    if (!Focus || Focus->IsAbilityAlreadyPlanned(this))
    {
        return true;
    }
    // In open world mode an instant ability passes regardless of the charges available.
    if (Focus->GetCurrentFocusAbilitiesMode() == EFocusAbilitiesMode::FocusOpenWorldMode && IsAbilityInstant())
    {
        return true;
    }
    // Outcome is written only when this test fails. On every path that returns true the caller's
    // value stands.
    if (!Focus->CanPlanNextChargeCostAbility(float(GetCostInChargeSlots(Instigator, Target, -1))))
    {
        CostMask = CostMask | EAbilityCostOutcomeMask::NotEnoughFocusCharges;
        Outcome = EAbilityActivationOutcome::NotEnoughFocusCharges;
        return false;
    }
    return true;
}

bool UCombatFocusAbilityBase::IsTargetEligible(const UAbilitySystemComponent* InstigatorAsc, AActor* Target, AActor* Instigator) const
{
    if (bIsBlockedOnBosses)
    {
        // A target that doesn't implement the interface can't be recognised as a boss and goes on
        // to the other checks.
        if (const auto* Targetable = Cast<IFocusAbilityTargetable>(Target); Targetable && Targetable->IsBossCharacter())
        {
            return false;
        }
    }
    if (const UAbilitySystemComponent* TargetAbilities = AbilitySystemOf(Target))
    {
        float Health = 0.0f;
        // Either sign of death is enough: a target at 0 health is refused even before it carries
        // the dead tag. If the base attributes are missing, ReadHealth fails and only the tag
        // counts, and a target without an ability system is left to the base class.
        if (TargetAbilities->HasMatchingGameplayTag(TAG_Character_State_Dead) || (ReadHealth(TargetAbilities, Health) && Health <= 0.0f))
        {
            return false;
        }
    }
    return Super::IsTargetEligible(InstigatorAsc, Target, Instigator);
}

bool UCombatFocusAbilityBase::IsTargetableByAbilities(const AActor* Target) const
{
    const UNPCCombatComponent* Npc = Target ? Target->FindComponentByClass<UNPCCombatComponent>() : nullptr;
    // Only a friendly NPC is refused here. An actor without the NPC component has no attitude to
    // test, so the base class decides.
    if (Npc && Npc->CurrentAttitude == ECharacterAttitude::Friendly)
    {
        return false;
    }
    return Super::IsTargetableByAbilities(Target);
}

// Targets.

AActor* UCombatFocusAbilityBase::GetMainTarget() const
{
    // An ability aimed at the caster still needs an opponent as its main target, so the first
    // aggressive NPC takes that place. It is the first in the subsystem's order, not the nearest,
    // and with none around the base class decides.
    if (GetTargetingType() == ECombatFocusTargetingType::Self)
    {
        const AActor* Avatar = GetAvatarActorFromActorInfo();
        if (const UCombatSubsystem* Combat = CombatSubsystemOf(Avatar ? static_cast<const UObject*>(Avatar) : this))
        {
            const std::vector<AActor*> Aggressive = Combat->GetAllAggressiveNPCActors();
            // The list may hold null entries, so the search takes the first real actor and not
            // simply the front.
            const auto Found = std::find_if(Aggressive.begin(), Aggressive.end(), [](const AActor* Actor) { return Actor != nullptr; });
            if (Found != Aggressive.end())
            {
                return *Found;
            }
        }
    }
    return Super::GetMainTarget();
}

std::vector<FTargetActorData> UCombatFocusAbilityBase::PrepareTargetMontages(EFocusAttackSequenceType SequenceType)
{
    AActor* Avatar = GetAvatarActorFromActorInfo();
    std::vector<AActor*> Candidates;
    // Without a combat component the area search is skipped and the candidates start out empty,
    // but a cached main target can still join them below.
    if (const UCombatComponentBase* AvatarCombat = Avatar ? Avatar->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        AvatarCombat->GetActorsInRadius(Candidates, GetLevelDefinition(GetAbilityLevel()).AoERadius);
    }
    FilterTargets(Candidates, Avatar, GetMainTarget());
    // The walk runs backwards because erasing an entry shifts only those behind it, which have
    // already been checked. A forward walk would skip the entry after each removal.
    for (size_t Index = Candidates.size(); Index-- > 0;)
    {
        AActor* Candidate = Candidates[Index];
        const UNPCCombatComponent* Npc = Candidate ? Candidate->FindComponentByClass<UNPCCombatComponent>() : nullptr;
        const UOstraAIStub* Agent = Npc ? Npc->GetAIStub() : nullptr;
        const UAbilitySystemComponent* Abilities = AbilitySystemOf(Candidate);
        // Npc is tested first because the later conditions call into it. A candidate stays only if
        // it is alive, is of an allowed creature type, has an AI stub and an ability system, and
        // doesn't carry the tag that rules it out.
        if (!Npc || !IsCreatureAllowedByAbility(Candidate) || !Npc->IsAlive() || !Agent || !Abilities ||
            Abilities->HasMatchingGameplayTag(TAG_Character_State_CantUseAAOnMe))
        {
            Candidates.erase(Candidates.begin() + std::ptrdiff_t(Index));
        }
    }
    // The main target leads the list even when it stands outside the area.
    if (AActor* Main = GetTargetActor(TargetDataCache))
    {
        // Removing the main target before inserting it keeps it from appearing twice: A, Main, B
        // becomes A, B and then Main, A, B. It goes in without passing the checks above.
        Candidates.erase(std::remove(Candidates.begin(), Candidates.end(), Main), Candidates.end());
        Candidates.insert(Candidates.begin(), Main);
    }

    UFocusAbilitiesSubsystem* Subsystem = GetFocusSubsystem();
    std::vector<FTargetActorData> Targets;
    for (AActor* Candidate : Candidates)
    {
        // The entries are built in candidate order, so Targets and the actor array stored in the
        // cache below match index by index.
        const FFocusCreatureMontagePair Pair = GetMontagePairForAdditionalTarget(Candidate, SequenceType);
        FTargetActorData Data;
        Data.TargetActor = Candidate;
        // The reaction is skipped when the subsystem finds a react ability for this target, or
        // when the target has no anim instance to play a montage on.
        Data.bShouldSkipReaction = (Subsystem && Subsystem->FindReactAbility(Candidate)) || !HasAnimInstance(Candidate);
        Data.bShouldSkipReactionAbility = bTrySkipEnemyReactionAbility;
        Data.TargetMontage = Pair.AssignedEnemyMontage;
        if (Pair.bUseAdditionalFaceAnimation)
        {
            Data.TargetFaceMontage = Pair.EnemyFaceMontage;
        }
        // The resolved montages are stored beside the references they come from. The face montage
        // stays empty unless the pair asks for an additional face animation.
        Data.LoadedTargetMontage = Data.TargetMontage.Get();
        Data.LoadedTargetFaceMontage = Data.TargetFaceMontage.Get();
        Targets.push_back(std::move(Data));
    }
    std::shared_ptr<FGameplayAbilityTargetData> Entry = FGameplayAbilityTargetData::MakeActorArray(Candidates);
    // The cache is written only now because the main target was read from it above. The first
    // entry is replaced, not added to, so readers of that entry get the new actors and later
    // entries stay as they are.
    if (TargetDataCache.IsValid(0))
    {
        TargetDataCache.Data[0] = std::move(Entry);
    }
    else
    {
        TargetDataCache.Add(std::move(Entry));
    }
    // This follows the cache update, so whatever it reads from the cache is already the new list.
    RefreshEQSWarpLocation();
    return Targets;
}

// Montage sets.

FFocusCreatureMontagePair UCombatFocusAbilityBase::ChooseMontagePair(AActor* Target, EFocusAttackSequenceType SequenceType, bool& bOutStopOnExit,
                                                                     bool& bOutWaitOnHitEvent)
{
    // The sets are tried in order, and the first one that allows the creature type and yields a
    // pair with a player montage wins. If none does, or the target has no creature type,
    // CurrentMontagePair is returned and the two out flags keep the values the caller gave them.
    const auto* Creature = Cast<ICreatureInterface>(Target);
    const FName CreatureType = Creature ? Creature->GetCreatureType() : FName();
    if (CreatureType.IsNone())
    {
        return CurrentMontagePair;
    }
    const FGameplayTag SpecialTag = GetTagForSpecialMontagePair();
    for (FFocusCombatAttackCreatureMontageSet& Sets : AttackCreatureMontageSets)
    {
        if (!Sets.Allowed.Contains(CreatureType))
        {
            continue;
        }
        auto& Set = const_cast<FFocusCreatureMontageSet&>(SetForOutcome(Sets, SequenceType));
        // An empty outcome doesn't end the search. If two entries allow the same creature and the
        // first has no death pairs, the second can still supply one.
        if (Set.FocusMontages.empty())
        {
            continue;
        }
        // With a valid special tag only the selection by tag is tried for this set; there is no
        // fallback to the untagged draw.
        const FFocusCreatureMontagePair* Picked = SpecialTag.IsValid() ? FFocusCreatureMontagePair::SelectMontagePairByTag(Set.FocusMontages, SpecialTag, Target)
                                                                      : FFocusCreatureMontagePair::SelectMontagePair(Set.FocusMontages, Target);
        if (!Picked)
        {
            continue;
        }
        // The pick is one of the set's own pairs: its draw state must outlive this choice.
        auto* Pair = const_cast<FFocusCreatureMontagePair*>(Picked);
        // The player's montage is assigned first because a pair without one is rejected, and
        // nothing about the set may be taken over until that is settled.
        Pair->AssignPlayerMontage(GetAvatarActorFromActorInfo());
        if (Pair->AssignedBramMontage.IsNull())
        {
            continue;
        }
        // The flags are taken from the set only once its pair is accepted, so a rejected set
        // leaves no trace in them. The first one is a member of the ability, so a choice for an
        // additional target writes it too.
        bTargetDiesWithCurrentAnimation = Set.bOverrideDeathAnimationWithCurrentAnimationIfTargetDies;
        bOutStopOnExit = Set.bStopThisAnimationOnExit;
        bOutWaitOnHitEvent = Set.bTargetWaitOnHitEvent;
        Pair->AssignEnemyMontage(Target);
        // The caller gets a copy, while the draw state stays with the pair inside the set.
        return *Pair;
    }
    return CurrentMontagePair;
}

FFocusCreatureMontagePair UCombatFocusAbilityBase::GetMontagePairForAdditionalTarget(AActor* Actor, EFocusAttackSequenceType SequenceType)
{
    // The two flags are only needed to satisfy the call; for an additional target they are
    // dropped.
    bool bStopOnExit = false;
    bool bWaitOnHitEvent = false;
    return ChooseMontagePair(Actor, SequenceType, bStopOnExit, bWaitOnHitEvent);
}

FFocusCreatureMontagePair UCombatFocusAbilityBase::GetMontagePairForTarget(AActor* Target, bool bIsHit, bool& bOutFirst, bool& bOutPlayTargetMontageOnEvent,
                                                                           EFocusAttackSequenceType& OutSequenceType)
{
    // The outcomes are tried in a fixed order: miss, instant kill, death, hit. A miss returns
    // before the instant kill check, so it can't trigger one.
    if (!bIsHit)
    {
        OutSequenceType = EFocusAttackSequenceType::Miss;
        return ChooseMontagePair(Target, OutSequenceType, bOutFirst, bOutPlayTargetMontageOnEvent);
    }
    // This has to run before bInstaKillRolled is read. HandleAbilityHit uses the same flag later
    // to report the death, so the montage and the hit agree.
    CheckForInstaKill(Target);
    if (bInstaKillRolled)
    {
        OutSequenceType = EFocusAttackSequenceType::InstaKillSpecial;
        return ChooseMontagePair(Target, OutSequenceType, bOutFirst, bOutPlayTargetMontageOnEvent);
    }
    if (WillTargetDieAfterHit(Target))
    {
        OutSequenceType = EFocusAttackSequenceType::Death;
        FFocusCreatureMontagePair Pair = ChooseMontagePair(Target, OutSequenceType, bOutFirst, bOutPlayTargetMontageOnEvent);
        // A death outcome without a player montage is dropped and the target gets the hit montages
        // instead. The montage tested may also come from CurrentMontagePair, to which
        // ChooseMontagePair falls back.
        if (!Pair.AssignedBramMontage.IsNull())
        {
            return Pair;
        }
    }
    // A value left by an earlier choice must not carry over into a plain hit. The hit set chosen
    // below may set the flag again from its own setting.
    bTargetDiesWithCurrentAnimation = false;
    OutSequenceType = EFocusAttackSequenceType::Hit;
    return ChooseMontagePair(Target, OutSequenceType, bOutFirst, bOutPlayTargetMontageOnEvent);
}

// Hits.

void UCombatFocusAbilityBase::HandleAbilityHit(const FGameplayAbilityTargetDataHandle& TargetData)
{
    bAnyEffectApplied = true;
    AActor* Avatar = GetAvatarActorFromActorInfo();
    UAbilitySystemComponent* PlayerAbilities = GetAbilitySystemComponentFromActorInfo();
    UPlayerCombatComponent* PlayerCombat = PlayerCombatOf(Avatar);

    if (PlayerAbilities && PlayerAbilities->HasMatchingGameplayTag(TAG_Character_State_ReflectAttackDamageCharge))
    {
        const float Reflected = GetUnguardedHealthCost(PlayerAbilities, false);
        // Only a positive cost uses up the charge. With a cost of 0 the tag stays, ready for a
        // later hit.
        if (Reflected > 0.0f && PlayerCombat)
        {
            const bool bSelf = GetTargetingType() == ECombatFocusTargetingType::Self;
            AActor* Receiver = nullptr;
            if (bSelf)
            {
                // A self-targeted ability has the caster as its target, so the damage goes to the
                // owner of the locked combat component instead.
                const UCombatComponentBase* Lock = PlayerCombat->GetLockTarget().Get();
                Receiver = Lock ? Lock->GetOwner() : nullptr;
            }
            else
            {
                Receiver = GetTargetActor(TargetDataCache);
            }
            UAbilitySystemComponent* ReceiverAbilities = AbilitySystemOf(Receiver);
            // The outgoing health spec serves as the template, so its data and its definition must
            // both exist before it is copied below.
            if (ReceiverAbilities && PlayerCombat->GetOutgoingSpecs().HealthDamage.IsValid() && PlayerCombat->GetOutgoingSpecs().HealthDamage.Data->Def)
            {
                // This works on a copy because the original belongs to the player's combat
                // component; writing the reflected amount into it would change the damage of later
                // hits that use it.
                FGameplayEffectSpec Spec = *PlayerCombat->GetOutgoingSpecs().HealthDamage.Data;
                Spec.SetSetByCallerMagnitude(TAG_Combat_Damage_Health_Activation, Reflected);
                PlayerAbilities->ApplyGameplayEffectSpecToTarget(Spec, ReceiverAbilities);
            }
            // The lock target of a self-targeted ability gets its heavy reaction through its AI
            // stub. This doesn't depend on the damage above, so it is asked for even when no spec
            // could be applied.
            if (bSelf && Receiver)
            {
                const UCombatComponentBase* ReceiverCombat = Receiver->FindComponentByClass<UCombatComponentBase>();
                if (UOstraAIStub* Agent = ReceiverCombat ? ReceiverCombat->GetAIStub() : nullptr)
                {
                    FGameplayTagContainer Action;
                    Action.AddTag(TAG_Reaction_HitFromWorldDirection_Activation);
                    Action.AddTag(TAG_Effect_HitReactOverride_HeavyHitReaction);
                    Action.AddTag(TAG_Direction_Bottom_Activation);
                    Agent->PerformDynamicAction(Action);
                }
            }
            // The charge is spent even if no receiver was found. One count is removed, so one
            // charge pays for one hit.
            PlayerAbilities->RemoveLooseGameplayTag(TAG_Character_State_ReflectAttackDamageCharge);
        }
    }

    if (!bIsOpenWorldPreCombat)
    {
        OnHit();
    }
    else if (PlayerCombat)
    {
        AActor* Target = GetTargetActor(TargetDataCache);
        if (auto* Character = Cast<ACharacter>(Target))
        {
            const USkeletalMeshComponent* Mesh = Character->GetMesh<USkeletalMeshComponent>();
            if (UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr)
            {
                // A blend time of 0 stops the target's montages at once, so none of them is still
                // fading out when the hit is reported below.
                Anim->StopAllMontages(0.0f);
            }
        }
        // Whether the target dies is settled here, before the combat component hears of the hit
        // and before OnHit runs. Asked later, the answer could rest on health that has already
        // changed.
        const bool bDies = bInstaKillRolled || WillTargetDieAfterHit(Target);
        FGameplayTagContainer Tags = GetNotifyHitTags();
        if (UAbilitySystemComponent* TargetAbilities = AbilitySystemOf(Target))
        {
            if (!ShouldNotifyTargetsAboutAbility())
            {
                TargetAbilities->AddLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
            }
            SendAIEvent(Target, TAG_OstraAI_Event_StartedVats);
        }
        if (bDies)
        {
            // The death is passed on twice, as a flag and as a tag, so code that only looks at the
            // tags learns of it too.
            Tags.AddTag(TAG_Character_State_Dead);
        }
        PlayerCombat->OnOpenWorldAbilityHit(Target, bDies, Tags);
        if (UWorld* World = GetWorld())
        {
            TWeakObjectPtr<UCombatFocusAbilityBase> Weak(this);
            // OnHit waits for the next tick, so everything started by OnOpenWorldAbilityHit in
            // this call comes before it. The pointer is weak because the ability may be gone by
            // then, in which case the hit is dropped.
            World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([Weak]() {
                if (UCombatFocusAbilityBase* Self = Weak.Get())
                {
                    Self->OnHit();
                }
            }));
        }
    }

    if (UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(Avatar ? static_cast<const UObject*>(Avatar) : this))
    {
        // The vibration is played on both paths, so for an open world hit it starts in this call,
        // before the delayed OnHit. A table name takes precedence over the effect asset.
        if (!OnHitEffectName.IsNone())
        {
            Vibration->PlayDataTableVibration(OnHitEffectName, bLoopEffectUntilFinish, false);
        }
        else
        {
            Vibration->PlayVibration(OnHitEffect, bLoopEffectUntilFinish, false);
        }
    }
}

void UCombatFocusAbilityBase::TryDieWithNoAnimation(const FGameplayAbilityTargetDataHandle& TargetData, bool bKill)
{
    if (!bTargetDiesWithCurrentAnimation)
    {
        return;
    }
    AActor* Target = GetTargetActor(TargetData);
    float Health = 0.0f;
    // A target with 35 health left returns here with the flag still set, so a later call can try
    // again. If the health can't be read, the method goes on as if the target were dead.
    if (ReadHealth(AbilitySystemOf(Target), Health) && Health != 0.0f)
    {
        return;
    }
    // With bKill false nothing is killed and only the flag below is cleared.
    if (UCombatComponentBase* TargetCombat = bKill && Target ? Target->FindComponentByClass<UCombatComponentBase>() : nullptr)
    {
        TargetCombat->OnKillMeDuringFocusAbility(nullptr, 0.0f);
    }
    // Clearing the flag makes further calls return at the top, so the kill is not reported twice.
    bTargetDiesWithCurrentAnimation = false;
}

bool UCombatFocusAbilityBase::IsWithinHitDistance(bool bForBlendOut, float Offset) const
{
    if (!bCheckHitDistance)
    {
        return true;
    }
    // When early blend out is checked, an ordinary hit query repeats the decision stored by
    // UpdateEarlyBlendOut and measures nothing, so the hit agrees with the blend out the player
    // saw. Offset has no influence on this path.
    if (bCheckEarlyBlendOutDistance && !bForBlendOut)
    {
        return !bEarlyBlendOutTriggered;
    }
    const AActor* Avatar = GetAvatarActorFromActorInfo();
    const AActor* Target = GetTargetActor(TargetDataCache);
    // Without two placed actors there is no distance to measure, and the hit is allowed.
    if (!Avatar || !Target || !Avatar->GetRootComponent() || !Target->GetRootComponent())
    {
        return true;
    }
    float Radius = 0.0f;
    if (const auto* Character = Cast<ACharacter>(Target); Character && Character->GetCapsuleComponent())
    {
        // The capsule radius is taken off the distance, so reach counts to the target's side and
        // large creatures aren't harder to hit. For a target without a capsule it stays 0 and the
        // centre counts.
        Radius = Character->GetCapsuleComponent()->GetScaledCapsuleRadius();
    }
    const float Distance = FVector::Dist(Avatar->GetActorLocation(), Target->GetActorLocation());
    // With a maximum of 200, an offset of 50 and a radius of 40, centres 290 apart are just in
    // range, since 250 >= 250, and at 291 they are out.
    return Offset + MaxHitDistance >= Distance - Radius;
}

bool UCombatFocusAbilityBase::UpdateEarlyBlendOut(float Offset)
{
    // Passing true forces a real measurement; with false the call would return the negated flag
    // and the flag could never change. It is worked out anew on each call, so a target that comes
    // back into range clears it.
    bEarlyBlendOutTriggered = bCheckEarlyBlendOutDistance && !IsWithinHitDistance(true, Offset);
    return bEarlyBlendOutTriggered;
}
