/*
 * Registers the dialogue camera's component, interface and handle, and finds the actor to focus on
 * through the dialogue that is currently active.
 */
#include "Camera/DialogueCameraComponent.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UDialogueCameraInterface, "Quillstone")
QS_IMPLEMENT_STRUCT(FCameraSpecHandle, "Quillstone", [](auto& S) { QS_PROPERTY(S, Id); })
QS_IMPLEMENT_CLASS(UDialogueCameraComponent, "Quillstone", [](auto& C) {
    C.Config("Engine");
    C.template Interface<IDialogueCameraInterface>();
    QS_PROPERTY(C, CameraDistanceZoomOffset);
    QS_PROPERTY(C, ForceTrackOwnerUnit);
    QS_PROPERTY(C, CameraHandle);
})

AActor* UDialogueCameraComponent::GetFocusActor() const
{
    // The active dialogue answers for the sequences it plays: its speaker of the tag.
    UWorld* World = GetWorld();
    // Looked up afresh on each call, so the answer follows a change of dialogue. Without a world,
    // a cinematic subsystem or an active dialogue there is no focus actor.
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    const UCinematicDialogue* Dialogue = Cinematics ? Cinematics->GetActiveDialogue() : nullptr;
    return Dialogue ? Dialogue->ResolveActor(FocusActorTag) : nullptr;
}
