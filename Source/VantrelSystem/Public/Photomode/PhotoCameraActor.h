#pragma once
// The free camera of photo mode: it takes over the first player controller's view, pushes its own input
// component (priority 100, blocking what lies below, working while the game is paused) and flies within a
// sphere around the player's pawn.
//
// Lifecycle: spawned in None; EnterPhotoCamera makes it PhotoMode; once its input assets have loaded (a later
// frame) CapturePlayerInput makes it PhotoModeCameraInput; the release action returns it to PhotoMode;
// ExitPhotoCamera returns it to None and destroys it.
#include "Core/Delegate.h"
#include "Framework/DefaultPawn.h"
#include "Framework/MinimalViewInfo.h"

#include <vector>

class APlayerController;
class UEnhancedInputComponent;
class UInputAction;
class UInputMappingContext;
class UOstraCameraComponent;
struct FInputActionValue;

QS_ENUM(EPhotoModeState, uint8, None, PhotoMode, PhotoModeCameraInput)

class APhotoCameraActor : public ADefaultPawn
{
    QS_CLASS(APhotoCameraActor, ADefaultPawn)
public:
    APhotoCameraActor();

    // Takes the first player controller's view from the player character's camera. Without a player
    // controller or a camera component on player 0's pawn nothing happens and the state stays None.
    void EnterPhotoCamera();
    // Gives the view and the camera component's paused ticking back, then destroys the camera.
    void ExitPhotoCamera();
    // Binds the camera's input and adds its mapping context; nothing before the assets have loaded or
    // without a captured controller.
    void CapturePlayerInput();
    bool IsInCameraMode() const { return State == EPhotoModeState::PhotoMode || State == EPhotoModeState::PhotoModeCameraInput; }
    EPhotoModeState GetState() const { return State; }
    // Degrees of downward tilt, -89..89 once a view was computed.
    float GetPitch() const { return Pitch; }
    bool AreInputAssetsLoaded() const { return bInputAssetsLoaded; }

    // Once, when the input assets have loaded (on a frame after the spawn).
    TMulticastDelegate<void()> OnPhotoCameraReady;
    // Set on the cameras photo mode spawns: movement is held inside the distance sphere and scaled by the
    // movement speed. Other cameras move freely.
    bool bLimitToPlayerDistance = false;

    void CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult) override;

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;

    bool HasCameraInput() const { return State == EPhotoModeState::PhotoModeCameraInput; }
    void ReleasePlayerInput();
    void LookCamera(const FInputActionValue& Value);
    void MoveCamera(const FInputActionValue& Value);
    void MoveCameraVertically(const FInputActionValue& Value);

    EPhotoModeState State = EPhotoModeState::None;
    float Pitch = 0.0f;
    TWeakObjectPtr<APlayerController> CapturedPlayerController;
    TWeakObjectPtr<UOstraCameraComponent> CapturedCameraComponent;
    UInputMappingContext* PhotoModeMappingContext = nullptr;
    UInputAction* CameraMoveAction = nullptr;
    UInputAction* CameraVerticalMovementAction = nullptr;
    UInputAction* CameraLookAction = nullptr;
    // No setting loads it: it stays empty.
    UInputAction* CameraFOVAction = nullptr;
    UInputAction* ReleaseCameraInputAction = nullptr;
    UEnhancedInputComponent* EnhancedInput = nullptr;

private:
    void OnPhotoCameraAssetsLoaded(const std::vector<UObject*>& Loaded);
    void OnExitKeyPressed();
    // Pulls the camera back onto the distance sphere and answers the movement to apply for the wanted
    // direction W of input length InputLength (world units of input, before the frame's speed).
    FVector LimitedMovement(const FVector& W, double InputLength, double Scale);

    FMinimalViewInfo CachedView;
    std::vector<uint32> CameraInputBindings;
    uint32 ExitKeyBinding = 0;
    bool bInputAssetsLoaded = false;
    bool bCameraTickedWhenPaused = false;
};
