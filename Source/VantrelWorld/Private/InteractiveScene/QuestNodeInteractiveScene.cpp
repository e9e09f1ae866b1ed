/*
 * Lets a quest graph run an interactive scene and continue when it completes or is cancelled.
 * Activation creates a controller that finds the scene object, fades to black if the scene asks
 * for it, binds to the scene's two end events and starts it. The first end event unbinds both and
 * wakes the node through the quest system, with an input index that OnWakeUp turns into the
 * matching output. The fade and scene bindings are kept apart, as each can end before the other.
 */
#include "InteractiveScene/QuestNodeInteractiveScene.h"
#include "InteractiveScene/InteractiveSceneObject.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Core/Color.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuestNodeInteractiveScene, "VantrelWorld", [](auto& C) { QS_PROPERTY(C, ObjectToInspectRef); })
QS_IMPLEMENT_CLASS(UQuestNodeInteractiveScene_Controller, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, SceneObject);
    QS_PROPERTY(C, bUnboundFromScene);
})

namespace
{
const FName SceneNodeOut("Out");
const FName SceneNodeFinished("Finished");
const FName SceneNodeCancelled("Cancelled");
// The fade back in after the scene started, when the scene asks for none of its own.
constexpr float SceneDefaultFadeInTime = 0.1f;
} // namespace

UQuestNodeInteractiveScene::UQuestNodeInteractiveScene()
{
    AddInputPin(FName("In"));
    AddOutputPin(SceneNodeOut);
    AddOutputPin(SceneNodeFinished);
    AddOutputPin(SceneNodeCancelled);
}

UClass* UQuestNodeInteractiveScene::GetControllerClass() const { return UQuestNodeInteractiveScene_Controller::StaticClass(); }

void UQuestNodeInteractiveScene::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    // A node that already has a waiting controller keeps it, so activating it again does not start
    // the scene twice.
    if (!FindWaitController(this))
    {
        if (UQuestNodeController* Controller = CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)))
        {
            Controller->Start(Context);
        }
    }
    // Out does not wait for the scene to end. In other modes the controller is still created, but
    // the graph is not moved on through Out.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(SceneNodeOut, true);
    }
}

// The input index carries the controller's result: CompletedWakeUp leads to Finished,
// CancelledWakeUp to Cancelled, and another value triggers nothing.
void UQuestNodeInteractiveScene::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.InputIndex == CompletedWakeUp)
    {
        Activation.TriggerOutputByName(SceneNodeFinished);
    }
    else if (Activation.InputIndex == CancelledWakeUp)
    {
        Activation.TriggerOutputByName(SceneNodeCancelled);
    }
}

void UQuestNodeInteractiveScene_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeInteractiveScene>(GetNode());
    AInteractiveSceneObject* Scene =
        Owner ? Cast<AInteractiveSceneObject>(FActorReferenceResolveContext(Owner->GetWorld(), Owner->ObjectToInspectRef).GetFirstActor()) : nullptr;
    if (!Scene)
    {
        return;
    }
    // Stored before any fade, because StartScene reads the scene from here, possibly much later.
    SceneObject = Scene;
    if (Scene->bPerformFadeOutOnStart && Scene->StartFadeOutTime > 0.0f)
    {
        UFadeOverlay* Overlay = AInteractiveSceneObject::FindFadeOverlay(Scene);
        if (Overlay)
        {
            // Bound first, so that an overlay that finishes at once is heard.
            UnbindFromFade();
            BoundOverlay = Overlay;
            FadeStateHandle = Overlay->OnFadeStateChangedNative.AddUObject(this, &UQuestNodeInteractiveScene_Controller::OnCameraFadeStateChange);
        }
        if (!Overlay || !Overlay->StartFade(1.0f, Scene->StartFadeOutTime, FLinearColor::Black(), false))
        {
            // A fade that cannot start does not hold the scene back.
            UnbindFromFade();
            // Reports the transition that a finished fade out would have caused, so the scene
            // starts through the same path as after a real fade.
            OnCameraFadeStateChange(EFadeState::IsFading, EFadeState::FadedOut);
        }
        // From here the fade handler starts the scene, once the screen is black.
        return;
    }
    StartScene();
    if (Scene->bPerformFadeInOnStart && Scene->StartFadeInTime > 0.0f)
    {
        if (UFadeOverlay* Overlay = AInteractiveSceneObject::FindFadeOverlay(Scene))
        {
            // No fade out came first, so the screen is set to black at once to give the fade in
            // something to start from.
            Overlay->SetManualFade(1.0f, FLinearColor::Black());
            Overlay->StartFade(0.0f, Scene->StartFadeInTime, FLinearColor::Black(), false);
        }
    }
}

