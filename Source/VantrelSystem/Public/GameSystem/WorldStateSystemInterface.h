#pragma once
// The world state: the quest-made changes to the world that must survive a save and be applied again when
// the things they concern load (data layers, lights, population areas, focus highlights, removed actors,
// one-liner interactions, actors left along splines, weather and snow, pre-load streaming sources), and
// the playing time. A change is applied at once when its target exists; owners read their state when they
// begin play. Game thread only.
//
// Setters answer whether the stored value changed (setting the same value again re-applies nothing). The
// base answers false, zero or empty values; the implementation is UWorldStateSystemImpl.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Object/SoftObjectPtr.h"

QS_ENUM(EStreamingProbeStatus, uint8, None = 0, Busy = 1, Ready = 2)
QS_ENUM(EStreamingGroup, uint8, None = 0, TeleportPrewarm = 1)

struct FStreamingProbeResult
{
    EStreamingProbeStatus Status = EStreamingProbeStatus::None;
    FGuid SourceGuid;
};

// (weather preset, blend time, fog minimum height, fog target height, set from a quest node)
using FOnWeatherChanged = TDelegate<void(UObject*, float, float, float, bool)>;
// What the world state hands a stored focus highlight type to: each component of the actor with that persistent
// GUID that implements it (answered through the class descriptor) is told when the stored type changes.
class UWorldStateFocusable : public UInterface
{
    QS_CLASS(UWorldStateFocusable, UInterface)
};
class IWorldStateFocusable
{
    QS_INTERFACE(UWorldStateFocusable)
public:
    virtual ~IWorldStateFocusable() = default;
    // The highlight type (EFocusHighlightType of the world objects) now stored for the owner.
    virtual void SetFocusableState(uint8 State) = 0;
};

class UWorldStateSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UWorldStateSystemInterface, UGameInstanceSubsystem)
public:
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}
    // Data layers by name (letter case ignored), to a runtime state.
    virtual bool SetDataLayerState(const FString& DataLayerName, uint8 State) { return false; }
    // Lights and other actors by path; the root component's visibility, children included.
    virtual bool SetActorVisibility(const FString& ActorPath, bool bVisible) { return false; }
    // Focus highlights by the actor's persistent GUID: a change is handed to every IWorldStateFocusable component of
    // the loaded actors with that GUID.
    virtual bool SetFocusableStateById(const FGuid& ActorGuid, uint8 State) { return false; }
    virtual bool GetFocusableStateById(const FGuid& ActorGuid, uint8& OutState) const { return false; }
    // Focus highlights by the focusable's object path (letter case ignored).
    virtual bool SetFocusableStateByName(const FString& ObjectPath, uint8 State) { return false; }
    virtual bool GetFocusableStateByName(const FString& ObjectPath, uint8& OutState) const { return false; }
    virtual bool RemoveFocusableStateByName(const FString& ObjectPath) { return false; }
    // Actors a quest removed, by object path (letter case ignored).
    virtual bool SetActorRemoved(const FString& ActorPath, bool bRemoved) { return false; }
    virtual bool IsActorRemoved(const FString& ActorPath) const { return false; }
    virtual bool SetPopulationAreaEnabled(const FGuid& AreaGuid, bool bEnabled) { return false; }
    virtual bool GetPopulationAreaEnabled(const FGuid& AreaGuid, bool& bOutEnabled) const { return false; }
    virtual void SaveActorOnSplineLocation(const FGuid& PersistentActorGuid, int32 CurrentPointIndex, float Alpha) {}
    // Point index -1 and alpha 0 when nothing is stored.
    virtual bool LoadActorOnSplineLocation(const FGuid& PersistentActorGuid, int32& OutCurrentPointIndex, float& OutAlpha) const { return false; }
    // One-liner interactions of an NPC, by its 31-bit identifier.
    virtual bool SetOneLinerOverride(uint32 NpcId, bool bEnable) { return false; }
    virtual bool GetOneLinerOverride(uint32 NpcId, bool& bOutEnable) const { return false; }
    // Streaming sources that pre-load a place (teleport targets); the zero GUID when none could be made.
    virtual FGuid CreateStreamingSource(const FVector& Location) { return FGuid(); }
    virtual bool DestroyStreamingSource(const FGuid& SourceGuid) { return false; }
    virtual void DestroyAllStreamingSources() {}
    // The first source within 100 units of Location, or None.
    virtual FStreamingProbeResult GetStreamingStatusNear(const FVector& Location) const { return FStreamingProbeResult(); }
    // True also for an unknown source or one whose actor is gone.
    virtual bool IsStreamingSourceReady(const FGuid& SourceGuid) const { return false; }
    virtual void ChangeWeather(UObject* WeatherPreset, float BlendTime, float FogMinHeight, float FogTargetHeight, FName Source, bool bFromQuestNode) {}
    virtual UObject* GetWeatherPreset() const { return nullptr; }
    virtual bool WasWeatherSetFromQuestNode() const { return false; }
    virtual float GetFogMinHeight() const { return 0.0f; }
    virtual float GetFogTargetHeight() const { return 0.0f; }
    virtual FDelegateHandle AddOnWeatherChanged(FOnWeatherChanged Delegate) { return FDelegateHandle(); }
    virtual bool RemoveOnWeatherChanged(FDelegateHandle Handle) { return false; }
    virtual void SetSnowMinLevel(float Value, FName Source) {}
    // ChangeWeather from scripts, not from a quest node.
    virtual void BP_ChangeWeather(UObject* WeatherPreset, float BlendTime, float FogMinHeight, float FogTargetHeight, FName Source) {}
    // Compact references for other records: the 1-based id of the reference (added when new), and back.
    virtual int32 RegisterObject(const FSoftObjectPath& Object) { return 0; }
    virtual FSoftObjectPath GetObjectById(int32 Id) const { return FSoftObjectPath(); }
};
