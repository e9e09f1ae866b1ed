/*
 * Registers the roads' debug subsystem and the abstract interface it implements.
 */
#include "OstraRoadsDebugSubsystem.h"

#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UOstraRoadsDebugSubsystemInterface, "OstraRoads")
QS_IMPLEMENT_CLASS(UOstraRoadsDebugSubsystem, "OstraRoads")
