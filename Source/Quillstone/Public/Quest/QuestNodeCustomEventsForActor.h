#pragma once
// Runs blueprint events on the actors of ActorRef: "Start" calls StartEvent on each (also on those that show up
// later) and fires "Started", staying; "Stop" calls EndEvent on them and fires "Stopped", ending the node.
#include "Actors/ActorReference.h"
#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

#include <memory>
#include <vector>

class FQuestActorReferenceWatcher;

class UQuestNodeCustomEventsForActor : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeCustomEventsForActor, UQuestNodeWaitingBase)
public:
    UQuestNodeCustomEventsForActor();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
    FName StartEvent;
    FName EndEvent;
};

class UQuestNodeCustomEventsForActor_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeCustomEventsForActor_Controller, UQuestNodeController)
public:
    UQuestNodeCustomEventsForActor_Controller();
    ~UQuestNodeCustomEventsForActor_Controller() override;
    // Watches ActorRef (once per controller), calling StartEvent on every actor it resolves to.
    void Start(FQuestRunContext& Context) override;
    // EndEvent on every actor resolved so far; "Actor not found" when none is.
    void CallEndEvent();

    std::vector<TWeakObjectPtr<AActor>> ResolvedActors;

private:
    void OnActorResolved(AActor* Actor);
    std::unique_ptr<FQuestActorReferenceWatcher> Watcher;
};
