/*
 * Registers the police double's class and marks it a test double.
 */
#include "PoliceDouble.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestPoliceSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
