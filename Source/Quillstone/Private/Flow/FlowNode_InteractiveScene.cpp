/*
 * Starts an interactive scene object from a flow and goes on through "Finished" once the scene
 * completes or is cancelled. The scene is looked up from its reference on each use rather than
 * kept. bAlreadyEndedInteractiveScene links the methods: ExecuteInput clears it, the finish
 * handler sets it, and Cleanup reads it to tell whether the scene must be cancelled.
 */
#include "Flow/FlowNode_InteractiveScene.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "InteractiveScene/InteractiveSceneObject.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFlowNode_InteractiveScene, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ObjectToInspectRef);
    QS_PROPERTY(C, bAlreadyEndedInteractiveScene, EPropertyFlags::Transient);
})

UFlowNode_InteractiveScene::UFlowNode_InteractiveScene()
{
    InputPins = {FFlowPin(FName("Start"))};
    OutputPins = {FFlowPin(FName("Finished"))};
}

AInteractiveSceneObject* UFlowNode_InteractiveScene::ResolveScene() const
{
    return Cast<AInteractiveSceneObject>(FActorReferenceResolveContext(GetWorld(), ObjectToInspectRef).GetFirstActor());
}

void UFlowNode_InteractiveScene::ExecuteInput(const FName& PinName)
{
    // A cancelled dialogue's scene does not begin.
    if (IsDialogueCancelled())
    {
        LogError("Dialogue cancelled, skipping interactive scene node.");
        Finish();
        return;
    }
    UDialogueLevelSequenceNodeBase::ExecuteInput(PinName);
    if (PinName != FName("Start"))
    {
        return;
    }
    // Reset for a repeated run: if it were still true from the last one, the handler would ignore
    // the end of this scene.
    bAlreadyEndedInteractiveScene = false;
    AInteractiveSceneObject* Scene = ResolveScene();
    if (!Scene)
    {
        return;
    }
    const auto Delegate = TScriptDelegate<void()>::Create(this, FName("OnFinishedInteractiveScene"), &UFlowNode_InteractiveScene::OnFinishedInteractiveScene);
    // AddUnique keeps a second "Start" from binding twice. Both bindings are in place before the
    // scene is started below, so an end reported during the start event is not lost.
    Scene->OnCompletedInteractiveScene.AddUnique(Delegate);
    Scene->OnCancelledInteractiveScene.AddUnique(Delegate);
    NotifyNodeChanged();
    Scene->OnInteractiveSceneStartedEvent();
}

void UFlowNode_InteractiveScene::OnFinishedInteractiveScene()
{
    AInteractiveSceneObject* Scene = ResolveScene();
    if (!Scene || bAlreadyEndedInteractiveScene)
    {
        return;
    }
    // Set before the output is triggered, so that a Cleanup that follows does not cancel a
    // finished scene and a second report is dropped.
    bAlreadyEndedInteractiveScene = true;
    Scene->OnCompletedInteractiveScene.RemoveAll(this);
    Scene->OnCancelledInteractiveScene.RemoveAll(this);
    TriggerOutput(FName("Finished"), true);
}

void UFlowNode_InteractiveScene::Cleanup()
{
    if (AInteractiveSceneObject* Scene = ResolveScene(); Scene && !bAlreadyEndedInteractiveScene)
    {
        Scene->OnInteractiveSceneCancelledEvent();
    }
    UDialogueLevelSequenceNodeBase::Cleanup();
}

UDialogueLevelSequencePlayer* UFlowNode_InteractiveScene::GetSequencePlayer() const
{
    const AInteractiveSceneObject* Scene = ResolveScene();
    return Scene ? Cast<UDialogueLevelSequencePlayer>(Scene->GetSequencePlayer()) : nullptr;
}
