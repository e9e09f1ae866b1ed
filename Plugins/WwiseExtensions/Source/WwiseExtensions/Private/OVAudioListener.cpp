/*
 * Places the game's one listener between the camera and the player's character, smooths its
 * movement and tells the sound engine where it is. BeginPlay makes its component the sole default
 * listener in a game world and looks for the camera manager, waiting for one to spawn if there is
 * none. The voice manager then calls UpdateListener once at each end of frame. A flag shared with
 * GetListenerTransform keeps the damping to one step per frame, whichever of the two asks first.
 */
#include "OVAudioListener.h"
#include "Audio/AkSoundEngine.h"
#include "Components/OVAudioComponent.h"
#include "Framework/Character.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "WwiseExtensionsSettings.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(AOVAudioListener, "WwiseExtensions", [](auto& C) {
    QS_PROPERTY(C, ListenerTransform);
    QS_PROPERTY(C, ListenerComponent);
})
QS_IMPLEMENT_CLASS(AOVAudioListenerEditor, "WwiseExtensions")

AOVAudioListener::AOVAudioListener() : AOVAudioListener(FName("OVListenerComponent")) {}

// The name is a parameter so that the editor class can give its component another one. The
// component is the root and is barred from going virtual, as the emitters are heard through it.
AOVAudioListener::AOVAudioListener(FName ComponentName) : ListenerComponent(CreateDefaultSubobject<UOVAudioComponent>(ComponentName))
{
    OwnComponent = ListenerComponent;
    SetRootComponent(ListenerComponent);
    ListenerComponent->SetCanBeVirtualised(false);
    ListenerComponent->bServesAsListener = true;
}

AOVAudioListenerEditor::AOVAudioListenerEditor() : AOVAudioListener(FName("OVListenerComponentEditor")) {}

// 0 puts the listener at the camera and 1 at the player; clamping keeps it on the line between
// them.
void AOVAudioListener::SetCameraToPlayerPosition(float NewPosition) { CameraToPlayerPosition = std::clamp(NewPosition, 0.0f, 1.0f); }

// May be asked before the frame's update. It then computes with the last frame's time, the newest
// one known here, and UpdateListener does not compute again.
FTransform AOVAudioListener::GetListenerTransform()
{
    if (!bComputedThisFrame)
    {
        ComputeTransform(LastFrameTime);
    }
    return ListenerTransform;
}

FTransform AOVAudioListener::UpdateListener(float DeltaTime)
{
    LastFrameTime = DeltaTime;
    if (!bComputedThisFrame)
    {
        ComputeTransform(DeltaTime);
    }
    // Clears the flag for the next frame, after which the first caller computes afresh.
    bComputedThisFrame = false;
    return ListenerTransform;
}

// Takes a point on the line from camera to player, moves the previous transform towards it and
// stores the result in ListenerTransform.
void AOVAudioListener::ComputeTransform(float DeltaTime)
{
    const UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const auto* Character = Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    const AActor* Target = ListenerTarget.Get();
    // With no character or no camera target the last transform stays in force and the flag stays
    // unset, so the next call tries again.
    if (!Character || !Target)
    {
        return;
    }
    bComputedThisFrame = true;
    const USceneComponent* CameraRoot = Target->GetRootComponent();
    const FVector CameraLocation = CameraRoot ? CameraRoot->GetComponentLocation() : FVector();
    const FQuat CameraRotation = CameraRoot ? CameraRoot->GetComponentQuat() : FQuat();
    const USceneComponent* CharacterRoot = Character->GetRootComponent();
    const FVector PlayerLocation = CharacterRoot ? CharacterRoot->GetComponentLocation() : FVector();
    // With the camera at 0, the player at 400 and a setting of 0.25, the listener aims for 100.
    UndampedLocation = CameraLocation + (PlayerLocation - CameraLocation) * double(CameraToPlayerPosition);
    // Saved before ListenerTransform is replaced: it is both the start of this damping step and
    // the position sent below.
    PreviousDampedTransform = ListenerTransform;
    FVector Location = UndampedLocation;
    FQuat Rotation = CameraRotation;
    if (DampingTime > 0.0f)
    {
        // The share of the remaining way covered in this step. A damping time of 0.5 s and a frame
        // of 0.03 s give about 0.2, a fifth of the way; the upper bound keeps a long frame from
        // overshooting.
        const double K = std::clamp(3.3333333 / double(DampingTime) * double(DeltaTime), 0.0, 1.0);
        const FVector Previous = PreviousDampedTransform.GetLocation();
        Location = Previous + (UndampedLocation - Previous) * K;
        Rotation = FQuat::Slerp(PreviousDampedTransform.GetRotation(), CameraRotation, K);
    }
    ListenerTransform = FTransform(Rotation, Location);
    // The sound engine hears the listener one update late.
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (const UOVAudioComponent* Own = OwnComponent.Get(); Own && Device)
    {
        Device->SetPosition(Own->GetAkGameObjectID(), PreviousDampedTransform);
    }
}

