// The player's side of the fight's events: hits taken and landed, enemy attacks announced and performed, the AI's
// reports, kills and dodges, and what they give the player (action slots, stamina and health, cooldowns, bleeding,
// lock targets, vibration, camera shake and the noise the AI hears).
#include "Components/PlayerCombatComponent.h"
#include "AI/Perception/AISense_Hearing.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/CombatAnimations.h"
#include "Calculations/MMC_CombatDamage.h"
#include "CharDevAttributeSet.h"
#include "CharacterBaseAttributeSet.h"
#include "CombatAIPayloads.h"
#include "CombatComponentInternal.h"
#include "CombatComponentTags.h"
#include "CombatFocusComponent.h"
#include "CombatHelpers.h"
#include "CombatStatQueries.h"
#include "Core/Random.h"
#include "Creatures/CreatureInterface.h"
#include "Data/ActivationChargeRestorationValues.h"
#include "Data/CombatAction.h"
#include "Data/CombatMode.h"
#include "FocusAbilityInterface.h"
#include "Framework/CameraComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "FeedbackBehavior.h"
#include "GamepadVibrationSubsystem.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIPayloads.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PlayerAttributeSet.h"
#include "Settings/CombatConfig.h"
#include "Subsystems/CombatSubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelCombatTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusConfig.h"
#include "VantrelStatsConsoleVariables.h"
#include "VantrelStatsSettings.h"
#include "Weapons/WeaponBase.h"

#include <algorithm>

using namespace CombatComponentTags;
using namespace CombatHelpers;

QS_IMPLEMENT_STRUCT(FCCAIActorAttackPayload, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FCCAIActorHitPayload, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FCCAIActorGuardChangedPayload, "VantrelCombat")
QS_IMPLEMENT_STRUCT(FAttackActivationChargeRestorationValue, "VantrelCombat", [](auto&) {})
QS_IMPLEMENT_STRUCT(FBlockActivationChargeRestorationValue, "VantrelCombat", [](auto&) {})
QS_IMPLEMENT_STRUCT(FParryActivationChargeRestorationValue, "VantrelCombat", [](auto&) {})

namespace
{
// An enemy announced on the player whose parry window has not opened within this many seconds is forgotten.
constexpr double PendingParryWindowLifetime = 3.0;

// The way from an AI agent back to its combat component. A missing agent, an agent without a pawn
// and a pawn without the component all end in null, so callers need a single check.
UCombatComponentBase* CombatOfStub(const UOstraAIStub* Stub)
{
    APawn* Pawn = Stub ? Stub->GetPawn() : nullptr;
    return Pawn ? Pawn->FindComponentByClass<UCombatComponentBase>() : nullptr;
}

// What a block, a parry and a landed hit restore before the charged-slot multiplier (the owner's attributes, 0
// without its sets).
float BlockRestoration(const UAbilitySystemComponent* Abilities, const UVantrelFocusConfig& Focus)
{
    // The three factors multiply, so a missing attribute set brings the whole gain to 0. A block
    // factor of 1.5, a configured gain of 0.2 and an active factor of 1 restore 0.3.
    return AttributeOf(Abilities, UCharDevAttributeSet::GetFocusChargesOnBlockRegenMultiplierAttribute()) * Focus.ActionSlotsGainOnBlock *
           AttributeOf(Abilities, UCharDevAttributeSet::GetFocusChargesActiveRegenMultiplierAttribute());
}

// Has the same shape as BlockRestoration with the parry values. OnDodge also pays out this amount,
// so a change here alters the reward for a perfect dodge as well.
float ParryRestoration(const UAbilitySystemComponent* Abilities, const UVantrelFocusConfig& Focus)
{
    return AttributeOf(Abilities, UCharDevAttributeSet::GetFocusChargesOnParryRegenMultiplierAttribute()) * Focus.ActionSlotsGainOnParry *
           AttributeOf(Abilities, UCharDevAttributeSet::GetFocusChargesActiveRegenMultiplierAttribute());
}

// Leaves out what depends on the single hit: the enemy's factor and the action's own multiplier
// are applied by OnSuccessfulHitDealtEvent on top of this.
float HitRestoration(const UAbilitySystemComponent* Abilities, const UVantrelFocusConfig& Focus)
{
    return AttributeOf(Abilities, UCharDevAttributeSet::GetFocusChargesOnHitRegenMultiplierAttribute()) * Focus.ActionSlotsGainOnHit *
           AttributeOf(Abilities, UCharDevAttributeSet::GetFocusChargesActiveRegenMultiplierAttribute());
}

// The enemy's own factor on what hitting it restores; 1 without it.
float GainOnHitMultiplierOf(const UAbilitySystemComponent* Enemy)
{
    // The fallback has to be 1 because the value is a factor in a product; 0 would wipe out the
    // gain for hits on enemies that lack the attribute.
    return AttributeOf(Enemy, UCharacterBaseAttributeSet::GetFocusChargesGainOnHitMultiplierAttribute(), 1.0f);
}

// A restoration of the first player pawn's combat component, for the statistics screen; 0 when a link is missing.
float PlayerRestoration(const UObject* WorldContext, float (*Restoration)(const UAbilitySystemComponent*, const UVantrelFocusConfig&))
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    const UPlayerCombatComponent* Combat = Pawn ? Pawn->FindComponentByClass<UPlayerCombatComponent>() : nullptr;
    // The restoration is passed in as a function pointer, so the three statistics share one walk
    // to the player. The result is the amount before GetActionSlotGainMultiplier, which the fight
    // applies separately.
    return Combat && Combat->FocusConfig ? Restoration(Combat->GetAbilitySystemComponent(), *Combat->FocusConfig) : 0.0f;
}
} // namespace

// The three values go through the same functions that pay out in the fight, so a change to a
// formula shows up on the screen too.
float FAttackActivationChargeRestorationValue::GetValue(const UObject* WorldContext) const { return PlayerRestoration(WorldContext, &HitRestoration); }
float FBlockActivationChargeRestorationValue::GetValue(const UObject* WorldContext) const { return PlayerRestoration(WorldContext, &BlockRestoration); }
float FParryActivationChargeRestorationValue::GetValue(const UObject* WorldContext) const { return PlayerRestoration(WorldContext, &ParryRestoration); }

// ---------------------------------------------------------------------------------------------------------------------
// Action slots

float UPlayerCombatComponent::GetActionSlotGainMultiplier() const
{
    // With scaling switched off, or without a config, gains pass unchanged. Otherwise the factor
    // depends on how many slots are charged already, and GainActionSlotsForHeal and the other gain
    // paths multiply by it once, just before ApplyActionSlotGain.
    if (!FocusConfig || !FocusConfig->bMultiplyActionRegenByChargeSlotMultiplier)
    {
        return 1.0f;
    }
    const float Charged = AttributeOf(ParentAbilitySystemComponent, UPlayerAttributeSet::GetChargedActionSlotsAttribute());
    // The thresholds are tested from the highest down, so the first match is the right one and
    // fractions round down: 2.7 charged slots fail the test for 3 and take
    // ChargedSlotMultiplier_3. A missing attribute reads as 0 and takes ChargedSlotMultiplier_1.
    if (Charged >= 3.0f)
    {
        return FocusConfig->ChargedSlotMultiplier_4;
    }
    if (Charged >= 2.0f)
    {
        return FocusConfig->ChargedSlotMultiplier_3;
    }
    if (Charged >= 1.0f)
    {
        return FocusConfig->ChargedSlotMultiplier_2;
    }
    return FocusConfig->ChargedSlotMultiplier_1;
}

