/*
 * Defines the combat module and the console variables that switch its input, parry, slow motion,
 * camera and debug options at run time. The quoted string is the name typed in the console or a
 * config file, so changing one leaves saved settings pointing at nothing.
 */
#include "VantrelCombatConsoleVariables.h"
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelCombat)

TAutoConsoleVariable<bool> CVarCameraDisableOnLastOpponent("Camera.DisableOnLastOpponent", false, "Disable option OnLastOpponent for slomo and custom cameras");
// AWeaponBase::Tick reads this and draws the hit capsule in red while that collider's collision is
// enabled.
TAutoConsoleVariable<bool> CVarDebugHitboxes("ov.debug.hitboxes", false, "Shows Weapon Hitboxes that are Active (can hit enemies)");
TAutoConsoleVariable<bool> CVarEnableSlowMotionOnAnimations("ov.EnableSlowMotionOnAnimations", true,
                                                            "Allows the AnimNotify_SetSlowMotion to slow down time during key moments of an animation");
TAutoConsoleVariable<bool> CVarInvertHorizontals("ov.input.InvertHorizontals", false, "Inverts directions when selecting horizontal attacks");
TAutoConsoleVariable<bool> CVarInvertVerticals("ov.input.InvertVerticals", false, "Inverts directions when selecting vertical attacks");
// Modes run from 0 to 4, and the default 4 lets a random direction come up twice running but not
// three times.
TAutoConsoleVariable<int32> CVarNeutralAttackDirectionMode(
    "ov.input.NeutralAttackDirectionMode", 4,
    "0 - Always top, 1 - Repeat last direction, 2 - Random, 3 - Random without repeats, 4 - Random with max one repeat in a row");
TAutoConsoleVariable<bool> CVarAutoSelectBlockDirection("ov.input.AutoSelectBlockDirection", false, "Auto-selects block direction to match incoming attack");
TAutoConsoleVariable<bool> CVarEnableParry("ov.debug.EnableParry", true, "Enable parrying");
// The range admits -1 to 3600 seconds, and by the help text zero or a negative value turns the
// delay off.
TAutoConsoleVariable<float> CVarAutoUnequipDelay("ov.debug.AutoUnequipDelay", 10.0f, FConsoleVariableRange{-1.0, 3600.0},
                                                 "If greater than 0, time after which Bram auto unequips weapon when outside combat.");
TAutoConsoleVariable<bool> CVarAlwaysDecapitate("ov.Combat.AlwaysDecapitate", false, "When true, chance to decapitate is always 100%");
