/*
 * Defines the camera's run-time switches and tuning values, which the component's debug log and
 * the third-person mode's occlusion and penetration steps read.
 */
#include "OstraCameraConsoleVariables.h"

namespace OstraCameraCVars
{
TAutoConsoleVariable<bool> ShowCurrent("Camera.ShowCurrent", false, "ShowCurrentCamera");
TAutoConsoleVariable<int32> NPCOcclusion("Camera.NPCOcclusion", 1, "Hide NPCs as they are about to penetrate the game camera.");
// Measured from the camera toward the target.
TAutoConsoleVariable<float> NPCOcclusionSweepRange(
    "Camera.NPCOcclusion.SweepRange", 10.0f, FConsoleVariableRange{0.0, 100000.0}, "Length of the camera occlusion sweep check. Increase to make NPCs that block the view disappear sooner.");
TAutoConsoleVariable<float> NPCOcclusionSweepSphereRadius("Camera.NPCOcclusion.SweepSphereRadius", 30.0f, FConsoleVariableRange{0.0, 100000.0},
                                                          "Length of the camera occlusion sweep checked sphere radius.");
TAutoConsoleVariable<int32> NPCOcclusionDebug("Camera.NPCOcclusion.Debug", 0, "Toggle to show colliding skeleton.");
// Applied along the view direction, so the default of -50 shifts the safe point 50 units back
// toward the camera, unless the capsule blocks static geometry.
TAutoConsoleVariable<float> PreventPenetrationOffset(
    "Camera.PreventPenetrationOffset", -50.0f, FConsoleVariableRange{-100000.0, 100000.0},
    "Additional offset for a safe point on the capsule along trace direction if movement capsule might penetrate collision geometry (has no blocking "
    "collision with ECC_WorldStatic).");
} // namespace OstraCameraCVars
