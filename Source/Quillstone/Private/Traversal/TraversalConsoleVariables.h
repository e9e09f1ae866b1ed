/*
 * Defines typed accessor functions for the console variables of traversal, shadowstep aiming and
 * shadowstep combat. One macro generates a handle and a function for each entry, which keeps the
 * variable's name, type and default together in a single row. Callers use the function and need
 * not know the variable's name.
 */
#pragma once
// The traversal and power switches that the steps read at each call, held by handles bound when the program
// starts (they are declared with the module's other console variables).
#include "Core/ConsoleManager.h"

namespace TraversalCVars
{
// Type and Getter must agree, because a mismatch would compile with a silent numeric conversion.
// The handle and the function are inline, so several source files can include this header and
// still share one handle per variable.
#define QS_TRAVERSAL_CVAR(Function, Type, Getter, Name, Default)                                                       \
    inline const FConsoleVariableHandle Function##Handle{Name};                                                        \
    inline Type Function() { return Function##Handle.Getter(Type(Default)); }

// This row expands to VaultingMinSlopeAngleHandle and a float function VaultingMinSlopeAngle()
// that returns GetFloat(55.0f) on that handle. Function names share this namespace and must be
// unique.
QS_TRAVERSAL_CVAR(VaultingMinSlopeAngle, float, GetFloat, "ov.vaulting.minslopeangle", 55.0f)
QS_TRAVERSAL_CVAR(GeomProcessorEnabled, int32, GetInt, "ov.movement.GeomProcessorEnabled", 1)
QS_TRAVERSAL_CVAR(FlatSurfaceTolerance, float, GetFloat, "ov.traversal.flatsurfacetolerance", 30.0f)
QS_TRAVERSAL_CVAR(ClawRideFloorTest, bool, GetBool, "ov.ClawRide.FloorTest", true)
QS_TRAVERSAL_CVAR(WaterTraversalDepth, float, GetFloat, "ov.Water.TraversalDepth", -1.0f)
QS_TRAVERSAL_CVAR(AimDelay, float, GetFloat, "ov.ShadowstepAim.Delay", 0.3f)
QS_TRAVERSAL_CVAR(GroundSnappingDistanceOverride, float, GetFloat, "ov.ShadowstepAim.GroundSnappingDistanceOverride", -1.0f)
QS_TRAVERSAL_CVAR(RoofSnappingDistanceOverride, float, GetFloat, "ov.ShadowstepAim.RoofSnappingDistanceOverride", -1.0f)
QS_TRAVERSAL_CVAR(RoofSnappingCorrection, float, GetFloat, "ov.ShadowstepAim.RoofSnappingCorrection", 40.0f)
QS_TRAVERSAL_CVAR(SweepThreshold, int32, GetInt, "ov.ShadowstepAim.SweepThreshold", 400)
QS_TRAVERSAL_CVAR(UseSecondRadius, bool, GetBool, "ov.ShadowstepAim.UseSecondRadius", true)
QS_TRAVERSAL_CVAR(IsSingleTarget, bool, GetBool, "ov.ShadowstepAim.IsSingleTarget", false)
QS_TRAVERSAL_CVAR(UseFallback, bool, GetBool, "ov.ShadowstepAim.UseFallback", true)
QS_TRAVERSAL_CVAR(PromptDelay, float, GetFloat, "ov.ShadowstepAim.PromptDelay", 0.5f)
QS_TRAVERSAL_CVAR(InterpolationSpeed, float, GetFloat, "ov.ShadowstepAim.InterpolationSpeed", 20.0f)
QS_TRAVERSAL_CVAR(CombatTeleportDelay, float, GetFloat, "ov.ShadowstepCombat.TeleportDelay", 0.25f)
QS_TRAVERSAL_CVAR(CombatTimeDilation, float, GetFloat, "ov.ShadowstepCombat.TimeDilation", 0.2f)
QS_TRAVERSAL_CVAR(CombatTimeDilationLinger, float, GetFloat, "ov.ShadowstepCombat.TimeDilationLingerDuration", 0.5f)
QS_TRAVERSAL_CVAR(CombatCameraLingerTime, float, GetFloat, "ov.ShadowstepCombat.CameraLingerTime", 0.6f)
QS_TRAVERSAL_CVAR(CombatCutTime, float, GetFloat, "ov.ShadowstepCombat.CutTime", 0.9f)

#undef QS_TRAVERSAL_CVAR
} // namespace TraversalCVars
