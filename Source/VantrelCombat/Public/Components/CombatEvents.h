#pragma once
// What a fighter announces, as one record of events: HUD, audio, AI, quests and abilities subscribe here, and the
// combat component raises them. The record is owned whole by the component and never copied (a copy would carry
// the subscriptions along). Game thread.
#include "Core/Delegate.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

class AActor;
class ACharacter;
class AWeaponBase;
class UAnimSequenceBase;
class UCombatAction;
class UCombatComponentBase;
class UOstraAIStub;

struct FCombatEvents
{
    FCombatEvents() = default;
    QS_NONCOPYABLE(FCombatEvents)

    // --- state ---
    TMulticastDelegate<void(ECombatState)> OnStateChanged;
    // The combat state changed (the new state); weapons follow it.
    TMulticastDelegate<void(ECombatState)> OnCombatStateChangedNative;
    TMulticastDelegate<void(ECombatNotifyType)> OnCombatNotifyBegan;
    TMulticastDelegate<void(ECombatNotifyType)> OnCombatNotifyEnded;
    TMulticastDelegate<void()> OnCombatNotifyStatesReset;
    TMulticastDelegate<void()> OnAnimationsChanged;
    TMulticastDelegate<void(float)> OnUpperBodyFreezeUpdated;
    TMulticastDelegate<void(bool)> OnFatiguedStateChanged;
    TMulticastDelegate<void(bool)> OnForcedFistFightChanged;
    TMulticastDelegate<void()> OnCombatModesExited;
    TMulticastDelegate<void(EWeaponAnimationType)> OnCombatStanceChanged;
    TMulticastDelegate<void(AWeaponBase*)> OnMainWeaponSpawned;
    TMulticastDelegate<void()> OnCombatEndPlayEvent;

    // --- the owner's attack ---
    TMulticastDelegate<void(const FAttackData&)> OnAttackStarted;
    TMulticastDelegate<void(const FAttackData&)> OnAttackEnded;
    TMulticastDelegate<void(const FAttackData&)> OnAttackPerformedNative;
    TMulticastDelegate<void(const FAttackData&)> OnAttackFinishedNative;
    TMulticastDelegate<void(const FAttackData&)> OnAttackMontageEndedNative;
    TMulticastDelegate<void()> OnAttackMontagePlayed;
    TMulticastDelegate<void()> OnAttackHitWindowOpened;
    TMulticastDelegate<void()> OnAttackHitWindowClosed;
    TMulticastDelegate<void(bool)> OnAttackStoppedEvent;
    TMulticastDelegate<void()> OnAttackInterruptedEvent;
    TMulticastDelegate<void(bool, FName)> OnAttackWarning;
    TMulticastDelegate<void(const FAttackData&, const FAttackData&)> OnAttackImpact;
    // An invincible target let the attack pass (attacker character, target actor).
    TMulticastDelegate<void(ACharacter*, AActor*)> OnAttackPhasedThrough;
    // The owner's attack was parried or attack-parried (the attack).
    TMulticastDelegate<void(const FAttackData&)> OnAttackDefendedNative;
    TMulticastDelegate<void(UCombatComponentBase*, UAnimSequenceBase*, UCombatAction*)> OnDamageNotify;
    TMulticastDelegate<void(UOstraAIStub*, AActor*)> OnCreatureHit;
    TMulticastDelegate<void(UCombatComponentBase*)> OnOpponentStunned;
    TMulticastDelegate<void()> OnDashDuringEnemyAttack;

    // --- defence ---
    TMulticastDelegate<void()> OnBlockStarted;
    TMulticastDelegate<void()> OnBlockEnded;
    TMulticastDelegate<void()> OnDirectionalBlockStarted;
    TMulticastDelegate<void()> OnBlockingDirectionChanged;
    TMulticastDelegate<void()> OnDodgeStarted;
    // The defence decided against an attack, None included.
    TMulticastDelegate<void(EDefenseType)> OnDefended;
    // The owner blocked an attack (the owner character).
    TMulticastDelegate<void(ACharacter*)> OnAttackBlockedNative;
    // On the defender after each kind of defence: attacker weapon sound, defender weapon sound, attacker, defender.
    TMulticastDelegate<void(FGameplayTag, FGameplayTag, ACharacter*, ACharacter*)> OnOmniBlockedNative;
    TMulticastDelegate<void(FGameplayTag, FGameplayTag, ACharacter*, ACharacter*)> OnBlockedNative;
    TMulticastDelegate<void(FGameplayTag, FGameplayTag, ACharacter*, ACharacter*)> OnParriedNative;
    TMulticastDelegate<void(FGameplayTag, FGameplayTag, ACharacter*, ACharacter*)> OnAttackParriedNative;
    // On the defender the attack phased through (attacker character, defender actor).
    TMulticastDelegate<void(AActor*, AActor*)> OnHitDodgedEvent;

    // --- hits taken ---
    // The owner was hit (by the instigator, which may be null).
    TMulticastDelegate<void(AActor* Instigator)> OnHitReceived;
    // On the defender: hit strength byte, attacker weapon sound, armour material, attacker, defender, stunned.
    TMulticastDelegate<void(uint8, FGameplayTag, uint8, ACharacter*, ACharacter*, bool)> OnHitTakenNative;
    TMulticastDelegate<void()> OnDamageTakenNative;
    TMulticastDelegate<void()> OnDamageReceivedEvent;
    TMulticastDelegate<void(UCombatComponentBase*)> OnStunAttackReceived;
    TMulticastDelegate<void(AActor*, AActor*)> NotifyDamageReflected;
    TMulticastDelegate<void()> OnKilledInExchangeEvent;
    TMulticastDelegate<void()> NotifyKilledDuringMontage;
    // The owner died (once per death, as it enters the dead state).
    TMulticastDelegate<void()> OnDiedEvent;

    // --- tickets and targeting ---
    TMulticastDelegate<void(bool)> OnTicketStateChanged;
    TMulticastDelegate<void(AActor*)> OnTicketGrantedNative;
    TMulticastDelegate<void()> OnTicketTakenAwayEvent;
    TMulticastDelegate<void(bool)> OnTargetedStateChanged;
    // The owner became, or stopped being, the target of a focus ability.
    TMulticastDelegate<void(bool bTargeted)> OnTargetedByFocusStateChanged;
    // The player's lock target changed (raised on the player's component), and the player tells its lock target
    // whether it is marked (raised on the target).
    TMulticastDelegate<void()> OnLockChangedNative;
    TMulticastDelegate<void(bool bMarked)> OnLockMarkNative;
};
