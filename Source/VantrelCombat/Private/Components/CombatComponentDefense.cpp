// The defender's side of an attack: which defence answers it, the response action reported back, and the reaction
// montages of the defender and of the attacker; the reactions to hits that come from abilities or effects.
#include "Components/CombatComponentBase.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/CombatAnimMetaData.h"
#include "Animation/CombatAnimations.h"
#include "CombatBlueprintFunctionLibrary.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatHelpers.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "CombatStatQueries.h"
#include "Core/MessageLog.h"
#include "Core/Random.h"
#include "Creatures/CreatureInterface.h"
#include "Data/CombatAction.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "Weapons/WeaponBase.h"

using namespace CombatComponentTags;
using namespace CombatHelpers;

namespace
{
FGameplayTag DirectionTag(EWeaponSwingDirection Direction, bool bMirrored)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return bMirrored ? TAG_Combat_ActionDirection_Right : TAG_Combat_ActionDirection_Left;
    case EWeaponSwingDirection::Right: return bMirrored ? TAG_Combat_ActionDirection_Left : TAG_Combat_ActionDirection_Right;
    case EWeaponSwingDirection::Bottom: return TAG_Combat_ActionDirection_Bottom;
    default: return TAG_Combat_ActionDirection_Top;
    }
}

// The guard that answers a swing: Left by Right, Right by Left, Top and Bottom by themselves.
EBlockingDirection GuardFor(EWeaponSwingDirection Direction)
{
    switch (Direction)
    {
    case EWeaponSwingDirection::Left: return EBlockingDirection::Right;
    case EWeaponSwingDirection::Right: return EBlockingDirection::Left;
    case EWeaponSwingDirection::Top: return EBlockingDirection::Top;
    case EWeaponSwingDirection::Bottom: return EBlockingDirection::Bottom;
    default: return EBlockingDirection::None;
    }
}
} // namespace

UAnimMontage* FindMontageInSet(const FAnimMontageSet& Set, const FGameplayTagContainer& Tags)
{
    for (UAnimMontage* Montage : Set.AnimMontages)
    {
        const UCombatAnimMetaData* Meta = UCombatBlueprintFunctionLibrary::GetCombatMetaData(Montage);
        if (Meta && !Meta->TagQuery.IsEmpty() && Meta->TagQuery.Matches(Tags))
        {
            return Montage;
        }
    }
    return nullptr;
}

UAnimMontage* UCombatComponentBase::PickReactionMontage(const FAnimMontageSet& Set, FGameplayTagContainer Tags, const FCombatNotifyData& NotifyData,
                                                        const FAttackData& AttackData, bool bMirrored)
{
    Tags.AddTag(DirectionTag(NotifyData.ActionDirection, bMirrored));
    const int32 Strength = AttackData.Action ? int32(AttackData.Action->AttackStrength) : 0;
    for (int32 Level = Strength; Level >= 1; --Level)
    {
        Tags.AddTag(GetAttackStrengthTag(EAttackStrength(Level)));
        if (UAnimMontage* Found = FindMontageInSet(Set, Tags))
        {
            return Found;
        }
    }
    return FindMontageInSet(Set, Tags);
}

UAnimMontage* UCombatComponentBase::PickParryMontage(const UCombatAnimationConfig& Set, const FGameplayTagContainer& Tags, const FCombatNotifyData& NotifyData,
                                                     const FAttackData& AttackData) const
{
    const UCombatComponentBase* Attacker = AttackData.Instigator;
    const auto* Creature = Attacker ? Cast<ICreatureInterface>(Attacker->GetOwner()) : nullptr;
    if (Creature)
    {
        const FGameplayTagContainer AttackerTags = OwnedTags(Attacker);
        for (const FAnimMontageSetOverride& Entry : Set.SpecialParriesPerCreatureType)
        {
            if (Entry.Creatures.Contains(Creature->GetCreatureType()) && AttackerTags.HasAll(Entry.AdditionalTags))
            {
                return PickReactionMontage(Entry.Anims, Tags, NotifyData, AttackData, true);
            }
        }
    }
    return PickReactionMontage(Set.Parries, Tags, NotifyData, AttackData, true);
}

bool UCombatComponentBase::IsInDefenseAngle(const FVector& AttackerLocation) const
{
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return false;
    }
    return Owner->GetActorForwardVector().Dot((AttackerLocation - Owner->GetActorLocation()).GetSafeNormal(1e-8)) > DefenseAngleDot;
}

