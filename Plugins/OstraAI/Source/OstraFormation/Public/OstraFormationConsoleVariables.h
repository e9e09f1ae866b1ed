#pragma once
// The formation module's tuning switches ("ov.ai.OstraFormation."), declared once here. Distances are world units.
#include "Core/ConsoleManager.h"

// Within this distance (3D) of the player a pawn's group always spawns.
extern TAutoConsoleVariable<float> CVarFormationAlwaysVisible;
// A group whose marching point is on screen spawns once a slot comes within this distance (2D) of the player.
extern TAutoConsoleVariable<float> CVarFormationMaxSpawnDistance;
// Pawns within this distance (3D) of the player are never teleported to their slots.
extern TAutoConsoleVariable<float> CVarFormationTooCloseToTeleportDistance;
// Beyond this distance from its helper a pawn follows a path; within it, it steers directly.
extern TAutoConsoleVariable<float> CVarFormationAutoPathDistance;
// A member farther than this (2D) from its slot makes the group regroup.
extern TAutoConsoleVariable<float> CVarFormationRegroupDistance;
// Direct steering slows down within this distance of the target.
extern TAutoConsoleVariable<float> CVarFormationSlowDownDistance;
// Direct steering stops below this fraction of the walk speed.
extern TAutoConsoleVariable<float> CVarFormationMinSpeed;
// A new sway target is drawn once the sway is this close to the last one.
extern TAutoConsoleVariable<float> CVarFormationNewSteeringDistance;
// Degrees of turn from which a column marches at TurningMinSpeed.
extern TAutoConsoleVariable<float> CVarFormationTurningMaxAngle;
// The column speed factor of a turn of TurningMaxAngle or more.
extern TAutoConsoleVariable<float> CVarFormationTurningMinSpeed;
// Seconds that a member's change of position may take.
extern TAutoConsoleVariable<float> CVarFormationChangePositionMaxTime;
extern TAutoConsoleVariable<bool> CVarFormationDebugCloseMovement;
// Declared for the transports, which read it as their base speed; no formation code reads it.
extern TAutoConsoleVariable<float> CVarFormationSpeed;
