#include "LipSync/JaliAnimationComponent.h"
#include "Core/ConsoleManager.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UJaliAnimationComponent, "JaliAnimation")
QS_IMPLEMENT_CLASS(UJaliAnimInstance, "JaliAnimation")

// The lip-sync runtime's timing report switch; kept for the configurations that set it (nothing evaluates sections'
// remaining time here, so nothing reports).
TAutoConsoleVariable<int32> CVarJaliDebugTimeData("ov.jali.debugtimedata", 0, "0=no print, 1=print");
