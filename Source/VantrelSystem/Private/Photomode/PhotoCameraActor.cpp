/*
 * Runs a free camera that takes over the first player's view. BeginPlay requests the input assets,
 * and their arrival is announced through OnPhotoCameraReady. EnterPhotoCamera captures the
 * controller and the starting view; CapturePlayerInput needs both that controller and the loaded
 * assets before it binds the controls. The look and move handlers then change Pitch and the
 * actor's transform, from which CalcCamera builds the view. State records how far this has gone,
 * and ExitPhotoCamera undoes it and destroys the actor.
 */
#include "Photomode/PhotoCameraActor.h"
#include "Photomode/PhotoCamSettings.h"
#include "Photomode/VantrelPhotomodeSubsystem.h"
#include "QSSystemBlueprintFunctionLibrary.h"
#include "Camera/OstraCameraComponent.h"
#include "Content/AssetManager.h"
#include "Framework/FloatingPawnMovement.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(APhotoCameraActor, "VantrelSystem", [](auto& C) {
    C.Config("Game");
    QS_PROPERTY(C, State);
    QS_PROPERTY(C, Pitch);
})

namespace
{
constexpr int32 PhotoModeInputPriority = 100;
// Stops just short of straight up or down, where the view direction would have no horizontal part
// left to take a yaw from.
constexpr float MaxPitch = 89.0f;

// Gives null when any link is missing. The capture and release of input use it as a test before
// they touch the mapping context.
UEnhancedInputLocalPlayerSubsystem* FirstPlayerEnhancedInputOfWorld(const UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    return Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}
} // namespace

APhotoCameraActor::APhotoCameraActor() { PrimaryActorTick.bCanEverTick = true; }

void APhotoCameraActor::BeginPlay()
{
    ADefaultPawn::BeginPlay();
    UWorld* World = GetWorld();
    // The controller is not possessed, so its GetPawn still returns the player's pawn. The entry,
    // distance limit and exit code depend on that.
    SetControllerWithoutPossession(World ? World->GetFirstPlayerController() : nullptr);
    SetTickableWhenPaused(true);
    State = EPhotoModeState::None;
    if (MovementComponent)
    {
        MovementComponent->SetTickableWhenPaused(true);
    }
    const UPhotoCamSettings* Settings = GetDefault<UPhotoCamSettings>();
    // The order matters: OnPhotoCameraAssetsLoaded reads the loaded objects by index, from the
    // mapping context at 0 to the release action at 4.
    std::vector<FSoftObjectPath> Paths = {Settings->CameraModeMappingContext.ToSoftObjectPath(), Settings->CameraMovementAction.ToSoftObjectPath(),
                                          Settings->CameraVerticalMovementAction.ToSoftObjectPath(), Settings->CameraLookAction.ToSoftObjectPath(),
                                          Settings->ReleaseCameraInputAction.ToSoftObjectPath()};
    // The load can finish after the camera is gone; the weak pointer then yields null and the
    // callback does nothing.
    TWeakObjectPtr<APhotoCameraActor> WeakThis(this);
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Paths, std::function<void()>([WeakThis, Paths] {
        if (APhotoCameraActor* Self = WeakThis.Get())
        {
            std::vector<UObject*> Loaded;
            for (const FSoftObjectPath& Path : Paths)
            {
                // One entry is pushed for each path, resolved or not, to keep the indexes aligned.
                Loaded.push_back(Path.ResolveObject());
            }
            Self->OnPhotoCameraAssetsLoaded(Loaded);
        }
    }));
}

void APhotoCameraActor::OnPhotoCameraAssetsLoaded(const std::vector<UObject*>& Loaded)
{
    PhotoModeMappingContext = Cast<UInputMappingContext>(Loaded[0]);
    CameraMoveAction = Cast<UInputAction>(Loaded[1]);
    CameraVerticalMovementAction = Cast<UInputAction>(Loaded[2]);
    CameraLookAction = Cast<UInputAction>(Loaded[3]);
    ReleaseCameraInputAction = Cast<UInputAction>(Loaded[4]);
    // Set before the broadcast, because CapturePlayerInput refuses to run without it and a
    // listener may call it straight away.
    bInputAssetsLoaded = true;
    OnPhotoCameraReady.Broadcast();
}

