#include "VantrelCombatConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelCombat)

TAutoConsoleVariable<bool> CVarCameraDisableOnLastOpponent("Camera.DisableOnLastOpponent", false, "Disable option OnLastOpponent for slomo and custom cameras");
TAutoConsoleVariable<bool> CVarDebugHitboxes("ov.debug.hitboxes", false, "Shows Weapon Hitboxes that are Active (can hit enemies)");
TAutoConsoleVariable<bool> CVarEnableSlowMotionOnAnimations("ov.EnableSlowMotionOnAnimations", true,
                                                            "Allows the AnimNotify_SetSlowMotion to slow down time during key moments of an animation");
TAutoConsoleVariable<bool> CVarAutoSelectBlockDirection("ov.input.AutoSelectBlockDirection", false, "Auto-selects block direction to match incoming attack");
TAutoConsoleVariable<bool> CVarEnableParry("ov.debug.EnableParry", true, "Enable parrying");
