/*
 * Registers the extension's settings class and the ray preset struct with the object system,
 * naming the members it is to know. The settings are tied to the "Game" config and their members
 * go in as config properties, while the struct's two fields are plain properties. Nothing is
 * computed or range-checked here; the acoustics read the settings through a pointer they hold.
 */
#include "WwiseExtensionsSettings.h"
#include "Audio/AkAudioType.h"
#include "Framework/PhysicalMaterial.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FObstructionRayPreset, "WwiseExtensions", [](auto& S) {
    QS_PROPERTY(S, RayOffset);
    QS_PROPERTY(S, Weight);
})
QS_IMPLEMENT_CLASS(UWwiseExtensionsSettings, "WwiseExtensions", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, ListenerCameraToPlayerPosition);
    QS_CONFIG_PROPERTY(C, GlobalListenerDampingInS);
    QS_CONFIG_PROPERTY(C, CinematicsListenerDampingInS);
    QS_CONFIG_PROPERTY(C, DopplerRtpc);
    QS_CONFIG_PROPERTY(C, MultiObstructionRayPresets);
    QS_CONFIG_PROPERTY(C, ObstructionTransitionTime);
    // The master switch of the acoustics: while it is off their update does nothing, so the ray,
    // reverb and quad values below have no effect there.
    QS_CONFIG_PROPERTY(C, EnableAcoustics);
    QS_CONFIG_PROPERTY(C, OutdoorRtpc);
    QS_CONFIG_PROPERTY(C, ReflectBusVolumeRtpc);
    QS_CONFIG_PROPERTY(C, NumberOfReflections);
    QS_CONFIG_PROPERTY(C, NumberOfSphereRaycasts);
    // Spreads a sweep over frames: 100 directions at 10 per frame take 10 frames, so a smaller
    // value costs less per frame but leaves older hits in use.
    QS_CONFIG_PROPERTY(C, NumberOfRaycastsPerFrame);
    QS_CONFIG_PROPERTY(C, SphereRaycastLength);
    QS_CONFIG_PROPERTY(C, CeilingRaycastLength);
    QS_CONFIG_PROPERTY(C, CeilingRaycastIndoorThreshold);
    QS_CONFIG_PROPERTY(C, AmountOfIncludedFloor);
    QS_CONFIG_PROPERTY(C, HorizontalBias);
    QS_CONFIG_PROPERTY(C, RayWeightVerticalBias);
    // The spelling is the member's own and has to match its declaration.
    QS_CONFIG_PROPERTY(C, IndoorDeterminatonThreshold);
    QS_CONFIG_PROPERTY(C, bCentreSegmentsAlongAxis);
    QS_CONFIG_PROPERTY(C, ReflectorSmoothingSpeed);
    QS_CONFIG_PROPERTY(C, NumberOfPlayerFacingQuads);
    QS_CONFIG_PROPERTY(C, PlayerFacingQuadWidth);
    QS_CONFIG_PROPERTY(C, PlayerFacingQuadHeight);
    QS_CONFIG_PROPERTY(C, PlayerFacingReflectorAlgorithm);
    QS_CONFIG_PROPERTY(C, PlayerFacingQuadsUpdateInterval);
    QS_CONFIG_PROPERTY(C, NumberOfSurfaceAlignedQuads);
    QS_CONFIG_PROPERTY(C, SurfaceAlignedQuadWidth);
    QS_CONFIG_PROPERTY(C, SurfaceAlignedQuadHeight);
    QS_CONFIG_PROPERTY(C, SurfaceAlignedReflectorAlgorithm);
    QS_CONFIG_PROPERTY(C, OutdoorOcclusionMaxDistance);
    QS_CONFIG_PROPERTY(C, DefaultReverbPresetMaterial);
    QS_CONFIG_PROPERTY(C, AutoReverbPresets);
    QS_CONFIG_PROPERTY(C, LateReverbTransitionTime);
    QS_CONFIG_PROPERTY(C, AutoReverbsIgnoreDistance);
    QS_CONFIG_PROPERTY(C, MaterialsMap);
})