bool UCombatComponentBase::IsAdditiveHitMontage(const UAnimMontage* Montage) { return UCombatBlueprintFunctionLibrary::IsAdditiveHit(Montage); }

UCombatAction* UCombatComponentBase::GetSpecialDefenseAction(ESpecialAttackType Type) const { return Config ? Config->NoneAction : nullptr; }

EDefenseType UCombatComponentBase::OverrideUnarmedDefenseType(EDefenseType DefenseType, const AWeaponBase* AttackerWeapon) const
{
    const AWeaponBase* Own = GetMainWeapon();
    if (!Own)
    {
        return EDefenseType::None;
    }
    const bool bAttackerArmed = AttackerWeapon && AttackerWeapon->OffenseType == EOffenseType::Weapon;
    if (Own->OffenseType == EOffenseType::Unarmed && bAttackerArmed)
    {
        return EDefenseType::None;
    }
    if (DefenseType != EDefenseType::AttackParry)
    {
        return DefenseType;
    }
    if (Own->OffenseType == EOffenseType::Weapon && AttackerWeapon && AttackerWeapon->OffenseType == EOffenseType::Unarmed)
    {
        return EDefenseType::None;
    }
    if (Own->WeaponType == EWeaponType::Fist && (!AttackerWeapon || AttackerWeapon->WeaponType != EWeaponType::Fist))
    {
        return EDefenseType::None;
    }
    return EDefenseType::AttackParry;
}

