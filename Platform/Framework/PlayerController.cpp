#include "Framework/PlayerController.h"
#include "Framework/GameModeBase.h"
#include "Framework/HUD.h"
#include "Framework/LocalPlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APlayerController, "Engine", [](auto& C) {
    C.Property("PlayerCameraManagerClass", &APlayerController::PlayerCameraManagerClass);
    C.Property("bShowMouseCursor", &APlayerController::bShowMouseCursor);
})

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.bTickEvenWhenPaused = true;
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

void APlayerController::PostInitializeComponents()
{
    AController::PostInitializeComponents();
    if (UWorld* World = GetWorld())
    {
        World->AddController(this);
    }
    SpawnPlayerCameraManager();
}

void APlayerController::SpawnPlayerCameraManager()
{
    UWorld* World = GetWorld();
    if (!World || PlayerCameraManager)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    UClass* Class = PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
    PlayerCameraManager = Cast<APlayerCameraManager>(World->SpawnActor(Class, FTransform(), Params));
}

void APlayerController::SetPlayer(ULocalPlayer* InPlayer)
{
    Player = InPlayer;
    if (InPlayer)
    {
        InPlayer->PlayerController = this;
    }
    ReceivedPlayer();
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> HUDClass)
{
    if (MyHUD)
    {
        MyHUD->Destroy();
        MyHUD = nullptr;
    }
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    FActorSpawnParameters Params;
    Params.Owner = this;
    MyHUD = Cast<AHUD>(World->SpawnActor(HUDClass ? HUDClass.Get() : AHUD::StaticClass(), FTransform(), Params));
}

bool APlayerController::SetPause(bool bPause)
{
    UWorld* World = GetWorld();
    AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
    if (!GameMode)
    {
        return false;
    }
    if (bPause)
    {
        return GameMode->SetPause(this);
    }
    return GameMode->ClearPause();
}

bool APlayerController::IsPaused() const
{
    UWorld* World = GetWorld();
    return World && World->IsPaused();
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (PlayerCameraManager)
    {
        OutLocation = PlayerCameraManager->GetCameraLocation();
        OutRotation = PlayerCameraManager->GetCameraRotation();
        return;
    }
    OutLocation = GetPawn() ? GetPawn()->GetPawnViewLocation() : FVector();
    OutRotation = GetControlRotation();
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    FRotator Rotation = GetControlRotation() + RotationInput;
    Rotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(Rotation.Pitch), -89.9, 89.9);
    Rotation.Yaw = FRotator::ClampAxis(Rotation.Yaw);
    RotationInput = FRotator();
    SetControlRotation(Rotation);
    if (APawn* P = GetPawn())
    {
        FRotator Facing = P->GetActorRotation();
        if (P->bUseControllerRotationYaw)
            Facing.Yaw = Rotation.Yaw;
        if (P->bUseControllerRotationPitch)
            Facing.Pitch = Rotation.Pitch;
        if (P->bUseControllerRotationRoll)
            Facing.Roll = Rotation.Roll;
        P->SetActorRotation(Facing);
    }
}

void APlayerController::PlayerTick(float DeltaTime)
{
    if (!IsPaused())
    {
        UpdateRotation(DeltaTime);
    }
}

void APlayerController::Tick(float DeltaSeconds)
{
    AController::Tick(DeltaSeconds);
    PlayerTick(DeltaSeconds);
    if (PlayerCameraManager)
    {
        PlayerCameraManager->UpdateCamera(DeltaSeconds);
    }
}

void APlayerController::OnPossess(APawn* InPawn)
{
    AController::OnPossess(InPawn);
    if (PlayerCameraManager)
    {
        PlayerCameraManager->SetViewTarget(InPawn);
    }
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld())
    {
        World->RemoveController(this);
    }
    AController::EndPlay(Reason);
}
