#pragma once
// The quest condition that a ward was dispelled, and its controller, which has the quest look again whenever the
// ward is dispelled.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "QuestNode.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AWardActor;

class UQuestConditionWardDispelledType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionWardDispelledType, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    FActorReference ActorRef;

    // Whether the referenced ward is Dispelled in the world; "No Actor found!" or "Actor %s found but is not a
    // Ward!" is reported (to Reporter when given, and the log) and the answer is false otherwise.
    bool Evaluate(UWorld* World, UQuestNodeController* Reporter) const;
    // The controller listens, not the condition: activating the condition itself only reports that.
    void Start(UWorld* InWorld) override;
};

class UQuestConditionWardDispelledType_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestConditionWardDispelledType_Controller, UQuestNodeController)
public:
    ~UQuestConditionWardDispelledType_Controller() override;
    // Binds the referenced ward's dispel to waking the node; anything else is reported and bound to nothing.
    void Start();
    void Stop();
    bool Evaluate() const;

    TWeakObjectPtr<UQuestConditionWardDispelledType> Condition;

private:
    std::vector<std::pair<TWeakObjectPtr<AWardActor>, FDelegateHandle>> BoundWards;
};
