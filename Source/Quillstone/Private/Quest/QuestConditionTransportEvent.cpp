/*
 * Fulfils a quest condition once a chosen event happens to a transport. Start resolves the actor
 * and binds the one notification that fits the event; with a valid guid it also listens to the
 * transport subsystem, so an actor registered later under that guid can take over. The handlers
 * latch and wake the waiting node, and EvaluateCondition answers from that latch. The remembered
 * actor and subsystem also mark that Start has bound, so Stop must clear them before Start can
 * bind again.
 */
#include "Quest/Conditions/QuestConditionTransportEvent.h"

#include "AI/Transport/QuillstoneTransportActor.h"
#include "AI/Transport/QuillstoneTransportSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"

QS_IMPLEMENT_CLASS(UQuestConditionTransportEvent, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TransportReference);
    QS_PROPERTY(C, EventType);
    QS_PROPERTY(C, TransportGuid);
})
QS_IMPLEMENT_CLASS(UQuestConditionTransportEvent_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Condition);
    QS_PROPERTY(C, ObservedTransport);
    C.template Function<&UQuestConditionTransportEvent_Controller::OnEvent>("OnEvent");
})

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionTransportEvent)

namespace
{
// One name serves the class registration above, the binding in Observe and the removal in
// StopObserving. All three must agree, or Remove would not find what AddUnique added.
const FName OnEventName("OnEvent");

// The transport's notification of the kind; null for the registration kinds, which the service tells.
FOnTransportEvent* TransportNotification(AQuillstoneTransportActor& Transport, ETransportEvent Event)
{
    switch (Event)
    {
    case ETransportEvent::Activated: return &Transport.OnTransportActivated;
    case ETransportEvent::Deactivated: return &Transport.OnTransportDeactivated;
    case ETransportEvent::Defeated: return &Transport.OnTransportDefeated;
    case ETransportEvent::GuardAreaEntered: return &Transport.OnTransportPlayerEnterGuardArea;
    case ETransportEvent::GuardAreaLeft: return &Transport.OnTransportPlayerLeftGuardArea;
    case ETransportEvent::CombatStarted: return &Transport.OnTransportCombatStarted;
    case ETransportEvent::CombatStopped: return &Transport.OnTransportCombatStopped;
    case ETransportEvent::Stopped: return &Transport.OnTransportStopped;
    case ETransportEvent::Resumed: return &Transport.OnTransportResumed;
    case ETransportEvent::Spawned: return &Transport.OnTransportSpawned;
    case ETransportEvent::Despawned: return &Transport.OnTransportDespawned;
    case ETransportEvent::Registered:
    case ETransportEvent::Unregistered: break;
    }
    return nullptr;
}
} // namespace

bool UQuestConditionTransportEvent::EvaluateCondition() const
{
    // Without a controller nothing has been listening, so the condition counts as not met.
    auto* Controller = Cast<UQuestConditionTransportEvent_Controller>(FindWaitController());
    return Controller && Controller->Evaluate(QuestConditionWorld(*this));
}

UQuestConditionTransportEvent_Controller::~UQuestConditionTransportEvent_Controller() { Unbind(); }

// An explicitly set Condition wins over the owner. The result is null when neither gives a
// condition of this class, so callers test it first.
UQuestConditionTransportEvent* UQuestConditionTransportEvent_Controller::GetCondition() const
{
    return Condition.IsValid() ? Condition.Get() : Cast<UQuestConditionTransportEvent>(GetOwner());
}

// The latch alone makes this true. The rest looks for setup mistakes to report, and does so again
// on each unlatched call.
bool UQuestConditionTransportEvent_Controller::Evaluate(UWorld* World)
{
    const UQuestConditionTransportEvent* Data = GetCondition();
    if (!Data)
    {
        return false;
    }
    if (IsLatched())
    {
        return true;
    }
    // Finding the actor does not fulfil the condition, it only spares the error; the event itself
    // must still arrive.
    if (Cast<UStaticBaseReference>(Data->TransportReference.ReferenceType))
    {
        if (!FActorReferenceResolveContext(World, Data->TransportReference).GetFirstActor())
        {
            ReportError(FText::FromString("Transport Event condition: reference to transport actor has not been found!"));
        }
        return false;
    }
    ReportError(FText::FromString("Transport Event condition: Community Stub as a reference not supported, condition expects Actor or Transport Ref!"));
    return false;
}

