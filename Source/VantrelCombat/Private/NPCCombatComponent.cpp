#include "NPCCombatComponent.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Components/CombatComponentInternal.h"
#include "Components/CombatComponentTags.h"
#include "Components/PlayerCombatComponent.h"
#include "Data/CombatAction.h"
#include "Data/EnemyConfig.h"
#include "Framework/Character.h"
#include "Core/Random.h"
#include "Framework/TimelineComponent.h"
#include "Framework/World.h"
#include "NPCDefenseController.h"
#include "NPCOffenseController.h"
#include "VantrelCombatTags.h"
#include "Object/ClassRegistration.h"
#include "OstraAICombatPayloads.h"
#include "Weapons/WeaponBase.h"
#include "Settings/CombatConfig.h"

QS_IMPLEMENT_CLASS(UNPCCombatComponent, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, EnemyConfig);
    QS_PROPERTY(C, CurrentAttitude);
    QS_PROPERTY(C, AttackAction);
})

// --- used by the controllers ---
UNPCCombatComponent::UNPCCombatComponent()
{
    OffenseController = NewObject<UNPCOffenseController>(this, nullptr, "OffenseController");
    DefenseController = NewObject<UNPCDefenseController>(this, nullptr, "DefenseController");
}

EDefenseType UNPCCombatComponent::GetDefenseTypeForAttack(const FCombatNotifyData& AnimData, const FAttackData& AttackData) const
{
    if (DefenseController && DefenseController->IsInitialized())
    {
        return DefenseController->GetDefenseTypeForAttack(AttackData, AttackData.Weapon);
    }
    return Super::GetDefenseTypeForAttack(AnimData, AttackData);
}

bool UNPCCombatComponent::IsParryWindowOpenAt(float Time, float WindowMultiplier, bool) const
{
    return DefenseController && DefenseController->IsParryWindowOpenAt(Time, WindowMultiplier);
}

bool UNPCCombatComponent::IsParryWindowOpen(float WindowMultiplier) const
{
    return DefenseController && DefenseController->IsParryWindowOpen(WindowMultiplier);
}

bool UNPCCombatComponent::CanAttackParry() const { return DefenseController ? DefenseController->CanAttackParry() : Super::CanAttackParry(); }

std::optional<float> UNPCCombatComponent::GetAttackParryHitWindowCoverPercent() const
{
    return DefenseController ? DefenseController->GetAttackParryHitWindowCoverPercent() : Super::GetAttackParryHitWindowCoverPercent();
}

void UNPCCombatComponent::TryCounterAttack(uint8 Kind, bool) { TryCounterAttack(ECounterAttackType(Kind), nullptr); }

bool UNPCCombatComponent::TryCounterAttack(ECounterAttackType Kind, UCombatComponentBase* Target)
{
    return OffenseController && OffenseController->TryCounterAttack(Kind, Target);
}

bool UNPCCombatComponent::TryAttackTarget(UCombatComponentBase* Target) { return OffenseController && OffenseController->TryAttackTarget(Target); }

void UNPCCombatComponent::SelectAttackPattern()
{
    if (OffenseController)
    {
        OffenseController->SelectAttackPattern();
    }
}

bool UNPCCombatComponent::CanAttackTargetNow(UCombatComponentBase* Target) { return OffenseController && OffenseController->CanAttackTargetNow(Target); }

FVector UNPCCombatComponent::FindDodgeDirection() const { return DefenseController ? DefenseController->FindDodgeDirection() : FVector::ZeroVector(); }

FVector UNPCCombatComponent::GetDodgeVector(FGameplayTag DirectionTag) const
{
    if (DirectionTag == TAG_Combat_ActionDirection_Left)
    {
        return FVector(0, -1, 0);
    }
    if (DirectionTag == TAG_Combat_ActionDirection_Right)
    {
        return FVector(0, 1, 0);
    }
    if (DirectionTag == TAG_Combat_ActionDirection_Top)
    {
        return FVector(1, 0, 0);
    }
    return FVector(-1, 0, 0);
}

void UNPCCombatComponent::DodgeAlongVector(const FVector& Vector)
{
    RequestedDodgeVector = Vector;
    TryActivateDodgeAbility();
    OnAttackFinishedNative.Broadcast(CurrentAttack);
    OnAttackEnded.Broadcast(CurrentAttack);
}
void UNPCCombatComponent::NotifyIncomingAttack(UCombatComponentBase* Attacker, const FAttackData&)
{
    UWorld* World = GetWorld();
    if (UsesStubAI() || !World)
    {
        return;
    }
    bDodgePending = true;
    const float Delay = Config ? Config->DodgeDelayMin + FMath::FRand() * (Config->DodgeDelayMax - Config->DodgeDelayMin) : 0.0f;
    TWeakObjectPtr<UNPCCombatComponent> WeakThis(this);
    TWeakObjectPtr<UCombatComponentBase> WeakAttacker(Attacker);
    World->GetTimerManager().SetTimer(DodgeTimer, FTimerDelegate::CreateLambda([WeakThis, WeakAttacker] {
        UNPCCombatComponent* Self = WeakThis.Get();
        UCombatComponentBase* Source = WeakAttacker.Get();
        if (!Self || !Source || !Self->DefenseController)
        {
            return;
        }
        // Evaluated: an attack no longer keeps the NPC from answering it.
        Self->bDodgePending = false;
        const FAttackData Incoming = Source->CurrentAttack;
        Self->DefenseController->RecordAttack(Incoming);
        Self->DefenseController->bWantsDodge = Self->DefenseController->ShouldDodge(Incoming);
        if (Self->DefenseController->bWantsDodge && Self->CurrentAttitude != ECharacterAttitude::Friendly && !Self->AggresiveTowards.IsValid())
        {
            Self->SetAggressiveTowards(Source->GetOwner());
        }
    }), std::max(Delay, 0.0001f), false);
}

