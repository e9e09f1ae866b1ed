// The quest nodes that put something in front of the player or post a notice: the camera fade, the text box, the
// trigger notice and the skip of the next day-phase video.
#include "FactsDB.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestNodeDisplayTextBox.h"
#include "Quest/QuestNodeFadeCamera.h"
#include "Quest/QuestNodeShowTriggerNotice.h"
#include "Quest/QuestNodeSkipVideoNextPhaseTransition.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestNodeServices.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "VantrelWorldTags.h"
#include "_New/QuestGraphInstance.h"

QS_IMPLEMENT_CLASS(UQuestNodeFadeCamera, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, FadeDirection);
    QS_PROPERTY(C, bShouldFadeAudio);
    QS_PROPERTY(C, Duration);
})
QS_IMPLEMENT_CLASS(UQuestNodeFadeCamera_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeDisplayTextBox, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Header);
    QS_PROPERTY(C, Body);
    QS_PROPERTY(C, TimeToClose);
})
QS_IMPLEMENT_CLASS(UQuestNodeShowTriggerNotice, "Quillstone", [](auto& C) { QS_PROPERTY(C, TimeProgressionType); })
QS_IMPLEMENT_CLASS(UQuestNodeSkipVideoNextPhaseTransition, "Quillstone")

namespace
{
const FName ShowingInPin("In");
const FName ShowingOutPin("Out");
const FName ShowingFinishedPin("Finished");
const FLinearColor ShowingFadeColor(0.0f, 0.0f, 0.0f, 1.0f);

UWorld* ShowingNodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : Node.GetWorld(); }
} // namespace

// --- camera fade ---

UQuestNodeFadeCamera::UQuestNodeFadeCamera()
{
    AddInputPin(ShowingInPin);
    AddOutputPin(ShowingOutPin);
    AddOutputPin(ShowingFinishedPin);
}

UClass* UQuestNodeFadeCamera::GetControllerClass() const { return UQuestNodeFadeCamera_Controller::StaticClass(); }

void UQuestNodeFadeCamera::StartFade(const UObject* WorldContext, float Seconds) const
{
    const UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContext);
    if (UFadeOverlay* Overlay = Frontend ? Frontend->FadeOverlay : nullptr)
    {
        Overlay->StartFade(FadeDirection == ECameraFadeDirection::Hide ? 1.0f : 0.0f, Seconds, ShowingFadeColor, true);
    }
}

void UQuestNodeFadeCamera::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != ShowingInPin)
    {
        return;
    }
    if (Duration == 0.0f)
    {
        StartFade(ShowingNodeWorld(Context, *this), 0.0f);
        if (Context.Mode == EQuestActivationMode::Restore)
        {
            Activation.TriggerOutputByName(ShowingFinishedPin);
        }
        else
        {
            Activation.TriggerOutputs({ShowingOutPin, ShowingFinishedPin});
        }
        return;
    }
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(ShowingOutPin, true);
    }
}

void UQuestNodeFadeCamera::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeFinished)
    {
        Activation.TriggerOutputByName(ShowingFinishedPin);
    }
}

void UQuestNodeFadeCamera_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeFadeCamera>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    if (!Owner || !World)
    {
        return;
    }
    Owner->StartFade(World, Owner->Duration);
    // The node finishes on its own clock, so a run without a front end moves on all the same.
    World->GetTimerManager().SetTimer(
        FadeTimer, FTimerDelegate::CreateWeakLambda(this, [this] { QuestControllerWakeNode(*this, UQuestNodeFadeCamera::WakeFinished); }), Owner->Duration, false);
}

void UQuestNodeFadeCamera_Controller::Stop(FQuestRunContext&)
{
    if (UWorld* World = QuestControllerWorld(*this))
    {
        World->GetTimerManager().ClearTimer(FadeTimer);
    }
}

// --- text box, trigger notice, next phase video ---

UQuestNodeDisplayTextBox::UQuestNodeDisplayTextBox()
{
    AddInputPin(ShowingInPin);
    AddOutputPin(ShowingOutPin);
}

void UQuestNodeDisplayTextBox::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == ShowingInPin)
    {
        Activation.TriggerOutputByName(ShowingOutPin);
    }
}

UQuestNodeShowTriggerNotice::UQuestNodeShowTriggerNotice()
{
    AddInputPin(FName("Show"));
    AddInputPin(FName("Hide"));
    AddOutputPin(FName("Shown"));
    AddOutputPin(FName("Hidden"));
}

void UQuestNodeShowTriggerNotice::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UFactsDB* Facts = GetFactsDB();
    const bool bShow = Activation.IsInput("Show");
    if (!bShow && !Activation.IsInput("Hide"))
    {
        return;
    }
    // The middleman reads the fact's low byte: the largest progression a quest asked to show.
    const int32 Current = Facts ? Facts->FactGetInt(TAG_System_ManualTriggerNotice) & 0xFF : 0;
    const int32 Wanted = bShow ? std::max(Current, int32(TimeProgressionType)) : 0;
    if (Facts && Wanted != Current)
    {
        Facts->FactSetInt(TAG_System_ManualTriggerNotice, Wanted);
        if (UQuestMiddlemanSystemInterface* Middleman = QuestNodeGameService<UQuestMiddlemanSystemInterface>(*this))
        {
            Middleman->UpdateTriggerNotice();
        }
    }
    Activation.TriggerOutputByName(FName(bShow ? "Shown" : "Hidden"));
}

void UQuestNodeSkipVideoNextPhaseTransition::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UTimeSystemInterface* Clock = QuestNodeGameService<UTimeSystemInterface>(*this))
    {
        Clock->SkipVideoOnNextPhaseTransition();
    }
    Activation.TriggerOutputByName(ShowingOutPin);
}