void UQuestConditionTransportEvent_Controller::Start(FQuestRunContext& Context)
{
    const UQuestConditionTransportEvent* Data = GetCondition();
    UWorld* World = Context.World ? Context.World : (Data ? QuestConditionWorld(*Data) : nullptr);
    // A live subsystem or actor here means an earlier Start is still bound. Returning keeps the
    // handles in place that Unbind needs for the removal.
    if (!Data || !World || !Cast<UStaticBaseReference>(Data->TransportReference.ReferenceType) || Transports.IsValid() || ObservedTransport.IsValid())
    {
        return;
    }
    Observe(Cast<AQuillstoneTransportActor>(FActorReferenceResolveContext(World, Data->TransportReference).GetFirstActor()));
    // The registration kinds depend on this subscription, so without a valid guid they cannot
    // latch. For the other kinds it lets the watch move to another actor.
    UQuillstoneTransportSubsystem* Service = Data->TransportGuid.IsValid() ? World->GetSubsystem<UQuillstoneTransportSubsystem>() : nullptr;
    if (Service)
    {
        Transports = Service;
        RegisteredHandle = Service->GetOnTransportRegistered().AddUObject(this, &ThisClass::OnRegisterEvent);
        UnregisteredHandle = Service->GetOnTransportUnregistered().AddUObject(this, &ThisClass::OnUnregisterEvent);
    }
}

void UQuestConditionTransportEvent_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Stop and the destructor both come here, so it has to bear a second call. By then the links are
// cleared and the removals are skipped.
void UQuestConditionTransportEvent_Controller::Unbind()
{
    StopObserving();
    if (UQuillstoneTransportSubsystem* Service = Transports.Get())
    {
        Service->GetOnTransportRegistered().Remove(RegisteredHandle);
        Service->GetOnTransportUnregistered().Remove(UnregisteredHandle);
    }
    Transports.Reset();
    RegisteredHandle.Reset();
    UnregisteredHandle.Reset();
}

// A null actor, a registration kind or the actor already watched leaves the present binding as it
// is.
void UQuestConditionTransportEvent_Controller::Observe(AQuillstoneTransportActor* Transport)
{
    const UQuestConditionTransportEvent* Data = GetCondition();
    FOnTransportEvent* Notification = Transport && Data ? TransportNotification(*Transport, Data->EventType) : nullptr;
    if (!Notification || ObservedTransport.Get() == Transport)
    {
        return;
    }
    // Unbinds the previous actor before its link is overwritten; otherwise its events could still
    // latch this controller.
    StopObserving();
    ObservedTransport = Transport;
    Notification->AddUnique(TScriptDelegate<void()>::Create(this, OnEventName, &ThisClass::OnEvent));
}

void UQuestConditionTransportEvent_Controller::StopObserving()
{
    const UQuestConditionTransportEvent* Data = GetCondition();
    if (AQuillstoneTransportActor* Transport = ObservedTransport.Get())
    {
        // The kind the binding was made for; every notification when the condition is gone already.
        for (uint8 Kind = 0; Kind <= uint8(ETransportEvent::Despawned); ++Kind)
        {
            if (!Data || Data->EventType == ETransportEvent(Kind))
            {
                // The result is dereferenced without a test, so each kind numbered up to Despawned
                // that is reached here needs a notification of its own.
                TransportNotification(*Transport, ETransportEvent(Kind))->Remove(this, OnEventName);
            }
        }
    }
    ObservedTransport.Reset();
}

// An unset guid matches nothing, not even another unset one. A true result also proves that
// GetCondition is not null, which both callers rely on.
bool UQuestConditionTransportEvent_Controller::IsConditionGuid(const FGuid& Guid) const
{
    const UQuestConditionTransportEvent* Data = GetCondition();
    return Data && Data->TransportGuid.IsValid() && Data->TransportGuid == Guid;
}

void UQuestConditionTransportEvent_Controller::OnEvent() { LatchAndWake(); }

void UQuestConditionTransportEvent_Controller::OnRegisterEvent(const FGuid& Guid, AQuillstoneTransportActor* Transport)
{
    if (!IsConditionGuid(Guid))
    {
        return;
    }
    if (GetCondition()->EventType == ETransportEvent::Registered)
    {
        LatchAndWake();
        return;
    }
    // For the other kinds registration is no event in itself; it only supplies the actor to watch
    // from now on.
    Observe(Transport);
}

void UQuestConditionTransportEvent_Controller::OnUnregisterEvent(const FGuid& Guid)
{
    if (!IsConditionGuid(Guid))
    {
        return;
    }
    if (GetCondition()->EventType == ETransportEvent::Unregistered)
    {
        LatchAndWake();
        return;
    }
    // Only the actor is let go. The subsystem subscription stays, so a later registration under
    // the same guid resumes the watch.
    StopObserving();
}
