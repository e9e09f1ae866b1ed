#pragma once
// The player combat component's own state by concern, each a plain record the component owns whole and copies
// whole: the lock's targets, the attack queue, the finishers, the enemies attacking the player, the combat mode and
// the fight's counts. The lock's memory between frames is FLockOnState (LockOnRules.h), the guard's
// FCombatGuardModel. Other classes read a record through the component's const accessor and change it through the
// component's named operations; no record calls back into the component. Game thread only.
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "InventoryTypes.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "VantrelCombatTypes.h"

#include <map>
#include <unordered_map>
#include <vector>

class UAnimInstance;
class UAnimMontage;
class UCombatAction;
class UCombatComponentBase;
class UNPCCombatComponent;

// The enemies the lock names and how the camera follows it.
struct FPlayerLockTargets
{
    // The enemy the player is locked on to (its combat component), or none.
    TWeakObjectPtr<UCombatComponentBase> Lock;
    // The target the HUD marks instead of the lock target while the character asks for its alternate target; none
    // until a combat rule names one.
    TWeakObjectPtr<UCombatComponentBase> Secondary;
    // The enemy whose health bar the HUD shows while the bar is switched on.
    UCombatComponentBase* Viewed = nullptr;
    bool bViewedBarVisible = false;
    bool bHardLock = false;
    // The camera looks past the lock target (a shadowstep, a focus ability); an attack brings it back.
    bool bCameraDetached = false;
    // True at construction and after the lock was cleared (rather than its target vanishing); the combat camera
    // reads it.
    bool bCleared = true;
    // World seconds of the last lock switch to a ticket holder made for the player; the next waits 2 s past it.
    double LastAutomaticLockOnTime = -1.0e30;
    // Enemies hit by the current attack: lock-on candidates once it is over.
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> PotentialNewTargets;
};

// An attack the player asked for and that waits for the component to allow it.
struct FQueuedAttack
{
    // World time in seconds at which the attack was queued; 0: nothing is queued.
    double Time = 0.0;
    // The direction chosen when the input arrived (None: the stick was neutral).
    EWeaponSwingDirection Direction = EWeaponSwingDirection::None;
    FGameplayTagContainer GameplayTags;
};

// The combo an equipped item grants: the swing direction it asks for and the tags of its attack.
struct FPlayerComboDefinition
{
    FGameplayTag RequiredDirectionTag;
    FGameplayTagContainer ComboTags;
};

// The attack queue and what the next attack's choice remembers of the last ones.
struct FPlayerAttackQueue
{
    // The attack waiting to be performed, and the one performed last.
    FQueuedAttack Queued;
    FQueuedAttack Previous;
    // The direction of the last performed attack and how many attacks in a row repeated it.
    EWeaponSwingDirection LastDirection = EWeaponSwingDirection::None;
    int32 SameDirectionRepeatCount = 0;
    // The combo of the item equipped in each slot (filled as items are equipped).
    std::map<EEquipmentSlotType, FPlayerComboDefinition> EquippedCombos;
    // World seconds of the last attack after a miss.
    float LastMissAttackTime = -1000.0f;
    // Factor on the attack play rate that abilities set; back to 1 at every attack.
    float PlayRateFactor = 1.0f;
    // A montage the next attack must play (set by abilities); used once when valid.
    TWeakObjectPtr<UAnimMontage> ForcedNextMontage;

    bool IsQueued() const { return Queued.Time != 0.0; }
    // An attack is performed in Direction: a repeat of the last direction counts up, a new one starts again at 0.
    void NotePerformed(EWeaponSwingDirection Direction);
};

// The player's finishers: the one running, its victim, and how often each was played.
struct FPlayerFinisherState
{
    bool bInProgress = false;
    // The victim of the running finisher.
    TWeakObjectPtr<AActor> Opponent;
    // How often each finisher was played.
    std::map<FGameplayTag, int32> Played;
    // The anim instance reported the running finisher's montage interrupted; the update ends the finisher.
    bool bInterrupted = false;
    // The finisher's listener on its anim instance's blend-outs.
    TWeakObjectPtr<UAnimInstance> AnimInstance;
    FDelegateHandle InterruptedHandle;

    // The offered finishers played fewest times, in the order offered; empty when none is offered.
    std::vector<FGameplayTag> LeastPlayed(const std::vector<FGameplayTag>& Offered) const;
};

// The enemies (and the helper) attacking the player, the attacks announced on it and the last one that reached it.
struct FPlayerAttackers
{
    // The helper and the enemy attacking the player right now (their combat components), or none.
    TWeakObjectPtr<UCombatComponentBase> Helper;
    TWeakObjectPtr<UCombatComponentBase> Enemy;
    // The main enemy of the fight.
    TWeakObjectPtr<UNPCCombatComponent> MainEnemy;
    // NPCs aggressive towards the player.
    std::vector<TWeakObjectPtr<UNPCCombatComponent>> Aggressive;
    // Enemies whose attack warning is shown.
    std::vector<UCombatComponentBase*> Warned;
    // Enemy attacks aimed at the player that started and were not yet performed, with their start time (world s).
    std::unordered_map<TWeakObjectPtr<UCombatComponentBase>, double> AttacksOnMe;
    // Enemy attacks announced on the player whose parry window has not opened yet, with their start (world s).
    std::unordered_map<TWeakObjectPtr<UCombatComponentBase>, double> PendingParryWindows;
    // Set when an enemy starts an attack on the player, cleared when its ticket is taken away.
    bool bAttackNoticed = false;
    // The last action that hit the player and its direction.
    UCombatAction* LastReceivedAttack = nullptr;
    EWeaponSwingDirection LastReceivedDirection = EWeaponSwingDirection::None;
    // The helper's attack end, bound while its attack on the player runs (the lock target's is the lock's handle).
    FDelegateHandle HelperAttackFinishedHandle;
};

// The player's combat mode and what follows the fight's start and end.
struct FPlayerCombatModeState
{
    ECombatModeType Mode = ECombatModeType::None;
    // Set by the combat end, cleared when the component is activated or deactivated.
    bool bEnded = false;
    // The owner carries "Character.IsInCombat" (the auto-unequip flag).
    bool bInCombatTag = false;
    // World seconds of the last change of "Player.IsEffectivelyInCombat".
    double EffectiveChangeTime = 0.0;
    // Seconds the auto-unequip has waited.
    float AutoUnequipElapsed = 0.0f;
    // The movement component's combat request, and whether a sprint released it.
    bool bMovementRequested = false;
    bool bMovementReleasedForSprint = false;
    bool bFocusOnHelperReported = false;
};

// The fight's counts the achievements read: kills since the component was activated, and consecutive parries since
// the last hit taken.
struct FPlayerCombatCounts
{
    int32 Kills = 0;
    int32 Parries = 0;
};
