#pragma once
// Waits for an actor to be in the world or not (states, computed at each evaluation) or to stream in or out (events,
// latched by the controller and final). The actor is the one ActorRef resolves to; streaming is what the quest
// system's actor observer reports of quest components registering and unregistering.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

#include <vector>

class UQuestActorObserver;
class UQuestComponent;

// Kinds of a streamed-actor condition, stored by name: 1 and 2 are states, 3 and 4 events.
QS_ENUM(EStreamedActorConditionType, uint8, Unknown = 0, Exists = 1, DoesNotExist = 2, GetsStreamedIn = 3, GetsStreamedOut = 4)

class UQuestConditionStreamedActorType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionStreamedActorType, UQuestConditionType)
public:
    // A new condition takes "Exists" under a branch node and "GetsStreamedIn" under a pause node.
    void PostInitProperties() override;
    // Every kind but the two states.
    bool IsFinal() const override;
    // States: whether ActorRef resolves to an actor now; events: the controller's latch; an unknown name: false.
    bool EvaluateCondition() const override;
    // Event kinds only: set or clear the controller's latch.
    void ForceEvaluatingConditionToTrue() override;
    void ForceEvaluatingConditionToFalse() override;
    UClass* GetControllerClass() const override;
    // The names the editor offers under the owning node: the states under a branch, states and events under a
    // pause, none elsewhere.
    std::vector<FName> GetConditionNames() const;
    // The kind Condition names; Unknown for a name that is none of them.
    EStreamedActorConditionType GetConditionType() const;

    FActorReference ActorRef;
    FName Condition;
};

class UQuestConditionStreamedActorType_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionStreamedActorType_Controller, UQuestLatchingController)
public:
    ~UQuestConditionStreamedActorType_Controller() override;
    // Exists and GetsStreamedIn listen to quest components registering, DoesNotExist and GetsStreamedOut to them
    // unregistering.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // A quest component came or went: its actor, when ActorRef names it, latches and wakes the node.
    void OnQuestComponentChanged(UQuestComponent* Component);

private:
    void StopObserving();

    TWeakObjectPtr<UQuestActorObserver> ActorObserver;
    FDelegateHandle RegisteredHandle;
    FDelegateHandle UnregisteredHandle;
};
