#pragma once
// Data assets configuring characters' look-at behaviour. A target, tracking or turning that names no asset of
// its own uses the class default object of the asset's class (so these defaults apply).
// Angles are in degrees, distances in engine units, times in seconds.
#include "Content/DataAsset.h"

struct FQuillstoneRandomLookAtParams
{
    QS_STRUCT(FQuillstoneRandomLookAtParams)
    // How long a picked point is kept at least (the point is kept this long after each pick).
    float LookAtTargetMinTime = 1.25f;
    float LookAtTargetMaxTime = 3.75f;
    // Where a new point is picked: distance from the eyes, yaw off the facing, pitch above the horizon.
    float PickTargetMinRange = 25.0f;
    float PickTargetMaxRange = 2000.0f;
    float PickTargetYawMin = -45.0f;
    float PickTargetYawMax = 45.0f;
    // A point outside these angles (the character turned away) is dropped and a new one picked.
    float KeepTargetYawMin = -60.0f;
    float KeepTargetYawMax = 60.0f;
    float PickTargetPitchMin = -15.0f;
    float PickTargetPitchMax = 15.0f;
    float KeepTargetPitchMin = -30.0f;
    float KeepTargetPitchMax = 30.0f;
};

struct FQuillstonePasserbyLookAtParams
{
    QS_STRUCT(FQuillstonePasserbyLookAtParams)
    // The target's priority while it looks at nobody, and while it looks at a passer-by.
    int32 NoTargetPriority = -1;
    int32 DefaultPriority = 2;
    // A passer-by is let go after this long (the minimum unless it is still well placed, the maximum at the latest).
    float LooseTargetMinTimeout = 1.0f;
    float LooseTargetMaxTimeout = 3.0f;
    // After letting go, how long before nobody is looked for again.
    float RecoverTargetMinTimeout = 1.5f;
    float RecoverTargetMaxTimeout = 3.0f;
    // Where a passer-by is noticed: distance and angles off the facing.
    float LookAtMaxRange = 250.0f;
    float LookAtMinYaw = -60.0f;
    float LookAtMaxYaw = 60.0f;
    float LookAtMinPitch = -30.0f;
    float LookAtMaxPitch = 30.0f;
    // Who is noticed: the player character, any candidate.
    bool bDetectPlayer = true;
    bool bDetectAI = false;
};

struct FQuillstoneLookAtRegularTurnParams
{
    QS_STRUCT(FQuillstoneLookAtRegularTurnParams)
    // Degrees per second the head turns at most.
    float MaxTurnSpeed = 120.0f;
    // Closer than this to the target the head only slows down.
    float TurnStopAngle = 3.0f;
    // Seconds to reach full speed, and to stop from it (0: at once).
    float TurnSpeedBlendInTime = 0.2f;
    float TurnSpeedBlendOutTime = 0.2f;
};

struct FQuillstoneLookAtTargetTransientTrackingParams
{
    QS_STRUCT(FQuillstoneLookAtTargetTransientTrackingParams)
    // Tracking stops after the target was out of view this long, and starts after it was in view this long.
    float TargetNotInFOVTimeout = 2.0f;
    float TargetInFOVTimeout = 1.0f;
    // Half-width of the cone around the last reference direction in which the target counts as still.
    float LookAtConeAngle = 5.0f;
    float TargetNotInConeTimeout = 0.5f;
    float TargetInConeTimeout = 2.0f;
    // Above this planar speed the observer stops tracking.
    float ObserverMaxSpeed = 150.0f;
};

class UQuillstoneLookAtTurnConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstoneLookAtTurnConfig, UPrimaryDataAsset)
public:
    FQuillstoneLookAtRegularTurnParams TurnParams;
};

class UQuillstoneLookAtTargetTransientTrackingConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstoneLookAtTargetTransientTrackingConfig, UPrimaryDataAsset)
public:
    FQuillstoneLookAtTargetTransientTrackingParams TrackingParams;
};

class UQuillstoneRandomLookAtConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstoneRandomLookAtConfig, UPrimaryDataAsset)
public:
    FQuillstoneRandomLookAtParams RandomLookAtParams;
};

class UQuillstonePasserbyLookAtConfig : public UPrimaryDataAsset
{
    QS_CLASS(UQuillstonePasserbyLookAtConfig, UPrimaryDataAsset)
public:
    FQuillstonePasserbyLookAtParams PasserbyLookAtParams;
};
