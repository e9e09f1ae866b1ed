// The quest nodes that put something in front of the player or post a notice: the videos, the inspection, the
// readable, the camera fade, the title card, the text box, the trigger notice and the skip of the next day-phase video.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkGameplayStatics.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/MediaSource.h"
#include "FactsDB.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "Investigation/InvestigationComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "PostProcessSubsystem.h"
#include "Quest/QuestNodeDisplayHUDSubtitle.h"
#include "Quest/QuestNodeDisplayTextBox.h"
#include "Quest/QuestNodeFadeCamera.h"
#include "Quest/QuestNodeInspectObject.h"
#include "Quest/QuestNodePlayVideo.h"
#include "Quest/QuestNodePlayVideoWithTransition.h"
#include "Quest/QuestNodeShowReadable.h"
#include "Quest/QuestNodeShowTitleCard.h"
#include "QuestBlockSystemInterface.h"
#include "QuestHelperInterface.h"
#include "QuillstoneConsoleVariables.h"
#include "QuillstoneNames.h"
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/CommonActivatableWidgetContainerBase.h"
#include "UISystem/Widgets/TitleCardWidget.h"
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
QS_IMPLEMENT_CLASS(UQuestNodeDisplayHUDSubtitle, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Subtitle);
    QS_PROPERTY(C, TimeToFade);
})
QS_IMPLEMENT_CLASS(UQuestNodeShowTriggerNotice, "Quillstone", [](auto& C) { QS_PROPERTY(C, TimeProgressionType); })
QS_IMPLEMENT_CLASS(UQuestNodeSkipVideoNextPhaseTransition, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodePlayVideoWithTransition, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MediaSource);
    QS_PROPERTY(C, Opacity);
    QS_PROPERTY(C, Stretch);
    QS_PROPERTY(C, bUnskippable);
    QS_PROPERTY(C, StartTransition);
    QS_PROPERTY(C, StartPostProcessName);
    QS_PROPERTY(C, FadeInTime);
    QS_PROPERTY(C, EndTransition);
    QS_PROPERTY(C, EndPostProcessName);
    QS_PROPERTY(C, FadeOutTime);
    QS_PROPERTY(C, AudioStartEvent);
    QS_PROPERTY(C, AudioInterruptStopEvent);
})
QS_IMPLEMENT_CLASS(UQuestNodePlayVideoWithTransition_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodePlayVideo, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, MediaSource);
    QS_PROPERTY(C, Opacity);
    QS_PROPERTY(C, Stretch);
})
QS_IMPLEMENT_CLASS(UQuestNodePlayVideo_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeInspectObject, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ObjectToInspectRef);
    QS_PROPERTY(C, bIsCancellable);
})
QS_IMPLEMENT_CLASS(UQuestNodeInspectObject_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeShowReadable, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bSkipIfRead);
    QS_PROPERTY(C, ReadableDataAsset);
})
QS_IMPLEMENT_CLASS(UQuestNodeShowReadable_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeShowTitleCard, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, TitleText);
    QS_PROPERTY(C, FadeInDuration);
    QS_PROPERTY(C, HoldDuration);
    QS_PROPERTY(C, FadeOutDuration);
})

namespace
{
const FName ShowingInPin("In");
const FName ShowingOutPin("Out");
const FName ShowingFinishedPin("Finished");
const FLinearColor ShowingFadeColor(0.0f, 0.0f, 0.0f, 1.0f);

// Block kinds of the quest block service: videos wait on kind 0, readables on kind 3.
constexpr FQuestBlockCheckKind ShowingVideoBlockKind = 0;
constexpr FQuestBlockCheckKind ShowingReadableBlockKind = 3;

// The run's world comes first, because a node may be activated for a world it cannot name itself.
UWorld* ShowingNodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : Node.GetWorld(); }

void ShowingReport(const UQuestNode& Node, const char* Text) { const_cast<UQuestNode&>(Node).ReportError(FText::FromString(Text)); }

