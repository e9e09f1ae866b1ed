#include "Framework/PlayerCameraManager.h"
#include "Core/VectorText.h"
#include "Framework/Canvas.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

#include <mutex>

QS_IMPLEMENT_CLASS(APlayerCameraManager, "Engine", [](auto& C) { QS_PROPERTY(C, DefaultFOV); })
QS_IMPLEMENT_CLASS(UCameraShakeBase, "Engine")

TMulticastDelegate<void(APlayerController*, AActor*, AActor*)>& GetViewTargetChangedDelegate()
{
    static TMulticastDelegate<void(APlayerController*, AActor*, AActor*)> Delegate;
    return Delegate;
}

APlayerController* APlayerCameraManager::GetOwningPlayerController() const { return Cast<APlayerController>(GetOwner()); }

void APlayerCameraManager::SetViewTarget(AActor* NewTarget)
{
    AActor* Old = ViewTarget.Get();
    ViewTarget = NewTarget;
    if (Old != NewTarget)
    {
        GetViewTargetChangedDelegate().Broadcast(GetOwningPlayerController(), Old, NewTarget);
    }
}

void APlayerCameraManager::SetPendingControlRotation(const FRotator& Rotation)
{
    std::scoped_lock Lock(PendingLock);
    PendingControlRotation = Rotation;
    bHasPendingControlRotation = true;
}

void APlayerCameraManager::ClearPendingControlRotation()
{
    std::scoped_lock Lock(PendingLock);
    bHasPendingControlRotation = false;
}

bool APlayerCameraManager::HasPendingControlRotation() const
{
    std::scoped_lock Lock(PendingLock);
    return bHasPendingControlRotation;
}

FRotator APlayerCameraManager::GetPendingControlRotation() const
{
    std::scoped_lock Lock(PendingLock);
    return PendingControlRotation;
}

void APlayerCameraManager::ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot)
{
    OutViewRotation += OutDeltaRot;
    OutDeltaRot = FRotator();
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    bool bApply = false;
    FRotator Pending;
    {
        std::scoped_lock Lock(PendingLock);
        bApply = bHasPendingControlRotation;
        Pending = PendingControlRotation;
        bHasPendingControlRotation = false;
    }
    if (bApply)
    {
        if (APlayerController* PC = GetOwningPlayerController())
        {
            PC->SetControlRotation(Pending);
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

UCameraShakeBase* APlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, const FAddCameraShakeParams& Params)
{
    if (!ShakeClass)
    {
        return nullptr;
    }
    auto* Shake = NewObject<UCameraShakeBase>(this, ShakeClass.Get());
    if (!Shake)
    {
        return nullptr;
    }
    Shake->ShakeScale = Params.Scale;
    Shake->PlaySpace = Params.PlaySpace;
    Shake->UserPlaySpaceRot = Params.UserPlaySpaceRot;
    Shake->SourceComponent = Params.SourceComponent;
    ActiveShakes.push_back(Shake);
    return Shake;
}

UCameraShakeBase* APlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale, ECameraShakePlaySpace PlaySpace,
                                                         FRotator UserPlaySpaceRot)
{
    return APlayerCameraManager::StartCameraShake(ShakeClass, FAddCameraShakeParams{Scale, PlaySpace, UserPlaySpaceRot, nullptr});
}

UCameraShakeBase* APlayerCameraManager::StartCameraShakeFromSource(TSubclassOf<UCameraShakeBase> ShakeClass, UCameraShakeSourceComponent* SourceComponent,
                                                                   float Scale, ECameraShakePlaySpace PlaySpace, FRotator UserPlaySpaceRot)
{
    return APlayerCameraManager::StartCameraShake(ShakeClass, FAddCameraShakeParams{Scale, PlaySpace, UserPlaySpaceRot, SourceComponent});
}

void APlayerCameraManager::DisplayDebug(UCanvas* Canvas, const FDebugDisplayInfo& DebugDisplay, float& YL, float& YPos)
{
    if (!Canvas)
    {
        return;
    }
    FDisplayDebugManager& Debug = Canvas->DisplayDebugManager;
    Debug.SetDrawColor(FDebugColors::White);
    const AActor* Target = GetViewTarget();
    Debug.DrawString(FString("   ViewTarget: ") + (Target ? Target->GetName() : FString("None")));
    Debug.DrawString(FString("   Camera: Location ") + ToCompactString(CameraCache.Location) + ", Rotation " + ToCompactString(CameraCache.Rotation) +
                     ", FOV " + QS::Printf("%f", CameraCache.FOV));
}
