#pragma once
// A hand-sized object investigated in front of a fixed camera: the object is held before the camera and the player
// turns it with the camera-move input; the point facing the camera most directly becomes the current point. Leaving
// puts the object back exactly where it was.
#include "Investigation/InvestigationComponent.h"

class AInvestigationCameraActor;

class USmallObjectInvestigationComponent : public UInvestigationComponent
{
    QS_CLASS(USmallObjectInvestigationComponent, UInvestigationComponent)
public:
    ESOIObjectDistance DistanceFromCamera = ESOIObjectDistance::Medium;
    // Start the camera from where the player camera would be with the player standing at PlayerTeleportTransform.
    bool bTeleportPlayer = false;
    // Relative to the owning actor's root component.
    FTransform PlayerTeleportTransform = FTransform(FQuat::Identity(), FVector(-100.0, 0.0, 0.0));
    AInvestigationCameraActor* SpawnedCameraActor = nullptr;

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void OnPointWidgetReady(FInvestigationPointData* Point) override;
    void OnInteractInput(bool bPressed, FInvestigationPointData* Point) override;
    void HandleCameraMoveInput(const FInputActionValue& Value) override;
    void OnEnterFinished() override;
    void OnLeaveFinished() override;
    void SetupInvestigationInput() override;
    void TickInspecting(float DeltaTime) override;
    void CalcInvestigationCamera(float DeltaTime, FMinimalViewInfo& OutView) override;
    const FInvestigationTutorialFlowTags* GetTutorialFlowTags() const override;

    const FVector& GetCurrentCameraLocation() const { return CurrentCameraLocation; }
    const FRotator& GetCurrentCameraRotation() const { return CurrentCameraRotation; }
    const FRotator& GetObjectInvestigationRotation() const { return ObjectInvestigationRotation; }

    // The stick's dead zone: sign(x) * max(0, (|x| - 0.1) / 0.9).
    static double ApplyDeadZone(double Value);

private:
    const FSOIConfig& Config() const;
    // Where the investigation view starts, and the player camera's distance from the player there.
    bool FindStartView(FTransform& OutStart, double& OutCameraDistance) const;

    float ActivePointThreshold = 0.0f;
    float VisiblePointThreshold = 0.0f;
    FVector CurrentCameraLocation;
    FRotator CurrentCameraRotation;
    FTransform SavedOwnerTransform;
    FRotator ObjectBaseRotation;
    FRotator ObjectInvestigationRotation;
    FTransform StartCameraTransform;
    FVector2D AccumulatedLookInput;
};
