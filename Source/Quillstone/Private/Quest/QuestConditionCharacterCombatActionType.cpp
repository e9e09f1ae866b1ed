/*
 * Holds a quest until a referenced character does, or undergoes, a chosen combat action.
 * BeginEvaluation finds the character's combat component and, depending on PauseUntil, binds a
 * delegate, registers for AI events or starts polling. The handlers filter what arrives and end in
 * Trigger, which latches the result and wakes the quest node. EvaluateCondition returns the latch
 * first and otherwise reads the live state where the kind has one. EndEvaluation undoes the
 * bindings and clears the latch for the next run.
 */
#include "Quest/Conditions/QuestConditionCharacterCombatActionType.h"
#include "Components/CombatComponentBase.h"
#include "Components/PlayerCombatComponent.h"
#include "Framework/Actor.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAIPayloads.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "Quest/Conditions/QuestConditionReferenceUsers.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuestConditionCharacterCombatActionType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PauseUntil);
    QS_PROPERTY(C, AllowedCombatStates);
    QS_PROPERTY(C, bMustBeUnblockableAttack);
    QS_PROPERTY(C, bAnySwingDirection);
    QS_PROPERTY(C, SwingDirection);
    QS_PROPERTY(C, bAnyDefense);
    QS_PROPERTY(C, ExpectedDefenseTypes);
    QS_PROPERTY(C, ExpectedBlockingDirection);
    QS_PROPERTY(C, bHardLocked);
    QS_PROPERTY(C, Reference);
})

namespace
{
const FName CombatActionHardLockHandler("HardLockChanged");
const FName CombatActionParryWindowHandler("ParryWindowOpened");

// The AI events a kind listens for on the character's agent; empty when it needs none.
FGameplayTagContainer CombatActionEventTags(const UQuestConditionCharacterCombatActionType& Condition)
{
    using enum ECharacterCombatActionConditionType;
    FGameplayTagContainer Tags;
    const auto Allows = [&](ECombatState State) {
        return std::find(Condition.AllowedCombatStates.begin(), Condition.AllowedCombatStates.end(), State) != Condition.AllowedCombatStates.end();
    };
    switch (Condition.PauseUntil)
    {
    case Defense: Tags.AddTag(TAG_OstraAI_Event_AttackDefended); break;
    case EnemyStartedAttack: Tags.AddTag(TAG_OstraAI_Event_NPCAttackStarted); break;
    case CombatState:
        // Startup and Hitstun each add an AI event. Other allowed states rely on the state-changed
        // delegate alone.
        if (Allows(ECombatState::Startup))
        {
            Tags.AddTag(TAG_OstraAI_Event_NPCAttackStarted);
        }
        if (Allows(ECombatState::Hitstun))
        {
            Tags.AddTag(TAG_OstraAI_Event_Combat_AttackOnMeSucceeded);
        }
        break;
    default: break;
    }
    return Tags;
}
} // namespace

UQuestConditionCharacterCombatActionType::~UQuestConditionCharacterCombatActionType() { UnbindAll(); }

UCombatComponentBase* UQuestConditionCharacterCombatActionType::FindCombatComponent() const
{
    UCombatComponentBase* Found = nullptr;
    AnyReferencedActor(QuestConditionWorld(*this), Reference, [&Found](AActor* Actor) {
        // Found is overwritten for each actor visited, so the callback returns true as soon as it
        // has a component.
        Found = Actor ? Actor->FindComponentByClass<UCombatComponentBase>() : nullptr;
        return Found != nullptr;
    });
    return Found;
}

bool UQuestConditionCharacterCombatActionType::IsStateAllowed(ECombatState State) const
{
    return std::find(AllowedCombatStates.begin(), AllowedCombatStates.end(), State) != AllowedCombatStates.end();
}