// The common exit for action slot gains in this component. The amount must already include its
// multipliers, since it goes into the effect unchanged under the gain tag; without a focus config
// there is no effect to apply and the gain is dropped.
void UPlayerCombatComponent::ApplyActionSlotGain(float Amount)
{
    if (FocusConfig)
    {
        ApplyEffectClassWithMagnitudes(this, FocusConfig->ActionSlotsGainEffect, {{TAG_Effect_ActionSlotGain, Amount}});
    }
}

// The caller's amount is scaled by the charged slots alone; no regeneration attribute takes part.
void UPlayerCombatComponent::GainActionSlotsForHeal(float HealGain) { ApplyActionSlotGain(GetActionSlotGainMultiplier() * HealGain); }

void UPlayerCombatComponent::GainActionSlotsFromOtherNPCsAttack(float Multiplier)
{
    if (!FocusConfig)
    {
        return;
    }
    const float OnHit = AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetFocusChargesOnHitRegenMultiplierAttribute());
    // Multiplier is the caller's share for a hit the player did not land. A slot factor of 2, a
    // gain of 0.1, an attribute of 1 and a share of 0.5 give 0.1. The active regeneration
    // attribute used by HitRestoration is not part of this product.
    ApplyActionSlotGain(GetActionSlotGainMultiplier() * FocusConfig->ActionSlotsGainOnHit * OnHit * Multiplier);
}

void UPlayerCombatComponent::GainActionSlotsFromOtherNPCsDefence(bool bWasParrySuccessful, float Multiplier)
{
    if (!FocusConfig)
    {
        return;
    }
    // The outcome selects the configured gain and its matching attribute together, so a parry is
    // never scaled by the block attribute or the other way round.
    const float Defence =
        bWasParrySuccessful
            ? FocusConfig->ActionSlotsGainOnParry * AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetFocusChargesOnParryRegenMultiplierAttribute())
            : FocusConfig->ActionSlotsGainOnBlock * AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetFocusChargesOnBlockRegenMultiplierAttribute());
    ApplyActionSlotGain(GetActionSlotGainMultiplier() * Defence * Multiplier);
}

// ---------------------------------------------------------------------------------------------------------------------
// Small effects

void UPlayerCombatComponent::SetHitCounter(int32 N)
{
    // The chain length is kept in two places, an attribute and a loose tag count, and both are set
    // to N outright, not added to. Change them through this method so that they stay equal.
    if (!ParentAbilitySystemComponent)
    {
        return;
    }
    // An owner without the attribute still gets the tag count. Since OnSuccessfulHitDealtEvent
    // reads the attribute back to add one, the count for such an owner goes to 1 on each hit and
    // does not grow.
    if (ParentAbilitySystemComponent->HasAttributeSetForAttribute(UCharacterBaseAttributeSet::GetHitCounterAttribute()))
    {
        ParentAbilitySystemComponent->SetNumericAttributeBase(UCharacterBaseAttributeSet::GetHitCounterAttribute(), float(N));
    }
    ParentAbilitySystemComponent->SetLooseGameplayTagCount(TAG_Character_PerformedChainedHits, N);
}

// Also serves as the callback of HitChainTimer, which is why it takes no arguments.
void UPlayerCombatComponent::ResetHitCounter() { SetHitCounter(0); }

void UPlayerCombatComponent::ReportCombatNoise()
{
    if (const AActor* Owner = GetOwner())
    {
        ReportCombatNoiseAt(Owner->GetActorLocation());
    }
}

void UPlayerCombatComponent::ReportCombatNoiseAt(const FVector& Location)
{
    // Loudness is 1 and the owner is named as the instigator. A maximum range of 0 sets no limit
    // of its own, so how far the noise carries depends on the listener's hearing.
    UAISense_Hearing::ReportNoiseEvent(this, Location, 1.0f, GetOwner(), 0.0f, FGameplayTag(TAG_Combat).GetTagName());
}

void UPlayerCombatComponent::ShakeCamera()
{
    const AActor* Owner = GetOwner();
    UCameraComponent* Camera = Owner ? Owner->FindComponentByClass<UCameraComponent>() : nullptr;
    // Without a config the iterator is default constructed and must not be compared or read; the
    // next line tests Config first and so never touches it in that case.
    const auto Mode = Config ? Config->CombatModes.find(CombatModeState.Mode) : std::map<ECombatModeType, UCombatMode*>::const_iterator();
    const UCombatMode* CombatMode = Config && Mode != Config->CombatModes.end() ? Mode->second : nullptr;
    UClass* Shake = CombatMode ? CombatMode->ImpactCameraShakeAsset : nullptr;
    // The asset is stored as a plain class, so its base is checked before it is wrapped as a
    // camera shake. A mode without an asset, or an owner without a camera, simply gives no shake.
    if (Camera && Shake && Shake->IsChildOf(UCameraShakeBase::StaticClass()))
    {
        Camera->StartCameraShake(TSubclassOf<UCameraShakeBase>(Shake), 1.0f, ECameraShakePlaySpace::CameraLocal, FRotator());
    }
}

void UPlayerCombatComponent::Vibrate(FName RowName, UFeedbackBehavior* Asset) const
{
    UGamepadVibrationSubsystem* Vibration = UGamepadVibrationSubsystem::Get(this);
    if (!Vibration)
    {
        return;
    }
    // A row name takes precedence over the asset, so setting both plays the row. With neither set
    // nothing is played.
    if (!RowName.IsNone())
    {
        Vibration->PlayDataTableVibration(RowName, false, false);
    }
    else if (Asset)
    {
        Vibration->PlayVibration(Asset, false, false);
    }
}

void UPlayerCombatComponent::OnDodge(FGameplayTag DodgeTag)
{
    // An exact comparison: other dodges, child tags included, earn no charge and open no riposte
    // window.
    if (DodgeTag != TAG_Abilities_UltraDodge)
    {
        return;
    }
    if (Carries(this, TAG_CharDev_PerfectDodgeChargesRestore) && FocusConfig)
    {
        // A perfect dodge pays the same as a parry, provided the character has the matching
        // development tag. The riposte window below does not depend on that tag.
        ApplyActionSlotGain(GetActionSlotGainMultiplier() * ParryRestoration(ParentAbilitySystemComponent, *FocusConfig));
    }
    UWorld* World = GetWorld();
    if (World && Config && Config->PerfectDodgeRiposteWindow > 0.0f)
    {
        // The callback is empty on purpose: the running timer itself is the window, and
        // IsPerfectDodgeRiposteWindowOpen just asks whether it is active. Another perfect dodge
        // sets the same handle and so starts the window again at full length.
        World->GetTimerManager().SetTimer(PerfectDodgeRiposteTimer, FTimerDelegate::CreateLambda([] {}), Config->PerfectDodgeRiposteWindow, false);
    }
}

