#pragma once
// A sound emitter placed in the scene: the sound engine's game object for an actor or one of its parts. The
// stand-in plays nothing; it keeps the emitter's settings, registers its game object when it registers, and sends
// what is asked of it (posts, switches, game parameters) to the sound engine, recording them per component too so
// that tests read them.
#include "Core/Name.h"
#include "Framework/CollisionQueries.h"
#include "Framework/SceneComponent.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <utility>
#include <vector>

// How many rays the sound engine casts to decide whether geometry stands between an emitter and the listener.
enum class EAkObstructionComplexity : uint8
{
    SingleEmitterRay = 0,
    MultipleEmitterRays = 1,
};

class UAkAudioEvent;
class UAkRoomComponent;

class UAkComponent : public USceneComponent
{
    QS_CLASS(UAkComponent, USceneComponent)
public:
    // Posts the event on this emitter (recorded in GetPostedEvents; null is ignored) and answers the sound engine's
    // playing id (0 while the emitter is not registered).
    virtual uint32 PostAkEvent(const UAkAudioEvent* Event);
    void OnRegister() override;
    void OnUnregister() override;
    void BeginDestroy() override;
    // Its owner's world, or for an emitter of no actor (one made in a world to sound at a place) its outer's.
    UWorld* GetWorld() const override;
    // The emitter attached to the component, or a new one attached and registered there when it has none (then
    // bOutCreated is set and the new one destroys itself once what it posts is done). None without an owner.
    static UAkComponent* GetAttachedAkComponent(USceneComponent& AttachTo, bool& bOutCreated);
    // Destroys itself once its posted events are done: nothing plays here, so once the frame of a post has passed.
    bool bAutoDestroy = false;
    // With bAutoDestroy, its owner goes with it (an emitter actor spawned only to carry it).
    bool bAutoDestroyOwner = false;
    const std::vector<const UAkAudioEvent*>& GetPostedEvents() const { return PostedEvents; }

    // The id of the emitter's game object: derived from the component itself, never 0, 2 or the invalid id.
    virtual uint64 GetAkGameObjectID() const;
    // The same derivation for any object that owns a game object of its own (a listener that is no component).
    static uint64 GameObjectIDOf(const UObject& Object);
    // Registers the game object with the sound engine (named "<owner>.<component>"); answers the sound engine's
    // result (2 without a sound engine). Unregistering again is harmless.
    int32 RegisterGameObject();
    void UnregisterGameObject();
    bool IsGameObjectRegistered() const;

    // The event the emitter plays when asked without one (an ambient sound's).
    UAkAudioEvent* AkAudioEvent = nullptr;
    // The spatial-audio radius of the emitter (cm): the sound spreads over a sphere of OuterRadius and is heard from
    // all around inside InnerRadius.
    float outerRadius = 0.0f;
    float innerRadius = 0.0f;
    // The channel the occlusion and obstruction rays trace on.
    ECollisionChannel OcclusionCollisionChannel = ECollisionChannel::ECC_Visibility;
    // Stops what the emitter plays when its owner is destroyed.
    bool StopWhenOwnerDestroyed = false;
    // Takes the emitter's reverb sends from the reverb volumes it is in.
    bool bUseReverbVolumes = true;
    // Scales the attenuation distances of what the emitter plays.
    float AttenuationScalingFactor = 1.0f;

    // The room the emitter was last found in (UpdateSpatialAudioRoom), or none.
    UAkRoomComponent* GetSpatialAudioRoom() const;
    // Finds the room at the location (the highest-priority one containing it) and keeps it as the emitter's room.
    void UpdateSpatialAudioRoom(const FVector& Location);
    // Takes the reverb sends of the reverb volumes at the location (counted: the stand-in has no reverb to send).
    void UpdateAkLateReverbComponentList(const FVector& Location);
    int32 GetReverbVolumeUpdateCount() const { return ReverbVolumeUpdateCount; }

    // Seconds between two occlusion checks; 0 checks none of the sound engine's own. Negative values are refused and
    // the setting kept.
    void SetOcclusionRefreshInterval(float Seconds);
    float GetOcclusionRefreshInterval() const { return OcclusionRefreshInterval; }

    void SetObstructionComplexity(EAkObstructionComplexity Complexity) { ObstructionComplexity = Complexity; }
    EAkObstructionComplexity GetObstructionComplexity() const { return ObstructionComplexity; }
    // Turning obstruction off leaves the last obstruction value in the sound engine until it is reset.
    void SetObstructionEnabled(bool bEnabled) { bObstructionEnabled = bEnabled; }
    bool IsObstructionEnabled() const { return bObstructionEnabled; }
    // Clears the obstruction and occlusion values the sound engine holds for this emitter.
    virtual void ResetObstruction() { ++ObstructionResetCount; }
    int32 GetObstructionResetCount() const { return ObstructionResetCount; }

    // Whether the sound engine may virtualise the emitter's voices when they are inaudible (true by default).
    void SetCanBeVirtualised(bool bCan) { bCanBeVirtualised = bCan; }
    bool CanBeVirtualised() const { return bCanBeVirtualised; }

    // A game parameter of this emitter (speed, altitude, ...), sent to the sound engine on its game object; a value
    // that is not finite is refused.
    virtual void SetParameter(FName Parameter, float Value);
    // The last value set, or Default when the parameter was never set.
    float GetParameter(FName Parameter, float Default = 0.0f) const;
    int32 GetParameterSetCount(FName Parameter) const;

    // Sets a switch of this emitter, sent to the sound engine on its game object; every call is recorded in order
    // (GetSwitchCalls).
    virtual void SetSwitch(FName Group, FName Value);
    // The value last set for the group, or None.
    FName GetSwitch(FName Group) const
    {
        const auto It = Switches.find(Group);
        return It != Switches.end() ? It->second : FName();
    }
    const std::vector<std::pair<FName, FName>>& GetSwitchCalls() const { return SwitchCalls; }

    // Releases the emitter's game object in the sound engine; it is registered again on its next use.
    virtual void Release() { ++ReleaseCount; }
    int32 GetReleaseCount() const { return ReleaseCount; }

private:
    std::vector<const UAkAudioEvent*> PostedEvents;
    bool bDestroyQueued = false;
    struct FParameterRecord
    {
        float Value = 0.0f;
        int32 SetCount = 0;
    };
    std::map<FName, FParameterRecord> Parameters;
    std::map<FName, FName> Switches;
    std::vector<std::pair<FName, FName>> SwitchCalls;
    float OcclusionRefreshInterval = 0.2f;
    EAkObstructionComplexity ObstructionComplexity = EAkObstructionComplexity::MultipleEmitterRays;
    bool bObstructionEnabled = false;
    bool bCanBeVirtualised = true;
    int32 ObstructionResetCount = 0;
    int32 ReleaseCount = 0;
    int32 ReverbVolumeUpdateCount = 0;
    TWeakObjectPtr<UAkRoomComponent> SpatialAudioRoom;
};
