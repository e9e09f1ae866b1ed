#pragma once
// The quest node that shows the sound-clue visuals of focusable actors: "EnableVFX" calls the actors' "EnableVFX"
// event now and on every actor of the reference that turns up later, fires "Out" and waits; "DisableVFX" calls
// "DisableVFX" on the actors there now and ends the node without an output.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

#include <memory>

class FQuestActorReferenceWatcher;

class UQuestNodeManageFocusableSoundClue : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeManageFocusableSoundClue, UQuestNodeWaitingBase)
public:
    UQuestNodeManageFocusableSoundClue();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    FActorReference ActorRef;
};

class UQuestNodeManageFocusableSoundClue_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeManageFocusableSoundClue_Controller, UQuestNodeController)
public:
    UQuestNodeManageFocusableSoundClue_Controller();
    ~UQuestNodeManageFocusableSoundClue_Controller() override;
    // Starts watching the node's reference (once).
    void Start(FQuestRunContext& Context) override;

    std::unique_ptr<FQuestActorReferenceWatcher> Watcher;
};