bool UPlayerCombatComponent::IsPerfectDodgeRiposteWindowOpen() const
{
    UWorld* World = GetWorld();
    return World && World->GetTimerManager().IsTimerActive(PerfectDodgeRiposteTimer);
}

void UPlayerCombatComponent::EnemyAttackWarning(UCombatComponentBase* Enemy, bool bWarningStarted, FName WeaponAttachSocket)
{
    // Warnings are passed on for the locked enemy alone. The null check matters, since without it
    // a missing enemy would equal an empty lock and raise the event.
    if (Enemy && Enemy == LockTargets.Lock.Get())
    {
        PlayerEvents.OnLockTargetAttackWarning.Broadcast(bWarningStarted, WeaponAttachSocket);
    }
}

void UPlayerCombatComponent::OnActiveAbilityHit(AActor* OtherActor, const FVector& ImpactPoint)
{
    PlayerEvents.OnPlayerWeaponCollidedWithOpponentForAbility.Broadcast(OtherActor, ImpactPoint);
}

// Handles a hit by an ability outside the usual swing. A killing blow on an agent that is not yet
// in combat gets an attack record made up for it and is reported to that agent; after that the
// agent performs the action for the hit tags, whether or not it will die.
void UPlayerCombatComponent::OnOpenWorldAbilityHit(AActor* Target, bool bWillDie, const FGameplayTagContainer& HitTags)
{
    UCombatComponentBase* TargetCombat = Target ? Target->FindComponentByClass<UCombatComponentBase>() : nullptr;
    UOstraAIStub* TargetStub = TargetCombat ? TargetCombat->GetAIStub() : nullptr;
    UWorld* World = GetWorld();
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (bWillDie && TargetStub && !TargetStub->IsInCombat() && CombatModeState.Mode != ECombatModeType::None)
    {
        // The killing blow reaches the agent as a strong claw attack from above.
        const UAnimInstance* Anim = GetOwnerAnimInstance();
        FAttackData Attack;
        // No montage instance belongs to this made-up attack, so the id is set to -1 and not to
        // one that could match a playing instance.
        Attack.PlayedAttackMontageInstanceID = -1;
        Attack.Direction = EWeaponSwingDirection::Top;
        Attack.Target = TargetCombat;
        Attack.PlayedAttackMontage = Anim ? Anim->GetCurrentActiveMontage() : nullptr;
        Attack.TimePerformed = NowSeconds(this);
        Attack.CustomParryWindowMultiplierPerAttack = 1.0f;
        Attack.AttackType = EAttackType::First;
        const AActor* Owner = GetOwner();
        // Height is ignored for the distance tag, so a target directly below counts as close.
        // Without an owner the distance is 0.
        const float Distance = Owner ? float(FVector::Dist2D(Owner->GetActorLocation(), Target->GetActorLocation())) : 0.0f;
        if (const FGameplayTag DistanceTag = GetDistanceAttackTag(Distance); DistanceTag.IsValid())
        {
            Attack.AttackTags.AddTag(DistanceTag);
        }
        Attack.AttackTags.AddTag(TAG_Combat_ActionDirection_Top);
        // The record is stored before the report because the payload is built from CurrentAttack,
        // and it stays in place until the agent's dynamic action below has been started.
        CurrentAttack = Attack;
        if (AI)
        {
            FOstraAI_AttackHit_Payload Payload;
            Payload.Attacker = GetAIStub();
            Payload.Target = TargetStub;
            Payload.HitLocation = Owner ? Owner->GetActorLocation() : FVector::ZeroVector();
            Payload.AttackData = FInstancedStruct::Make(CurrentAttack);
            Payload.ActionTags = FGameplayTagContainer(TAG_OstraAI_Weapon_Claws);
            Payload.ActionTags.AddTag(TAG_OstraAI_Strength_Strong);
            Payload.ActionTags.AddTag(DirectionTop);
            FOstraAIEvent Event;
            Event.EventTag = AIEventAttackHit;
            Event.Recipient = TargetStub;
            Event.Payload = FInstancedStruct::Make(Payload);
            Event.TimeStamp = float(NowSeconds(this));
            AI->ReportEventToStub(TargetStub, Event);
        }
    }
    if (TargetStub)
    {
        TargetStub->PerformDynamicAction(HitTags);
    }
    // Emptied on every path, also when no record was made above, so nothing later can take this
    // ability hit for a swing in progress.
    CurrentAttack = FAttackData();
}

bool UPlayerCombatComponent::IsCriticalHitAgainst(UCombatComponentBase* Target, const FGameplayTagContainer& Tags) const
{
    if (!Target || !ParentAbilitySystemComponent)
    {
        return false;
    }
    // Each call rolls anew, so a caller that needs the answer twice for one hit must keep the
    // first result. The comparison is strict, so a chance of 0 can never succeed.
    return FMath::FRand() < ComputeCritChance(ParentAbilitySystemComponent, Target->GetAbilitySystemComponent(), Tags, FGameplayTagContainer());
}

bool UPlayerCombatComponent::IsInstantKillAgainst(UCombatComponentBase* Target, const FGameplayTagContainer& Tags) const
{
    if (!Target)
    {
        return false;
    }
    // A roll of its own, independent of the critical one, against the chance worked out from both
    // sides' abilities and the attack's tags.
    return FMath::FRand() < CombatStatQueries::GetInstantKillChance(ParentAbilitySystemComponent, Target->GetAbilitySystemComponent(), Tags);
}

// ---------------------------------------------------------------------------------------------------------------------
// The player is hit

