#include "Core/ModuleManager.h"

// The module has no start-up or shutdown work of its own: its tags register themselves.
QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelUtil)
