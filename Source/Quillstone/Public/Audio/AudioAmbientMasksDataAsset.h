#pragma once
// The player's ambience by the biome masks under it: each mask's game parameter and ambient bed, the defaults, the
// interior and exterior states, the rings of 3D emitters around the character, the maps it applies to and the
// foliage sounds by foliage kind.
#include "OstraFoliageTypes.h"
#include "Content/DataAsset.h"
#include "Core/Math.h"

#include <map>
#include <vector>

class UAkAudioEvent;
class UAkRtpc;
class UAkStateValue;
class UBiomesMaskAsset;

struct FBiomeMaskParameterData
{
    QS_STRUCT(FBiomeMaskParameterData)
    UAkRtpc* Rtpc = nullptr;
    // Set on every game object rather than on the character's emitter.
    bool AffectGlobal = false;
};

struct FAmbientBedEventsData
{
    QS_STRUCT(FAmbientBedEventsData)
    UAkAudioEvent* PlayEvent = nullptr;
    UAkAudioEvent* StopEvent = nullptr;
};

struct FMaskEvent
{
    QS_STRUCT(FMaskEvent)
    UAkAudioEvent* Event = nullptr;
    // Seconds between spawns and the offset from the character (cm), each a minimum and a maximum.
    FIntPoint SpawnTimeRange;
    FIntPoint HorizontalOffsetRange;
};

struct FMaskEvents
{
    QS_STRUCT(FMaskEvents)
    std::vector<FMaskEvent> Events;
};

struct F3dEmittersOnCharacterRingData
{
    QS_STRUCT(F3dEmittersOnCharacterRingData)
    float VerticalDisplacement = 0.0f;
    float Radius = 0.0f;
    float MinimumMaskValueToTrigger3dEmitters = 0.0f;
    std::map<UBiomesMaskAsset*, FMaskEvents> MasksToPossible3dEvents;
    std::vector<FMaskEvent> DefaultMask3dEvents;
};

struct FFoliageInstanceAudioData
{
    QS_STRUCT(FFoliageInstanceAudioData)
    UAkAudioEvent* FoliageWind = nullptr;
    UAkAudioEvent* MovementThroughFoliageLoopStart = nullptr;
    UAkAudioEvent* MovementThroughFoliageLoopStop = nullptr;
    UAkAudioEvent* FoliageOneShot = nullptr;
};

class UAudioAmbientMasksDataAsset : public UDataAsset
{
    QS_CLASS(UAudioAmbientMasksDataAsset, UDataAsset)
public:
    std::map<UBiomesMaskAsset*, FBiomeMaskParameterData> MasksToParameters;
    std::map<UBiomesMaskAsset*, FAmbientBedEventsData> AmbientBedEvents;
    UAkAudioEvent* DefaultAmbientPlay = nullptr;
    UAkAudioEvent* DefaultAmbientStop = nullptr;
    UAkRtpc* DefaultAmbientParam = nullptr;
    UAkStateValue* DefaultInteriorState = nullptr;
    UAkStateValue* DefaultExteriorState = nullptr;
    F3dEmittersOnCharacterRingData TopRingData;
    F3dEmittersOnCharacterRingData MidRingData;
    F3dEmittersOnCharacterRingData LowRingData;
    // The maps whose names it applies to.
    std::vector<FString> ValidLevelNames;
    UAkAudioEvent* TEMP_CombatFocusStartedEvent = nullptr;
    UAkAudioEvent* TEMP_CombatFocusModeEndedEvent = nullptr;
    std::map<EOstraFoliageMetadataType, FFoliageInstanceAudioData> FoliageInstanceData;
};