void UPlayerCombatComponent::ReactToHit(const FCombatNotifyData& AnimData, const FAttackData& AttackData, FAttackData& Response)
{
    // Runs in three stages: the player's own queue and combo are cut, the base class handles the
    // hit, and then the action found in Response decides the rewards, counters and vibration. At
    // the end the attacker may become the new lock target.
    UCombatComponentBase* Attacker = AttackData.Instigator;
    if (UCombatSubsystem* Subsystem = CombatSubsystem.Get())
    {
        Subsystem->bPlayerEngaged = true;
    }
    Attackers.LastReceivedAttack = AttackData.Action;
    Attackers.LastReceivedDirection = AttackData.Direction;
    // The queued attack and the open combo are dropped before the base class reacts, so a
    // follow-up chosen before the hit cannot carry on through the reaction.
    ResetQueuedAttack();
    CloseComboWindow();
    ReportCombatNoise();
    ShakeCamera();

    Super::ReactToHit(AnimData, AttackData, Response);

    AActor* AttackerActor = Attacker ? Attacker->GetOwner() : nullptr;
    // Read after the base call, since Response is handed to it to be filled. An action still null
    // at this point means that the hit was not answered.
    const UCombatAction* Answer = Response.Action;
    // The answer is recognised by comparing action pointers. The null test comes first because
    // ParryAction itself may be unset, and two nulls would otherwise pass as a parry.
    if (Answer && Answer == ParryAction)
    {
        // Counts parries in a row: a block or a hit taken sets it back to 0, while the kill count
        // survives a block and is lost on a hit taken.
        ++Counts.Parries;
        PlayerEvents.OnPlayerParriedAttack.Broadcast(AttackerActor);
        if (FocusConfig)
        {
            ApplyActionSlotGain(GetActionSlotGainMultiplier() * ParryRestoration(ParentAbilitySystemComponent, *FocusConfig));
        }
        const float WeaknessChance = AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetParryWeaknessChanceAttribute());
        // The roll succeeds when the chance exceeds a random number between 0 and 1, so 0.25 works
        // about one time in four. Testing for a positive chance first saves the roll for
        // characters without the upgrade.
        if (Attacker && WeaknessChance > 0.0f && WeaknessChance > FMath::FRand())
        {
            Attacker->ApplyWeakness();
        }
        // A boss is never stunned by a parry.
        const float StunChance = Carries(Attacker, TAG_Stats_IsBoss) ? 0.0f : AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetParryStunChanceAttribute());
        // An attacker that is already stunned is left alone, so a second parry does not try to
        // stun it again.
        if (Attacker && StunChance > 0.0f && !Carries(Attacker, Stun))
        {
            Attacker->TryStunWithChance(StunChance);
        }
        Vibrate(ParryEffectName, ParryEffect);
    }
    else if (Answer && Answer == BlockAction)
    {
        PlayerEvents.OnPlayerBlockedAttack.Broadcast(AttackerActor);
        if (FocusConfig)
        {
            ApplyActionSlotGain(GetActionSlotGainMultiplier() * BlockRestoration(ParentAbilitySystemComponent, *FocusConfig));
        }
        Vibrate(BlockEffectName, BlockEffect);
        Counts.Parries = 0;
    }
    else if (Answer && Answer == GetOmniBlockAction() && Config && Config->StaminaRegenBlockTime_AfterOmniblock > 0.0f)
    {
        PlayerEvents.OnPlayerOmniBlockedAttack.Broadcast(AttackerActor);
        ApplyDamageEffect(this, this, OutgoingSpecs.BlockStaminaRegen, BlockStaminaRegenTime, Config->StaminaRegenBlockTime_AfterOmniblock, FGameplayTagContainer());
        Vibrate(OmniBlockEffectName, OmniBlockEffect);
        Counts.Parries = 0;
    }
    else
    {
        // Being hit ends all the streaks at once: the hit chain, the parries in a row and the
        // kills.
        ResetHitCounter();
        Counts.Parries = 0;
        Counts.Kills = 0;
        Vibrate(TakeHitEffectName, TakeHitEffect);
    }

    // The rest only concerns moving the lock, so it stops for a hit without an attacker or from
    // the enemy already locked.
    if (!Attacker || Attacker == LockTargets.Lock.Get())
    {
        return;
    }
    // Attackers run by agents have to earn the lock: they need a board and the standard ticket,
    // and the player must not be hard locked, in a finisher or in the middle of a swing. Other
    // attackers take the lock straight away.
    if (Attacker->UsesStubAI())
    {
        const UOstraAIStub* Stub = Attacker->GetAIStub();
        const bool bHoldsTicket = Stub && Stub->GetAIBoard() && Stub->HasTag(TAG_OstraAI_Ticket_Standard);
        if (!bHoldsTicket || LockTargets.bHardLock || Finishers.bInProgress || CurrentState == ECombatState::Startup || CurrentState == ECombatState::Active)
        {
            return;
        }
    }
    SetLockTarget(Attacker);
}

EDefenseType UPlayerCombatComponent::ReactToCustomHit(FGameplayTagContainer Tags, AActor* Caster, EWeaponSwingDirection InHitDirection, bool bIsBlockable,
                                                      float ParryWindow)
{
    // The base class judges the hit first and its result picks the feedback. Results other than
    // None and Parry, such as a block, change no counter and play nothing here.
    const EDefenseType Result = Super::ReactToCustomHit(Tags, Caster, InHitDirection, bIsBlockable, ParryWindow);
    if (Result == EDefenseType::None)
    {
        ResetHitCounter();
        Counts.Parries = 0;
        Counts.Kills = 0;
        Vibrate(TakeHitEffectName, TakeHitEffect);
    }
    else if (Result == EDefenseType::Parry)
    {
        ++Counts.Parries;
        if (FocusConfig)
        {
            // Same reward as for a parried weapon attack in ReactToHit; the two places have to be
            // kept in step.
            ApplyActionSlotGain(GetActionSlotGainMultiplier() * ParryRestoration(ParentAbilitySystemComponent, *FocusConfig));
        }
        Vibrate(ParryEffectName, ParryEffect);
    }
    return Result;
}

