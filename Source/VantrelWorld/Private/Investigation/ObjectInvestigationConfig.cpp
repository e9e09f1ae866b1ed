/*
 * Registers the tuning data for investigations, split into a big object part, a small object part
 * and the settings that both share.
 */
#include "Investigation/ObjectInvestigationConfig.h"
#include "Content/Curves.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "Investigation/SmallObjectInvestigationConfig.h"
#include "Object/AlphaBlendProperty.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"

QS_IMPLEMENT_STRUCT(FBOIConfig, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, CameraFOV);
    QS_PROPERTY(S, MovementSpeed);
    QS_PROPERTY(S, DefaultZoomBlend);
    QS_PROPERTY(S, MovementRemapCurve);
    QS_PROPERTY(S, TargetingPointDistance);
    QS_PROPERTY(S, ActivePointDistance);
    QS_PROPERTY(S, ZoomAmounts);
    QS_PROPERTY(S, ZoomFOVOffsets);
    QS_PROPERTY(S, InvestigationTutorialFlowTags);
})
QS_IMPLEMENT_STRUCT(FSOIConfig, "VantrelWorld", [](auto& S) {
    QS_PROPERTY(S, CameraFOV);
    QS_PROPERTY(S, RotationSpeed);
    // Given in degrees, but the component turns it into a sine once in BeginPlay, so a change
    // during play does not reach components already running.
    QS_PROPERTY(S, ActivePointRadialDistanceDegrees);
    QS_PROPERTY(S, MaxVisiblePointRadialDistanceDegrees);
    // Maps a distance choice to a length. The component falls back to 100 when its choice has no
    // entry.
    QS_PROPERTY(S, ObjectDistanceFromCamera);
    QS_PROPERTY(S, InvestigationTutorialFlowTags);
})
QS_IMPLEMENT_CLASS(UObjectInvestigationConfig, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, BigObjectConfig);
    QS_PROPERTY(C, SmallObjectConfig);
    // Seconds of charging needed to fill a point from 0 to 1.
    QS_PROPERTY(C, PointChargeTime);
    QS_PROPERTY(C, InputMappingContext);
    QS_PROPERTY(C, CameraMoveAction);
    QS_PROPERTY(C, NavigateAction);
    QS_PROPERTY(C, InteractAction);
    QS_PROPERTY(C, ExitAction);
    QS_PROPERTY(C, InvestigationWindowWidgetClass);
    QS_PROPERTY(C, InvestigationPointWidgetClass);
})
QS_IMPLEMENT_CLASS(USmallObjectInvestigationConfig, "VantrelWorld")
