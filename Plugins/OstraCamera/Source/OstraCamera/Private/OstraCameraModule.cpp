/*
 * Registers the OstraCamera module with the default implementation, adding no startup code.
 */
#include "Core/ModuleManager.h"

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, OstraCamera)