void UPlayerCombatComponent::ReactToCustomStun(UAnimMontage* StunLoopMontage, UAnimMontage* StunEndMontage)
{
    Super::ReactToCustomStun(StunLoopMontage, StunEndMontage);
    // Vibrate prefers the row name, but the asset decides whether it is called at all, so a row
    // name set alone stays silent here.
    if (GetOwnerAnimInstance() && TakeCustomStunEffect)
    {
        Vibrate(TakeCustomStunEffectName, TakeCustomStunEffect);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The player's attack reaches a target

void UPlayerCombatComponent::ResolveIncomingAttack(const FCombatNotifyData& NotifyData, TWeakObjectPtr<UCombatComponentBase> Target, const FVector& ImpactPoint)
{
    // Called when the player's swing touches something. The base class resolves the hit; around it
    // this method handles noise, shake, lock candidates, the report to the AI and the action slot
    // gain. Without a current action there is no attack to resolve.
    if (!CurrentAttack.Action)
    {
        return;
    }
    UCombatComponentBase* Defender = Target.Get();
    auto* Npc = Cast<UNPCCombatComponent>(Defender);
    // A friendly character is written into the hit window as reached and then left out of
    // everything else: no noise, no shake, no damage and no lock.
    if (Npc && Npc->CurrentAttitude == ECharacterAttitude::Friendly)
    {
        HitWindow.Reach(Npc->GetOwner());
        return;
    }
    ReportCombatNoise();
    ShakeCamera();
    if (Npc)
    {
        // Collected here and judged later by LockOntoHitEnemy, which sees all the characters this
        // attack touched and not just the first.
        LockTargets.PotentialNewTargets.push_back(Npc);
    }
    // Only an answer to this hit counts: a defender that does not answer (one run by the AI) leaves it empty.
    OpponentResponse = FAttackData();
    // Asked before the base call because resolving the hit can change the defender. The value
    // describes it as the blow found it, so a killing blow is still reported to the AI below.
    const bool bDefenderInFight = Defender && !Defender->IsUntargetable();
    Super::ResolveIncomingAttack(NotifyData, Target, ImpactPoint);
    if (bDefenderInFight && CurrentAttack.Weapon)
    {
        ReportHitToAI(Defender, ImpactPoint);
    }
    const UCombatAction* Answer = OpponentResponse.Action;
    // Slots are gained for an answer that is not defensive. A defender run by the AI leaves the
    // answer empty and ends here; hits reported as successful are paid in
    // OnSuccessfulHitDealtEvent.
    if (!FocusConfig || !Answer || Answer->Type == ECombatActionType::Defensive)
    {
        return;
    }
    // The action was checked at the top, but the base call has run since then and may have
    // replaced CurrentAttack, so it is checked again.
    const float ActionMultiplier = CurrentAttack.Action ? CurrentAttack.Action->ActionSlotGainMultiplier : 1.0f;
    ApplyActionSlotGain(GetActionSlotGainMultiplier() * FocusConfig->ActionSlotsGainOnHit *
                        GainOnHitMultiplierOf(Defender ? Defender->GetAbilitySystemComponent() : nullptr) * ActionMultiplier);
}

// Turns the landed swing into an AI event and sends it to both agents. It does nothing unless both
// have one and the defender's is active. Defender must not be null, which ResolveIncomingAttack
// ensures through its bDefenderInFight test.
void UPlayerCombatComponent::ReportHitToAI(UCombatComponentBase* Defender, const FVector& ImpactPoint)
{
    // The agent itself is asked: the component's cached answer may come from before its pawn was bound to it.
    UOstraAIStub* DefenderStub = Defender->GetAIStub();
    UOstraAIStub* PlayerStub = GetAIStub();
    UWorld* World = GetWorld();
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    // The subsystem was found through the world, so a non-null AI also guarantees the world that
    // is used for the time stamp further down.
    if (!AI || !PlayerStub || !DefenderStub || !IsValid(DefenderStub) || !UOstraAISubsystem::IsAIStubActive(DefenderStub))
    {
        return;
    }
    FOstraAI_AttackHit_Payload Payload;
    Payload.Attacker = PlayerStub;
    Payload.Target = DefenderStub;
    Payload.AttackType = AIAttackTypeMeleeSwing;
    Payload.HitLocation = ImpactPoint;
    // What the victim's damaged reaction takes: the agent's own defender applies no damage of the combat module.
    Payload.Damage = CurrentAttack.Action ? CurrentAttack.Action->GetDamage(this) : 0.0f;
    Payload.ActionTags = CurrentAttack.AttackTags;
    Payload.EffectTags = CurrentAttack.AttackTags;
    Payload.OverlappingWeaponActor = CurrentAttack.Weapon;
    // The whole attack record is wrapped into the payload, so listeners can read details for which
    // the payload has no field of its own.
    Payload.AttackData = FInstancedStruct::Make(CurrentAttack);
    FOstraAIEvent Event;
    Event.EventTag = AIEventAttackHit;
    Event.Payload = FInstancedStruct::Make(Payload);
    Event.TimeStamp = float(World->GetTimeSeconds());
    // The victim's triggers and records hear it, and the player's agent keeps it as its own hit.
    AI->ReportEventToStub(DefenderStub, Event);
    AI->ReportEventToStub(PlayerStub, Event);
}

// Vibrates for a living creature. This is decided before the base call, because that call may kill
// the creature and the killing blow would then feel like hitting a corpse. A creature without an
// ability component counts as alive.
void UPlayerCombatComponent::HitCreature(AActor* OtherActor, const FVector& ImpactPoint)
{
    const auto* Creature = Cast<ICreatureInterface>(OtherActor);
    const auto* AbilityOwner = Cast<IAbilitySystemInterface>(OtherActor);
    const UAbilitySystemComponent* Abilities = AbilityOwner ? AbilityOwner->GetAbilitySystemComponent() : nullptr;
    if (Creature && !(Abilities && Abilities->HasMatchingGameplayTag(Dead)))
    {
        Vibrate(AttackEffectName, AttackEffect);
    }
    Super::HitCreature(OtherActor, ImpactPoint);
}

// Settles the lock after an attack from the characters gathered by ResolveIncomingAttack. If the
// locked enemy was among them the lock stays; otherwise the first aggressive one in the order of
// the hits takes it.
void UPlayerCombatComponent::LockOntoHitEnemy()
{
    if (LockTargets.PotentialNewTargets.empty())
    {
        return;
    }
    const UCombatComponentBase* Locked = LockTargets.Lock.Get();
    const bool bLockedWasHit =
        Locked && std::any_of(LockTargets.PotentialNewTargets.begin(), LockTargets.PotentialNewTargets.end(), [Locked](const auto& Hit) { return Hit.Get() == Locked; });
    if (!bLockedWasHit)
    {
        for (const TWeakObjectPtr<UNPCCombatComponent>& Hit : LockTargets.PotentialNewTargets)
        {
            // The list holds weak pointers, so a character destroyed since the hit reads as null
            // and is passed over.
            if (UNPCCombatComponent* Enemy = Hit.Get(); Enemy && Enemy->CurrentAttitude == ECharacterAttitude::Aggressive)
            {
                SetLockTarget(Enemy);
                break;
            }
        }
    }
    // Emptied whether or not the lock moved, so that the next attack is judged on its own hits.
    LockTargets.PotentialNewTargets.clear();
}

// ---------------------------------------------------------------------------------------------------------------------
// Enemy attacks on the player

void UPlayerCombatComponent::NotifyIncomingAttack(UCombatComponentBase* Attacker, const FAttackData& Attack)
{
    // Records an announced attack on the player. The notice and the lock target marking happen
    // even when the attacker is unknown; everything after that needs one. OnEnemyAttackPerformed
    // is the counterpart that undoes the entries when the attack is over.
    Attackers.bAttackNoticed = true;
    MarkLockTarget();
    if (!Attacker)
    {
        return;
    }
    const double Now = NowSeconds(this);
    // Both maps are keyed by attacker, so a second attack by the same enemy replaces the time and
    // does not add an entry. The pending entry is used up by UpdatePendingParryWindows, the other
    // one is erased when the attack ends.
    Attackers.AttacksOnMe[Attacker] = Now;
    Attackers.PendingParryWindows[Attacker] = Now;
    Attacker->StartBlockAssistSlowdown(this, Attack);
    if (Attacker == LockTargets.Lock.Get())
    {
        PlayerEvents.OnLockTargetStartedAttack.Broadcast(Attack);
        // The old binding is removed before the new one is made. An enemy that announces two
        // attacks in a row would otherwise call the handler twice for one finish.
        Attacker->Events.OnAttackFinishedNative.Remove(LockOn.AttackFinishedHandle);
        LockOn.AttackFinishedHandle = Attacker->Events.OnAttackFinishedNative.AddUObject(this, &UPlayerCombatComponent::OnEnemyAttackPerformed);
    }
    else if (const UOstraAIStub* Stub = Attacker->UsesStubAI() ? Attacker->GetAIStub() : nullptr; Stub && Stub->GetAIBoard())
    {
        // An attacker that is not the lock target becomes the helper, provided it is run by an
        // agent with a board. Others are still tracked as Enemy below.
        Attackers.Helper = Attacker;
        PlayerEvents.OnHelperStartedAttack.Broadcast(Attack);
    }
    // Set before the event that follows, so its listeners can already ask IsAttackerInFrontOfMe
    // about this attacker. Listeners to the lock target and helper events above still find the
    // previous enemy.
    Attackers.Enemy = Attacker;
    PlayerEvents.OnEnemyStartedAttack.Broadcast(Attack);
}

// Closes what NotifyIncomingAttack opened. It is reached through the lock target's finished
// delegate as well as from OnNPCAttackEvent, so each step first checks that its part is still open
// or matches this attacker.
void UPlayerCombatComponent::OnEnemyAttackPerformed(const FAttackData& Attack)
{
    UCombatComponentBase* Attacker = Attack.Instigator;
    if (Attacker)
    {
        Attackers.AttacksOnMe.erase(TWeakObjectPtr<UCombatComponentBase>(Attacker));
        if (Cast<UNPCCombatComponent>(Attacker))
        {
            Attacker->RemoveSlowdown();
        }
    }
    if (Attacker && Attacker == LockTargets.Lock.Get())
    {
        if (LockOn.AttackFinishedHandle.IsValid())
        {
            // The handle is reset together with the binding, so an invalid handle means that
            // nothing is bound. The next announced attack binds again.
            Attacker->Events.OnAttackFinishedNative.Remove(LockOn.AttackFinishedHandle);
            LockOn.AttackFinishedHandle.Reset();
        }
        PlayerEvents.OnLockTargetPerformedAttack.Broadcast(Attack);
    }
    if (Attacker && Attacker == Attackers.Helper.Get())
    {
        PlayerEvents.OnHelperPerformedAttack.Broadcast(Attack);
        // A helper with its weak spot showing stays the helper after its attack; the release then
        // comes with the weak spot event in OnNPCAttackEvent.
        if (!Carries(Attacker, TAG_OstraAI_WeakSpot))
        {
            Attackers.Helper.Reset();
            PlayerEvents.OnCurrentlyAttackingHelperRemoved.Broadcast();
        }
        CombatModeState.bFocusOnHelperReported = false;
        PlayerEvents.OnFocusOnHelperChanged.Broadcast(nullptr);
    }
    if (Attacker && Attacker == Attackers.Enemy.Get())
    {
        // The event goes out before the pointer is cleared, so listeners can still read which
        // enemy it was. For the helper above the order is the reverse.
        PlayerEvents.OnCurrentlyAttackingEnemyAttackEnded.Broadcast();
        Attackers.Enemy.Reset();
    }
    PlayerEvents.OnEnemyPerformedAttack.Broadcast(Attack);
}

// Looks through the announced attacks and reports those whose parry window has just opened. An
// entry ends in one of two ways, by being forgotten or by opening, and otherwise waits for the
// next call. As an opened entry is erased, each announcement is reported at most once.
void UPlayerCombatComponent::UpdatePendingParryWindows()
{
    const double Now = NowSeconds(this);
    const float Multiplier = GetParryWindowMultiplier();
    std::vector<UCombatComponentBase*> Opened;
    for (auto It = Attackers.PendingParryWindows.begin(); It != Attackers.PendingParryWindows.end();)
    {
        UCombatComponentBase* Attacker = It->first.Get();
        // An attack announced at 10.0 is still asked at 12.9, because 10.0 is not below 9.9, and
        // forgotten at 13.5, because it is below 10.5. Without this an enemy whose window never
        // opens would stay in the map.
        if (!Attacker || It->second < Now - PendingParryWindowLifetime)
        {
            // Erasing returns the next iterator, so the loop advances in the last branch alone; a
            // further increment here would skip an entry.
            It = Attackers.PendingParryWindows.erase(It);
        }
        else if (Attacker->IsParryWindowOpenAt(float(Now), Multiplier, true))
        {
            Opened.push_back(Attacker);
            It = Attackers.PendingParryWindows.erase(It);
        }
        else
        {
            ++It;
        }
    }
    // Broadcast once the map is settled: a listener may announce another attack.
    for (UCombatComponentBase* Attacker : Opened)
    {
        PlayerEvents.OnParryWindowOpened.Broadcast(Attacker);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// AI events

void UPlayerCombatComponent::OnNPCAttackEvent(const FOstraAIEvent& Event)
{
    // Entry point for the AI's reports on the fight, sorted by tag. Started and performed attacks
    // share a payload and are handled together; defended and successful hits go to their own
    // methods, and a changed weak spot is dealt with at the end.
    const FGameplayTag& Tag = Event.EventTag;
    if (Tag == TAG_OstraAI_Event_NPCAttackStarted || Tag == TAG_OstraAI_Event_NPCAttackPerformed)
    {
        const auto* Payload = Event.Payload.GetPtr<FCCAIActorAttackPayload>();
        // Attacks between other characters are ignored unless they are flagged as a warning, so
        // the player's records hold just what concerns the player.
        if (!Payload || !(Payload->bWarning || Payload->bAttackOnPlayer))
        {
            return;
        }
        UCombatComponentBase* Attacker = Payload->AttackData.Instigator;
        if (Tag == TAG_OstraAI_Event_NPCAttackStarted)
        {
            // The attack is recorded before the warning is passed on, so a listener to the warning
            // finds the attacker already set as the current enemy.
            NotifyIncomingAttack(Attacker, Payload->AttackData);
            if (Payload->bWarning)
            {
                EnemyAttackWarning(Attacker, true, FName());
            }
            return;
        }
        OnEnemyAttackPerformed(Payload->AttackData);
        // The end of the warning is sent for each performed attack, even if none was started, so
        // listeners must accept an end without a beginning.
        EnemyAttackWarning(Attacker, false, FName());
        return;
    }
    if (Tag == TAG_OstraAI_Event_AttackDefended)
    {
        OnAttackDefendedEvent(Event);
        return;
    }
    if (Tag == TAG_OstraAI_Event_SuccessfulHitDealt)
    {
        OnSuccessfulHitDealtEvent(Event);
        return;
    }
    if (Tag == TAG_OstraAI_Event_WeakSpotChanged)
    {
        const auto* Payload = Event.Payload.GetPtr<FOstraAI_WithStub_Payload>();
        const UOstraAIStub* Stub = Payload ? Payload->Stub.Get() : nullptr;
        UCombatComponentBase* Enemy = CombatOfStub(Stub);
        PlayerEvents.OnEnemyWeakspotChanged.Broadcast(Enemy);
        const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
        // The helper is released once its board shows no attack action running, or when it carries
        // the weak spot tag. Without a board the tag alone decides.
        if (Enemy && Enemy == Attackers.Helper.Get() &&
            ((Board && !Board->HasActiveActionWithTag(TAG_OstraAI_Action_Attack)) || Carries(Enemy, TAG_OstraAI_WeakSpot)))
        {
            Attackers.Helper.Reset();
        }
    }
}

// The player's own attack was parried. Plain blocks are left out, and so is a report that arrives
// when no current attack has an instigator. The method ends the attack for its listeners, plays
// the player's recoil and settles the stamina for claws.
void UPlayerCombatComponent::OnAttackDefendedEvent(const FOstraAIEvent& Event)
{
    const auto* Payload = Event.Payload.GetPtr<FOstraAI_AttackDefended_Payload>();
    if (!Payload || !CurrentAttack.Instigator ||
        (Payload->DefenseType != AIDefenseParry && Payload->DefenseType != AIDefenseAttackParry))
    {
        return;
    }
    if (CVarPrintCombatDamageStats.GetValueOnGameThread() || UVantrelStatsEditorSettings::ShouldPrintCombatDamageStats())
    {
        QS_LOG(LogCombatComponent, Log, "# Attack parried");
    }
    const float Now = float(NowSeconds(this));
    UCombatComponentBase* Defender = CombatOfStub(Payload->Defender.Get());
    if (Payload->DefenseType == AIDefenseParry)
    {
        ActivityTimes.LastDefenseTime = Now;
        // The parry sound needs the weapons of both sides, so it is skipped when the defender is
        // gone or has no main weapon; the rest of the reaction still runs.
        if (Defender && Defender->GetMainWeapon())
        {
            // The weapon in the defender's primary slot answers; its sound goes with the parry.
            Events.OnParriedNative.Broadcast(SoundTagOf(CurrentAttack.Weapon), SoundTagOf(Defender->GetMainWeapon()), GetCharacter(),
                                      Cast<ACharacter>(Defender->GetOwner()));
        }
    }
    Events.OnAttackDefendedNative.Broadcast(CurrentAttack);
    Events.OnAttackEnded.Broadcast(CurrentAttack);
    if (Payload->DefenseType == AIDefenseAttackParry)
    {
        // Has to be set before the montage is picked below, as the latch chooses between the
        // attack parry reactions and the ordinary parry reactions.
        CounterLatches.bParryStunLatch = true;
        ActivityTimes.LastDefenseTime = Now;
    }
    if (const UCombatAnimationConfig* Animations = GetCurrentCombatAnimations())
    {
        FGameplayTagContainer OwnTags;
        if (ParentAbilitySystemComponent)
        {
            ParentAbilitySystemComponent->GetOwnedGameplayTags(OwnTags);
        }
        FCombatNotifyData Notify;
        Notify.ActionDirection = CurrentAttack.Direction;
        const FAnimMontageSet& Set = CounterLatches.bParryStunLatch ? Animations->AttackParryReacts : Animations->ParryReacts;
        PlayBlockParryReaction(PickReactionMontage(Set, OwnTags, Notify, CurrentAttack, false), true);
    }
    if (CurrentAttack.AttackTags.HasTag(WeaponClaws))
    {
        // Gives back a share of what the attack cost: with 0.3 and a last cost of 20 that is 6
        // stamina. The cost is then cleared so that the same attack cannot be refunded again.
        const float Restored = AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetStaminaRegenPercentOnClawsAttackBlockedAttribute()) * DefenceMemory.LastStaminaCost;
        ApplyDamageEffect(this, this, OutgoingSpecs.StaminaCombatRestore, DamageStamina, Restored, FGameplayTagContainer());
        DefenceMemory.LastStaminaCost = 0.0f;
    }
}

// Rewards a hit that the AI reports as landed, reading the details from CurrentAttack. Slots,
// sound event, hit chain and bleeding come first, then the extras for critical, jump and riposte
// attacks, which may all apply to one hit. Without a current action nothing is granted.
void UPlayerCombatComponent::OnSuccessfulHitDealtEvent(const FOstraAIEvent& Event)
{
    const UCombatAction* Action = CurrentAttack.Action;
    if (!Action)
    {
        const UOstraAIStub* Agent = AIStub.Get();
        QS_LOG(LogCombatComponent, Warning, "OstraAI.Event.SuccessfulHitDealt: CurrentAttack.Action is NULL (%s)",
               Agent ? Agent->GetName().c_str() : "None");
        return;
    }
    const auto* Payload = Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
    // A missing payload or target does not stop the method: the chain still grows and the events
    // carry a null actor, while everything that needs the enemy is skipped.
    const UOstraAIStub* TargetStub = Payload ? Payload->Target.Get() : nullptr;
    AActor* HitActor = TargetStub ? TargetStub->GetPawn() : nullptr;
    UCombatComponentBase* Enemy = CombatOfStub(TargetStub);
    UAbilitySystemComponent* EnemyAbilities = Enemy ? Enemy->GetAbilitySystemComponent() : nullptr;
    if (CurrentAttack.Weapon && FocusConfig)
    {
        // Four factors multiply: 1.5 for the charged slots, 0.2 as the restoration, 1 for the
        // enemy and 2 for the action give 0.6. A hit without a weapon earns nothing here.
        ApplyActionSlotGain(GetActionSlotGainMultiplier() * HitRestoration(ParentAbilitySystemComponent, *FocusConfig) * GainOnHitMultiplierOf(EnemyAbilities) *
                            Action->ActionSlotGainMultiplier);
    }
    // Without a weapon the hit reads as a light one on the default material.
    const AWeaponBase* HitWeapon = CurrentAttack.Weapon;
    Events.OnHitTakenNative.Broadcast(uint8(HitWeapon ? Action->AttackStrength : EAttackStrength::Light), SoundTagOf(HitWeapon),
                               HitWeapon && Enemy ? Enemy->GetEquippedArmorMaterial() : uint8(1), GetCharacter(), Cast<ACharacter>(HitActor), false);

    // The successful-hit step: the chain grows, bleeding may start.
    const float Counter = AttributeOf(ParentAbilitySystemComponent, UCharacterBaseAttributeSet::GetHitCounterAttribute());
    // Reads the chain, adds one and writes it back through SetHitCounter, so the attribute and the
    // tag count move together.
    SetHitCounter(int32(Counter) + 1);
    if (UWorld* World = GetWorld())
    {
        // Setting the same handle again restarts the delay, so the chain lasts as long as each hit
        // lands within HitChainResetDelay of the one before and falls to 0 after that.
        World->GetTimerManager().SetTimer(HitChainTimer, this, &UPlayerCombatComponent::ResetHitCounter, HitChainResetDelay, false);
    }
    bool bBled = false;
    // Allows one bleeding per hit. Once it has been applied, later calls return false without
    // rolling, so the riposte chance further down is a second try only when the first one failed.
    auto Bleed = [&](float Chance) {
        if (!bBled && Enemy && Chance > FMath::FRand())
        {
            Enemy->ReceiveBleeding(ParentAbilitySystemComponent, OutgoingSpecs.Bleeding);
            bBled = true;
            return true;
        }
        return false;
    };
    if (Bleed(AttributeOf(ParentAbilitySystemComponent, UCharacterBaseAttributeSet::GetOnAttackBleedingChanceAttribute())))
    {
        PlayerEvents.OnPlayerAppliedBleeding.Broadcast(HitActor);
    }
    PlayerEvents.OnPlayerLandedSuccessfulAttack.Broadcast(HitActor);

    const FGameplayTagContainer& Tags = CurrentAttack.AttackTags;
    // HasTagExact accepts the tag itself alone, while HasTag also accepts its children. A more
    // detailed child tag of the critical hit therefore does not make the hit critical by itself.
    const bool bCritical = Tags.HasTagExact(TAG_Combat_CriticalHit);
    const bool bJump = Tags.HasTagExact(TAG_Abilities_JumpAttack);
    const bool bRiposte = Tags.HasTag(TAG_Combat_AttackAfterParry) || Tags.HasTag(TAG_Combat_AttackAfterBlock);
    // The ordinary vibration is for plain hits. The special kinds play their own below, and a hit
    // that is both critical and a jump attack asks for both.
    if (!bCritical && !bJump && !bRiposte)
    {
        Vibrate(AttackEffectName, AttackEffect);
    }
    if (bCritical)
    {
        PlayerEvents.OnPlayerDealtCriticalDamage.Broadcast(HitActor);
        if (UCombatFocusComponent* Focus = CombatFocusComponent.Get())
        {
            // One fraction for each ability type, read from the player's attributes.
            Focus->ReduceCooldownsByTypeFraction(
                {{EFocusAbilityType::Combat, AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetSwordSkillCooldownMultiplierOnCritHitAttribute())},
                 {EFocusAbilityType::Vampire, AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetVampireSkillCooldownMultiplierOnCritHitAttribute())},
                 {EFocusAbilityType::Magic, AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetSpellCooldownMultiplierOnCritHitAttribute())}});
        }
        if (CurrentAttack.Weapon && CurrentAttack.Weapon->WeaponType == EWeaponType::Claw)
        {
            // A critical hit with claws ends the chain. This has to come after the increment
            // above, which would otherwise leave the chain at 1.
            ResetHitCounter();
        }
        Vibrate(CriticalAttackEffectName, CriticalAttackEffect);
        if (Tags.HasTagExact(TAG_Combat_CriticalHit_RefundStamina))
        {
            // Refunds the full cost of the last attack and then clears it, so
            // OnAttackDefendedEvent finds nothing left to give back.
            ApplyDamageEffect(this, this, OutgoingSpecs.StaminaCombatRestore, DamageStamina, DefenceMemory.LastStaminaCost, FGameplayTagContainer());
            DefenceMemory.LastStaminaCost = 0.0f;
        }
    }
    if (bJump)
    {
        const float StaminaDamage = AttributeOf(ParentAbilitySystemComponent, UCharacterBaseAttributeSet::GetChargeAttackStaminaDamageAttribute());
        if (Enemy && StaminaDamage > 0.0f)
        {
            // The stamina damage goes to the enemy, unlike the other stamina effects in this
            // method, which have the player as their target.
            ApplyDamageEffect(this, Enemy, OutgoingSpecs.StaminaDamage, DamageStamina, StaminaDamage, FGameplayTagContainer());
        }
        Vibrate(JumpAttackEffectName, JumpAttackEffect);
    }
    if (bRiposte)
    {
        PlayerEvents.OnPlayerRiposteHitDealt.Broadcast(HitActor);
        Bleed(AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetRiposteBleedingChanceAttribute()));
        Vibrate(RiposteAttackEffectName, RiposteAttackEffect);
    }
    // Tested apart from the riposte tags above, so an attack made within the window is announced
    // even if it is not marked as following a parry or block.
    if (Tags.HasTag(TAG_Combat_AttackInRiposteWindow))
    {
        PlayerEvents.OnPlayerLandedAttackInRiposteWindow.Broadcast(HitActor);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Kills

bool UPlayerCombatComponent::IsKillByPlayer(const UCombatComponentBase* Victim, const UCombatComponentBase* Killer) const
{
    // Compares the owning actors and not the components, and excludes the player's own death. A
    // true result also guarantees that victim and killer are not null, on which
    // OnPreCharacterDeath relies.
    return Victim && Killer && Killer->GetOwner() && Killer->GetOwner() == GetOwner() && Victim->GetOwner() != GetOwner();
}

// Returns the stamina earned for a kill, and 0 for a victim that has no stamina attribute of its
// own. The share is a plain fraction: 0.1 of a maximum of 150 is 15, and a sword kill worth 5
// makes it 20.
float UPlayerCombatComponent::GetStaminaRegenerationOnKill(const UCombatComponentBase* Victim) const
{
    const UAbilitySystemComponent* VictimAbilities = Victim ? Victim->GetAbilitySystemComponent() : nullptr;
    if (!VictimAbilities || !VictimAbilities->HasAttributeSetForAttribute(UCharacterBaseAttributeSet::GetMaxStaminaAttribute()))
    {
        return 0.0f;
    }
    const UAbilitySystemComponent* Own = ParentAbilitySystemComponent;
    float Amount = AttributeOf(Own, UCharDevAttributeSet::GetStaminaRegenPercentOnKillAttribute()) *
                   AttributeOf(Own, UCharacterBaseAttributeSet::GetMaxStaminaAttribute());
    // The weapon is told from the tags of the damage the victim took last. Sword is tested first,
    // so damage that carries both tags earns the sword bonus alone.
    if (Victim->GetDefenceMemory().LastDamageTags.HasTag(WeaponSword))
    {
        Amount += AttributeOf(Own, UCharDevAttributeSet::GetStaminaRegenerationOnSwordKillAttribute());
    }
    else if (Victim->GetDefenceMemory().LastDamageTags.HasTag(WeaponClaws))
    {
        Amount += AttributeOf(Own, UCharDevAttributeSet::GetStaminaRegenerationOnClawsKillAttribute());
    }
    return Amount;
}

// Handles the stamina and the kill count; the other rewards for a kill are given in
// OnPreCharacterDeath. The count rises even when no stamina is earned and goes back to 0 when the
// player is hit.
void UPlayerCombatComponent::OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer)
{
    if (!IsKillByPlayer(Victim, Killer))
    {
        return;
    }
    const float Regeneration = GetStaminaRegenerationOnKill(Victim);
    if (Regeneration > 0.0f)
    {
        if (CVarPrintStaminaRegenerationStats.GetValueOnGameThread() || UVantrelStatsEditorSettings::ShouldPrintStaminaRegenerationStats())
        {
            QS_LOG(LogCombatComponent, Log, "Player Stamina regen on kill: %f", Regeneration);
        }
        ApplyDamageEffect(this, this, OutgoingSpecs.StaminaCombatRestore, DamageStamina, Regeneration, FGameplayTagContainer());
    }
    ++Counts.Kills;
}