// Lets go of the bindings only; a scene or fade already running is not halted here.
void UQuestNodeInteractiveScene_Controller::Stop(FQuestRunContext&)
{
    UnbindFromFade();
    UnbindFromScene();
}

void UQuestNodeInteractiveScene_Controller::OnCameraFadeStateChange(EFadeState PreviousFadeState, EFadeState NextFadeState)
{
    // Only a change out of IsFading marks the end of a fade; the change into it is ignored.
    if (PreviousFadeState != EFadeState::IsFading)
    {
        return;
    }
    if (NextFadeState == EFadeState::FadedIn)
    {
        UnbindFromFade();
        return;
    }
    if (NextFadeState != EFadeState::FadedOut)
    {
        return;
    }
    // Black reached after the scene has started belongs to a later fade, such as the scene's own
    // end fade, and must not start it again.
    if (bSceneStarted)
    {
        UnbindFromFade();
        return;
    }
    StartScene();
    AInteractiveSceneObject* Scene = SceneObject.Get();
    // The scene may have gone during the fade. The controller then serves as context, so the
    // overlay is still found and the default fade in below clears the black screen.
    UFadeOverlay* Overlay = AInteractiveSceneObject::FindFadeOverlay(Scene ? static_cast<const UObject*>(Scene) : this);
    if (Scene && Scene->bPerformFadeInOnStart && Scene->StartFadeInTime > 0.0f)
    {
        // Kept bound: the end of this fade in lets the overlay go.
        if (Overlay)
        {
            Overlay->StartFade(0.0f, Scene->StartFadeInTime, FLinearColor::Black(), false);
        }
        return;
    }
    UnbindFromFade();
    if (Overlay)
    {
        Overlay->StartFade(0.0f, SceneDefaultFadeInTime, FLinearColor::Black(), false);
    }
}

void UQuestNodeInteractiveScene_Controller::StartScene()
{
    AInteractiveSceneObject* Scene = SceneObject.Get();
    if (!Scene)
    {
        return;
    }
    UnbindFromScene();
    Scene->OnCompletedInteractiveScene.AddUnique(TScriptDelegate<void()>::Create(this, FName("OnCompletedInteractiveScene"),
                                                                                  &UQuestNodeInteractiveScene_Controller::OnCompletedInteractiveScene));
    Scene->OnCancelledInteractiveScene.AddUnique(TScriptDelegate<void()>::Create(this, FName("OnCancelledInteractiveScene"),
                                                                                  &UQuestNodeInteractiveScene_Controller::OnCancelledInteractiveScene));
    BoundScene = Scene;
    bUnboundFromScene = false;
    bSceneStarted = true;
    // Called last, with bindings and flags already set, so that a scene ending inside this call is
    // heard and can be unbound properly.
    Scene->OnInteractiveSceneStartedEvent();
}

void UQuestNodeInteractiveScene_Controller::OnCompletedInteractiveScene()
{
    // Both events are dropped before the wake, so one run of the scene cannot wake the node a
    // second time.
    UnbindFromScene();
    WakeNode(UQuestNodeInteractiveScene::CompletedWakeUp);
}

void UQuestNodeInteractiveScene_Controller::OnCancelledInteractiveScene()
{
    UnbindFromScene();
    WakeNode(UQuestNodeInteractiveScene::CancelledWakeUp);
}

// May be called repeatedly: the first call clears the pointer and sets the flag, and later ones
// find nothing to remove.
void UQuestNodeInteractiveScene_Controller::UnbindFromScene()
{
    if (AInteractiveSceneObject* Scene = BoundScene.Get(); Scene && !bUnboundFromScene)
    {
        Scene->OnCompletedInteractiveScene.RemoveAll(this);
        Scene->OnCancelledInteractiveScene.RemoveAll(this);
    }
    BoundScene.Reset();
    bUnboundFromScene = true;
}

void UQuestNodeInteractiveScene_Controller::UnbindFromFade()
{
    if (UFadeOverlay* Overlay = BoundOverlay.Get())
    {
        Overlay->OnFadeStateChangedNative.Remove(FadeStateHandle);
    }
    BoundOverlay.Reset();
    FadeStateHandle = FDelegateHandle();
}

void UQuestNodeInteractiveScene_Controller::WakeNode(int32 Input)
{
    UQuestNode* Owner = GetNode();
    // Without a node or a quest system the wake is dropped.
    if (UQuestSystemInterface* System = Owner ? Owner->GetQuestSystem() : nullptr)
    {
        System->WakeUpNodeAtInput(Owner->GetNodeKey(), Input);
    }
}
