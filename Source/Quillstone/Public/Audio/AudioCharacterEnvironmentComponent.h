#pragma once
// Makes the world around the player audible: the ambient bed that follows the listener, the ambience parameters and
// beds of the biome masks under it, the rings of one-shots around it, the player's form state, and the music's volume
// and biome feeds. Ambience, biome music and mask sampling run only in a map prepared for them (it holds the object
// "BiomesWorldInfo.BiomesWorldInfo" and its name is one of the ambient masks asset's ValidLevelNames); the form state
// and the music volumes work everywhere.
//
// Interiors come from the room the game listener is in: walking into a spatial-audio volume marked as an interior
// sets the interior states and starts its room's sound, walking out stops it (a 500 ms linear fade) and sets the
// exterior state; the ambient bed then plays from the interior's openings, and the rings stand still. While the player
// investigates, interiors are neither entered nor left. With "ov.Audio.CharacterEnvironmentFoliageFeatureToggle" on,
// the eight nearest foliage instances each get an emitter of their kind's wind, and walking into one plays its
// movement loop on the character.
//
// Begin play wires, and end play removes: the data asset and the level flags; the form handler; the music's
// volumes reset (end play empties the volume and explicit stacks); the credits handler (unbound at end play); the
// combat focus handlers (unbound at end play); the ambient bed and the rings (the bed stopped at end play). Game thread
// only.
#include "Audio/AudioAmbientMasksDataAsset.h"
#include "OstraFoliageChunk.h"
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/ActorComponent.h"
#include "Object/WeakObjectPtr.h"
#include "OVVoiceManager.h"

#include <map>
#include <optional>
#include <vector>

class AActor;
class AAkSpatialAudioVolume;
class AQuillstonePlayerCharacter;
class UAkStateValue;
class UAudioMusicSubsystem;
class UOVAudioComponent;
enum class EPlayerFormState : uint8;

class UAudioCharacterEnvironmentComponent : public UActorComponent
{
    QS_CLASS(UAudioCharacterEnvironmentComponent, UActorComponent)
public:
    UAudioCharacterEnvironmentComponent();

    // Set when the player takes the vampire form, and when it takes any other.
    UAkStateValue* CharacterVampireStateValue = nullptr;
    UAkStateValue* CharacterDefaultStateValue = nullptr;
    // The emitter of the ambient beds ("AmbientBedOVAudioComponent"), made by the owner; none plays no bed.
    UOVAudioComponent* AmbientBedComponent = nullptr;

    // The owner overlaps, or stops overlapping, an actor: a volume, or an actor tagged "Audio.Logic.Astral" (any
    // case), hands its tags to the music's volume stack.
    void SetCharacterEnteredRoom(AActor* OverlappedActor);
    void SetCharacterLeftRoom(AActor* OverlappedActor);
    // The mask's strength at the location; 0 where the map is not prepared, without the mask service or a sample.
    float SampleCustomMaskAtLocation(const class UBiomesMaskAsset* Mask, const FVector& Location) const;
    // Form 1 (the vampire) sets the vampire state value, any other the default one; a missing value sets nothing.
    void OnPlayerFormChanged(EPlayerFormState NewState);
    // The player's combat focus begins and ends: the focus start event once per focus on the global emitter, then
    // the end event.
    void OnCombatFocusStarted();
    void OnCombatFocusEnded();
    // The openings of the current interior, from which the ambient bed plays while the listener is inside.
    void SetLastInteriorPositions(const std::vector<FVector>& Positions);
    // Set by the investigation audio while the player investigates.
    void SetInvestigating(bool bInvestigating) { bInvestigation = bInvestigating; }
    bool IsInvestigating() const { return bInvestigation; }

    // --- what the game and its tests read ---
    const UAudioAmbientMasksDataAsset* GetAmbientMasksDataAsset() const { return AmbientMasksDataAsset; }
    // Both level flags: the map holds the biomes world info and is listed.
    bool IsLevelValid() const { return bLevelHasBiomesInfo && bLevelListed; }
    bool IsAmbientBedPlaying() const { return bBedPlaying; }
    bool AreRingEmittersEnabled() const { return bRingEmittersEnabled; }
    // Whether a mask's own bed plays; false for a mask without one.
    bool IsMaskBedActive(const UBiomesMaskAsset* Mask) const;
    // One positioned one-shot of a ring around the listener.
    struct FRingEmitter
    {
        FMaskEvent Event;
        // None for an emitter of the ring's default events.
        UBiomesMaskAsset* Mask = nullptr;
        // 0 top, 1 mid, 2 low.
        int32 Ring = 0;
        // Whole seconds between firings, drawn anew each time, and the seconds since the last.
        float Interval = 0.0f;
        float Timer = 0.0f;
    };
    const std::vector<FRingEmitter>& GetRingEmitters() const { return RingEmitters; }
    // The interior the listener is in, if any.
    AAkSpatialAudioVolume* GetCurrentInterior() const { return CurrentInterior.Get(); }
    const std::vector<FVector>& GetLastInteriorPositions() const { return LastInteriorPositions; }

