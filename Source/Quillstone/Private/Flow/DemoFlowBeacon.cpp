/*
 * Runs a small flow demo whose progress shows in the log. The actor only creates its component,
 * which listens for its own registration, logs the events its root flow sends up and can send an
 * input back down. The log node prints its message and passes control on, under the same log
 * category as the component.
 */
#include "Flow/DemoFlowBeacon.h"
#include "FlowAsset.h"
#include "FlowSubsystem.h"
#include "Flow/DemoFlowBeaconComponent.h"
#include "Flow/FlowNode_DemoLog.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneFlowDemo);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneFlowDemo, Log);

QS_IMPLEMENT_CLASS(ADemoFlowBeacon, "Quillstone", [](auto& C) { QS_PROPERTY(C, FlowComponent); })
QS_IMPLEMENT_CLASS(UDemoFlowBeaconComponent, "Quillstone")
QS_IMPLEMENT_CLASS(UFlowNode_DemoLog, "Quillstone", [](auto& C) { QS_PROPERTY(C, Message); })

ADemoFlowBeacon::ADemoFlowBeacon() { FlowComponent = CreateDefaultSubobject<UDemoFlowBeaconComponent>("FlowComponent"); }

void UDemoFlowBeaconComponent::BeginPlay()
{
    // Bound before the base registers this component, which happens inside its begin play.
    if (UFlowSubsystem* Subsystem = GetFlowSubsystem())
    {
        RegisteredHandle = Subsystem->OnComponentRegistered.AddScopedWeakLambda(this, [this](UFlowComponent* Component) {
            // The event belongs to the subsystem and names the component concerned, so
            // registrations of others are filtered out here.
            if (Component == this)
            {
                QS_LOG(LogQuillstoneFlowDemo, Display, "Flow: %s registered as %s", GetOwner()->GetName().c_str(), IdentityTags.ToStringSimple().c_str());
            }
        });
    }
    UFlowComponent::BeginPlay();
}

void UDemoFlowBeaconComponent::EndPlay(EEndPlayReason Reason)
{
    // Drops the subscription before the base ends play, so that the callback cannot run on a
    // component being torn down.
    RegisteredHandle.Reset();
    UFlowComponent::EndPlay(Reason);
}

void UDemoFlowBeaconComponent::OnTriggerRootFlowOutputEvent(UFlowAsset* RootFlowInstance, const FName& EventName)
{
    const UFlowAsset* Template = RootFlowInstance->TemplateAsset;
    QS_LOG(LogQuillstoneFlowDemo, Display, "Flow: %s reported %s", Template ? Template->GetName().c_str() : "?", EventName.ToString().c_str());
    // "Lit" is logged first and then answered on the same flow instance; other events are only
    // logged.
    if (EventName == FName("Lit"))
    {
        RootFlowInstance->TriggerCustomInput("Dim");
    }
}

void UFlowNode_DemoLog::ExecuteInput(const FName& PinName)
{
    QS_LOG(LogQuillstoneFlowDemo, Display, "Flow: %s", Message.c_str());
    TriggerFirstOutput(true);
}