void UCombatComponentBase::ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response)
{
    UCombatComponentBase* Attacker = AttackData.Instigator;
    if (!Attacker || UsesStubAI())
    {
        return;
    }
    OpponentResponse = FAttackData();
    Response = FAttackData();
    Response.Instigator = this;
    Response.Target = Attacker;
    CurrentAttackTarget = Attacker;

    const AWeaponBase* AttackerWeapon = Attacker->GetWeaponInSlot(AnimData.WeaponSlot);
    PendingStunKind = AttackerWeapon && AttackerWeapon->bCanKnockDown ? EStunType::Knockdown : EStunType::Stun;
    HitDirection = AnimData.ActionDirection;

    FGameplayTagContainer OwnTags = OwnedTags(this);
    if (OwnTags.HasTagExact(TAG_Combat_AdditiveHit))
    {
        const bool bKeep = CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active || IsDuringCombo() ||
                           CurrentState == ECombatState::BlockRecovery || CurrentState == ECombatState::ParryRecovery || CurrentState == ECombatState::Stunned;
        if (!bKeep)
        {
            OwnTags.RemoveTag(TAG_Combat_AdditiveHit);
        }
    }
    FGameplayTagContainer AttackerTags = OwnedTags(Attacker);
    const UCombatAnimationConfig* Set = GetCurrentCombatAnimations();
    const UCombatAnimationConfig* AttackerSet = Attacker->GetCurrentCombatAnimations();
    UCombatAction* NoneAction = Config ? Config->NoneAction : nullptr;
    const float Now = NowSecondsAsFloat(this);
    UAnimMontage* Montage = nullptr;
    EDefenseType Defense = EDefenseType::None;

    // The attacker's own reaction to a defence, played unless its AI reacts for it.
    auto AttackerReacts = [&](const FAnimMontageSet UCombatAnimationConfig::*Reactions, bool bIsParry) {
        if (Attacker->UsesStubAI())
        {
            return;
        }
        if (AttackerSet)
        {
            Attacker->PlayBlockParryReaction(PickReactionMontage(AttackerSet->*Reactions, AttackerTags, AnimData, AttackData, false), bIsParry);
        }
        Attacker->OnAttackFinishedNative.Broadcast(AttackData);
        Attacker->OnAttackEnded.Broadcast(AttackData);
    };
    auto EndWithoutMontage = [&] {
        if (IsAttackingOrDashing(CurrentState))
        {
            OnAttackFinishedNative.Broadcast(CurrentAttack);
            OnAttackEnded.Broadcast(CurrentAttack);
            OnAttackInterruptedEvent.Broadcast();
        }
    };

    const UCombatAction* Action = AttackData.Action;
    const ESpecialAttackType Special = Action ? Action->SpecialAttackType : ESpecialAttackType::None;
    if (Special != ESpecialAttackType::None)
    {
        LastHitReactionTime = Now;
        UCombatAction* SpecialAnswer = GetSpecialDefenseAction(Special);
        Response.Action = SpecialAnswer ? SpecialAnswer : NoneAction;
        if (Special == ESpecialAttackType::Grab)
        {
            if (UAbilitySystemComponent* AttackerAbilities = Attacker->GetAbilitySystemComponent())
            {
                FGameplayEventData Event;
                Event.Instigator = Attacker->GetOwner();
                Event.Target = GetOwner();
                AttackerAbilities->HandleGameplayEvent(TAG_Abilities_Grab, &Event);
            }
            Response.Action = NoneAction;
        }
        if (Set)
        {
            const auto Found = Set->SpecialAttackReactions.find(Special);
            if (Found != Set->SpecialAttackReactions.end() && !Found->second.Reactions.empty())
            {
                const int32 Count = int32(Found->second.Reactions.size());
                const int32 Index = std::min(int32(int64(FMath::Rand() & 0x7FFF) * Count / 32767), Count - 1);
                Montage = Found->second.Reactions[size_t(Index)];
            }
        }
        else
        {
            const FText Text = FText::Format(QS_LOCTEXT("VantrelCombat", "MissingResponseAction", "No Response for special attack type {0}, falling back to default"),
                                             FText::FromString(StaticEnum<ESpecialAttackType>()->GetNameStringByValue(int64(Special))));
            FMessageLog("VantrelCombat").Warning("MissingResponseAction", Text.ToString());
            Response.Action = NoneAction;
        }
    }
    else if ((Action && Action->IsUnblockable) || AttackData.bIsUnblockable || !Attacker->GetOwner() || !IsInDefenseAngle(Attacker->GetOwner()->GetActorLocation()))
    {
        LastHitReactionTime = Now;
        Response.Action = NoneAction;
        Montage = Set ? PickReactionMontage(Set->Hits, OwnTags, AnimData, AttackData, true) : nullptr;
        if (!Montage)
        {
            EndWithoutMontage();
            return;
        }
    }
    else
    {
        Defense = OverrideUnarmedDefenseType(GetDefenseTypeForAttack(AnimData, AttackData), AttackData.Weapon);
        auto Pick = [&](const FAnimMontageSet UCombatAnimationConfig::*Member, bool bMirrored) {
            return Set ? PickReactionMontage(Set->*Member, OwnTags, AnimData, AttackData, bMirrored) : nullptr;
        };
        switch (Defense)
        {
        case EDefenseType::None:
            Response.Action = NoneAction;
            Montage = Pick(&UCombatAnimationConfig::Hits, true);
            LastHitReactionTime = Now;
            if (!Montage)
            {
                EndWithoutMontage();
                return;
            }
            break;
        case EDefenseType::Block:
            Response.Action = BlockAction;
            Montage = Pick(&UCombatAnimationConfig::Blocks, true);
            LastBlockReactionTime = Now;
            AttackerReacts(&UCombatAnimationConfig::BlockReacts, false);
            OnAttackBlockedNative.Broadcast(GetCharacter());
            break;
        case EDefenseType::Parry:
            PendingCounterKind = bNoEscapeCounter ? 2 : 1;
            Response.Action = ParryAction;
            Montage = Set ? PickParryMontage(*Set, OwnTags, AnimData, AttackData) : nullptr;
            AttackerReacts(&UCombatAnimationConfig::ParryReacts, true);
            break;
        case EDefenseType::SpecialDefense:
            Response.Action = GetSpecialDefenseAction(ESpecialAttackType::None);
            Montage = Pick(&UCombatAnimationConfig::Blocks, true);
            LastBlockReactionTime = Now;
            AttackerReacts(&UCombatAnimationConfig::BlockReacts, false);
            break;
        case EDefenseType::AttackParry:
            bRespondedWithAttackParry = true;
            Response.Action = GetAttackParryAction();
            Montage = Pick(&UCombatAnimationConfig::AttackParryReacts, false);
            AttackerReacts(&UCombatAnimationConfig::ParryReacts, false);
            break;
        case EDefenseType::OmniBlock:
        {
            OwnTags.AddTag(TAG_Combat_Omniblock);
            AttackerTags.AddTag(TAG_Combat_Omniblock);
            Response.Action = GetOmniBlockAction();
            Montage = Pick(&UCombatAnimationConfig::Blocks, true);
            LastBlockReactionTime = Now;
            AttackerReacts(Attacker->ShouldPlayParryReactionOnOmniblock() ? &UCombatAnimationConfig::ParryReacts : &UCombatAnimationConfig::BlockReacts, false);
            break;
        }
        }
        if (Defense != EDefenseType::None)
        {
            LastDefenseTime = Now;
            LastBlockedEnemy = Attacker;
            if (const UOstraAIStub* Stub = AIStub.Get())
            {
                if (UOstraAIBoard* Board = Stub->GetAIBoard())
                {
                    Board->Combat.bTurnToLastBlockedEnemy = true;
                }
            }
        }
        OnDefended.Broadcast(Defense);
    }

    OnHitReceived.Broadcast(Attacker->GetOwner());

    if (Montage)
    {
        if (Carries(this, DisableReactionsDuringAttacks) && !IsAdditiveHitMontage(Montage) && Response.Action == NoneAction &&
            (bDashAttackInProgress || CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active))
        {
            return;
        }
        const bool bHeldByReflectCharge = Defense == EDefenseType::None && Carries(this, ReflectCharge) && CurrentState != ECombatState::Blocking;
        if (!bHeldByReflectCharge)
        {
            PlayReactionMontage(Montage);
        }
    }
    Response.Weapon = GetDefendingWeapon(AttackData.Direction);
}

