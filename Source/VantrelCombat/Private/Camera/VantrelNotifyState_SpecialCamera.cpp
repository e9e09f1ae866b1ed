/*
 * Plays a special camera mode on the first player's camera while an animation notify window is
 * open, whichever mesh the animation runs on. NotifyBegin tests its filters, pushes the mode and
 * keeps the returned handle in Pushes beside a weak reference to the mesh; NotifyEnd finds the
 * entry by mesh and pops that handle. One notify object can serve several meshes, so the mesh is
 * the key and has at most one entry.
 */
#include "Camera/VantrelNotifyState_SpecialCamera.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/OstraCameraMode.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelNotifyState_SpecialCamera, "VantrelCombat", [](auto& C) {
    QS_PROPERTY(C, Camera);
    QS_PROPERTY(C, bPlayOnlyOnLastOpponent);
    QS_PROPERTY(C, bPlayOnlyIfActorIsPlayer);
    QS_PROPERTY(C, bPlayOnlyIfTargetIsPlayer);
})

FString UVantrelNotifyState_SpecialCamera::GetNotifyName() const
{
    if (UClass* Class = Camera.Get())
    {
        return "Special Camera: " + Class->GetFName().ToString();
    }
    return GetClass()->GetName();
}

void UVantrelNotifyState_SpecialCamera::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                   const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    // The notify object can outlive the meshes it served, so entries whose mesh is gone are
    // dropped before the list is searched or extended.
    std::erase_if(Pushes, [](const FPush& Push) { return !Push.Mesh.IsValid(); });
    APawn* Player = MeshComp ? UGameplayStatics::GetPlayerPawn(MeshComp, 0) : nullptr;
    // Also covers a null MeshComp, which is why the mesh is used unchecked from here on.
    if (!Player)
    {
        return;
    }
    const AActor* Owner = MeshComp->GetOwner();
    if (bPlayOnlyIfTargetIsPlayer)
    {
        // An empty optional lets the call go on; only an answer that is present and false stops it
        // here.
        if (const std::optional<bool> bTargetIsPlayer = IsAITargetThePlayer(Owner); bTargetIsPlayer && !*bTargetIsPlayer)
        {
            return;
        }
    }
    if ((bPlayOnlyIfActorIsPlayer && Owner != Player) || bPlayOnlyOnLastOpponent)
    {
        return;
    }
    UOstraCameraComponent* PlayerCamera = UOstraCameraComponent::FindOstraCameraComponent(Player);
    if (!PlayerCamera)
    {
        return;
    }
    const FOstraCameraModeHandle Handle = PlayerCamera->PushCameraMode(Camera);
    const auto Found = std::find_if(Pushes.begin(), Pushes.end(), [MeshComp](const FPush& Push) { return Push.Mesh.Get() == MeshComp; });
    if (Found != Pushes.end())
    {
        // A window opened again before it closed: the earlier push is not left behind.
        PlayerCamera->PopCameraMode(Found->Handle);
        Found->Handle = Handle;
    }
    else
    {
        Pushes.push_back({MeshComp, Handle});
    }
}

void UVantrelNotifyState_SpecialCamera::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyEnd(MeshComp, Animation, EventReference);
    const auto Found = std::find_if(Pushes.begin(), Pushes.end(), [MeshComp](const FPush& Push) { return Push.Mesh.Get() == MeshComp; });
    // NotifyBegin can return before it pushes, so a window without an entry is normal and leaves
    // the camera alone.
    if (Found == Pushes.end())
    {
        return;
    }
    // The handle is copied out first because erase invalidates Found.
    const FOstraCameraModeHandle Handle = Found->Handle;
    Pushes.erase(Found);
    APawn* Player = MeshComp ? UGameplayStatics::GetPlayerPawn(MeshComp, 0) : nullptr;
    if (UOstraCameraComponent* PlayerCamera = UOstraCameraComponent::FindOstraCameraComponent(Player))
    {
        PlayerCamera->PopCameraMode(Handle);
    }
}
