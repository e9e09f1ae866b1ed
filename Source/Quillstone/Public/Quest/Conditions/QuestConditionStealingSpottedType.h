#pragma once
// Waits for a theft to be seen: with SpottedByAnyOfNPCs empty any theft of the player counts; otherwise an actor of
// one of the listed NPCs must be among the AI's witnesses of that theft (none without the AI's witness data). Final:
// the controller's latch, kept until the node stops waiting.
#include "Conditions/QuestConditionType.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "OstraAITagListenerHandle.h"
#include "QuestNode.h"

#include <vector>

class UActorReferenceType;
struct FOstraAIEvent;

class UQuestConditionStealingSpottedType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionStealingSpottedType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()
    // The kind watches through its controller only: a host that calls this is wrong, and is told so.
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    // A theft: latches the controller (and wakes the node) when it counts.
    void OnItemStolen(const FOstraAIEvent& Event);
    // An actor of a valid listed reference is among the AI's witnesses of the current theft.
    bool WitnessedByAListedNpc(UWorld* InWorld) const;

    std::vector<UActorReferenceType*> SpottedByAnyOfNPCs;
};

class UQuestConditionStealingSpottedType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionStealingSpottedType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionStealingSpottedType_Controller() override;
    // Listens to every theft the AI reports, until Stop.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    bool IsListening() const { return Listener.IsValid(); }
    UWorld* GetWatchedWorld() const { return World.Get(); }

private:
    void Unregister();

    TWeakObjectPtr<UWorld> World;
    FOstraAITagListenerHandle Listener;
};
