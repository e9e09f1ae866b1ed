#include "Framework/PlayerCameraManager.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerCameraManager, "Engine", [](auto& C) { C.Property("DefaultFOV", &APlayerCameraManager::DefaultFOV); })

APlayerController* APlayerCameraManager::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    CameraCache.FOV = DefaultFOV;
    CameraCache.AspectRatio = DefaultAspectRatio;
    AActor* Target = GetViewTarget();
    if (auto* Pawn = Cast<APawn>(Target))
    {
        CameraCache.Location = Pawn->GetPawnViewLocation();
        CameraCache.Rotation = Pawn->GetViewRotation();
    }
    else if (Target)
    {
        CameraCache.Location = Target->GetActorLocation();
        CameraCache.Rotation = Target->GetActorRotation();
    }
    else if (APlayerController* PC = GetOwningPlayerController())
    {
        CameraCache.Rotation = PC->GetControlRotation();
    }
}