// The node's controller of the class, made and started when it has none.
template <typename TController>
TController* ShowingStartController(UQuestNodeWaitingBase& Node, FQuestRunContext& Context, UNodeBase::FGraphInstance* GraphInstance)
{
    // An existing controller comes back without a new Start, so a second activation does not play
    // or show the thing twice.
    if (auto* Existing = Cast<TController>(Node.FindWaitController(&Node)))
    {
        return Existing;
    }
    auto* Controller = Cast<TController>(Node.CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
    if (Controller)
    {
        // Start runs within this call, so flags it sets, such as bPlaybackFailed or bStarted, can
        // be read as soon as the controller is returned.
        Controller->Start(Context);
    }
    return Controller;
}

// Whether the block service lets the kind through now. When it does not, the node is woken at WakeCode once it
// does (registered once: Listening remembers it); when it does, a listener registered before is let go.
bool ShowingPassBlock(const UQuestNodeController& Controller, FQuestBlockCheckKind Kind, int32 WakeCode, bool& bListening)
{
    UWorld* World = QuestControllerWorld(Controller);
    const UQuestNode* Node = Controller.GetNode();
    UQuestBlockSystemInterface* Blocks = World && Node ? World->GetSubsystem<UQuestBlockSystemInterface>() : nullptr;
    if (!Blocks)
    {
        // With no block service nothing can be blocked.
        return true;
    }
    // ShowingReleaseBlock builds the same key; the two must stay alike or a waiter could not be
    // removed.
    const uint64 Key = QuestNodeFullPathKey(Node, 0);
    if (!Blocks->CanProceed(Kind))
    {
        if (!bListening)
        {
            // The service may call back after the controller is gone, so the lambda holds it
            // weakly and then does nothing. Otherwise it just wakes the node, whose OnWakeUp calls
            // Start, which asks this function again.
            TWeakObjectPtr<UQuestNodeController> Weak(const_cast<UQuestNodeController*>(&Controller));
            Blocks->RegisterWaiter(Key, Kind, TDelegate<void()>::CreateLambda([Weak, WakeCode] {
                if (const UQuestNodeController* Alive = Weak.Get())
                {
                    QuestControllerWakeNode(*Alive, WakeCode);
                }
            }));
            bListening = true;
        }
        return false;
    }
    Blocks->UnregisterWaiter(Key);
    bListening = false;
    return true;
}

void ShowingReleaseBlock(const UQuestNodeController& Controller, bool& bListening)
{
    UWorld* World = QuestControllerWorld(Controller);
    const UQuestNode* Node = Controller.GetNode();
    if (UQuestBlockSystemInterface* Blocks = World && Node ? World->GetSubsystem<UQuestBlockSystemInterface>() : nullptr)
    {
        // Removed by key alone, without looking at the flag, so Stop can call this whether or not
        // a waiter was registered.
        Blocks->UnregisterWaiter(QuestNodeFullPathKey(Node, 0));
    }
    bListening = false;
}

// The player is kept from harm while a quest's video plays, and the AI hears of the quest's interaction.
void ShowingProtectPlayer(UObject& Source, bool& bProtected)
{
    if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
    {
        // The controller itself is the source, so lifting the protection later takes away this
        // one's share and leaves that of other sources in place.
        AI->AddPlayerInvulnerability(&Source);
        bProtected = true;
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_QuestInteraction_Started;
        AI->ReportEvent(Event);
    }
}

void ShowingUnprotectPlayer(UObject& Source, bool& bProtected)
{
    // The flag limits the removal to a protection that ShowingProtectPlayer really added, so Stop
    // can call this for a video that never started.
    if (UOstraAISubsystem* AI = bProtected ? UOstraAISubsystem::Get() : nullptr)
    {
        AI->RemovePlayerInvulnerability(&Source);
    }
    bProtected = false;
}

// A dialogue began: the video on the game layer is closed, which ends it through its completion.
void ShowingCloseVideoForDialogue(const UQuestNodeController& Controller)
{
    const UUIFrontend* Frontend = UUIFrontend::GetFrontend(QuestControllerWorld(Controller));
    const UCommonActivatableWidgetContainerBase* Layer = Frontend ? Frontend->GetLayer(TAG_UI_Layer_Game) : nullptr;
    // Takes whichever widget is active on the layer; when there is none, nothing is reported or
    // closed.
    if (UCommonActivatableWidget* Active = Layer ? Layer->GetActiveWidget() : nullptr)
    {
        const_cast<UQuestNodeController&>(Controller).ReportError(FText::FromString("Video interrupted by cinematic dialogue."));
        Active->DeactivateWidget();
    }
}

FDelegateHandle ShowingBindDialogueStarted(UQuestNodeController& Controller, void (*Handler)(UQuestNodeController&))
{
    UWorld* World = QuestControllerWorld(Controller);
    UCinematicSubsystem* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // The weak binding is tied to the controller's lifetime, which is what makes capturing it by
    // reference valid. Without the subsystem an invalid handle is returned, and callers that test
    // the handle will try again at their next start.
    return Cinematics ? Cinematics->OnDialogueStarted.AddWeakLambda(&Controller, [&Controller, Handler] { Handler(Controller); }) : FDelegateHandle();
}

void ShowingUnbindDialogueStarted(const UQuestNodeController& Controller, FDelegateHandle& Handle)
{
    UWorld* World = QuestControllerWorld(Controller);
    if (UCinematicSubsystem* Cinematics = World && Handle.IsValid() ? World->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnDialogueStarted.Remove(Handle);
    }
    // Reset even when the subsystem is gone, so the handle reads as unbound and a later start can
    // bind again.
    Handle.Reset();
}

UFadeOverlay* ShowingFadeOverlay(const UObject* WorldContext)
{
    const UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContext);
    return Frontend ? Frontend->FadeOverlay : nullptr;
}

// Also true for an object that is being destroyed, not just for null.
bool ShowingIsMissing(const UObject* Object) { return !IsValid(Object); }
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
        // Hide ends at 1, a fully black screen, and the other direction ends at 0, a clear one.
        // Without a front end nothing is drawn.
        Overlay->StartFade(FadeDirection == ECameraFadeDirection::Hide ? 1.0f : 0.0f, Seconds, ShowingFadeColor, true);
    }
}

void UQuestNodeFadeCamera::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != ShowingInPin)
    {
        return;
    }
    // A fade of no length is finished in this call, so it needs neither a controller nor a timer.
    if (Duration == 0.0f)
    {
        StartFade(ShowingNodeWorld(Context, *this), 0.0f);
        if (Context.Mode == EQuestActivationMode::Restore)
        {
            // Out is left unfired on restore; it is fired just in the other modes.
            Activation.TriggerOutputByName(ShowingFinishedPin);
        }
        else
        {
            Activation.TriggerOutputs({ShowingOutPin, ShowingFinishedPin});
        }
        return;
    }
    // A fade that is already running keeps its controller and timer; activating the node again
    // does not start it over.
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    // A restored fade begins again with its full Duration, but it will give just Finished, when
    // the timer wakes the node.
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
        // No timer is set here, so the wait is not ended from this controller.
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
        // Just the timer is cleared. The overlay is not touched and keeps the fade it was given.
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

UQuestNodeDisplayHUDSubtitle::UQuestNodeDisplayHUDSubtitle()
{
    AddInputPin(ShowingInPin);
    AddOutputPin(ShowingOutPin);
}

void UQuestNodeDisplayHUDSubtitle::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != ShowingInPin)
    {
        return;
    }
    // An empty subtitle is reported, yet Out still fires below, so missing text does not stop the
    // quest.
    if (Subtitle.IsEmpty())
    {
        ShowingReport(*this, "Display HUD Subtitle: No Subtitle Provided.");
    }
    else if (UUIFrontend* Frontend = UUIFrontend::GetFrontend(ShowingNodeWorld(Context, *this)))
    {
        // The front end shows the text on its own; the node does not wait for TimeToFade.
        Frontend->TriggerHUDSubtitle.Broadcast(Subtitle, TimeToFade);
    }
    Activation.TriggerOutputByName(ShowingOutPin);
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
    // Inputs other than Show and Hide leave both the fact and the outputs alone.
    if (!bShow && !Activation.IsInput("Hide"))
    {
        return;
    }
    // The middleman reads the fact's low byte: the largest progression a quest asked to show.
    const int32 Current = Facts ? Facts->FactGetInt(TAG_System_ManualTriggerNotice) & 0xFF : 0;
    // Show can raise the value but not lower it: with 2 stored, a node asking for 1 keeps 2 and a
    // node asking for 3 makes it 3. Hide goes to 0 whichever node had asked.
    const int32 Wanted = bShow ? std::max(Current, int32(TimeProgressionType)) : 0;
    // An unchanged value is neither written nor announced. The fact is set before the middleman is
    // told, since it reads the fact.
    if (Facts && Wanted != Current)
    {
        Facts->FactSetInt(TAG_System_ManualTriggerNotice, Wanted);
        if (UQuestMiddlemanSystemInterface* Middleman = QuestNodeGameService<UQuestMiddlemanSystemInterface>(*this))
        {
            Middleman->UpdateTriggerNotice();
        }
    }
    // Fires even when nothing changed or the facts are not available.
    Activation.TriggerOutputByName(FName(bShow ? "Shown" : "Hidden"));
}