// Gives the rewards that depend on the victim's state, such as the spell it is under, then rolls
// for a cooldown reset and announces the kill. Deaths not caused by the player are ignored.
void UPlayerCombatComponent::OnPreCharacterDeath(UCombatComponentBase* Victim, UCombatComponentBase* Killer)
{
    if (!IsKillByPlayer(Victim, Killer))
    {
        return;
    }
    if (Carries(Victim, UnderSpell))
    {
        // The blood cost is stored on the victim, while the share that comes back is the player's
        // attribute: a cost of 40 and a share of 0.25 restore 10 health.
        const float Cost = AttributeOf(Victim->GetAbilitySystemComponent(), UCharacterBaseAttributeSet::GetLastFocusAbilityTargetingThisCharacterBloodCostAttribute());
        const float Share = AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetFocusAbilityCostRestorationPercentageOnKillAttribute());
        ApplyDamageEffect(this, this, OutgoingSpecs.HealthRestore, DamageHealth, Cost * Share, FGameplayTagContainer());
        if (Config && Config->LifeStealEffectClass)
        {
            ApplyEffectClassWithMagnitudes(this, Config->LifeStealEffectClass, {}, 0.0f);
        }
    }
    const float ResetChance = AttributeOf(ParentAbilitySystemComponent, UCharDevAttributeSet::GetAbilitiesCooldownResetOnKillChanceAttribute());
    // The roll is made only if there is a focus component to reset. The strict comparison keeps a
    // chance of 0 from ever resetting the cooldowns.
    if (UCombatFocusComponent* Focus = CombatFocusComponent.Get(); Focus && ResetChance > FMath::FRand())
    {
        Focus->ResetCooldowns();
    }
    PlayerEvents.OnCharacterKilledByPlayer.Broadcast(Victim->GetOwner(), Killer->GetOwner());
    if (Config && Config->CharacterKilledByPlayerEffectClass)
    {
        ApplyEffectClassWithMagnitudes(this, Config->CharacterKilledByPlayerEffectClass, {}, 0.0f);
    }
}
