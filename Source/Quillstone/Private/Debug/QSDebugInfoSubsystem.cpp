/*
 * Registers UQSDebugInfoSubsystem under Quillstone, with no properties listed for it.
 */
#include "Debug/QSDebugInfoSubsystem.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQSDebugInfoSubsystem, "Quillstone")
