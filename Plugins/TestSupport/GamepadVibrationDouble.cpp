/*
 * Registers the recording vibration service, marked as a test double.
 */
#include "GamepadVibrationDouble.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestGamepadVibration, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