bool UQuestConditionCharacterCombatActionType::EvaluateCondition() const
{
    using enum ECharacterCombatActionConditionType;
    // The latch outlives the state behind it: a guard raised and dropped again before this call
    // still satisfies GuardEntered.
    if (bLatched)
    {
        return true;
    }
    // Before binding, or once the bound component has been destroyed, the component is looked up
    // afresh, so kinds with a live state can be answered without BeginEvaluation.
    const UCombatComponentBase* Combat = BoundCombat.IsValid() ? BoundCombat.Get() : FindCombatComponent();
    if (!Combat)
    {
        return false;
    }
    // Null when the component is not a player's, which makes the kinds that need it false.
    const auto* Player = Cast<UPlayerCombatComponent>(Combat);
    switch (PauseUntil)
    {
    case CombatState: return IsStateAllowed(Combat->GetCurrentState());
    case CanAttack: return Combat->CanPerformAttack(true);
    case CanDefend: return Combat->CanDefend();
    case QueueAttack: return Player && Player->IsAttackQueued();
    case GuardEntered: return Combat->IsBlocking();
    case GuardExited: return !Combat->IsBlocking();
    case DirectionalGuardEntered: return Combat->IsBlocking() && Combat->BlockingDirection == ExpectedBlockingDirection;
    case ChangeTarget: return Player && bSavedTargetValid && Player->GetTargetedEnemy() != SavedTarget.Get();
    case TargetHardLockChanged: return Player && Player->IsHardLocked() == bHardLocked;
    case ForcedFistFight: return Combat->IsInForcedFistfight();
    // These kinds are moments with no state read here, so only the latch can make them true.
    case Defense:
    case Damaged:
    case DashingDuringAttack:
    case CombatTutorialInput:
    case EnemyStartedAttack:
    case ParryWindowOpened: return false;
    }
    return false;
}

