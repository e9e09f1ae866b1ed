#pragma once
// Waits for an NPC of the reference to see its target escape from the fight; only the NPCs spawned when the wait
// begins are watched. Final: the controller's latch.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

#include <vector>

class UNPCCombatComponent;

class UQuestConditionEscapeFromCombatType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionEscapeFromCombatType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    FActorReference ActorRef;
};

class UQuestConditionEscapeFromCombatType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionEscapeFromCombatType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionEscapeFromCombatType_Controller() override;
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnEscapedFromNPC();

    std::vector<TWeakObjectPtr<UNPCCombatComponent>> BoundCombatComponents;

private:
    void Unbind();
};