void UQuestNodeSkipVideoNextPhaseTransition::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UTimeSystemInterface* Clock = QuestNodeGameService<UTimeSystemInterface>(*this))
    {
        // The node just passes the request on and plays nothing itself, so Out fires at once, with
        // or without the time system.
        Clock->SkipVideoOnNextPhaseTransition();
    }
    Activation.TriggerOutputByName(ShowingOutPin);
}

// --- video with transitions ---

UQuestNodePlayVideoWithTransition::UQuestNodePlayVideoWithTransition()
{
    AddInputPin(QuillstoneNames::PinIn);
    AddOutputPin(QuillstoneNames::PinOut);
    AddOutputPin(QuillstoneNames::PinVideoStarted);
    AddOutputPin(QuillstoneNames::PinVideoEnded);
    AddOutputPin(QuillstoneNames::PinAllEnded);
}

UClass* UQuestNodePlayVideoWithTransition::GetControllerClass() const { return UQuestNodePlayVideoWithTransition_Controller::StaticClass(); }

void UQuestNodePlayVideoWithTransition::FireAllOutputs(FQuestNodeActivation& Activation)
{
    // Used when no video can be played: all that hangs on the video's progress still runs, as if
    // it had begun and ended.
    Activation.TriggerOutputs({QuillstoneNames::PinVideoStarted, QuillstoneNames::PinVideoEnded, QuillstoneNames::PinAllEnded, QuillstoneNames::PinOut});
}

void UQuestNodePlayVideoWithTransition::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // Tested before the input name. A loaded game does not replay the video: the three progress
    // outputs fire and Out is left out.
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        Activation.TriggerOutputs({QuillstoneNames::PinVideoStarted, QuillstoneNames::PinVideoEnded, QuillstoneNames::PinAllEnded});
        return;
    }
    if (Activation.GetInputName() != QuillstoneNames::PinIn)
    {
        return;
    }
    if (ShowingIsMissing(MediaSource))
    {
        ShowingReport(*this, "No valid media source provided.");
        FireAllOutputs(Activation);
        return;
    }
    // Tells OnVideoStarted that the front end called back while this function is still running. It
    // then stores its output in PendingOutputs instead of waking a node that is in the middle of
    // its activation.
    bInActivate = true;
    auto* Controller = ShowingStartController<UQuestNodePlayVideoWithTransition_Controller>(*this, Context, GraphInstance);
    bInActivate = false;
    if (!Controller)
    {
        return;
    }
    // The failure can be seen here just when Start tried to play at once. A video that waits for a
    // block or a look reports its failure through OnWakeUp.
    if (Controller->bPlaybackFailed)
    {
        ShowingReport(*this, "Video failed to play");
        FireAllOutputs(Activation);
        return;
    }
    // What the video's start told while this ran: one output keeps the node waiting, several end it.
    const std::vector<FName> Pending = Controller->TakePendingOutputs();
    // An empty list fires nothing: the video is blocked, waits for its opening look or has not
    // reported its start yet, and a later wake carries the outputs.
    if (Pending.size() == 1)
    {
        Activation.TriggerOutputByName(Pending.front(), true);
    }
    else if (Pending.size() > 1)
    {
        Activation.TriggerOutputs(Pending);
    }
}

void UQuestNodePlayVideoWithTransition::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    auto* Controller = Cast<UQuestNodePlayVideoWithTransition_Controller>(FindWaitController(this));
    switch (Activation.InputIndex)
    {
    // The block has lifted, so Start runs again from the top, block check included. IsInActivate
    // is false by now, so the video's start arrives as WakeVideoStarted and not through the
    // pending list.
    case WakeUnblocked:
        if (Controller)
        {
            Controller->Start(Context);
            if (Controller->bPlaybackFailed)
            {
                ShowingReport(*this, "Video failed to play");
                FireAllOutputs(Activation);
            }
        }
        break;
    case WakeVideoStarted:
        Activation.TriggerOutputByName(QuillstoneNames::PinVideoStarted, true);
        break;
    case WakeVideoEnded:
        // With a closing look running, Video Ended fires alone and the node waits for
        // WakeAllEnded. Without one nothing is left to wait for and the remaining outputs fire
        // together.
        if (Controller && Controller->bEndPostProcessStarted)
        {
            Activation.TriggerOutputByName(QuillstoneNames::PinVideoEnded, true);
        }
        else
        {
            Activation.TriggerOutputs({QuillstoneNames::PinVideoEnded, QuillstoneNames::PinAllEnded, QuillstoneNames::PinOut});
        }
        break;
    case WakeAllEnded:
        // This code has two senders: the closing look fading out, and a video that could not start
        // after its opening look. bPlaybackFailed tells them apart.
        if (Controller && Controller->bPlaybackFailed)
        {
            ShowingReport(*this, "Video failed to play");
        }
        Activation.TriggerOutputs({QuillstoneNames::PinAllEnded, QuillstoneNames::PinOut});
        break;
    default:
        break;
    }
}

UQuestNodePlayVideoWithTransition* UQuestNodePlayVideoWithTransition_Controller::GetVideoNode() const
{
    return Cast<UQuestNodePlayVideoWithTransition>(GetNode());
}

std::vector<FName> UQuestNodePlayVideoWithTransition_Controller::TakePendingOutputs()
{
    std::vector<FName> Taken;
    // Swapping leaves the member list empty, so the same outputs cannot be fired by a later
    // activation.
    Taken.swap(PendingOutputs);
    return Taken;
}