void UQuestConditionCharacterCombatActionType::BeginEvaluation(FQuestRunContext&, UQuestGraphInstance*)
{
    using enum ECharacterCombatActionConditionType;
    // A repeated call does nothing while bound. If no component is found bBound stays false, so a
    // later call can try again.
    UCombatComponentBase* Combat = bBound ? nullptr : FindCombatComponent();
    if (!Combat)
    {
        return;
    }
    BoundCombat = Combat;
    UWorld* World = QuestConditionWorld(*this);
    const FGameplayTagContainer Tags = CombatActionEventTags(*this);
    auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (AI && Combat->AIStub.IsValid() && !Tags.IsEmpty())
    {
        // Captured weakly, so an event that arrives after this condition is destroyed is dropped.
        const TWeakObjectPtr<UQuestConditionCharacterCombatActionType> Self(this);
        Listener = AI->RegisterTagListener(Combat->AIStub.Get(), Tags, [Self](const FOstraAIEvent& Event) {
            if (Self.IsValid())
            {
                Self->OnAIEvent(Event);
            }
        });
    }
    auto* Player = Cast<UPlayerCombatComponent>(Combat);
    const TWeakObjectPtr<UCombatComponentBase> WeakCombat(Combat);
    // Keeps how to remove the one binding made, for as long as the component lives.
    const auto Keep = [&](auto& Event, FDelegateHandle Handle) {
        // Event points at a delegate inside the component, so it may be used only while the weak
        // pointer is valid. Unbind has room for one removal; a kind that bound two delegates would
        // lose track of the first.
        Unbind = [WeakCombat, Event = &Event, Handle] {
            if (WeakCombat.IsValid())
            {
                Event->Remove(Handle);
            }
        };
    };
    const auto KeepScript = [&](auto& Event, FName Handler) {
        Unbind = [WeakCombat, Event = &Event, Handler, this] {
            if (WeakCombat.IsValid())
            {
                // Script delegates are found again by object and function name, not by handle, so
                // the name must match the one used at binding.
                Event->Remove(this, Handler);
            }
        };
    };
    const auto TriggerNow = [this] { Trigger(); };
    switch (PauseUntil)
    {
    case CombatState:
        Keep(Combat->Events.OnCombatStateChangedNative, Combat->Events.OnCombatStateChangedNative.AddWeakLambda(this, [this](ECombatState State) {
            // Tested at the moment of change, so a state that has passed by the next evaluation
            // still counts.
            if (IsStateAllowed(State))
            {
                Trigger();
            }
        }));
        break;
    // No event is bound for these two, so a timer asks again until the answer is true.
    case CanAttack:
    case CanDefend: ArmPoll(); break;
    case QueueAttack:
        if (Player)
        {
            Keep(Player->PlayerEvents.OnAttackQueued, Player->PlayerEvents.OnAttackQueued.AddUObject(this, &UQuestConditionCharacterCombatActionType::OnAttackQueued));
        }
        break;
    case GuardEntered: Keep(Combat->Events.OnBlockStarted, Combat->Events.OnBlockStarted.AddWeakLambda(this, TriggerNow)); break;
    case GuardExited: Keep(Combat->Events.OnBlockEnded, Combat->Events.OnBlockEnded.AddWeakLambda(this, TriggerNow)); break;
    case DirectionalGuardEntered:
        Keep(Combat->Events.OnBlockingDirectionChanged,
             Combat->Events.OnBlockingDirectionChanged.AddUObject(this, &UQuestConditionCharacterCombatActionType::DirectionalGuardEntered));
        break;
    case Defense: Keep(Combat->Events.OnDefended, Combat->Events.OnDefended.AddUObject(this, &UQuestConditionCharacterCombatActionType::OnDefended)); break;
    case Damaged: Keep(Combat->Events.OnDamageTakenNative, Combat->Events.OnDamageTakenNative.AddWeakLambda(this, TriggerNow)); break;
    case DashingDuringAttack: Keep(Combat->Events.OnDashDuringEnemyAttack, Combat->Events.OnDashDuringEnemyAttack.AddWeakLambda(this, TriggerNow)); break;
    case ChangeTarget:
        if (Player)
        {
            // The base for the live comparison in EvaluateCondition. The separate flag is needed
            // because having no target is a valid start: SavedTarget is then null, and targeting
            // an enemy counts as a change.
            SavedTarget = Player->GetTargetedEnemy();
            bSavedTargetValid = true;
            Keep(Player->Events.OnLockChangedNative, Player->Events.OnLockChangedNative.AddWeakLambda(this, TriggerNow));
        }
        break;
    case CombatTutorialInput:
        if (Player)
        {
            Keep(Player->PlayerEvents.OnTutorialInput, Player->PlayerEvents.OnTutorialInput.AddWeakLambda(this, TriggerNow));
        }
        break;
    case TargetHardLockChanged:
        if (Player)
        {
            Player->PlayerEvents.OnHardLockTarget.AddUnique(TScriptDelegate<void(bool)>::Create(this, CombatActionHardLockHandler, &UQuestConditionCharacterCombatActionType::HardLockChanged));
            KeepScript(Player->PlayerEvents.OnHardLockTarget, CombatActionHardLockHandler);
        }
        break;
    // Nothing to bind here, as the tag listener registered above is the source for this kind.
    case EnemyStartedAttack: break;
    case ParryWindowOpened:
        if (Player)
        {
            Player->PlayerEvents.OnParryWindowOpened.AddUnique(
                TScriptDelegate<void(UCombatComponentBase*)>::Create(this, CombatActionParryWindowHandler, &UQuestConditionCharacterCombatActionType::ParryWindowOpened));
            KeepScript(Player->PlayerEvents.OnParryWindowOpened, CombatActionParryWindowHandler);
        }
        break;
    case ForcedFistFight:
        Keep(Combat->Events.OnForcedFistFightChanged, Combat->Events.OnForcedFistFightChanged.AddUObject(this, &UQuestConditionCharacterCombatActionType::ForcedFistFightChanged));
        break;
    }
    bBound = true;
}

void UQuestConditionCharacterCombatActionType::UnbindAll()
{
    // Each part is reset after its removal, so when the destructor calls this after EndEvaluation
    // there is nothing left to remove.
    if (Unbind)
    {
        Unbind();
        Unbind = nullptr;
    }
    UWorld* World = QuestConditionWorld(*this);
    if (Listener.IsValid())
    {
        if (auto* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr)
        {
            AI->UnregisterTagListener(Listener);
        }
        // Dropped even when the world or the AI subsystem can no longer be reached.
        Listener = {};
    }
    if (World && PollTimer.IsValid())
    {
        World->GetTimerManager().ClearTimer(PollTimer);
    }
    PollTimer = {};
    BoundCombat.Reset();
}

