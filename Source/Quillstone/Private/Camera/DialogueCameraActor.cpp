/*
 * An actor with a dialogue camera component as its root, which forwards field of view and camera
 * handle to that component.
 */
#include "Camera/DialogueCameraActor.h"
#include "Camera/DialogueCameraComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ADialogueCameraActor, "Quillstone", [](auto& C) {
    C.template Interface<IDialogueCameraInterface>();
    QS_PROPERTY(C, DialogueCameraComponent);
})

ADialogueCameraActor::ADialogueCameraActor()
{
    const FName Name("CameraComponent");
    // The class is looked up by name, so a subclass may substitute another cine camera component
    // here.
    auto* Camera = CreateDefaultSubobject<UCineCameraComponent>(Name, GetDefaultSubobjectClass(Name, UDialogueCameraComponent::StaticClass()));
    SetRootComponent(Camera);
    // Null if the substitute is not a dialogue camera component: the getters then return 0 or an
    // empty handle and the setters do nothing.
    DialogueCameraComponent = Cast<UDialogueCameraComponent>(Camera);
}

float ADialogueCameraActor::GetCameraFOV() const { return DialogueCameraComponent ? DialogueCameraComponent->GetCameraFOV() : 0.0f; }

void ADialogueCameraActor::SetCameraFOV(float NewFOV)
{
    if (DialogueCameraComponent)
    {
        DialogueCameraComponent->SetCameraFOV(NewFOV);
    }
}

FCameraSpecHandle ADialogueCameraActor::GetCameraHandle() const { return DialogueCameraComponent ? DialogueCameraComponent->GetCameraHandle() : FCameraSpecHandle(); }

void ADialogueCameraActor::SetCameraHandle(const FCameraSpecHandle& Handle)
{
    if (DialogueCameraComponent)
    {
        DialogueCameraComponent->SetCameraHandle(Handle);
    }
}
