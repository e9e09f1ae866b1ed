#pragma once
// The quest node that plays an interactive scene and waits for it. "In" starts its controller and leaves through
// "Out" at once; the node stays until the scene reports, then leaves through "Finished" or "Cancelled". Saving is
// locked while it waits, so that no save holds a scene half played.
#include "Actors/ActorReference.h"
#include "UISystem/Widgets/FadeOverlay.h"
#include "QuestNode.h"
#include "Object/WeakObjectPtr.h"

class AInteractiveSceneObject;

class UQuestNodeInteractiveScene : public UQuestNodeWaitingBase
{
    QS_CLASS(UQuestNodeInteractiveScene, UQuestNodeWaitingBase)
public:
    UQuestNodeInteractiveScene();

    // The scene object; anything else leaves the node waiting.
    FActorReference ObjectToInspectRef;

    void Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    // Woken at input -1: the scene completed ("Finished"); at -2: it was cancelled ("Cancelled").
    void OnWakeUp(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation) override;
    UClass* GetControllerClass() const override;
    bool LocksSaving() const override { return true; }

    static constexpr int32 CompletedWakeUp = -1;
    static constexpr int32 CancelledWakeUp = -2;
};

// Fades the screen out (when the scene asks for it), starts the scene behind the black, fades back in and waits for
// the scene's end, which wakes the node.
//
//   Start -> [fading out: OnCameraFadeStateChange(IsFading -> FadedOut)] -> scene started -> completed | cancelled
class UQuestNodeInteractiveScene_Controller : public UQuestNodeController
{
    QS_CLASS(UQuestNodeInteractiveScene_Controller, UQuestNodeController)
public:
    void Start(FQuestRunContext& Context) override;
    // Unbinds from the fade overlay and from the scene.
    void Stop(FQuestRunContext& Context) override;

    // Only the end of a fade counts: faded out starts the scene and fades back in; faded in lets the overlay go. A
    // scene starts once: another fade that reaches black meanwhile (the scene's own end fade) only lets the overlay go.
    void OnCameraFadeStateChange(EFadeState PreviousFadeState, EFadeState NextFadeState);
    void OnCompletedInteractiveScene();
    void OnCancelledInteractiveScene();

    TWeakObjectPtr<AInteractiveSceneObject> SceneObject;
    // Set once the controller has let go of the scene's two events.
    bool bUnboundFromScene = false;

private:
    void StartScene();
    void UnbindFromScene();
    void UnbindFromFade();
    void WakeNode(int32 Input);

    TWeakObjectPtr<UFadeOverlay> BoundOverlay;
    bool bSceneStarted = false;
    FDelegateHandle FadeStateHandle;
    // The scene the controller listens to, until it unbinds.
    TWeakObjectPtr<AInteractiveSceneObject> BoundScene;
};