void UNPCCombatComponent::CancelIncomingAttack(UCombatComponentBase*)
{
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().PauseTimer(DodgeTimer);
    }
    bDodgePending = false;
    if (DefenseController)
    {
        DefenseController->OnIncomingAttackCancelled();
    }
}

void UNPCCombatComponent::SetAggressiveTowards(AActor* Other)
{
    AggresiveTowards = Other;
    SetAttitude(IsValid(Other) ? ECharacterAttitude::Aggressive : ECharacterAttitude::Passive);
}
// --- end used by the controllers ---

TSubclassOf<UGameplayEffect> UNPCCombatComponent::GetHealthDamageEffectClass() const
{
    return Config ? Config->NpcHealthDamageEffectClass : TSubclassOf<UGameplayEffect>();
}

FGameplayTag UNPCCombatComponent::BP_HitPlayerOpponentFromNewAI(const FCombatNotifyData& Data, AWeaponBase* Weapon, UCombatComponentBase* TargetHit,
                                                               const FOstraAI_AttackHit_Payload& AttackHitPayload)
{
    if (!IsValid(TargetHit) || !IsValid(Weapon))
    {
        return FGameplayTag();
    }
    PlayerOpponent = Cast<UPlayerCombatComponent>(TargetHit);
    CurrentAttack.Instigator = this;
    if (Data.CombatAction)
    {
        CurrentAttack.Action = Data.CombatAction;
    }
    CurrentAttack.Weapon = Weapon;
    UCombatAction* Action = CurrentAttack.Action;
    if (!Action)
    {
        return FGameplayTag();
    }
    const FAttackData Attack = CurrentAttack;
    // The AI may make this one swing unblockable; the action asset is shared, so its flag is put back.
    const bool bWasUnblockable = Action->IsUnblockable;
    if (AttackHitPayload.AttackTags.HasTag(CombatComponentTags::AIAttributeUnblockable))
    {
        Action->IsUnblockable = true;
    }
    TargetHit->ReactToHit(Data, Attack, OpponentResponse);
    Action->IsUnblockable = bWasUnblockable;

    const UCombatAction* Response = OpponentResponse.Action;
    ACharacter* Npc = GetCharacter();
    ACharacter* Player = Cast<ACharacter>(TargetHit->GetOwner());
    const FGameplayTag AttackSound = Weapon->WeaponSoundTag;
    if (Response)
    {
        if (HitImpactTimeline)
        {
            HitImpactTimeline->PlayFromStart();
        }
        if (Response->Type == ECombatActionType::Defensive)
        {
            const AWeaponBase* Defending = TargetHit->GetDefendingWeapon(Attack.Direction);
            const FGameplayTag DefenceSound = Defending ? Defending->WeaponSoundTag : FGameplayTag();
            if (Response == TargetHit->GetParryAction())
            {
                TargetHit->OnParriedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
            else if (Config && Response == Config->AttackParryAction)
            {
                TargetHit->OnAttackParriedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
            else if (Response == TargetHit->GetOmniBlockAction())
            {
                TargetHit->OnOmniBlockedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
            else
            {
                TargetHit->OnBlockedNative.Broadcast(AttackSound, DefenceSound, Npc, Player);
            }
        }
        else
        {
            const UAbilitySystemComponent* PlayerAbilities = TargetHit->GetAbilitySystemComponent();
            TargetHit->OnHitTakenNative.Broadcast(uint8(Action->AttackStrength), AttackSound, TargetHit->GetEquippedArmorMaterial(), Npc, Player,
                                                  PlayerAbilities && PlayerAbilities->HasMatchingGameplayTag(CombatComponentTags::Stun));
        }
        OnAttackImpact.Broadcast(Attack, OpponentResponse);
        Weapon->NotifyAttackImpact(Attack, OpponentResponse, AttackHitPayload.HitLocation, false);
    }
    BP_ApplyAttackDamage(Attack, OpponentResponse, Weapon, TargetHit->GetMainWeapon_WeakPtr().Get());

    if (!Response)
    {
        return FGameplayTag();
    }
    if (Response == TargetHit->GetParryAction())
    {
        return CombatComponentTags::AIDefenseParry;
    }
    if (Response == TargetHit->GetBlockAction())
    {
        return CombatComponentTags::AIDefenseBlock;
    }
    if (Response == TargetHit->GetOmniBlockAction())
    {
        return CombatComponentTags::AIDefenseOmniBlock;
    }
    if (Response == TargetHit->GetAttackParryAction())
    {
        return CombatComponentTags::AIDefenseAttackParry;
    }
    if (!Config || Response != Config->NoneAction)
    {
        QS_LOG(LogCombatComponent, Warning, "An unusual defensive action was used! Parry anim bug?");
    }
    return FGameplayTag();
}
