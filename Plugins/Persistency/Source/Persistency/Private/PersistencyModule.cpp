/*
 * Defines the module's log category and registers the module with the default implementation.
 */
#include "Core/ModuleManager.h"
#include "PersistencyLog.h"

QS_DEFINE_LOG_CATEGORY(LogPersistency, Log);

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, Persistency)
