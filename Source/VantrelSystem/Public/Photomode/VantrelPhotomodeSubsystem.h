#pragma once
// Photo mode's switch (one per world): spawns the photo camera, enters and leaves photo mode, pauses and
// unpauses the game, and refuses activation while a blocker is held (during cinematics and investigations).
//
// Contract:
// - ActivatePhotomode: callers ask CanActivatePhotomode first; while active it does nothing. It unpauses,
//   enters, and the pause that ShouldPhotomodePauseGame asks for comes only once the camera's input assets have
//   loaded on a later frame and its input is captured.
// - DeactivatePhotomode (also the camera's exit key): leaves, always unpauses, forgets the camera.
// - Blockers: names, duplicates kept; one removal takes every occurrence. Ignored outside Initialize..Deinitialize.
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Name.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class APhotoCameraActor;
class UCinematicDialogue;

class UVantrelPhotomodeSubsystem : public UWorldSubsystem
{
    QS_CLASS(UVantrelPhotomodeSubsystem, UWorldSubsystem)
public:
    // The subsystem of the object's world; null without one.
    static UVantrelPhotomodeSubsystem* Get(const UObject* WorldContextObject);

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    void ActivatePhotomode();
    bool CanActivatePhotomode() const { return bIsInitialized && PhotomodeBlockers.empty(); }
    void DeactivatePhotomode();
    void CapturePlayerInput();
    bool IsPhotomodeActive() const;
    APhotoCameraActor* GetPhotoCamera() const { return PhotoCamera.Get(); }

    // Photo mode is not offered in this build, whatever the console says.
    static bool IsPhotoModeEnabled() { return false; }
    // "ov.debug.Photomode.ShouldPauseGame" at 0 or 1 decides; any other value defers to the settings.
    static bool ShouldPhotomodePauseGame();
    // The console override when above 0, else the settings' value.
    static float GetPhotomodeCameraMaxDistance();
    static float GetPhotomodeCameraMovementSpeed();

    void AddPhotomodeBlocker(FName Blocker);
    void RemovePhotomodeBlocker(FName Blocker);
    const std::vector<FName>& GetPhotomodeBlockers() const { return PhotomodeBlockers; }

private:
    void HandlePhotoCameraReady();
    void OnCinematicStarted();
    void OnCinematicFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState);

    TWeakObjectPtr<APhotoCameraActor> PhotoCamera;
    FDelegateHandle CameraReadyHandle;
    FScopedDelegateBinding CinematicStartedHandle;
    FScopedDelegateBinding CinematicFinishedHandle;
    bool bIsInitialized = false;
    std::vector<FName> PhotomodeBlockers;
};
