/*
 * Registers the plugin's module and defines the console variables, which the scans, ticks and move
 * tests read anew each time, so a change takes effect while running.
 */
#include "Core/ModuleManager.h"
#include "OstraBypassingConsoleVariables.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraBypassing)

TAutoConsoleVariable<int32> CVarBypassingEnable("ov.Bypassing.Enable", 1, "Enable Bypassing.\n<=0: off\n  1: on");
TAutoConsoleVariable<int32> CVarBypassingDebug("ov.Bypassing.Debug", 0, "Bypassing Debug Draws.\n<=0: off\n  1: on");
TAutoConsoleVariable<float> CVarBypassingMinimalCapsuleRadius("ov.Bypassing.MinimalCapsuleRadius", 20.0f, FConsoleVariableRange{0.0, 100000.0}, "Minimal allowed capsule radius.\n");
TAutoConsoleVariable<float> CVarBypassingWedgeLength("ov.Bypassing.WedgeLength", 100.0f, FConsoleVariableRange{0.0, 100000.0}, "Wedge length.\n");
// Negative values set the base behind the obstacle: by default it lies 10 behind and the tip 90 in
// front.
TAutoConsoleVariable<float> CVarBypassingWedgeOffset("ov.Bypassing.WedgeOffset", -10.0f, FConsoleVariableRange{-100000.0, 100000.0}, "Wedge offset.\n");
TAutoConsoleVariable<float> CVarBypassingWedgeWidth("ov.Bypassing.WedgeWidth", 50.0f, FConsoleVariableRange{0.0, 100000.0}, "Wedge width.\n");