// May run more than once: OnWakeUp calls it again after a block has lifted.
void UQuestNodePlayVideoWithTransition_Controller::Start(FQuestRunContext&)
{
    const UQuestNodePlayVideoWithTransition* Owner = GetVideoNode();
    if (!Owner || !ShowingPassBlock(*this, ShowingVideoBlockKind, UQuestNodePlayVideoWithTransition::WakeUnblocked, bUnblockListening))
    {
        return;
    }
    // StartPostProcess does its work inside this condition. When the name is not a known tag it
    // returns false, and the video starts below without the look.
    if (Owner->StartTransition == EVideoPlaybackTransitionType::PostProcess &&
        StartPostProcess(Owner->StartPostProcessName, StartPostProcessHandle, &UQuestNodePlayVideoWithTransition_Controller::OnStartPostProcessBlendingOut))
    {
        // The video follows the look's blend-out.
        StartTag = FGameplayTag::RequestGameplayTag(Owner->StartPostProcessName, false);
        return;
    }
    bPlaybackFailed = !StartVideo();
    if (!bPlaybackFailed && Owner->StartTransition == EVideoPlaybackTransitionType::Fade)
    {
        if (UFadeOverlay* Overlay = ShowingFadeOverlay(QuestControllerWorld(*this)))
        {
            // The screen jumps to black and then clears over FadeInTime, so the video appears out
            // of black. A video that failed gets no such fade.
            Overlay->SetManualFade(1.0f, ShowingFadeColor);
            Overlay->StartFade(0.0f, Owner->FadeInTime, ShowingFadeColor, true);
        }
    }
    // Stop takes the protection back, going by the flag set here.
    ShowingProtectPlayer(*this, bInvulnerable);
}

bool UQuestNodePlayVideoWithTransition_Controller::StartPostProcess(FName PostProcessName, FDelegateHandle& Handle,
                                                                    void (UQuestNodePlayVideoWithTransition_Controller::*Handler)(FGameplayTag))
{
    const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(PostProcessName, false);
    // An unknown name is not an error: the caller just goes on without the look.
    if (!Tag.IsValid())
    {
        return false;
    }
    UWorld* World = QuestControllerWorld(*this);
    // Drops an earlier binding first, because Handle can remember just one and the older would
    // otherwise stay bound.
    UnbindPostProcess(Handle);
    if (UPostProcessSubsystem* PostProcess = World ? World->GetSubsystem<UPostProcessSubsystem>() : nullptr)
    {
        // Bound before the tag is added below, so a look that reacts at once is not missed.
        Handle = PostProcess->OnPostProcessBlendOutStarted.AddUObject(this, Handler);
    }
    const APawn* Pawn = World ? UGameplayStatics::GetPlayerPawn(World, 0) : nullptr;
    const auto* Interface = Pawn ? Cast<IAbilitySystemInterface>(Pawn) : nullptr;
    if (UAbilitySystemComponent* Abilities = Interface ? Interface->GetAbilitySystemComponent() : nullptr)
    {
        // The look is asked for through a gameplay tag on the first player's pawn and not by a
        // direct call to the post process subsystem.
        Abilities->AddLooseGameplayTag(Tag);
    }
    return true;
}

void UQuestNodePlayVideoWithTransition_Controller::UnbindPostProcess(FDelegateHandle& Handle)
{
    UWorld* World = QuestControllerWorld(*this);
    if (UPostProcessSubsystem* PostProcess = World && Handle.IsValid() ? World->GetSubsystem<UPostProcessSubsystem>() : nullptr)
    {
        PostProcess->OnPostProcessBlendOutStarted.Remove(Handle);
    }
    // Reset in each case, so calling this twice, as the blend-out handlers and Stop may do, has no
    // further effect.
    Handle.Reset();
}

// Called from Start, or from OnStartPostProcessBlendingOut when an opening look comes first.
// Returns false when the front end is missing or refuses the video.
bool UQuestNodePlayVideoWithTransition_Controller::StartVideo()
{
    const UQuestNodePlayVideoWithTransition* Owner = GetVideoNode();
    UWorld* World = QuestControllerWorld(*this);
    // Bound once for the controller; a valid handle means it already listens for dialogues.
    if (!DialogueHandle.IsValid())
    {
        DialogueHandle = ShowingBindDialogueStarted(*this, [](UQuestNodeController& Self) { ShowingCloseVideoForDialogue(Self); });
    }
    UUIFrontend* Frontend = World ? UUIFrontend::GetFrontend(World) : nullptr;
    if (!Owner || !Frontend)
    {
        return false;
    }
    // Posted with no actor, so the sound is not tied to a place in the world.
    if (Owner->AudioStartEvent)
    {
        UAkGameplayStatics::PostEvent(Owner->AudioStartEvent, nullptr);
    }
    FVideoPlaybackOptions Options;
    Options.MediaSource = Owner->MediaSource;
    Options.Opacity = Owner->Opacity;
    Options.Stretch = Owner->Stretch;
    Options.bUnskippable = Owner->bUnskippable;
    // The front end keeps these callbacks and may outlive the controller. The weak pointer turns a
    // late call into nothing.
    TWeakObjectPtr<UQuestNodePlayVideoWithTransition_Controller> Weak(this);
    Options.OnFinished = [Weak](bool bPlayedToEnd) {
        if (auto* Alive = Weak.Get())
        {
            Alive->OnVideoFinished(bPlayedToEnd);
        }
    };
    Options.OnStarted = [Weak](float Duration) {
        if (auto* Alive = Weak.Get())
        {
            Alive->OnVideoStarted(Duration);
        }
    };
    return Frontend->PlayVideo(Options);
}

void UQuestNodePlayVideoWithTransition_Controller::OnVideoStarted(float DurationSeconds)
{
    UQuestNodePlayVideoWithTransition* Owner = GetVideoNode();
    if (!Owner)
    {
        return;
    }
    UWorld* World = QuestControllerWorld(*this);
    // A video of 10 seconds with a FadeOutTime of 2 starts its fade at second 8 and is black at
    // 10. The length is known just now, which is why the timer is not set in Start.
    if (World && Owner->EndTransition == EVideoPlaybackTransitionType::Fade && Owner->FadeOutTime > 0.0f)
    {
        const float FadeOutTime = Owner->FadeOutTime;
        // The screen is covered by the time the video ends.
        World->GetTimerManager().SetTimer(FadeOutTimer, FTimerDelegate::CreateWeakLambda(this, [this, FadeOutTime] {
                                              if (UFadeOverlay* Overlay = ShowingFadeOverlay(QuestControllerWorld(*this)))
                                              {
                                                  // Starts from a clear screen, whatever the overlay
                                                  // showed before, and ends fully black.
                                                  Overlay->SetManualFade(0.0f, ShowingFadeColor);
                                                  Overlay->StartFade(1.0f, FadeOutTime, ShowingFadeColor, true);
                                              }
                                          }),
                                          std::max(DurationSeconds - FadeOutTime, 0.0f), false);
    }
    // During Activate the output is stored for it to fire; at other times the node is idle and has
    // to be woken.
    if (Owner->IsInActivate())
    {
        PendingOutputs.push_back(QuillstoneNames::PinVideoStarted);
    }
    else
    {
        QuestControllerWakeNode(*this, UQuestNodePlayVideoWithTransition::WakeVideoStarted);
    }
}

