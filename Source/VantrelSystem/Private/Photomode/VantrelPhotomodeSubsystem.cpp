/*
 * Starts and ends photo mode for a world and keeps track of its one camera. Activation spawns the
 * camera and enters it at once, while input capture and pausing wait for the camera's ready event.
 * Deactivation drops that subscription, lets the camera exit and unpauses the game. Cinematics add
 * and remove a name in the blocker list, and the static getters let a console variable take
 * precedence over the config.
 */
#include "Photomode/VantrelPhotomodeSubsystem.h"
#include "Photomode/PhotoCameraActor.h"
#include "Photomode/VantrelPhotomodeSettings.h"
#include "VantrelSystemConsoleVariables.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelPhotomodeSubsystem, "VantrelSystem")

namespace
{
const FName CinematicBlocker("CinematicSubsystem");
} // namespace

UVantrelPhotomodeSubsystem* UVantrelPhotomodeSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UVantrelPhotomodeSubsystem>() : nullptr;
}

void UVantrelPhotomodeSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    UWorldSubsystem::Initialize(Collection);
    bIsInitialized = true;
    // Requested as a dependency so that the cinematic subsystem is initialized before its events
    // are used.
    if (auto* Cinematics = Collection.InitializeDependency<UCinematicSubsystem>())
    {
        // The checks on the handles keep a repeated Initialize from subscribing twice.
        if (!CinematicStartedHandle.IsBound())
        {
            CinematicStartedHandle = Cinematics->OnDialogueStarted.AddScopedUObject(this, &UVantrelPhotomodeSubsystem::OnCinematicStarted);
        }
        if (!CinematicFinishedHandle.IsBound())
        {
            CinematicFinishedHandle = Cinematics->OnDialogueFinished.AddScopedUObject(this, &UVantrelPhotomodeSubsystem::OnCinematicFinished);
        }
    }
}

void UVantrelPhotomodeSubsystem::Deinitialize()
{
    bIsInitialized = false;
    // Swapping with an empty vector also gives back the memory, which clear would keep.
    std::vector<FName>().swap(PhotomodeBlockers);
    CinematicStartedHandle.Reset();
    CinematicFinishedHandle.Reset();
    UWorldSubsystem::Deinitialize();
}

void UVantrelPhotomodeSubsystem::ActivatePhotomode()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // A camera that is still valid is used again, and a new one is spawned only without it.
    if (!IsValid(PhotoCamera.Get()))
    {
        APhotoCameraActor* Camera = World->SpawnActor<APhotoCameraActor>();
        if (!Camera)
        {
            return;
        }
        PhotoCamera = Camera;
        // The handle is kept so that the subscription can be removed if photo mode ends before the
        // assets arrive.
        CameraReadyHandle = Camera->OnPhotoCameraReady.AddUObject(this, &UVantrelPhotomodeSubsystem::HandlePhotoCameraReady);
        Camera->bLimitToPlayerDistance = true;
    }
    // A second activation stops here; entering again would capture the starting view anew and move
    // the camera.
    if (IsPhotomodeActive())
    {
        return;
    }
    // The game runs on for now. HandlePhotoCameraReady applies the pause setting once the camera's
    // input assets are loaded.
    UGameplayStatics::SetGamePaused(this, false);
    APhotoCameraActor* Camera = PhotoCamera.Get();
    Camera->EnterPhotoCamera();
    if (!Camera->IsInCameraMode())
    {
        // Nothing to look from (no player controller or camera): no photo mode and no camera left waiting.
        Camera->OnPhotoCameraReady.Remove(CameraReadyHandle);
        CameraReadyHandle.Reset();
        Camera->Destroy();
        PhotoCamera.Reset();
    }
}

void UVantrelPhotomodeSubsystem::HandlePhotoCameraReady()
{
    CapturePlayerInput();
    // Also unpauses when the setting is false, so the outcome depends on the setting alone.
    UGameplayStatics::SetGamePaused(this, ShouldPhotomodePauseGame());
}

void UVantrelPhotomodeSubsystem::DeactivatePhotomode()
{
    if (!IsPhotomodeActive())
    {
        return;
    }
    APhotoCameraActor* Camera = PhotoCamera.Get();
    // Without this, a load finishing during the exit could still capture input and pause the game.
    if (CameraReadyHandle.IsValid())
    {
        Camera->OnPhotoCameraReady.Remove(CameraReadyHandle);
        CameraReadyHandle.Reset();
    }
    // The camera gives back the view and input and destroys itself, so the pointer is dropped
    // right after.
    Camera->ExitPhotoCamera();
    PhotoCamera.Reset();
    UGameplayStatics::SetGamePaused(this, false);
}

void UVantrelPhotomodeSubsystem::CapturePlayerInput()
{
    if (APhotoCameraActor* Camera = PhotoCamera.Get(); IsValid(Camera))
    {
        Camera->CapturePlayerInput();
    }
}

bool UVantrelPhotomodeSubsystem::IsPhotomodeActive() const
{
    const APhotoCameraActor* Camera = PhotoCamera.Get();
    // A camera that was spawned but not entered does not count, nor does one already being
    // destroyed.
    return IsValid(Camera) && !Camera->IsActorBeingDestroyed() && Camera->IsInCameraMode();
}

bool UVantrelPhotomodeSubsystem::ShouldPhotomodePauseGame()
{
    const int32 Override = VantrelSystemCVars::PhotomodeShouldPauseGame;
    // An override of 0 keeps the game running and 1 pauses it; another value, such as -1, leaves
    // the choice to the config.
    return Override == 0 || Override == 1 ? Override == 1 : GetDefault<UVantrelPhotomodeSettings>()->bShouldPauseGame;
}

float UVantrelPhotomodeSubsystem::GetPhotomodeCameraMaxDistance()
{
    const float Override = VantrelSystemCVars::PhotomodeCameraMaxDistance;
    // Only a positive override counts: 500 gives 500, while 0 or less falls back to the config. It
    // is read on each call, so a change applies to the next movement input.
    return Override > 0.0f ? Override : GetDefault<UVantrelPhotomodeSettings>()->CameraMaxDistance;
}

float UVantrelPhotomodeSubsystem::GetPhotomodeCameraMovementSpeed()
{
    const float Override = VantrelSystemCVars::PhotomodeCameraMovementSpeed;
    // Follows the same rule as the distance. The camera uses the result as a scale on its movement
    // input, and only while its distance limit is on.
    return Override > 0.0f ? Override : GetDefault<UVantrelPhotomodeSettings>()->CameraMovementSpeed;
}

void UVantrelPhotomodeSubsystem::AddPhotomodeBlocker(FName Blocker)
{
    if (bIsInitialized)
    {
        // Names are not checked for duplicates, so a blocker added twice is listed twice.
        PhotomodeBlockers.push_back(Blocker);
    }
}

void UVantrelPhotomodeSubsystem::RemovePhotomodeBlocker(FName Blocker)
{
    if (bIsInitialized)
    {
        // Removes all entries with this name at once: after two adds, a single removal leaves
        // none.
        std::erase(PhotomodeBlockers, Blocker);
    }
}

void UVantrelPhotomodeSubsystem::OnCinematicStarted() { AddPhotomodeBlocker(CinematicBlocker); }

// The dialogue and the flag are not looked at; each finish clears the cinematic entry, even after
// several starts.
void UVantrelPhotomodeSubsystem::OnCinematicFinished(UCinematicDialogue*, bool) { RemovePhotomodeBlocker(CinematicBlocker); }
