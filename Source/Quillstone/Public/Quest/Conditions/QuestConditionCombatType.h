#pragma once
// Waits for combat to begin or end (events: a latch, final), or for the player to be in or out of combat (states:
// the combat service's flag). Without a controller: it binds the combat service's start or end notification while
// its node waits, and the end of the wait clears the latch.
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"

class UCombatSubsystem;

QS_ENUM(ECombatConditionType, uint8, CombatBegins = 0, CombatEnds = 1, InCombat = 2, OutOfCombat = 3)

class UQuestConditionCombatType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionCombatType, UQuestConditionType)
public:
    bool IsFinal() const override { return PauseUntil == ECombatConditionType::CombatBegins || PauseUntil == ECombatConditionType::CombatEnds; }
    bool EvaluateCondition() const override;
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    void EndEvaluation(FQuestRunContext& Context) override;
    void ForceEvaluatingConditionToTrue() override { bLatched = true; }
    void ForceEvaluatingConditionToFalse() override { bLatched = false; }
    // Combat started or ended as awaited: latches and wakes the node.
    void OnConditionTriggered();

    ECombatConditionType PauseUntil = ECombatConditionType::CombatBegins;

private:
    bool bLatched = false;
    TWeakObjectPtr<UCombatSubsystem> BoundCombat;
};