void UQuestNodePlayVideoWithTransition_Controller::OnVideoFinished(bool bPlayedToEnd)
{
    const UQuestNodePlayVideoWithTransition* Owner = GetVideoNode();
    if (!Owner)
    {
        return;
    }
    // A video that was cut short leaves its sound running, so the stop event ends it. One that
    // played to its end needs none.
    if (!bPlayedToEnd && Owner->AudioInterruptStopEvent)
    {
        UAkGameplayStatics::PostEvent(Owner->AudioInterruptStopEvent, nullptr);
    }
    // The closing look belongs to a video seen to its end. One that was skipped or closed for a
    // dialogue goes straight to the outputs.
    if (bPlayedToEnd && Owner->EndTransition == EVideoPlaybackTransitionType::PostProcess)
    {
        // Has to be set before the wake below, because OnWakeUp reads it to decide whether Video
        // Ended is the last output or not.
        bEndPostProcessStarted =
            StartPostProcess(Owner->EndPostProcessName, EndPostProcessHandle, &UQuestNodePlayVideoWithTransition_Controller::OnEndPostProcessBlendingOut);
        if (bEndPostProcessStarted)
        {
            // Remembered so that OnEndPostProcessBlendingOut can tell this look from others that
            // fade out in the meantime.
            EndTag = FGameplayTag::RequestGameplayTag(Owner->EndPostProcessName, false);
        }
    }
    QuestControllerWakeNode(*this, UQuestNodePlayVideoWithTransition::WakeVideoEnded);
}

void UQuestNodePlayVideoWithTransition_Controller::OnStartPostProcessBlendingOut(FGameplayTag Tag)
{
    // Another look fading out is not this transition's end.
    if (Tag != StartTag)
    {
        return;
    }
    // Unbound first, so one opening look starts the video one time, even if the same look fades
    // out again later.
    UnbindPostProcess(StartPostProcessHandle);
    bPlaybackFailed = !StartVideo();
    if (bPlaybackFailed)
    {
        // Activate returned long ago and cannot report this, so the failure goes through the wake
        // code whose handler checks bPlaybackFailed.
        QuestControllerWakeNode(*this, UQuestNodePlayVideoWithTransition::WakeAllEnded);
    }
}

void UQuestNodePlayVideoWithTransition_Controller::OnEndPostProcessBlendingOut(FGameplayTag Tag)
{
    // As with the opening look, the event comes for each look that fades out and must be matched
    // to this node's own.
    if (Tag != EndTag)
    {
        return;
    }
    UnbindPostProcess(EndPostProcessHandle);
    QuestControllerWakeNode(*this, UQuestNodePlayVideoWithTransition::WakeAllEnded);
}

void UQuestNodePlayVideoWithTransition_Controller::OnDialogueStarted() { ShowingCloseVideoForDialogue(*this); }

void UQuestNodePlayVideoWithTransition_Controller::Stop(FQuestRunContext&)
{
    // Both looks are unbound whichever stage was reached; an unused handle is invalid and is
    // passed over.
    UnbindPostProcess(StartPostProcessHandle);
    UnbindPostProcess(EndPostProcessHandle);
    UWorld* World = QuestControllerWorld(*this);
    if (World)
    {
        // Without this, a video stopped early would still bring its fade-out at the time planned
        // for its end.
        World->GetTimerManager().ClearTimer(FadeOutTimer);
    }
    const UQuestNodePlayVideoWithTransition* Owner = GetVideoNode();
    if (Owner && Owner->EndTransition == EVideoPlaybackTransitionType::Fade && Owner->FadeOutTime > 0.0f)
    {
        if (UFadeOverlay* Overlay = ShowingFadeOverlay(World))
        {
            // Sets full black, which is where the finished fade-out would have left the screen,
            // however far it had got.
            Overlay->SetManualFade(1.0f, ShowingFadeColor);
        }
    }
    ShowingUnprotectPlayer(*this, bInvulnerable);
    ShowingUnbindDialogueStarted(*this, DialogueHandle);
    ShowingReleaseBlock(*this, bUnblockListening);
}

// --- plain video ---

UQuestNodePlayVideo::UQuestNodePlayVideo()
{
    AddInputPin(QuillstoneNames::PinIn);
    AddOutputPin(QuillstoneNames::PinOut);
}

UClass* UQuestNodePlayVideo::GetControllerClass() const { return UQuestNodePlayVideo_Controller::StaticClass(); }

void UQuestNodePlayVideo::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // A loaded game does not replay the video; the quest moves on from Out.
    if (Context.Mode == EQuestActivationMode::Restore)
    {
        Activation.TriggerOutputByName(QuillstoneNames::PinOut);
        return;
    }
    if (Activation.GetInputName() != QuillstoneNames::PinIn)
    {
        return;
    }
    // Tested before the media source, so with movies turned off a missing source is not reported
    // either.
    if (QuillstoneCVars::IsQuestMoviePlaybackDisabled())
    {
        Activation.TriggerOutputByName(QuillstoneNames::PinOut);
        return;
    }
    if (ShowingIsMissing(MediaSource))
    {
        ShowingReport(*this, "No valid media source provided.");
        Activation.TriggerOutputByName(QuillstoneNames::PinOut);
        return;
    }
    // A controller here means the video is playing or waits for a block, so another In is ignored.
    // It also means the call below makes a new controller each time it is reached.
    if (FindWaitController(this))
    {
        return;
    }
    const auto* Controller = ShowingStartController<UQuestNodePlayVideo_Controller>(*this, Context, GraphInstance);
    // Just a failure fires Out from here. When the video plays or is blocked, Out waits for
    // OnWakeUp.
    if (Controller && Controller->bPlaybackFailed)
    {
        ShowingReport(*this, "Video failed to play");
        Activation.TriggerOutputByName(QuillstoneNames::PinOut);
    }
}