void UCombatComponentBase::PlayReactionMontage(UAnimMontage* ReactionMontage)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (UsesStubAI() || !AnimInstance || !ReactionMontage)
    {
        return;
    }
    if (StartAttackFromMontage(ReactionMontage))
    {
        return;
    }
    const ECombatState Previous = CurrentState;
    const bool bAdditive = IsAdditiveHitMontage(ReactionMontage);
    if (!bAdditive && !SetState(ECombatState::Hitstun) && !(ParentAbilitySystemComponent && ParentAbilitySystemComponent->GetTagCount(Stun) > 0))
    {
        return;
    }
    UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, ReactionMontage,
                                                          GetMontagePlayRate(ReactionMontage) * ScaleByDifficulty(EPlayRateType::Reaction, 1.0f),
                                                          EMontagePlayReturnType::MontageLength, 0.0f, true);
    PlayFaceAnimation(UCombatBlueprintFunctionLibrary::GetTagFromMontageData(ReactionMontage));
    if (bAdditive)
    {
        return;
    }
    LastPlayedReactionMontage = ReactionMontage;
    if (IsAttackingOrDashing(Previous))
    {
        OnAttackFinishedNative.Broadcast(CurrentAttack);
        OnAttackEnded.Broadcast(CurrentAttack);
        OnAttackInterruptedEvent.Broadcast();
    }
    CurrentAttack = FAttackData();
}

void UCombatComponentBase::PlayBlockParryReaction(UAnimMontage* ActionMontage, bool bIsParry)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (UsesStubAI() || !AnimInstance)
    {
        return;
    }
    SetState(bIsParry ? ECombatState::ParryRecovery : ECombatState::BlockRecovery);
    UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, ActionMontage,
                                                          GetMontagePlayRate(ActionMontage) * ScaleByDifficulty(EPlayRateType::ParryBlockReaction, 1.0f),
                                                          EMontagePlayReturnType::MontageLength, 0.0f, true);
    PlayFaceAnimation(bIsParry ? TAG_Animation_ParryReaction : TAG_Animation_BlockReaction);
    LastPlayedReactionMontage = ActionMontage;
}

bool UCombatComponentBase::StartAttackFromMontage(UAnimMontage* Montage)
{
    const UAnimNotify_CombatNotifyState* Window = UCombatBlueprintFunctionLibrary::GetFirstNotify(ECombatNotifyType::AttackHit, Montage);
    if (!Window)
    {
        return false;
    }
    FAttackData Attack;
    Attack.Direction = Window->NotifyData.ActionDirection;
    Attack.PlayedAttackMontage = Montage;
    Attack.Action = Window->NotifyData.CombatAction;
    Attack.Instigator = this;
    Attack.Target = CurrentAttackTarget;
    SetState(ECombatState::Hitstun);
    LastPlayedReactionMontage = Montage;
    PerformAttack(Attack, false);
    return true;
}

