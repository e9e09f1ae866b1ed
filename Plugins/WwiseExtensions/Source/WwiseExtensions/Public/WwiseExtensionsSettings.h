#pragma once
// The project-wide tuning of the game's audio layer (configuration file "Game", section
// [/Script/WwiseExtensions.WwiseExtensionsSettings]): listener placement and damping, Doppler, obstruction, the
// acoustics around the listener and the late reverb. Read through GetDefault; nothing writes them at run time.
#include "AutoReverbMaterialPreset.h"
#include "Core/Math.h"
#include "Object/DeveloperSettings.h"
#include "Object/SoftObjectPtr.h"

#include <map>
#include <vector>

class UAkAuxBus;
class UAkRtpc;
class UPhysicalMaterial;

// One obstruction ray of an emitter with several: where it starts beside the emitter and how much it counts.
struct FObstructionRayPreset
{
    QS_STRUCT(FObstructionRayPreset)
    // Its X goes along the horizontal axis across the line to the listener, its Y along the axis above it (cm).
    FVector RayOffset;
    float Weight = 0.0f;
};

// How a reflect point is chosen from the hits of its segment's rays.
QS_ENUM(EReflectorAlgorithm, uint8, Closest, MeanAverage, MeanProjection)

class UWwiseExtensionsSettings : public UDeveloperSettings
{
    QS_CLASS(UWwiseExtensionsSettings, UDeveloperSettings)
public:
    FName GetCategoryName() const override { return FName("Wwise"); }

    // Where the listener sits between the camera (0) and the player's character (1).
    float ListenerCameraToPlayerPosition = 0.0f;
    // Seconds the listener's motion is damped over in play; 0 or less: no damping.
    float GlobalListenerDampingInS = 0.1f;
    // Kept for cinematics; nothing reads it.
    float CinematicsListenerDampingInS = 0.1f;
    // The game parameter driven by the change of an emitter's distance to the listener.
    TSoftObjectPtr<UAkRtpc> DopplerRtpc;
    // The rays of emitters with several obstruction rays.
    std::vector<FObstructionRayPreset> MultiObstructionRayPresets;
    // Seconds the obstruction value takes to follow its rays.
    float ObstructionTransitionTime = 0.5f;
    // The acoustics around the listener (outdoor value, late reverb, reflectors) run only with this on.
    bool EnableAcoustics = false;
    // Set on every object to how much the listener is outdoors (0 to 1).
    TSoftObjectPtr<UAkRtpc> OutdoorRtpc;
    TSoftObjectPtr<UAkRtpc> ReflectBusVolumeRtpc;
    // The spatial-audio reflections order.
    uint32 NumberOfReflections = 2;
    // The rays of one sweep around the player, and how many of them start each frame.
    uint32 NumberOfSphereRaycasts = 96;
    uint32 NumberOfRaycastsPerFrame = 2;
    float SphereRaycastLength = 7500.0f;
    // Kept by the acoustics; no ray uses it.
    float CeilingRaycastLength = 10000.0f;
    // Not read.
    float CeilingRaycastIndoorThreshold = 6000.0f;
    // The share of the sphere below the horizon the rays cover, and how much they are drawn towards it.
    float AmountOfIncludedFloor = 0.2f;
    float HorizontalBias = 0.3f;
    // How much rays towards the sky count more than rays towards the ground in the outdoor value.
    float RayWeightVerticalBias = 2.0f;
    // Where the outdoor parameter starts to rise above 0.
    float IndoorDeterminatonThreshold = 0.036f;
    // The segments of the reflect points are centred on the axes.
    bool bCentreSegmentsAlongAxis = true;
    // The share of the way to its target a reflect point moves per step (30 steps a second).
    float ReflectorSmoothingSpeed = 0.1f;
    uint32 NumberOfPlayerFacingQuads = 3;
    float PlayerFacingQuadWidth = 1000.0f;
    float PlayerFacingQuadHeight = 500.0f;
    EReflectorAlgorithm PlayerFacingReflectorAlgorithm = EReflectorAlgorithm::MeanProjection;
    // Seconds between two placings of the player-facing quads.
    float PlayerFacingQuadsUpdateInterval = 0.25f;
    uint32 NumberOfSurfaceAlignedQuads = 5;
    float SurfaceAlignedQuadWidth = 1000.0f;
    float SurfaceAlignedQuadHeight = 1000.0f;
    EReflectorAlgorithm SurfaceAlignedReflectorAlgorithm = EReflectorAlgorithm::MeanProjection;
    // The distance (cm) at which an emitter outdoors is fully occluded by distance alone.
    float OutdoorOcclusionMaxDistance = 35000.0f;
    // The surface taken for the late reverb when the rays hit no surface with a preset.
    TSoftObjectPtr<UPhysicalMaterial> DefaultReverbPresetMaterial;
    std::vector<FAutoReverbMapping> AutoReverbPresets;
    // Seconds every audio component takes to crossfade its late reverb.
    float LateReverbTransitionTime = 1.5f;
    // Hits nearer than this (cm) do not count for the late reverb.
    int32 AutoReverbsIgnoreDistance = 150;
    // The reverb bus of each surface material.
    std::map<TSoftObjectPtr<UPhysicalMaterial>, TSoftObjectPtr<UAkAuxBus>> MaterialsMap;
};