void UQuestNodePlayVideo::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Each code other than the unblocked one means the video is over.
    if (Activation.InputIndex != WakeUnblocked)
    {
        Activation.TriggerOutputByName(QuillstoneNames::PinOut);
        return;
    }
    if (auto* Controller = Cast<UQuestNodePlayVideo_Controller>(FindWaitController(this)))
    {
        // The block check inside Start runs again. If the video begins now nothing is fired, and
        // Out comes with the next wake.
        Controller->Start(Context);
        if (Controller->bPlaybackFailed)
        {
            ShowingReport(*this, "Video failed to play");
            Activation.TriggerOutputByName(QuillstoneNames::PinOut);
        }
    }
}

void UQuestNodePlayVideo_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodePlayVideo>(GetNode());
    if (!Owner || !ShowingPassBlock(*this, ShowingVideoBlockKind, UQuestNodePlayVideo::WakeUnblocked, bUnblockListening))
    {
        return;
    }
    // Start can run a second time after a block, and the handle keeps it from binding twice.
    if (!DialogueHandle.IsValid())
    {
        DialogueHandle = ShowingBindDialogueStarted(*this, [](UQuestNodeController& Self) { ShowingCloseVideoForDialogue(Self); });
    }
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(QuestControllerWorld(*this));
    // Stays false when there is no front end, so that case is handled as a failed video and the
    // quest goes on.
    bool bStarted = false;
    if (Frontend)
    {
        FVideoPlaybackOptions Options;
        Options.MediaSource = Owner->MediaSource;
        Options.Opacity = Owner->Opacity;
        Options.Stretch = Owner->Stretch;
        TWeakObjectPtr<UQuestNodePlayVideo_Controller> Weak(this);
        // The argument is ignored: played to the end, skipped or closed for a dialogue all finish
        // this node the same way.
        Options.OnFinished = [Weak](bool) {
            if (const auto* Alive = Weak.Get())
            {
                QuestControllerWakeNode(*Alive, UQuestNodePlayVideo::WakeEnded);
            }
        };
        bStarted = Frontend->PlayVideo(Options);
    }
    // Written on each attempt, since Activate and OnWakeUp read it right after Start returns.
    bPlaybackFailed = !bStarted;
    ShowingProtectPlayer(*this, bInvulnerable);
}

void UQuestNodePlayVideo_Controller::OnDialogueStarted() { ShowingCloseVideoForDialogue(*this); }

// Also reached when the video never began; each of the three calls copes with having nothing to
// release.
void UQuestNodePlayVideo_Controller::Stop(FQuestRunContext&)
{
    ShowingUnprotectPlayer(*this, bInvulnerable);
    ShowingUnbindDialogueStarted(*this, DialogueHandle);
    ShowingReleaseBlock(*this, bUnblockListening);
}

// --- inspect object ---

UQuestNodeInspectObject::UQuestNodeInspectObject()
{
    AddInputPin(QuillstoneNames::PinIn);
    AddInputPin(FName("End Inspection"));
    // OnWakeUp also fires outputs named after the inspection spots, which are not in this list.
    AddOutputPin(QuillstoneNames::PinOut);
    AddOutputPin(ShowingFinishedPin);
    AddOutputPin(QuillstoneNames::PinCancelled);
    AddOutputPin(FName("Started"));
}

UClass* UQuestNodeInspectObject::GetControllerClass() const { return UQuestNodeInspectObject_Controller::StaticClass(); }

UInvestigationComponent* UQuestNodeInspectObject::FindInvestigation() const
{
    // Resolved anew at each call and not kept, so the result follows whichever actor the reference
    // finds at that moment, or null if there is none.
    AActor* Target = FActorReferenceResolveContext(GetWorld(), ObjectToInspectRef).GetFirstActor();
    return Target ? Target->FindComponentByClass<UInvestigationComponent>() : nullptr;
}

// The position in this list is what travels in the wake codes for spots, so the order must be the
// same when a code is made and when it is read.
std::vector<FName> UQuestNodeInspectObject::GetSpotNames(const UInvestigationComponent& Investigation)
{
    std::vector<FName> Names;
    for (const FInvestigationPointData& Point : Investigation.InvestigationPoints)
    {
        // Unnamed points and repeats are left out: the points A, none, B, A give the list A, B.
        if (!Point.PointName.IsNone() && std::find(Names.begin(), Names.end(), Point.PointName) == Names.end())
        {
            Names.push_back(Point.PointName);
        }
    }
    return Names;
}

void UQuestNodeInspectObject::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    const FName Input = Activation.GetInputName();
    if (Input == QuillstoneNames::PinIn)
    {
        const auto* Controller = ShowingStartController<UQuestNodeInspectObject_Controller>(*this, Context, GraphInstance);
        if (Context.Mode != EQuestActivationMode::Restore)
        {
            // The node is kept waiting just when the inspection was really started. With no
            // component to inspect, Out fires and the node is finished.
            Activation.TriggerOutputByName(QuillstoneNames::PinOut, Controller && Controller->bStarted);
        }
        return;
    }
    if (Input == FName("End Inspection"))
    {
        if (UInvestigationComponent* Investigation = FindInvestigation())
        {
            // Fires nothing itself. The component's completed event reaches OnCompletedInspection,
            // and Finished comes from the wake it sends.
            Investigation->CompleteInvestigation();
        }
        return;
    }
    if (Input == FName("Enable Cancel"))
    {
        // Nothing needs enabling when the node was set up as cancellable from the start.
        if (!bIsCancellable)
        {
            if (UQuestHelperInterface* Helper = QuestNodeGameService<UQuestHelperInterface>(*this))
            {
                // Stored under the node's key, so that an inspection started later also allows
                // cancelling: Start asks the helper for it.
                Helper->SetInspectionCancellable(GetNodeKey());
            }
            if (UInvestigationComponent* Investigation = FindInvestigation())
            {
                if (!Investigation->IsCancellable())
                {
                    Investigation->AllowLeaving();
                }
                // An inspection already under way has to be told of the change; one not yet begun
                // takes it up at its start.
                if (Investigation->IsInvestigating())
                {
                    Investigation->OnCancellableStateChanged();
                }
            }
        }
        return;
    }
    // An input of no meaning ends the node without an output.
    Activation.SetResult(2147483647);
}