void APhotoCameraActor::EndPlay(EEndPlayReason Reason)
{
    ADefaultPawn::EndPlay(Reason);
    // Gives the view back when the actor ends without ExitPhotoCamera. After a regular exit the
    // captured controller is already reset and this does nothing.
    if (APlayerController* PC = CapturedPlayerController.Get(); PC && PC->GetPawn())
    {
        PC->SetViewTarget(PC->GetPawn());
    }
}

void APhotoCameraActor::EnterPhotoCamera()
{
    UWorld* World = GetWorld();
    APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
    APawn* PlayerPawn = PC ? PC->GetPawn() : nullptr;
    auto* CameraComponent = PlayerPawn ? Cast<UOstraCameraComponent>(PlayerPawn->FindComponentByClass(UOstraCameraComponent::StaticClass())) : nullptr;
    // Gives up before anything is captured or State changes, so a caller can tell the failure from
    // the unchanged state.
    if (!PC || !CameraComponent)
    {
        return;
    }
    CapturedCameraComponent = CameraComponent;
    CapturedPlayerController = PC;
    PC->SetViewTarget(this);
    // Keeps the component's own setting for ExitPhotoCamera to restore, as the next line overrides
    // it.
    bCameraTickedWhenPaused = CameraComponent->IsTickableWhenPaused();
    CameraComponent->SetTickableWhenPaused(true);
    State = EPhotoModeState::PhotoMode;
    CachedView = CameraComponent->GetLastView();
    // The sign is flipped because a positive Pitch looks down here: a view tilted up by 20 degrees
    // becomes -20.
    Pitch = float(-CachedView.Rotation.Pitch);
    // The actor takes only the heading of the old view. The tilt lives in Pitch alone, which keeps
    // the actor's forward and right axes level for movement.
    FVector Flat = CachedView.Rotation.Vector();
    Flat.Z = 0.0;
    SetActorLocationAndRotation(CachedView.Location, Flat.GetSafeNormal().Rotation());
}

void APhotoCameraActor::CapturePlayerInput()
{
    APlayerController* PC = CapturedPlayerController.Get();
    if (!bInputAssetsLoaded || !PC)
    {
        return;
    }
    // Created on the first capture and reused after a release. Its priority and bBlockInput keep
    // input from the components below it while it is on the stack.
    if (!InputComponent)
    {
        EnhancedInput = NewObject<UEnhancedInputComponent>(this, UEnhancedInputComponent::StaticClass(), "PhotoCameraInput");
        AddOwnedComponent(EnhancedInput);
        InputComponent = EnhancedInput;
        EnhancedInput->RegisterComponent();
        EnhancedInput->bBlockInput = true;
        EnhancedInput->Priority = PhotoModeInputPriority;
        EnhancedInput->SetTickableWhenPaused(true);
    }
    // Popped before it is pushed, so that a repeated capture moves the component to the top
    // instead of stacking it twice.
    PC->PopInputComponent(InputComponent);
    PC->PushInputComponent(InputComponent);
    if (!Cast<UEnhancedInputComponent>(PC->InputComponent) || !EnhancedInput)
    {
        return;
    }
    // Bound once: the binding outlives a release of the camera input, and a second one would leave twice.
    if (ExitKeyBinding == 0)
    {
        FInputKeyBinding& Exit = EnhancedInput->BindKey(FInputChord(EKeys::P), EInputEvent::IE_Pressed, this, &APhotoCameraActor::OnExitKeyPressed);
        // Photo mode may pause the game, and the exit key has to work then too.
        Exit.bExecuteWhenPaused = true;
        ExitKeyBinding = Exit.Handle;
    }
    // The handles of these four bindings are collected so that ReleasePlayerInput can remove them
    // and leave the exit key bound.
    CameraInputBindings.push_back(EnhancedInput->BindAction(CameraMoveAction, ETriggerEvent::Triggered, this, &APhotoCameraActor::MoveCamera).Handle);
    CameraInputBindings.push_back(
        EnhancedInput->BindAction(CameraVerticalMovementAction, ETriggerEvent::Triggered, this, &APhotoCameraActor::MoveCameraVertically).Handle);
    CameraInputBindings.push_back(EnhancedInput->BindAction(CameraLookAction, ETriggerEvent::Triggered, this, &APhotoCameraActor::LookCamera).Handle);
    CameraInputBindings.push_back(
        EnhancedInput->BindAction(ReleaseCameraInputAction, ETriggerEvent::Triggered, this, &APhotoCameraActor::ReleasePlayerInput).Handle);
    if (FirstPlayerEnhancedInputOfWorld(GetWorld()))
    {
        UQSSystemBlueprintFunctionLibrary::AddInputMappingContext(this, PhotoModeMappingContext, PhotoModeInputPriority);
        State = EPhotoModeState::PhotoModeCameraInput;
    }
}

