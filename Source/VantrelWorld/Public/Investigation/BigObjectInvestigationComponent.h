#pragma once
// An object too large to hold (a wall, a cart, a body): the camera stands at an authored place relative to it and
// looks at it, the navigate stick steps between the points, and holding the interact input zooms the camera toward the
// point until it is charged, holds there while the character comments, and returns.
//
// The camera of a point lies where the line from PivotLocation (behind the origin camera) through the point meets the
// plane of the origin camera; each frame the view eases (speed 5) toward that camera, or toward the blend of the first
// queued transition (zoom in, hold for dialogue, return), which runs first in, first out.
#include "Core/AlphaBlend.h"
#include "Framework/CameraTypes.h"
#include "Investigation/InvestigationComponent.h"

#include <deque>

class AInvestigationCameraActor;

QS_ENUM(EInvestigationCameraTransitionType, uint8, ZoomIn = 1, HoldForDialogue = 2, Return = 3)

// One camera move of a big-object investigation.
struct FInvestigationCameraTransition
{
    EInvestigationCameraTransitionType Type = EInvestigationCameraTransitionType::ZoomIn;
    FAlphaBlend Blend;
    bool bStarted = false;
    FTransform StartTransform;
    float StartFOV = 0.0f;
    FTransform TargetTransform;
    float TargetFOV = 0.0f;
    FAlphaBlendArgs BlendArgs;
};

class UBigObjectInvestigationComponent : public UInvestigationComponent
{
    QS_CLASS(UBigObjectInvestigationComponent, UInvestigationComponent)
public:
    // Relative to this component.
    FVector CameraLocation = FVector(-100.0, -100.0, 100.0);
    // Only the horizontal extents shape the camera; the vertical ones are data for designers and scripts.
    float HorizontalMovementExtent = 100.0f;
    float VerticalMovementExtent = 50.0f;
    float VerticalAngleExtent = 20.0f;
    float HorizontalAngleExtent = 20.0f;
    // Seconds of the view-target blends when entering and leaving without a fade.
    float ViewTargetBlendInTime = 0.5f;
    float ViewTargetBlendOutTime = 0.5f;
    bool bShowPlayerDuringInvestigation = false;
    EViewTargetBlendFunction ViewTargetBlendFunc = EViewTargetBlendFunction::VTBlend_Cubic;
    float ViewTargetBlendExponent = 1.0f;
    AInvestigationCameraActor* SpawnedCameraActor = nullptr;

    // --- reflected functions ---
    FVector GetInvestigationCameraLocation() const;
    FRotator GetInvestigationCameraRotation() const;
    FTransform GetInvestigationOriginCameraTransform() const { return OriginCameraTransform; }
    FTransform GetPointCameraTransform(const FInvestigationPointData& Point) const;

    // Fraction of the way to the point at which its zoomed camera stands (0 for a field-of-view zoom, 0.75 when the
    // configuration has no entry); the zoomed field of view; the blend of its zoom.
    float GetPointZoomTranslation(const FInvestigationPointData& Point) const;
    float GetPointZoomFOV(const FInvestigationPointData& Point) const;
    FAlphaBlendArgs GetPointZoomBlend(const FInvestigationPointData& Point) const;

    void BeginPlay() override;
    bool CanInteractWithPoint(const FInvestigationPointData* Point) const override;
    void OnInteractInput(bool bPressed, FInvestigationPointData* Point) override;
    void HandleNavigateInput(const FInputActionValue& Value) override;
    void OnEnterFinished() override;
    void OnLeaveFinished() override;
    void TickInspecting(float DeltaTime) override;
    void CalcInvestigationCamera(float DeltaTime, FMinimalViewInfo& OutView) override;
    const FInvestigationTutorialFlowTags* GetTutorialFlowTags() const override;
    void OnInvestigationStateChanged(EInvestigationState OldState, EInvestigationState NewState) override;

    void SelectPoint(FInvestigationPointData* Point);
    const FPlane& GetCameraPlane() const { return CameraPlane; }
    const FVector& GetPivotLocation() const { return PivotLocation; }
    const std::deque<FInvestigationCameraTransition>& GetCameraTransitions() const { return CameraTransitions; }
    bool IsCameraTransitionActive() const { return bCameraTransitionActive; }
    float GetCurrentFOV() const { return CurrentFOV; }

    // The score of a navigation candidate at screen offset Offset (from the centre, in screen fractions) for the stick
    // direction Direction (unit), against the largest squared offset among the candidates.
    static double ScoreCandidate(const FVector2D& Offset, const FVector2D& Direction, double LargestOffsetSquared);

private:
    const FBOIConfig& Config() const;
    FTransform GetInvestigationCameraTransform() const;
    void QueueTransition(EInvestigationCameraTransitionType Type, const FTransform& Target, float TargetFOV, float Duration, const FAlphaBlendArgs& Args);
    void UpdateCameraTransitions(float DeltaTime);
    FVector PointWorldLocation(const FInvestigationPointData& Point) const;
    bool IsDialoguePlaying() const;

    FTransform OriginCameraTransform;
    FPlane CameraPlane;
    FVector PivotLocation;
    std::deque<FInvestigationCameraTransition> CameraTransitions;
    bool bCameraTransitionActive = false;
    FTransform BlendedCameraTransform;
    float BlendedFOV = 0.0f;
    FVector CurrentCameraLocation;
    FRotator CurrentCameraRotation;
    float CurrentFOV = 90.0f;
};