void UQuestNodeInspectObject::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const int32 Code = Activation.InputIndex;
    if (Code == WakeStarted)
    {
        // The node goes on waiting, as spots, completion or cancelling are still to come.
        Activation.TriggerOutputByName(FName("Started"), true);
    }
    else if (Code == WakeCompleted)
    {
        Activation.TriggerOutputByName(ShowingFinishedPin);
    }
    else if (Code == WakeCancelled)
    {
        Activation.TriggerOutputByName(QuillstoneNames::PinCancelled);
    }
    else if (Code <= WakeFirstSpot)
    {
        // Spots count downwards from WakeFirstSpot. The named codes are tested first, since this
        // branch takes whatever lies at or below that value.
        const UInvestigationComponent* Investigation = FindInvestigation();
        const std::vector<FName> Spots = Investigation ? GetSpotNames(*Investigation) : std::vector<FName>();
        // The reverse of OnInspectedSpot: the code WakeFirstSpot - 2 gives index 2, the third
        // name. Widening to 64 bits keeps the subtraction from overflowing.
        const size_t Index = size_t(int64(WakeFirstSpot) - Code);
        // The list is built again here, so a component that has gone or lost points gives a
        // shorter list, and the code is dropped.
        if (Index < Spots.size())
        {
            // Kept waiting, because the player can go on to look at other spots.
            Activation.TriggerOutputByName(Spots[Index], true);
        }
    }
}

void UQuestNodeInspectObject_Controller::Start(FQuestRunContext&)
{
    // Stays false when the target is missing. Activate reads it to end the wait, and Stop reads it
    // to leave the component alone.
    bStarted = false;
    const auto* Owner = Cast<UQuestNodeInspectObject>(GetNode());
    if (!Owner)
    {
        return;
    }
    const UQuestHelperInterface* Helper = QuestNodeGameService<UQuestHelperInterface>(*Owner);
    // Cancelling may have been enabled before the inspection began, and the helper remembers that.
    const bool bCancelEnabled = Helper && Helper->IsInspectionCancellable(Owner->GetNodeKey());
    UInvestigationComponent* Found = Owner->FindInvestigation();
    if (!Found)
    {
        return;
    }
    bStarted = true;
    bUnbound = false;
    Investigation = Found;
    // The listeners are added before StartInvestigation, so a start reported within that call is
    // not missed.
    StartedHandle = Found->OnInvestigationStartedNative.AddUObject(this, &UQuestNodeInspectObject_Controller::OnStartedInspection);
    CompletedHandle = Found->OnInvestigationCompletedNative.AddUObject(this, &UQuestNodeInspectObject_Controller::OnCompletedInspection);
    CancelledHandle = Found->OnInvestigationCancelledNative.AddUObject(this, &UQuestNodeInspectObject_Controller::OnCancelledInspection);
    // This kind of delegate is bound by object and function name, so Unbind must pass exactly the
    // same name to remove it.
    Found->OnSpotInspected.Add(TScriptDelegate<void(FName)>::Create(this, FName("OnInspectedSpot"), &UQuestNodeInspectObject_Controller::OnInspectedSpot));
    // Either the node's own setting or an earlier Enable Cancel is enough to let the player leave.
    Found->StartInvestigation(Owner->bIsCancellable || bCancelEnabled);
}

void UQuestNodeInspectObject_Controller::Unbind()
{
    // Besides preventing a second removal, the flag tells Stop that the inspection has already
    // ended.
    if (bUnbound)
    {
        return;
    }
    bUnbound = true;
    // The component is held weakly; if its actor was destroyed, its delegates went with it and
    // there is nothing to remove.
    if (UInvestigationComponent* Found = Investigation.Get())
    {
        Found->OnInvestigationStartedNative.Remove(StartedHandle);
        Found->OnInvestigationCompletedNative.Remove(CompletedHandle);
        Found->OnInvestigationCancelledNative.Remove(CancelledHandle);
        Found->OnSpotInspected.Remove(this, FName("OnInspectedSpot"));
    }
}

void UQuestNodeInspectObject_Controller::OnStartedInspection() { QuestControllerWakeNode(*this, UQuestNodeInspectObject::WakeStarted); }

void UQuestNodeInspectObject_Controller::OnInspectedSpot(FName SpotName)
{
    const UInvestigationComponent* Found = Investigation.Get();
    const std::vector<FName> Spots = Found ? UQuestNodeInspectObject::GetSpotNames(*Found) : std::vector<FName>();
    const auto It = std::find(Spots.begin(), Spots.end(), SpotName);
    // A name that is not in the list is ignored, which includes the empty name, as GetSpotNames
    // leaves that out.
    if (It != Spots.end())
    {
        // The third spot, index 2, is sent as WakeFirstSpot - 2, and OnWakeUp turns it back into
        // the name.
        QuestControllerWakeNode(*this, UQuestNodeInspectObject::WakeFirstSpot - int32(It - Spots.begin()));
    }
}

void UQuestNodeInspectObject_Controller::OnCompletedInspection()
{
    // Unbound before the wake, because the wake can lead to Stop, which must then see an
    // inspection that is over and not cancel it.
    Unbind();
    QuestControllerWakeNode(*this, UQuestNodeInspectObject::WakeCompleted);
}

void UQuestNodeInspectObject_Controller::OnCancelledInspection()
{
    // The same order as for completion, for the same reason.
    Unbind();
    QuestControllerWakeNode(*this, UQuestNodeInspectObject::WakeCancelled);
}

void UQuestNodeInspectObject_Controller::Stop(FQuestRunContext&)
{
    // Nothing to cancel when the inspection never began or when its end was already reported.
    if (!bStarted || bUnbound)
    {
        return;
    }
    // Comes before CancelInvestigation, so the cancelling done here is not taken for the player's
    // and does not fire Cancelled.
    Unbind();
    if (UInvestigationComponent* Found = Investigation.Get())
    {
        Found->CancelInvestigation();
    }
}

// --- readable ---