void APhotoCameraActor::ReleasePlayerInput()
{
    if (EnhancedInput)
    {
        for (uint32 Handle : CameraInputBindings)
        {
            EnhancedInput->RemoveBindingByHandle(Handle);
        }
    }
    CameraInputBindings.clear();
    if (!FirstPlayerEnhancedInputOfWorld(GetWorld()))
    {
        return;
    }
    UQSSystemBlueprintFunctionLibrary::RemoveInputMappingContext(this, PhotoModeMappingContext);
    if (APlayerController* PC = CapturedPlayerController.Get())
    {
        PC->PopInputComponent(InputComponent);
    }
    // Only the controls are given back; the view stays on this camera until ExitPhotoCamera.
    State = EPhotoModeState::PhotoMode;
}

void APhotoCameraActor::OnExitKeyPressed()
{
    // Leaving through the subsystem unpauses the game and forgets this camera; a camera placed any other way
    // leaves on its own.
    UVantrelPhotomodeSubsystem* Photomode = UVantrelPhotomodeSubsystem::Get(this);
    if (Photomode && Photomode->GetPhotoCamera() == this)
    {
        Photomode->DeactivatePhotomode();
    }
    else
    {
        ExitPhotoCamera();
    }
}

void APhotoCameraActor::ExitPhotoCamera()
{
    // Has to come before the captured controller is reset below, since the release pops the input
    // component from it.
    if (State == EPhotoModeState::PhotoModeCameraInput)
    {
        ReleasePlayerInput();
    }
    if (UOstraCameraComponent* CameraComponent = CapturedCameraComponent.Get())
    {
        CameraComponent->SetTickableWhenPaused(bCameraTickedWhenPaused);
    }
    CapturedCameraComponent.Reset();
    if (APlayerController* PC = CapturedPlayerController.Get())
    {
        PC->SetViewTarget(PC->GetPawn());
    }
    // Cleared before Destroy, so that EndPlay finds no controller and does not set the view target
    // again.
    CapturedPlayerController.Reset();
    State = EPhotoModeState::None;
    Destroy();
}

void APhotoCameraActor::LookCamera(const FInputActionValue& Value)
{
    const FVector2D Look = Value.GetAxis2D();
    FRotator Rotation = GetActorRotation();
    Rotation.Yaw += Look.X;
    SetActorRotation(Rotation);
    // Looking up lowers Pitch. The range is left to CalcCamera, which clamps it before use.
    Pitch -= float(Look.Y);
}

