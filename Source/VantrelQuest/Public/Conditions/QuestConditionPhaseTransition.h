#pragma once
// Day-phase conditions. The phase-transition condition becomes true when its controller sees the awaited
// transition (a phase starting, or ending, optionally a whole phase skipped, of either phase or the one named); the
// seen transition is listed in the game clock's saved list under the node's full-path key, so that after a load
// the condition is true again at Start without a new event. The active-transition condition follows the clock's
// transition in progress.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

class UTimeSystemInterface;
enum class EDayPhase : uint8;

QS_ENUM(EPhaseTransitionType, uint8, Start = 0, End = 1)
QS_ENUM(ETransitionTargetPhase, uint8, Both = 0, Day = 1, Night = 2)

class UQuestConditionPhaseTransition : public UQuestConditionType
{
    QS_CLASS(UQuestConditionPhaseTransition, UQuestConditionType)
public:
    // Its controller has seen the transition.
    bool EvaluateCondition() const override;
    bool IsFinal() const override { return false; }
    UClass* GetControllerClass() const override;

    EPhaseTransitionType Type = EPhaseTransitionType::Start;
    ETransitionTargetPhase TargetPhase = ETransitionTargetPhase::Both;
    bool bTriggerWhenSkippingEntirePhase = false;
};

class UQuestConditionPhaseTransition_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionPhaseTransition_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

    // The clock's events: a phase began (and the other one ended), a whole phase was skipped.
    void OnPhaseTransitionApplied(EDayPhase NewPhase);
    void OnPhaseSkipped(EDayPhase SkippedPhase);

    bool bTransitionSeen = false;

private:
    enum class EEvent : uint8
    {
        Started,
        Ended,
        Skipped,
    };
    void OnEvent(EEvent Event, EDayPhase Phase);
    // The owning node's full-path key, the clock's list key; 0 without a node.
    uint64 GetNodeKey() const;

    TWeakObjectPtr<UTimeSystemInterface> TimeSystem;
    FDelegateHandle StartedHandle;
    FDelegateHandle SkippedHandle;
};

class UQuestConditionActivePhaseTransition : public UQuestConditionType
{
    QS_CLASS(UQuestConditionActivePhaseTransition, UQuestConditionType)
public:
    // The clock reports a day-phase transition queued or in progress.
    bool EvaluateCondition() const override;
    bool IsFinal() const override { return false; }
};
