#pragma once
// Waits for what a character does in a fight: a combat state, being able to attack or defend, a queued attack, the
// guard, a defence, damage, a dash during an attack, a target or hard-lock change, the tutorial input, an enemy's
// attack starting, a parry window, a forced fist fight. Without a controller: while its node waits it watches the
// combat component of the first actor of Reference that has one (the player's or an NPC's), through the notification
// PauseUntil names, the AI's events on the character's agent, or a 0.1 s poll for the two kinds without an event.
// Final: a seen event latches it until the wait ends; the state kinds also answer from the component at once.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "OstraAITagListenerHandle.h"
#include "VantrelCombatTypes.h"

#include <functional>
#include <vector>

class UCombatComponentBase;
struct FOstraAIEvent;
struct FQueuedAttack;

QS_ENUM(ECharacterCombatActionConditionType, uint8, CombatState = 0, CanAttack = 1, CanDefend = 2, QueueAttack = 3, GuardEntered = 4, GuardExited = 5,
        DirectionalGuardEntered = 6, Defense = 7, Damaged = 8, DashingDuringAttack = 9, ChangeTarget = 10, CombatTutorialInput = 11,
        TargetHardLockChanged = 12, EnemyStartedAttack = 13, ParryWindowOpened = 14, ForcedFistFight = 15)

class UQuestConditionCharacterCombatActionType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCharacterCombatActionType, UQuestConditionType)
public:
    ~UQuestConditionCharacterCombatActionType() override;

    bool IsFinal() const override { return true; }
    // The latch; else, with a combat component, the current state for the kinds that have one (false for the pure
    // events, and for the player-only kinds on an NPC).
    bool EvaluateCondition() const override;
    // Binds what PauseUntil watches; nothing when bound already or when Reference has no combat component.
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    // Removes every binding, the listener and the poll, and clears the latch and the saved target.
    void EndEvaluation(FQuestRunContext& Context) override;
    void ForceEvaluatingConditionToTrue() override { bLatched = true; }
    void ForceEvaluatingConditionToFalse() override { bLatched = false; }

    // Handlers bound by name.
    void DirectionalGuardEntered();
    void ForcedFistFightChanged(bool bForced);
    void HardLockChanged(bool bHardLock);
    // The poll: triggers once the condition holds, else polls again after PollInterval.
    void OnReEvaluateCondition();
    void ParryWindowOpened(UCombatComponentBase* Target);

    bool IsBound() const { return bBound; }

    ECharacterCombatActionConditionType PauseUntil = ECharacterCombatActionConditionType::QueueAttack;
    std::vector<ECombatState> AllowedCombatStates{ECombatState::Idle};
    // CombatState with Startup allowed, and EnemyStartedAttack: only an attack that cannot be blocked counts.
    bool bMustBeUnblockableAttack = false;
    bool bAnySwingDirection = true;
    EWeaponSwingDirection SwingDirection = EWeaponSwingDirection::Right;
    bool bAnyDefense = true;
    std::vector<EDefenseType> ExpectedDefenseTypes;
    EBlockingDirection ExpectedBlockingDirection = EBlockingDirection::Right;
    bool bHardLocked = true;
    // The character watched.
    FActorReference Reference;

    // Seconds between two polls of CanAttack and CanDefend.
    float PollInterval = 0.1f;

private:
    UCombatComponentBase* FindCombatComponent() const;
    bool IsStateAllowed(ECombatState State) const;
    void Trigger();
    void OnAIEvent(const FOstraAIEvent& Event);
    void OnAttackQueued(const FQueuedAttack& Attack);
    void OnDefended(EDefenseType Defense);
    void ArmPoll();
    void UnbindAll();

    bool bBound = false;
    bool bLatched = false;
    TWeakObjectPtr<UCombatComponentBase> BoundCombat;
    // Removes the one notification binding BeginEvaluation made.
    std::function<void()> Unbind;
    FOstraAITagListenerHandle Listener;
    FTimerHandle PollTimer;
    TWeakObjectPtr<UCombatComponentBase> SavedTarget;
    bool bSavedTargetValid = false;
};