UQuestNodeShowReadable::UQuestNodeShowReadable()
{
    AddInputPin(QuillstoneNames::PinIn);
    AddOutputPin(QuillstoneNames::PinOut);
    AddOutputPin(FName("Closed"));
}

UClass* UQuestNodeShowReadable::GetControllerClass() const { return UQuestNodeShowReadable_Controller::StaticClass(); }

FPrimaryAssetId UQuestNodeShowReadable::GetReadableIdOf(const TSoftObjectPtr<UReadableDataAsset>& Readable)
{
    // Asks the asset manager by path first, which works without loading the readable. An empty
    // reference skips the lookup and gives an invalid id.
    const FPrimaryAssetId Id = Readable.IsNull() ? FPrimaryAssetId() : UAssetManager::Get().GetPrimaryAssetIdForPath(Readable.ToSoftObjectPath());
    if (Id.IsValid())
    {
        return Id;
    }
    // A readable made at run time is known by its own id only.
    const UReadableDataAsset* Loaded = Readable.Get();
    // Get does not load anything, so a readable that is neither registered nor in memory ends as
    // an invalid id.
    return Loaded ? Loaded->GetPrimaryAssetId() : FPrimaryAssetId();
}

void UQuestNodeShowReadable::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    const UGlossarySubsystem* Glossary = QuestNodeGameService<UGlossarySubsystem>(*this);
    const FPrimaryAssetId Id = GetReadableId();
    // A readable seen before counts as shown and closed at once. The id must be valid, or there
    // would be no name to look up.
    if (bSkipIfRead && Glossary && Id.IsValid() && Glossary->HasReadableBeenViewed(Id.PrimaryAssetName))
    {
        Activation.TriggerOutputs({QuillstoneNames::PinOut, FName("Closed")});
        return;
    }
    ShowingStartController<UQuestNodeShowReadable_Controller>(*this, Context, GraphInstance);
    // Out fires as soon as the readable is asked for and the node waits for Closed. On restore the
    // readable is opened again, but Out is not repeated.
    if (Context.Mode != EQuestActivationMode::Restore)
    {
        Activation.TriggerOutputByName(QuillstoneNames::PinOut, true);
    }
}

void UQuestNodeShowReadable::OnWakeUp(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeUnblocked)
    {
        if (UQuestNodeController* Controller = FindWaitController(this))
        {
            // Start checks the block again before it shows anything.
            Controller->Start(Context);
        }
    }
    else if (Activation.InputIndex == WakeClosed)
    {
        Activation.TriggerOutputByName(FName("Closed"));
    }
}

void UQuestNodeShowReadable_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeShowReadable>(GetNode());
    if (!Owner || !ShowingPassBlock(*this, ShowingReadableBlockKind, UQuestNodeShowReadable::WakeUnblocked, bUnblockListening))
    {
        return;
    }
    UGlossarySubsystem* Glossary = QuestControllerGameService<UGlossarySubsystem>(*this);
    if (!Glossary)
    {
        return;
    }
    // Start can run again after a block, and the handle keeps the listener single. It is bound
    // before the readable opens, so a quick close is not missed.
    if (!ClosedHandle.IsValid())
    {
        ClosedHandle = Glossary->OnReadableClosed.AddUObject(this, &UQuestNodeShowReadable_Controller::OnReadableClosed);
    }
    // Takes the soft reference as it is, so the readable need not be loaded at this point.
    Glossary->ShowReadable_SoftReference(Owner->ReadableDataAsset);
}

void UQuestNodeShowReadable_Controller::OnReadableClosed(const FPrimaryAssetId& ReadableId)
{
    const auto* Owner = Cast<UQuestNodeShowReadable>(GetNode());
    // The glossary reports each readable that closes, so the id is compared with the node's own.
    // The validity test matters because two empty ids would compare as equal.
    if (Owner && ReadableId.IsValid() && ReadableId == Owner->GetReadableId())
    {
        QuestControllerWakeNode(*this, UQuestNodeShowReadable::WakeClosed);
    }
}

void UQuestNodeShowReadable_Controller::Stop(FQuestRunContext&)
{
    // Drops the wait on the block first, so a readable still held back cannot wake this node after
    // it has stopped.
    ShowingReleaseBlock(*this, bUnblockListening);
    if (UGlossarySubsystem* Glossary = ClosedHandle.IsValid() ? QuestControllerGameService<UGlossarySubsystem>(*this) : nullptr)
    {
        // Just the listening ends here; no call is made to close a readable that is still open.
        Glossary->OnReadableClosed.Remove(ClosedHandle);
    }
    ClosedHandle.Reset();
}

// --- title card ---

UQuestNodeShowTitleCard::UQuestNodeShowTitleCard()
{
    AddInputPin(QuillstoneNames::PinIn);
    AddOutputPin(QuillstoneNames::PinOut);
    AddOutputPin(ShowingFinishedPin);
}

void UQuestNodeShowTitleCard::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != QuillstoneNames::PinIn)
    {
        return;
    }
    const UUIFrontend* Frontend = UUIFrontend::GetFrontend(ShowingNodeWorld(Context, *this));
    // The card belongs to the front end and is shared by the nodes that show a title.
    UTitleCardWidget* Card = Frontend ? Frontend->TitleCard : nullptr;
    if (!Card)
    {
        // Nothing would ever end the card: the quest goes on.
        Activation.TriggerOutputs({QuillstoneNames::PinOut, ShowingFinishedPin});
        return;
    }
    // Out fires at once with the node kept waiting, and Finished follows when the card ends. A
    // restored run shows the card again without repeating Out.
    if (Context.Mode != EQuestActivationMode::Restore)
    {
        Activation.TriggerOutputByName(QuillstoneNames::PinOut, true);
    }
    TitleCard = Card;
    Card->ShowTitle(TitleText, FadeInDuration, HoldDuration, FadeOutDuration);
    // Bind keeps a single listener, so the card's end is reported to the node that bound it last.
    // The weak form drops the call if that node is gone.
    Card->OnTitleCardEnded.BindWeakLambda(this, [this] {
        if (UQuestSystemInterface* Quests = GetQuestSystem())
        {
            Quests->WakeUpNodeAtInput(GetNodeKey(), WakeFinished);
        }
    });
}

void UQuestNodeShowTitleCard::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == WakeFinished)
    {
        Activation.TriggerOutputByName(ShowingFinishedPin);
    }
}
