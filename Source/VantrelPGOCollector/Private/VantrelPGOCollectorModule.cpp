/*
 * Registers the collector subsystem class with its world property, and gives the module the
 * default implementation.
 */
#include "VantrelPGOCollectorSubsystem.h"
#include "Core/ModuleManager.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UVantrelPGOCollectorSubsystem, "VantrelPGOCollector", [](auto& C) { QS_PROPERTY(C, CurrentWorld); })

QS_IMPLEMENT_MODULE(FDefaultModuleImpl, VantrelPGOCollector)
