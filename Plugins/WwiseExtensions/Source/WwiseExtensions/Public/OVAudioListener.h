#pragma once
// The actor that carries the game's listener. The voice manager spawns one per game world and measures every
// distance from it. It hangs from the first player's camera manager, places its listener between the camera and the
// player's character (ListenerCameraToPlayerPosition), damps its motion, and makes its own audio component the one
// default listener of the sound engine. The sound engine hears the damped position one update late.
//
//   spawned → BeginPlay: registered, default listener, attached to the camera manager (or waits for it to spawn)
//           → UpdateListener each end of frame (the voice manager's)
//           → EndPlay: no longer a listener, game object unregistered
#include "Core/Delegate.h"
#include "Framework/Actor.h"

class UOVAudioComponent;

class AOVAudioListener : public AActor
{
    QS_CLASS(AOVAudioListener, AActor)
public:
    AOVAudioListener();

    // The damped listener transform (identity until the first update).
    FTransform ListenerTransform;
    // The listener's own emitter ("OVListenerComponent"), the actor's root; never virtual.
    UOVAudioComponent* ListenerComponent = nullptr;

    // ListenerTransform, computed first when it was not since the last update.
    FTransform GetListenerTransform();
    FVector GetListenerDampenedLocation() { return GetListenerTransform().GetLocation(); }
    // Where the listener is before damping: what every distance of the voice manager is measured from.
    FVector GetListenerLocation() const { return UndampedLocation; }
    // 0 at the camera, 1 at the character; clamped.
    void SetCameraToPlayerPosition(float NewPosition);
    // Seconds; 0 or less: no damping.
    void SetListenerDampingTime(float DampingTimeInS) { DampingTime = DampingTimeInS; }
    float GetListenerDampingTime() const { return DampingTime; }
    float GetCameraToPlayerPosition() const { return CameraToPlayerPosition; }
    // Called once at the start of each of the voice manager's updates: computes the transform unless a read already
    // did since the last update, and answers it.
    FTransform UpdateListener(float DeltaTime);

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

protected:
    // For a listener whose component has another name.
    explicit AOVAudioListener(FName ComponentName);

private:
    void ComputeTransform(float DeltaTime);
    void AttachToCameraManager();
    void OnActorSpawned(AActor* Actor);

    // The component as a weak reference too: the voice manager's shut down destroys it before the actor ends.
    TWeakObjectPtr<UOVAudioComponent> OwnComponent;
    FTransform PreviousDampedTransform;
    TWeakObjectPtr<AActor> ListenerTarget;
    FDelegateHandle ActorSpawnedHandle;
    bool bComputedThisFrame = false;
    float CameraToPlayerPosition = 0.0f;
    FVector UndampedLocation;
    float DampingTime = 0.0f;
    float LastFrameTime = 0.0f;
};

// The same listener for an editor's world, with its component named apart.
class AOVAudioListenerEditor : public AOVAudioListener
{
    QS_CLASS(AOVAudioListenerEditor, AOVAudioListener)
public:
    AOVAudioListenerEditor();
};
