/*
 * Makes a referenced character speak a voice set line and reports its end to the quest graph.
 * Activate starts a controller, which checks the actor and hands the line to the cinematic
 * subsystem. If the line starts, Out fires at once and Completed follows when the subsystem's
 * finish callback wakes the node. If it does not start, both outputs fire together, so the graph
 * is not held up by a missing or busy actor.
 */
#include "Quest/QuestNodePlayVoiceSet.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/CombatComponentBase.h"
#include "Core/StringUtils.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"

QS_IMPLEMENT_CLASS(UQuestNodePlayVoiceSet, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, VoiceSetInput);
    QS_PROPERTY(C, bCanPlayDuringCombat);
})
QS_IMPLEMENT_CLASS(UQuestNodePlayVoiceSet_Controller, "Quillstone")

namespace
{
const FName VoiceSetOutPin("Out");
const FName VoiceSetCompletedPin("Completed");
// Barks of quests outrank ambient ones.
constexpr int32 QuestVoiceSetPriority = 3;
} // namespace

UQuestNodePlayVoiceSet::UQuestNodePlayVoiceSet()
{
    AddInputPin(FName("In"));
    AddOutputPin(VoiceSetOutPin);
    AddOutputPin(VoiceSetCompletedPin);
}

UClass* UQuestNodePlayVoiceSet::GetControllerClass() const { return UQuestNodePlayVoiceSet_Controller::StaticClass(); }

void UQuestNodePlayVoiceSet::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // Outside normal activation no controller is made and no line is spoken; both outputs fire as
    // though it had already been played.
    if (Context.Mode != EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputs({VoiceSetOutPin, VoiceSetCompletedPin});
        return;
    }
    auto* Controller = Cast<UQuestNodePlayVoiceSet_Controller>(FindWaitController(this));
    if (!Controller)
    {
        Controller = Cast<UQuestNodePlayVoiceSet_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
        if (Controller)
        {
            Controller->Start(Context);
        }
    }
    // bStarted was settled synchronously by Start. For a controller that was already waiting it
    // still holds the result of its earlier start, and the line is not started again.
    if (Controller && Controller->bStarted)
    {
        Activation.TriggerOutputByName(VoiceSetOutPin, true);
        return;
    }
    Activation.TriggerOutputs({VoiceSetOutPin, VoiceSetCompletedPin});
}

void UQuestNodePlayVoiceSet::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeCompleted)
    {
        Activation.TriggerOutputByName(VoiceSetCompletedPin);
    }
}

void UQuestNodePlayVoiceSet_Controller::Start(FQuestRunContext& Context)
{
    // Every early return below leaves this false, which is how Activate learns that no finish
    // callback will come.
    bStarted = false;
    auto* Node = Cast<UQuestNodePlayVoiceSet>(GetNode());
    UWorld* World = Context.World ? Context.World : (Node ? Node->GetWorld() : nullptr);
    if (!Node || !World)
    {
        return;
    }
    AActor* Actor = FActorReferenceResolveContext(World, Node->ActorRef).GetFirstActor();
    if (!Actor)
    {
        ReportError(FText::FromString("No actor found."));
        return;
    }
    const auto* Combat = Actor->FindComponentByClass<UCombatComponentBase>();
    // An actor without a combat component counts as not in combat and may speak.
    if (!Node->bCanPlayDuringCombat && Combat && Combat->IsInCombat())
    {
        ReportError(FText::FromString(QS::Printf("Actor %s found but it's currently in combat! To enable playing in combat toggle the Can Play During "
                                                 "Combat flag.",
                                                 Actor->GetName().c_str())));
        return;
    }
    auto* Character = Cast<ACinematicCharacter>(Actor);
    if (!Character)
    {
        ReportError(FText::FromString(QS::Printf("Actor %s found but it can't play a voice set!", Actor->GetName().c_str())));
        return;
    }
    UCinematicSubsystem* Cinematics = World->GetSubsystem<UCinematicSubsystem>();
    TWeakObjectPtr<UQuestNodePlayVoiceSet_Controller> WeakThis(this);
    // The line can outlast the controller, so the callback holds it weakly. A finish that arrives
    // after the controller is gone or has bStopped set wakes nothing, and Completed does not fire
    // from it.
    const TDelegate<void()> OnFinished = TDelegate<void()>::CreateLambda([WeakThis] {
        const UQuestNodePlayVoiceSet_Controller* This = WeakThis.Get();
        UQuestNode* Owner = This && !This->bStopped ? This->GetNode() : nullptr;
        if (UQuestSystemInterface* System = Owner ? Owner->GetQuestSystem() : nullptr)
        {
            System->WakeUpNodeAtInput(Owner->GetNodeKey(), UQuestNodePlayVoiceSet::WakeCompleted);
        }
    });
    if (Cinematics && Cinematics->StartVoiceTagDialogue(Character, Node->VoiceSetInput, OnFinished, QuestVoiceSetPriority))
    {
        bStarted = true;
        return;
    }
    ReportError(FText::FromString(QS::Printf("Failed to start voice set for input %s!", Node->VoiceSetInput.ToString().c_str())));
}
