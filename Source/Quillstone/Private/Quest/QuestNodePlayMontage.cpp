/*
 * Plays an animation montage on a referenced character as a step of a quest graph, and leaves the
 * waiting and the playing to a controller. Activate finds the controller already waiting for this
 * node or creates and starts one, then lets the graph go on through Out. When the montage ends or
 * cannot be played, the controller sets a flag and wakes the node, and OnWakeUp reads that flag to
 * choose between Completed and an error. An activation through Stop fires Stopped instead.
 */
#include "Quest/QuestNodePlayMontage.h"
#include "Animation/AnimMontage.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestNodeServices.h"
#include "Quest/QuestNodePlayMontage_Controller.h"
#include "_New/QuestGraphInstance.h"

QS_IMPLEMENT_CLASS(UQuestNodePlayMontage, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Montage);
    QS_PROPERTY(C, bToggleCinematicMode);
    QS_PROPERTY(C, EnableInputAgainAfterSeconds);
    QS_PROPERTY(C, bLockCamera);
    QS_PROPERTY(C, bUseMotionWarping);
    QS_PROPERTY(C, bFly);
    QS_PROPERTY(C, bDisableCollisions);
    QS_PROPERTY(C, bTurnToTarget);
    QS_PROPERTY(C, TurnSpeed);
    QS_PROPERTY(C, TargetRef);
    QS_PROPERTY(C, BlendOutTimeWhenStopping);
    QS_PROPERTY(C, bShouldBlockCommunityBehaviour);
})

namespace
{
const FName MontagePlayPin("Play");
const FName MontageStopPin("Stop");
const FName MontageOutPin("Out");
const FName MontageCompletedPin("Completed");
const FName MontageStoppedPin("Stopped");
} // namespace

UQuestNodePlayMontage::UQuestNodePlayMontage()
{
    AddInputPin(MontagePlayPin);
    AddInputPin(MontageStopPin);
    AddOutputPin(MontageOutPin);
    AddOutputPin(MontageCompletedPin);
    AddOutputPin(MontageStoppedPin);
}

UClass* UQuestNodePlayMontage::GetControllerClass() const { return UQuestNodePlayMontage_Controller::StaticClass(); }

void UQuestNodePlayMontage::PreloadAssets() { QuestNodePreloadAsset(Montage.ToSoftObjectPath(), "UQuestNodePlayMontage::PreloadAssets"); }

void UQuestNodePlayMontage::ReleasePreloadedAssets() { QuestNodeReleasePreloadedAsset(Montage.ToSoftObjectPath()); }

void UQuestNodePlayMontage::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == MontageStopPin)
    {
        // Finishing destroys the controller, whose stop ends the montage.
        Activation.TriggerOutputByName(MontageStoppedPin);
        return;
    }
    // A second Play finds the waiting controller and does not call Start on it again, so a montage
    // already running is left alone.
    auto* Controller = Cast<UQuestNodePlayMontage_Controller>(FindWaitController(this));
    if (!Controller)
    {
        Controller = Cast<UQuestNodePlayMontage_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
        if (Controller)
        {
            Controller->Start(Context);
        }
    }
    // In any other mode the controller is still created and started, but Out does not fire.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        // Start loads the montage synchronously, so LoadedMontage is already settled here and the
        // second argument is true only when there is a montage to wait for.
        Activation.TriggerOutputByName(MontageOutPin, Controller && Controller->LoadedMontage.IsValid());
    }
}

void UQuestNodePlayMontage::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    const auto* Controller = Cast<UQuestNodePlayMontage_Controller>(FindWaitController(this));
    if (Activation.InputIndex != WakeMontageDone || !Controller)
    {
        return;
    }
    // Success and failure arrive under the same wake code, so only the controller's flags tell
    // them apart.
    if (Controller->bFailed)
    {
        ReportError(FText::FromString("Failed to play montage"));
        return;
    }
    if (Controller->bCompleted)
    {
        Activation.TriggerOutputByName(MontageCompletedPin);
    }
}
