#pragma once
// A cinematic camera: an actor whose root is a camera component with a filmback, a lens and a focus.
#include "Framework/Actor.h"
#include "Framework/CameraComponent.h"
#include "Object/WeakObjectPtr.h"

// How the lens finds its focus: left to the post-process settings, a distance by hand, the distance to a tracked
// actor, or no depth of field at all.
QS_ENUM(ECameraFocusMethod, uint8, DoNotOverride, Manual, Tracking, Disable)

struct FCameraTrackingFocusSettings
{
    QS_STRUCT(FCameraTrackingFocusSettings)
    TWeakObjectPtr<AActor> ActorToTrack;
    // In the tracked actor's space (in world space without an actor).
    FVector RelativeOffset;
};

struct FCameraFocusSettings
{
    QS_STRUCT(FCameraFocusSettings)
    ECameraFocusMethod FocusMethod = ECameraFocusMethod::Manual;
    // Distance at which the lens is sharp, in world units.
    float ManualFocusDistance = 100000.0f;
    FCameraTrackingFocusSettings TrackingFocusSettings;
    // Added to the distance the method gives.
    float FocusOffset = 0.0f;
    // Moves the focus towards its target at this speed rather than at once.
    bool bSmoothFocusChanges = false;
    float FocusSmoothingInterpSpeed = 8.0f;
};

// The camera's sensor, mm.
struct FCameraFilmbackSettings
{
    QS_STRUCT(FCameraFilmbackSettings)
    float SensorWidth = 24.89f;
    float SensorHeight = 18.67f;
    float SensorAspectRatio = 1.33f;
};

// What the lens can do: its focal lengths (mm), apertures (f-stops), nearest focus (cm), anamorphic squeeze and
// the blades that shape its bokeh. By default a 50 mm prime at f/2.
struct FCameraLensSettings
{
    QS_STRUCT(FCameraLensSettings)
    float MinFocalLength = 50.0f;
    float MaxFocalLength = 50.0f;
    float MinFStop = 2.0f;
    float MaxFStop = 2.0f;
    float MinimumFocusDistance = 15.0f;
    float SqueezeFactor = 1.0f;
    int32 DiaphragmBladeCount = 5;
};

class UCineCameraComponent : public UCameraComponent
{
    QS_CLASS(UCineCameraComponent, UCameraComponent)
public:
    FCameraFocusSettings FocusSettings;
    // The filmback's width (mm) and the lens's focal length (mm) that gives FieldOfView over it.
    float SensorWidth = 24.89f;
    float CurrentFocalLength = 35.0f;
    // Sets the horizontal field of view (degrees) and the focal length that gives it; a view outside (0, 180)
    // keeps the focal length as it was.
    void SetFieldOfView(float InFieldOfView);
    // The distance the lens focuses at for a camera at CameraLocation (Manual and Tracking), before the offset:
    // what the focus settings give here; a subclass may find its own.
    virtual float GetDesiredFocusDistance(const FVector& CameraLocation) const;
    // The view, with the focus distance the focus settings give in the view's post-process record (0 with focus
    // disabled; untouched when they do not override it).
    void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) override;
    // The focus distance of the last view; none before the first or when the settings do not override it.
    float GetCurrentFocusDistance() const { return CurrentFocusDistance; }

private:
    float CurrentFocusDistance = 0.0f;
    bool bHasFocusDistance = false;
};

class ACineCameraActor : public AActor
{
    QS_CLASS(ACineCameraActor, AActor)
public:
    ACineCameraActor();
    UCineCameraComponent* GetCineCameraComponent() const { return CameraComponent; }

private:
    UCineCameraComponent* CameraComponent = nullptr;
};
