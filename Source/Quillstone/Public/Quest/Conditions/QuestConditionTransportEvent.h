#pragma once
// Waits for an event of a transport: one of the transport actor's own notifications (activated, defeated, combat
// started and so on) on the placed transport TransportReference names, or the transport of TransportGuid
// registering or unregistering with the transport service. With TransportGuid set, a transport of that guid that
// registers later is observed too, and one that unregisters is let go. Final: the controller's latch; a reference
// that is not to a placed actor binds nothing and is reported, as is one whose transport is not found.
#include "Actors/ActorReference.h"
#include "Conditions/QuestConditionType.h"
#include "Core/Guid.h"
#include "Object/WeakObjectPtr.h"
#include "Quest/Conditions/QuestLatchingController.h"
#include "QuestNode.h"

class AQuillstoneTransportActor;
class UQuillstoneTransportSubsystem;

QS_ENUM(ETransportEvent, uint8, Activated = 0, Deactivated = 1, Defeated = 2, GuardAreaEntered = 3, GuardAreaLeft = 4, CombatStarted = 5, CombatStopped = 6,
        Stopped = 7, Resumed = 8, Spawned = 9, Despawned = 10, Registered = 11, Unregistered = 12)

class UQuestConditionTransportEvent : public UQuestConditionType
{
    QS_CLASS(UQuestConditionTransportEvent, UQuestConditionType)
public:
    bool IsFinal() const override { return true; }
    // The controller's evaluation; false without one.
    bool EvaluateCondition() const override;
    QS_QUEST_CONDITION_CONTROLLER_LATCH_OPERATIONS()

    FActorReference TransportReference;
    ETransportEvent EventType = ETransportEvent::Activated;
    // Zero: the registration notifications are not watched.
    FGuid TransportGuid;
};

class UQuestConditionTransportEvent_Controller : public UQuestLatchingController
{
    QS_CLASS(UQuestConditionTransportEvent_Controller, UQuestLatchingController)
public:
    ~UQuestConditionTransportEvent_Controller() override;
    // A placed transport reference: observes the transport it finds and, with a guid, the service's registrations.
    void Start(FQuestRunContext& Context) override;
    void Stop(FQuestRunContext& Context) override;
    // Met once latched; until then it reports a transport reference that finds no actor, and any reference that
    // is not to a placed actor.
    bool Evaluate(UWorld* World);
    // The observed transport's awaited event: latches.
    void OnEvent();
    // A transport registered with the service: for the condition's guid, Registered latches; another kind
    // observes the transport.
    void OnRegisterEvent(const FGuid& Guid, AQuillstoneTransportActor* Transport);
    // For the condition's guid, Unregistered latches; another kind lets the observed transport go.
    void OnUnregisterEvent(const FGuid& Guid);

    AQuillstoneTransportActor* GetObservedTransport() const { return ObservedTransport.Get(); }

    TWeakObjectPtr<UQuestConditionTransportEvent> Condition;
    TWeakObjectPtr<AQuillstoneTransportActor> ObservedTransport;

private:
    UQuestConditionTransportEvent* GetCondition() const;
    void Observe(AQuillstoneTransportActor* Transport);
    void StopObserving();
    void Unbind();
    bool IsConditionGuid(const FGuid& Guid) const;

    TWeakObjectPtr<UQuillstoneTransportSubsystem> Transports;
    FDelegateHandle RegisteredHandle;
    FDelegateHandle UnregisteredHandle;
};
