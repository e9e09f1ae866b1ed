#pragma once
// The game's sound emitter: every event, game parameter, switch and trigger of it goes through the voice manager
// (UOVVoiceManager), which keeps the emitter's whole sound state so that it can drop the emitter's game object while
// everything it plays is out of earshot (the emitter is then virtual) and rebuild it when the listener comes near.
// The sound engine integration's own entry points (PostAkEvent, SetParameter, SetSwitch) do nothing on it. Playing ids
// are the voice manager's own: they stay valid while the emitter is virtual and across posting again.
//
// Obstruction and occlusion come from the voice manager's rays; late reverb goes out through four sends that the
// emitter crossfades itself (slot 0 the current late reverb, 1 the previous one fading out, 2 the current room, 3 the
// previous room); Doppler follows the change of the distance to the listener.
//
// Game thread only.
#include "Audio/AkComponent.h"
#include "Audio/AkSoundEngine.h"
#include "OVAudioRules.h"

#include <array>
#include <vector>

class UAkAudioEvent;
class UAkRoomComponent;
class UAkRtpc;
class UAkSwitchValue;
class UAkTrigger;
class UOVAudioComponentSettingsPreset;
class UOVVoiceManager;

using EObstructionComplexity = EAkObstructionComplexity;

class UOVAudioComponent : public UAkComponent
{
    QS_CLASS(UOVAudioComponent, UAkComponent)
public:
    UOVAudioComponent();

    // How the emitter's late reverb is chosen.
    EReverbType ReverbType = EReverbType::AcousticsReverb;
    // How strongly the emitter's approach and retreat bend its pitch; 0 or less switches Doppler off.
    float DopplerScale = 0.0f;
    // The room the emitter was last found in (not saved).
    TWeakObjectPtr<UAkRoomComponent> CurrentRoom;
    // Set by the listener on its own component: a listener takes no listener of its own and sends no reverb.
    bool bServesAsListener = false;

    // --- what the game calls; each does nothing without a voice manager (a post then answers 0) ---
    // Posts the event (no callback); answers the voice manager's playing id, 0 for a null event.
    int32 PostAudioEvent(const UAkAudioEvent* AkEvent);
    void PostAudioTrigger(UAkTrigger* TriggerValue);
    // A value within 0.001 of the one the emitter holds for the parameter sends nothing.
    void SetAudioRTPC(UAkRtpc* RTPCValue, float value, int32 InterpolationTimeInMs);
    void SetAudioSwitch(UAkSwitchValue* SwitchValue);
    void StopSound(int32 PlayingID, int32 FadeTimeInMs);
    void StopAll(int32 FadeTimeInMs);
    void PauseSound(int32 PlayingID, int32 TransitionDuration);
    void ResumeSound(int32 PlayingID, int32 TransitionDuration);
    void PauseAll(int32 TransitionDuration);
    void ResumeAll(int32 TransitionDuration);
    // Moves a sound to a share (0 to 1) of its duration.
    void SeekInSound(int32 PlayingID, float PercentPosition);
    // Whether a sound of the emitter plays and is not being stopped.
    bool IsPlaying() const;
    // Where the emitter sounds from: the override while one is set, else the component's transform.
    FTransform GetEmitterTransform() const;
    void SetOverrideTransform(const FTransform& OverrideTransform);
    void SetOverrideTransformOff();
    bool HasOverrideTransform() const { return bOverrideTransform; }
    // Sounds from every one of the positions at once (several directions of one space, as a room's openings); an
    // empty list goes back to the single emitter transform.
    void SetMultiplePositions(const std::vector<FTransform>& Positions);
    const std::vector<FTransform>& GetMultiplePositions() const { return MultiplePositions; }
    // Copies the preset's settings (none: nothing); an emitter the voice manager already keeps keeps its
    // virtualisation flag there.
    void ApplyAudioComponentSettingsPreset(UOVAudioComponentSettingsPreset* SettingsPreset);

    // Whether the voice manager may make the emitter virtual: when allowed and in a game world.
    bool CanBeVirtualisedNow() const;
    // A global emitter's game object is not its own (the global component's is 2): its parameters, switches and
    // triggers go to every object, and it is never virtual nor placed.
    bool IsGlobal() const;

    // --- what the voice manager calls ---
    // Makes the game object real: listener, registration, radius, listener assignment, reverb sends reset.
    void RegisterWithSoundEngine();
    // Per frame while the emitter is real and plays (dt in seconds).
    void UpdateForFrame(float DeltaTime);
    // Finds the emitter's room; on a change sends the rooms' exit and enter events (the listener's only) and switches.
    void CheckRoom();
    // Crossfades the four reverb sends by DeltaTime and sends them when one changed.
    void UpdateAuxSends(float DeltaTime);
    int64 GetListenerGameObjectID() const { return ListenerGameObjectID; }
    // Back to "not looked up" (the emitter was made virtual).
    void ForgetListenerGameObject() { ListenerGameObjectID = -1; }
    float GetLastListenerDistance() const { return LastListenerDistance; }
    void SetLastListenerDistance(float Distance) { LastListenerDistance = Distance; }
    bool IsTracked() const { return bTracked; }
    void SetTracked(bool bInTracked) { bTracked = bInTracked; }
    const FOVReverbSends& GetReverbSends() const { return Sends; }
    uint32 GetRoomBus() const { return RoomBus; }

    // --- the integration's entry points, off on this emitter ---
    uint32 PostAkEvent(const UAkAudioEvent* Event) override;
    void SetParameter(FName Parameter, float Value) override;
    void SetSwitch(FName Group, FName Value) override;
    // Drops the game object through the voice manager (the emitter is virtual until its next use).
    void Release() override;
    // Sends obstruction and occlusion 0.
    void ResetObstruction() override;

    void OnRegister() override;
    void OnUnregister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void BeginDestroy() override;

protected:
    void OnUpdateTransform() override;

private:
    UOVVoiceManager* GetVoiceManager() const;
    // The game object the emitter's listener is, looked up once (not for a listener).
    void RefreshListenerGameObject();

    int64 ListenerGameObjectID = -1;
    float LastListenerDistance = 0.0f;
    bool bOverrideTransform = false;
    FTransform OverrideTransform;
    std::vector<FTransform> MultiplePositions;
    bool bTracked = false;
    FOVReverbSends Sends;
    // The aux bus of the room the emitter is in (0: none).
    uint32 RoomBus = 0;
    float RoomCheckTimer = 0.0f;
};
