#pragma once
// The audio layer's entry points for scripts: finding and making audio components, the listener and the player's
// place, stopping, pausing and resuming by playing id, and the obstruction switch. Each answers none, 0 or 1.0 (as
// said) when the subsystem, the voice manager, the listener or the acoustics are missing.
#include "Core/Math.h"
#include "Object/BlueprintFunctionLibrary.h"

class AActor;
class AOVAudioListener;
class UGlobalAudioComponent;
class UObject;
class UOVAudioComponent;
class UOVAudioComponentSettingsPreset;
class USceneComponent;

class UWwiseExtensionsBlueprintLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UWwiseExtensionsBlueprintLibrary, UBlueprintFunctionLibrary)
public:
    // The subsystem's global component (the context is not used).
    static UGlobalAudioComponent* GetGlobalAudioComponent(const UObject* WorldContextObject);
    // The voice manager's game listener; a context without a world is logged.
    static AOVAudioListener* GetListener(const UObject* WorldContextObject);
    // The world transform of the first player's character's root; identity without one (a null context is logged).
    static FTransform GetPlayerTransform(const UObject* WorldContextObject);
    static FVector GetPlayerLocation(const UObject* WorldContextObject);
    // How open the sky around the player is (0 to 1): the acoustics' value, 1.0 without acoustics.
    static float GetOutdoorValue();
    // A new audio component of no actor at the place, registered with the context's world (of the transient package
    // without one), with the preset applied when given; with bAutoDestroy it goes once its sounds have ended. None
    // for a null context or a world being torn down.
    static UOVAudioComponent* SpawnOVAudioComponentAtLocation(const UObject* WorldContextObject, const FVector& Location, const FRotator& Orientation,
                                                              bool bAutoDestroy, UOVAudioComponentSettingsPreset* AudioComponentSettings,
                                                              const FString& DebugName);
    // The owner's registered audio component that is AttachToComponent, or is attached to it at AttachPointName (at
    // RelativeLocation, unless that is zero); else a new one attached there (bOutNewComponentWasCreated set). None
    // without a component, without a sound engine, or for an owner being destroyed.
    static UOVAudioComponent* AttachOVAudioComponent(USceneComponent* AttachToComponent, FName AttachPointName, const FVector& RelativeLocation,
                                                     bool& bOutNewComponentWasCreated);
    // AttachOVAudioComponent on the actor's root with no attach point at no offset.
    static UOVAudioComponent* FindOrAddOVAudioComponent(AActor* Actor, bool& bOutNewComponentWasCreated);
    // The voice manager's stop, pause and resume of the sound with that id, wherever it plays.
    static void StopSoundByPlayingID(int32 PlayingID, int32 FadeTimeInMs);
    static void PauseSoundByPlayingID(int32 PlayingID, int32 TransitionDurationInMs);
    static void ResumeSoundByPlayingID(int32 PlayingID, int32 TransitionDurationInMs);
    // Obstruction and occlusion for every component off (sent as 0) or on again (their values sent again).
    static void EnableObstructionOcclusion();
    static void DisableObstructionOcclusion();
};
