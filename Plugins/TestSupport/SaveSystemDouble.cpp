/*
 * Registers the save system's double, whose behaviour is defined in its header.
 */
#include "SaveSystemDouble.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestSaveSystem, "QSTestDoubles", [](auto& C) { C.TestDouble(); })