EDefenseType UCombatComponentBase::ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable,
                                                    float ParryWindow)
{
    const UCombatAnimationConfig* Set = GetCurrentCombatAnimations();
    if (!Set)
    {
        return EDefenseType::None;
    }
    Tags.AppendTags(OwnedTags(this));
    Tags.AddTag(DirectionTag(InHitDirection, true));

    UAnimMontage* Montage = nullptr;
    EDefenseType Result = EDefenseType::None;
    if (!bIsBlockable || CurrentState != ECombatState::Blocking)
    {
        Montage = FindMontageInSet(Set->Hits, Tags);
    }
    else if (InHitDirection != EWeaponSwingDirection::None && BlockingDirection != GuardFor(InHitDirection))
    {
        if (BlockingDirection != EBlockingDirection::None || !Config || !Config->bEnableOmniblock || Carries(this, Fatigued))
        {
            Montage = FindMontageInSet(Set->Hits, Tags);
        }
        else
        {
            Montage = FindMontageInSet(Set->Blocks, Tags);
            const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
            const float Multiplier = Subsystem ? Subsystem->GetRPGDifficultySettings().PlayerCombatStaminaCostsMultiplier : 1.0f;
            ApplyActionStaminaCost(Multiplier * Config->OmniblockStaminaLost, Config->StaminaRegenBlockTime_AfterOmniblock, nullptr);
            Tags.AddTag(TAG_Combat_Omniblock);
            Result = EDefenseType::OmniBlock;
        }
    }
    else
    {
        const UCombatSubsystem* Subsystem = CombatSubsystem.Get();
        const float Scale = Subsystem ? CombatStatQueries::GetParryWindowMultiplier(Subsystem->GetActionDifficultySettings()) : 1.0f;
        const float Window = Scale * (GetParryWindowMultiplier() * ParryWindow);
        const auto Changed = BlockingDirectionChangeTimes.find(BlockingDirection);
        const float ChangedAt = Changed != BlockingDirectionChangeTimes.end() ? Changed->second : 0.0f;
        if (NowSecondsAsFloat(this) - ChangedAt >= Window)
        {
            Montage = FindMontageInSet(Set->Blocks, Tags);
            Result = EDefenseType::Block;
        }
        else
        {
            Montage = FindMontageInSet(Set->Parries, Tags);
            if (ParryAction)
            {
                const float Reward = (ParryAction->SuccessfulBlockStaminaReward + GetParryStaminaBonus(ParryAction)) * GetParryStaminaMultiplier(ParryAction);
                ApplyDamageEffect(this, this, StaminaCombatRestoreSpec, DamageStamina, Reward, FGameplayTagContainer());
            }
            Result = EDefenseType::Parry;
        }
    }

    const bool bAllowed = !Carries(this, DisableReactionsDuringAttacks) || IsAdditiveHitMontage(Montage) ||
                          (!bDashAttackInProgress && (CurrentState == ECombatState::Idle || int32(CurrentState) > int32(ECombatState::Recovery)));
    if (!bAllowed)
    {
        return EDefenseType::None;
    }
    PendingStunKind = EStunType::Stun;
    OnHitReceived.Broadcast(Caster);
    if (!Montage)
    {
        return EDefenseType::None;
    }
    AActor* Owner = GetOwner();
    if (Caster && Owner)
    {
        const FVector ToCaster = Caster->GetActorLocation() - Owner->GetActorLocation();
        FRotator Facing = Owner->GetActorRotation();
        Facing.Yaw = ToCaster.Rotation().Yaw;
        Owner->SetActorRotation(Facing);
    }
    LastHitReactionTime = NowSecondsAsFloat(this);
    PlayReactionMontage(Montage);
    return Result;
}

void UCombatComponentBase::ReactToCustomStun(UAnimMontage* StunLoopMontage, UAnimMontage* StunEndMontage)
{
    UAnimInstance* AnimInstance = GetOwnerAnimInstance();
    if (UsesStubAI() || !AnimInstance)
    {
        return;
    }
    PendingStunKind = EStunType::CustomStun;
    UCombatBlueprintFunctionLibrary::PlayMontageWithBlend(AnimInstance, CustomBlendTimesMatrix, StunLoopMontage, GetMontagePlayRate(StunLoopMontage),
                                                          EMontagePlayReturnType::MontageLength, 0.0f, true);
    CustomRecoveryStunMontageToPlay = StunEndMontage;
}
