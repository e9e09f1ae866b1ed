#pragma once
// The roads configuration asset that the roads service hands out: road following, move targets, steering and
// avoidance tuning. Distances are world units (centimetres), speeds world units per second, times seconds.
#include "Content/DataAsset.h"

struct FOstraRoadsMoveTargetConfig
{
    QS_STRUCT(FOstraRoadsMoveTargetConfig)
    // Road followers are paced by move targets only while this is on.
    bool bUseMoveTargets = false;
    // A target pauses when its follower falls MaxDistance behind and resumes within ResumeDistance.
    bool bWaitForFollower = true;
    bool bTeleportFollower = false;
    // Road following leaves its pawn's movement alone.
    bool bDisableCharacterSimulation = false;
    float MaxDistance = 350.0f;
    float ResumeDistance = 100.0f;
    float Radius = 30.0f;
    // The speed a follower falls to behind a close target.
    float TotalSpeedMin = 60.0f;
    float PreferredSpeedMin = 120.0f;
    float PreferredSpeedMax = 120.0f;
    // Speed while a target holds a crossing ticket.
    float PreferredFastSpeedMin = 160.0f;
    float PreferredFastSpeedMax = 160.0f;
    float SideDevianceScale = 0.0f;
    bool bCollisionControl = false;
    float MoveTargetDetectionRange = 150.0f;
    float SeparationDistance = 60.0f;
    float SeparationDistanceDeviance = 20.0f;
    float MinSeparationDistance = 35.0f;
    // Crossings of three or more roads hand out tickets within CrossingRange.
    bool bCrossingControl = false;
    float CrossingRange = 180.0f;
    // Tickets of a crossing of four or more roads.
    int32 MaxTickets = 3;
};

struct FOstraRoadsMovementParams
{
    QS_STRUCT(FOstraRoadsMovementParams)
    float MovingSteeringParams_LookAheadTime = 1.0f;
    float MovingSteeringParams_ReactionTime = 0.3f;
    float MovementParams_MaxSpeed = 120.0f;
    float MovementParams_MaxAcceleration = 250.0f;
    float MovementParams_DefaultDesiredSpeed = 60.0f;
    float MovementParams_DefaultDesiredSpeedVariance = 0.1f;
    float MovingAvoidanceParams_StartOfPathAvoidanceScale = 0.0f;
    float MovingAvoidanceParams_EndOfPathAvoidanceScale = 0.1f;
    float MovingAvoidanceParams_EndOfPathDuration = 0.5f;
    float MovingAvoidanceParams_ObstacleSeparationDistance = 75.0f;
    float MovingAvoidanceParams_ObstacleSeparationStiffness = 250.0f;
    float MovingAvoidanceParams_StandingObstacleAvoidanceScale = 0.65f;
    float MovingAvoidanceParams_SeparationRadiusScale = 0.9f;
    float MovingAvoidanceParams_PredictiveAvoidanceRadiusScale = 0.65f;
    float MovingAvoidanceParams_PredictiveAvoidanceTime = 2.5f;
    float MovingAvoidanceParams_PredictiveAvoidanceDistance = 75.0f;
    float MovingAvoidanceParams_ObstaclePredictiveAvoidanceStiffness = 700.0f;
};

struct FOstraRoadsMovementConfig
{
    QS_STRUCT(FOstraRoadsMovementConfig)
    bool bPersonalSpaceFromCollision = false;
    float PersonalSpace = 20.0f;
    float AdditionalPersonalSpace = 0.0f;
    // How far ahead along the road a follower steers (and a new move target starts).
    float AheadDistance = 180.0f;
    float LookAtAheadDistance = 600.0f;
    float AheadPointLocationInterpolationSpeed = 300.0f;
    float LookAtAheadPointLocationInterpolationSpeed = 10.0f;
    float AgentDetectionRange = 350.0f;
    float MaxWalkSpeed = 180.0f;
    // Degrees.
    float MinStrafingAngle = 95.0f;
    float StrafingBlendInDelay = 0.2f;
    float StrafingBlendOutDelay = 1.0f;
    FOstraRoadsMovementParams MovementParams;
};

struct FOstraRoadsAvoidanceParams
{
    QS_STRUCT(FOstraRoadsAvoidanceParams)
    float AvoidanceStartThreshold = 35.0f;
    float AvoidanceStopThreshold = 5.0f;
};

class UOstraRoadsConfig : public UDataAsset
{
    QS_CLASS(UOstraRoadsConfig, UDataAsset)
public:
    bool bEnableRoadsFollowing = true;
    bool bForceOrientation = true;
    bool bUseWalkSpeedCap = false;
    FOstraRoadsMoveTargetConfig MoveTargets;
    FOstraRoadsMovementConfig Movement;
    FOstraRoadsAvoidanceParams AvoidanceParams;
};
