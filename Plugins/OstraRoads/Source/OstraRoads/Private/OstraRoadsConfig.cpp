/*
 * Registers the roads' tuning structs, the config and profile assets and the project settings with
 * the object system, field by field. The smaller structs come first and the classes that group
 * such settings follow. There is no logic here: the values are only described, and other code
 * reads them.
 */
#include "OstraRoadsConfig.h"
#include "OstraRoadsProfiles.h"
#include "OstraRoadsSettings.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FOstraRoadsMoveTargetConfig, "OstraRoads", [](auto& S) {
    // Each entry names a member of the struct directly, so a member that is renamed or removed has
    // to be changed here too or the file does not compile. The same holds for the other lists.
    QS_PROPERTY(S, bUseMoveTargets);
    QS_PROPERTY(S, bWaitForFollower);
    QS_PROPERTY(S, bTeleportFollower);
    QS_PROPERTY(S, bDisableCharacterSimulation);
    QS_PROPERTY(S, MaxDistance);
    QS_PROPERTY(S, ResumeDistance);
    QS_PROPERTY(S, Radius);
    // The total speed has only a lower bound here, while the preferred and the preferred fast
    // speed each have a minimum and a maximum.
    QS_PROPERTY(S, TotalSpeedMin);
    QS_PROPERTY(S, PreferredSpeedMin);
    QS_PROPERTY(S, PreferredSpeedMax);
    QS_PROPERTY(S, PreferredFastSpeedMin);
    QS_PROPERTY(S, PreferredFastSpeedMax);
    QS_PROPERTY(S, SideDevianceScale);
    QS_PROPERTY(S, bCollisionControl);
    QS_PROPERTY(S, MoveTargetDetectionRange);
    QS_PROPERTY(S, SeparationDistance);
    QS_PROPERTY(S, SeparationDistanceDeviance);
    QS_PROPERTY(S, MinSeparationDistance);
    QS_PROPERTY(S, bCrossingControl);
    QS_PROPERTY(S, CrossingRange);
    QS_PROPERTY(S, MaxTickets);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsMovementParams, "OstraRoads", [](auto& S) {
    // The list is flat, and the prefixes divide it into steering, general movement and avoidance
    // values. Keep the prefix when adding one, since nothing else marks the group.
    QS_PROPERTY(S, MovingSteeringParams_LookAheadTime);
    QS_PROPERTY(S, MovingSteeringParams_ReactionTime);
    QS_PROPERTY(S, MovementParams_MaxSpeed);
    QS_PROPERTY(S, MovementParams_MaxAcceleration);
    QS_PROPERTY(S, MovementParams_DefaultDesiredSpeed);
    QS_PROPERTY(S, MovementParams_DefaultDesiredSpeedVariance);
    QS_PROPERTY(S, MovingAvoidanceParams_StartOfPathAvoidanceScale);
    QS_PROPERTY(S, MovingAvoidanceParams_EndOfPathAvoidanceScale);
    QS_PROPERTY(S, MovingAvoidanceParams_EndOfPathDuration);
    QS_PROPERTY(S, MovingAvoidanceParams_ObstacleSeparationDistance);
    QS_PROPERTY(S, MovingAvoidanceParams_ObstacleSeparationStiffness);
    QS_PROPERTY(S, MovingAvoidanceParams_StandingObstacleAvoidanceScale);
    QS_PROPERTY(S, MovingAvoidanceParams_SeparationRadiusScale);
    QS_PROPERTY(S, MovingAvoidanceParams_PredictiveAvoidanceRadiusScale);
    QS_PROPERTY(S, MovingAvoidanceParams_PredictiveAvoidanceTime);
    QS_PROPERTY(S, MovingAvoidanceParams_PredictiveAvoidanceDistance);
    QS_PROPERTY(S, MovingAvoidanceParams_ObstaclePredictiveAvoidanceStiffness);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsMovementConfig, "OstraRoads", [](auto& S) {
    QS_PROPERTY(S, bPersonalSpaceFromCollision);
    QS_PROPERTY(S, PersonalSpace);
    QS_PROPERTY(S, AdditionalPersonalSpace);
    QS_PROPERTY(S, AheadDistance);
    QS_PROPERTY(S, LookAtAheadDistance);
    QS_PROPERTY(S, AheadPointLocationInterpolationSpeed);
    QS_PROPERTY(S, LookAtAheadPointLocationInterpolationSpeed);
    QS_PROPERTY(S, AgentDetectionRange);
    QS_PROPERTY(S, MaxWalkSpeed);
    QS_PROPERTY(S, MinStrafingAngle);
    QS_PROPERTY(S, StrafingBlendInDelay);
    QS_PROPERTY(S, StrafingBlendOutDelay);
    // A nested struct with its own registration above; its values are described there and not
    // repeated in this list.
    QS_PROPERTY(S, MovementParams);
})
QS_IMPLEMENT_STRUCT(FOstraRoadsAvoidanceParams, "OstraRoads", [](auto& S) {
    // Starting and stopping have separate thresholds, so that the two can be tuned apart.
    QS_PROPERTY(S, AvoidanceStartThreshold);
    QS_PROPERTY(S, AvoidanceStopThreshold);
})
QS_IMPLEMENT_CLASS(UOstraRoadsConfig, "OstraRoads", [](auto& C) {
    QS_PROPERTY(C, bEnableRoadsFollowing);
    QS_PROPERTY(C, bForceOrientation);
    QS_PROPERTY(C, bUseWalkSpeedCap);
    // The three members from here on are groups of settings, while the switches before them belong
    // to the asset itself.
    QS_PROPERTY(C, MoveTargets);
    QS_PROPERTY(C, Movement);
    QS_PROPERTY(C, AvoidanceParams);
})
QS_IMPLEMENT_CLASS(UOstraRoadsLaneProfileDataAsset, "OstraRoads", [](auto& C) { QS_PROPERTY(C, Lanes); })
QS_IMPLEMENT_CLASS(UOstraRoadsCrossingProfileDataAsset, "OstraRoads", [](auto& C) { QS_PROPERTY(C, CrossingType); })
QS_IMPLEMENT_CLASS(UOstraRoadsSettings, "OstraRoads", [](auto& C) {
    // Ties the settings to the Game config. The members below use the config form of the property
    // macro, unlike those of the assets above.
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Config);
    QS_CONFIG_PROPERTY(C, DefaultLaneProfile);
    QS_CONFIG_PROPERTY(C, DefaultCrossingProfile);
    QS_CONFIG_PROPERTY(C, bAutoBuildGraph);
})