void AOVAudioListener::BeginPlay()
{
    Super::BeginPlay();
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (!Device)
    {
        return;
    }
    // The listener's game object has to be registered before it is added as a default listener.
    if (!ListenerComponent->IsGameObjectRegistered())
    {
        ListenerComponent->RegisterGameObject();
    }
    const auto* Settings = GetDefault<UWwiseExtensionsSettings>();
    DampingTime = Settings->GlobalListenerDampingInS;
    SetCameraToPlayerPosition(Settings->ListenerCameraToPlayerPosition);
    const UWorld* World = GetWorld();
    if (World && (World->WorldType == EWorldType::Game || World->WorldType == EWorldType::PIE))
    {
        // One listener for the game: any other default listener goes.
        for (UAkComponent* Other : Device->GetDefaultListeners())
        {
            Device->RemoveDefaultListener(Other);
            // The own component also leaves the list here but is not destroyed; it is added back
            // after the loop.
            if (Other != ListenerComponent)
            {
                Other->DestroyComponent();
            }
        }
    }
    Device->AddDefaultListener(ListenerComponent);
    AttachToCameraManager();
}

// Takes the first player controller's camera manager as target and parent. If there is none yet,
// it listens for spawned actors and tries again.
void AOVAudioListener::AttachToCameraManager()
{
    UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (Camera)
    {
        ListenerTarget = Camera;
        AttachToActor(Camera, true);
        // Once attached, the listener has no further use for spawn notices.
        if (ActorSpawnedHandle.IsValid() && World)
        {
            World->RemoveOnActorSpawnedHandler(ActorSpawnedHandle);
            ActorSpawnedHandle.Reset();
        }
        return;
    }
    // The handle test keeps repeated calls from adding a second handler.
    if (!ListenerTarget.IsValid() && !ActorSpawnedHandle.IsValid() && World)
    {
        ActorSpawnedHandle = World->AddOnActorSpawnedHandler(TDelegate<void(AActor*)>::CreateUObject(this, &AOVAudioListener::OnActorSpawned));
    }
}

void AOVAudioListener::OnActorSpawned(AActor* Actor)
{
    if (Cast<APlayerCameraManager>(Actor))
    {
        // Looks the camera up through the controller instead of taking the spawned actor; the
        // handler stays on until that lookup succeeds.
        AttachToCameraManager();
    }
}

void AOVAudioListener::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    if (UOVAudioComponent* Own = OwnComponent.Get(); Own && Device)
    {
        Device->RemoveDefaultListener(Own);
        Own->UnregisterGameObject();
    }
    // Removes a handler still waiting for a camera, so the world does not keep one for an actor
    // whose play has ended.
    if (UWorld* World = GetWorld(); World && ActorSpawnedHandle.IsValid())
    {
        World->RemoveOnActorSpawnedHandler(ActorSpawnedHandle);
        ActorSpawnedHandle.Reset();
    }
}
