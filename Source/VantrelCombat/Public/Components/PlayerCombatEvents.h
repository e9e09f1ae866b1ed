#pragma once
// What the player's fighting announces beyond every fighter's events, as one record: the lock target and the
// helper it follows, the attacks of enemies and helpers on the player, the player's landed, parried and blocked
// blows, finishers, kills and the combat mode. HUD, camera, audio, quests and tutorials subscribe here; the player's
// combat component raises them. Owned whole by the component and never copied (a copy would carry the subscriptions
// along). Game thread.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Core/ScriptDelegate.h"
#include "VantrelCombatTypes.h"

class AActor;
class UCombatComponentBase;
struct FQueuedAttack;

struct FPlayerCombatEvents
{
    FPlayerCombatEvents() = default;
    QS_NONCOPYABLE(FPlayerCombatEvents)

    // --- the lock target and the helpers ---
    // The lock target changed (the new one, null when cleared).
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnLockTargetChanged;
    TScriptMulticastDelegate<void(bool bEnable)> OnHardLockTarget;
    // The helper the player should look at while it attacks (null: none).
    TScriptMulticastDelegate<void(UCombatComponentBase* TargetCC)> OnFocusOnHelperChanged;
    TScriptMulticastDelegate<void()> OnCurrentlyAttackingHelperRemoved;
    // The enemy whose health bar the HUD shows changed (null: none).
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnViewedHittableTargetChanged;
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnEnemyWeakspotChanged;

    // --- attacks on the player ---
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnLockTargetStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnLockTargetPerformedAttack;
    TScriptMulticastDelegate<void(bool bWarningStarted, FName WeaponAttachSocket)> OnLockTargetAttackWarning;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnHelperStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnHelperPerformedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnEnemyStartedAttack;
    TScriptMulticastDelegate<void(const FAttackData& AttackData)> OnEnemyPerformedAttack;
    // The attack of CurrentlyAttackingEnemy ended.
    TMulticastDelegate<void()> OnCurrentlyAttackingEnemyAttackEnded;
    TScriptMulticastDelegate<void(UCombatComponentBase* InTarget)> OnParryWindowOpened;

    // --- the player's blows and defences ---
    // An attack was queued (the queued attack).
    TMulticastDelegate<void(const FQueuedAttack&)> OnAttackQueued;
    TScriptMulticastDelegate<void(UCombatComponentBase* Target)> OnWeakspotExploited;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerDealtCriticalDamage;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerRiposteHitDealt;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerLandedSuccessfulAttack;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerLandedAttackInRiposteWindow;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerAppliedBleeding;
    // The player parried, blocked or omni-blocked an attack of the attacker.
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerParriedAttack;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerBlockedAttack;
    TScriptMulticastDelegate<void(AActor* Target)> OnPlayerOmniBlockedAttack;
    TScriptMulticastDelegate<void(AActor* Target, const FVector& ImpactPoint)> OnPlayerWeaponCollidedWithOpponentForAbility;
    TScriptMulticastDelegate<void(AActor* Victim, AActor* Killer)> OnCharacterKilledByPlayer;

    // --- finishers, the combat mode and the tutorial ---
    TScriptMulticastDelegate<void()> OnFinisherSyncStarted;
    TScriptMulticastDelegate<void()> OnFinisherSyncEnded;
    TScriptMulticastDelegate<void()> OnCombatModeChanged;
    // Raised when "Player.Input.Tutorial" is added.
    TMulticastDelegate<void()> OnTutorialInput;
};
