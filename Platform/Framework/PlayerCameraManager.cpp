#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerCameraManager, "Engine", [](auto& C) { QS_PROPERTY(C, DefaultFOV); })

APlayerController* APlayerCameraManager::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

void APlayerCameraManager::SetPendingControlRotation(const FRotator& Rotation)
{
    PendingControlRotation = Rotation;
    bHasPendingControlRotation = true;
}

void APlayerCameraManager::ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot)
{
    OutViewRotation += OutDeltaRot;
    OutDeltaRot = FRotator();
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    if (bHasPendingControlRotation)
    {
        bHasPendingControlRotation = false;
        if (APlayerController* PC = GetOwningPlayerController())
        {
            PC->SetControlRotation(PendingControlRotation);
        }
    }
    CameraCache.FOV = DefaultFOV;
    CameraCache.AspectRatio = DefaultAspectRatio;
    if (AActor* Target = GetViewTarget())
    {
        Target->CalcCamera(DeltaTime, CameraCache);
    }
    else if (APlayerController* PC = GetOwningPlayerController())
    {
        CameraCache.Rotation = PC->GetControlRotation();
    }
}