void UQuestConditionCharacterCombatActionType::EndEvaluation(FQuestRunContext&)
{
    UnbindAll();
    SavedTarget.Reset();
    bSavedTargetValid = false;
    // Lets the next BeginEvaluation bind again; the latch goes too, or an old event would satisfy
    // the new run at once.
    bBound = false;
    bLatched = false;
}

void UQuestConditionCharacterCombatActionType::Trigger()
{
    // Set before the wake, so that an evaluation caused by it sees the result.
    bLatched = true;
    WakeConditionOwner(*this);
}

void UQuestConditionCharacterCombatActionType::OnAIEvent(const FOstraAIEvent& Event)
{
    using enum ECharacterCombatActionConditionType;
    // The flag counts only for EnemyStartedAttack, and for CombatState when Startup is allowed.
    // For other kinds the payload is not looked at.
    const bool bNeedsUnblockable =
        bMustBeUnblockableAttack && ((PauseUntil == CombatState && IsStateAllowed(ECombatState::Startup)) || PauseUntil == EnemyStartedAttack);
    if (bNeedsUnblockable)
    {
        const auto* Attack = Event.Payload.GetPtr<FOstraAI_Attack_Payload>();
        // An event without an attack payload is turned away too, since it cannot show that the
        // attack is unblockable.
        if (!Attack || !Attack->bIsUnblockable)
        {
            return;
        }
    }
    Trigger();
}

void UQuestConditionCharacterCombatActionType::OnAttackQueued(const FQueuedAttack& Attack)
{
    if (bAnySwingDirection || Attack.Direction == SwingDirection)
    {
        Trigger();
    }
}

void UQuestConditionCharacterCombatActionType::OnDefended(EDefenseType Type)
{
    // None is rejected before bAnyDefense is read, so accepting any defense still requires an
    // actual one.
    if (Type == EDefenseType::None)
    {
        return;
    }
    // With bAnyDefense off and an empty list of expected types, no defense matches.
    if (bAnyDefense || std::find(ExpectedDefenseTypes.begin(), ExpectedDefenseTypes.end(), Type) != ExpectedDefenseTypes.end())
    {
        Trigger();
    }
}

void UQuestConditionCharacterCombatActionType::DirectionalGuardEntered()
{
    const UCombatComponentBase* Combat = BoundCombat.Get();
    if (Combat && Combat->BlockingDirection == ExpectedBlockingDirection)
    {
        Trigger();
    }
}

void UQuestConditionCharacterCombatActionType::ForcedFistFightChanged(bool bForced)
{
    // Entering a forced fist fight counts, leaving one does not.
    if (bForced)
    {
        Trigger();
    }
}

void UQuestConditionCharacterCombatActionType::HardLockChanged(bool bHardLock)
{
    // With bHardLocked true this waits for the lock to engage, with false for its release.
    if (bHardLock == bHardLocked)
    {
        Trigger();
    }
}

void UQuestConditionCharacterCombatActionType::ParryWindowOpened(UCombatComponentBase*) { Trigger(); }

// Arms a timer that fires once. OnReEvaluateCondition arms the next one after a false answer, so
// polling ends by itself when the condition holds; without a world no timer is set and polling
// stops.
void UQuestConditionCharacterCombatActionType::ArmPoll()
{
    if (UWorld* World = QuestConditionWorld(*this))
    {
        World->GetTimerManager().SetTimer(PollTimer, this, &UQuestConditionCharacterCombatActionType::OnReEvaluateCondition, PollInterval, false);
    }
}

void UQuestConditionCharacterCombatActionType::OnReEvaluateCondition()
{
    // The timer has just fired, so its handle is dropped before ArmPoll may store a new one.
    PollTimer = {};
    if (EvaluateCondition())
    {
        Trigger();
        return;
    }
    ArmPoll();
}
