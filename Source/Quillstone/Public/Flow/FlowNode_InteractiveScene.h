#pragma once
// Hands a dialogue over to an interactive scene: at "Start" the scene begins, and its completion or cancellation
// leaves through "Finished". The dialogue pauses, resumes and skips the scene through its player like any sequence
// node; a dialogue that ends while the scene runs cancels it.
#include "Actors/ActorReference.h"
#include "Cinematic/Nodes/DialogueLevelSequenceNodeBase.h"

class AInteractiveSceneObject;

class UFlowNode_InteractiveScene : public UDialogueLevelSequenceNodeBase
{
    QS_CLASS(UFlowNode_InteractiveScene, UDialogueLevelSequenceNodeBase)
public:
    UFlowNode_InteractiveScene();
    void ExecuteInput(const FName& PinName) override;
    void Cleanup() override;
    UDialogueLevelSequencePlayer* GetSequencePlayer() const override;
    bool SupportsCinematicLookAt() const override { return false; }
    // The scene completed or was cancelled (the first report only).
    void OnFinishedInteractiveScene();

    FActorReference ObjectToInspectRef;
    bool bAlreadyEndedInteractiveScene = false;

private:
    AInteractiveSceneObject* ResolveScene() const;
};