// Returns the movement to add while keeping the camera within the maximum distance of the player's
// pawn. W is the wanted direction, InputLength its length and Scale the speed. Without a pawn
// there is no centre to measure from, and the result is zero.
FVector APhotoCameraActor::LimitedMovement(const FVector& W, double InputLength, double Scale)
{
    APlayerController* PC = CapturedPlayerController.Get();
    APawn* PlayerPawn = PC ? PC->GetPawn() : nullptr;
    if (!PlayerPawn)
    {
        return FVector();
    }
    const FVector D = PlayerPawn->GetActorLocation() - GetActorLocation();
    const FVector N = D.GetSafeNormal();
    const double R = UVantrelPhotomodeSubsystem::GetPhotomodeCameraMaxDistance();
    if (D.Size() <= R)
    {
        return W * Scale;
    }
    // Puts a camera that went too far back on the sphere. With the pawn at the origin, the camera
    // at (120, 0, 0) and R at 100, N is (-1, 0, 0) and the camera lands at (100, 0, 0).
    SetActorLocation(PlayerPawn->GetActorLocation() - N * R);
    const FVector M = W.GetSafeNormal();
    // N points from the camera to the pawn, so a result of zero or more means the input does not
    // lead outward and passes in full.
    if (M.Dot(N) >= 0.0)
    {
        return W * Scale;
    }
    // Outward input slides along the sphere: its part at right angles to the pawn's direction.
    FVector T = D.Cross(W).GetSafeNormal().Cross(D).GetSafeNormal();
    if (T.Dot(M) < 0.0)
    {
        T = -T;
    }
    // In the example above, an input of (0.6, 0.8, 0) gives T as (0, 1, 0) and a dot product of
    // 0.8, so the movement is (0, 0.8, 0) times Scale. Input straight outward makes the cross
    // product zero, and the camera stays put.
    return T * (Scale * InputLength * std::abs(T.Dot(M)));
}

void APhotoCameraActor::MoveCamera(const FInputActionValue& Value)
{
    const FVector2D Axis = Value.GetAxis2D();
    const FVector Forward = GetActorForwardVector();
    const FVector Right = GetActorRightVector();
    // The actor has no tilt of its own, so moving forward keeps the height even when the view
    // looks up or down.
    const FVector W = Right * Axis.X + Forward * Axis.Y;
    if (!bLimitToPlayerDistance)
    {
        AddMovementInput(W);
        return;
    }
    AddMovementInput(LimitedMovement(W, std::hypot(Axis.X, Axis.Y), UVantrelPhotomodeSubsystem::GetPhotomodeCameraMovementSpeed()));
}

void APhotoCameraActor::MoveCameraVertically(const FInputActionValue& Value)
{
    const double V = Value.GetAxis1D();
    const FVector W(0.0, 0.0, V);
    if (!bLimitToPlayerDistance)
    {
        AddMovementInput(W);
        return;
    }
    // V is negative for downward input, hence the absolute value as the length.
    AddMovementInput(LimitedMovement(W, std::abs(V), UVantrelPhotomodeSubsystem::GetPhotomodeCameraMovementSpeed()));
}

void APhotoCameraActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    // The one place where Pitch is limited, covering both the look input and the value taken over
    // on entry.
    Pitch = std::clamp(Pitch, -MaxPitch, MaxPitch);
    const double Radians = FMath::DegreesToRadians(double(Pitch));
    // Tilts the level forward axis by Pitch. For a forward axis of (1, 0, 0) and a Pitch of 30,
    // the direction is about (0.87, 0, -0.5), which looks down.
    const FVector Direction = GetActorForwardVector() * std::cos(Radians) - GetActorUpVector() * std::sin(Radians);
    // Only location and rotation are replaced; the other view values stay as EnterPhotoCamera
    // copied them from the player's camera.
    CachedView.Location = GetActorLocation();
    CachedView.Rotation = Direction.Rotation();
    OutResult = CachedView;
}

void APhotoCameraActor::Tick(float DeltaSeconds)
{
    ADefaultPawn::Tick(DeltaSeconds);
    UWorld* World = GetWorld();
    APlayerController* PC = CapturedPlayerController.Get();
    // Limited to the paused world, since a running one does this camera work itself and would
    // otherwise do it twice.
    if (World && World->IsPaused() && PC)
    {
        // The paused world skips the controller's camera work; the view must still follow the camera.
        PC->UpdateRotation(DeltaSeconds);
        if (PC->PlayerCameraManager)
        {
            PC->PlayerCameraManager->UpdateCamera(DeltaSeconds);
        }
    }
}
