#pragma once
// Turns the events of one transport into outputs while the node waits: "Out" at once, each transport event its
// output (staying), "Stop" fires "Stopped" and ends it. Outputs fire only in Normal mode.
#include "Actors/ActorReference.h"
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Object/WeakObjectPtr.h"
#include "QuestNode.h"

class APawn;
class AQuillstoneTransportActor;

class UQuestNodeTransportEvent : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeTransportEvent, UQuestNodeWaitingBase)
public:
    UQuestNodeTransportEvent();
    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Each handler's code to its output, staying; outside Normal mode nothing fires, and -10 lets go of the
    // transport's events.
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;

    // The handlers bound to the transport (by name): each wakes the node at its code (-1 … -14).
    void OnTransportDefeated();
    void OnPlayerEnteredGuardArea();
    void OnPlayerLeftGuardArea();
    void OnTransportStopped();
    void OnTransportResumed();
    void OnCombatStarted();
    void OnCombatStopped();
    void OnPawnKilled(APawn* Pawn);
    void OnTransportActivated();
    void OnTransportDeativated();
    void OnTransportSpawned();
    void OnTransportDespawned();
    // The registry's events: only for TransportGuid (a registration also observes the new actor).
    void OnTransportRegistered(const FGuid& Guid, AQuillstoneTransportActor* Transport);
    void OnTransportUnregistered(const FGuid& Guid);

    FActorReference TransportReference;
    // Fixed once created; all zero for none.
    FGuid TransportGuid;

private:
    void WakeAt(int32 Code);
};

class UQuestNodeTransportEvent_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeTransportEvent_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;

    // Binds the twelve events of the transport to the node's handlers (it becomes the observed one).
    void Observe(AQuillstoneTransportActor* Transport);
    // Unbinds the observed transport's events (when bound) and the registry's (when bound).
    void StopObserving();
    // The observed transport's guid unregistered: its events are unbound and it is forgotten.
    void ForgetTransport();

    bool bBound = false;
    AQuillstoneTransportActor* ObservedTransport = nullptr;

private:
    void BindRegistry();
    FDelegateHandle RegisteredHandle;
    FDelegateHandle UnregisteredHandle;
    TWeakObjectPtr<UObject> Registry;
};