    // The foliage emitters ("FoliageEmitter"), one per nearby instance, at most eight.
    std::vector<UOVAudioComponent*> FoliageComponentStore;
    // A foliage instance: its chunk and its index there.
    struct FFoliageInstanceKey
    {
        FOstraFoliageChunkKey Chunk;
        int32 Index = 0;
        friend bool operator==(const FFoliageInstanceKey&, const FFoliageInstanceKey&) = default;
    };
    // The instance the player stands in and its kind; none outside foliage.
    std::optional<FFoliageInstanceKey> GetInsideFoliage() const { return InsideFoliage; }

protected:
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;

private:
    void UpdateRooms();
    void EnterInterior(AAkSpatialAudioVolume& Volume);
    void LeaveInterior();
    void FollowListener();
    void UpdateFoliage();
    void ScanFoliage(const FVector& OwnerLocation);
    void ReleaseFoliageEmitter(size_t Index);
    void ResetFoliage();
    void PostOnOwnerRoot(EOstraFoliageMetadataType Type, bool bStart) const;
    const FFoliageInstanceAudioData* FoliageAudioOf(EOstraFoliageMetadataType Type) const;
    void UpdateAmbience();
    void SetParameter(UAkRtpc* Rtpc, float Value, bool bDefaultAmbience);
    // Starts a bed that became audible (weight above the tolerance), stops one that fell silent.
    void SwitchBed(bool& bPlaying, float Weight, const UAkAudioEvent* Play, const UAkAudioEvent* Stop);
    void BuildRingEmitters();
    void ArmRingEmitter(FRingEmitter& Emitter) const;
    void AdvanceRingEmitters(float DeltaTime);
    void FireRingEmitter(const FRingEmitter& Emitter, const FVector& ListenerLocation);
    const F3dEmittersOnCharacterRingData& RingData(int32 Ring) const;
    const FAmbientBedEventsData* AmbientBedEventsOf(const UBiomesMaskAsset* Mask) const;
    FTransform ListenerTransform() const;
    UAudioMusicSubsystem* GetMusic() const;
    void OnCreditsStateChanged(bool bInCredits);

    UAudioAmbientMasksDataAsset* AmbientMasksDataAsset = nullptr;
    TWeakObjectPtr<AQuillstonePlayerCharacter> OwningPlayerCharacter;
    bool bLevelHasBiomesInfo = false;
    bool bLevelListed = false;
    bool bBedPlaying = false;
    bool bRingEmittersEnabled = false;
    bool bInvestigation = false;
    bool bInCombatFocus = false;
    TWeakObjectPtr<class UCombatFocusComponent> CombatFocus;
    std::map<const UBiomesMaskAsset*, bool> ActiveBeds;
    std::map<const UAkRtpc*, float> LastSentParameters;
    std::vector<FRingEmitter> RingEmitters;
    // Reused by every tick: the global masks handed to the voice manager.
    std::vector<UOVVoiceManager::FAmbienceMask> GlobalAmbienceMasks;
    // Reused by every firing of a ring: the strengths of its masks at the drawn point.
    std::vector<float> RingMaskValues;
    TWeakObjectPtr<AAkSpatialAudioVolume> LastSeenVolume;
    TWeakObjectPtr<AAkSpatialAudioVolume> CurrentInterior;
    std::vector<FVector> LastInteriorPositions;
    // Reused for the bed's positions while inside.
    std::vector<FTransform> InteriorTransforms;
    FTransform LastListenerTransform;
    // Parallel to FoliageComponentStore: the instance and kind each emitter sounds for.
    struct FFoliageEmitterSource
    {
        FFoliageInstanceKey Key;
        EOstraFoliageMetadataType Type = EOstraFoliageMetadataType::None;
    };
    std::vector<FFoliageEmitterSource> FoliageSources;
    std::optional<FFoliageInstanceKey> InsideFoliage;
    EOstraFoliageMetadataType InsideFoliageType = EOstraFoliageMetadataType::None;
    std::optional<FVector> LastFoliageScanPosition;
    float LastFoliageDensityScale = 1.0f;
    FDelegateHandle FormChangedHandle;
    FDelegateHandle CreditsHandle;
};
