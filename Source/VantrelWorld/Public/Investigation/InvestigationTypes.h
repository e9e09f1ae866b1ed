#pragma once
// The vocabulary the investigations share: their states, one investigation point, and the tunables of both kinds.
#include "Core/AlphaBlend.h"
#include "Core/Math.h"
#include "Core/Name.h"
#include "Object/ObjectMacros.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UInvestigationWidgetComponent;

// Both kinds' investigation views are 16:9.
inline constexpr float InvestigationViewAspectRatio = 1.7777778f;

// The component's play state: anything but None means an investigation is running.
QS_ENUM(EInvestigationState, uint8, None = 0, Inspecting = 1, PointCharging = 2)
// The enter and leave phase: Idle -> Entering -> Active -> Leaving -> Idle (completing skips Leaving).
QS_ENUM(EInvestigationActiveState, uint8, Idle = 0, Entering = 1, Active = 2, Leaving = 3)
// How close a big-object point zooms.
QS_ENUM(EBOIZoomType, uint8, VeryClose = 0, Close = 1, Medium = 2, Far = 3, VeryFar = 4)
// Whether a big-object zoom moves the camera toward the point or narrows its field of view.
QS_ENUM(EBOIZoomKind, uint8, Translation = 0, FOV = 1)
// How far in front of the camera a small object is held.
QS_ENUM(ESOIObjectDistance, uint8, Close = 0, Medium = 1, Far = 2)
// A point marker's look: plain, or the point the player targets.
QS_ENUM(EInvestigationPointWidgetState, uint8, Default = 0, Active = 1)

// One spot of an investigated object that the player charges by holding the interact input.
struct FInvestigationPointData
{
    QS_STRUCT(FInvestigationPointData)
    // Passed to OnSpotInspected.
    FName PointName;
    // Relative to the owning actor's root component.
    FTransform Transform = FTransform(FQuat::Identity(), FVector(0.0, 0.0, 10.0));
    EBOIZoomType Zoom = EBOIZoomType::Close;
    EBOIZoomKind ZoomKind = EBOIZoomKind::Translation;
    // ZoomBlendArgs replaces the configuration's default zoom blend.
    bool bOverrideZoomDuration = false;
    FAlphaBlendArgs ZoomBlendArgs{0.3f, EAlphaBlendOption::Linear};
    // Charge of the current hold, 0 upward (it may pass 1 on the charging frame); not saved.
    float PointChargeAmount = 0.0f;
    // Reached full charge during the current hold.
    bool bCharged = false;
    // Fully charged at least once in this actor's lifetime; never reset.
    bool bHasBeenInvestigated = false;
    // The point's marker, made at begin play.
    UInvestigationWidgetComponent* SpawnedWidgetComponent = nullptr;
};

// Facts of the facts database that follow an investigation for the tutorials; an empty tag names no fact.
struct FInvestigationTutorialFlowTags
{
    QS_STRUCT(FInvestigationTutorialFlowTags)
    FGameplayTag InvestigationStartedFact;
    FGameplayTag AllInteractionsFinishedFact;
    FGameplayTag InvestigationExitFact;
};

class UCurveFloat;

// Big-object investigations: the camera moves around the object.
struct FBOIConfig
{
    QS_STRUCT(FBOIConfig)
    // Degrees.
    float CameraFOV = 90.0f;
    // Data for the window and scripts, like MovementRemapCurve and ActivePointDistance.
    float MovementSpeed = 60.0f;
    FAlphaBlendArgs DefaultZoomBlend{0.3f, EAlphaBlendOption::Linear};
    UCurveFloat* MovementRemapCurve = nullptr;
    // Percent of the screen from its centre within which a marker starts to show it is targeted.
    float TargetingPointDistance = 30.0f;
    float ActivePointDistance = 15.0f;
    // Fraction of the way from the camera to the point at which the zoomed camera stands (0.75 when missing).
    std::map<EBOIZoomType, float> ZoomAmounts;
    // Degrees added to CameraFOV by a field-of-view zoom.
    std::map<EBOIZoomType, float> ZoomFOVOffsets;
    FInvestigationTutorialFlowTags InvestigationTutorialFlowTags;
};

// Small-object investigations: the object is held and turned in front of a fixed camera.
struct FSOIConfig
{
    QS_STRUCT(FSOIConfig)
    float CameraFOV = 90.0f;
    // Full stick deflection turns the object at 9 times this, in degrees per second.
    float RotationSpeed = 60.0f;
    // A point within this angle of facing the camera is the current point.
    float ActivePointRadialDistanceDegrees = 10.0f;
    // Markers fade in within this angle.
    float MaxVisiblePointRadialDistanceDegrees = 80.0f;
    // Units in front of the camera (100 when missing).
    std::map<ESOIObjectDistance, float> ObjectDistanceFromCamera;
    FInvestigationTutorialFlowTags InvestigationTutorialFlowTags;
};
