#pragma once
// Runs a designer script: loads Class asynchronously, makes the script object, points it at the first actor of
// ActorRef and calls its "Execute"; fires "Out" once the script calls Finish (wake -1). Without a Class it fires
// "Out" at once; a class that loads to nothing, or to a class that is no quest script, is reported and the node
// finishes through "Out".
#include "Actors/ActorReference.h"
#include "Quest/QuestBlueprintBase.h"
#include "QuestNode.h"
#include "Object/SoftObjectPtr.h"

#include <memory>

class FStreamableHandle;

class UQuestNodeBlueprint : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeBlueprint, UQuestNodeWaitingBase)
public:
    UQuestNodeBlueprint();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    TSoftClassPtr<UQuestBlueprintBase> Class;
    FActorReference ActorRef;
};

class UQuestNodeBlueprint_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeBlueprint_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    void OnClassLoaded();
    // The script finished: the node is woken at -1 and the load let go.
    void OnScriptFinished();

    UQuestBlueprintBase* Object = nullptr;

private:
    void ReleaseLoad();
    void WakeNode();

    std::shared_ptr<FStreamableHandle> LoadHandle;
};
