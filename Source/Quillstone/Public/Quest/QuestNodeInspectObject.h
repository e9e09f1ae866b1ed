#pragma once
// The quest node that lets the player inspect an object spot by spot: "Out" at once, "Started" when the close-up
// begins, one output per spot (named after it) each time it is inspected, and "Finished" or "Cancelled" when the
// inspection ends. "End Inspection" ends it; "Enable Cancel" lets the player leave a non-cancellable inspection, which
// the quest helper keeps across saves. A target without an investigation component ends the node through "Out".
// Saving is locked while it waits.
#include "Actors/ActorReference.h"
#include "QuestNode.h"

#include <vector>

class UInvestigationComponent;

class UQuestNodeInspectObject : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeInspectObject, UQuestNodeWaitingBase)
public:
    static constexpr int32 WakeStarted = -100;
    static constexpr int32 WakeCompleted = -1;
    static constexpr int32 WakeCancelled = -2;
    // Spot i of the spot names wakes at WakeFirstSpot - i.
    static constexpr int32 WakeFirstSpot = -3;

    UQuestNodeInspectObject();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }

    // The first investigation component of the first actor the reference resolves to; null without one.
    UInvestigationComponent* FindInvestigation() const;
    // The component's spot names, each once, in its order, empty ones left out.
    static std::vector<FName> GetSpotNames(const UInvestigationComponent& Investigation);

    FActorReference ObjectToInspectRef;
    bool bIsCancellable = true;
};

class UQuestNodeInspectObject_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeInspectObject_Controller, UQuestNodeController)
public:
    // Begins the inspection on the target's component, cancellable when the node or the quest helper allows it.
    void Start(FQuestRunContext& Context) override;
    // Asks a running inspection to stop.
    void Stop(FQuestRunContext& Context) override;
    void OnStartedInspection();
    void OnInspectedSpot(FName SpotName);
    void OnCompletedInspection();
    void OnCancelledInspection();

    bool bStarted = false;
    bool bUnbound = false;

private:
    void Unbind();

    TWeakObjectPtr<UInvestigationComponent> Investigation;
    FDelegateHandle StartedHandle, CompletedHandle, CancelledHandle;
};
